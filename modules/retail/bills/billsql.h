#pragma once
// The point-of-sale bills (D712 heads, D712A lines) as the back office reads and deletes them,
// without widgets: the list's head query with its warehouse-rights marker, the line query with
// the three pseudo goods, the filter's condition and caption, and the delete templates. Every
// value reaches the SQL as a quoted literal or a number read from the loaded row.

#include <QDate>
#include <QString>

namespace zarvo::retail
{

// All D712 columns with the warehouse, shift, salesperson, terminal and cashier names; the
// marker "/*cb*/" stands before the join to D701 (no WHERE).
QString billHeadQuery();
// The head query with the marker replaced: with per-user warehouse rights in force a join on
// SYS_USER_CK for `userId`, otherwise nothing. Left as it is, the marker is a comment.
QString billHeadQueryWithRights(bool rightsInForce, const QString &userId);
// The lines of one bill: real goods (style, names, colour, size titles M0..M9) and the pseudo
// goods "Z", "ZZZZZ", "ZZZZC" from an inline table. The framework puts the quoted bill number in
// place of "%s".
QString billLineQuery();
// Name of a pseudo goods code ("" for real goods).
QString pseudoGoodsName(const QString &wlId);

// ---- filter -------------------------------------------------------------------------------------
struct BillFilterInput {
    QDate from, to;
    QString daysLabel;    // "(30天)"
    QString warehouse;    // "" when none or the field is disabled
    QString noFrom, noTo;
};
struct BillFilterTexts {
    QString condition;
    QString caption;
};
// The caller has refused from > to.
BillFilterTexts billFilterTexts(const BillFilterInput &input);

// ---- delete -------------------------------------------------------------------------------------
struct BillRow {
    QString vipId;
    bool topUp = false;   // M
    QString s1;           // amount due (the top-up's amount)
    QString s4;           // stored value paid
    QString points;       // VIPF of the bill
};
// "本單為儲值單，刪除本單將造成帳戶負數，本次刪除不成功!"
QString topUpRefusal();
// The member whose balance is below the top-up (a row means: refuse). Empty for other bills.
QString topUpCheckSql(const BillRow &bill);
// The delete batch with "%s" for the bill number: a top-up lowers the balance by S1 (refused
// inside the batch as well, should the balance have dropped since the check); a member's sale
// takes its points back and returns the stored value paid; then the head goes (the database
// removes the lines and puts the stock back).
QString billDeleteTemplate(const BillRow &bill);

} // namespace zarvo::retail
