#pragma once
// The filters of the transfer, arrival check, stocktake and count entry lists: a date range, a
// number range and a few code edits, all kept in one table per list (StockFilterSpec).

#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/sysfilter.h"
#include "platform/linkpack/lookupdialogs.h"

#include <QVector>

class QLabel;

struct StockFilterCodeSpec {
    const char *name;        // object name of the edit
    const char *label;
    int lookupCode;          // warehouse check code (0: a plain text edit)
    const char *caption;     // caption part before the value
    const char *column;      // condition column
    bool oneWarehouseLocks;  // disabled (and without lookup) when G_CKCOUNT_R
};
struct StockFilterSpec {
    const char *title;
    const char *table;
    const char *numberLabel;
    const char *numberCaption;
    const char *dateCaption;
    QVector<StockFilterCodeSpec> codes;
};

class TStockDocFilter : public zarvo::ui::TFrm_Sys_Filter {
    Q_OBJECT
public:
    TStockDocFilter(const StockFilterSpec &kind, QWidget *owner);

    void InitForm() override;
    void EDATEChange();
    // The code edit named `name` (nullptr none).
    QLineEdit *Code(const QString &name) const;

    zarvo::ui::TExtEdit *Edit1 = nullptr;
    zarvo::ui::TExtEdit *Edit2 = nullptr;
    zarvo::ui::TDateEdit *BDATE = nullptr;
    zarvo::ui::TDateEdit *EDATE = nullptr;
    QLabel *titDATE = nullptr;

protected:
    void FormCreate() override;
    void FormKeyDown(QKeyEvent *event) override;
    void btn_okClick() override;

private:
    StockFilterSpec m_spec;
    QVector<QLineEdit *> m_codes;
    QVector<QLabel *> m_labels;
    QVector<zarvo::linkpack::TFrm_Sys_LINK_CK *> m_lookups;
};

// Transfers: out warehouse (locked to one warehouse readers) and in warehouse.
class TF3217F : public TStockDocFilter {
    Q_OBJECT
public:
    explicit TF3217F(QWidget *owner = nullptr);
};
// Arrival check: the roles swapped, the in warehouse is the reader's.
class TF3219F : public TStockDocFilter {
    Q_OBJECT
public:
    explicit TF3219F(QWidget *owner = nullptr);
};
class TF3218F : public TStockDocFilter {
    Q_OBJECT
public:
    explicit TF3218F(QWidget *owner = nullptr);
};
class TF3235F : public TStockDocFilter {
    Q_OBJECT
public:
    explicit TF3235F(QWidget *owner = nullptr);
};
