#pragma once
// Module 704, the promotion schemes: the list TF3704 (one line per warehouse, modify and view
// only), the scheme dialog TF3704_1 (the eleven rows of one warehouse) and the style selection
// TF3704_2 (the styles of one row). The tills read the saved schemes through the view VD704.

#include "schemesql.h"

#include "platform/kemo/dataset.h"
#include "platform/kemo/ui/baseeditor.h"
#include "platform/kemo/ui/baselist.h"
#include "platform/kemo/ui/edits.h"

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace zarvo::ui
{
class TDBGridEh;
}

class TF3704_2 : public zarvo::ui::TFrm_Base_Dialog
{
    Q_OBJECT
public:
    explicit TF3704_2(QWidget *owner = nullptr);

    // Row 0 to 10; kind -2 (row 0), -1 (rows 1 and 2) or the row's threshold kind (3 to 10).
    void InitForm(int row, int kind, const QString &warehouse, bool writable);
    using zarvo::ui::TFrm_Base_Dialog::InitForm;

    // The six moves: 0 "增加  > ", 1 "刪除  <", 2 "所有該類別 >>", 3 "所有該類別 <<",
    // 4 "全部 >>", 5 "全部 <<".
    void btn_Click(int tag);

    zarvo::Dataset *DS1 = nullptr; // candidates
    zarvo::Dataset *DS2 = nullptr; // chosen
    zarvo::ui::TDBGridEh *GRID1 = nullptr;
    zarvo::ui::TDBGridEh *GRID2 = nullptr;
    std::array<QPushButton *, 6> btn{};
    QLabel *lbl_Note = nullptr;

protected:
    void btn_okClick() override;
    void FormKeyDown(QKeyEvent *event) override;

private:
    void GRID2ColEnter(int row, const QString &field);
    void DS2DataChange();
    void CellColour(zarvo::ui::TDBGridEh *grid, int row, const QString &field,
                    QColor &background) const;

    int m_row = 0;
    int m_kind = 0;
    QString m_warehouse;
    bool m_writable = false;
    bool m_filling = false;
};

class TF3704_1 : public zarvo::ui::TFrm_Base_Editor
{
    Q_OBJECT
public:
    explicit TF3704_1(QWidget *owner = nullptr);

    void RefreshData() override;
    void SaveData() override;

    bool Writable() const;
    QString Warehouse() const;
    // Any edit: the save button follows when writable.
    void Changes();
    void c_allClick();
    // "清空該倉庫所有方案": asks, deletes the warehouse's rows, reloads.
    void bsSkinButton1Click();
    // The style button of a row ("禮品設定", "款號選擇").
    void btn_Click(int row);
    // The scheme as the controls hold it.
    zarvo::retail::Scheme CurrentScheme() const;

    std::array<QCheckBox *, zarvo::retail::SchemeRows> c{};
    QCheckBox *c_all = nullptr;
    std::array<zarvo::ui::TExtEdit *, zarvo::retail::SchemeRows> FA{};   // rows 3..10
    std::array<QComboBox *, zarvo::retail::SchemeRows> CLA{};           // rows 3..10
    std::array<QComboBox *, zarvo::retail::SchemeRows> CLAZK{};         // rows 3..10
    std::array<zarvo::ui::TExtEdit *, zarvo::retail::SchemeRows> F1{};   // rows 3..10
    std::array<zarvo::ui::TExtEdit *, zarvo::retail::SchemeRows> F2{};
    std::array<zarvo::ui::TExtEdit *, zarvo::retail::SchemeRows> F3{};
    std::array<QDateEdit *, zarvo::retail::SchemeRows> BDATE{};         // rows 1..10
    std::array<QDateEdit *, zarvo::retail::SchemeRows> EDATE{};
    std::array<QPushButton *, zarvo::retail::SchemeRows> btn{};
    QPushButton *bsSkinButton1 = nullptr;
    QLabel *lbl_CK = nullptr;

protected:
    void FormKeyDown(QKeyEvent *event) override;
};

class TF3704 : public zarvo::ui::TFrm_Base_Outer
{
    Q_OBJECT
public:
    explicit TF3704(QWidget *owner = nullptr);
    void InitForm(const Trecord &record) override;
    void Act_ModifyExecute() override;
    TF3704_1 *EditorWindow() const { return m_editor; }

protected:
    void FormCreate() override;

private:
    TF3704_1 *m_editor = nullptr;
};
