#pragma once
// Pieces that the transfer, arrival check, stocktake and count entry share: the warehouse-rights
// join on a chosen warehouse column, the filter's condition and caption, the repricing of a
// line table from the style's average cost and the size sums.

#include <QDate>
#include <QString>
#include <QVector>

namespace zarvo::trade {

// The head query with "/*cb*/" replaced: with per-user warehouse rights the join of
// sys_USER_CK on `column` (e.g. "d1007.CK_ID") for `userId`, otherwise nothing.
QString withRightsOn(const QString &headQuery, bool rightsInForce, const QString &userId,
                     const QString &column);

// "<t>.S0+<t>.S1+...+<t>.S9" (`prefix` "S" or "Y").
QString slotSum(const QString &table, const QString &prefix = QStringLiteral("S"));

// Sets DJ to the style's average cost and MONEY to the quantity total times it, for the lines
// of one document.
QString repriceSql(const QString &lineTable, const QString &noid);

struct StockFilterCode {
    QString caption;   // " ●倉庫：" ...
    QString column;    // "d1007.ck_ID"
    QString value;
};
struct StockFilterInput {
    QString table;              // head table of the conditions on BDATE and NOID
    QDate from, to;
    QString daysLabel;          // titDATE
    QString dateCaption;        // " ●開單日期:" or " ●開單日期："
    QVector<StockFilterCode> codes;
    QString numberCaption;      // " ●調拔單號:" ...
    QString noFrom, noTo;
};
struct StockFilterTexts {
    QString condition;
    QString caption;
};
StockFilterTexts stockFilterTexts(const StockFilterInput &input);

} // namespace zarvo::trade
