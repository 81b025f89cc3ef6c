/*
 * Edits SQL as text, without a full parser. addWhere relies on scanTopLevel, which walks the
 * statement once and reports where its own WHERE and its trailing clauses begin, so that a
 * condition lands between them. joinConditions prepares such a condition from several parts, and
 * fillPlaceholder puts one quoted value into a template. The functions keep no state and return
 * new strings.
 */
#include "sqltext.h"

#include "platform/kemo/utils.h"

#include <QRegularExpression>

namespace zarvo::ui {

QString joinConditions(const QStringList &conditions)
{
    QStringList parts;
    for (const QString &c : conditions) {
        if (!c.trimmed().isEmpty())
            parts << QLatin1Char('(') + c.trimmed() + QLatin1Char(')');
    }
    return parts.join(QStringLiteral(" and "));
}

namespace {

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Positions of top-level keywords (outside quotes, comments and parentheses).
struct TopLevel {
    int where = -1;
    int tail = -1;   // first of GROUP BY / HAVING / ORDER BY / LIMIT after the FROM
};

// Each skip leaves i on the last character of what it skipped, because the loop's ++i then steps
// past it; an unclosed quote or comment runs to the end of the text. A doubled quote inside a
// literal does not close it, so in 'it''s where' no keyword is seen.
TopLevel scanTopLevel(const QString &sql)
{
    TopLevel t;
    int depth = 0;
    const int n = sql.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'')) {
            for (++i; i < n; ++i) {
                if (sql.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && sql.at(i + 1) == QLatin1Char('\''))
                        ++i;
                    else
                        break;
                }
            }
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const int end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end;
            continue;
        }
        if (c == QLatin1Char('(')) { ++depth; continue; }
        if (c == QLatin1Char(')')) { --depth; continue; }
        // A keyword has to start a word: in "_where" the w follows a word character and is passed
        // over.
        if (depth != 0 || !c.isLetter() || (i > 0 && isWordChar(sql.at(i - 1))))
            continue;
        int j = i;
        while (j < n && isWordChar(sql.at(j)))
            ++j;
        const QString word = sql.mid(i, j - i).toUpper();
        // A WHERE counts only before the tail, so where, when set, lies in front of tail and
        // addWhere can cut at tail without losing it.
        if (word == QLatin1String("WHERE") && t.where < 0 && t.tail < 0)
            t.where = i;
        else if (t.tail < 0 && (word == QLatin1String("GROUP") || word == QLatin1String("ORDER")
                                || word == QLatin1String("HAVING")
                                || word == QLatin1String("LIMIT")))
            t.tail = i;
        i = j - 1;
    }
    return t;
}

} // namespace

// With "b=1", "SELECT a FROM t ORDER BY a" is cut before ORDER and becomes "SELECT a FROM t WHERE
// b=1 ORDER BY a". The blanks at the cut are dropped first and one is put back.
QString addWhere(const QString &sql, const QString &condition)
{
    const QString cond = condition.trimmed();
    if (cond.isEmpty())
        return sql;
    const TopLevel t = scanTopLevel(sql);
    QString head = t.tail >= 0 ? sql.left(t.tail) : sql;
    const QString tail = t.tail >= 0 ? sql.mid(t.tail) : QString();
    while (head.endsWith(QLatin1Char(' ')) || head.endsWith(QLatin1Char('\n')))
        head.chop(1);
    if (t.where >= 0)
        head += QStringLiteral(" AND (") + cond + QLatin1Char(')');
    else
        head += QStringLiteral(" WHERE ") + cond;
    return tail.isEmpty() ? head : head + QLatin1Char(' ') + tail;
}

QString fillPlaceholder(const QString &templ, const QString &value)
{
    int pos = templ.indexOf(QStringLiteral("%s"));
    const int upper = templ.indexOf(QStringLiteral("%S"));
    // Takes whichever spelling comes first; -1 for a missing "%s" must not win over a "%S" that
    // was found. The value is inserted by cutting, so a "%s" inside it is not filled again.
    if (pos < 0 || (upper >= 0 && upper < pos))
        pos = upper;
    if (pos < 0)
        return templ;
    return templ.left(pos) + zarvo::quoted(value) + templ.mid(pos + 2);
}

QString tableOfStatement(const QString &sql)
{
    static const QRegularExpression re(QStringLiteral("\\bfrom\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace zarvo::ui
