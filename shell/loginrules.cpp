/*
 * Two pure text rules: a zero-digit display format and the first state of documents.
 */
#include "loginrules.h"

#include <QStringList>

#include <algorithm>

namespace zarvo::shell {

QString numberFormat(qint64 digits)
{
    // The clamp precedes the narrowing to int: 2 gives "0.00", -3 gives "0.", 12 gives ten zeros.
    return QStringLiteral("0.") + QString(int(std::clamp<qint64>(digits, 0, 10)), QLatin1Char('0'));
}

QString newDocumentState(bool approvalInUse, const QString &edition)
{
    static const QStringList editions = {QStringLiteral("2"), QStringLiteral("3"),
                                         QStringLiteral("5"), QStringLiteral("6")};
    return !approvalInUse && editions.contains(edition.trimmed()) ? QStringLiteral("1")
                                                                  : QStringLiteral("0");
}

} // namespace zarvo::shell
