/*
 * Builds the receipt's entry and filter windows for the document list; the casts that read them
 * back rely on both factories below creating exactly those types.
 */
#include "u3201.h"

#include "u3201_1.h"
#include "u3201f.h"

TF3201::TF3201(QWidget *owner)
    : TTradeDocList(zarvo::trade::tradeDocSpec(zarvo::trade::TradeDoc::Receipt), owner)
{
}

TF3201_1 *TF3201::Entry() const
{
    return static_cast<TF3201_1 *>(TTradeDocList::Entry());
}

TF3201F *TF3201::FilterDialog() const
{
    return static_cast<TF3201F *>(TTradeDocList::FilterDialog());
}

zarvo::trade::TTradeDocEntry *TF3201::NewEntry()
{
    return new TF3201_1(this);
}

zarvo::trade::TTradeDocFilter *TF3201::NewFilter()
{
    return new TF3201F(this);
}
