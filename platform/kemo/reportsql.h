#pragma once
// What every report builds its SQL from, in the engine's dialect and in one place: the date
// range (start inclusive, the day after the end exclusive, so dated bills of the end day count),
// its caption and refusal, the warehouse scope of per-user rights as a subquery of the one
// SELECT, the settlement condition of a document branch, cost-visible columns, the state rule
// (documents T = 1, bills F = 1) and the call text of a server procedure. Every value enters as
// a quoted literal.

#include <QDate>
#include <QString>
#include <QStringList>

namespace zarvo::report {

struct ReportPeriod {
    QDate from, to;

    // " and (<column>>='<from>') and (<column><'<to + 1 day>')"
    QString condition(const QString &column) const;
    // "(" + days counting both ends + "天)"; "" when a date is invalid.
    QString daysText() const;
    // "MM-DD 至 MM-DD (n天)"
    QString caption() const;
    // "" when the range is usable, else the refusal "<開始日期> 不能大于 <結束日期>!".
    QString refusal() const;
};

// " AND (<column> IN (SELECT CK_ID FROM sys_USER_CK WHERE user_id='<user>'))" when per-user
// warehouse rights are in force, else "".
QString warehouseScope(const QString &column, bool rightsInForce, const QString &userId);

// Settlement of a document branch; "" when both boxes are checked. Documents mark on-account
// settlement with account "2", returns mark offsets with "0":
//   document, only on account: " and (<head>.jy_id='2')", only cash: " and (<head>.jy_id<>'2')"
//   return, only cash: " and (<head>.jy_id<>'0')", only the other: " and (<head>.jy_id='0')"
QString settlementCondition(const QString &headTable, bool isReturn, bool cash, bool onAccount);

// Only approved documents (" AND (<head>.T=1)"), or bills saved online (" AND (<head>.F=1)").
QString approvedDocuments(const QString &headTable);
QString countedBills(const QString &headTable);

// "<expr> AS <alias>" when cost is visible, else "0.00 AS <alias>".
QString costColumn(bool costVisible, const QString &expr, const QString &alias);

// "exec <name> @param=<param>,@sqltext='<text, quotes doubled>'"
QString procedureCall(const QString &name, int param, const QString &sqltext);

// A typed code condition " AND (<column>=<quoted>)", "" for a blank code.
QString codeCondition(const QString &column, const QString &code);

} // namespace zarvo::report
