/*
 * Maintains staff records in table D1101 through a list, an editor and a filter. The list's
 * InitForm sets the query and columns, creates the other two windows and ends by running the
 * locate action. The editor fills itself from the current list row and, after a successful save,
 * writes the same values back into that row, so the list need not be queried again. The filter
 * turns one search text into an SQL condition and a readable caption.
 */
#include "tf3112.h"

#include "registerbase.h"
#include "registersql.h"

#include "common/dispinfo.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/guard.h"
#include "platform/linkpack/lookupdialogs.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>

using namespace zarvo::ui;
using namespace zarvo::registers;

namespace
{
// Turns a blank date into an empty string, so the save does not depend on what the edit displays
// when it has no date.
QString dateText(const TDateEdit *edit)
{
    return edit->IsBlank() ? QString() : edit->text();
}
} // namespace

TF3112_1::TF3112_1(QWidget *parent) : TFrm_Base_Detail(parent)
{
    setWindowTitle(QStringLiteral("公司職員"));
    auto *form = new QFormLayout(Panel());
    Edit1 = addEdit(form, Panel(), QStringLiteral("Edit1"), QStringLiteral("代號"), 4, true);
    Edit1->SetCaption(QStringLiteral("職員代號"));
    Edit2 =
        addEdit(form, Panel(), QStringLiteral("Edit2"), QStringLiteral("名稱"), 20, false, true);
    // 1008 is given to both the link edit and its lookup dialog, and the two must stay the same.
    BM_ID = addLinkEdit(form, Panel(), QStringLiteral("BM_ID"), QStringLiteral("部門"), 4, 1008);
    m_deptLookup = new zarvo::linkpack::TFrm_Sys_LINK(this, 1008);
    m_deptLookup->init(BM_ID);
    Edit3 = addEdit(form, Panel(), QStringLiteral("Edit3"), QStringLiteral("電話"), 40);
    Edit4 = addEdit(form, Panel(), QStringLiteral("Edit4"), QStringLiteral("傳真"), 40);
    Edit5 = addEdit(form, Panel(), QStringLiteral("Edit5"), QStringLiteral("地址"), 60);
    Edit6 = addEdit(form, Panel(), QStringLiteral("Edit6"), QStringLiteral("EMAIL"), 40);
    TC = addEdit(form, Panel(), QStringLiteral("TC"), QStringLiteral("提成比"), 10);
    // Accepts 0 to 1 with up to four decimals, so 0.0525 fits and 0.05251 does not. The validator
    // lets unfinished input such as an empty text stay in the edit, which is why TCExit checks the
    // text again.
    auto *validator = new QDoubleValidator(0.0, 1.0, 4, TC);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(QLocale::c());
    TC->setValidator(validator);
    form->addRow(QString(), new QLabel(QStringLiteral("格式：0.01~1.00 "), Panel()));
    BDATE = new TDateEdit(Panel());
    BDATE->setObjectName(QStringLiteral("BDATE"));
    BDATE->SetCaption(QStringLiteral("合同日期"));
    // Both contract dates may be left blank; dateText then passes an empty string to the save.
    BDATE->CheckBlank = false;
    form->addRow(QStringLiteral("合同日期"), BDATE);
    EDATE = new TDateEdit(Panel());
    EDATE->setObjectName(QStringLiteral("EDATE"));
    EDATE->SetCaption(QStringLiteral("結束日期"));
    EDATE->CheckBlank = false;
    form->addRow(QStringLiteral("結束日期"), EDATE);
    CB1 = new QCheckBox(QStringLiteral("離職否"), Panel());
    CB1->setObjectName(QStringLiteral("CB1"));
    form->addRow(QString(), CB1);
    Edit7 = addEdit(form, Panel(), QStringLiteral("Edit7"), QStringLiteral("備注"), 100);
    installCodeCheck(this, Edit1, QStringLiteral("職員代號"), QStringLiteral("d1101"),
                     QStringLiteral("yw_id"));
    TC->AddExitHandler([this] { TCExit(); });
}

// Checks the ratio when the user leaves its edit, and again from AllCheck. An empty message from
// staffRatioMessage means the text is acceptable; otherwise the message is shown, focus returns to
// the edit and the running action is aborted.
void TF3112_1::TCExit()
{
    const QString message = staffRatioMessage(TC->text());
    if (!message.isEmpty()) {
        DISPINFO(message, 5);
        TC->setFocus(Qt::OtherFocusReason);
        abortAction();
    }
}

// Fills the editor from the list row that startListFill returns, or with defaults when it returns
// null. The base RefreshData runs last, once the fields hold their values.
void TF3112_1::RefreshData()
{
    zarvo::Dataset *ds = startListFill(this, Edit1, Edit2);
    if (!ds) {
        for (TZarvoEdit *e : std::initializer_list<TZarvoEdit *>{
                 Edit1, Edit2, static_cast<TZarvoEdit *>(BM_ID), Edit3, Edit4, Edit5, Edit6, Edit7})
            e->clear();
        if (BM_ID->NameLabel)
            BM_ID->NameLabel->clear();
        // A new record starts with both dates set to today and a ratio of 0, so the ratio is a
        // number from the start.
        BDATE->SetDate(zarvo::today());
        EDATE->SetDate(zarvo::today());
        TC->setText(QStringLiteral("0"));
        CB1->setChecked(false);
    } else {
        Edit1->setText(ds->text(QStringLiteral("YW_ID")));
        Edit2->setText(ds->text(QStringLiteral("YW_NAME")));
        BM_ID->setText(ds->text(QStringLiteral("BM_ID")));
        if (BM_ID->NameLabel)
            BM_ID->NameLabel->setText(ds->text(QStringLiteral("BM_NAME")));
        Edit3->setText(ds->text(QStringLiteral("TEL")));
        Edit4->setText(ds->text(QStringLiteral("FAX")));
        Edit5->setText(ds->text(QStringLiteral("ADDR")));
        Edit6->setText(ds->text(QStringLiteral("EMAIL")));
        Edit7->setText(ds->text(QStringLiteral("NOTE")));
        // Six significant digits without trailing zeros hide binary rounding: 0.30000000000000004
        // shows as 0.3. The smallest ratio with four decimals still appears as 0.0001 and not in
        // exponent form, which the validator would not take.
        TC->setText(QString::number(ds->asFloat(QStringLiteral("TC")), 'g', 6));
        // The first ten characters drop a time part, so 2020-01-31 00:00:00 is read as 2020-01-31.
        // An empty or unreadable text gives an invalid QDate.
        BDATE->SetDate(QDate::fromString(ds->text(QStringLiteral("BDATE")).left(10),
                                         QStringLiteral("yyyy-MM-dd")));
        EDATE->SetDate(QDate::fromString(ds->text(QStringLiteral("EDATE")).left(10),
                                         QStringLiteral("yyyy-MM-dd")));
        // Only 1 ticks the box; 0 or any other value leaves it clear.
        CB1->setChecked(ds->asInteger(QStringLiteral("T")) == 1);
    }
    TFrm_Base_Detail::RefreshData();
}

void TF3112_1::AllCheck()
{
    TFrm_Base_Detail::AllCheck();
    // OK pressed without leaving the ratio edit still meets its check.
    TCExit();
}

// Collects the fields, executes the statement and then copies the values into the list row. The
// row is opened after ExecSave, so a save that aborts leaves the list as it was.
void TF3112_1::SaveData()
{
    Staff s;
    s.code = Edit1->text();
    s.name = Edit2->text();
    s.dept = BM_ID->text();
    s.tel = Edit3->text();
    s.fax = Edit4->text();
    s.addr = Edit5->text();
    s.email = Edit6->text();
    s.note = Edit7->text();
    s.ratio = TC->text();
    s.bdate = dateText(BDATE);
    s.edate = dateText(EDATE);
    s.left = CB1->isChecked();
    const bool edit = Mode() == ModeEdit;
    // The code still in the list is the one the record had before this edit. If 0001 was changed
    // to 0002, staffUpdate gets 0002 in s and 0001 as listCode, so the old record can be found. It
    // must be read before the row is overwritten below.
    const QString listCode = ListData() ? ListData()->text(QStringLiteral("YW_ID")) : QString();
    ExecSave(s.code, edit ? staffUpdate(s, listCode) : staffInsert(s));
    OpenListRow();
    zarvo::Dataset *ds = ListData();
    if (!ds)
        return;
    ds->setFieldValue(QStringLiteral("YW_ID"), s.code.trimmed());
    ds->setFieldValue(QStringLiteral("YW_NAME"), s.name);
    ds->setFieldValue(QStringLiteral("BM_ID"), s.dept.trimmed());
    // The department name is not part of Staff and is not saved with it; the list shows it, so it
    // is taken from the label, or from the link edit when there is no label.
    ds->setFieldValue(QStringLiteral("BM_NAME"),
                      BM_ID->NameLabel ? BM_ID->NameLabel->text() : BM_ID->LookupName());
    ds->setFieldValue(QStringLiteral("TEL"), s.tel);
    ds->setFieldValue(QStringLiteral("FAX"), s.fax);
    ds->setFieldValue(QStringLiteral("EMAIL"), s.email);
    ds->setFieldValue(QStringLiteral("ADDR"), s.addr);
    ds->setFieldValue(QStringLiteral("NOTE"), s.note);
    ds->setFieldValue(QStringLiteral("BDATE"), s.bdate);
    ds->setFieldValue(QStringLiteral("EDATE"), s.edate);
    // The list holds the ratio as a number while the statement gets it as text. An empty text
    // would become 0 here.
    ds->setFieldValue(QStringLiteral("TC"), s.ratio.trimmed().toDouble());
    ds->setFieldValue(QStringLiteral("T"), s.left ? 1 : 0);
    PostListRow();
}

// ---- filter -------------------------------------------------------------------------------------

TF3112F::TF3112F(QWidget *parent) : TFrm_Sys_Filter(parent)
{
    setWindowTitle(QStringLiteral("公司職員"));
    auto *form = new QFormLayout(Panel());
    Edit1 = addEdit(form, Panel(), QStringLiteral("Edit1"), QStringLiteral("編號/名稱/拼音碼"), 20);
}

// Builds the condition after the base handler has run. The text is looked for in the code, name,
// phone and PYM columns, and an empty condition also empties the caption, so the two always agree.
void TF3112F::btn_okClick()
{
    TFrm_Sys_Filter::btn_okClick();
    Condition = containsCondition({QStringLiteral("D1101.YW_ID"), QStringLiteral("D1101.YW_NAME"),
                                   QStringLiteral("D1101.TEL"), QStringLiteral("D1101.PYM")},
                                  Edit1->text());
    Caption = Condition.isEmpty() ? QString()
                                  : QStringLiteral("編號/名稱/拼音碼") +
                                        QStringLiteral("    包含   ") + Edit1->text().trimmed();
}

// F2, F3 and F4 confirm the filter like its OK button. The event is accepted so that it does not
// travel on to the parent; other keys get the base handling.
void TF3112F::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
        ClickOk();
        event->accept();
        return;
    default:
        TFrm_Sys_Filter::FormKeyDown(event);
    }
}

// ---- list ---------------------------------------------------------------------------------------

TF3112::TF3112(QWidget *parent) : TFrm_Base_Outer(parent)
{
    setWindowTitle(QStringLiteral("公司職員"));
}

void TF3112::InitForm(const Trecord &record)
{
    TFrm_Base_Outer::InitForm(record);
    SetBP(1, staffListQuery());
    SetBP(3, QStringLiteral("delete from D1101 Where yw_id=%S"));
    SetBP(4, QStringLiteral("yw_id"));
    // Each entry is a field name, a space and the column title. These fields are the ones SaveData
    // writes back, so a column added here must also be set there, or the list keeps the old value
    // after an edit.
    setGridColumns(DBGridEh(), {QStringLiteral("YW_ID 職員代號"), QStringLiteral("YW_NAME 名稱"),
                                QStringLiteral("-BM_ID 部門代號"),
                                QStringLiteral("BM_NAME 部門名稱"), QStringLiteral("TEL 電話"),
                                QStringLiteral("FAX 傳真"), QStringLiteral("EMAIL EMAIL"),
                                QStringLiteral("ADDR 聯繫地址"), QStringLiteral("TC 提成比"),
                                QStringLiteral("BDATE 合同日期"), QStringLiteral("EDATE 結束日期"),
                                QStringLiteral("T 離職否"), QStringLiteral("NOTE 備注")});
    // The editor and the filter are created once and reused if InitForm runs again; their keys are
    // passed anew each time.
    if (!m_editor) {
        m_editor = new TF3112_1(this);
        SetEditor(m_editor);
    }
    m_editor->SetModuleKey(ModuleKey());
    m_editor->SetBodyParam(BodyParams());
    if (!m_filter) {
        m_filter = new TF3112F(this);
        SetFilter(m_filter);
    }
    m_filter->SetModuleKey(ModuleKey());
    m_filter->InitForm();
    // This comes last because the query, the columns and the filter must be in place before
    // locating starts.
    Act_LocateExecute();
}
