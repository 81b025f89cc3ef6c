#pragma once
// The stock reports without their windows: the call texts of the movement procedure SYS_ZM
// (252, 253, 254 and one goods colour's movements), the stock query's SELECT (255) and the
// distribution's pivot call SYS_JX (256), with their captions. Typed codes enter as quoted
// literals; the warehouse rights are the reports' subquery scope.

#include "platform/kemo/reportsql.h"

#include <QString>

namespace zarvo::trade {

struct StockMoveChoice {
    bool detail = false;            // 254: @param=1
    int layout = 0;                 // 0 colour and size, 1 style, 2 category
    zarvo::report::ReportPeriod period;
    QString warehouse, code;        // typed
    bool onlyMoved = true;          // "隻顯示有業務的商品" (ignored with a code)
    bool rightsInForce = false;
    QString userId;
};

// "EXEC SYS_ZM [@param=1,]@param3=<layout>,@BDATE='…',@EDATE='<end + 1>',@ck_id1='…'" and the
// code, "only moved" and rights arguments; the window appends ",@param2=<cost>" where it shows
// amounts.
QString stockMoveCall(const StockMoveChoice &choice);
// "MM-DD 至 MM-DD (n天)" + " ●條碼/款號:<code>" + " ●倉庫=<warehouse>".
QString stockMoveCaption(const StockMoveChoice &choice);
// The movements of one goods colour (K_ID + COL_ID) at a warehouse ("zz" in any case: all).
QString goodsColourCall(const zarvo::report::ReportPeriod &period, const QString &warehouse,
                        const QString &goodsColour, bool rightsInForce, const QString &userId,
                        bool costVisible);
// The code check of the dialogs: barcodes, and styles also without barcode rows.
QString codeCheckSql(const QString &code);

struct StockQueryChoice {
    bool summary = false;        // over all warehouses
    bool styleFirst = true;      // detail order: style, else warehouse
    bool onlyStock = true;       // "隻顯示有庫存的商品"
    QString warehouse, style;
    bool rightsInForce = false;
    QString userId;
    bool costVisible = true;
};
// Rows the detail mode shows at most (one more is read to tell that rows were cut).
constexpr int kStockQueryMaxRows = 10000;
QString stockQueryCondition(const StockQueryChoice &choice);
QString stockQueryCaption(const StockQueryChoice &choice, const QString &modeText,
                          const QString &orderText);
QString stockQuerySql(const StockQueryChoice &choice);

// The distribution's condition (style equality, warehouse range), caption and SYS_JX call.
QString distributionCondition(const QString &style, const QString &from, const QString &to);
QString distributionCaption(const QString &style, const QString &from, const QString &to);
QString distributionCall(const QString &condition, bool rightsInForce, const QString &userId);

} // namespace zarvo::trade
