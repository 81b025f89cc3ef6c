/*
 * Builds the SQL fragments and captions that reports are put together from. Most condition
 * builders return text starting with " and", or nothing when no filter applies, so they can be
 * appended to an existing WHERE clause. The period methods do not check their dates against each
 * other; refusal() does that and should be asked first.
 */
#include "reportsql.h"

#include "common/sqlliteral.h"

namespace zarvo::report {

namespace {

QString day(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

QString ReportPeriod::condition(const QString &column) const
{
    // The upper bound is the day after `to`, exclusive, so times on the last day count: for 1 to
    // 31 March the limit is below 1 April, and 31 March 18:00 is included.
    return QStringLiteral(" and (") + column + QStringLiteral(">=") + zarvo::quoted(day(from))
           + QStringLiteral(") and (") + column + QLatin1Char('<')
           + zarvo::quoted(day(to.addDays(1))) + QLatin1Char(')');
}

QString ReportPeriod::daysText() const
{
    if (!from.isValid() || !to.isValid())
        return {};
    // Both ends count, so 1 to 31 March is 31 days and a single day is 1.
    return QLatin1Char('(') + QString::number(from.daysTo(to) + 1) + QStringLiteral("天)");
}

QString ReportPeriod::caption() const
{
    return from.toString(QStringLiteral("MM-dd")) + QStringLiteral(" 至 ")
           + to.toString(QStringLiteral("MM-dd")) + QLatin1Char(' ') + daysText();
}

QString ReportPeriod::refusal() const
{
    if (!from.isValid() || !to.isValid())
        return QStringLiteral("日期格式不正確!");
    if (from > to)
        return QStringLiteral("<開始日期> 不能大于 <結束日期>!");
    return {};
}

QString warehouseScope(const QString &column, bool rightsInForce, const QString &userId)
{
    if (!rightsInForce)
        return {};
    return QStringLiteral(" AND (") + column
           + QStringLiteral(" IN (SELECT sys_USER_CK.CK_ID FROM sys_USER_CK WHERE "
                            "sys_USER_CK.user_id=")
           + zarvo::quoted(userId) + QStringLiteral("))");
}

QString settlementCondition(const QString &headTable, bool isReturn, bool cash, bool onAccount)
{
    // Both or neither ticked means no restriction.
    if (cash == onAccount)
        return {};
    const QString account = isReturn ? QStringLiteral("'0'") : QStringLiteral("'2'");
    // Exactly one is ticked here, so on account gives "=" and cash gives "<>": a sale on account
    // tests ='2', a cash return <>'0'.
    const bool equal = isReturn ? !cash : onAccount;
    return QStringLiteral(" and (") + headTable + QStringLiteral(".jy_id")
           + (equal ? QStringLiteral("=") : QStringLiteral("<>")) + account + QLatin1Char(')');
}

QString approvedDocuments(const QString &headTable)
{
    return QStringLiteral(" AND (") + headTable + QStringLiteral(".T=1)");
}

QString countedBills(const QString &headTable)
{
    return QStringLiteral(" AND (") + headTable + QStringLiteral(".F=1)");
}

QString costColumn(bool costVisible, const QString &expr, const QString &alias)
{
    // A hidden cost still yields its column, as 0.00, so the result keeps its shape.
    return (costVisible ? expr : QStringLiteral("0.00")) + QStringLiteral(" AS ") + alias;
}

QString procedureCall(const QString &name, int param, const QString &sqltext)
{
    // The SQL text is quoted as a whole because it travels as one string argument and may contain
    // literals of its own.
    return QStringLiteral("exec ") + name + QStringLiteral(" @param=") + QString::number(param)
           + QStringLiteral(",@sqltext=") + zarvo::quoted(sqltext);
}

QString codeCondition(const QString &column, const QString &code)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return {};
    return QStringLiteral(" AND (") + column + QLatin1Char('=') + zarvo::quoted(c)
           + QLatin1Char(')');
}

} // namespace zarvo::report
