#pragma once
// TF3201_1: the purchase receipt entry (module 201), the receipt's row of TTradeDocEntry plus
// its typed barcodes. The list opens it for adding, copying, changing and viewing one receipt;
// report drill-downs open it read-only through OpenNoid.

#include "tradedocwindows.h"

class TF3201_1 : public zarvo::trade::TTradeDocEntry {
    Q_OBJECT
public:
    explicit TF3201_1(QWidget *owner = nullptr);

    void RefreshData() override;

    // The typed-barcode dataset (wl_id, TM, M_INDEX).
    zarvo::Dataset *tm = nullptr;

protected:
    void FormCreate() override;
    // The receipt's own batch: stock rows, barcodes and the typed barcodes besides.
    QString SaveBatch(const zarvo::trade::DocHead &head,
                      const QVector<zarvo::trade::DocLine> &lines) override;

private:
    void resetTm();
};
