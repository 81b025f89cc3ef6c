/*
 * Builds three register windows over flat code/name tables from one shared editor and one shared
 * list, which get their tables, labels and lengths as arguments. InitForm creates the editor once
 * and calls Open, which stores query, delete template and key as body parameters, passes them to
 * the editor and loads the rows. The editor then works on the list's current row: RefreshData
 * fills the two edits from it, and SaveData writes to the database first and to the list row
 * afterwards.
 */
#include "codenamelists.h"

#include "registerbase.h"
#include "registersql.h"

#include <QFormLayout>

using namespace zarvo::ui;

namespace zarvo::registers
{

TCodeNameEditor::TCodeNameEditor(const CodeNameTable &table, QWidget *parent)
    : TFrm_Base_Detail(parent), m_table(table)
{
    setWindowTitle(table.title);
    auto *form = new QFormLayout(Panel());
    Edit1 =
        addEdit(form, Panel(), QStringLiteral("Edit1"), table.codeLabel, table.codeLength, true);
    Edit1->SetCaption(table.caption);
    Edit2 = addEdit(form, Panel(), QStringLiteral("Edit2"), table.nameLabel, table.nameLength,
                    false, true);
    // The lambda asks SkipCodeCheck() when the check runs, not now: inside this constructor a
    // virtual call would reach TCodeNameEditor's own version, and the override in TF3124_1 would
    // have no effect.
    installCodeCheck(
        this, Edit1, table.caption, table.table, table.codeField,
        [this] { return SkipCodeCheck(); }, table.duplicateCaption);
}

void TCodeNameEditor::RefreshData()
{
    // Null means blank edits: on Add, without list data or without a current row. CopyAdd gets the
    // current row, so the new entry starts with its code and name.
    zarvo::Dataset *ds = startListFill(this, Edit1, Edit2);
    if (!ds) {
        Edit1->clear();
        Edit2->clear();
    } else {
        Edit1->setText(ds->text(m_table.codeField));
        Edit2->setText(ds->text(m_table.nameField));
    }
    TFrm_Base_Detail::RefreshData();
}

void TCodeNameEditor::SaveData()
{
    const QString code = Edit1->text().trimmed();
    const QString name = Edit2->text();
    // simpleUpdate gets just the code in the edit and no earlier one, so an edit cannot carry a
    // change of code; startListFill puts EDIT1 on the lock list in that mode. The code is trimmed,
    // the name is saved as typed.
    ExecSave(code, Mode() == ModeEdit ? simpleUpdate(m_table.table, code, name)
                                      : simpleInsert(m_table.table, code, name));
    OpenListRow();
    if (ListData()) {
        ListData()->setFieldValue(m_table.codeField, code);
        ListData()->setFieldValue(m_table.nameField, name);
    }
    PostListRow();
}

TCodeNameList::TCodeNameList(const QString &title, QWidget *parent) : TFrm_Base_Outer(parent)
{
    setWindowTitle(title);
}

void TCodeNameList::FormCreate()
{
    TFrm_Base_Outer::FormCreate();
    // No filter: the list loads at once and in full.
    RemoveAction(QStringLiteral("Act_Locate"));
    PageSize = 0;
}

void TCodeNameList::Open(const Trecord &record, const QString &query, const QString &deleteTemplate,
                         const QString &key, const QStringList &columns,
                         zarvo::ui::TFrm_Base_Editor *editor)
{
    TFrm_Base_Outer::InitForm(record);
    // The body parameters are set before BodyParams() goes to the editor and before GetData(),
    // which needs the query in slot 1.
    SetBP(1, query);
    SetBP(3, deleteTemplate);
    SetBP(4, key);
    setGridColumns(DBGridEh(), columns);
    editor->SetModuleKey(ModuleKey());
    editor->SetBodyParam(BodyParams());
    SetEditor(editor);
    GetData();
}

} // namespace zarvo::registers

using zarvo::registers::CodeNameTable;

// The initializer is positional, so its order must follow the fields of CodeNameTable: here 3 and
// 20 become codeLength and nameLength, the limits of Edit1 and Edit2.
TF3109_1::TF3109_1(QWidget *parent)
    : TCodeNameEditor(CodeNameTable{QStringLiteral("D1009"), QStringLiteral("PP_ID"),
                                    QStringLiteral("PP_NAME"), QStringLiteral("編號"),
                                    QStringLiteral("品牌"), 3, 20, QStringLiteral("品牌編號"),
                                    QString(), QStringLiteral("品牌資料")},
                      parent)
{
}

TF3123_1::TF3123_1(QWidget *parent)
    : TCodeNameEditor(CodeNameTable{QStringLiteral("d1011"), QStringLiteral("send_id"),
                                    QStringLiteral("send_name"), QStringLiteral("送貨方式代號"),
                                    QStringLiteral("送貨方式"), 2, 10,
                                    QStringLiteral("送貨方式編號"), QStringLiteral("送貨方式"),
                                    QStringLiteral("送貨方式資料")},
                      parent)
{
}

TF3124_1::TF3124_1(QWidget *parent)
    : TCodeNameEditor(CodeNameTable{QStringLiteral("D1012"), QStringLiteral("FF_id"),
                                    QStringLiteral("FF_name"), QStringLiteral("代號"),
                                    QStringLiteral("名稱"), 2, 30, QStringLiteral("銷售代號"),
                                    QString(), QStringLiteral("銷售方式")},
                      parent)
{
}

TF3109::TF3109(QWidget *parent) : TCodeNameList(QStringLiteral("品牌資料"), parent) {}

void TF3109::InitForm(const Trecord &record)
{
    // When InitForm runs again on the same window, the editor is reused. As a Qt child of the list
    // it is deleted with it.
    if (!m_editor)
        m_editor = new TF3109_1(this);
    Open(record, QStringLiteral("select * From D1009"),
         QStringLiteral("delete from D1009 Where PP_ID=%S"), QStringLiteral("PP_ID"),
         {QStringLiteral("PP_ID 編號"), QStringLiteral("PP_NAME 品牌")}, m_editor);
}

TF3123::TF3123(QWidget *parent) : TCodeNameList(QStringLiteral("送貨方式資料"), parent) {}

void TF3123::InitForm(const Trecord &record)
{
    if (!m_editor)
        m_editor = new TF3123_1(this);
    Open(record, QStringLiteral("select * From d1011"),
         QStringLiteral("delete from d1011 Where send_id=%S"), QStringLiteral("send_id"),
         {QStringLiteral("SEND_ID 送貨方式代號"), QStringLiteral("SEND_NAME 送貨方式")}, m_editor);
}

TF3124::TF3124(QWidget *parent) : TCodeNameList(QStringLiteral("銷售方式"), parent) {}

void TF3124::InitForm(const Trecord &record)
{
    if (!m_editor)
        m_editor = new TF3124_1(this);
    Open(record, QStringLiteral("SELECT * FROM D1012 "),
         QStringLiteral("delete from D1012 Where FF_id=%S"), QStringLiteral("FF_id"),
         {QStringLiteral("FF_ID 代號"), QStringLiteral("FF_NAME 名稱")}, m_editor);
}
