#pragma once
// TF3201: the purchase receipt list (module 201), the receipt's row of the partner-document
// windows (tradedocwindows.h). It owns the entry TF3201_1 and the filter TF3201F; approval and
// deletion are the document list's own actions.

#include "tradedocwindows.h"

class TF3201_1;
class TF3201F;

class TF3201 : public zarvo::trade::TTradeDocList {
    Q_OBJECT
public:
    explicit TF3201(QWidget *owner = nullptr);

    TF3201_1 *Entry() const;
    TF3201F *FilterDialog() const;

protected:
    zarvo::trade::TTradeDocEntry *NewEntry() override;
    zarvo::trade::TTradeDocFilter *NewFilter() override;
};
