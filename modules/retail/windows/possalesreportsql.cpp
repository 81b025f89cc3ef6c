/*
 * Builds the SQL text, button texts, refusals and captions of the three point-of-sale reports;
 * nothing is executed here, and callers get strings back. For both sales reports the refusal
 * function has to run first, because the statement builders don't check the choice themselves. The
 * 721 and 722 statements share one shape: a half for real goods and a half for pseudo goods,
 * joined by UNION ALL, so a column added to one half must be added at the same place in the other.
 * Conditions are fragments appended one after another, and each builder has to open the WHERE
 * before adding them.
 */
#include "possalesreportsql.h"

namespace zarvo::retail {

using zarvo::report::ReportPeriod;

namespace {

// Doubles the inner quotes before adding the outer ones, so O'Neil becomes 'O''Neil' and the text
// can't end the literal early. The parameter is a copy because replace changes it in place.
QString quoted(QString s)
{
    return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// Returns the bare text without quotes; the callers put the quotes in their own patterns. Year
// first with zero padding makes text order equal date order. An invalid date gives an empty
// string.
QString day(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// " AND (<column> = '<code>')" for a typed code.
QString equal(const QString &column, const QString &code)
{
    return zarvo::report::codeCondition(column, code);
}

// The three pseudo goods of the bills, as an inline table P(WL_ID, NAME).
const char *const kPseudo =
    "(SELECT 'ZZZZZ' AS WL_ID, '【滿額折現金】' AS NAME UNION ALL SELECT 'Z', '【積分換購】' "
    "UNION ALL SELECT 'ZZZZC', '【儲值卡充值】') P";

// Kept without table names so that posDetailSelect can put its own prefix before each slot.
const char *const kSlots = "S0+S1+S2+S3+S4+S5+S6+S7+S8+S9";

} // namespace

// ---- 721 -----------------------------------------------------------------------------------------

QString posDetailButtonText(int key)
{
    // The ampersand makes the digit the button's keyboard shortcut in Qt. Here the digit equals
    // the key passed to posDetailSelect, which isn't so for the buttons of 722.
    switch (key) {
    case 1:
        return QStringLiteral("&1.按 【倉庫】  ");
    case 2:
        return QStringLiteral("&2.按 【終端】");
    case 3:
        return QStringLiteral("&3.按 【營業員】");
    case 4:
        return QStringLiteral("&4.按 【商品】");
    case 5:
        return QStringLiteral("&5.按 【收銀員】");
    case 6:
        return QStringLiteral("&6.按 【會員】");
    default:
        return QStringLiteral("&7.按 【品  牌】");
    }
}

QString posDetailRefusal(const PosSalesChoice &c)
{
    // The order is tested when both dates are valid, and equal dates pass as a one-day period.
    // This test comes first, so its message wins when both tests would fail.
    if (c.period.from.isValid() && c.period.to.isValid() && c.period.from > c.period.to)
        return QStringLiteral("開始日期不能大于結束日期!");
    if (!c.sales && !c.returns)
        return QStringLiteral("正數(銷售) / 負數(退貨)  至少勾選一個!");
    return {};
}

// The key changes just two column pairs: the leading pair, returned as M_ID and WL_NAME, and the
// group pair, returned as OID and ONAME. Everything else is the same for the seven groupings. Note
// the aliases: WL_ID in the result carries D1800.M_ID, while M_ID carries the leading code.
QString posDetailSelect(const PosSalesChoice &c, int key)
{
    struct Key {
        const char *lead1, *lead2, *oid, *oname;
    };
    // Row order is the key order, so key 4 reads keys[3]. That row is the reverse of the others:
    // goods are the group and the terminal leads. The salesperson and member rows use coalesce
    // because a bill may have neither, and a NULL code would otherwise reach the grouping.
    static const Key keys[] = {
        {"D1800.K_ID", "D1800.WL_NAME", "D1007.CK_ID", "D1007.CK_NAME"},
        {"D1800.K_ID", "D1800.WL_NAME", "D701.ZD_ID", "D701.ZD_NAME"},
        {"D1800.K_ID", "D1800.WL_NAME", "coalesce(D1101.YW_ID, '<空>')", "coalesce(D1101.YW_NAME, '')"},
        {"D701.ZD_ID", "D701.ZD_NAME", "D1800.K_ID", "D1800.WL_NAME"},
        {"D1800.K_ID", "D1800.WL_NAME", "SYS_USER.USER_ID", "SYS_USER.USER_NAME"},
        {"D1800.K_ID", "D1800.WL_NAME", "coalesce(D712.VIPID, '<空>')", "coalesce(D702.VIPNAME, '')"},
        {"D1800.K_ID", "D1800.WL_NAME", "D1009.PP_ID", "D1009.PP_NAME"},
    };
    // The clamp keeps the index inside the table: 9 becomes 7 and reads keys[6].
    const Key &k = keys[qBound(1, key, 7) - 1];
    // In the pseudo part the goods are P's; the brand key puts them in one group of their own.
    auto pseudo = [](QString expr, int key) {
        // D1009 isn't joined in the pseudo half, so the brand columns have to become constants
        // there or the statement would name an unknown table.
        if (key == 7 && expr.startsWith(QLatin1String("D1009.PP_ID")))
            return QStringLiteral("'00'");
        if (key == 7 && expr.startsWith(QLatin1String("D1009.PP_NAME")))
            return QStringLiteral("'【換購,儲值,滿額折現】'");
        // Expressions on the terminal, warehouse, salesperson, cashier or member pass through
        // unchanged, since the shared joins supply those tables to both halves. For key 4 this
        // turns the group code D1800.K_ID into P.WL_ID.
        return expr.replace(QLatin1String("D1800.K_ID"), QLatin1String("P.WL_ID"))
            .replace(QLatin1String("D1800.WL_NAME"), QLatin1String("P.NAME"));
    };
    const QString period = c.period.condition(QStringLiteral("D712.BDATE"));
    const QString scope = zarvo::report::warehouseScope(QStringLiteral("D712.CK_ID"), c.rightsInForce, c.userId);
    // Shared by both halves, which is why the style is missing: it tests D1800.K_ID in one and
    // P.WL_ID in the other, and is added to each separately. A typed salesperson also drops the
    // bills without one, as their D1101.YW_ID is NULL.
    QString filters = equal(QStringLiteral("D701.ZD_ID"), c.terminal)
                      + equal(QStringLiteral("SYS_USER.USER_ID"), c.cashier)
                      + equal(QStringLiteral("D1101.YW_ID"), c.salesperson)
                      + equal(QStringLiteral("D1007.CK_ID"), c.warehouse);
    // Must follow the join of D712, whose columns it uses. The salesperson and member are left
    // joins so that bills without them stay in the report; an inner join would lose their lines.
    const QString common = QStringLiteral(
        " JOIN D1007 ON D1007.CK_ID = D712.CK_ID JOIN D701 ON D701.ZD_ID = D712.ZD_ID"
        " JOIN SYS_USER ON SYS_USER.USER_ID = D712.USER_ID"
        " LEFT JOIN D1101 ON D1101.YW_ID = D712.YW_ID LEFT JOIN D702 ON D702.VIPID = D712.VIPID");
    // Gives "D712A.S0, D712A.S1, " and so on to S9, with the trailing comma kept because STOT
    // follows directly.
    QString sizes;
    for (int i = 0; i < 10; ++i)
        sizes += QStringLiteral("D712A.S%1, ").arg(i);
    QString goods = QStringLiteral("SELECT 11 AS T, D712.BDATE, D712A.NOID, D1800.M_ID AS WL_ID, %1 AS M_ID, %2 AS "
                                   "WL_NAME, D1800.DW_NAME, D1005.COL_NAME, ")
                        .arg(QString::fromUtf8(k.lead1), QString::fromUtf8(k.lead2))
                    + sizes
                    + QStringLiteral("0 AS STOT, D712A.ODJ, D712A.OMONEY, D712A.ZK, D712.VIPZK, D712A.SJ AS DJ, "
                                     "D712A.SMONEY AS MONEY, %1 AS OID, %2 AS ONAME, D712A.NOTE")
                          .arg(QString::fromUtf8(k.oid), QString::fromUtf8(k.oname))
                    + QStringLiteral(" FROM D712A JOIN D1801 ON D1801.WL_ID = D712A.WL_ID"
                                     " JOIN D1800 ON D1800.K_ID = D1801.K_ID JOIN D1009 ON D1009.PP_ID = D1800.PP_ID"
                                     " JOIN D712 ON D712.NOID = D712A.NOID"
                                     " JOIN D1005 ON D1005.COL_ID = D1801.COL_ID")
                    + common + QStringLiteral(" WHERE (D712.F = 1)") + period + scope + filters
                    + equal(QStringLiteral("D1800.K_ID"), c.style);
    // The replace puts the prefix after every plus sign, and the literal in front covers S0: S0+S1
    // becomes (D712A.S0+D712A.S1). Without the prefix the names would depend on no other joined
    // table having such columns.
    const QString q = QStringLiteral("(D712A.") + QString::fromLatin1(kSlots).replace(QLatin1String("+"),
                                                                                    QLatin1String("+D712A."))
                      + QLatin1Char(')');
    // The sign of the line's total over the ten slots decides: 2 and -3 give -1, a return. With
    // both boxes ticked no condition is added, so lines that total zero appear as well; with one
    // box they don't. The condition goes to the goods half alone.
    if (c.sales && !c.returns)
        goods += QStringLiteral(" AND (%1 > 0)").arg(q);
    else if (c.returns && !c.sales)
        goods += QStringLiteral(" AND (%1 < 0)").arg(q);
    QString pseudoSizes;
    for (int i = 0; i < 10; ++i)
        pseudoSizes += QStringLiteral("D712A.S%1, ").arg(i);
    // Columns that the pseudo goods have no source for are filled with NULL, because a union
    // matches columns by position and needs the same number in both halves.
    const QString lines =
        QStringLiteral("SELECT 11 AS T, D712.BDATE, D712A.NOID, NULL AS WL_ID, %1 AS M_ID, %2 AS WL_NAME, "
                       "NULL AS DW_NAME, NULL AS COL_NAME, ")
            .arg(pseudo(QString::fromUtf8(k.lead1), key), pseudo(QString::fromUtf8(k.lead2), key))
        + pseudoSizes
        + QStringLiteral("0 AS STOT, D712A.ODJ, D712A.OMONEY, D712A.ZK, D712.VIPZK, D712A.SJ AS DJ, "
                         "D712A.SMONEY AS MONEY, %1 AS OID, %2 AS ONAME, D712A.NOTE")
              .arg(pseudo(QString::fromUtf8(k.oid), key), pseudo(QString::fromUtf8(k.oname), key))
        + QStringLiteral(" FROM D712A JOIN ") + QLatin1String(kPseudo)
        + QStringLiteral(" ON P.WL_ID = D712A.WL_ID JOIN D712 ON D712.NOID = D712A.NOID") + common
        + QStringLiteral(" WHERE (D712.F = 1)") + period + scope + filters + equal(QStringLiteral("P.WL_ID"), c.style);
    // UNION ALL keeps identical lines; a plain UNION would merge two equal lines of a bill and
    // lose one of them.
    return goods + QStringLiteral(" UNION ALL ") + lines;
}

QString posDetailCommand(const PosSalesChoice &c, int key)
{
    // The SELECT travels as a text parameter, so its own literals get quoted a second time: 'A1'
    // inside it is sent as ''A1''. Pass the statement in unescaped, as posDetailSelect returns it.
    return zarvo::report::procedureCall(QStringLiteral("sys_m"), 1, posDetailSelect(c, key));
}

QString posPeriodCaption(const ReportPeriod &period)
{
    return QStringLiteral(" ●開單日期:") + period.caption();
}

// ---- 722 -----------------------------------------------------------------------------------------

QString posGroupRowsSql()
{
    // The order matters beyond display: posSummarySql walks the rows in this sequence, so orderby
    // fixes the column order of the report.
    return QStringLiteral("SELECT group_name, group_sql, group_class, group_show, SHOW_WIDTH, A, B, C, D, E, F, "
                          "G, H, I, J, K, L, M, N, O, P FROM sys_GROUP WHERE (group_id = 722) ORDER BY orderby");
}

// Packs the sixteen flag columns into one string of letters: a row with A and C set and the rest
// zero gets "AC". posSummarySql picks rows by these letters and doesn't look at width or show, so
// a row with show false still yields its column.
QVector<PosGroupRow> posGroupRowsFrom(const zarvo::ResultSet &read)
{
    QVector<PosGroupRow> rows;
    for (int r = 0; r < read.rowCount(); ++r) {
        PosGroupRow row;
        row.name = read.value(r, QStringLiteral("group_name")).toString();
        row.sql = read.value(r, QStringLiteral("group_sql")).toString();
        row.cls = read.value(r, QStringLiteral("group_class")).toString();
        row.width = read.value(r, QStringLiteral("SHOW_WIDTH")).toInt();
        row.show = read.value(r, QStringLiteral("group_show")).toInt() != 0;
        for (char l = 'A'; l <= 'P'; ++l) {
            if (read.value(r, QString(QLatin1Char(l))).toInt() != 0)
                row.letters += QLatin1Char(l);
        }
        rows << row;
    }
    return rows;
}

// Button 1 gives A and button 9 gives I. Any other number gives a null character, which no row's
// letters contain, so posSummarySql then returns an empty string.
QChar posSummaryLetter(int button)
{
    return button >= 1 && button <= 9 ? QChar(u'A' + button - 1) : QChar();
}

QString posSummaryButtonText(int button)
{
    // Indexed by button number, which differs from the shortcut digit shown: button 2 reads "&3"
    // and button 5 reads "&2". The letters and the tests on 2, 4 and 7 in posSummarySql go by
    // button number, so reordering these texts would detach them from their queries.
    static const char *const texts[] = {"&1.按 【終端】  ", "&3.按 終端/商品", "&5.按 【倉庫】  ",
                                        "&7.按 倉庫/商品", "&2.按 【會員】   ", "&6.按 【營業員】 ",
                                        "&4.按 【商品】  ", "&8.按 【收銀員】", "&9.按 【品牌】"};
    return button >= 1 && button <= 9 ? QString::fromUtf8(texts[button - 1]) : QString();
}

QString posSummaryRefusal(const PosSalesChoice &c)
{
    if (c.period.from.isValid() && c.period.to.isValid() && c.period.from > c.period.to)
        return QStringLiteral("開始日期不能大于結束日期!");
    if (!c.sales && !c.returns)
        return QStringLiteral("<銷售、退貨> 至少選擇一項以上進行查詢");
    return {};
}

// Serves as the derived table that posSummarySql names V_D712, so the aliases here are the column
// names its conditions and size columns rely on. Member and salesperson stay bare codes without a
// join, which keeps bills that have neither. SL is the line's total: with S0 = 2, S3 = 1 and a PFJ
// of 50, SL is 3 and DP_M is 150.
QString posLinesUnion()
{
    QString sizes, sum;
    for (int i = 0; i < 10; ++i) {
        sizes += QStringLiteral("D712A.S%1, ").arg(i);
        // The plus goes before each slot except the first, giving D712A.S0+D712A.S1 with no stray
        // sign at either end.
        sum += (i ? QStringLiteral("+") : QString()) + QStringLiteral("D712A.S%1").arg(i);
    }
    const QString head = QStringLiteral(
        "SELECT D712.BDATE AS BDATE, D712.ZD_ID AS ZD_ID, D712.CK_ID AS CK_ID, D1007.CK_NAME AS CK_NAME, "
        "D712.VIPID AS VIPID, D712.YW_ID AS YW_ID, D712A.NOID AS NOID, D712A.WL_ID AS WL_ID, ");
    const QString tail = QStringLiteral("D712A.SMONEY AS SMONEY, D712A.MONEY AS MONEY, D712A.SMONEY - D712A.MONEY AS LY, ");
    const QString user = QStringLiteral("D712.USER_ID AS USER_ID, SYS_USER.USER_NAME AS USER_NAME, D712.T AS T, ");
    const QString goods =
        head
        + QStringLiteral("D1800.K_ID AS K_ID, D1800.M_ID AS M_ID, D1800.WL_NAME AS WL_NAME, D1005.COL_NAME AS COL_NAME, "
                         "D1009.PP_NAME AS WL_GG, D1800.DW_NAME AS DW_NAME, ")
        + tail + QStringLiteral("D1800.PFJ * (%1) AS DP_M, ").arg(sum) + user + sizes
        + QStringLiteral("(%1) AS SL FROM D712A JOIN D1801 ON D1801.WL_ID = D712A.WL_ID "
                         "JOIN D1800 ON D1800.K_ID = D1801.K_ID JOIN D1009 ON D1009.PP_ID = D1800.PP_ID "
                         "JOIN D712 ON D712.NOID = D712A.NOID JOIN D1007 ON D1007.CK_ID = D712.CK_ID "
                         "JOIN D1005 ON D1005.COL_ID = D1801.COL_ID JOIN SYS_USER ON SYS_USER.USER_ID = D712.USER_ID "
                         "WHERE D712.F = 1")
              .arg(sum);
    // Lists the same aliases in the same order as the goods half. K_ID takes the pseudo code, so a
    // typed style of Z finds those lines through the same condition as a real style.
    const QString pseudo =
        head
        + QStringLiteral("P.WL_ID AS K_ID, NULL AS M_ID, P.NAME AS WL_NAME, NULL AS COL_NAME, NULL AS WL_GG, "
                         "NULL AS DW_NAME, ")
        + tail + QStringLiteral("0 AS DP_M, ") + user + sizes
        + QStringLiteral("(%1) AS SL FROM D712A JOIN ").arg(sum) + QLatin1String(kPseudo)
        + QStringLiteral(" ON P.WL_ID = D712A.WL_ID JOIN D712 ON D712.NOID = D712A.NOID "
                         "JOIN D1007 ON D1007.CK_ID = D712.CK_ID JOIN SYS_USER ON SYS_USER.USER_ID = D712.USER_ID "
                         "WHERE D712.F = 1");
    return goods + QStringLiteral(" UNION ALL ") + pseudo;
}

// Collects the output columns and the grouping expressions side by side, then joins them around
// the derived lines. Each column that isn't a sum must go into both lists with the same
// expression, or the server rejects the statement.
QString posSummarySql(const PosSalesChoice &c, const QVector<PosGroupRow> &rows, int button,
                      PosPeriod period, bool split, int highestSlot)
{
    const QChar letter = posSummaryLetter(button);
    QStringList select, groupBy;
    // Cuts by position in a date text written year first: 2024-03-15 gives 2024 from position 1
    // and 03 from position 6.
    const QString date = QStringLiteral("substr(V_D712.BDATE,1,10)");
    const QString year = QStringLiteral("substr(V_D712.BDATE,1,4)");
    const QString month = QStringLiteral("substr(V_D712.BDATE,6,2)");
    const QString hour = QStringLiteral("datepart('hh', V_D712.BDATE)");
    const QString weekday = QStringLiteral("CASE datepart('dw', V_D712.BDATE) WHEN 1 THEN ' 日 ' WHEN 2 THEN ' 一 ' "
                                           "WHEN 3 THEN ' 二 ' WHEN 4 THEN ' 三 ' WHEN 5 THEN ' 四 ' "
                                           "WHEN 6 THEN ' 五 ' WHEN 7 THEN ' 六 ' END");
    // Period columns come before the metadata columns. The weekday follows from the date, so
    // grouping by it adds no rows; it's listed because it is selected.
    switch (period) {
    case PosPeriod::Hour:
        select << date + QStringLiteral(" AS 開單日期") << hour + QStringLiteral(" AS 時間")
               << weekday + QStringLiteral(" AS 星期");
        groupBy << date << hour << weekday;
        break;
    case PosPeriod::Day:
        select << date + QStringLiteral(" AS 開單日期") << weekday + QStringLiteral(" AS 星期");
        groupBy << date << weekday;
        break;
    case PosPeriod::Month:
        select << year + QStringLiteral(" AS 年") << month + QStringLiteral(" AS 月");
        groupBy << year << month;
        break;
    case PosPeriod::Year:
        select << year + QStringLiteral(" AS 年");
        groupBy << year;
        break;
    case PosPeriod::None:
        break;
    }
    // Limits the size columns shown: 3 gives S0 to S3, and anything above 9 stops at S9. The total
    // column still adds all ten slots.
    const int top = qBound(0, highestSlot, 9);
    bool any = false;
    for (const PosGroupRow &row : rows) {
        if (!row.letters.contains(letter))
            continue;
        any = true;
        const QString expr = row.sql.trimmed();
        const QString name = row.name.trimmed();
        // Class S marks a figure to be summed; every other class is a grouping column. Trimming
        // and ignoring case let " s" count as S.
        if (row.cls.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) != 0) {
            select << expr + QStringLiteral(" AS ") + name;
            groupBy << expr;
        } else if (split && name == QStringLiteral("數量")) {
            // Stands in for the quantity column when the split is on. Buttons 2, 4 and 7, the ones
            // with 商品 in their text, add colour and M_ID alone; the others also add the goods
            // number and name. The text ends with a comma because the slot sums follow.
            QString s = button == 2 || button == 4 || button == 7
                            ? QStringLiteral("COL_NAME AS 顏色,m_id AS 碼,")
                            : QStringLiteral("wl_id  as 款號,wl_name as 品名,COL_NAME AS 顏色,m_id AS 碼,");
            QStringList sums;
            for (int k = 0; k <= top; ++k)
                sums << QStringLiteral("SUM(S%1) as \"尺碼|%1\"").arg(k);
            select << s + sums.join(QLatin1Char(','))
                          + QStringLiteral(",SUM(S0+S1+S2+S3+S4+S5+S6+S7+S8+S9) AS \"尺碼|合計\"");
        } else {
            select << QStringLiteral("SUM(") + expr + QStringLiteral(") AS ") + name;
        }
    }
    // Tested with a flag rather than by an empty list, as the period columns may already be in it.
    // Callers have to check for the empty string before running the result.
    if (!any)
        return {};
    // Covers the plain columns added with the split. For buttons 2, 4 and 7 wl_id is grouped
    // though not selected, so two goods numbers with equal colour and M_ID remain separate rows.
    if (split)
        groupBy << QStringLiteral("wl_id,wl_name,col_name,m_id ");
    // The condition that is always true lets every later one start with " and ", whichever of them
    // are present. The sign test reads SL of the derived lines and therefore applies to pseudo
    // goods too.
    QString where = QStringLiteral(" where (1>0) ");
    if (c.sales && !c.returns)
        where += QStringLiteral(" and (sl>0)");
    else if (c.returns && !c.sales)
        where += QStringLiteral(" and (sl<0)");
    where += equal(QStringLiteral("ZD_ID"), c.terminal) + equal(QStringLiteral("V_D712.USER_ID"), c.cashier)
             + equal(QStringLiteral("K_ID"), c.style) + equal(QStringLiteral("YW_ID"), c.salesperson)
             + equal(QStringLiteral("V_D712.CK_ID"), c.warehouse)
             + zarvo::report::warehouseScope(QStringLiteral("V_D712.CK_ID"), c.rightsInForce, c.userId);
    where += QStringLiteral(" and (V_D712.BDATE>='%1') and (V_D712.BDATE<'%2')")
                 .arg(day(c.period.from), day(c.period.to.addDays(1)));
    QString sql = QStringLiteral("select ") + select.join(QStringLiteral(",\r\n")) + QStringLiteral("\r\nFROM (")
                  + posLinesUnion() + QStringLiteral(") V_D712 ") + where;
    // Without a period, a split or a grouping column the list is empty and the clause is left out;
    // the query then returns one row of totals.
    if (!groupBy.isEmpty())
        sql += QStringLiteral("\r\ngroup by ") + groupBy.join(QStringLiteral(",\r\n"));
    return sql;
}

QString posSummaryCaption(const PosSalesChoice &c, int button)
{
    return QStringLiteral("●") + posSummaryButtonText(button) + posPeriodCaption(c.period);
}

// ---- 731 -----------------------------------------------------------------------------------------

QString handOverListSql(bool rightsInForce, const QString &userId)
{
    // EMONEY is calculated, not stored: a BMONEY of 100, S6 of 500 and S7 of 200 give 400.
    QString sql = QStringLiteral(
        "SELECT D703.NOID AS noid, D703.ZD_ID, D701.ZD_NAME, D703.CLASSID, D711.CLASSNAME, D703.USER_ID, "
        "SYS_USER.USER_NAME, D703.BDATE, D703.EDATE, D703.BMONEY, D703.SL, D703.NUM, D703.S1, D703.S2, "
        "D703.S3, D703.S4, D703.S5, D703.S6, D703.S7, D703.BMONEY + D703.S6 - D703.S7 AS EMONEY, D703.BNOID, "
        "D703.ENOID, D703.T FROM D703 INNER JOIN SYS_USER ON SYS_USER.USER_ID = D703.USER_ID "
        "INNER JOIN D701 ON D701.ZD_ID = D703.ZD_ID INNER JOIN D1007 ON D1007.CK_ID = D701.CK_ID ");
    // The join works as a filter: hand-overs stay if their terminal's warehouse is listed for this
    // user. D1007 is joined above for this link and supplies no output column.
    if (rightsInForce)
        sql += QStringLiteral("INNER JOIN sys_USER_CK ON D1007.CK_ID = sys_USER_CK.CK_ID AND (sys_USER_CK.user_id=")
               + quoted(userId) + QStringLiteral(") ");
    // Ends without a WHERE, so the caller has to add one before the text of handOverCondition.
    return sql + QStringLiteral("INNER JOIN D711 ON D711.CLASSID = D703.CLASSID");
}

QString handOverCondition(const ReportPeriod &period, const QString &cashier, const QString &terminal)
{
    // Starts with a bare condition, unlike the fragments appended after it. For 1 to 31 March it
    // asks for >= 03-01 and < 04-01, which keeps shifts that began late on the 31st.
    QString s = QStringLiteral("(d703.BDATE>='%1') AND (d703.BDATE<'%2') ")
                    .arg(day(period.from), day(period.to.addDays(1)));
    // These names rely on the joins in handOverListSql, so the condition fits that statement and
    // not D703 alone.
    s += equal(QStringLiteral("SYS_USER.USER_ID"), cashier);
    s += equal(QStringLiteral("D701.ZD_ID"), terminal);
    return s;
}

QString handOverCaption(const ReportPeriod &period, const QString &cashier, const QString &terminal)
{
    QString s = posPeriodCaption(period);
    // A blank or space-only code adds nothing, so the caption names just the filters that were
    // typed.
    if (!cashier.trimmed().isEmpty())
        s += QStringLiteral("  ●收銀員=") + cashier.trimmed();
    if (!terminal.trimmed().isEmpty())
        s += QStringLiteral("  ●終 端 號=") + terminal.trimmed();
    return s;
}

} // namespace zarvo::retail
