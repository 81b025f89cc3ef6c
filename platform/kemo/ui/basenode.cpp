/*
 * Loads rows of code, name and parent code into a tree widget and lets an editor window add,
 * retitle and delete nodes of that tree. A node keeps nothing but its text, so the code is read
 * back from the text with GETCODE wherever it is needed, and the text must begin with the code.
 * GetData rebuilds the whole tree from BP1, while the editor's save helpers change single nodes
 * without a reload. List and editor share the tree's current item as the selection: it decides
 * where a new node goes and which parent code it gets.
 */
#include "basenode.h"

#include "guard.h"
#include "sqltext.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/utils.h"

#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zarvo::ui {

namespace {
// The code must come first, since SelectedCode and FindNode recover it from this text: " 01 " and
// "Main " give "01 Main".
QString nodeText(const QString &code, const QString &name)
{
    return code.trimmed() + QLatin1Char(' ') + name.trimmed();
}

// A node added by "Add" or "CopyAdd" shows code and name as typed; an edit shows them trimmed.
QString typedNodeText(const QString &code, const QString &name)
{
    return code + QLatin1Char(' ') + name;
}
} // namespace

TFrm_Base_Node::TFrm_Base_Node(QWidget *parent) : QWidget(parent), TKemoWindow(this)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(m_toolBar);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeView"));
    m_tree->setHeaderHidden(true);
    layout->addWidget(m_tree, 1);
    m_hint = new QLabel(this);
    layout->addWidget(m_hint);
    // The tool bar button and the shortcut are one action, so disabling it stops both. An empty
    // last argument, as for Act_View, names no right.
    auto add = [this](const QString &name, const QString &text, const QKeySequence &key,
                      std::function<void()> fn, const QString &right) {
        m_toolBar->addAction(AddAction(name, text, key, std::move(fn), right));
    };
    add(QStringLiteral("Act_Add"), QStringLiteral("新增"), QKeySequence(Qt::Key_Insert),
        [this] { Act_AddExecute(); }, QStringLiteral("New"));
    add(QStringLiteral("Act_CopyAdd"), QStringLiteral("新增下級"),
        QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { Act_CopyAddExecute(); },
        QStringLiteral("New"));
    add(QStringLiteral("Act_Modify"), QStringLiteral("修改"), QKeySequence(Qt::Key_Return),
        [this] { Act_ModifyExecute(); }, QStringLiteral("modify"));
    add(QStringLiteral("Act_View"), QStringLiteral("查看"), {}, [this] { Act_ViewExecute(); }, {});
    add(QStringLiteral("Act_Delete"), QStringLiteral("刪除"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
        [this] { Act_DeleteExecute(); }, QStringLiteral("deleted"));
    add(QStringLiteral("Act_Refresh"), QStringLiteral("刷新(F5)"), QKeySequence(Qt::Key_F5),
        [this] { Act_RefreshExecute(); }, {});
    add(QStringLiteral("Act_Quit"), QStringLiteral("退出"), {}, [this] { Act_QuitExecute(); }, {});
    // Goes through the action instead of calling Act_ModifyExecute, so that a double click does
    // nothing while Act_Modify is disabled.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] {
        QAction *m = Action(QStringLiteral("Act_Modify"));
        if (m && m->isEnabled())
            m->trigger();
    });
}

void TFrm_Base_Node::InitForm(const Trecord &record)
{
    // FormCreate runs once, here or at the first show, whichever comes first. The flag is set
    // before the call, so a show from inside FormCreate does not run it again.
    if (!m_created) {
        m_created = true;
        guarded([this] { FormCreate(); });
    }
    SetUserParam(record.moduleText, record.Param2, record.Param3, record.Param4, record.Param5,
                 record.Param6);
    SetRights(record.rights);
    // Stays last: the load needs the module key, and the body parameters must be set by now.
    GetData();
}

void TFrm_Base_Node::showEvent(QShowEvent *event)
{
    if (!m_created) {
        m_created = true;
        guarded([this] { FormCreate(); });
    }
    QWidget::showEvent(event);
}

// Returns before the tree is touched when the read fails, so the old nodes stay on screen.
bool TFrm_Base_Node::GetData()
{
    zarvo::Dataset ds;
    if (!opensql(ds, ModuleKey(), BP(1)))
        return false;
    // Read before clear(), which deletes the items; the code is then used to find the same node in
    // the new tree.
    const QString keep = SelectedCode();
    m_tree->clear();
    const QString root = BP(14).isEmpty() ? QStringLiteral("Z") : BP(14);
    const int codeCol = ds.fieldIndex(BP(4));
    const int parentCol = ds.fieldIndex(BP(5));
    // Without a column named by BP4 the first column is the code. The name is column 1 when the
    // code is column 0, and column 0 otherwise; the parent falls back to column 2.
    const int c0 = codeCol >= 0 ? codeCol : 0;
    const int nameCol = c0 == 0 ? 1 : 0;
    const int pc = parentCol >= 0 ? parentCol : 2;
    if (ds.fieldCount() < 3)
        return false;
    // Two passes, because a child row may come before its parent: first each row becomes an item,
    // then the items are linked. If a code occurs twice, both items are shown but children go
    // under the later one.
    QHash<QString, QTreeWidgetItem *> byCode;
    QVector<QPair<QTreeWidgetItem *, QString>> pending;
    for (int r = 0; r < ds.rowCount(); ++r) {
        const QString code = ds.value(r, c0).toString().trimmed();
        auto *item = new QTreeWidgetItem(QStringList(nodeText(code, ds.value(r, nameCol).toString())));
        byCode.insert(code, item);
        pending.append({item, ds.value(r, pc).toString().trimmed()});
    }
    for (const auto &p : pending) {
        // The root code is tested first, so such a row is top-level even if some row has that code
        // itself. A row whose parent is unknown, or is the row itself, also goes to the top level
        // and so stays visible.
        QTreeWidgetItem *parent = p.second == root ? nullptr : byCode.value(p.second);
        if (parent && parent != p.first)
            parent->addChild(p.first);
        else
            m_tree->addTopLevelItem(p.first);
    }
    m_tree->expandAll();
    // On the first load, or when the kept node is gone, the first top-level node is selected. An
    // empty tree has no selection.
    if (QTreeWidgetItem *sel = FindNode(keep))
        m_tree->setCurrentItem(sel);
    else if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    return true;
}

QTreeWidgetItem *TFrm_Base_Node::SelectedNode() const
{
    return m_tree->currentItem();
}

QString TFrm_Base_Node::SelectedCode() const
{
    QTreeWidgetItem *item = SelectedNode();
    return item ? GETCODE(item->text(0)) : QString();
}

// Compares exactly, with regard to case, and returns the first match from the top down; an empty
// code finds nothing.
QTreeWidgetItem *TFrm_Base_Node::FindNode(const QString &code) const
{
    if (code.isEmpty())
        return nullptr;
    QTreeWidgetItemIterator it(m_tree);
    while (*it) {
        if (GETCODE((*it)->text(0)) == code)
            return *it;
        ++it;
    }
    return nullptr;
}

void TFrm_Base_Node::OpenEditor(const QString &mode)
{
    if (!m_editor)
        return;
    // Only "Add" works without a selection, because the new node can then go to the top level.
    if ((mode == ModeEdit || mode == ModeReadOnly || mode == ModeCopyAdd) && !SelectedNode()) {
        DISPINFO(QStringLiteral("請先選擇一個節點!"), 5);
        abortAction();
    }
    m_editor->InitForm(mode, this);
    RunModal(m_editor);
}

void TFrm_Base_Node::Act_DeleteExecute()
{
    QTreeWidgetItem *item = SelectedNode();
    if (!item || BP(3).trimmed().isEmpty())
        return;
    const QString code = SelectedCode();
    if (DISPINFO(QStringLiteral("確定要刪除「") + item->text(0) + QStringLiteral("」嗎?"), 2)
        != QLatin1Char('y'))
        return;
    // Deleting the item also takes it out of the tree, together with its children. On any other
    // answer the tree stays as it is.
    if (ExecSql(ModuleKey(), code, QStringLiteral("E"), fillPlaceholder(BP(3), code))
        == QLatin1String("Y"))
        delete item;
}

void TFrm_Base_Node_d::InitForm(const QString &mode, TFrm_Base_Node *list)
{
    // Set before the inherited InitForm, so that code run from there can already ask for the
    // selection. A module key the editor has of its own is kept.
    m_list = list;
    if (list && ModuleKey().isEmpty())
        SetModuleKey(list->ModuleKey());
    TFrm_Base_Editor::InitForm(mode, nullptr);
}

QTreeWidgetItem *TFrm_Base_Node_d::SelectedNode() const
{
    return m_list ? m_list->SelectedNode() : nullptr;
}

QString TFrm_Base_Node_d::SelectedCode() const
{
    return m_list ? m_list->SelectedCode() : QString();
}

bool TFrm_Base_Node_d::AtTop() const
{
    QTreeWidgetItem *item = SelectedNode();
    return !item || !item->parent();
}

QString TFrm_Base_Node_d::RootCode() const
{
    // Uses the same fallback as GetData, so that a new top-level row is stored with the parent
    // code that the next load takes as the root.
    const QString root = m_list ? m_list->BP(14) : QString();
    return root.isEmpty() ? QStringLiteral("Z") : root;
}

// With "0101" selected under "01", "CopyAdd" gives "0101" and "Add" gives "01"; with "01" selected
// at the top, "Add" gives the root code. Ask for it before the save helpers run, since they move
// the selection to the new node.
QString TFrm_Base_Node_d::NewParentCode() const
{
    QTreeWidgetItem *item = SelectedNode();
    if (Mode() == ModeCopyAdd && item)
        return GETCODE(item->text(0));
    if (!item || !item->parent())
        return RootCode();
    return GETCODE(item->parent()->text(0));
}

QTreeWidgetItem *TFrm_Base_Node_d::AddSiblingNode(const QString &code, const QString &name)
{
    if (!m_list)
        return nullptr;
    auto *node = new QTreeWidgetItem(QStringList(typedNodeText(code, name)));
    QTreeWidgetItem *sel = SelectedNode();
    if (sel && sel->parent())
        sel->parent()->addChild(node);
    else
        m_list->TreeView()->addTopLevelItem(node);
    // From here on the new node is the selection, so a further "Add" goes beside it.
    m_list->TreeView()->setCurrentItem(node);
    return node;
}

QTreeWidgetItem *TFrm_Base_Node_d::AddChildNode(const QString &code, const QString &name)
{
    QTreeWidgetItem *sel = SelectedNode();
    // With nothing selected there is no parent to hang the node on, so it becomes a top-level
    // node; without a list the result is null.
    if (!m_list || !sel)
        return AddSiblingNode(code, name);
    auto *node = new QTreeWidgetItem(QStringList(typedNodeText(code, name)));
    sel->addChild(node);
    sel->setExpanded(true);
    m_list->TreeView()->setCurrentItem(node);
    return node;
}

// Does nothing without a selection. A changed code takes effect in the tree at once, as
// SelectedCode reads it from this text.
void TFrm_Base_Node_d::SetSelectedText(const QString &code, const QString &name)
{
    if (QTreeWidgetItem *sel = SelectedNode())
        sel->setText(0, nodeText(code, name));
}

} // namespace zarvo::ui
