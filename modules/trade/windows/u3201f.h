#pragma once
// TF3201F: the filter of the purchase receipt list: date range, number range, supplier, the
// supplier's delivery note and warehouse (the receipt's row of TTradeDocFilter).

#include "tradedocwindows.h"

class TF3201F : public zarvo::trade::TTradeDocFilter {
    Q_OBJECT
public:
    explicit TF3201F(QWidget *owner = nullptr)
        : TTradeDocFilter(zarvo::trade::tradeDocSpec(zarvo::trade::TradeDoc::Receipt), owner)
    {
    }
};
