#pragma once
// The promotion schemes (D704: eleven rows per warehouse; D704A: the styles of a row) without
// widgets: the list, the dialogs' reads, the save batches and the checks. Row 0 names the gifts,
// row 1 special prices, row 2 fixed discounts, rows 3 to 10 threshold promotions. Every typed
// text reaches the SQL as a quoted literal.

#include <QDate>
#include <QString>
#include <QVector>

#include <array>

namespace zarvo::retail
{

constexpr int SchemeRows = 11;

// The scheme list: with per-user warehouse rights the user's warehouses (T 0 and "讀" where the
// right is read-only), otherwise every warehouse with T 1 and "寫".
QString schemeListSql(bool rightsInForce, const QString &userId);

struct SchemeRow {
    bool active = false;
    QString fa;               // description (rows 3 to 10)
    int cla = 0;              // threshold kind (rows 3 to 10)
    int clazk = 0;            // what it gives (rows 3 to 10)
    QString f1, f2, f3;       // as typed
    QDate bdate, edate;       // rows 1 to 10
};
using Scheme = std::array<SchemeRow, SchemeRows>;

// A typed number as saved: the trimmed text when it reads as a finite number, else "0".
QString schemeNumber(const QString &typed);
// The first active threshold row (3 to 10) that gives cash off with a threshold not above 0
// (nothing defines its reward), or -1.
int firstBadCashOffRow(const Scheme &scheme);
QString badCashOffMessage();   // "滿額折現的門檻必須大于0!"

QString schemeRowsSql(const QString &warehouse);   // D704 of the warehouse by I
QString schemeExistsSql(const QString &warehouse);
// CS_DATE := getdate(), the warehouse's rows deleted and the eleven inserted by position (row 0
// with 1990-01-01 to 2050-01-01, rows 1 and 2 without kind or values).
QString schemeSaveBatch(const QString &warehouse, const Scheme &scheme);
// Deletes the warehouse's D704 rows (D704A and CS_DATE stay).
QString schemeClearSql(const QString &warehouse);

// ---- styles of a row ------------------------------------------------------------------------------
// Candidates: styles with a stock row in the warehouse and no D704A row there; chosen: the
// styles of row `i`. Both give K_ID, WL_NAME, CLASS_ID, CLASS_NAME, PFJ, DJ, DJ_VIP, sorted by
// category, then style.
QString schemeCandidatesSql(const QString &warehouse);
QString schemeChosenSql(int i, const QString &warehouse);

struct SchemeStyle {
    QString kId, dj, djVip;
};
QString priceMessage();   // "特價/折扣 不能小于0!請更正!"
// CS_DATE := getdate(), the row's D704A rows of the warehouse deleted and the styles inserted.
QString schemeStylesBatch(int i, const QString &warehouse, const QVector<SchemeStyle> &styles);

} // namespace zarvo::retail
