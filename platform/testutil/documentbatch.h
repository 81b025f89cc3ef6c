#pragma once
// Save and delete batches of the stock documents, written as the document windows write them: one
// SQL batch per save (insert the head, or update it and delete its lines; insert every line; add
// the goods colours, stock rows and barcodes that are missing; reprice the lines from the style's
// average cost except for purchase receipts). Returns carry their price and amount in SJ and
// SMONEY, as the return windows write them. Every value is a quoted literal, quotes doubled.
// Used by the data tests and the benchmarks.

#include <QString>
#include <QVector>

namespace zarvo::testutil {

enum class DocumentKind {
    PurchaseReceipt,   // D8101 / D8101A
    PurchaseReturn,    // D8102 / D8102A
    Sales,             // D8201 / D8201A
    SalesReturn,       // D8202 / D8202A
    Transfer,          // D8303 / D8303A (CK_ID out, CK_ID_IN in)
    StocktakeGainLoss, // D8301 / D8301A (signed quantities)
    PosBill,           // D712 / D712A
};

struct DocumentLine {
    QString kId;           // style
    QString colId;         // colour; the goods colour is kId + colId
    QVector<int> qty;      // S0.. (missing slots are 0)
    QString price;         // purchase price (receipt) or selling price, as text
    QString money;         // line amount as text; empty: qty total x price
    QString wlId() const { return kId + colId; }
    int total() const;
};

struct Document {
    QString noid;
    QString ckId;          // warehouse (out warehouse of a transfer)
    QString ckIdIn;        // in warehouse of a transfer
    QString partner;       // supplier or customer
    QString bdate = QStringLiteral("2026-01-05");
    QString state = QStringLiteral("1");   // T
    QString jyId = QStringLiteral("1");    // settlement account (1 cash, 2 on account, 0 offset)
    QString ywId = QStringLiteral("01");   // salesperson
    QString member;                        // bills: VIPID ("" none)
    QString time = QStringLiteral("10:00:00");   // bills: the time of BDATE
    QVector<DocumentLine> lines;
};

QString headTable(DocumentKind kind);
QString lineTable(DocumentKind kind);

// The save batch; `edit` true: the document exists and is rewritten.
QString saveBatch(DocumentKind kind, const Document &doc, bool edit);
// The list's delete: "delete from <head> Where NOID=<number>".
QString deleteBatch(DocumentKind kind, const QString &noid);

} // namespace zarvo::testutil
