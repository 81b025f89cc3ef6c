#pragma once
// TF3201F: the filter of the purchase receipt list: date range, number range, supplier,
// the supplier's delivery note and warehouse.

#include "platform/kemo/ui/sysfilter.h"
#include "platform/kemo/ui/edits.h"
#include "platform/linkpack/lookupdialogs.h"

class QLabel;

class TF3201F : public zarvo::ui::TFrm_Sys_Filter {
    Q_OBJECT
public:
    explicit TF3201F(QWidget *owner = nullptr);

    void InitForm() override;

    zarvo::ui::TExtEdit *Edit1 = nullptr;
    zarvo::ui::TExtEdit *Edit2 = nullptr;
    zarvo::ui::TExtEdit *ExtEdit1 = nullptr;
    zarvo::ui::TLinkEdit *KH_ID = nullptr;
    zarvo::ui::TLinkEdit *CK_ID = nullptr;
    zarvo::ui::TDateEdit *BDATE = nullptr;
    zarvo::ui::TDateEdit *EDATE = nullptr;
    QLabel *titDATE = nullptr;
    QLabel *lbl_CK = nullptr;

    zarvo::linkpack::TFrm_Sys_LINK_KH *khLookup = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_CK *ckLookup = nullptr;

    void EDATEChange();

protected:
    void FormCreate() override;
    void FormKeyDown(QKeyEvent *event) override;
    void btn_okClick() override;
};
