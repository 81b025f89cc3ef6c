#pragma once
// TF3113_1 (customers, D1102) and TF3114_1 (suppliers, D1103): the partner editors of the lookup
// package, opened by the partner lists with a mode and the list's dataset. A save writes the
// partner row with its two subjects (partnerbatch.h) and then the list row.

#include "partnerbatch.h"

#include "platform/kemo/ui/baseeditor.h"
#include "platform/kemo/ui/edits.h"

namespace zarvo::linkpack
{

class TPartnerEditor : public zarvo::ui::TFrm_Base_Detail
{
    Q_OBJECT
public:
    TPartnerEditor(PartnerKind kind, QWidget *parent);

    void RefreshData() override;
    void SaveData() override;
    PartnerKind Kind() const { return m_kind; }

    zarvo::ui::TExtEdit *Edit1 = nullptr;     // KH_GYS_ID 代號
    zarvo::ui::TExtEdit *KG_NAME = nullptr;   // 簡稱
    zarvo::ui::TExtEdit *FULL_NAME = nullptr; // 全稱
    zarvo::ui::TExtEdit *FZR = nullptr;       // 負責人
    zarvo::ui::TExtEdit *TEL = nullptr;
    zarvo::ui::TExtEdit *TEL1 = nullptr; // 手機
    zarvo::ui::TExtEdit *FAX = nullptr;
    zarvo::ui::TExtEdit *GRADE = nullptr;    // 等級
    zarvo::ui::TLinkEdit *ADDR_ID = nullptr; // 所屬區域 (D1002)
    zarvo::ui::TLinkEdit *SEND_ID = nullptr; // 送貨方式 (D1011)
    zarvo::ui::TDateEdit *BDATE = nullptr;   // 開帳日期
    zarvo::ui::TExtEdit *ADDR = nullptr;     // 詳細地址
    zarvo::ui::TExtEdit *EMAIL = nullptr;
    zarvo::ui::TExtEdit *WEB = nullptr;
    zarvo::ui::TExtEdit *NOTE = nullptr;

private:
    void RegionExit();
    PartnerKind m_kind;
};

} // namespace zarvo::linkpack

class TF3113_1 : public zarvo::linkpack::TPartnerEditor
{
    Q_OBJECT
public:
    explicit TF3113_1(QWidget *parent = nullptr);
};

class TF3114_1 : public zarvo::linkpack::TPartnerEditor
{
    Q_OBJECT
public:
    explicit TF3114_1(QWidget *parent = nullptr);
};
