/*
 * Doubles single quotes for SQL: it's becomes 'it''s', and an empty text becomes ''.
 */
#include "common/sqlliteral.h"

namespace zarvo {

QString escapeQuotes(const QString &text)
{
    QString s = text;
    return s.replace(QLatin1Char('\''), QLatin1String("''"));
}

QString quoted(const QString &text)
{
    return QLatin1Char('\'') + escapeQuotes(text) + QLatin1Char('\'');
}

} // namespace zarvo
