#pragma once
// The member editor TF3701_1 ("會員信息管理"), shared by the back office's member list and the
// point of sale, which links this library (zarvo_retail_member) and opens the editor stand-alone:
//
//     auto *editor = new TF3701_1(mainWindow);   // once
//     editor->SetStatus(nullptr);                // on each use: "Add" under module key 701
//     zarvo::ui::RunModal(editor);
//     const QString card = editor->CardResult;   // "*" + the new card number, "" when cancelled
//
// Card numbers: with GPARAM29 > 0 a new member's number is drawn by GetNOID("701" key, "",
// GPARAM29) only when OK is pressed (numbers some member already holds are skipped); otherwise
// it is typed and must not exist. An edit never writes the points and balances (the till does).

#include "platform/kemo/dataset.h"
#include "platform/kemo/ui/baseeditor.h"
#include "platform/kemo/ui/edits.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;

class TF3701_1 : public zarvo::ui::TFrm_Base_Detail
{
    Q_OBJECT
public:
    explicit TF3701_1(QWidget *parent = nullptr);

    void RefreshData() override;
    void AllCheck() override;
    void SaveData() override;

    // The card number's exit (also run by SaveData for a new member): draws the number when
    // numbers are automatic, checks it, refuses one that exists.
    void Edit1Exit();
    // The birthday's exit: normalises the text, refuses one that is no month.day.
    void Edit8Exit();

    // Stand-alone use at the till: module key "701", the editor's own dataset as the list,
    // "Add". Clears CardResult, so a cancelled dialog hands back nothing.
    void SetStatus(zarvo::Dataset *unused);
    bool StandAlone() const { return m_standAlone; }
    QString CardResult; // "*" + the card number saved stand-alone

    zarvo::ui::TExtEdit *Edit1 = nullptr;  // 會員卡號
    zarvo::ui::TExtEdit *Edit2 = nullptr;  // 稱呼
    zarvo::ui::TExtEdit *Edit3 = nullptr;  // 年齡
    zarvo::ui::TExtEdit *Edit4 = nullptr;  // 電話
    zarvo::ui::TExtEdit *EDIT5 = nullptr;  // 職業
    zarvo::ui::TExtEdit *Edit6 = nullptr;  // 電郵
    zarvo::ui::TExtEdit *EDIT7 = nullptr;  // 地址
    zarvo::ui::TDateEdit *BDATE = nullptr; // 開卡日期
    zarvo::ui::TDateEdit *EDATE = nullptr; // 有效日期
    zarvo::ui::TExtEdit *Edit8 = nullptr;  // 生日 (month.day)
    QComboBox *ComboBox1 = nullptr;        // 等級 一級..五級
    QDoubleSpinBox *ZK = nullptr;          // 折扣 0.01..1
    QLabel *F = nullptr;                   // 累計積分 (read only)
    zarvo::ui::TExtEdit *VIPF = nullptr;   // 初始積分
    QLabel *VIPm = nullptr;                // 餘額 (read only)
    zarvo::ui::TExtEdit *VIPM_B = nullptr; // 初始餘額
    zarvo::ui::TExtEdit *note = nullptr;   // 備注
    QComboBox *ComboBox2 = nullptr;        // 狀態 啟用/停用/掛失

private:
    zarvo::Dataset m_a; // stands in for the list in stand-alone mode
    bool m_standAlone = false;
};
