#pragma once
// The purchase receipt without its windows: the shared partner-document builder (tradedoc.h)
// on the receipt's row of the table, plus what only the receipt writes: stock rows and
// barcodes in its save batch. The windows of module 201 gather the values from their controls
// and call these.

#include "tradedoc.h"

#include <QStringList>

namespace zarvo::trade {

inline const TradeDocSpec &receiptSpec() { return tradeDocSpec(TradeDoc::Receipt); }

// The list's head query with the marker "/*cb*/" before the last join (no WHERE).
inline QString receiptHeadQuery() { return docHeadQuery(receiptSpec()); }
// The line query; the framework puts the quoted document number in place of "%s".
inline QString receiptLineQuery() { return docLineQuery(receiptSpec()); }

// ---- filter -------------------------------------------------------------------------------------
struct ReceiptFilterInput {
    QDate from, to;
    QString daysLabel;        // the text of titDATE, "(30天)"
    QString supplier;         // KH_ID
    QString sendNo;           // ExtEdit1, the supplier's delivery note
    QString warehouse;        // CK_ID
    QString noFrom, noTo;     // Edit1, Edit2
};
// The condition and caption of the filter's OK (the caller has refused from > to).
FilterTexts receiptFilterTexts(const ReceiptFilterInput &input);

// ---- lines --------------------------------------------------------------------------------------
using ReceiptLine = DocLine;

// The message of the line check.
QString badLineMessage();
// Index of the first line that fails the check (a size slot below 0, or a total not above 0),
// -1 when every line passes. `totals` are the lines' STOT values.
int firstBadLine(const QVector<std::array<qint64, 10>> &slotValues,
                 const QVector<qint64> &totals);

// ---- save ---------------------------------------------------------------------------------------
struct ReceiptHead : DocHead {
    QString supplier;      // the partner
};
struct TypedBarcode {
    QString wlId, tm, mIndex;
};

// The whole save of one receipt as one batch, statements in this order: head (insert, or
// update and delete the lines), the lines, missing goods colours, missing stock rows, missing
// barcodes from V1809, then the typed barcodes (only when `writeTyped`). Every value is a
// quoted literal.
QString receiptSaveBatch(const ReceiptHead &head, const QVector<ReceiptLine> &lines,
                         const QVector<TypedBarcode> &typed, bool writeTyped);

// The existence check of a typed document number.
inline QString receiptExistsSql(const QString &noid) { return docExistsSql(receiptSpec(), noid); }
// The typed barcodes of one receipt's goods with barcode rule 1 (wl_id, M_INDEX, TM).
QString typedBarcodesSql(const QString &noid);

} // namespace zarvo::trade
