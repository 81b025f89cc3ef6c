/*
 * Each function here builds and returns text and keeps no state, so nothing is sent to the
 * database from this code. The rights variant starts from the plain head query and swaps its
 * marker, while the line query and the delete templates leave %s open for the bill number. The
 * filter builder extends the condition and the caption side by side, so that the text shown to the
 * user describes the rows selected. The delete template embeds the top-up check query, which makes
 * the check before the delete and the one inside the batch test the same condition.
 */
#include "billsql.h"

#include "common/sqlliteral.h"
#include "platform/kemo/utils.h"

namespace zarvo::retail
{

namespace
{
QString q(const QString &s)
{
    return zarvo::quoted(s);
}

// A number from a loaded row, as SQL: "0" when it does not read as one.
QString number(const QString &text)
{
    bool ok = false;
    // The text is parsed and written anew, so its original characters never enter the SQL.
    // Seventeen significant digits are enough to read the same double back.
    const double v = text.trimmed().toDouble(&ok);
    return ok ? QString::number(v, 'g', 17) : QStringLiteral("0");
}

struct Pseudo {
    const char *code;
    const char *name;
};
// The line query and pseudoGoodsName both read this table, so a new code added here reaches both.
// The names are UTF-8 and must be read with fromUtf8.
const Pseudo kPseudo[] = {
    {"Z", "【積分換購】"}, {"ZZZZZ", "【滿額折現金】"}, {"ZZZZC", "【儲值卡充值】"}};

QString sizeList(const QString &prefix)
{
    // The result ends with a comma and a blank, so another column must follow: "D712A.S0, ...
    // D712A.S9, ".
    QString out;
    for (int i = 0; i < 10; ++i)
        out += prefix + QStringLiteral("S%1, ").arg(i);
    return out;
}

QString sizeSum()
{
    QString out;
    for (int i = 0; i < 10; ++i)
        out += (i ? QStringLiteral("+") : QString()) + QStringLiteral("D712A.S%1").arg(i);
    return out;
}
} // namespace

QString billHeadQuery()
{
    // The inner joins drop a bill whose warehouse, shift, cashier or terminal has no row. The
    // salesperson is optional: the outer join keeps such a bill with a NULL YW_NAME.
    return QStringLiteral(
        "SELECT D712.*, D1007.CK_NAME, D711.CLASSNAME, D1101.YW_NAME, D701.ZD_NAME, "
        "SYS_USER.USER_NAME FROM D712 "
        "INNER JOIN D1007 ON D1007.CK_ID = D712.CK_ID "
        "INNER JOIN D711 ON D711.CLASSID = D712.CLASSID "
        "INNER JOIN SYS_USER ON SYS_USER.USER_ID = D712.USER_ID "
        "INNER JOIN /*cb*/ D701 ON D701.ZD_ID = D712.ZD_ID "
        "LEFT OUTER JOIN D1101 ON D1101.YW_ID = D712.YW_ID");
}

QString billHeadQueryWithRights(bool rightsInForce, const QString &userId)
{
    QString sql = billHeadQuery();
    // The marker stands between INNER JOIN and D701. The existing INNER JOIN therefore serves
    // SYS_USER_CK, and the inserted text must end with a new one for D701. Bills of warehouses
    // without a row for this user drop out.
    sql.replace(QStringLiteral("/*cb*/"),
                rightsInForce ? QStringLiteral("SYS_USER_CK ON SYS_USER_CK.CK_ID = D1007.CK_ID "
                                               "AND SYS_USER_CK.USER_ID = ") +
                                    q(userId) + QStringLiteral(" INNER JOIN")
                              : QString());
    return sql;
}

QString pseudoGoodsName(const QString &wlId)
{
    for (const Pseudo &p : kPseudo) {
        // The whole code is compared, ignoring case and outer blanks: " zzzzc " matches "ZZZZC",
        // but "ZZ" matches nothing.
        if (wlId.trimmed().compare(QLatin1String(p.code), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(p.name);
    }
    return {};
}

QString billLineQuery()
{
    // Both halves of the union need the same number of columns in the same order, so each size
    // title in the first has a NULL in the second. These lists start with a comma because they
    // follow the last fixed column.
    QString titles, noTitles;
    for (int i = 0; i < 10; ++i) {
        titles += QStringLiteral(", D1006.M%1").arg(i);
        noTitles += QStringLiteral(", NULL AS M%1").arg(i);
    }
    QString pseudo;
    for (const Pseudo &p : kPseudo) {
        pseudo += (pseudo.isEmpty() ? QStringLiteral("SELECT ") : QStringLiteral(" UNION ALL SELECT ")) +
                  q(QLatin1String(p.code)) + QStringLiteral(" AS WL_ID, ") +
                  q(QString::fromUtf8(p.name)) + QStringLiteral(" AS WL_NAME");
    }
    // Sharing this block keeps the size and price columns of both halves aligned. Where real goods
    // give VIPZK and VIPF, the pseudo half puts the constants 1 and 0; a column added to one half
    // needs a partner at the same place in the other.
    const QString common = sizeList(QStringLiteral("D712A.")) + sizeSum() +
                           QStringLiteral(" AS STOT, D712A.ODJ, D712A.OMONEY, D712A.ZK, ");
    // The bill number filters the union once (one placeholder); the rows of both parts keep it.
    return QStringLiteral("SELECT * FROM (SELECT D712A.NOID, D712A.XH, D1801.K_ID, D1800.WL_NAME, "
                          "D1800.DW_NAME, D1005.COL_NAME, ") +
           common +
           QStringLiteral("D712.VIPZK, D712A.SJ, D712A.SMONEY, D712A.VIPF, D712A.NOTE, "
                          "D712A.WL_ID, D1801.COL_ID, D1800.M_ID") +
           titles +
           QStringLiteral(" FROM D712A INNER JOIN D1801 ON D1801.WL_ID = D712A.WL_ID "
                          "INNER JOIN D1800 ON D1800.K_ID = D1801.K_ID "
                          "INNER JOIN D1006 ON D1006.M_ID = D1800.M_ID "
                          "INNER JOIN D1005 ON D1005.COL_ID = D1801.COL_ID "
                          "INNER JOIN D712 ON D712.NOID = D712A.NOID "
                          "UNION ALL SELECT D712A.NOID, D712A.XH, P.WL_ID, P.WL_NAME, NULL, NULL, ") +
           common +
           QStringLiteral("1, D712A.SJ, D712A.SMONEY, 0, D712A.NOTE, D712A.WL_ID, NULL, NULL") +
           noTitles + QStringLiteral(" FROM D712A INNER JOIN (") + pseudo +
           QStringLiteral(") P ON P.WL_ID = D712A.WL_ID) L WHERE L.NOID = %s");
}

BillFilterTexts billFilterTexts(const BillFilterInput &in)
{
    BillFilterTexts out;
    const QString md = QStringLiteral("MM-dd");
    out.caption = QStringLiteral(" ●開單日期:") + in.from.toString(md) + QStringLiteral(" 至 ") +
                  in.to.toString(md) + QLatin1Char(' ') + in.daysLabel;
    // The upper bound is the day after the last one, exclusive. A range of 1 to 31 March becomes
    // >= 03-01 and < 04-01, so a bill stamped during 31 March is still included.
    out.condition = QStringLiteral("(d712.BDATE>=") +
                    q(in.from.toString(QStringLiteral("yyyy-MM-dd"))) +
                    QStringLiteral(") AND (d712.BDATE<") +
                    q(in.to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))) +
                    QStringLiteral(") ");
    const QString ck = in.warehouse.trimmed();
    if (!ck.isEmpty()) {
        out.caption += QStringLiteral("  ●倉  庫=") + ck;
        Condition_t(out.condition, QStringLiteral("="), QStringLiteral("D1007.CK_ID"), ck);
    }
    const QString from = in.noFrom.trimmed();
    const QString to = in.noTo.trimmed();
    // Either end may be blank and then sets no bound, though the caption still names both ends.
    // With both blank, neither text is extended.
    if (from.isEmpty() && to.isEmpty())
        return out;
    out.caption += QStringLiteral("  ●銷售單號：") + from + QStringLiteral(" 至 ") + to;
    if (!from.isEmpty())
        out.condition += QStringLiteral("  AND (d712.noid>=") + q(from) + QStringLiteral(")");
    if (!to.isEmpty())
        out.condition += QStringLiteral("  AND (d712.noid<=") + q(to) + QStringLiteral(")");
    return out;
}

QString topUpRefusal()
{
    return QStringLiteral("本單為儲值單，刪除本單將造成帳戶負數，本次刪除不成功!");
}

QString topUpCheckSql(const BillRow &bill)
{
    if (!bill.topUp)
        return {};
    // With an S1 of 500, a balance of 300 returns a row, while a balance of exactly 500 returns
    // none and may fall to 0.
    return QStringLiteral("SELECT VIPID FROM D702 WHERE VIPID=") + q(bill.vipId.trimmed()) +
           QStringLiteral(" AND VIPM<") + number(bill.s1);
}

QString billDeleteTemplate(const BillRow &bill)
{
    const QString head = QStringLiteral("delete from D712 Where NOID=%s");
    const QString vip = q(bill.vipId.trimmed());
    if (bill.topUp) {
        // The check has to run before the UPDATE. A balance of 700 with an S1 of 500 passes and
        // becomes 200; tested afterwards, 200 < 500 would refuse a valid delete. The embedded
        // query is not empty here because topUp is true.
        return QStringLiteral("SELECT raiserror(") + q(topUpRefusal()) +
               QStringLiteral(") WHERE EXISTS (") + topUpCheckSql(bill) +
               QStringLiteral(");\nUPDATE D702 SET VIPM=VIPM-") + number(bill.s1) +
               QStringLiteral(" WHERE VIPID=") + vip + QStringLiteral(";\n") + head;
    }
    // Top-ups have already returned, so a top-up that carries a card number is not handled as a
    // sale. For a sale with 120 points and 50 paid from stored value, VIPF falls by 120 and VIPM
    // rises by 50.
    if (!bill.vipId.trimmed().isEmpty()) {
        return QStringLiteral("UPDATE D702 SET VIPF=VIPF-") + number(bill.points) +
               QStringLiteral(", VIPM=VIPM+") + number(bill.s4) + QStringLiteral(" WHERE VIPID=") +
               vip + QStringLiteral(";\n") + head;
    }
    return head;
}

} // namespace zarvo::retail
