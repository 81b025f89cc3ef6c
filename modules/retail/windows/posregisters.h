#pragma once
// The three small lists the till reads, on the flat-list pattern of the registers (loaded at once,
// no filter): points redemption options 718 (D705), shifts 711 (D711) and terminals 712 (D701).
// What differs between them is in their editors and in posregistersql.h.

#include "modules/base_data/registers/codenamelists.h"

#include "platform/kemo/ui/baseeditor.h"
#include "platform/kemo/ui/edits.h"

class QCheckBox;
class QLabel;

namespace zarvo::linkpack
{
class TFrm_Sys_LINK_CK;
}

// ---- points redemption options ------------------------------------------------------------------
class TF3718_1 : public zarvo::ui::TFrm_Base_Detail
{
    Q_OBJECT
public:
    explicit TF3718_1(QWidget *parent = nullptr);
    void RefreshData() override;
    void AllCheck() override;
    void SaveData() override;
    void VIPFExit();  // points: given, a number, not 0, not above 0
    void VIPFMExit(); // cash value: given, a number, not above 0

    zarvo::ui::TExtEdit *VIPF = nullptr;  // 積分
    zarvo::ui::TExtEdit *VIPFM = nullptr; // 代金
    zarvo::ui::TExtEdit *NOTE = nullptr;  // 說明
};

class TF3718 : public zarvo::registers::TCodeNameList
{
    Q_OBJECT
public:
    explicit TF3718(QWidget *parent = nullptr);
    void InitForm(const Trecord &record) override;
    TF3718_1 *EditorWindow() const { return m_editor; }

protected:
    void AdoQry_MainAfterOpen() override;

private:
    TF3718_1 *m_editor = nullptr;
};

// ---- shifts -------------------------------------------------------------------------------------
class TF3711_1 : public zarvo::ui::TFrm_Base_Detail
{
    Q_OBJECT
public:
    explicit TF3711_1(QWidget *parent = nullptr);
    void RefreshData() override;
    void SaveData() override;

    zarvo::ui::TExtEdit *Edit1 = nullptr; // 編號
    zarvo::ui::TExtEdit *Edit2 = nullptr; // 班次
};

class TF3711 : public zarvo::registers::TCodeNameList
{
    Q_OBJECT
public:
    explicit TF3711(QWidget *parent = nullptr);
    void InitForm(const Trecord &record) override;
    // Refuses a shift that bills or hand-overs name (their lists join it).
    void Act_DeleteExecute() override;
    TF3711_1 *EditorWindow() const { return m_editor; }

private:
    TF3711_1 *m_editor = nullptr;
};

// ---- terminals ----------------------------------------------------------------------------------
class TF3712_1 : public zarvo::ui::TFrm_Base_Detail
{
    Q_OBJECT
public:
    explicit TF3712_1(QWidget *parent = nullptr);
    void RefreshData() override;
    void SaveData() override;

    zarvo::ui::TExtEdit *Edit1 = nullptr;  // 終端代號 (always locked)
    zarvo::ui::TExtEdit *Edit2 = nullptr;  // 終端名稱
    zarvo::ui::TExtEdit *Edit3 = nullptr;  // 驗證碼
    zarvo::ui::TLinkEdit *CK_ID = nullptr; // 倉庫代號
    QLabel *BDATE = nullptr;               // 建立日期
    QLabel *EDATE = nullptr;               // 最後更改
    QCheckBox *T = nullptr;                // 停用
    QCheckBox *DB = nullptr;               // 啟用當班
    zarvo::linkpack::TFrm_Sys_LINK_CK *ckLookup = nullptr;

protected:
    void FormKeyDown(QKeyEvent *event) override;
};

class tF3712 : public zarvo::registers::TCodeNameList
{
    Q_OBJECT
public:
    explicit tF3712(QWidget *parent = nullptr);
    void InitForm(const Trecord &record) override;
    // Refuses a terminal that bills or hand-overs name.
    void Act_DeleteExecute() override;
    TF3712_1 *EditorWindow() const { return m_editor; }

protected:
    void FormCreate() override;

private:
    TF3712_1 *m_editor = nullptr;
};
