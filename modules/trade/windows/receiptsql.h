#pragma once
// The purchase receipt without its windows: the list and line queries, the warehouse-rights
// join, the filter's condition and caption, the line check, the line amount and the save batch.
// The windows of module 201 only gather the values from their controls and call these.

#include "platform/kemo/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

namespace zarvo::trade {

// The list's head query with the marker "/*cb*/" before the last join (no WHERE).
QString receiptHeadQuery();
// The line query; the framework puts the quoted document number in place of "%s".
QString receiptLineQuery();
// The head query with the marker replaced: with per-user warehouse rights the join on
// sys_USER_CK for `userId` (a quoted literal), otherwise nothing.
QString withWarehouseRights(const QString &headQuery, bool rightsInForce, const QString &userId);

// ---- filter -------------------------------------------------------------------------------------
struct ReceiptFilterInput {
    QDate from, to;
    QString daysLabel;        // the text of titDATE, "(30天)"
    QString supplier;         // KH_ID
    QString sendNo;           // ExtEdit1, the supplier's delivery note
    QString warehouse;        // CK_ID
    QString noFrom, noTo;     // Edit1, Edit2
};
struct FilterTexts {
    QString condition;
    QString caption;
};
// The condition and caption of the filter's OK (the caller has refused from > to).
FilterTexts receiptFilterTexts(const ReceiptFilterInput &input);
// "(" + days from `from` to `to` counting both ends + "天)"; "" when a date is invalid.
QString daysLabel(const QDate &from, const QDate &to);

// ---- lines --------------------------------------------------------------------------------------
struct ReceiptLine {
    QString kId, colId;
    std::array<QString, 10> qty;   // S0..S9 as the grid holds them
    QString price;                 // DJ (the grid's SJ)
    QString money;                 // MONEY (the grid's SMONEY)
    QString note;
    QString wlId() const { return kId + colId; }
};

// The message of the line check.
QString badLineMessage();
// Index of the first line that fails the check (a size slot below 0, or a total not above 0),
// -1 when every line passes. `totals` are the lines' STOT values.
int firstBadLine(const QVector<std::array<qint64, 10>> &slotValues,
                 const QVector<qint64> &totals);

// SMONEY of a line: STOT × SJ, exact.
zarvo::Decimal lineAmount(qint64 total, const zarvo::Decimal &price);

// ---- save ---------------------------------------------------------------------------------------
struct ReceiptHead {
    QString mode;          // "Add", "CopyAdd" or "Edit"
    QString noid;
    QString state;         // T of a new receipt (G_SKSTR)
    QString supplier, warehouse, bdate, sendId, sendNo, ywId, jyId, userId, note;
    QString total;         // TOLMONEY as text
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
QString receiptExistsSql(const QString &noid);
// The typed barcodes of one receipt's goods with barcode rule 1 (wl_id, M_INDEX, TM).
QString typedBarcodesSql(const QString &noid);

} // namespace zarvo::trade
