/*
 * Maintains cash and bank accounts in table D1010, each tied to an accounting subject from d601.
 * The account type chosen by the radio buttons decides which subjects are offered and accepted,
 * and whether bank details are kept. Saving executes the statement first and then copies the
 * values into the list row. CommonHint is a general picker that fills an edit with a code and its
 * label with the matching name.
 */
#include "tf3122.h"

#include "registerbase.h"
#include "registersql.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/utils.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/guard.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace zarvo::ui;
using namespace zarvo::registers;

// Returns true only if a row was put into the edit; missing arguments, a failed query, a cancelled
// dialog or no valid row give false and leave the edit alone. A negative choose asks the user,
// while 0 or more takes that row without opening a dialog. Table, columns and condition are joined
// into the SQL as they are, so the caller must pass valid SQL text.
bool CommonHint(TZarvoEdit *edit, zarvo::Dataset *scratch, const QString &nameColumn,
                const QString &nameTitle, const QString &codeColumn, const QString &codeTitle,
                const QString &table, const QString &condition, int choose)
{
    if (!edit || !scratch)
        return false;
    QString sql = QStringLiteral("SELECT ") + codeColumn + QStringLiteral(", ") + nameColumn +
                  QStringLiteral(" FROM ") + table;
    if (!condition.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    sql += QStringLiteral(" ORDER BY ") + codeColumn;
    if (!opensql(*scratch, edit->WindowModuleKey(), sql))
        return false;
    int row = choose;
    if (choose < 0) {
        // The dialog lives on the stack and owns the widgets created below, so they are destroyed
        // when this block ends.
        QDialog dialog(edit->window());
        dialog.setWindowTitle(nameTitle);
        auto *layout = new QVBoxLayout(&dialog);
        auto *table_ = new QTableWidget(scratch->rowCount(), 2, &dialog);
        table_->setHorizontalHeaderLabels({codeTitle, nameTitle});
        table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table_->setSelectionBehavior(QAbstractItemView::SelectRows);
        table_->verticalHeader()->hide();
        for (int r = 0; r < scratch->rowCount(); ++r) {
            // Column 0 is the code and column 1 the name, as in the SELECT list above; the lines
            // that fill the edit depend on the same order.
            table_->setItem(r, 0, new QTableWidgetItem(scratch->value(r, 0).toString()));
            table_->setItem(r, 1, new QTableWidgetItem(scratch->value(r, 1).toString()));
        }
        layout->addWidget(table_);
        auto *buttons =
            new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        layout->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        QObject::connect(table_, &QTableWidget::cellDoubleClicked, &dialog, &QDialog::accept);
        if (scratch->rowCount() > 0)
            table_->selectRow(0);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        row = table_->currentRow();
    }
    // Catches both an empty list, where currentRow is -1, and a choose past the end, such as 3
    // when two rows were found.
    if (row < 0 || row >= scratch->rowCount())
        return false;
    edit->setText(scratch->value(row, 0).toString());
    edit->Tag = 1;
    if (edit->NameLabel)
        edit->NameLabel->setText(scratch->value(row, 1).toString());
    return true;
}

TCB122_1::TCB122_1(QWidget *parent) : TFrm_Base_Detail(parent)
{
    setWindowTitle(QStringLiteral("現金銀行"));
    // One dataset owned by the form serves every opening of the subject picker; CommonHint refills
    // it each time.
    Scratch = new zarvo::Dataset(this);
    auto *form = new QFormLayout(Panel());
    Edit1 = addEdit(form, Panel(), QStringLiteral("Edit1"), QStringLiteral("帳戶編號"), 2, true);
    Edit2 = addEdit(form, Panel(), QStringLiteral("Edit2"), QStringLiteral("帳戶名稱"), 50, false,
                    true);
    auto *types = new QWidget(Panel());
    auto *th = new QHBoxLayout(types);
    th->setContentsMargins(0, 0, 0, 0);
    RB1 = new QRadioButton(QStringLiteral("銀行存款"), types);
    RB1->setObjectName(QStringLiteral("RB1"));
    RB2 = new QRadioButton(QStringLiteral("現金"), types);
    RB2->setObjectName(QStringLiteral("RB2"));
    auto *group = new QButtonGroup(this);
    group->addButton(RB1);
    group->addButton(RB2);
    th->addWidget(RB1);
    th->addWidget(RB2);
    th->addStretch(1);
    form->addRow(QStringLiteral("類型"), types);
    Edit3 = addEdit(form, Panel(), QStringLiteral("Edit3"), QStringLiteral("銀行帳號"), 25, true);
    Edit4 = addEdit(form, Panel(), QStringLiteral("Edit4"), QStringLiteral("銀行全稱"), 50);
    KM_ID = addLinkEdit(form, Panel(), QStringLiteral("KM_ID"), QStringLiteral("會計科目"), 18, 0);
    // The subject is checked when the user leaves its edit (KM_IDExit), not again on OK.
    KM_ID->CheckBlank = false;
    RB1->setChecked(true);
    installCodeCheck(this, Edit1, QStringLiteral("帳戶編號"), QStringLiteral("D1010"),
                     QStringLiteral("jy_id"));
    KM_ID->AddExitHandler([this] { KM_IDExit(); });
    connect(KM_ID, &TLinkEdit::ButtonClick, this,
            [this] { guarded([this] { KM_IDButtonClick(); }); });
}

// Offers subjects beginning with 1002 for a bank account and with 1001 for cash. TestChoice is
// passed on as choose, so a negative value opens the dialog.
void TCB122_1::KM_IDButtonClick()
{
    CommonHint(KM_ID, Scratch, QStringLiteral("km_name"), QStringLiteral("科目"),
               QStringLiteral("km_id"), QStringLiteral("科目編號"), QStringLiteral("d601"),
               RB1->isChecked() ? QStringLiteral(" km_id like '1002%'")
                                : QStringLiteral(" km_id like '1001%'"),
               TestChoice);
}

// Checks the subject on leaving its edit, including that it exists for the chosen type. A failed
// query is treated like a subject that was not found: the message appears, focus returns and the
// action is aborted.
void TCB122_1::KM_IDExit()
{
    const QString caption = QStringLiteral("會計科目");
    CheckBlankInstr(KM_ID, caption);
    ::CheckBlank(KM_ID, caption);
    CheckText(KM_ID, caption);
    zarvo::Dataset ds;
    if (!opensql(ds, ModuleKey(), subjectCheckSql(KM_ID->text(), RB1->isChecked())) ||
        ds.isEmpty()) {
        DISPINFO(QStringLiteral("該類的科目不存在!"), 5);
        KM_ID->setFocus(Qt::OtherFocusReason);
        abortAction();
    }
}

// Fills the fields from the list row, or clears them and picks the bank type for a new account. A
// CLASSID other than 0 means bank.
void TCB122_1::RefreshData()
{
    zarvo::Dataset *ds = startListFill(this, Edit1, Edit2);
    if (!ds) {
        for (TZarvoEdit *e : std::initializer_list<TZarvoEdit *>{Edit1, Edit2, Edit3, Edit4,
                                                                 static_cast<TZarvoEdit *>(KM_ID)})
            e->clear();
        RB1->setChecked(true);
    } else {
        Edit1->setText(ds->text(QStringLiteral("jy_id")));
        Edit2->setText(ds->text(QStringLiteral("jy_name")));
        Edit3->setText(ds->text(QStringLiteral("YH_NUM")));
        Edit4->setText(ds->text(QStringLiteral("YH_name")));
        KM_ID->setText(ds->text(QStringLiteral("KM_ID")));
        (ds->asInteger(QStringLiteral("CLASSID")) != 0 ? RB1 : RB2)->setChecked(true);
    }
    // Neither branch above supplies a subject name, so without this the label would go on showing
    // the name from the previous record.
    if (KM_ID->NameLabel)
        KM_ID->NameLabel->clear();
    TFrm_Base_Detail::RefreshData();
}

void TCB122_1::SaveData()
{
    const bool bank = RB1->isChecked();
    // Cash has no bank number or bank name. They are cleared before the Account is built, so
    // values left from an earlier bank choice are not saved.
    if (!bank) {
        Edit3->clear();
        Edit4->clear();
    }
    const bool edit = Mode() == ModeEdit;
    // A new account takes its subject from GetNOID, replacing whatever the edit holds; an edited
    // account keeps the text of the edit.
    if (!edit) {
        const QString number = GetNOID(ModuleKey(), QString(), 0);
        if (number.isEmpty())
            abortAction(); // the data call has shown why
        KM_ID->setText(number);
    }
    // The values are given by position, so their order must follow the members of Account. This
    // has to come after the clearing and numbering above, which change the edits it reads.
    const Account a{Edit1->text(), Edit2->text(), Edit3->text(),
                    Edit4->text(), KM_ID->text(), bank};
    // The code in the list is the one from before the edit, and accountUpdate receives it beside
    // the new one. It is read before the row is overwritten.
    const QString listCode = ListData() ? ListData()->text(QStringLiteral("jy_id")) : QString();
    ExecSave(a.code, edit ? accountUpdate(a, listCode) : accountInsert(a));
    OpenListRow();
    if (zarvo::Dataset *ds = ListData()) {
        ds->setFieldValue(QStringLiteral("JY_ID"), a.code.trimmed());
        ds->setFieldValue(QStringLiteral("JY_NAME"), a.name);
        ds->setFieldValue(QStringLiteral("CLASSID"), bank ? 1 : 0);
        ds->setFieldValue(QStringLiteral("YH_NUM"), Edit3->text());
        ds->setFieldValue(QStringLiteral("YH_NAME"), Edit4->text());
        ds->setFieldValue(QStringLiteral("KM_ID"), a.subject.trimmed());
        // The list shows the type as text, which is worked out here from the same flag as CLASSID
        // so that the two match.
        ds->setFieldValue(QStringLiteral("CLSNAME"),
                          bank ? QStringLiteral("銀行存款") : QStringLiteral("現金"));
    }
    PostListRow();
}

TF3122::TF3122(QWidget *parent) : TFrm_Base_Outer(parent)
{
    setWindowTitle(QStringLiteral("現金銀行"));
}

// This list has no filter window, so the locate action is removed and InitForm loads the data
// directly.
void TF3122::FormCreate()
{
    TFrm_Base_Outer::FormCreate();
    RemoveAction(QStringLiteral("Act_Locate"));
    PageSize = 0;
}

void TF3122::InitForm(const Trecord &record)
{
    // The dataset is created once and attached before the base InitForm runs, so the base class
    // already has it when it sets up the list.
    if (!m_data) {
        m_data = new zarvo::Dataset(this);
        SetMainData(m_data);
    }
    TFrm_Base_Outer::InitForm(record);
    SetBP(1, accountListQuery());
    SetBP(3, QStringLiteral("delete from D1010 Where JY_id=%S;"));
    SetBP(4, QStringLiteral("JY_id"));
    setGridColumns(DBGridEh(),
                   {QStringLiteral("JY_ID 帳戶編號"), QStringLiteral("JY_NAME 帳戶名稱"),
                    QStringLiteral("-CLASSID 類型號"), QStringLiteral("CLSNAME 類型"),
                    QStringLiteral("YH_NUM 銀行帳號"), QStringLiteral("YH_NAME 銀行全稱"),
                    QStringLiteral("KM_ID 會計科目")});
    MainLayout()->addWidget(
        new QLabel(QStringLiteral("繫統提示：0，1，2為繫統定義使用，不可進行任何操作。  "), this));
    if (!m_editor) {
        m_editor = new TCB122_1(this);
        SetEditor(m_editor);
    }
    m_editor->SetModuleKey(ModuleKey());
    m_editor->SetBodyParam(BodyParams());
    // Loads the list last, when the query, the columns and the editor are in place.
    GetData();
}
