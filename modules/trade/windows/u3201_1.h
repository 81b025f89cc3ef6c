#pragma once
// TF3201_1: the purchase receipt entry (module 201). The list opens it for adding, copying,
// changing and viewing one receipt; report drill-downs open it read-only through OpenNoid.

#include "platform/linkpack/entrybodyc.h"
#include "platform/linkpack/lookupdialogs.h"

#include "platform/kemo/ui/edits.h"

class QLabel;

class TF3201_1 : public zarvo::linkpack::TFrm_Base_Entry_BodyC {
    Q_OBJECT
public:
    explicit TF3201_1(QWidget *owner = nullptr);

    void RefreshData() override;
    void AllCheck() override;
    void SaveData() override;
    void SaveHeadData() override;
    void OpenNoid(const QString &noid) override;
    void Act_QuitExecute() override;

    // Number check on leaving Edit1.
    void Edit1Exit();

    // Head controls
    zarvo::ui::TExtEdit *Edit1 = nullptr;
    zarvo::ui::TDateEdit *BDATE = nullptr;
    zarvo::ui::TLinkEdit *KH_GYS_ID = nullptr;
    zarvo::ui::TLinkEdit *YW_ID = nullptr;
    zarvo::ui::TLinkEdit *SEND_ID = nullptr;
    zarvo::ui::TLinkEdit *CK_ID = nullptr;
    zarvo::ui::TLinkEdit *JY_ID = nullptr;
    zarvo::ui::TExtEdit *send_no = nullptr;
    zarvo::ui::TExtEdit *NOTE = nullptr;
    QLabel *KG_NAME = nullptr;
    QLabel *YW_NAME = nullptr;
    QLabel *SEND_NAME = nullptr;
    QLabel *CK_NAME = nullptr;
    QLabel *JY_NAME = nullptr;
    QLabel *USER_NAME = nullptr;
    QLabel *EDATE = nullptr;   // last change

    // The typed-barcode dataset (wl_id, TM, M_INDEX).
    zarvo::Dataset *tm = nullptr;

    zarvo::linkpack::TFrm_Sys_LINK_KH *khLookup = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_CK *ckLookup = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_SEND *sendLookup = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_JY *jyLookup = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_YW *ywLookup = nullptr;

protected:
    void FormCreate() override;
    void SetFloatText(const QString &field, const QString &text) override;

private:
    void resetTm();
};
