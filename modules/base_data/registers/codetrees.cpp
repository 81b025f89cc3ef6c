/*
 * Gives three tree registers, for categories, regions and departments, the same flow around their
 * own tables and fields. A list's InitForm sets the body parameters, prepares its editor and only
 * then runs the base InitForm. The editor's RefreshData reads the selected node's row through
 * startFill, puts it into the edits with fillEdits and ends with the base refresh. SaveData writes
 * the row with ExecSave and then brings the tree in line: Edit renames the selected node, the add
 * modes put a new node beside or below it.
 */
#include "codetrees.h"

#include "registerbase.h"
#include "registersql.h"

#include <QFormLayout>
#include <QLabel>

using namespace zarvo::ui;
using namespace zarvo::registers;

namespace
{

// The common start of a tree editor's fill: focus, lock list, the selected node's row.
bool startFill(TFrm_Base_Node_d *editor, QWidget *codeEdit, QWidget *nameEdit,
               const QString &lockName, const QString &rowSql, zarvo::Dataset &row)
{
    // Raised before the edits get their text, so that checks which look at FillFlag can tell
    // filling from typing.
    editor->FillFlag = 1;
    const bool add = editor->Mode() == ModeAdd || editor->Mode() == ModeCopyAdd;
    editor->SetFirstFocus(add ? codeEdit : nameEdit);
    editor->SetLockList(editor->Mode() == ModeEdit ? lockName : QString());
    // Add reads nothing and leaves row as it came. CopyAdd goes on to read the selected node, so
    // its values become the starting text of the new one.
    if (editor->Mode() == ModeAdd)
        return false;
    readNodeRow(editor, rowSql, row);
    // A failed read aborts inside readNodeRow, so false at this point means that the query found
    // no row for the selected node.
    return !row.isEmpty();
}

void setTreeParams(TKemoWindow *w, const QString &query, const QString &deleteTemplate,
                   const QString &key, const QString &parent)
{
    // Slots 1, 3 and 4 have the same roles as in the flat lists: query, delete template and key.
    // Slot 5, the parent column, is set for the trees and not for those lists.
    w->SetBP(1, query);
    w->SetBP(3, deleteTemplate);
    w->SetBP(4, key);
    w->SetBP(5, parent);
    w->SetBP(14, QStringLiteral("Z"));
}

// The rest of the fill: the row's columns into the edits, or blank edits for "Add".
void fillEdits(TFrm_Base_Node_d *editor, bool found, const zarvo::Dataset &row,
               const QList<TExtEdit *> &edits, const QStringList &columns)
{
    if (found) {
        // Edits and columns pair up by index, so columns needs at least as many entries as edits.
        // For categories, i = 1 puts CLASS_NAME into t1.
        for (int i = 0; i < edits.size(); ++i)
            edits[i]->setText(row.text(columns[i]));
    } else if (editor->Mode() == ModeAdd) {
        // Without a row only Add clears; in the other modes the edits keep the text they had.
        for (TExtEdit *e : edits)
            e->clear();
    }
}

// The tree list's editor, made on the first call, with the list's module key and parameters.
template <class Editor>
void prepareEditor(TFrm_Base_Node *list, Editor *&editor, const Trecord &record)
{
    // The parameter is a reference to the list's own member pointer, so the window made here is
    // found again on the next InitForm, and SetEditor runs once.
    if (!editor) {
        editor = new Editor(list);
        list->SetEditor(editor);
    }
    // The key comes from the record because the list's base InitForm has not run yet. Key and
    // parameters are passed on every call, after setTreeParams has filled the slots.
    editor->SetModuleKey(record.moduleText);
    editor->SetBodyParam(list->BodyParams());
}

// Adds the saved node beside ("Add") or below ("CopyAdd") the selected node.
void addNewNode(TFrm_Base_Node_d *editor, const QString &code, const QString &name)
{
    // CopyAdd without a selected node has nothing to hang a child on and takes the sibling branch,
    // as Add does.
    if (editor->Mode() == ModeCopyAdd && editor->SelectedNode())
        editor->AddChildNode(code, name);
    else
        editor->AddSiblingNode(code, name);
}

} // namespace

// ---- categories ---------------------------------------------------------------------------------

TF3104_1::TF3104_1(QWidget *parent) : TFrm_Base_Node_d(parent)
{
    setWindowTitle(QStringLiteral("類別資料設定"));
    auto *form = new QFormLayout(Panel());
    t0 = addEdit(form, Panel(), QStringLiteral("t0"), QStringLiteral("類別代號"), 4, true);
    // Replaces the caption that addEdit took from the form label, so that it matches the wording
    // given to the code check below.
    t0->SetCaption(QStringLiteral("類型編號"));
    t1 = addEdit(form, Panel(), QStringLiteral("t1"), QStringLiteral("類別名稱"), 30, false, true);
    t2 = addEdit(form, Panel(), QStringLiteral("t2"), QStringLiteral("備注"), 50);
    installCodeCheck(this, t0, QStringLiteral("類型編號"), QStringLiteral("D1004"),
                     QStringLiteral("CLASS_id"));
}

void TF3104_1::RefreshData()
{
    zarvo::Dataset row;
    const bool found =
        startFill(this, t0, t1, QStringLiteral("t0"),
                  QStringLiteral("SELECT CLASS_ID, CLASS_NAME, CLASS_NOTE, OID FROM D1004 "
                                 "WHERE CLASS_ID=") +
                      lit(SelectedCode()),
                  row);
    fillEdits(this, found, row, {t0, t1, t2},
              {QStringLiteral("CLASS_ID"), QStringLiteral("CLASS_NAME"),
               QStringLiteral("CLASS_NOTE")});
    TFrm_Base_Node_d::RefreshData();
}

void TF3104_1::SaveData()
{
    const Category c{t0->text(), t1->text(), t2->text()};
    if (Mode() == ModeEdit) {
        // The update needs the new values and also the old code from the tree, so it has to run
        // before SetSelectedText gives the node its new code.
        ExecSave(t0->text(), categoryUpdate(c, SelectedCode()));
        SetSelectedText(t0->text(), t1->text());
        return;
    }
    // NewParentCode() supplies the parent for the stored row, while addNewNode picks the place in
    // the tree. Both must agree on sibling or child, or the tree would differ from the table until
    // it is reloaded.
    ExecSave(t0->text(), categoryInsert(c, NewParentCode()));
    addNewNode(this, t0->text(), t1->text());
}

TF3104::TF3104(QWidget *parent) : TFrm_Base_Node(parent)
{
    setWindowTitle(QStringLiteral("類別資料設定"));
}

void TF3104::InitForm(const Trecord &record)
{
    // Parameters come first, then the editor that receives them, then the base InitForm.
    // TCodeNameList::Open goes the other way and runs the base first.
    setTreeParams(this, categoryTreeQuery(), QStringLiteral("delete from d1004 Where class_id=%S"),
                  QStringLiteral("CLASS_id"), QStringLiteral("oid"));
    HintLabel()->setText(
        QStringLiteral("顯示提示：類別名稱後面括號內兩組數的意思為  (款/分色分碼)"));
    prepareEditor(this, m_editor, record);
    TFrm_Base_Node::InitForm(record);
}

// ---- regions ------------------------------------------------------------------------------------

TF3111_1::TF3111_1(QWidget *parent) : TFrm_Base_Node_d(parent)
{
    setWindowTitle(QStringLiteral("區域詳細劃分"));
    auto *form = new QFormLayout(Panel());
    // Unlike the code edits of the other two trees, this one does not ask for upper case, and it
    // keeps its form label as caption.
    Edit1 = addEdit(form, Panel(), QStringLiteral("Edit1"), QStringLiteral("區域代號"), 4);
    Edit3 = addEdit(form, Panel(), QStringLiteral("Edit3"), QStringLiteral("區域名稱"), 10, false,
                    true);
    Edit4 =
        addEdit(form, Panel(), QStringLiteral("Edit4"), QStringLiteral("負責人"), 10, false, true);
    Edit5 = addEdit(form, Panel(), QStringLiteral("Edit5"), QStringLiteral("電話"), 15);
    Edit6 = addEdit(form, Panel(), QStringLiteral("Edit6"), QStringLiteral("地址"), 40);
    Edit7 = addEdit(form, Panel(), QStringLiteral("Edit7"), QStringLiteral("備注"), 100);
    installCodeCheck(this, Edit1, QStringLiteral("區域代號"), QStringLiteral("d1002"),
                     QStringLiteral("addr_id"));
}

void TF3111_1::RefreshData()
{
    zarvo::Dataset row;
    const bool found =
        startFill(this, Edit1, Edit3, QStringLiteral("edit1"),
                  QStringLiteral("SELECT * FROM D1002 WHERE ADDR_ID=") + lit(SelectedCode()), row);
    // The numbering has no Edit2, so Edit3 is the second entry and pairs with ADDR_NAME.
    fillEdits(this, found, row, {Edit1, Edit3, Edit4, Edit5, Edit6, Edit7},
              {QStringLiteral("ADDR_ID"), QStringLiteral("ADDR_NAME"), QStringLiteral("addr_GL"),
               QStringLiteral("addr_TEL"), QStringLiteral("addr_ADDR"),
               QStringLiteral("addr_NOTE")});
    TFrm_Base_Node_d::RefreshData();
}

void TF3111_1::SaveData()
{
    // The values go in by position. A further edit would need its place here, in both lists given
    // to fillEdits and in the SQL for insert and update.
    const Region r{Edit1->text(), Edit3->text(), Edit4->text(),
                   Edit5->text(), Edit6->text(), Edit7->text()};
    if (Mode() == ModeEdit) {
        ExecSave(Edit1->text(), regionUpdate(r, SelectedCode()));
        SetSelectedText(Edit1->text(), Edit3->text());
        return;
    }
    ExecSave(Edit1->text(), regionInsert(r, NewParentCode()));
    addNewNode(this, Edit1->text(), Edit3->text());
}

TF3111::TF3111(QWidget *parent) : TFrm_Base_Node(parent)
{
    setWindowTitle(QStringLiteral("區域詳細劃分"));
}

void TF3111::InitForm(const Trecord &record)
{
    setTreeParams(this, regionTreeQuery(), QStringLiteral("delete from d1002 Where ADDR_id=%S"),
                  QStringLiteral("ADDR_ID"), QStringLiteral("OID"));
    prepareEditor(this, m_editor, record);
    TFrm_Base_Node::InitForm(record);
}

// ---- departments --------------------------------------------------------------------------------

tF3108_1::tF3108_1(QWidget *parent) : TFrm_Base_Node_d(parent)
{
    setWindowTitle(QStringLiteral("部門基本資料"));
    auto *form = new QFormLayout(Panel());
    Edit1 = addEdit(form, Panel(), QStringLiteral("Edit1"), QStringLiteral("部門代號"), 4, true);
    Edit1->SetCaption(QStringLiteral("部門編號"));
    Edit2 = addEdit(form, Panel(), QStringLiteral("Edit2"), QStringLiteral("部門名稱"), 10, false,
                    true);
    Edit3 =
        addEdit(form, Panel(), QStringLiteral("Edit3"), QStringLiteral("部門主管"), 8, false, true);
    Edit4 = addEdit(form, Panel(), QStringLiteral("Edit4"), QStringLiteral("備注"), 20);
    installCodeCheck(this, Edit1, QStringLiteral("部門編號"), QStringLiteral("d1008"),
                     QStringLiteral("bm_id"));
}

void tF3108_1::RefreshData()
{
    zarvo::Dataset row;
    const bool found = startFill(
        this, Edit1, Edit2, QStringLiteral("edit1"),
        QStringLiteral("SELECT BM_ID, BM_NAME, BM_ZG, BM_NOTE, OID FROM D1008 WHERE BM_ID=") +
            lit(SelectedCode()),
        row);
    fillEdits(this, found, row, {Edit1, Edit2, Edit3, Edit4},
              {QStringLiteral("BM_ID"), QStringLiteral("BM_NAME"), QStringLiteral("BM_ZG"),
               QStringLiteral("BM_NOTE")});
    TFrm_Base_Node_d::RefreshData();
}

void tF3108_1::SaveData()
{
    const Department d{Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text()};
    if (Mode() == ModeEdit) {
        // The department's fields and its old code are passed, but no parent, so editing gives the
        // node no new place in the tree.
        ExecSave(Edit1->text(), departmentUpdate(d, SelectedCode()));
        SetSelectedText(Edit1->text(), Edit2->text());
        return;
    }
    ExecSave(Edit1->text(), departmentInsert(d, NewParentCode()));
    addNewNode(this, Edit1->text(), Edit2->text());
}

TF3108::TF3108(QWidget *parent) : TFrm_Base_Node(parent)
{
    setWindowTitle(QStringLiteral("部門基本資料"));
}

void TF3108::InitForm(const Trecord &record)
{
    setTreeParams(this, departmentTreeQuery(), QStringLiteral("delete from d1008 Where BM_id=%S"),
                  QStringLiteral("BM_ID"), QStringLiteral("OID"));
    prepareEditor(this, m_editor, record);
    TFrm_Base_Node::InitForm(record);
}
