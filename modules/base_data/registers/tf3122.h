#pragma once
// Module 122: cash and bank accounts (D1010), each tied to a subject of the chart of accounts
// d601 (cash under 1001, bank deposits under 1002): the list TF3122 and its editor TCB122_1.

#include "platform/kemo/ui/baseeditor.h"
#include "platform/kemo/ui/baselist.h"
#include "platform/kemo/ui/sysfilter.h" // baselist.h uses the filter type inline
#include "platform/kemo/ui/edits.h"

class QRadioButton;

// The framework's ad-hoc lookup: rows of `table` (code and name columns with their titles)
// under `condition`, read into `scratch`; the chosen code goes into `edit`. true when one was
// chosen. `choose` (tests) picks a row instead of the user, -1 shows the dialog.
bool CommonHint(zarvo::ui::TZarvoEdit *edit, zarvo::Dataset *scratch, const QString &nameColumn,
                const QString &nameTitle, const QString &codeColumn, const QString &codeTitle,
                const QString &table, const QString &condition, int choose = -1);

class TCB122_1 : public zarvo::ui::TFrm_Base_Detail
{
    Q_OBJECT
public:
    explicit TCB122_1(QWidget *parent = nullptr);
    void RefreshData() override;
    void SaveData() override;
    void KM_IDButtonClick();
    void KM_IDExit();

    zarvo::ui::TExtEdit *Edit1 = nullptr;  // 帳戶編號
    zarvo::ui::TExtEdit *Edit2 = nullptr;  // 帳戶名稱
    QRadioButton *RB1 = nullptr;           // 銀行存款
    QRadioButton *RB2 = nullptr;           // 現金
    zarvo::ui::TExtEdit *Edit3 = nullptr;  // 銀行帳號
    zarvo::ui::TExtEdit *Edit4 = nullptr;  // 銀行全稱
    zarvo::ui::TLinkEdit *KM_ID = nullptr; // 會計科目
    zarvo::Dataset *Scratch = nullptr;     // the lookup's rows
    int TestChoice = -1;                   // tests: the lookup row to pick
};

class TF3122 : public zarvo::ui::TFrm_Base_Outer
{
    Q_OBJECT
public:
    explicit TF3122(QWidget *parent = nullptr);
    void InitForm(const Trecord &record) override;
    TCB122_1 *EditorWindow() const { return m_editor; }

protected:
    void FormCreate() override;

private:
    TCB122_1 *m_editor = nullptr;
    zarvo::Dataset *m_data = nullptr;
};
