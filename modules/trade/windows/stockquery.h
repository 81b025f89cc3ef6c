#pragma once
// The stock query (255: the book stock per stock row or per goods colour over all warehouses,
// sizes titled from the current row's size group) and the stock distribution (256: one line
// per style, one column per warehouse, pivoted by SYS_JX; zeros drawn empty).

#include "stockreportsql.h"

#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/reportwindows.h"
#include "platform/kemo/ui/sysfilter.h"
#include "platform/linkpack/lookupdialogs.h"

class QCheckBox;
class QLabel;
class QRadioButton;

class TF3255F : public zarvo::ui::TFrm_Sys_Filter {
    Q_OBJECT
public:
    explicit TF3255F(QWidget *owner = nullptr);

    zarvo::trade::StockQueryChoice Choice() const;
    void BSCHK2_2Click();

    QRadioButton *BSCHK2_2 = nullptr;   // 明細顯示(區分倉庫)
    QRadioButton *BSCHK2_1 = nullptr;   // 匯總顯示(不區分倉庫)
    QRadioButton *o1 = nullptr;         // 以款號優先
    QRadioButton *o2 = nullptr;         // 以倉庫優先
    QCheckBox *BSCHK2_3 = nullptr;      // 隻顯示有庫存的商品
    zarvo::ui::TLinkEdit *wl_id = nullptr;
    zarvo::ui::TLinkEdit *CK_ID = nullptr;
    QLabel *lbl_CK = nullptr;
    zarvo::linkpack::TVQ_LINK_K *kLookup = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_CK *ckLookup = nullptr;

protected:
    void FormCreate() override;
    void btn_okClick() override;
    void FormKeyDown(QKeyEvent *event) override;
};

class TF3255 : public zarvo::ui::TFrm_Report_Base {
    Q_OBJECT
public:
    explicit TF3255(QWidget *owner = nullptr);

    void InitForm(const Trecord &record) override;
    void Act_LocateExecute() override;
    void RetitleSizes() override;
    TF3255F *FilterDialog() const { return m_filterDialog; }
    // Whether the last detail load was cut at the row limit.
    bool RowsCut() const { return m_cut; }

protected:
    void FormCreate() override;

private:
    TF3255F *m_filterDialog = nullptr;
    bool m_cut = false;
};

class TF3256F : public zarvo::ui::TFrm_Sys_Filter {
    Q_OBJECT
public:
    explicit TF3256F(QWidget *owner = nullptr);

    zarvo::ui::TLinkEdit *WL_ID = nullptr;
    zarvo::ui::TLinkEdit *CK_ID1 = nullptr;
    zarvo::ui::TLinkEdit *CK_ID2 = nullptr;
    zarvo::linkpack::TVQ_LINK_K *kLookup = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_CK *ck1Lookup = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_CK *ck2Lookup = nullptr;

protected:
    void FormCreate() override;
    void btn_okClick() override;
    void FormKeyDown(QKeyEvent *event) override;
};

class TF3256 : public zarvo::ui::TFrm_Report_Base {
    Q_OBJECT
public:
    explicit TF3256(QWidget *owner = nullptr);

    void InitForm(const Trecord &record) override;
    void Act_LocateExecute() override;
    TF3256F *FilterDialog() const { return m_filterDialog; }

protected:
    void AdoQry_MainAfterOpen() override;

private:
    TF3256F *m_filterDialog = nullptr;
};
