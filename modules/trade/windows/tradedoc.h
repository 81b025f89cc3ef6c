#pragma once
// The partner documents of the package without their windows: purchase receipt, purchase
// return, sale, sales return and branch order request. One table describes them
// (TradeDocSpec); the list and line queries, the warehouse-rights join, the filter's condition
// and caption, the head and line statements, the missing goods colours and the repricing of
// the save batch are derived from it. Every value goes in as a quoted literal.

#include "platform/kemo/decimal.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <array>

namespace zarvo::trade {

enum class TradeDoc { Receipt, PurchaseReturn, Sale, SalesReturn, BranchOrder };

// How the save writes a line.
enum class LineLayout {
    Receipt,      // D8101A positionally: ..., S0..S9, DJ, MONEY, NOTE (DJ/MONEY the grid's SJ/SMONEY)
    Return,       // positionally: ..., S0..S9, DJ 0, MONEY 0, SJ, SMONEY, NOTE (repriced after)
    Sale,         // named: ..., S0..S9, SJ, SMONEY, ZK, ODJ, OMONEY, NOTE, DJ 0, MONEY 0
    Order,        // named: ..., S0..S9, DJ, MONEY, NOTE (prices kept)
};

struct TradeDocSpec {
    TradeDoc doc;
    int module;
    const char *title;          // window title
    const char *head;           // head table ("D8201")
    const char *lines;          // line table ("D8201A")
    const char *partner;        // partner table ("d1102", "d1103"); "" none
    LineLayout layout;
    bool sendNo;                // the supplier's delivery note (receipt)
    bool listTotal;             // TOLMONEY in the list row
    bool approval;              // T, SK, SDATE
    bool addColours;            // missing D1801 rows in the batch
    bool reprice;               // DJ/MONEY of the lines from the style's average cost
    const char *numberCaption;  // entry and number check ("銷售單號")
    // Filter captions
    const char *dateCaption;     // " ●開單日期:"
    const char *partnerCaption;  // "●供應商：", " ●客戶："
    const char *warehouseCaption;
    const char *numberRangeCaption;
};

const TradeDocSpec &tradeDocSpec(TradeDoc doc);

// ---- queries ------------------------------------------------------------------------------------
// The list's head query with the marker "/*cb*/" where the rights join goes (no WHERE).
QString docHeadQuery(const TradeDocSpec &kind);
// The line query; the framework puts the quoted document number in place of "%s".
QString docLineQuery(const TradeDocSpec &kind);
// The head query with the marker replaced: with per-user warehouse rights the join on
// sys_USER_CK for `userId`, otherwise nothing.
QString withWarehouseRights(const QString &headQuery, bool rightsInForce, const QString &userId);
QString docExistsSql(const TradeDocSpec &kind, const QString &noid);

// ---- filter -------------------------------------------------------------------------------------
struct DocFilterInput {
    QDate from, to;
    QString daysLabel;        // the text of titDATE, "(30天)"
    QString partner;          // KH_ID
    QString sendNo;           // ExtEdit1 (receipt)
    QString warehouse;        // CK_ID
    QString noFrom, noTo;     // Edit1, Edit2
};
struct FilterTexts {
    QString condition;
    QString caption;
};
// The condition and caption of the filter's OK (the caller has refused from > to).
FilterTexts docFilterTexts(const TradeDocSpec &kind, const DocFilterInput &input);
// "(" + days from `from` to `to` counting both ends + "天)"; "" when a date is invalid.
QString daysLabel(const QDate &from, const QDate &to);

// ---- lines --------------------------------------------------------------------------------------
struct DocLine {
    QString kId, colId;
    std::array<QString, 10> qty;   // S0..S9 as the grid holds them
    QString price;                 // the grid's SJ
    QString money;                 // the grid's SMONEY
    QString note;
    QString odj, omoney, zk;       // tag price, tag amount, discount (sale)
    QString wlId() const { return kId + colId; }
};

// SMONEY of a line: STOT × SJ, exact.
zarvo::Decimal lineAmount(qint64 total, const zarvo::Decimal &price);
// An amount rounded to `decimals` places by rule 1 (nearest), 2 (up) or 3 (down).
zarvo::Decimal roundAmount(const zarvo::Decimal &amount, int rule, int decimals);
// price × factor to 4 places (the price columns' scale).
zarvo::Decimal priceTimes(const zarvo::Decimal &price, const zarvo::Decimal &factor);
// a / b to `decimals` places; false when b is 0.
bool divided(const zarvo::Decimal &a, const zarvo::Decimal &b, int decimals,
             zarvo::Decimal *out);
// A typed discount is a factor from 0 up to below 10.
bool discountAllowed(const zarvo::Decimal &zk);
QString discountMessage();

// ---- save ---------------------------------------------------------------------------------------
struct DocHead {
    QString mode;          // "Add", "CopyAdd" or "Edit"
    QString noid;
    QString state;         // T of a new document (G_SKSTR)
    QString partner, warehouse, bdate, sendId, sendNo, ywId, jyId, userId, note;
    QString total;         // TOLMONEY as text
};

// Head insert, or update and deletion of the lines ("Edit").
QString docHeadSql(const TradeDocSpec &kind, const DocHead &head);
// One line insert.
QString docLineSql(const TradeDocSpec &kind, const QString &noid, const QString &warehouse,
                   const DocLine &line);
// The goods colours of the document's lines that D1801 lacks (DISTINCT: two lines of one
// goods colour need one row).
QString docMissingColoursSql(const TradeDocSpec &kind, const QString &noid);
// DJ := the style's average cost, MONEY := quantity × that cost, for the document's lines.
QString docRepriceSql(const TradeDocSpec &kind, const QString &noid);
// The whole save of a return, sale or branch order as one batch: head, lines, missing goods
// colours (returns), repricing (returns and sales). The receipt has its own (receiptsql.h).
QString docSaveBatch(const TradeDocSpec &kind, const DocHead &head, const QVector<DocLine> &lines);

// The branch order requests of one warehouse (NOID, BDATE, NOTE), newest first, and the lines
// of one (K_ID, COL_ID, S0..S9).
QString branchOrdersSql(const QString &warehouse);
QString branchOrderLinesSql(const QString &noid);

} // namespace zarvo::trade
