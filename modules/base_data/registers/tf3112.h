/*
 * Three cooperating windows, where the list owns one editor and one filter and keeps pointers to
 * both. InitForm creates them on its first call, so EditorWindow and FilterWindow return null
 * until then.
 */
#pragma once
// Module 112: staff and salespeople (D1101): the list TF3112, its editor TF3112_1 and the
// filter TF3112F.

#include "platform/kemo/ui/baseeditor.h"
#include "platform/kemo/ui/baselist.h"
#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/sysfilter.h"

class QCheckBox;

namespace zarvo::linkpack
{
class TFrm_Sys_LINK;
}

class TF3112_1 : public zarvo::ui::TFrm_Base_Detail
{
    Q_OBJECT
public:
    explicit TF3112_1(QWidget *parent = nullptr);
    void RefreshData() override;
    void AllCheck() override;
    void SaveData() override;

    zarvo::ui::TExtEdit *Edit1 = nullptr;  // 代號
    zarvo::ui::TExtEdit *Edit2 = nullptr;  // 名稱
    zarvo::ui::TLinkEdit *BM_ID = nullptr; // 部門
    zarvo::ui::TExtEdit *Edit3 = nullptr;  // 電話
    zarvo::ui::TExtEdit *Edit4 = nullptr;  // 傳真
    zarvo::ui::TExtEdit *Edit5 = nullptr;  // 地址 (ADDR)
    zarvo::ui::TExtEdit *Edit6 = nullptr;  // EMAIL
    zarvo::ui::TExtEdit *TC = nullptr;     // 提成比
    zarvo::ui::TDateEdit *BDATE = nullptr; // 合同日期
    zarvo::ui::TDateEdit *EDATE = nullptr; // 結束日期
    QCheckBox *CB1 = nullptr;              // 離職否
    zarvo::ui::TExtEdit *Edit7 = nullptr;  // 備注

    // Runs on leaving the ratio edit and from AllCheck; it aborts the current action when the
    // ratio is not acceptable.
    void TCExit();

private:
    // Bound to BM_ID in the constructor, which also makes this editor its parent.
    zarvo::linkpack::TFrm_Sys_LINK *m_deptLookup = nullptr;
};

class TF3112F : public zarvo::ui::TFrm_Sys_Filter
{
    Q_OBJECT
public:
    explicit TF3112F(QWidget *parent = nullptr);
    zarvo::ui::TExtEdit *Edit1 = nullptr;

protected:
    // Sets the condition and the caption from Edit1 after the base handling.
    void btn_okClick() override;
    void FormKeyDown(QKeyEvent *event) override;
};

class TF3112 : public zarvo::ui::TFrm_Base_Outer
{
    Q_OBJECT
public:
    explicit TF3112(QWidget *parent = nullptr);
    void InitForm(const Trecord &record) override;
    TF3112_1 *EditorWindow() const { return m_editor; }
    TF3112F *FilterWindow() const { return m_filter; }

private:
    // Both pointers refer to children of the list, so Qt deletes them with it.
    TF3112_1 *m_editor = nullptr;
    TF3112F *m_filter = nullptr;
};
