#include "receiptsql.h"

#include "platform/kemo/utils.h"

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

} // namespace

QString receiptHeadQuery()
{
    return QStringLiteral(
        "SELECT d8101.noid, d1103.kh_gys_id, d1103.kg_name, d1007.ck_id, d1007.ck_name, "
        "d8101.bdate, d8101.edate, d1011.send_id, d8101.SEND_NO, d1011.send_name, "
        "sys_user.user_id, sys_user.user_name, d1101.yw_id, d1101.yw_name, d8101.note, "
        "D1010.JY_ID, D1010.JY_NAME, d8101.t, d8101.sk, d8101.sdate "
        "FROM d8101 INNER JOIN d1103 ON d8101.kh_gys_id = d1103.kh_gys_id "
        "INNER JOIN sys_user ON d8101.user_id = sys_user.user_id "
        "INNER JOIN d1007 ON d8101.ck_id = d1007.ck_id "
        "INNER JOIN d1011 ON d8101.send_id = d1011.send_id "
        "INNER JOIN d1101 ON d8101.yw_id = d1101.yw_id "
        "INNER JOIN /*cb*/ D1010 ON d8101.JY_ID = D1010.JY_ID");
}

QString receiptLineQuery()
{
    return QStringLiteral(
        "SELECT D1800.K_ID, D1005.COL_ID, D1005.COL_NAME, D1800.WL_NAME, D1800.DW_NAME, "
        "D8101A.S0, D8101A.S1, D8101A.S2, D8101A.S3, D8101A.S4, D8101A.S5, D8101A.S6, "
        "D8101A.S7, D8101A.S8, D8101A.S9, D1006.M0, D1006.M1, D1006.M2, D1006.M3, D1006.M4, "
        "D1006.M5, D1006.M6, D1006.M7, D1006.M8, D1006.M9, D8101A.DJ AS sj, "
        "D8101A.money AS smoney, D8101A.NOTE "
        "FROM D1801 INNER JOIN D8101A ON D1801.WL_ID = D8101A.WL_ID "
        "INNER JOIN D1800 ON D1801.K_ID = D1800.K_ID "
        "INNER JOIN D1006 ON D1800.M_ID = D1006.M_ID "
        "INNER JOIN D1005 ON D1801.COL_ID = D1005.COL_ID "
        "WHERE (D8101A.NOID =%s)");
}

QString withWarehouseRights(const QString &headQuery, bool rightsInForce, const QString &userId)
{
    QString sql = headQuery;
    const QString join =
        rightsInForce
            ? QStringLiteral(" sys_USER_CK ON d1007.CK_ID = sys_USER_CK.CK_ID AND "
                             "(sys_USER_CK.user_id=")
                  + q(userId) + QStringLiteral(") INNER JOIN ")
            : QString();
    sql.replace(QStringLiteral("/*cb*/"), join);
    return sql;
}

QString daysLabel(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid())
        return {};
    return QLatin1Char('(') + QString::number(from.daysTo(to) + 1) + QStringLiteral("天)");
}

FilterTexts receiptFilterTexts(const ReceiptFilterInput &in)
{
    FilterTexts out;
    const QString from = in.from.toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = in.to.toString(QStringLiteral("yyyy-MM-dd"));
    out.caption = QStringLiteral(" ●開單日期:") + in.from.toString(QStringLiteral("MM-dd"))
                  + QStringLiteral(" 至 ") + in.to.toString(QStringLiteral("MM-dd"))
                  + QLatin1Char(' ') + in.daysLabel;
    out.condition = QStringLiteral("(D8101.BDATE>=") + q(from)
                    + QStringLiteral(") AND (D8101.BDATE<=") + q(to) + QStringLiteral(") ");
    const QString supplier = in.supplier.trimmed();
    if (!supplier.isEmpty()) {
        out.caption += QStringLiteral("●供應商：") + supplier;
        Condition_t(out.condition, QStringLiteral("="), QStringLiteral("d1103.KH_gys_ID"),
                    supplier);
    }
    const QString sendNo = in.sendNo.trimmed();
    if (!sendNo.isEmpty()) {
        out.caption += QStringLiteral("●供應商送貨單：") + sendNo;
        Condition_t(out.condition, QStringLiteral("="), QStringLiteral("d8101.SEND_NO"), sendNo);
    }
    const QString warehouse = in.warehouse.trimmed();
    if (!warehouse.isEmpty()) {
        out.caption += QStringLiteral("●倉庫：") + warehouse;
        Condition_t(out.condition, QStringLiteral("="), QStringLiteral("d1007.ck_ID"), warehouse);
    }
    const QString noFrom = in.noFrom.trimmed();
    const QString noTo = in.noTo.trimmed();
    if (noFrom.isEmpty() && noTo.isEmpty())
        return out;
    out.caption += QStringLiteral(" ●進貨單號：") + noFrom + QStringLiteral(" 至 ") + noTo;
    if (!noFrom.isEmpty())
        out.condition += QStringLiteral("  AND (D8101.NOID>=") + q(noFrom) + QLatin1Char(')');
    if (!noTo.isEmpty())
        out.condition += QStringLiteral("  AND (D8101.NOID<=") + q(noTo) + QLatin1Char(')');
    return out;
}

QString badLineMessage()
{
    return QStringLiteral("數量請用正數(不能為負數)表示,且每一行的合計數量不能為0"
                          "(如本單無該款該色,請將本行刪除)!\r\n請修正以上問題后再次嘗試保存!");
}

int firstBadLine(const QVector<std::array<qint64, 10>> &slotValues, const QVector<qint64> &totals)
{
    for (int r = 0; r < slotValues.size(); ++r) {
        bool ok = r < totals.size() && totals.at(r) > 0;
        for (qint64 s : slotValues.at(r))
            ok = ok && s >= 0;
        if (!ok)
            return r;
    }
    return -1;
}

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

QString receiptSaveBatch(const ReceiptHead &h, const QVector<ReceiptLine> &lines,
                         const QVector<TypedBarcode> &typed, bool writeTyped)
{
    const QString noid = q(h.noid);
    const QString ck = q(h.warehouse);
    QString sql;
    sql.reserve(512 + lines.size() * 260);
    if (h.mode == QLatin1String("Edit")) {
        sql += QStringLiteral("UPDATE D8101 SET EDATE=getdate(), KH_GYS_ID=") + q(h.supplier)
               + QStringLiteral(", CK_ID=") + ck + QStringLiteral(", BDATE=") + q(h.bdate)
               + QStringLiteral(", SEND_ID=") + q(h.sendId) + QStringLiteral(", send_no=")
               + q(h.sendNo) + QStringLiteral(", YW_ID=") + q(h.ywId) + QStringLiteral(", JY_ID=")
               + q(h.jyId) + QStringLiteral(", USER_ID=") + q(h.userId)
               + QStringLiteral(", NOTE=") + q(h.note) + QStringLiteral(", TOLMONEY=")
               + number(h.total) + QStringLiteral(" WHERE NOID=") + noid
               + QStringLiteral(";\nDELETE FROM d8101A WHERE NOID=") + noid
               + QStringLiteral(";\n");
    } else {
        sql += QStringLiteral("INSERT INTO D8101 (T, NOID, KH_GYS_ID, CK_ID, BDATE, SEND_ID, "
                              "send_no, YW_ID, JY_ID, USER_ID, NOTE, TOLMONEY) VALUES (")
               + q(h.state) + QLatin1Char(',') + noid + QLatin1Char(',') + q(h.supplier)
               + QLatin1Char(',') + ck + QLatin1Char(',') + q(h.bdate) + QLatin1Char(',')
               + q(h.sendId) + QLatin1Char(',') + q(h.sendNo) + QLatin1Char(',') + q(h.ywId)
               + QLatin1Char(',') + q(h.jyId) + QLatin1Char(',') + q(h.userId)
               + QLatin1Char(',') + q(h.note) + QLatin1Char(',') + number(h.total)
               + QStringLiteral(");\n");
    }
    for (const ReceiptLine &l : lines) {
        sql += QStringLiteral("INSERT INTO D8101A VALUES (") + noid + QLatin1Char(',')
               + q(l.wlId()) + QLatin1Char(',') + q(l.kId) + QLatin1Char(',') + q(l.colId)
               + QLatin1Char(',') + ck;
        for (const QString &s : l.qty)
            sql += QLatin1Char(',') + number(s);
        sql += QLatin1Char(',') + number(l.price) + QLatin1Char(',') + number(l.money)
               + QLatin1Char(',') + q(l.note) + QStringLiteral(");\n");
    }
    // DISTINCT: two lines of one goods colour need one row each.
    sql += QStringLiteral("INSERT INTO D1801 (WL_ID, K_ID, COL_ID) SELECT DISTINCT D8101A.WL_ID, "
                          "D8101A.K_ID, D8101A.COL_ID FROM D8101A WHERE D8101A.NOID=")
           + noid + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM D1801 WHERE D1801.WL_ID = "
                                   "D8101A.WL_ID);\n");
    sql += QStringLiteral("INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC) SELECT DISTINCT "
                          "D8101A.WL_ID, D8101.CK_ID, D1800.CHECK_KC FROM D8101A INNER JOIN D8101 "
                          "ON D8101A.NOID = D8101.NOID INNER JOIN D1800 ON D8101A.K_ID = "
                          "D1800.K_ID WHERE D8101A.NOID=")
           + noid + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM D1802 WHERE D1802.WL_ID = "
                                   "D8101A.WL_ID AND D1802.CK_ID = D8101.CK_ID);\n");
    sql += QStringLiteral("INSERT INTO d1809 (WL_ID, M_INDEX, K_ID, TM) SELECT V1809.WL_ID, "
                          "V1809.mindex, V1809.K_ID, V1809.tm FROM V1809 WHERE V1809.NOID=")
           + noid + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM D1809 WHERE D1809.WL_ID = "
                                   "V1809.WL_ID AND D1809.M_INDEX = V1809.mindex);\n");
    if (writeTyped) {
        for (const TypedBarcode &t : typed) {
            sql += QStringLiteral("UPDATE D1809 SET TM=") + q(t.tm)
                   + QStringLiteral(" WHERE WL_ID=") + q(t.wlId) + QStringLiteral(" AND M_INDEX=")
                   + number(t.mIndex) + QStringLiteral(";\n");
        }
    }
    return sql;
}

QString receiptExistsSql(const QString &noid)
{
    return QStringLiteral("SELECT NOID FROM d8101 WHERE NOID=") + q(noid);
}

QString typedBarcodesSql(const QString &noid)
{
    return QStringLiteral("SELECT D1809.WL_ID, D1809.M_INDEX, D1809.TM FROM D8101A INNER JOIN "
                          "D1809 ON D8101A.WL_ID = D1809.WL_ID INNER JOIN D1800 ON D1809.K_ID = "
                          "D1800.K_ID WHERE D1800.TMI = 1 AND D8101A.NOID=")
           + q(noid);
}

} // namespace zarvo::trade
