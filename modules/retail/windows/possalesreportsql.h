#pragma once
// The point-of-sale reports without their windows: the sales detail's command for the grouping
// procedure SYS_M (721), the sales summary's SELECT from the grouping metadata of 722 over the
// bill lines, and the shift hand-over list (731). Counted bills only (F = 1); the period is the
// reports' one (start inclusive, the day after the end exclusive); every typed code is a quoted
// literal; the warehouse rights are the reports' subquery scope.

#include "platform/kemo/reportsql.h"
#include "platform/server/protocol.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace zarvo::retail {

struct PosSalesChoice {
    zarvo::report::ReportPeriod period;
    bool sales = true;     // "正數(銷售)" / "銷售"
    bool returns = true;   // "負數(退貨)" / "退貨"
    QString terminal, cashier, style, salesperson, warehouse;   // typed
    bool rightsInForce = false;
    QString userId;
};

// ---- 721 ---------------------------------------------------------------------------------------
QString posDetailButtonText(int key);   // "&1.按 【倉庫】  " ...
// The first refusal ("" when the choice can run).
QString posDetailRefusal(const PosSalesChoice &choice);
QString posDetailSelect(const PosSalesChoice &choice, int key);
// "exec sys_m @param=1,@sqltext='<the SELECT, quotes doubled>'"
QString posDetailCommand(const PosSalesChoice &choice, int key);
// " ●開單日期:MM-DD 至 MM-DD (n天)"
QString posPeriodCaption(const zarvo::report::ReportPeriod &period);

// ---- 722 ---------------------------------------------------------------------------------------
struct PosGroupRow {
    QString name, sql, cls;
    int width = 0;
    bool show = false;
    QString letters;   // A..P
};
enum class PosPeriod { Hour, Day, Month, Year, None };

QString posGroupRowsSql();   // the shipped rows of 722, in orderby order
QVector<PosGroupRow> posGroupRowsFrom(const zarvo::ResultSet &read);
QChar posSummaryLetter(int button);
QString posSummaryButtonText(int button);
QString posSummaryRefusal(const PosSalesChoice &choice);
// The derived bill lines: real goods and the three pseudo goods, bills with F = 1.
QString posLinesUnion();
// "" when no metadata row takes part.
QString posSummarySql(const PosSalesChoice &choice, const QVector<PosGroupRow> &rows, int button,
                      PosPeriod period, bool split, int highestSlot);
QString posSummaryCaption(const PosSalesChoice &choice, int button);

// ---- 731 ---------------------------------------------------------------------------------------
// The list statement (its conditions come from the filter).
QString handOverListSql(bool rightsInForce, const QString &userId);
// The filter's condition and caption.
QString handOverCondition(const zarvo::report::ReportPeriod &period, const QString &cashier,
                          const QString &terminal);
QString handOverCaption(const zarvo::report::ReportPeriod &period, const QString &cashier,
                        const QString &terminal);

} // namespace zarvo::retail
