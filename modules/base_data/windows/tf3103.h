/*
 * Declares the colour list and the three dialogs around it. TF3103 creates its editor and filter
 * in InitForm, so EditorWindow() and FilterWindow() return null before that. The import dialog
 * belongs to the editor, which creates one for each call and drops it when it closes. The public
 * widget pointers refer to children of each dialog's panel; Qt deletes them, and callers must not.
 */
#pragma once
// Module 103: colours (D1005): the list TF3103 with its filter TF3103F, the editor TF3103_1
// (with the colour name guard) and the brand colour import TF3103_2.

#include "platform/kemo/ui/basedialog.h"
#include "platform/kemo/ui/baseeditor.h"
#include "platform/kemo/ui/baselist.h"
#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/sysfilter.h"
#include "platform/linkpack/lookupdialogs.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TF3103_2 : public zarvo::ui::TFrm_Base_Dialog
{
    Q_OBJECT
public:
    explicit TF3103_2(QWidget *parent = nullptr);
    ~TF3103_2() override;

    // Declaring this overload hides the base class's InitForm; the using line below makes it
    // reachable again.
    void InitForm(const QString &brandCode, const QString &brandName);
    using zarvo::ui::TFrm_Base_Dialog::InitForm;

    zarvo::ui::TLinkEdit *PP_ID = nullptr;
    QLabel *PP_NAME = nullptr;
    zarvo::ui::TExtEdit *Edit2 = nullptr; // prefix
    QPlainTextEdit *Memo1 = nullptr;

    // The import ("導入 F2"); the dialog stays open.
    void btn_okClick() override;

protected:
    // Replaces the base OK handling without calling it, so OK runs the import and nothing more.
    void OkHandling() override;
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    zarvo::linkpack::TVQ_LINK_PP *m_brandLookup = nullptr;
};

class TF3103_1 : public zarvo::ui::TFrm_Base_Detail
{
    Q_OBJECT
public:
    explicit TF3103_1(QWidget *parent = nullptr);

    void RefreshData() override;
    void SaveData() override;

    zarvo::ui::TExtEdit *Edit1 = nullptr;  // 編號
    zarvo::ui::TExtEdit *Edit2 = nullptr;  // 顏色
    zarvo::ui::TExtEdit *Edit3 = nullptr;  // 識別碼
    zarvo::ui::TLinkEdit *PP_ID = nullptr; // 品牌
    QLabel *PP_NAME = nullptr;
    QCheckBox *CB1 = nullptr;          // 約束顏色名稱不可重復
    QPushButton *BTN_CHANGE = nullptr; // 導入顏色(F11)

    void BTN_CHANGEClick();
    // The import dialog of the last BTN_CHANGEClick while it runs (tests drive it).
    TF3103_2 *ImportDialog() const { return m_import; }

protected:
    void FormKeyDown(QKeyEvent *event) override;
    void done(int result) override;

private:
    void Edit1Exit();
    zarvo::linkpack::TVQ_LINK_PP *m_brandLookup = nullptr;
    // Points to a local variable of BTN_CHANGEClick; null whenever no import is running.
    TF3103_2 *m_import = nullptr;
    // Turns false after a failed ini write and is not set back to true.
    bool m_storeSettings = true;
};

class TF3103F : public zarvo::ui::TFrm_Sys_Filter
{
    Q_OBJECT
public:
    explicit TF3103F(QWidget *parent = nullptr);

    zarvo::ui::TExtEdit *Edit1 = nullptr; // 編號，標識碼，顏色
    // Optional here, unlike the editor's brand field.
    zarvo::ui::TLinkEdit *PP_ID = nullptr;

protected:
    void btn_okClick() override;
    void FormKeyDown(QKeyEvent *event) override;

private:
    zarvo::linkpack::TVQ_LINK_PP *m_brandLookup = nullptr;
};

class TF3103 : public zarvo::ui::TFrm_Base_Outer
{
    Q_OBJECT
public:
    explicit TF3103(QWidget *parent = nullptr);
    void InitForm(const Trecord &record) override;

    TF3103_1 *EditorWindow() const { return m_editor; }
    TF3103F *FilterWindow() const { return m_filter; }

protected:
    void FormCreate() override;

private:
    // Null until InitForm has run; owned by this window as its Qt parent.
    TF3103_1 *m_editor = nullptr;
    TF3103F *m_filter = nullptr;
};
