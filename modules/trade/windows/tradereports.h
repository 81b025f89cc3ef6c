#pragma once
// The purchase and sales reports without their windows: the detail reports' command for the
// grouping procedure SYS_M (203, 213) and the summary reports' SELECT from the grouping metadata
// sys_GROUP (204, 214), their captions and refusals. Built on the framework's report SQL
// (platform/kemo/reportsql.h): date range, warehouse scope as a subquery, settlement, cost.

#include "platform/kemo/reportsql.h"
#include "platform/server/protocol.h"

#include <QChar>
#include <QString>
#include <QVector>

namespace zarvo::trade {

enum class ReportSide { Purchase, Sales };

struct ReportChoice {
    ReportSide side = ReportSide::Sales;
    zarvo::report::ReportPeriod period;
    bool pos = true;         // sales: point-of-sale bills
    bool documents = true;   // receipts or sales
    bool returns = true;     // purchase or sales returns
    bool cash = true;
    bool onAccount = true;   // on account, pending, offset
    QString partner, style, salesperson, warehouse;   // typed codes
    bool rightsInForce = false;
    QString userId;
    bool costVisible = true; // purchase amounts
};

// The first refusal of the choice ("" when it can run): no source, no settlement, only bills
// with only "on account" (no branch would remain), the dates.
QString detailRefusal(const ReportChoice &choice);
// "exec SYS_M @param=1,@sqltext=' SELECT * FROM (<branches>) TMP order by oid,bdate,noid '"
// for grouping button `tag` (1..4).
QString detailCommand(const ReportChoice &choice, int tag);
QString detailSelect(const ReportChoice &choice, int tag);   // the inner text
QString detailCaption(const ReportChoice &choice, const QString &buttonText);
QString detailButtonText(ReportSide side, int tag);

// ---- summaries -----------------------------------------------------------------------------------
struct GroupRow {
    QString name, sql, cls;
    int width = 0;
    bool show = false;
    QString letters;   // the letters A..P whose flag is set
};
enum class SummaryPeriod { Daily, Monthly, Yearly, None };

// The rows of sys_GROUP for a module, as the dialog reads them, and their reading (the custom
// summary's flag group_show counts as the letter '*').
QString groupRowsSql(const QString &moduleKey);
QVector<GroupRow> groupRowsFrom(const zarvo::ResultSet &read);
// The goods without any point-of-sale or sales line dated in the range (documents of any state
// and warehouse), by code.
QString unsoldGoodsSql(const zarvo::report::ReportPeriod &period);
// The letter of grouping button `tag` (null when the side has no such button).
QChar summaryLetter(ReportSide side, int tag);
QString summaryButtonText(ReportSide side, int tag);
QString summaryRefusal(const ReportChoice &choice);
// The SELECT ... GROUP BY over the union of the chosen sources (one SELECT; the warehouse scope
// is a subquery of it). "" when no metadata row takes part.
QString summarySql(const ReportChoice &choice, const QVector<GroupRow> &rows, QChar letter,
                   SummaryPeriod period, bool split, int highestSlot);
QString summaryCaption(const ReportChoice &choice);
// The inner union alone (tests, the window's unsold goods list does not use it).
QString summaryUnion(const ReportChoice &choice);

} // namespace zarvo::trade
