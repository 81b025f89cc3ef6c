/*
 * Builds the SQL and the filter texts for five kinds of trade document, and does the arithmetic
 * behind their amounts. One constant row per kind supplies table names, captions and switches, and
 * the functions given that row branch on it. Reading uses docHeadQuery, narrowed by
 * withWarehouseRights, and docLineQuery, while docFilterTexts yields a condition to go with the
 * head query. Saving uses docSaveBatch, which strings together head, lines, missing goods colours
 * and cost in that order, because the later statements work on the rows the earlier ones wrote.
 * The functions return text or numbers and keep no state between calls.
 */
#include "tradedoc.h"

#include "platform/kemo/periodguard.h"

#include "platform/kemo/utils.h"

#include <cmath>

namespace zarvo::trade {

namespace {

QString q(const QString &text)
{
    return zarvo::quoted(text);
}

// A number cell left empty is written as 0: the columns are NOT NULL with numeric types.
QString number(const QString &text)
{
    const QString t = text.trimmed();
    return q(t.isEmpty() ? QStringLiteral("0") : t);
}

// The spec table holds plain char literals, some of them Chinese, so they must be decoded as UTF-8
// to survive the conversion.
QString L(const char *text)
{
    return QString::fromUtf8(text);
}

// The rows are filled by position, so a new field in TradeDocSpec must be added at the same place
// in each row. An empty partner table name marks a kind without partners, and the code tests for
// it. The first row also serves as the fallback of tradeDocSpec.
const TradeDocSpec kSpecs[] = {
    {TradeDoc::Receipt, 201, "採購進貨", "D8101", "D8101A", "d1103", LineLayout::Receipt, true,
     false, true, true, false, "進貨單號", " ●開單日期:", "●供應商：", "●倉庫：",
     " ●進貨單號："},
    {TradeDoc::PurchaseReturn, 202, "採購退貨", "D8102", "D8102A", "d1103", LineLayout::Return,
     false, false, true, true, true, "退貨單號", " ●開單日期:", " ●供應商：", " ●倉庫：",
     " ●退貨單號："},
    {TradeDoc::Sale, 211, "銷售開單", "D8201", "D8201A", "d1102", LineLayout::Sale, false, true,
     true, false, true, "銷售單號", " ●開單日期:", " ●客戶：", " ●倉庫：", " ●銷售單號："},
    {TradeDoc::SalesReturn, 212, "銷售退貨", "D8202", "D8202A", "d1102", LineLayout::Return,
     false, false, true, true, true, "退貨單號", " ●開單日期:", " ●客戶：", " ●倉庫：",
     " ●退貨單號："},
    {TradeDoc::BranchOrder, 215, "分倉(訂貨/補貨申請)", "D8203", "D8203A", "",
     LineLayout::Order, false, false, false, false, false, "單號", " ●開單日期:", "",
     " ●倉庫=", " ●銷售單號:"},
};

// The result starts with a comma, so it can only follow another column: ", D8101A.S0, D8101A.S1"
// and so on up to S9.
QString sizeList(const QString &table)
{
    QString out;
    for (int i = 0; i < 10; ++i)
        out += QStringLiteral(", ") + table + QStringLiteral(".S") + QString::number(i);
    return out;
}

// M0 to M9 run parallel to S0 to S9: the label with a given digit belongs to the quantity with the
// same digit.
QString sizeLabels()
{
    QString out;
    for (int i = 0; i < 10; ++i)
        out += QStringLiteral(", D1006.M") + QString::number(i);
    return out;
}

} // namespace

// A value without a row in the table gets the receipt's spec, not an error. The reference points
// into the constant table and stays valid for the whole run.
const TradeDocSpec &tradeDocSpec(TradeDoc doc)
{
    for (const TradeDocSpec &s : kSpecs) {
        if (s.doc == doc)
            return s;
    }
    return kSpecs[0];
}

// The inner joins drop a head whose partner, warehouse, user or other joined code has no master
// row. Optional columns such as SEND_NO and TOLMONEY shift the ones after them, so column
// positions differ between kinds.
QString docHeadQuery(const TradeDocSpec &kind)
{
    const QString h = L(kind.head).toLower();
    if (kind.doc == TradeDoc::BranchOrder) {
        return QStringLiteral("SELECT %1.noid, d1007.ck_id, d1007.ck_name, %1.bdate, %1.edate, "
                              "sys_user.user_id, sys_user.user_name, %1.note FROM %1 "
                              "INNER JOIN d1007 ON %1.ck_id = d1007.ck_id INNER JOIN "
                              "sys_user ON %1.user_id = sys_user.user_id")
            .arg(L(kind.head));
    }
    const QString p = L(kind.partner);
    return QStringLiteral("SELECT %1.noid, %2.kh_gys_id, %2.kg_name, d1007.ck_id, d1007.ck_name, "
                          "%1.bdate, %1.edate, d1011.send_id, ")
               .arg(h, p)
           + (kind.sendNo ? h + QStringLiteral(".SEND_NO, ") : QString())
           + QStringLiteral("d1011.send_name, sys_user.user_id, sys_user.user_name, d1101.yw_id, "
                            "d1101.yw_name, %1.note, D1010.JY_ID, D1010.JY_NAME, ")
                 .arg(h)
           + (kind.listTotal ? L(kind.head) + QStringLiteral(".TOLMONEY, ") : QString())
           + QStringLiteral("%1.t, %1.sk, %1.sdate FROM %1 INNER JOIN %2 ON %1.kh_gys_id = "
                            "%2.kh_gys_id INNER JOIN sys_user ON %1.user_id = sys_user.user_id "
                            "INNER JOIN d1007 ON %1.ck_id = d1007.ck_id INNER JOIN d1011 ON "
                            "%1.send_id = d1011.send_id INNER JOIN d1101 ON %1.yw_id = "
                            "d1101.yw_id INNER JOIN /*cb*/ D1010 ON %1.JY_ID = D1010.JY_ID")
                 .arg(h, p);
}

// Each layout delivers its price and amount under the names SJ and SMONEY, by alias where the
// table calls them DJ and MONEY, so a reader can fetch them by name for every kind.
QString docLineQuery(const TradeDocSpec &kind)
{
    const QString a = L(kind.lines);
    QString prices;
    switch (kind.layout) {
    case LineLayout::Receipt:
        prices = a + QStringLiteral(".DJ AS sj, ") + a + QStringLiteral(".money AS smoney");
        break;
    case LineLayout::Return:
        prices = QStringLiteral("%1.SMONEY, %1.SJ").arg(a);
        break;
    case LineLayout::Sale:
        prices = QStringLiteral("%1.ODJ, %1.OMONEY, %1.ZK, %1.SJ, %1.SMONEY").arg(a);
        break;
    case LineLayout::Order:
        prices = QStringLiteral("%1.DJ, %1.MONEY, %1.DJ AS SJ, %1.MONEY AS SMONEY").arg(a);
        break;
    }
    const QString head = QStringLiteral("SELECT D1800.K_ID, D1005.COL_ID, D1005.COL_NAME, "
                                        "D1800.WL_NAME, D1800.DW_NAME")
                         + sizeList(a) + sizeLabels() + QStringLiteral(", ") + prices
                         + QStringLiteral(", ") + a + QStringLiteral(".NOTE FROM ");
    // The %s is no QString placeholder, so arg() leaves it alone. The document number has to be
    // substituted before the query can run.
    const QString where = QStringLiteral(" WHERE (") + a + QStringLiteral(".NOID =%s)");
    // Sales and branch orders add no goods colours: their lines join the style and the colour
    // directly, so a goods colour without a D1801 row still shows (and is not lost on an edit).
    if (kind.layout == LineLayout::Sale || kind.layout == LineLayout::Order) {
        return head
               + QStringLiteral("D1006 INNER JOIN D1800 ON D1006.M_ID = D1800.M_ID INNER JOIN %1 "
                                "ON D1800.K_ID = %1.K_ID INNER JOIN D1005 ON %1.COL_ID = "
                                "D1005.COL_ID")
                     .arg(a)
               + where;
    }
    // Receipts and returns reach the style and colour through D1801, so a line shows only if its
    // WL_ID exists there. docMissingColoursSql adds such rows during a save.
    return head
           + QStringLiteral("D1801 INNER JOIN %1 ON D1801.WL_ID = %1.WL_ID INNER JOIN D1800 ON "
                            "D1801.K_ID = D1800.K_ID INNER JOIN D1006 ON D1800.M_ID = D1006.M_ID "
                            "INNER JOIN D1005 ON D1801.COL_ID = D1005.COL_ID")
                 .arg(a)
           + where;
}

QString withWarehouseRights(const QString &headQuery, bool rightsInForce, const QString &userId)
{
    // The text begins with a table name and ends with INNER JOIN because it is inserted behind an
    // INNER JOIN that is already there, and that one's original table then follows the new ending.
    // As an inner join it keeps only heads whose warehouse is listed for the user.
    const QString join =
        rightsInForce
            ? QStringLiteral(" sys_USER_CK ON d1007.CK_ID = sys_USER_CK.CK_ID AND "
                             "(sys_USER_CK.user_id=")
                  + q(userId) + QStringLiteral(") INNER JOIN ")
            : QString();
    QString sql = headQuery;
    // The mark is replaced even when no rights are in force; the join is then empty and the query
    // simply loses the mark.
    if (sql.contains(QLatin1String("/*cb*/"))) {
        sql.replace(QStringLiteral("/*cb*/"), join);
        return sql;
    }
    // A query without the marker (branch orders) takes the join before its sys_user join.
    const QString at = QStringLiteral("INNER JOIN sys_user ON");
    const int pos = sql.indexOf(at, 0, Qt::CaseInsensitive);
    // "INNER JOIN " is 11 characters long, so the insertion falls just before sys_user. mid(1)
    // removes the leading blank of the join, since the query already has one at that place.
    if (pos >= 0 && rightsInForce)
        sql.insert(pos + 11, join.mid(1));
    return sql;
}

QString docExistsSql(const TradeDocSpec &kind, const QString &noid)
{
    return QStringLiteral("SELECT NOID FROM ") + L(kind.head).toLower()
           + QStringLiteral(" WHERE NOID=") + q(noid);
}

// Both end days count: from the 1st to the 31st gives (31天), and a single day gives (1天). An
// invalid date gives an empty label.
QString daysLabel(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid())
        return {};
    return QLatin1Char('(') + QString::number(from.daysTo(to) + 1) + QStringLiteral("天)");
}

// Caption and condition grow side by side, so that the text shown names the same limits as the SQL
// applies. The condition uses the full date, the caption only month and day.
FilterTexts docFilterTexts(const TradeDocSpec &kind, const DocFilterInput &in)
{
    FilterTexts out;
    const QString h = L(kind.head);
    const QString from = in.from.toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = in.to.toString(QStringLiteral("yyyy-MM-dd"));
    out.caption = L(kind.dateCaption) + in.from.toString(QStringLiteral("MM-dd"))
                  + QStringLiteral(" 至 ") + in.to.toString(QStringLiteral("MM-dd"))
                  + QLatin1Char(' ') + in.daysLabel;
    out.condition = QLatin1Char('(') + h + QStringLiteral(".BDATE>=") + q(from)
                    + QStringLiteral(") AND (") + h + QStringLiteral(".BDATE<=") + q(to)
                    + QStringLiteral(") ");
    // A blank or all-space value adds nothing to either text, which means no restriction on that
    // column.
    auto code = [&out](const QString &caption, const QString &column, const QString &value) {
        const QString v = value.trimmed();
        if (v.isEmpty())
            return;
        out.caption += caption + v;
        Condition_t(out.condition, QStringLiteral("="), column, v);
    };
    // The partner name is tested for its first character; branch orders have an empty one, and a
    // condition on it would name a column without a table.
    if (*kind.partner)
        code(L(kind.partnerCaption), L(kind.partner) + QStringLiteral(".KH_gys_ID"), in.partner);
    if (kind.sendNo) {
        code(QStringLiteral("●供應商送貨單："), h.toLower() + QStringLiteral(".SEND_NO"),
             in.sendNo);
    }
    code(L(kind.warehouseCaption), QStringLiteral("d1007.ck_ID"), in.warehouse);
    const QString noFrom = in.noFrom.trimmed();
    const QString noTo = in.noTo.trimmed();
    // With one end filled the range stays open on the other side: only the filled end adds a
    // condition, while the caption leaves the missing end blank around 至.
    if (noFrom.isEmpty() && noTo.isEmpty())
        return out;
    out.caption += L(kind.numberRangeCaption) + noFrom + QStringLiteral(" 至 ") + noTo;
    if (!noFrom.isEmpty())
        out.condition += QStringLiteral("  AND (") + h + QStringLiteral(".NOID>=") + q(noFrom)
                         + QLatin1Char(')');
    if (!noTo.isEmpty())
        out.condition += QStringLiteral("  AND (") + h + QStringLiteral(".NOID<=") + q(noTo)
                         + QLatin1Char(')');
    return out;
}

// Multiplies by doubling and adding, so the amount stays in Decimal and never passes through a
// double. For 5 pieces at 2.50 the bits 101 add 2.50 and 10.00, giving 12.50. The loop works on
// the magnitude and restores the sign at the end, so returns with -5 give -12.50; zero pieces skip
// the loop.
zarvo::Decimal lineAmount(qint64 total, const zarvo::Decimal &price)
{
    zarvo::Decimal result;
    const bool negative = total < 0;
    quint64 n = negative ? quint64(-total) : quint64(total);
    zarvo::Decimal p = price;
    while (n) {
        if (n & 1)
            result += p;
        p += p;
        n >>= 1;
    }
    return negative ? -result : result;
}

// Rule 2 rounds away from zero, rule 3 toward zero, and any other value rounds half away from
// zero. 12.34 at one decimal becomes 12.4 under rule 2 and 12.3 under the others. The number of
// decimals is forced into 0 to 4.
zarvo::Decimal roundAmount(const zarvo::Decimal &amount, int rule, int decimals)
{
    zarvo::Decimal::Round mode = zarvo::Decimal::Round::HalfAwayFromZero;
    if (rule == 2)
        mode = zarvo::Decimal::Round::AwayFromZero;
    else if (rule == 3)
        mode = zarvo::Decimal::Round::TowardZero;
    return amount.rounded(qBound(0, decimals, 4), mode);
}

zarvo::Decimal priceTimes(const zarvo::Decimal &price, const zarvo::Decimal &factor)
{
    // Both have at most 4 decimals as typed or stored; the product's digits fit a double's 15
    // significant ones for any price a shop uses, and the rounding below drops the noise.
    zarvo::Decimal exact;
    // Two factors of four decimals give a product of at most eight, hence the 8: 19.99 times 0.85
    // is written as 16.99150000 and rounds to 16.9915.
    zarvo::Decimal::parse(QString::number(price.toDouble() * factor.toDouble(), 'f', 8), &exact);
    return exact.rounded(4);
}

// With a zero divisor it returns false and leaves *out as it was, so the result must be checked
// before *out is used. The quotient is written with ten decimals and then rounded: 100 / 3 at two
// decimals gives 33.33.
bool divided(const zarvo::Decimal &a, const zarvo::Decimal &b, int decimals, zarvo::Decimal *out)
{
    if (b.isZero())
        return false;
    zarvo::Decimal r;
    zarvo::Decimal::parse(QString::number(a.toDouble() / b.toDouble(), 'f', 10), &r);
    *out = r.rounded(decimals);
    return true;
}

// The range includes 0 and excludes 10: 0 and 9.99 pass, 10 and -0.01 do not.
bool discountAllowed(const zarvo::Decimal &zk)
{
    return !zk.isNegative() && zk < zarvo::Decimal::fromInt(10);
}

QString discountMessage()
{
    return QStringLiteral("折扣必須在0至10之間(1為吊牌價)!");
}

// Only the exact mode "Edit" updates; any other mode inserts. The period guard stands before the
// first write on every path, and it is given both the number and the new date. The state T is
// written on insert only, so an edit keeps the stored one.
QString docHeadSql(const TradeDocSpec &kind, const DocHead &h)
{
    const QString head = L(kind.head);
    const QString noid = q(h.noid);
    const bool edit = h.mode == QLatin1String("Edit");
    const QString guard = periodGuardSql(kind.head, h.noid, h.bdate);
    QString sql;
    if (kind.doc == TradeDoc::BranchOrder) {
        // A branch order's edit leaves USER_ID alone, whereas the edit of the other kinds
        // overwrites it.
        if (edit) {
            sql = QStringLiteral("UPDATE ") + head + QStringLiteral(" SET EDATE=getdate(), CK_ID=")
                  + q(h.warehouse) + QStringLiteral(", BDATE=") + q(h.bdate)
                  + QStringLiteral(", NOTE=") + q(h.note);
        } else {
            return guard + QStringLiteral("INSERT INTO ") + head
                   + QStringLiteral(" (NOID, CK_ID, BDATE, USER_ID, NOTE) VALUES (") + noid
                   + QLatin1Char(',') + q(h.warehouse) + QLatin1Char(',') + q(h.bdate)
                   + QLatin1Char(',') + q(h.userId) + QLatin1Char(',') + q(h.note)
                   + QStringLiteral(");\n");
        }
    } else if (edit) {
        sql = QStringLiteral("UPDATE ") + head + QStringLiteral(" SET EDATE=getdate(), KH_GYS_ID=")
              + q(h.partner) + QStringLiteral(", CK_ID=") + q(h.warehouse)
              + QStringLiteral(", BDATE=") + q(h.bdate) + QStringLiteral(", SEND_ID=")
              + q(h.sendId)
              + (kind.sendNo ? QStringLiteral(", send_no=") + q(h.sendNo) : QString())
              + QStringLiteral(", YW_ID=") + q(h.ywId) + QStringLiteral(", JY_ID=") + q(h.jyId)
              + QStringLiteral(", USER_ID=") + q(h.userId) + QStringLiteral(", NOTE=")
              + q(h.note) + QStringLiteral(", TOLMONEY=") + number(h.total);
    } else {
        return guard + QStringLiteral("INSERT INTO ") + head
               + QStringLiteral(" (T, NOID, KH_GYS_ID, CK_ID, BDATE, SEND_ID, ")
               + (kind.sendNo ? QStringLiteral("send_no, ") : QString())
               + QStringLiteral("YW_ID, JY_ID, USER_ID, NOTE, TOLMONEY) VALUES (") + q(h.state)
               + QLatin1Char(',') + noid + QLatin1Char(',') + q(h.partner) + QLatin1Char(',')
               + q(h.warehouse) + QLatin1Char(',') + q(h.bdate) + QLatin1Char(',') + q(h.sendId)
               + (kind.sendNo ? QStringLiteral(",") + q(h.sendNo) : QString()) + QLatin1Char(',')
               + q(h.ywId) + QLatin1Char(',') + q(h.jyId) + QLatin1Char(',') + q(h.userId)
               + QLatin1Char(',') + q(h.note) + QLatin1Char(',') + number(h.total)
               + QStringLiteral(");\n");
    }
    // Only edits arrive here, as both inserts have returned. The old lines are deleted because
    // docSaveBatch inserts the complete set again; without this an edit would double them.
    return guard + sql + QStringLiteral(" WHERE NOID=") + noid + QStringLiteral(";\nDELETE FROM ")
           + L(kind.lines) + QStringLiteral(" WHERE NOID=") + noid + QStringLiteral(";\n");
}

// Sales and branch orders name their columns. Receipts and returns insert by position, so their
// values must match the order and number of the table's columns, and a column added to the table
// would break them.
QString docLineSql(const TradeDocSpec &kind, const QString &noid, const QString &warehouse,
                   const DocLine &l)
{
    const QString a = L(kind.lines);
    QString sql;
    sql.reserve(300);
    sql += QStringLiteral("INSERT INTO ") + a;
    switch (kind.layout) {
    case LineLayout::Sale:
        sql += QStringLiteral(" (NOID, WL_ID, K_ID, COL_ID, CK_ID, S0, S1, S2, S3, S4, S5, S6, "
                              "S7, S8, S9, SJ, SMONEY, ZK, ODJ, OMONEY, NOTE, DJ, MONEY)");
        break;
    case LineLayout::Order:
        sql += QStringLiteral(" (NOID, WL_ID, K_ID, COL_ID, CK_ID, S0, S1, S2, S3, S4, S5, S6, "
                              "S7, S8, S9, DJ, MONEY, NOTE)");
        break;
    default:
        break;
    }
    sql += QStringLiteral(" VALUES (") + q(noid) + QLatin1Char(',') + q(l.wlId())
           + QLatin1Char(',') + q(l.kId) + QLatin1Char(',') + q(l.colId) + QLatin1Char(',')
           + q(warehouse);
    // The list must hold ten entries, one for each of S0 to S9, or the values after them slide
    // into the wrong columns. Empty cells become 0.
    for (const QString &s : l.qty)
        sql += QLatin1Char(',') + number(s);
    const QString zero = QStringLiteral(",'0'");
    switch (kind.layout) {
    case LineLayout::Receipt:
    case LineLayout::Order:
        sql += QLatin1Char(',') + number(l.price) + QLatin1Char(',') + number(l.money);
        break;
    case LineLayout::Return:
        // The two zeros fill the places ahead of price and amount; with a positional insert,
        // leaving them out would shift both values.
        sql += zero + zero + QLatin1Char(',') + number(l.price) + QLatin1Char(',')
               + number(l.money);
        break;
    case LineLayout::Sale: {
        // The discount as typed (or as computed), two decimals.
        zarvo::Decimal zk = zarvo::Decimal::fromInt(1);
        // An empty discount counts as 1, the full tag price.
        if (!l.zk.trimmed().isEmpty())
            zarvo::Decimal::parse(l.zk.trimmed(), &zk);
        // This order follows the column list above, where NOTE comes before DJ and MONEY. Those
        // last two enter as 0 and get their values from docRepriceSql when the kind has reprice
        // set. The early return is needed because the shared ending would add the note a second
        // time.
        sql += QLatin1Char(',') + number(l.price) + QLatin1Char(',') + number(l.money)
               + QLatin1Char(',') + q(zk.toString(2)) + QLatin1Char(',') + number(l.odj)
               + QLatin1Char(',') + number(l.omoney) + QLatin1Char(',') + q(l.note) + zero
               + zero + QStringLiteral(");\n");
        return sql;
    }
    }
    sql += QLatin1Char(',') + q(l.note) + QStringLiteral(");\n");
    return sql;
}

// Reads the lines just stored, so it must come after their inserts. DISTINCT folds several lines
// of one goods colour into one row, and NOT EXISTS skips colours already present. The number is
// appended outside arg(), so a percent sign in it cannot be taken for a placeholder.
QString docMissingColoursSql(const TradeDocSpec &kind, const QString &noid)
{
    const QString a = L(kind.lines);
    return QStringLiteral("INSERT INTO D1801 (WL_ID, K_ID, COL_ID) SELECT DISTINCT %1.WL_ID, "
                          "%1.K_ID, %1.COL_ID FROM %1 WHERE %1.NOID=")
               .arg(a)
           + q(noid)
           + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM D1801 WHERE D1801.WL_ID = %1.WL_ID);\n")
                 .arg(a);
}

// Writes the style's current D1800.DJ as cost into every line of the document. Quantities 2 and 3
// at a cost of 12.5 give MONEY 62.5. The coalesce turns both a missing style and a NULL price into
// 0.
QString docRepriceSql(const TradeDocSpec &kind, const QString &noid)
{
    const QString a = L(kind.lines);
    const QString cost = QStringLiteral("coalesce((SELECT D1800.DJ FROM D1800 WHERE D1800.K_ID = ")
                         + a + QStringLiteral(".K_ID), 0)");
    QString qty;
    for (int i = 0; i < 10; ++i)
        qty += (i ? QStringLiteral(" + ") : QString()) + QStringLiteral("S") + QString::number(i);
    // The cost expression is repeated for MONEY because an UPDATE evaluates its right-hand sides
    // with the old column values, so DJ would still be the previous cost there.
    return QStringLiteral("UPDATE ") + a + QStringLiteral(" SET DJ = ") + cost
           + QStringLiteral(", MONEY = round((") + qty + QStringLiteral(") * ") + cost
           + QStringLiteral(", 4) WHERE NOID=") + q(noid) + QStringLiteral(";\n");
}

// The statements belong together: an edit deletes the stored lines before inserting the new ones,
// so a run that stopped between them would leave the document without lines. An empty list on an
// edit likewise leaves a head alone. The reserved size is only an estimate.
QString docSaveBatch(const TradeDocSpec &kind, const DocHead &head, const QVector<DocLine> &lines)
{
    QString sql;
    sql.reserve(512 + lines.size() * 300);
    sql += docHeadSql(kind, head);
    for (const DocLine &l : lines)
        sql += docLineSql(kind, head.noid, head.warehouse, l);
    if (kind.addColours)
        sql += docMissingColoursSql(kind, head.noid);
    if (kind.reprice)
        sql += docRepriceSql(kind, head.noid);
    return sql;
}

// Newest first; the number settles the order of orders with the same date.
QString branchOrdersSql(const QString &warehouse)
{
    return QStringLiteral("SELECT NOID, BDATE, NOTE FROM D8203 WHERE CK_ID=") + q(warehouse)
           + QStringLiteral(" ORDER BY BDATE DESC, NOID DESC");
}

// Reads codes and quantities without any join, so a line is returned even if its style or colour
// has no master row.
QString branchOrderLinesSql(const QString &noid)
{
    return QStringLiteral("SELECT K_ID, COL_ID, S0, S1, S2, S3, S4, S5, S6, S7, S8, S9 FROM "
                          "D8203A WHERE NOID=")
           + q(noid);
}

} // namespace zarvo::trade
