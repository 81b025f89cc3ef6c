/*
 * Builds the SQL text that saves or deletes one stock document; nothing is executed here.
 * saveBatch starts with the head, either inserted or updated with the old lines deleted, then
 * appends one insert per line, the rows missing in related tables, and the repricing. Those last
 * two steps read the lines back from the database by NOID, so they must come after the line
 * inserts. The line amounts computed here go both into the line rows and, summed, into the head
 * total.
 */
#include "platform/testutil/documentbatch.h"

#include "common/sqlliteral.h"

#include <QStringList>

namespace zarvo::testutil {

namespace {

// Gives "S0, S1, ..., S9" for the prefix "S". SQL matches columns and values by position, so the
// count and order must agree with quantities().
QString slotList(const QString &prefix)
{
    QStringList names;
    for (int k = 0; k < 10; ++k)
        names << prefix + QString::number(k);
    return names.join(QStringLiteral(", "));
}

// The ten slots as one expression, "D8201A.S0+D8201A.S1+..." for D8201A, from which reprice() gets
// the quantity of a line inside the database.
QString slotSum(const QString &table)
{
    QStringList names;
    for (int k = 0; k < 10; ++k)
        names << table + QStringLiteral(".S") + QString::number(k);
    return names.join(QLatin1Char('+'));
}

// Yields ten values even for a short qty, to match the ten slot columns: {3, 2} gives '3', '2' and
// eight times '0'.
QString quantities(const DocumentLine &line)
{
    QStringList values;
    for (int k = 0; k < 10; ++k)
        values << quoted(QString::number(k < line.qty.size() ? line.qty.at(k) : 0));
    return values.join(QStringLiteral(", "));
}

// An amount given in the line is used as it stands. Otherwise it is quantity times price with two
// decimals: qty {3, 2} at "12.5" gives "62.50". A price that is not a number counts as 0.
QString lineMoney(const DocumentLine &line)
{
    if (!line.money.isEmpty())
        return line.money;
    return QString::number(line.total() * line.price.toDouble(), 'f', 2);
}

// Adds the amounts as lineMoney() gives them, already rounded, so that the head agrees with the
// sum of its lines. A document without lines gives "0.00".
QString totalMoney(const Document &doc)
{
    double total = 0;
    for (const DocumentLine &line : doc.lines)
        total += lineMoney(line).toDouble();
    return QString::number(total, 'f', 2);
}

// The placeholder numbers follow the argument list, not the column order: in the receipt %6, the
// total, stands last, after %7 and %8. All values go into one arg() call, which substitutes in a
// single pass, so a value that contains "%1" is not expanded again.
QString headInsert(DocumentKind kind, const Document &doc)
{
    const QString q = quoted(doc.noid);
    switch (kind) {
    case DocumentKind::PurchaseReceipt:
        return QStringLiteral("INSERT INTO D8101 (T, NOID, KH_GYS_ID, CK_ID, BDATE, SEND_ID, "
                              "send_no, YW_ID, JY_ID, USER_ID, NOTE, TOLMONEY) VALUES (%1, %2, %3, "
                              "%4, %5, '01', '', %7, %8, 'admin', '', %6);\n")
            .arg(quoted(doc.state), q, quoted(doc.partner), quoted(doc.ckId),
                 quoted(doc.bdate), quoted(totalMoney(doc)), quoted(doc.ywId), quoted(doc.jyId));
    case DocumentKind::PurchaseReturn:
    case DocumentKind::Sales:
    case DocumentKind::SalesReturn:
        // The table name takes %1 here, so each value has a number one higher than in the receipt
        // above.
        return QStringLiteral("INSERT INTO %1 (T, NOID, KH_GYS_ID, CK_ID, BDATE, SEND_ID, YW_ID, "
                              "JY_ID, USER_ID, NOTE, TOLMONEY) VALUES (%2, %3, %4, %5, %6, '01', "
                              "%8, %9, 'admin', '', %7);\n")
            .arg(headTable(kind), quoted(doc.state), q, quoted(doc.partner),
                 quoted(doc.ckId), quoted(doc.bdate), quoted(totalMoney(doc)), quoted(doc.ywId),
                 quoted(doc.jyId));
    case DocumentKind::Transfer:
        return QStringLiteral("INSERT INTO D8303 (T, NOID, CK_ID, CK_ID_IN, BDATE, STRPARAM1, "
                              "USER_ID, NOTE) VALUES (%1, %2, %3, %4, %5, '', 'admin', '');\n")
            .arg(quoted(doc.state), q, quoted(doc.ckId), quoted(doc.ckIdIn),
                 quoted(doc.bdate));
    case DocumentKind::StocktakeGainLoss:
        return QStringLiteral("INSERT INTO D8301 (T, NOID, CK_ID, BDATE, STRPARAM1, USER_ID, "
                              "NOTE) VALUES (%1, %2, %3, %4, '', 'admin', '');\n")
            .arg(quoted(doc.state), q, quoted(doc.ckId), quoted(doc.bdate));
    case DocumentKind::PosBill:
        // The bill total %5 goes into both S1 and S6, and ZD_ID is the first three characters of
        // the bill number. BDATE joins date and time, as in "2026-01-05 10:00:00". An empty member
        // or salesperson becomes the bare keyword NULL, since a quoted one would be stored as
        // text.
        return QStringLiteral("INSERT INTO D712 (NOID, CK_ID, ZD_ID, CLASSID, VIPZK, BDATE, "
                              "USER_ID, S1, S2, S3, S4, S5, S6, S7, VIPID, YW_ID) VALUES (%1, %2, "
                              "%3, '1', '1', %4, 'admin', %5, '0', '0', '0', '0', %5, '0', %6, "
                              "%7);\n")
            .arg(q, quoted(doc.ckId), quoted(doc.noid.left(3)),
                 quoted(doc.bdate + QLatin1Char(' ') + doc.time), quoted(totalMoney(doc)),
                 doc.member.isEmpty() ? QStringLiteral("NULL") : quoted(doc.member),
                 doc.ywId.isEmpty() ? QStringLiteral("NULL") : quoted(doc.ywId));
    }
    return QString();
}

// An edit does not write the state, settlement account or salesperson, so changing these in doc
// has no effect on an existing head.
QString headUpdate(DocumentKind kind, const Document &doc)
{
    // Appended after arg() has run, so a percent sign in the number is not taken for a
    // placeholder. It also closes the statement.
    const QString where = QStringLiteral(" WHERE NOID = %1;\n").arg(quoted(doc.noid));
    switch (kind) {
    case DocumentKind::PurchaseReceipt:
    case DocumentKind::PurchaseReturn:
    case DocumentKind::Sales:
    case DocumentKind::SalesReturn:
        return QStringLiteral("UPDATE %1 SET EDATE = getdate(), KH_GYS_ID = %2, CK_ID = %3, "
                              "BDATE = %4, USER_ID = 'admin', TOLMONEY = %5")
                   .arg(headTable(kind), quoted(doc.partner), quoted(doc.ckId),
                        quoted(doc.bdate), quoted(totalMoney(doc)))
            + where;
    case DocumentKind::Transfer:
        return QStringLiteral("UPDATE D8303 SET EDATE = getdate(), CK_ID = %1, CK_ID_IN = %2, "
                              "BDATE = %3, USER_ID = 'admin'")
                   .arg(quoted(doc.ckId), quoted(doc.ckIdIn), quoted(doc.bdate))
            + where;
    case DocumentKind::StocktakeGainLoss:
        return QStringLiteral("UPDATE D8301 SET EDATE = getdate(), CK_ID = %1, BDATE = %2, "
                              "USER_ID = 'admin'")
                   .arg(quoted(doc.ckId), quoted(doc.bdate))
            + where;
    case DocumentKind::PosBill:
        return QStringLiteral("UPDATE D712 SET CK_ID = %1").arg(quoted(doc.ckId)) + where;
    }
    return QString();
}

QString lineInsert(DocumentKind kind, const Document &doc, const DocumentLine &line)
{
    // The five leading values, in the order NOID, WL_ID, K_ID, COL_ID, CK_ID; an INSERT that uses
    // head must name its columns in this order.
    const QString head = QStringLiteral("%1, %2, %3, %4, %5")
                             .arg(quoted(doc.noid), quoted(line.wlId()), quoted(line.kId),
                                  quoted(line.colId), quoted(doc.ckId));
    const QString s = quantities(line);
    const QString price = quoted(line.price);
    const QString money = quoted(lineMoney(line));
    switch (kind) {
    case DocumentKind::PurchaseReceipt:
        return QStringLiteral("INSERT INTO D8101A (NOID, WL_ID, K_ID, COL_ID, CK_ID, %1, DJ, MONEY, "
                              "NOTE) VALUES (%2, %3, %4, %5, '');\n")
            .arg(slotList(QStringLiteral("S")), head, s, price, money);
    case DocumentKind::PurchaseReturn:
    case DocumentKind::SalesReturn:
        // DJ and MONEY start at '0'; reprice() fills them with the cost later in the same batch.
        return QStringLiteral("INSERT INTO %1 (NOID, WL_ID, K_ID, COL_ID, CK_ID, %2, DJ, MONEY, SJ, "
                              "SMONEY, NOTE) VALUES (%3, %4, '0', '0', %5, %6, '');\n")
            .arg(lineTable(kind), slotList(QStringLiteral("S")), head, s, price, money);
    case DocumentKind::Sales:
        // Price and amount are each written twice, as SJ and SMONEY and again as ODJ and OMONEY,
        // with ZK at '1.00'. The cost columns DJ and MONEY stand last and wait for reprice().
        return QStringLiteral("INSERT INTO D8201A (NOID, WL_ID, K_ID, COL_ID, CK_ID, %1, SJ, SMONEY, "
                              "ZK, ODJ, OMONEY, NOTE, DJ, MONEY) VALUES (%2, %3, %4, %5, '1.00', "
                              "%4, %5, '', '0', '0');\n")
            .arg(slotList(QStringLiteral("S")), head, s, price, money);
    case DocumentKind::Transfer:
        // There are two sets of ten slots here: S0 to S9 take the quantities, Y0 to Y9 start at
        // zero. The literal list of zeros must keep as many entries as slotList() has names.
        return QStringLiteral("INSERT INTO D8303A (NOID, WL_ID, K_ID, COL_ID, CK_ID, CK_ID_IN, %1, "
                              "DJ, MONEY, SJ, SMONEY, NOTE, %2) VALUES (%3, %4, %5, '0', '0', %6, "
                              "%7, '', %8);\n")
            .arg(slotList(QStringLiteral("S")), slotList(QStringLiteral("Y")), head,
                 quoted(doc.ckIdIn), s, price, money,
                 QStringLiteral("'0', '0', '0', '0', '0', '0', '0', '0', '0', '0'"));
    case DocumentKind::StocktakeGainLoss:
        // The price and amount of the line are not written for a stocktake; reprice() sets DJ and
        // MONEY from the cost.
        return QStringLiteral("INSERT INTO D8301A (NOID, WL_ID, K_ID, COL_ID, CK_ID, %1, DJ, MONEY, "
                              "NOTE) VALUES (%2, %3, '0', '0', '');\n")
            .arg(slotList(QStringLiteral("S")), head, s);
    case DocumentKind::PosBill:
        // This insert names no K_ID or COL_ID, so it cannot use head and passes its key values one
        // by one. reprice() has to find the style another way for the same reason.
        return QStringLiteral("INSERT INTO D712A (NOID, WL_ID, XH, CK_ID, %1, SJ, SMONEY, ODJ, "
                              "OMONEY, ZK, G, FLAG1, FLAG2, FLAG3, NOTE, VIPF) VALUES (%2, %3, '1', "
                              "%4, %5, %6, %7, %6, %7, '1', '0', '0', '0', '0', '', '1');\n")
            .arg(slotList(QStringLiteral("S")), quoted(doc.noid), quoted(line.wlId()),
                 quoted(doc.ckId), s, price, money);
    }
    return QString();
}

// The goods colours, stock rows and barcodes that the save adds when missing.
QString missingRows(DocumentKind kind, const Document &doc)
{
    const QString q = quoted(doc.noid);
    const QString line = lineTable(kind);
    // DISTINCT matters when several lines carry the same goods colour: NOT EXISTS sees the table
    // as it was before the statement and would let each of them through.
    const QString goodsColours =
        QStringLiteral("INSERT INTO D1801 (WL_ID, K_ID, COL_ID) SELECT DISTINCT A.WL_ID, A.K_ID, "
                       "A.COL_ID FROM %1 A WHERE A.NOID = %2 AND NOT EXISTS (SELECT 1 FROM D1801 "
                       "WHERE D1801.WL_ID = A.WL_ID);\n")
            .arg(line, q);
    switch (kind) {
    case DocumentKind::PurchaseReceipt:
        // The stock row takes its warehouse from the head, so the head must already be stored. The
        // inner join to D1800 means that a line whose style is not there adds no stock row.
        // Barcodes are matched on goods colour and M_INDEX together.
        return goodsColours
            + QStringLiteral("INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC) SELECT DISTINCT A.WL_ID, "
                             "H.CK_ID, S.CHECK_KC FROM D8101A A INNER JOIN D8101 H ON H.NOID = "
                             "A.NOID INNER JOIN D1800 S ON S.K_ID = A.K_ID WHERE A.NOID = %1 AND "
                             "NOT EXISTS (SELECT 1 FROM D1802 WHERE D1802.WL_ID = A.WL_ID AND "
                             "D1802.CK_ID = H.CK_ID);\n"
                             "INSERT INTO d1809 (WL_ID, M_INDEX, K_ID, TM) SELECT V.WL_ID, "
                             "V.mindex, V.K_ID, V.tm FROM V1809 V WHERE V.NOID = %1 AND NOT EXISTS "
                             "(SELECT 1 FROM D1809 WHERE D1809.WL_ID = V.WL_ID AND D1809.M_INDEX = "
                             "V.mindex);\n")
                  .arg(q);
    case DocumentKind::PurchaseReturn:
    case DocumentKind::SalesReturn:
        return goodsColours;
    case DocumentKind::Transfer:
        return goodsColours
            + QStringLiteral("INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC) SELECT V.WL_ID, V.CK_ID, "
                             "S.CHECK_KC FROM V_D8303A V INNER JOIN D1800 S ON S.K_ID = V.K_ID "
                             "WHERE V.NOID = %1 AND NOT EXISTS (SELECT 1 FROM D1802 WHERE "
                             "D1802.WL_ID = V.WL_ID AND D1802.CK_ID = V.CK_ID);\n")
                  .arg(q);
    case DocumentKind::Sales:
    case DocumentKind::StocktakeGainLoss:
    case DocumentKind::PosBill:
        return QString();
    }
    return QString();
}

// Replaces DJ and MONEY in all lines of the document with the style's cost: at a cost of 8, slots
// of 3 and 2 give a MONEY of 40.
QString reprice(DocumentKind kind, const Document &doc)
{
    if (kind == DocumentKind::PurchaseReceipt)
        return QString();   // the purchase price is the cost
    const QString line = lineTable(kind);
    // Bill lines are inserted without a style, so it is looked up in D1801 by goods colour.
    const QString style = kind == DocumentKind::PosBill
        ? QStringLiteral("(SELECT D1801.K_ID FROM D1801 WHERE D1801.WL_ID = D712A.WL_ID)")
        : line + QStringLiteral(".K_ID");
    // The coalesce turns an unknown style or an empty cost into 0; otherwise DJ and MONEY would
    // become NULL.
    const QString cost =
        QStringLiteral("coalesce((SELECT D1800.DJ FROM D1800 WHERE D1800.K_ID = %1), 0)").arg(style);
    // The cost expression %2 is repeated for MONEY because an UPDATE reads the old column values:
    // using DJ there would multiply by the price from before this statement.
    return QStringLiteral("UPDATE %1 SET DJ = %2, MONEY = round((%3) * %2, 2) WHERE NOID = %4;\n")
        .arg(line, cost, slotSum(line), quoted(doc.noid));
}

} // namespace

// Can be negative, since stocktake quantities are signed; an empty qty gives 0.
int DocumentLine::total() const
{
    int sum = 0;
    for (int q : qty)
        sum += q;
    return sum;
}


QString headTable(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::PurchaseReceipt:
        return QStringLiteral("D8101");
    case DocumentKind::PurchaseReturn:
        return QStringLiteral("D8102");
    case DocumentKind::Sales:
        return QStringLiteral("D8201");
    case DocumentKind::SalesReturn:
        return QStringLiteral("D8202");
    case DocumentKind::Transfer:
        return QStringLiteral("D8303");
    case DocumentKind::StocktakeGainLoss:
        return QStringLiteral("D8301");
    case DocumentKind::PosBill:
        return QStringLiteral("D712");
    }
    // Reached only by a value outside the enum, as the switch covers each kind.
    return QString();
}

// Relies on each line table being named as its head table plus "A", as in D8101 and D8101A; a new
// kind has to follow this.
QString lineTable(DocumentKind kind)
{
    return headTable(kind) + QLatin1Char('A');
}

QString saveBatch(DocumentKind kind, const Document &doc, bool edit)
{
    QString batch;
    // The old lines are deleted and written anew instead of being matched, so an edit may change
    // their number and order. The delete has to come before the inserts, because both use the same
    // NOID and it would remove the new lines too.
    if (edit) {
        batch += headUpdate(kind, doc);
        batch += QStringLiteral("DELETE FROM %1 WHERE NOID = %2;\n")
                     .arg(lineTable(kind), quoted(doc.noid));
    } else {
        batch += headInsert(kind, doc);
    }
    for (const DocumentLine &line : doc.lines)
        batch += lineInsert(kind, doc, line);
    batch += missingRows(kind, doc);
    batch += reprice(kind, doc);
    return batch;
}

// A single statement without the closing semicolon and line break that the saveBatch() parts
// carry, so it cannot simply be joined in front of another one. It names the head table only.
QString deleteBatch(DocumentKind kind, const QString &noid)
{
    return QStringLiteral("delete from %1 Where NOID=%2").arg(headTable(kind), quoted(noid));
}

} // namespace zarvo::testutil
