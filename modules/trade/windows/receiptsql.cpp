/*
 * Composes the SQL for purchase receipts and checks their lines before saving. The general
 * document builders supply the head, line and missing-colour statements from receiptSpec();
 * receiptSaveBatch joins them with the receipt's own statements into one text whose order matters.
 * Nothing is executed here, and values are put in through quoted().
 */
#include "receiptsql.h"

#include "platform/kemo/utils.h"

namespace zarvo::trade {

namespace {

QString q(const QString &text)
{
    return zarvo::quoted(text);
}

QString number(const QString &text)
{
    // A blank number becomes 0, which keeps the statement valid.
    const QString t = text.trimmed();
    return q(t.isEmpty() ? QStringLiteral("0") : t);
}

} // namespace

FilterTexts receiptFilterTexts(const ReceiptFilterInput &in)
{
    DocFilterInput d;
    d.from = in.from;
    d.to = in.to;
    d.daysLabel = in.daysLabel;
    d.partner = in.supplier;
    d.sendNo = in.sendNo;
    d.warehouse = in.warehouse;
    d.noFrom = in.noFrom;
    d.noTo = in.noTo;
    return docFilterTexts(receiptSpec(), d);
}

QString badLineMessage()
{
    return QStringLiteral("數量請用正數(不能為負數)表示,且每一行的合計數量不能為0"
                          "(如本單無該款該色,請將本行刪除)!\r\n請修正以上問題后再次嘗試保存!");
}

int firstBadLine(const QVector<std::array<qint64, 10>> &slotValues, const QVector<qint64> &totals)
{
    for (int r = 0; r < slotValues.size(); ++r) {
        // A line is good only with a total above 0 and no negative slot: slots 3 and -1 with total
        // 2 still fail. A line without an entry in `totals` counts as bad.
        bool ok = r < totals.size() && totals.at(r) > 0;
        for (qint64 s : slotValues.at(r))
            ok = ok && s >= 0;
        if (!ok)
            return r;
    }
    return -1;
}

QString receiptSaveBatch(const ReceiptHead &h, const QVector<ReceiptLine> &lines,
                         const QVector<TypedBarcode> &typed, bool writeTyped)
{
    const TradeDocSpec &kind = receiptSpec();
    // Works on a copy so that the supplier can stand in for an empty partner.
    DocHead head = h;
    if (head.partner.isEmpty())
        head.partner = h.supplier;
    const QString noid = q(h.noid);
    QString sql;
    sql.reserve(512 + lines.size() * 260);
    sql += docHeadSql(kind, head);
    for (const ReceiptLine &l : lines)
        sql += docLineSql(kind, h.noid, h.warehouse, l);
    sql += docMissingColoursSql(kind, h.noid);
    // Reads the receipt back from D8101A, so it must follow the line inserts. DISTINCT and NOT
    // EXISTS keep it to one row per colour and warehouse, also when the receipt is saved again.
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
    // These updates must come after the D1809 insert, because an UPDATE does nothing for a slot
    // that has no row yet.
    if (writeTyped) {
        for (const TypedBarcode &t : typed) {
            sql += QStringLiteral("UPDATE D1809 SET TM=") + q(t.tm)
                   + QStringLiteral(" WHERE WL_ID=") + q(t.wlId) + QStringLiteral(" AND M_INDEX=")
                   + number(t.mIndex) + QStringLiteral(";\n");
        }
    }
    return sql;
}

QString typedBarcodesSql(const QString &noid)
{
    // Limited to styles with TMI = 1; barcodes of other styles are not returned.
    return QStringLiteral("SELECT D1809.WL_ID, D1809.M_INDEX, D1809.TM FROM D8101A INNER JOIN "
                          "D1809 ON D8101A.WL_ID = D1809.WL_ID INNER JOIN D1800 ON D1809.K_ID = "
                          "D1800.K_ID WHERE D1800.TMI = 1 AND D8101A.NOID=")
           + q(noid);
}

} // namespace zarvo::trade
