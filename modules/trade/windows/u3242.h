#pragma once
// Module 242 "庫存期間月結": TF3242 moves the open stock period (SYS_CO.CK_END_DATE) a month on or
// back, starts the balance check (TF3242_1, V_CHECKKC, repair under "342") and the cost
// recomputation (SYS_CBKS, its negative rows in TF3242_2). The month arithmetic runs in the
// database on the stored date. Everything that changes data needs the modify right.

#include "platform/kemo/dataset.h"
#include "platform/kemo/ui/basedialog.h"
#include "platform/kemo/ui/baseeditor.h"

class QLabel;
class QPushButton;

namespace zarvo::ui {
class TDBGridEh;
}

// "UPDATE SYS_CO SET CK_END_DATE = <first day of the month after / before the stored one>".
QString periodMoveSql(bool close);
// The repair batch: stock rows to the recomputed V_CHECKKC figures, then D1800.KC where it
// differs, with MONEY = KC x DJ there.
QString stockRepairBatch();
// "<n>月份"; the month label of a period start date.
QString monthLabel(const QDate &date);

class TF3242 : public zarvo::ui::TFrm_Base_Dialog {
    Q_OBJECT
public:
    explicit TF3242(QWidget *parent = nullptr);
    void InitForm(const Trecord &record) override;

    QLabel *BDATE = nullptr;
    QLabel *EDATE = nullptr;
    QPushButton *btn_c = nullptr;          // 反結
    QPushButton *bth_kcchk = nullptr;      // 帳目平衡檢查
    QPushButton *bsSkinButton1 = nullptr;  // 開始進行成本重算

    void RefreshMonths();
    void MovePeriod(bool close);
    void bth_kcchkClick();
    void bsSkinButton1Click();

protected:
    void btn_okClick() override;
};

class TF3242_1 : public zarvo::ui::TFrm_Base_Dialog {
    Q_OBJECT
public:
    explicit TF3242_1(QWidget *parent = nullptr);
    // The rows of V_CHECKKC; equal slots are zeroed in this window's copy.
    void InitForm(const zarvo::Dataset &rows);
    void SetRepairAllowed(bool allowed);
    void RetitleSizes();
    // The double click: the current goods colour's movements (TF3255_1).
    void OpenMovements();

    zarvo::Dataset *AdoQry_Main = nullptr;
    zarvo::ui::TDBGridEh *DBGridEh = nullptr;

protected:
    void btn_okClick() override;
};

class TF3242_2 : public zarvo::ui::TFrm_Base_Detail {
    Q_OBJECT
public:
    explicit TF3242_2(QWidget *parent = nullptr);
    void INIT(const zarvo::Dataset &rows);

    zarvo::Dataset *AdoQry_Main = nullptr;
    zarvo::ui::TDBGridEh *DBGridEh = nullptr;
};
