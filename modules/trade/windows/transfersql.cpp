/*
 * Builds the SQL text for stock transfers and their arrival check; nothing here runs a statement,
 * callers get strings to send. The list totals and the line query share one join text. A transfer
 * counts as checked in through its head flag or through any received quantity, and one condition
 * feeds both the yes/no query and the guard that precedes saving and deleting. The check-in batch
 * writes that flag and those quantities, so it decides whether later changes pass.
 */
#include "transfersql.h"

#include "stockdocsql.h"

#include "platform/kemo/periodguard.h"
#include "platform/kemo/utils.h"

namespace zarvo::trade {

namespace {

QString q(const QString &text)
{
    return zarvo::quoted(text);
}

// Blank text counts as zero: "" gives a quoted 0, " 12 " a quoted 12. Whether the text is numeric
// is not checked here.
QString number(const QString &text)
{
    const QString t = text.trimmed();
    return q(t.isEmpty() ? QStringLiteral("0") : t);
}

// Each column brings its own leading comma, so the result must follow at least one column: D1006
// and M give ", D1006.M0" up to ", D1006.M9".
QString slotColumns(const QString &table, const QString &prefix)
{
    QString out;
    for (int i = 0; i < 10; ++i)
        out += QStringLiteral(", ") + table + QLatin1Char('.') + prefix + QString::number(i);
    return out;
}

// The trailing space lets callers append the next clause directly. All joins are inner, so a line
// lacking its row in D1801, D1800, D1006 or D1005 drops out of totals and line query alike.
const char kLineJoins[] =
    "FROM D1801 INNER JOIN D8303A ON D1801.WL_ID = D8303A.WL_ID "
    "INNER JOIN D1800 ON D1801.K_ID = D1800.K_ID "
    "INNER JOIN D1006 ON D1800.M_ID = D1006.M_ID "
    "INNER JOIN D1005 ON D1801.COL_ID = D1005.COL_ID ";

} // namespace

// The lines are summed per NOID inside A before the head is joined, which keeps one row per
// transfer. A transfer without a line that survives the joins is not listed.
QString transferHeadQuery()
{
    return QStringLiteral(
               "SELECT d8303.noid, d8303.y, d8303.y_wc, d8303.y_NOTE, d8303.yname, d8303.ydate, "
               "d1007.ck_id, d1007.ck_name, d8303.bdate, d8303.edate, d8303.strparam1, "
               "sys_user.user_id, sys_user.user_name, d8303.note, D8303.t, D8303.sk, "
               "D8303.sdate, d8303.ck_id_in, d1007_1.ck_name AS ck_name_in, A.SL, A.SMON "
               "FROM d8303 INNER JOIN (SELECT D8303A.NOID, SUM(")
           + slotSum(QStringLiteral("D8303A")) + QStringLiteral(") AS SL, SUM(D8303A.SMONEY) AS SMON ")
           + QLatin1String(kLineJoins)
           + QStringLiteral("GROUP BY D8303A.NOID) A ON d8303.noid = A.NOID "
                            "INNER JOIN d1007 ON d8303.ck_id = d1007.ck_id "
                            "INNER JOIN sys_user ON d8303.user_id = sys_user.user_id "
                            "INNER JOIN /*cb*/ d1007 d1007_1 ON d8303.ck_id_in = d1007_1.ck_id");
}

// Column T here is the flag y, while the transfer list returns D8303.t under that name. No lines
// are joined, so a transfer without lines still appears.
QString checkInHeadQuery()
{
    return QStringLiteral(
        "SELECT d8303.noid, d8303.y, d8303.yname, d8303.ydate, d8303.Y_WC, d8303.y_NOTE, "
        "d1007.ck_id, d1007.ck_name, d8303.bdate, d8303.edate, d8303.strparam1, "
        "sys_user.user_id, sys_user.user_name, d8303.note, CAST(D8303.y AS smallint) AS T, "
        "D8303.sk, D8303.sdate, d8303.ck_id_in, d1007_1.ck_name AS ck_name_in "
        "FROM d8303 INNER JOIN d1007 d1007_1 ON d8303.ck_id_in = d1007_1.ck_id "
        "INNER JOIN d1007 ON d8303.ck_id = d1007.ck_id "
        "INNER JOIN /*cb*/ sys_user ON d8303.user_id = sys_user.user_id");
}

// The text keeps a %s that the caller must replace with the document number before running it; the
// template puts no quotes around it.
QString transferLineQuery()
{
    return QStringLiteral("SELECT D1800.K_ID, D1005.COL_ID, D1005.COL_NAME, D1800.WL_NAME, "
                          "D1800.DW_NAME")
           + slotColumns(QStringLiteral("D8303A"), QStringLiteral("S"))
           + slotColumns(QStringLiteral("D1006"), QStringLiteral("M"))
           + QStringLiteral(", D8303A.DJ, D8303A.MONEY, D8303A.SMONEY, D8303A.SJ, D8303A.NOTE")
           + slotColumns(QStringLiteral("D8303A"), QStringLiteral("Y")) + QLatin1Char(' ')
           + QLatin1String(kLineJoins) + QStringLiteral("WHERE (D8303A.NOID =%s)");
}

QString checkedInMessage()
{
    return QStringLiteral("該調撥單已點收,不能修改或刪除!請收貨方先放棄點收。");
}

// The ten slot tests sit in parentheses so that NOID binds them all. The outer OR has none: use
// the result as a whole condition, because an added AND would bind only to the second EXISTS.
static QString checkedInCondition(const QString &noid)
{
    QString received;
    for (int i = 0; i < 10; ++i)
        received += (i ? QStringLiteral(" OR Y") : QStringLiteral("Y")) + QString::number(i)
                    + QStringLiteral("<>0");
    return QStringLiteral("EXISTS (SELECT 1 FROM D8303 WHERE NOID=") + q(noid)
           + QStringLiteral(" AND Y<>0) OR EXISTS (SELECT 1 FROM D8303A WHERE NOID=") + q(noid)
           + QStringLiteral(" AND (") + received + QStringLiteral("))");
}

// With no FROM, the WHERE alone decides whether the error is raised. An unknown number matches
// nothing and passes.
QString checkedInGuard(const QString &noid)
{
    return QStringLiteral("SELECT raiserror(") + q(checkedInMessage()) + QStringLiteral(") WHERE ")
           + checkedInCondition(noid) + QStringLiteral(";\n");
}

QString checkedInQuery(const QString &noid)
{
    return QStringLiteral("SELECT CASE WHEN ") + checkedInCondition(noid)
           + QStringLiteral(" THEN 1 ELSE 0 END AS DONE");
}

// Both guards must precede the delete: afterwards the head row they look up by number would be
// gone.
QString transferDeleteBatch(const QString &noid)
{
    return periodGuardSql(QStringLiteral("D8303"), noid) + checkedInGuard(noid)
           + QStringLiteral("delete from D8303 Where (noid=") + q(noid)
           + QStringLiteral(");\n");
}

QString transferSaveBatch(const TransferHead &h, const QVector<TransferLine> &lines)
{
    const QString noid = q(h.noid);
    const QString ck = q(h.warehouse);
    const QString ckIn = q(h.warehouseIn);
    QString sql;
    sql.reserve(1024 + lines.size() * 300);
    sql += periodGuardSql(QStringLiteral("D8303"), h.noid, h.bdate);
    sql += checkedInGuard(h.noid);
    // Any other mode text inserts a new head. An edit leaves T and the received flag alone and
    // removes the old lines, since all lines are inserted again below.
    if (h.mode == QLatin1String("Edit")) {
        sql += QStringLiteral("UPDATE D8303 SET EDATE=getdate(), CK_ID=") + ck
               + QStringLiteral(", BDATE=") + q(h.bdate) + QStringLiteral(", STRPARAM1=")
               + q(h.handler) + QStringLiteral(", ck_id_in=") + ckIn + QStringLiteral(", NOTE=")
               + q(h.note) + QStringLiteral(", USER_ID=") + q(h.userId)
               + QStringLiteral(" WHERE NOID=") + noid
               + QStringLiteral(";\nDELETE FROM d8303A WHERE NOID=") + noid + QStringLiteral(";\n");
    } else {
        sql += QStringLiteral("INSERT INTO D8303 (NOID, T, CK_ID, CK_ID_IN, BDATE, STRPARAM1, "
                              "USER_ID, NOTE) VALUES (")
               + noid + QLatin1Char(',') + q(h.state) + QLatin1Char(',') + ck + QLatin1Char(',')
               + ckIn + QLatin1Char(',') + q(h.bdate) + QLatin1Char(',') + q(h.handler)
               + QLatin1Char(',') + q(h.userId) + QLatin1Char(',') + q(h.note)
               + QStringLiteral(");\n");
    }
    // The insert names no columns, so the values must follow the table's order: 6 keys and
    // warehouses, 10 quantities, 4 amounts, the note and 10 received quantities make 31.
    for (const TransferLine &l : lines) {
        sql += QStringLiteral("INSERT INTO D8303A VALUES (") + noid + QLatin1Char(',')
               + q(l.wlId()) + QLatin1Char(',') + q(l.kId) + QLatin1Char(',') + q(l.colId)
               + QLatin1Char(',') + ck + QLatin1Char(',') + ckIn;
        for (const QString &s : l.qty)
            sql += QLatin1Char(',') + number(s);
        sql += QStringLiteral(",'0','0',") + number(l.price) + QLatin1Char(',') + number(l.money)
               + QLatin1Char(',') + q(l.note)
               + QStringLiteral(",'0','0','0','0','0','0','0','0','0','0');\n");
    }
    // This reads the lines just inserted, so it must come after them. Without a D1801 row the new
    // line would vanish from the inner joins of the line query.
    sql += QStringLiteral("INSERT INTO D1801 (WL_ID, K_ID, COL_ID) SELECT DISTINCT D8303A.WL_ID, "
                          "D8303A.K_ID, D8303A.COL_ID FROM D8303A WHERE D8303A.NOID=")
           + noid + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM D1801 WHERE D1801.WL_ID = "
                                   "D8303A.WL_ID);\n");
    // The existence test uses goods colour and warehouse together, so a row in one warehouse does
    // not stop the other from getting its own.
    sql += QStringLiteral("INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC) SELECT DISTINCT "
                          "V_D8303A.WL_ID, V_D8303A.CK_ID, D1800.CHECK_KC FROM V_D8303A INNER JOIN "
                          "D1800 ON V_D8303A.K_ID = D1800.K_ID WHERE V_D8303A.NOID=")
           + noid + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM D1802 WHERE D1802.WL_ID = "
                                   "V_D8303A.WL_ID AND D1802.CK_ID = V_D8303A.CK_ID);\n");
    // Repricing gets only the table and the number, so the lines must already be stored.
    sql += repriceSql(QStringLiteral("D8303A"), h.noid);
    return sql;
}

// Withdrawing a check-in takes the same path with received false. The flag alone does not unlock
// the transfer: the lines must also bring zeros, or the guard still finds received quantities. The
// difference is stored as given, not computed from the lines.
QString checkInSaveBatch(const QString &noid, bool received, const QString &userName,
                         const QString &note, qint64 difference,
                         const QVector<CheckInLine> &lines)
{
    QString sql = QStringLiteral("UPDATE D8303 SET y=") + (received ? QLatin1Char('1') : QLatin1Char('0'))
                  + QStringLiteral(", YDATE=getdate(), YNAME=") + q(userName)
                  + QStringLiteral(", y_note=") + q(note) + QStringLiteral(", y_wc=")
                  + QString::number(difference) + QStringLiteral(" WHERE NOID=") + q(noid)
                  + QStringLiteral(";\n");
    for (const CheckInLine &l : lines) {
        sql += QStringLiteral("UPDATE D8303A SET ");
        // All ten slots are written, so a zero replaces an earlier count. Lines not passed in keep
        // theirs.
        for (int i = 0; i < 10; ++i) {
            if (i)
                sql += QStringLiteral(", ");
            sql += QStringLiteral("y") + QString::number(i) + QLatin1Char('=')
                   + QString::number(l.received[i]);
        }
        sql += QStringLiteral(" WHERE noid=") + q(noid) + QStringLiteral(" AND wl_id=")
               + q(l.wlId) + QStringLiteral(";\n");
    }
    return sql;
}

// " w1" equals "W1 ", and two blank codes count as the same warehouse.
bool sameWarehouse(const QString &a, const QString &b)
{
    return a.trimmed().toUpper() == b.trimmed().toUpper();
}

} // namespace zarvo::trade
