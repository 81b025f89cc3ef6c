#pragma once
// The transfer (module 217) and its arrival check (module 219) without windows: the list and
// line queries, the guard that keeps a checked-in transfer from being rewritten, the transfer's
// save batch and the check-in's save batch.

#include <QString>
#include <QVector>

#include <array>

namespace zarvo::trade {

// The transfer list: head with the per-document totals SL and SMON; "/*cb*/" before the in
// warehouse's join (rights bind the out warehouse, d1007.CK_ID).
QString transferHeadQuery();
// The arrival check list: "/*cb*/" before sys_user; T is the received flag. Rights bind the in
// warehouse (d1007_1.CK_ID): the receiving shop sees what comes to it.
QString checkInHeadQuery();
// The line query of both (shipped S0..S9, received Y0..Y9).
QString transferLineQuery();

// The text that refuses a change of a checked-in transfer.
QString checkedInMessage();
// A statement that fails the batch with checkedInMessage() when transfer `noid` is received or
// has any received quantity.
QString checkedInGuard(const QString &noid);
// Whether transfer `noid` is checked in (one row: 1 or 0).
QString checkedInQuery(const QString &noid);

// The list's delete, with the guard first.
QString transferDeleteBatch(const QString &noid);

struct TransferHead {
    QString mode;          // "Add", "CopyAdd" or "Edit"
    QString noid;
    QString state;         // T of a new transfer (G_SKSTR)
    QString warehouse;     // out
    QString warehouseIn;   // in
    QString bdate, handler, userId, note;
};
struct TransferLine {
    QString kId, colId;
    std::array<QString, 10> qty;
    QString price;   // SJ, the tag price
    QString money;   // SMONEY
    QString note;
    QString wlId() const { return kId + colId; }
};

// The guard, the head (insert, or update and delete the lines), the 31-column lines (received
// quantities 0), missing goods colours, missing stock rows of both warehouses through V_D8303A,
// then the repricing.
QString transferSaveBatch(const TransferHead &head, const QVector<TransferLine> &lines);

struct CheckInLine {
    QString wlId;
    std::array<qint64, 10> received{};
};
// The check-in: the received flag, time, receiver, remark and difference of the head, then the
// received quantities per goods colour. Shipped quantities, T and EDATE stay.
QString checkInSaveBatch(const QString &noid, bool received, const QString &userName,
                         const QString &note, qint64 difference,
                         const QVector<CheckInLine> &lines);

// Same comparison as the entry: trimmed and upper-cased.
bool sameWarehouse(const QString &a, const QString &b);

} // namespace zarvo::trade
