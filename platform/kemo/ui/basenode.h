#pragma once
// TFrm_Base_Node: the tree list; TFrm_Base_Node_d: its editor.
// The tree comes from BP1 (rows of code, display name, parent code) with BP4 as the code
// column, BP5 as the parent column and BP14 as the root code ("Z"); a node shows the code, one
// blank and the name. The window's InitForm sets the body parameters and its editor, then calls
// the inherited InitForm last (which loads the tree).
// Editor modes in a tree: "Add" a new sibling of the selected node (top level when none),
// "CopyAdd" a new child of it, "Edit", "ReadOnly".

#include "baseeditor.h"
#include "baseform.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace zarvo::ui {

class TFrm_Base_Node_d;

class TFrm_Base_Node : public QWidget, public TKemoWindow {
    Q_OBJECT
public:
    explicit TFrm_Base_Node(QWidget *parent = nullptr);

    virtual void InitForm(const Trecord &record);
    virtual bool GetData();

    QTreeWidget *TreeView() const { return m_tree; }
    QToolBar *ToolBar() const { return m_toolBar; }
    QLabel *HintLabel() const { return m_hint; }
    void SetEditor(TFrm_Base_Node_d *editor) { m_editor = editor; }
    TFrm_Base_Node_d *Editor() const { return m_editor; }

    QTreeWidgetItem *SelectedNode() const;
    QString SelectedCode() const;   // GETCODE of the selected node's text
    QTreeWidgetItem *FindNode(const QString &code) const;

    virtual void OpenEditor(const QString &mode);
    virtual void Act_AddExecute() { OpenEditor(ModeAdd); }
    virtual void Act_CopyAddExecute() { OpenEditor(ModeCopyAdd); }
    virtual void Act_ModifyExecute() { OpenEditor(ModeEdit); }
    virtual void Act_ViewExecute() { OpenEditor(ModeReadOnly); }
    // BP3 with the selected node's code; on "Y" the node (and its children) leave the tree.
    virtual void Act_DeleteExecute();
    virtual void Act_RefreshExecute() { GetData(); }
    virtual void Act_QuitExecute() { close(); }

protected:
    virtual void FormCreate() {}
    void showEvent(QShowEvent *event) override;

private:
    QToolBar *m_toolBar = nullptr;
    QTreeWidget *m_tree = nullptr;
    QLabel *m_hint = nullptr;
    QPointer<TFrm_Base_Node_d> m_editor;
    bool m_created = false;
};

class TFrm_Base_Node_d : public TFrm_Base_Editor {
    Q_OBJECT
public:
    explicit TFrm_Base_Node_d(QWidget *parent = nullptr) : TFrm_Base_Editor(parent) {}

    // Opens the editor on the tree of `list`.
    virtual void InitForm(const QString &mode, TFrm_Base_Node *list);
    using TFrm_Base_Editor::InitForm;

    TFrm_Base_Node *TreeList() const { return m_list; }
    QTreeWidgetItem *SelectedNode() const;
    QString SelectedCode() const;
    bool AtTop() const;                 // no selection, or the selected node is top-level
    // Parent code of a new node of this mode: "Add" the selected node's parent (root when at
    // the top), "CopyAdd" the selected node.
    QString NewParentCode() const;
    QString RootCode() const;

    // Save helpers: add a node as the last sibling / last child of the selection and select
    // it; retitle the selected node ("code name", both trimmed).
    QTreeWidgetItem *AddSiblingNode(const QString &code, const QString &name);
    QTreeWidgetItem *AddChildNode(const QString &code, const QString &name);
    void SetSelectedText(const QString &code, const QString &name);

private:
    QPointer<TFrm_Base_Node> m_list;
};

} // namespace zarvo::ui
