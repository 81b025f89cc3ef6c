/*
 * Builds the SQL texts for two stocktake documents and for the step that turns counts into a
 * gain/loss document; nothing is executed here. A StocktakeKind picks the tables and rules for the
 * head, line, existence and save texts. Count entries are saved with T=0, and summaryQuery() adds
 * up those of one warehouse and compares them with stock. generationBatch() then writes the
 * differences as a D8301 document and sets the entries to T=1; if it returns an empty text,
 * closeWithoutDocumentBatch() does only the marking. The entries passed to either should be those
 * whose counts were summed.
 */
#include "stocktakesql.h"

#include "stockdocsql.h"

#include "platform/kemo/periodguard.h"
#include "platform/kemo/utils.h"

namespace zarvo::trade {

namespace {

QString q(const QString &text)
{
    return zarvo::quoted(text);
}

// A blank quantity becomes '0'; other text is trimmed and quoted but not checked for being a
// number.
QString number(const QString &text)
{
    const QString t = text.trimmed();
    return q(t.isEmpty() ? QStringLiteral("0") : t);
}

// Starts with a comma, so at least one column must precede it. With table D1006 and prefix M it
// gives ", D1006.M0" to ", D1006.M9"; a non-empty `as` renames the columns with the same digits.
QString slotColumns(const QString &table, const QString &prefix, const QString &as = {})
{
    QString out;
    for (int i = 0; i < 10; ++i) {
        out += QStringLiteral(", ") + table + QLatin1Char('.') + prefix + QString::number(i);
        if (!as.isEmpty())
            out += QStringLiteral(" AS ") + as + QString::number(i);
    }
    return out;
}

QString quotedList(const QStringList &values)
{
    QString out;
    for (const QString &v : values) {
        if (!out.isEmpty())
            out += QLatin1Char(',');
        out += q(v);
    }
    return out;
}

} // namespace

// Filled by position, so the values must follow the field order of StocktakeKind; swapping two of
// the bools would still compile. The static is built on the first call and shared by reference
// afterwards.
const StocktakeKind &gainLossKind()
{
    static const StocktakeKind k{
        QStringLiteral("218"), QStringLiteral("D8301"), QStringLiteral("D8301A"),
        QStringLiteral("盤點單"), QStringLiteral("盤點單號"), QStringLiteral(" ●損溢單號："),
        true, false, true,
        QStringLiteral("繫統提示：盤盈請用正數表示，盤虧請用負數表示。無盈虧的數據無須錄入。")};
    return k;
}

// The three flags are the reverse of gainLossKind(): a new entry starts with T 0, an edit puts it
// back to 0, and a line of zeros is not refused.
const StocktakeKind &countEntryKind()
{
    static const StocktakeKind k{
        QStringLiteral("235"), QStringLiteral("D8300"), QStringLiteral("D8300A"),
        QStringLiteral("盤點錄入"), QStringLiteral("錄入單號"), QStringLiteral(" ●單號："),
        false, true, false,
        QStringLiteral("繫統提示：盤點的數據錄入完成後請保存，返回上層窗口進行【F12 匯總】")};
    return k;
}

// The flag serves here to pick the D8300 text, which has two more columns, T_NAME and D8301NOID.
// Both texts use inner joins, so a head whose warehouse or user row is missing does not appear,
// and both end without a WHERE clause.
QString stocktakeHeadQuery(const StocktakeKind &kind)
{
    const QString h = kind.head;
    if (kind.editReturnsToCounting) {
        return QStringLiteral(
            " SELECT d8300.NOID, D1007.CK_ID, D1007.CK_NAME, d8300.BDATE, d8300.EDATE, "
            "d8300.STRPARAM1, SYS_USER.USER_ID, SYS_USER.USER_NAME,CASE D8300.T WHEN 0 THEN "
            "'盤點中' else '已匯總' end as T_NAME,D8300.D8301NOID, d8300.NOTE,d8300.t,d8300.sk,"
            "d8300.sdate FROM d8300 INNER JOIN  D1007 ON d8300.CK_ID = D1007.CK_ID INNER JOIN "
            "/*cb*/  SYS_USER ON d8300.USER_ID = SYS_USER.USER_ID");
    }
    return QStringLiteral(
        " SELECT D8301.NOID, D1007.CK_ID, D1007.CK_NAME, D8301.BDATE, D8301.EDATE,  "
        "D8301.STRPARAM1, SYS_USER.USER_ID, SYS_USER.USER_NAME, D8301.NOTE,D8301.t,D8301.sk,"
        "D8301.sdate FROM D8301 INNER JOIN  D1007 ON D8301.CK_ID = D1007.CK_ID INNER JOIN "
        "/*cb*/  SYS_USER ON D8301.USER_ID = SYS_USER.USER_ID");
    Q_UNUSED(h);
}

// The document number stays open as %s for the caller to fill. S0 to S9 are the line's quantities
// and M0 to M9 come from the style's size group; SMONEY and SJ are constants, not stored values.
// The inner joins leave out lines whose goods colour, style, size group or colour row is missing.
QString stocktakeLineQuery(const StocktakeKind &kind)
{
    const QString l = kind.lines;
    return QStringLiteral("SELECT D1800.K_ID, D1005.COL_ID, D1005.COL_NAME, D1800.WL_NAME, "
                          "D1800.DW_NAME")
           + slotColumns(l, QStringLiteral("S")) + slotColumns(QStringLiteral("D1006"), QStringLiteral("M"))
           + QStringLiteral(", 0.00 AS SMONEY, 0.00 AS SJ, ") + l + QStringLiteral(".NOTE FROM D1801 INNER JOIN ") + l
           + QStringLiteral(" ON D1801.WL_ID = ") + l
           + QStringLiteral(".WL_ID INNER JOIN D1800 ON D1801.K_ID = D1800.K_ID "
                            "INNER JOIN D1006 ON D1800.M_ID = D1006.M_ID "
                            "INNER JOIN D1005 ON D1801.COL_ID = D1005.COL_ID WHERE (")
           + l + QStringLiteral(".NOID =%s)");
}

QString stocktakeExistsSql(const StocktakeKind &kind, const QString &noid)
{
    return QStringLiteral("SELECT NOID FROM ") + kind.head + QStringLiteral(" WHERE NOID=")
           + q(noid);
}

QString zeroLineMessage()
{
    return QStringLiteral("表格中尺碼的數量不允許全部為0,(如本單無該款該色,請將本行刪除)!"
                          "\r\n請修正以上問題后再次嘗試保存!");
}

// Tests each size rather than the sum, so a line with 3 and -3 is not a zero line. An empty
// document gives -1. The kind is not looked at: whether a zero line is refused is up to the
// caller.
int firstZeroLine(const QVector<std::array<qint64, 10>> &slotValues)
{
    for (int r = 0; r < slotValues.size(); ++r) {
        bool any = false;
        for (qint64 s : slotValues.at(r))
            any = any || s != 0;
        if (!any)
            return r;
    }
    return -1;
}

QString stocktakeSaveBatch(const StocktakeKind &kind, const StocktakeHead &h,
                           const QVector<StocktakeLine> &lines)
{
    const QString noid = q(h.noid);
    const QString ck = q(h.warehouse);
    QString sql;
    sql.reserve(512 + lines.size() * 220);
    // The period guard comes first, ahead of the statements that write.
    sql += periodGuardSql(kind.head, h.noid, h.bdate);
    // Only the exact text "Edit" updates; any other mode inserts. An edit deletes all stored lines
    // and writes the given ones anew, so `lines` must hold the complete document: a line left out
    // is lost. h.state is not used on this path.
    if (h.mode == QLatin1String("Edit")) {
        sql += QStringLiteral("UPDATE ") + kind.head + QStringLiteral(" SET EDATE=getdate(), CK_ID=")
               + ck + QStringLiteral(", BDATE=") + q(h.bdate) + QStringLiteral(", STRPARAM1=")
               + q(h.handler) + QStringLiteral(", NOTE=") + q(h.note)
               + QStringLiteral(", USER_ID=") + q(h.userId);
        // Puts a summarised entry back into counting and cuts its link to the generated document,
        // so that the next summary of the warehouse adds it up again.
        if (kind.editReturnsToCounting)
            sql += QStringLiteral(", T=0, D8301NOID=NULL");
        sql += QStringLiteral(" WHERE NOID=") + noid + QStringLiteral(";\nDELETE FROM ")
               + kind.lines + QStringLiteral(" WHERE NOID=") + noid + QStringLiteral(";\n");
    } else {
        sql += QStringLiteral("INSERT INTO ") + kind.head
               + QStringLiteral(" (NOID, T, CK_ID, BDATE, STRPARAM1, USER_ID, NOTE) VALUES (")
               + noid + QLatin1Char(',') + q(kind.newStateIsApproval ? h.state : QStringLiteral("0"))
               + QLatin1Char(',') + ck + QLatin1Char(',') + q(h.bdate) + QLatin1Char(',')
               + q(h.handler) + QLatin1Char(',') + q(h.userId) + QLatin1Char(',') + q(h.note)
               + QStringLiteral(");\n");
    }
    for (const StocktakeLine &l : lines) {
        // No column list, so the values must match the table's column order: 5 keys, 10
        // quantities, two zeros and the note make 18. The warehouse is repeated from the head on
        // each line.
        sql += QStringLiteral("INSERT INTO ") + kind.lines + QStringLiteral(" VALUES (") + noid
               + QLatin1Char(',') + q(l.wlId()) + QLatin1Char(',') + q(l.kId) + QLatin1Char(',')
               + q(l.colId) + QLatin1Char(',') + ck;
        for (const QString &s : l.qty)
            sql += QLatin1Char(',') + number(s);
        sql += QStringLiteral(",'0','0',") + q(l.note) + QStringLiteral(");\n");
    }
    // Stands after the line inserts because it works on the rows of this document.
    sql += repriceSql(kind.lines, h.noid);
    return sql;
}

// ---- count summary ----------------------------------------------------------------------------

QString summarisedEntriesQuery(const QString &warehouse)
{
    // The same filter as the counted part of summaryQuery(), warehouse and T=0. The list matches
    // the sums only if no entry is saved or marked between the two reads.
    return QStringLiteral("SELECT NOID FROM D8300 WHERE CK_ID=") + q(warehouse)
           + QStringLiteral(" AND T=0 ORDER BY NOID");
}

// Joins three derived tables: `keys` decides which goods colours appear, `stock` and `counted`
// supply the figures. With stock 5 and two entries counting 3 and 4, P is 7 and Y is 2. In full
// mode a goods colour with stock 5 and no count gives P 0 and Y -5; in partial mode it is absent.
QString summaryQuery(const QString &warehouse, bool full, bool rightsInForce,
                     const QString &userId)
{
    const QString w = q(warehouse);
    // Goods colours whose style, brand, size group and colour rows exist.
    const QString known = QStringLiteral(
        " INNER JOIN D1800 ON D1801.K_ID = D1800.K_ID INNER JOIN D1009 ON D1800.PP_ID = "
        "D1009.PP_ID INNER JOIN D1006 ON D1800.M_ID = D1006.M_ID INNER JOIN D1005 ON "
        "D1801.COL_ID = D1005.COL_ID ");
    // Not grouped, unlike `counted`: one result row per goods colour relies on D1802 holding a
    // single row per goods colour and warehouse.
    QString stock = QStringLiteral("SELECT D1802.WL_ID") + slotColumns(QStringLiteral("D1802"), QStringLiteral("K"))
                    + QStringLiteral(" FROM D1802 INNER JOIN D1801 ON D1802.WL_ID = D1801.WL_ID")
                    + known + QStringLiteral("INNER JOIN D1007 ON D1802.CK_ID = D1007.CK_ID "
                                             "WHERE D1802.CK_ID=") + w;
    QString sums;
    for (int i = 0; i < 10; ++i)
        sums += QStringLiteral(", SUM(D8300A.S") + QString::number(i) + QStringLiteral(") AS P")
                + QString::number(i);
    const QString counted = QStringLiteral("SELECT D1801.WL_ID") + sums
                            + QStringLiteral(" FROM D8300A INNER JOIN D8300 ON D8300A.NOID = "
                                             "D8300.NOID INNER JOIN D1801 ON D8300A.WL_ID = "
                                             "D1801.WL_ID")
                            + known + QStringLiteral("WHERE D8300.CK_ID=") + w
                            + QStringLiteral(" AND D8300.T=0 GROUP BY D1801.WL_ID");
    // UNION removes duplicates, so a goods colour both in stock and counted gives one key and not
    // two lines.
    const QString keys = full ? QStringLiteral("SELECT WL_ID FROM (") + stock
                                    + QStringLiteral(") UNION SELECT WL_ID FROM (") + counted
                                    + QStringLiteral(")")
                              : QStringLiteral("SELECT WL_ID FROM (") + counted + QStringLiteral(")");
    QString cols;
    for (int i = 0; i < 10; ++i) {
        const QString n = QString::number(i);
        cols += QStringLiteral(", coalesce(st.K") + n + QStringLiteral(", 0) AS S") + n;
    }
    for (int i = 0; i < 10; ++i) {
        const QString n = QString::number(i);
        cols += QStringLiteral(", coalesce(c.P") + n + QStringLiteral(", 0) AS P") + n;
    }
    // Both sides are LEFT JOINed and may be NULL, and NULL minus a number is NULL; coalesce()
    // makes a missing side count as 0. A count of 3 without a stock row therefore gives 3.
    for (int i = 0; i < 10; ++i) {
        const QString n = QString::number(i);
        cols += QStringLiteral(", coalesce(c.P") + n + QStringLiteral(", 0) - coalesce(st.K") + n
                + QStringLiteral(", 0) AS Y") + n;
    }
    QString sql = QStringLiteral("SELECT D1801.K_ID AS k_id, D1801.COL_ID, D1005.COL_NAME, "
                                 "D1800.WL_NAME AS wl_name")
                  + cols + slotColumns(QStringLiteral("D1006"), QStringLiteral("M"))
                  + QStringLiteral(", D1800.DJ FROM (") + keys
                  + QStringLiteral(") kk INNER JOIN D1801 ON kk.WL_ID = D1801.WL_ID") + known
                  + QStringLiteral("LEFT JOIN (") + stock
                  + QStringLiteral(") st ON st.WL_ID = D1801.WL_ID LEFT JOIN (") + counted
                  + QStringLiteral(") c ON c.WL_ID = D1801.WL_ID");
    // The condition depends on the warehouse and user alone, not on the goods, so it is all or
    // nothing: without a rights row the result is empty.
    if (rightsInForce) {
        sql += QStringLiteral(" WHERE EXISTS (SELECT 1 FROM sys_USER_CK WHERE sys_USER_CK.CK_ID=")
               + w + QStringLiteral(" AND sys_USER_CK.user_id=") + q(userId) + QLatin1Char(')');
    }
    sql += QStringLiteral(" ORDER BY D1801.K_ID, D1801.COL_ID");
    return sql;
}

// Looks at each size, so 2 too many in one and 2 too few in another still count as a difference
// although they sum to 0.
bool SummaryLine::hasDifference() const
{
    for (qint64 d : diff) {
        if (d != 0)
            return true;
    }
    return false;
}

QString alreadySummarisedMessage()
{
    return QStringLiteral("該盤點錄入單已匯總!");
}

namespace {

// Fails the batch unless every entry is still in counting, then marks them.
QString markEntries(const QStringList &entries, const QString &documentNo)
{
    const QString list = quotedList(entries);
    // The check must precede the UPDATE, which itself removes the T=0 state it counts. With three
    // entries of which one is already summarised, 2 <> 3 holds and raiserror is evaluated. A
    // number listed twice fails as well, since COUNT sees its row once while entries.size() counts
    // both.
    QString sql = QStringLiteral("SELECT raiserror(") + q(alreadySummarisedMessage())
                  + QStringLiteral(") WHERE (SELECT COUNT(*) FROM D8300 WHERE T=0 AND NOID IN (")
                  + list + QStringLiteral(")) <> ") + QString::number(entries.size())
                  + QStringLiteral(";\nUPDATE D8300 SET T=1");
    // Without a document number D8301NOID is left out of the UPDATE and keeps its value.
    if (!documentNo.isEmpty())
        sql += QStringLiteral(", D8301NOID=") + q(documentNo);
    sql += QStringLiteral(" WHERE T=0 AND NOID IN (") + list + QStringLiteral(");\n");
    return sql;
}

} // namespace

QString generationBatch(const QString &noid, const QString &state, const QString &warehouse,
                        const QString &bdate, const QString &userId,
                        const QVector<SummaryLine> &lines, const QStringList &entries)
{
    const QString n = q(noid);
    const QString w = q(warehouse);
    QString body;
    // The lines are built before the head because they decide whether a document is needed at all.
    // Lines without a difference are skipped; the others carry all ten sizes, zeros included.
    for (const SummaryLine &l : lines) {
        if (!l.hasDifference())
            continue;
        body += QStringLiteral("INSERT INTO D8301A VALUES (") + n + QLatin1Char(',')
                + q(l.kId + l.colId) + QLatin1Char(',') + q(l.kId) + QLatin1Char(',') + q(l.colId)
                + QLatin1Char(',') + w;
        // The differences are integers and go in unquoted. With the five keys before them and two
        // zeros and an empty note after them they fill the same 18 positions as in
        // stocktakeSaveBatch().
        for (qint64 d : l.diff)
            body += QLatin1Char(',') + QString::number(d);
        body += QStringLiteral(",0,0,'');\n");
    }
    // An empty text means that nothing differs, and the entries are then not marked either; that
    // takes closeWithoutDocumentBatch().
    if (body.isEmpty())
        return {};
    QString sql = QStringLiteral("INSERT INTO D8301 (NOID, T, CK_ID, BDATE, STRPARAM1, USER_ID, "
                                 "NOTE) VALUES (")
                  + n + QLatin1Char(',') + q(state) + QLatin1Char(',') + w + QLatin1Char(',')
                  + q(bdate) + QStringLiteral(",'',") + q(userId)
                  + QStringLiteral(",'由盤點錄入匯總自動生成');\n");
    sql += body;
    sql += repriceSql(QStringLiteral("D8301A"), noid);
    // The check on the entries comes after the inserts, so the batch has to run in one
    // transaction: only a rollback removes the new document when an entry turns out to be
    // summarised already.
    sql += markEntries(entries, noid);
    return sql;
}

// Runs the same check as the generation, so an entry that someone else has summarised meanwhile
// raises the error here too.
QString closeWithoutDocumentBatch(const QStringList &entries)
{
    return markEntries(entries, QString());
}

} // namespace zarvo::trade
