/*
 * Builds the SQL text, button texts, captions and refusal messages of the purchase and sales
 * reports; no query is run here. A detail report is a union of one SELECT per chosen source,
 * sorted by its group; a summary wraps a similar union in column definitions read from sys_GROUP
 * and adds GROUP BY. The branches of one union are matched by position, so they must give the same
 * columns in the same order. The refusal functions have to be asked first: they return an empty
 * string when the choice can be run, and without a source the builders would write an empty FROM
 * ().
 */
#include "tradereports.h"

#include "common/sqlliteral.h"

#include <QStringList>

namespace zarvo::trade {

using zarvo::report::codeCondition;
using zarvo::report::settlementCondition;
using zarvo::report::warehouseScope;

namespace {

bool isSales(const ReportChoice &c)
{
    return c.side == ReportSide::Sales;
}

// Lists the ten size slots S0 to S9 of a line table. For returns each slot is subtracted from
// zero, so a returned quantity of 2 comes out as -2 and nets off against the sales or purchases in
// the same union.
QString slotColumns(const QString &table, bool negated)
{
    QStringList parts;
    for (int k = 0; k < 10; ++k) {
        const QString s = table + QStringLiteral(".S") + QString::number(k);
        // The negated form is an expression and would lose its column name, so it gets the alias
        // back: 0-D8202A.S3 AS S3. The plain form keeps the name by itself, and the outer SUM(S0)
        // of summarySql relies on both.
        parts << (negated ? QStringLiteral("0-") + s + QStringLiteral(" AS S") + QString::number(k)
                          : s);
    }
    return parts.join(QStringLiteral(", "));
}

// Adds the ten slots into one quantity. The parentheses belong to the result because
// summaryBillBranch puts a factor in front: D1800.PFJ*(D712A.S0+...+D712A.S9).
QString slotSum(const QString &table)
{
    QStringList parts;
    for (int k = 0; k < 10; ++k)
        parts << table + QStringLiteral(".S") + QString::number(k);
    return QLatin1Char('(') + parts.join(QLatin1Char('+')) + QLatin1Char(')');
}

// The typed codes of a document branch (partner table D1103 or D1102).
QString codeConditions(const ReportChoice &c, const QString &partnerTable, bool withSalesperson)
{
    // The conditions name D1800, D1101 and D1007 besides the partner table, so the calling branch
    // must have joined all four. The text is appended straight after WHERE (1=1), which gives the
    // added conditions something to attach to.
    return codeCondition(partnerTable + QStringLiteral(".KH_GYS_ID"), c.partner)
           + codeCondition(QStringLiteral("D1800.K_ID"), c.style)
           + (withSalesperson ? codeCondition(QStringLiteral("D1101.YW_ID"), c.salesperson)
                              : QString())
           + codeCondition(QStringLiteral("D1007.CK_ID"), c.warehouse);
}

// The same for bills: the member for the customer, the bill's salesperson; `styleColumn` the
// goods column (the pseudo goods have no style).
QString billConditions(const ReportChoice &c, bool withSalesperson, const QString &styleColumn)
{
    // Customer and salesperson are tested on the bill D712 itself, not on D702 or D1101, which the
    // bill branches only left join. For pseudo goods styleColumn is D712A.WL_ID, since that branch
    // has no D1800 to compare with.
    return codeCondition(QStringLiteral("D712.VIPID"), c.partner)
           + codeCondition(styleColumn, c.style)
           + (withSalesperson ? codeCondition(QStringLiteral("D712.YW_ID"), c.salesperson)
                              : QString())
           + codeCondition(QStringLiteral("D1007.CK_ID"), c.warehouse);
}

// Passes the user and the rights flag to the warehouse restriction on D1007.CK_ID. The detail and
// summary branches all end with it, so a new branch must join D1007 and append it too, or its
// lines would come without that restriction.
QString scope(const ReportChoice &c)
{
    return warehouseScope(QStringLiteral("D1007.CK_ID"), c.rightsInForce, c.userId);
}

// The pseudo goods of bills, in place of the style: a filter on the bill lines (so the bills'
// date index leads) and their bracketed names.
const QString kPseudoFilter = QStringLiteral(" AND (D712A.WL_ID IN ('Z','ZZZZZ','ZZZZC'))");
const QString kPseudoName = QStringLiteral(
    "CASE D712A.WL_ID WHEN 'Z' THEN '【積分換購】' WHEN 'ZZZZZ' THEN '【滿額折現金】' "
    "ELSE '【儲值卡充值】' END");

// Three pieces of a detail SELECT, aliases included: g holds two columns describing the row, oid
// and oname the code and name of the group it falls under. detailSelect sorts by oid, so that
// alias must be present in the first branch of the union.
struct Grouping {
    QString g, oid, oname;
};

// Maps the button's tag to the group: 1 partner, 2 goods, 3 brand for sales or salesperson for
// purchases, anything else warehouse. The row columns show the goods, except under tag 2, where
// the goods are the group and the row shows the partner instead.
Grouping detailGrouping(ReportSide side, int tag, bool bill, bool pseudo)
{
    const QString goods = QStringLiteral("D1800.K_ID, D1800.WL_NAME AS WL_NAME");
    const QString partner = side == ReportSide::Sales ? QStringLiteral("D1102")
                                                      : QStringLiteral("D1103");
    Grouping out;
    switch (tag) {
    case 1:
        out.g = goods;
        if (bill) {
            // D702 is left joined, so a bill without a matching member has nulls here. The
            // coalesce gathers such bills in one visible group '<空>' with an empty name.
            out.oid = QStringLiteral("coalesce(D702.VIPID,'<空>') AS oid");
            out.oname = QStringLiteral("coalesce(D702.VIPNAME,'') AS oname");
        } else {
            out.oid = partner + QStringLiteral(".KH_GYS_ID AS oid");
            out.oname = partner + QStringLiteral(".KG_NAME AS oname");
        }
        break;
    case 2:
        out.g = bill ? QStringLiteral("D702.VIPID, D702.VIPNAME AS WL_NAME")
                     : partner + QStringLiteral(".KH_GYS_ID, ") + partner
                           + QStringLiteral(".KG_NAME AS WL_NAME");
        out.oid = QStringLiteral("D1800.K_ID AS oid");
        out.oname = QStringLiteral("D1800.WL_NAME AS oname");
        break;
    case 3:
        out.g = goods;
        if (side == ReportSide::Sales) {
            out.oid = QStringLiteral("D1009.PP_ID AS oid");
            out.oname = QStringLiteral("D1009.PP_NAME AS oname");
        } else {
            out.oid = QStringLiteral("D1101.YW_ID AS oid");
            out.oname = QStringLiteral("D1101.YW_NAME AS oname");
        }
        break;
    default:
        out.g = goods;
        out.oid = QStringLiteral("D1007.CK_ID AS oid");
        out.oname = QStringLiteral("D1007.CK_NAME AS oname");
        break;
    }
    // Pseudo lines are read without D1800, so its columns are swapped by text replacement. Only
    // the qualified name is matched and the alias survives: D1800.WL_NAME AS WL_NAME becomes CASE
    // ... END AS WL_NAME.
    if (pseudo) {
        for (QString *t : {&out.g, &out.oid, &out.oname}) {
            t->replace(QStringLiteral("D1800.K_ID"), QStringLiteral("D712A.WL_ID"));
            t->replace(QStringLiteral("D1800.WL_NAME"), kPseudoName);
        }
        // The pseudo branch does not join the brand table D1009 either, so under brand grouping
        // all its lines go into one fixed group with code '00'.
        if (tag == 3) {
            out.oid = QStringLiteral("'00' AS oid");
            out.oname = QStringLiteral("'【換購,儲值,滿額折現】' AS oname");
        }
    }
    return out;
}

// Builds one SELECT of the detail union. The kind is "bill", "pseudo" or "return"; any other text
// is treated as a plain document. Bill and document variants are written separately but must both
// yield 28 columns: T, date, number, goods code, the two of g, unit, colour, ten slots, STOT, four
// price columns, price, amount, oid, oname and note.
QString detailBranch(const ReportChoice &c, int tag, const QString &kind)
{
    const bool sales = isSales(c);
    const bool withSalesperson = !(sales && tag == 3);   // brand grouping ignores it
    if (kind == QLatin1String("bill") || kind == QLatin1String("pseudo")) {
        const bool pseudo = kind == QLatin1String("pseudo");
        const Grouping g = detailGrouping(c.side, tag, true, pseudo);
        const QString goods = pseudo ? QStringLiteral("D712A.WL_ID") : QStringLiteral("D1800.K_ID");
        QString sql = QStringLiteral("SELECT 11 AS T, D712.BDATE, D712.NOID, ")
                      + (pseudo ? QStringLiteral("NULL") : QStringLiteral("D1800.M_ID"))
                      + QStringLiteral(" AS WL_ID, ") + g.g + QStringLiteral(", ")
                      + (pseudo ? QStringLiteral("NULL AS DW_NAME, NULL AS COL_NAME, ")
                                : QStringLiteral("D1800.DW_NAME, D1005.COL_NAME, "))
                      + slotColumns(QStringLiteral("D712A"), false)
                      + QStringLiteral(", 0 AS STOT, D712A.ODJ, D712A.OMONEY, D712A.ZK, "
                                       "D712.VIPZK, D712A.SJ, D712A.SMONEY, ")
                      + g.oid + QStringLiteral(", ") + g.oname + QStringLiteral(", D712A.NOTE ");
        // Ordinary bill lines reach their style through inner joins, while pseudo lines come from
        // D712A alone. The two branches complement each other as long as the pseudo codes have no
        // row in D1801; a code found there would be reported by both.
        if (pseudo) {
            sql += QStringLiteral("FROM D712A ");
        } else {
            sql += QStringLiteral(
                "FROM D1801 INNER JOIN D712A ON D1801.WL_ID = D712A.WL_ID "
                "INNER JOIN D1800 ON D1801.K_ID = D1800.K_ID "
                "INNER JOIN D1009 ON D1800.PP_ID = D1009.PP_ID "
                "INNER JOIN D1005 ON D1801.COL_ID = D1005.COL_ID ");
        }
        // The counted-bills and period conditions are appended to the ON clause of this inner
        // join, which filters the same as WHERE would. The left joins to D1101 and D702 keep bills
        // that have no salesperson or member.
        sql += QStringLiteral("INNER JOIN D712 ON D712A.NOID = D712.NOID")
               + zarvo::report::countedBills(QStringLiteral("D712"))
               + c.period.condition(QStringLiteral("D712.BDATE"))
               + QStringLiteral(" INNER JOIN D1007 ON D712.CK_ID = D1007.CK_ID "
                                "LEFT JOIN D1101 ON D712.YW_ID = D1101.YW_ID "
                                "LEFT JOIN D702 ON D712.VIPID = D702.VIPID WHERE (1=1)")
               + (pseudo ? kPseudoFilter : QString())
               + billConditions(c, withSalesperson, goods) + scope(c);
        return sql;
    }
    // T tells the sources apart after the union: 10 sales document, 11 bill, 12 sales return, 0
    // purchase receipt, 2 purchase return.
    const bool isReturn = kind == QLatin1String("return");
    QString head, line, type;
    if (sales) {
        head = isReturn ? QStringLiteral("D8202") : QStringLiteral("D8201");
        type = isReturn ? QStringLiteral("12") : QStringLiteral("10");
    } else {
        head = isReturn ? QStringLiteral("D8102") : QStringLiteral("D8101");
        type = isReturn ? QStringLiteral("2") : QStringLiteral("0");
    }
    // Each document's line table is its head table plus an A, for example D8201 and D8201A. All
    // joins and column names below are composed from these two strings.
    line = head + QLatin1Char('A');
    const QString partner = sales ? QStringLiteral("D1102") : QStringLiteral("D1103");
    const Grouping g = detailGrouping(c.side, tag, false, false);
    // Fills the same six positions for each kind: ODJ, OMONEY, ZK, VIPZK, price and amount. A
    // sales return uses SJ for both prices and fixes both discounts at 1.0. Purchases put zeros in
    // the first four and pass price and amount through costColumn, so that costVisible decides how
    // they appear. Amounts of returns are negated like the slots: an SMONEY of 50 enters as -50.
    QString prices;
    if (sales && !isReturn) {
        prices = line + QStringLiteral(".ODJ, ") + line + QStringLiteral(".OMONEY, ") + line
                 + QStringLiteral(".ZK, 1 AS VIPZK, ") + line + QStringLiteral(".SJ AS DJ, ")
                 + line + QStringLiteral(".SMONEY AS MONEY");
    } else if (sales) {
        prices = line + QStringLiteral(".SJ AS ODJ, 0-") + line
                 + QStringLiteral(".SMONEY AS OMONEY, 1.0 AS ZK, 1.0 AS VIPZK, ") + line
                 + QStringLiteral(".SJ AS DJ, 0-") + line + QStringLiteral(".SMONEY AS MONEY");
    } else {
        prices = QStringLiteral("0.00 AS ODJ, 0.00 AS OMONEY, 0.00 AS ZK, 0.00 AS VIPZK, ");
        if (isReturn)
            prices += zarvo::report::costColumn(c.costVisible, line + QStringLiteral(".SJ"),
                                                QStringLiteral("DJ"))
                      + QStringLiteral(", ")
                      + zarvo::report::costColumn(c.costVisible,
                                                  QStringLiteral("0-") + line
                                                      + QStringLiteral(".SMONEY"),
                                                  QStringLiteral("MONEY"));
        else
            prices += zarvo::report::costColumn(c.costVisible, line + QStringLiteral(".DJ"),
                                                QStringLiteral("DJ"))
                      + QStringLiteral(", ")
                      + zarvo::report::costColumn(c.costVisible, line + QStringLiteral(".MONEY"),
                                                  QStringLiteral("MONEY"));
    }
    return QStringLiteral("SELECT ") + type + QStringLiteral(" AS T, ") + head
           + QStringLiteral(".BDATE, ") + head + QStringLiteral(".NOID, D1800.M_ID AS WL_ID, ")
           + g.g + QStringLiteral(", D1800.DW_NAME, D1005.COL_NAME, ")
           + slotColumns(line, isReturn) + QStringLiteral(", 0 AS STOT, ") + prices
           + QStringLiteral(", ") + g.oid + QStringLiteral(", ") + g.oname
           + QStringLiteral(", NULL AS NOTE FROM D1801 INNER JOIN ") + line
           + QStringLiteral(" ON D1801.WL_ID = ") + line
           + QStringLiteral(".WL_ID INNER JOIN D1800 ON D1801.K_ID = D1800.K_ID ")
           + (sales ? QStringLiteral("INNER JOIN D1009 ON D1800.PP_ID = D1009.PP_ID ")
                    : QString())
           + QStringLiteral("INNER JOIN D1005 ON D1801.COL_ID = D1005.COL_ID INNER JOIN ") + head
           + QStringLiteral(" ON ") + line + QStringLiteral(".NOID = ") + head
           + QStringLiteral(".NOID") + zarvo::report::approvedDocuments(head)
           + settlementCondition(head, isReturn, c.cash, c.onAccount)
           + c.period.condition(head + QStringLiteral(".BDATE")) + QStringLiteral(" INNER JOIN ")
           + partner + QStringLiteral(" ON ") + head + QStringLiteral(".KH_GYS_ID = ") + partner
           + QStringLiteral(".KH_GYS_ID INNER JOIN D1007 ON ") + head
           + QStringLiteral(".CK_ID = D1007.CK_ID INNER JOIN D1101 ON ") + head
           + QStringLiteral(".YW_ID = D1101.YW_ID WHERE (1=1)")
           + codeConditions(c, partner, withSalesperson) + scope(c);
}

} // namespace

// Returns the message for the first rule the choice breaks, or an empty string. A source is
// checked first, then the settlement kind, then bills without cash, and the period last. The POS
// flag counts as a source only on the sales side, so for purchases it cannot stand in for a
// missing one.
QString detailRefusal(const ReportChoice &c)
{
    const bool sales = isSales(c);
    if (!c.documents && !c.returns && !(sales && c.pos))
        return sales ? QStringLiteral("數據來源中:POS銷售、銷售開單、銷售退貨 至少選中一項進行查詢")
                     : QStringLiteral("數據來源中:採購進貨、採購退貨 至少選中一項進行查詢");
    if (!c.cash && !c.onAccount)
        return QStringLiteral("結算方式中:現金、月結/待結 至少選中一項進行查詢");
    // Bills count as cash: with nothing else chosen no line could come.
    if (sales && c.pos && !c.documents && !c.returns && !c.cash)
        return QStringLiteral("POS銷售只計現金結算, 請同時選中「現金」或其他數據來源!");
    return c.period.refusal();
}

QString detailSelect(const ReportChoice &c, int tag)
{
    QStringList branches;
    if (isSales(c)) {
        // The bill branches carry no settlement condition, so the cash flag is tested here
        // instead. Without cash they are left out whole, even when POS is chosen along with
        // documents.
        if (c.pos && c.cash) {
            branches << detailBranch(c, tag, QStringLiteral("bill"))
                     << detailBranch(c, tag, QStringLiteral("pseudo"));
        }
        if (c.documents)
            branches << detailBranch(c, tag, QStringLiteral("document"));
        if (c.returns)
            branches << detailBranch(c, tag, QStringLiteral("return"));
    } else {
        if (c.documents)
            branches << detailBranch(c, tag, QStringLiteral("document"));
        if (c.returns)
            branches << detailBranch(c, tag, QStringLiteral("return"));
    }
    // UNION ALL is needed because two lines with identical values are still two lines; a plain
    // UNION would merge them and lose quantity and money. Sorting by oid first keeps each group's
    // lines together, in date and number order.
    return QStringLiteral(" SELECT * FROM (") + branches.join(QStringLiteral(" UNION ALL "))
           + QStringLiteral(") TMP order by oid,bdate,noid ");
}

QString detailCommand(const ReportChoice &c, int tag)
{
    return zarvo::report::procedureCall(QStringLiteral("SYS_M"), 1, detailSelect(c, tag));
}

QString detailButtonText(ReportSide side, int tag)
{
    static const char *const purchase[] = {"&1.按 【供應商】", "&2.按 【商品】", "&3.按 【業務員】",
                                           "&4.按 【倉庫】"};
    static const char *const sales[] = {"&1.按 【客戶】", "&2.按 【商品】", "&3.按 【品牌】  ",
                                        "&4.按 【倉庫】"};
    // Tags count from 1 and the arrays from 0, hence tag - 1. The check keeps the index inside the
    // four entries.
    if (tag < 1 || tag > 4)
        return {};
    return QString::fromUtf8(side == ReportSide::Sales ? sales[tag - 1] : purchase[tag - 1]);
}

namespace {

// Each name ends with a slash, the last one too, so two sources read "POS銷售/銷售開單/". summaryCaption
// spells out the same names itself, so a renamed source has to be changed in both places.
QString sourcesText(const ReportChoice &c)
{
    QString s;
    if (isSales(c)) {
        if (c.pos)
            s += QStringLiteral("POS銷售/");
        if (c.documents)
            s += QStringLiteral("銷售開單/");
        if (c.returns)
            s += QStringLiteral("銷售退貨/");
    } else {
        if (c.documents)
            s += QStringLiteral("採購進貨/");
        if (c.returns)
            s += QStringLiteral("採購退貨/");
    }
    return s;
}

} // namespace

QString detailCaption(const ReportChoice &c, const QString &buttonText)
{
    return QStringLiteral(" ●") + buttonText + QStringLiteral(" ●數據來源->") + sourcesText(c)
           + QStringLiteral("  ●日期:") + c.period.caption();
}

// ---- summaries -----------------------------------------------------------------------------------

QString groupRowsSql(const QString &moduleKey)
{
    bool ok = false;
    const int id = moduleKey.trimmed().toInt(&ok);
    // The key enters the statement only as a converted integer. A key that is not a number, such
    // as "12a" or an empty one, looks for group_id -1. ORDER BY orderby also settles the column
    // order of the report, as summarySql walks the rows in the order read.
    return QStringLiteral("SELECT group_name, group_sql, group_class, group_show, SHOW_WIDTH,A,B,"
                          "C,D,E,F,G,H,I,J,K,L,M,N,O,P FROM sys_GROUP WHERE (group_id = ")
           + QString::number(ok ? id : -1) + QStringLiteral(") ORDER BY orderby");
}

// Turns the sys_GROUP rows into column definitions. The sixteen flag columns A to P are folded
// into one string of letters, led by a * when group_show is set: group_show 1 with A and C set
// gives "*AC". summarySql then only has to ask whether the string contains the report's letter.
QVector<GroupRow> groupRowsFrom(const zarvo::ResultSet &read)
{
    QVector<GroupRow> rows;
    auto text = [&](int r, const char *name) { return read.value(r, QLatin1String(name)).toString(); };
    for (int r = 0; r < read.rowCount(); ++r) {
        GroupRow g;
        g.name = text(r, "group_name").trimmed();
        g.sql = text(r, "group_sql");
        g.cls = text(r, "group_class").trimmed();
        g.width = read.value(r, QStringLiteral("SHOW_WIDTH")).toInt();
        g.show = read.value(r, QStringLiteral("group_show")).toInt() != 0;
        if (g.show)
            g.letters += QLatin1Char('*');
        for (char l = 'A'; l <= 'P'; ++l) {
            if (read.value(r, QString(QLatin1Char(l))).toInt() != 0)
                g.letters += QLatin1Char(l);
        }
        rows << g;
    }
    return rows;
}

// Collects the styles on bill lines and sales document lines in the period, then right joins them
// to the goods table D1800. Styles without a partner in that list have a null tmp.K_ID, and just
// those are kept. Here UNION may drop duplicates, since only the presence of a style matters.
QString unsoldGoodsSql(const zarvo::report::ReportPeriod &period)
{
    return QStringLiteral("SELECT D1800.K_ID AS 款號, D1800.WL_NAME AS 品名 FROM (SELECT "
                          "D1801.K_ID FROM D712A INNER JOIN D712 ON D712A.NOID = D712.NOID "
                          "INNER JOIN D1801 ON D712A.WL_ID = D1801.WL_ID WHERE (1=1)")
           + period.condition(QStringLiteral("D712.BDATE"))
           + QStringLiteral(" UNION SELECT D8201A.K_ID FROM D8201A INNER JOIN D8201 ON "
                            "D8201A.NOID = D8201.NOID WHERE (1=1)")
           + period.condition(QStringLiteral("D8201.BDATE"))
           + QStringLiteral(") tmp RIGHT OUTER JOIN D1800 ON tmp.K_ID = D1800.K_ID WHERE "
                            "(tmp.K_ID IS NULL) ORDER BY D1800.K_ID");
}

// Turns a summary button's tag into the flag letter that selects its columns: 1 gives A, 2 gives
// B, 8 gives H. Purchases stop at 7, and sales have no tag 4; both cases return a null QChar.
QChar summaryLetter(ReportSide side, int tag)
{
    if (tag < 1 || tag > 9)
        return {};
    if (side == ReportSide::Purchase && tag > 7)
        return {};
    if (side == ReportSide::Sales && tag == 4)
        return {};
    return QLatin1Char(char('A' + tag - 1));
}

// The entry is chosen by tag, not by the digit in the text, which is the button's shortcut and
// follows another order: sales tag 3 reads "&7" and tag 8 reads "&5". The empty fourth sales entry
// keeps later tags in position and matches the letter summaryLetter refuses.
QString summaryButtonText(ReportSide side, int tag)
{
    static const char *const purchase[] = {
        "&1.按 【供應商】     ", "&2.按 供應商/商品】", "&7.按 【商品】       ",
        "&5.按 【部門】       ", "&6.按 【業務員】     ", "&3.按 【倉庫】       ",
        "&4.按 【倉庫/商品】  "};
    static const char *const sales[] = {
        "&1.按 【客戶】     ", "&2.按 【客戶/商品】", "&7.按 【商品】       ", "",
        "&6.按 【業務員】   ", "&3.按 【倉庫】       ", "&4.按 【倉庫/商品】  ",
        "&5.按 【品牌】       "};
    if (side == ReportSide::Purchase)
        return tag >= 1 && tag <= 7 ? QString::fromUtf8(purchase[tag - 1]) : QString();
    return tag >= 1 && tag <= 8 ? QString::fromUtf8(sales[tag - 1]) : QString();
}

QString summaryRefusal(const ReportChoice &c)
{
    // Unlike detailRefusal, the period is checked first, so with a bad date and no source chosen
    // the date message is the one shown.
    if (const QString r = c.period.refusal(); !r.isEmpty())
        return r;
    const bool sales = isSales(c);
    if (!c.documents && !c.returns && !(sales && c.pos))
        return sales ? QStringLiteral("<pos銷售、銷售收貨、銷售退貨> 至少選擇一項以上進行查詢")
                     : QStringLiteral("<採購收貨、採購退貨> 至少選擇一項以上進行查詢");
    if (!c.cash && !c.onAccount)
        return sales ? QStringLiteral("結算方式中:現金/非現金 至少選中一項進行查詢")
                     : QStringLiteral("結算方式中:現金、月結/待結 至少選中一項進行查詢");
    if (sales && c.pos && !c.documents && !c.returns && !c.cash)
        return QStringLiteral("POS銷售只計現金結算, 請同時選中「現金」或其他數據來源!");
    return {};
}

namespace {

// Builds the summary lines of receipts, sales or their returns. Sales yield 26 columns and
// purchases 24, without DP_M and LY, so a column definition that uses either of these only works
// on the sales side.
QString summaryDocumentBranch(const ReportChoice &c, bool isReturn)
{
    const bool sales = isSales(c);
    QString head;
    if (sales)
        head = isReturn ? QStringLiteral("D8202") : QStringLiteral("D8201");
    else
        head = isReturn ? QStringLiteral("D8102") : QStringLiteral("D8101");
    const QString line = head + QLatin1Char('A');
    const QString partner = sales ? QStringLiteral("D1102") : QStringLiteral("D1103");
    const QString sign = isReturn ? QStringLiteral("0-") : QString();
    QString money, extra;
    if (sales) {
        money = sign + line + QStringLiteral(".SMONEY AS MONEY");
        // LY is the sale amount minus MONEY, with the operands swapped for a return to turn the
        // sign. With SMONEY 100 and MONEY 60 a sale gives 40 and a return -40.
        extra = isReturn ? line + QStringLiteral(".MONEY-") + line + QStringLiteral(".SMONEY AS LY")
                         : line + QStringLiteral(".SMONEY-") + line + QStringLiteral(".MONEY AS LY");
    } else {
        money = zarvo::report::costColumn(c.costVisible,
                                          isReturn ? QStringLiteral("0-") + line
                                                         + QStringLiteral(".SMONEY")
                                                   : line + QStringLiteral(".MONEY"),
                                          QStringLiteral("MONEY"));
    }
    QString sql = QStringLiteral("SELECT ") + head + QStringLiteral(".BDATE, ") + head
                  + QStringLiteral(".NOID, D1008.BM_NAME, ") + partner
                  + QStringLiteral(".KG_NAME, D1101.YW_NAME, D1007.CK_NAME, D1800.K_ID AS WL_ID, "
                                   "D1800.WL_NAME, ")
                  + (sales ? QStringLiteral("D1009.PP_NAME") : QStringLiteral("D1800.PP"))
                  + QStringLiteral(" AS WL_GG, D1800.DW_NAME, D1800.M_ID, ");
    if (sales)
        sql += QStringLiteral("D1800.PFJ*") + sign + slotSum(line) + QStringLiteral(" AS DP_M, ");
    sql += slotColumns(line, isReturn) + QStringLiteral(", ") + money;
    if (sales)
        sql += QStringLiteral(", ") + extra;
    sql += QStringLiteral(", D1005.COL_ID, D1005.COL_NAME FROM ") + line
           + QStringLiteral(" INNER JOIN ") + head + QStringLiteral(" ON ") + line
           + QStringLiteral(".NOID = ") + head + QStringLiteral(".NOID")
           + zarvo::report::approvedDocuments(head)
           + settlementCondition(head, isReturn, c.cash, c.onAccount)
           + c.period.condition(head + QStringLiteral(".BDATE"))
           + QStringLiteral(" INNER JOIN D1801 ON ") + line
           + QStringLiteral(".WL_ID = D1801.WL_ID INNER JOIN D1800 ON D1801.K_ID = D1800.K_ID ")
           + (sales ? QStringLiteral("LEFT JOIN D1009 ON D1800.PP_ID = D1009.PP_ID ") : QString())
           + QStringLiteral("INNER JOIN D1101 ON ") + head
           + QStringLiteral(".YW_ID = D1101.YW_ID LEFT JOIN D1008 ON D1101.BM_ID = D1008.BM_ID "
                            "INNER JOIN ")
           + partner + QStringLiteral(" ON ") + head + QStringLiteral(".KH_GYS_ID = ") + partner
           + QStringLiteral(".KH_GYS_ID INNER JOIN D1007 ON ") + head
           + QStringLiteral(".CK_ID = D1007.CK_ID INNER JOIN D1005 ON D1801.COL_ID = "
                            "D1005.COL_ID WHERE (1=1)")
           + codeConditions(c, partner, true) + scope(c);
    return sql;
}

// Yields the 26 columns of the sales document branch in the same order. Pseudo goods have no
// style, so unit, size code, brand and colour are null and DP_M is 0, while slots and amounts are
// still counted.
QString summaryBillBranch(const ReportChoice &c, bool pseudo)
{
    QString sql = QStringLiteral("SELECT D712.BDATE, D712.NOID, D1008.BM_NAME, D702.VIPNAME AS "
                                 "KG_NAME, D1101.YW_NAME, D1007.CK_NAME, ");
    if (pseudo) {
        sql += QStringLiteral("D712A.WL_ID AS WL_ID, ") + kPseudoName
               + QStringLiteral(" AS WL_NAME, NULL AS WL_GG, NULL AS DW_NAME, NULL AS M_ID, 0 AS "
                                "DP_M, ");
    } else {
        sql += QStringLiteral("D1800.K_ID AS WL_ID, D1800.WL_NAME, D1009.PP_NAME AS WL_GG, "
                              "D1800.DW_NAME, D1800.M_ID, D1800.PFJ*")
               + slotSum(QStringLiteral("D712A")) + QStringLiteral(" AS DP_M, ");
    }
    sql += slotColumns(QStringLiteral("D712A"), false)
           + QStringLiteral(", D712A.SMONEY AS MONEY, D712A.SMONEY-D712A.MONEY AS LY, ")
           + (pseudo ? QStringLiteral("NULL AS COL_ID, NULL AS COL_NAME FROM D712A ")
                     : QStringLiteral("D1005.COL_ID, D1005.COL_NAME FROM D712A INNER JOIN D1801 "
                                      "ON D712A.WL_ID = D1801.WL_ID INNER JOIN D1800 ON "
                                      "D1801.K_ID = D1800.K_ID LEFT JOIN D1009 ON D1800.PP_ID = "
                                      "D1009.PP_ID INNER JOIN D1005 ON D1801.COL_ID = "
                                      "D1005.COL_ID "))
           + QStringLiteral("INNER JOIN D712 ON D712A.NOID = D712.NOID")
           + zarvo::report::countedBills(QStringLiteral("D712"))
           + c.period.condition(QStringLiteral("D712.BDATE"))
           + QStringLiteral(" INNER JOIN D1007 ON D712.CK_ID = D1007.CK_ID LEFT JOIN D702 ON "
                            "D712.VIPID = D702.VIPID LEFT JOIN D1101 ON D712.YW_ID = D1101.YW_ID "
                            "LEFT JOIN D1008 ON D1101.BM_ID = D1008.BM_ID WHERE (1=1)")
           + (pseudo ? kPseudoFilter : QString())
           + billConditions(c, true, pseudo ? QStringLiteral("D712A.WL_ID")
                                            : QStringLiteral("D1800.K_ID"))
           + scope(c);
    return sql;
}

} // namespace

// Nothing chosen gives an empty string, which summarySql would put into FROM () as it is;
// summaryRefusal rules out each choice that leads there, including bills without cash.
QString summaryUnion(const ReportChoice &c)
{
    QStringList branches;
    if (c.documents)
        branches << summaryDocumentBranch(c, false);
    if (c.returns)
        branches << summaryDocumentBranch(c, true);
    if (isSales(c) && c.pos && c.cash)
        branches << summaryBillBranch(c, false) << summaryBillBranch(c, true);
    return branches.join(QStringLiteral(" UNION ALL "));
}

// Writes the outer SELECT over summaryUnion from the column definitions marked with the report's
// letter. Their expressions are inserted as they stand and must therefore use column names the
// union yields. Each plain column goes into both select and groupBy; leaving one out of the second
// would break the GROUP BY. The result is empty when there are no definitions or no column was
// selected.
QString summarySql(const ReportChoice &c, const QVector<GroupRow> &rows, QChar letter,
                   SummaryPeriod period, bool split, int highestSlot)
{
    if (rows.isEmpty())
        return {};
    QStringList select, groupBy;
    // The period columns lead the list and the grouping. They cut BDATE by position as text in the
    // form yyyy-mm-dd: 2024-03-15 gives that day, or year 2024 and month 3, the cast dropping the
    // leading zero.
    switch (period) {
    case SummaryPeriod::Daily:
        select << QStringLiteral("substr(BDATE,1,10) AS 開單日期");
        groupBy << QStringLiteral("substr(BDATE,1,10)");
        break;
    case SummaryPeriod::Monthly:
        select << QStringLiteral("CAST(substr(BDATE,1,4) AS integer) AS 年")
               << QStringLiteral("CAST(substr(BDATE,6,2) AS integer) AS 月");
        groupBy << QStringLiteral("CAST(substr(BDATE,1,4) AS integer)")
                << QStringLiteral("CAST(substr(BDATE,6,2) AS integer)");
        break;
    case SummaryPeriod::Yearly:
        select << QStringLiteral("CAST(substr(BDATE,1,4) AS integer) AS 年");
        groupBy << QStringLiteral("CAST(substr(BDATE,1,4) AS integer)");
        break;
    case SummaryPeriod::None:
        break;
    }
    // Limits the size columns to the slots in use: 3 gives S0 to S3, 12 is cut to 9 and -1 is
    // raised to 0. The total column still adds all ten slots, so it also counts quantities in
    // slots that are not shown.
    const int top = qBound(0, highestSlot, 9);
    for (const GroupRow &row : rows) {
        const QString expr = row.sql.trimmed();
        // The size split adds its own goods columns next to the quantity, so goods definitions are
        // skipped to avoid having them twice. The brand column WL_GG stays for sales letter H, the
        // report by brand, because it is the group itself there.
        if (split) {
            const QString upper = expr.toUpper();
            const bool goodsColumn = upper == QLatin1String("WL_ID")
                                     || upper == QLatin1String("WL_NAME")
                                     || upper == QLatin1String("WL_GG")
                                     || upper == QLatin1String("DW_NAME");
            const bool keep = isSales(c) && letter == QLatin1Char('H')
                              && upper == QLatin1String("WL_GG");
            if (goodsColumn && !keep)
                continue;
        }
        if (!row.letters.contains(letter))
            continue;
        const QString name = row.name.trimmed();
        // Class S marks a column to be summed; any other class makes it a grouping column.
        if (row.cls.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) != 0) {
            select << expr + QStringLiteral(" AS ") + name;
            groupBy << expr;
        } else if (split && name == QStringLiteral("數量")) {
            QStringList sizes;
            for (int k = 0; k <= top; ++k)
                sizes << QStringLiteral("SUM(S%1) AS \"尺碼|%1\"").arg(k);
            select << QStringLiteral("WL_ID AS 款號, WL_NAME AS 品名, COL_NAME AS 顏色, M_ID AS 碼, ")
                          + sizes.join(QStringLiteral(", "))
                          + QStringLiteral(", SUM(S0+S1+S2+S3+S4+S5+S6+S7+S8+S9) AS \"尺碼|合計\"");
        } else {
            select << QStringLiteral("SUM(") + expr + QStringLiteral(") AS ") + name;
        }
    }
    // These four match the goods columns selected beside the sizes. They are added once after the
    // loop, so the grouping is by style, colour and size code as well as by the report's own
    // columns.
    if (split)
        groupBy << QStringLiteral("WL_ID, WL_NAME, COL_NAME, M_ID");
    if (select.isEmpty())
        return {};
    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(",\r\n"))
                  + QStringLiteral(" FROM (") + summaryUnion(c) + QStringLiteral(") TMP");
    // No grouping column: the whole range is one total row.
    if (!groupBy.isEmpty())
        sql += QStringLiteral("\r\nGROUP BY ") + groupBy.join(QStringLiteral(",\r\n"));
    return sql;
}

QString summaryCaption(const ReportChoice &c)
{
    QString s;
    if (isSales(c)) {
        if (c.pos)
            s += QStringLiteral("POS銷售/");
        if (c.documents)
            s += QStringLiteral("銷售開單/");
        if (c.returns)
            s += QStringLiteral("銷售退貨/");
    } else {
        if (c.documents)
            s += QStringLiteral("採購進貨/");
        if (c.returns)
            s += QStringLiteral("採購退貨/");
    }
    return s + QStringLiteral("  ●日期:") + c.period.caption();
}

} // namespace zarvo::trade
