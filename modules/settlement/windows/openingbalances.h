#pragma once
// The opening balances of receivables (628, customers D1102) and payables (629, suppliers
// D1103): a grid over every partner in which only BEGIN_MONEY can be changed, saved through
// ApplyUpdate keyed by KH_GYS_ID. A typed value that is not a number is refused and the cell
// keeps its value; a refused save keeps the grid's values.

#include "settlementsql.h"

#include "platform/kemo/ui/baselist.h"

class TOpeningBalances : public zarvo::ui::TFrm_Base_Inner {
    Q_OBJECT
public:
    TOpeningBalances(const zarvo::settlement::SettlementSpec &twin, QWidget *owner);

    void InitForm(const Trecord &record) override;
    void SaveData() override;
    // Any column entered sends the cursor back to BEGIN_MONEY.
    void DBGridEhColEnter(int row, const QString &field);

protected:
    void FormCreate() override;

private:
    void SetBeginMoney(int row, const QString &text);

    const zarvo::settlement::SettlementSpec &m_spec;
};

class TIW628 : public TOpeningBalances {
    Q_OBJECT
public:
    explicit TIW628(QWidget *owner = nullptr)
        : TOpeningBalances(zarvo::settlement::receivables(), owner) {}
};

class TIW629 : public TOpeningBalances {
    Q_OBJECT
public:
    explicit TIW629(QWidget *owner = nullptr)
        : TOpeningBalances(zarvo::settlement::payables(), owner) {}
};
