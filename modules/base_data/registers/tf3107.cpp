/*
 * Edits warehouses held in table d1007 as a tree, together with the read and write rights that
 * users have on each one. The tree form hands its parameters to the editor, whose RefreshData
 * loads the selected warehouse and whose SaveData writes it. The rights dialog sends nothing to
 * the database by itself: it keeps ticks in m_rights, and SaveData fetches the resulting
 * statements through refresqltext and appends them to the warehouse statement, so both go out in
 * one ExecSave call. The tree nodes are touched after that call.
 */
#include "tf3107.h"

#include "registerbase.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/guard.h"
#include "platform/linkpack/lookupdialogs.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace zarvo::ui;
using namespace zarvo::registers;

namespace
{

// These values are the grid's column indexes, so their order must match the header labels set in
// the TF3107_2 constructor.
enum Column { ColG, ColUser, ColName, ColR, ColW };

// The focused selected cell $C08080 with white text, other selected cells $80FFFF, the rest
// white with black text.
class RightsDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Runs for each cell before it is painted, so the colours follow selection and focus without
    // storing a brush in the items. The parent must be the view, because the current index and the
    // focus are read from it; with another parent a selected cell gets the second colour.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto *view = qobject_cast<const QAbstractItemView *>(parent());
        QColor bg = Qt::white;
        QColor fg = Qt::black;
        if (option->state & QStyle::State_Selected) {
            // Once focus leaves the grid, for example to a button, the current cell falls back to
            // the colour of the other selected cells.
            if (view && view->currentIndex() == index && view->hasFocus()) {
                // Delphi stores blue in the high byte, so $C08080 has blue C0, green 80 and red
                // 80, which QColor takes in the order red 80, green 80, blue C0.
                bg = QColor(0x80, 0x80, 0xC0); // Delphi $C08080 is BGR
                fg = Qt::white;
            } else {
                bg = QColor(0xFF, 0xFF, 0x80); // $80FFFF
            }
        }
        option->backgroundBrush = bg;
        // Text and HighlightedText both get the same colour because the style picks one or the
        // other depending on whether the item is selected; setting just one would leave selected
        // cells in the theme's colour.
        option->palette.setColor(QPalette::Text, fg);
        option->palette.setColor(QPalette::HighlightedText, fg);
        option->palette.setColor(QPalette::Highlight, bg);
        // Dropping the focus state keeps the style from drawing its focus frame over the coloured
        // cell.
        option->state &= ~QStyle::State_HasFocus;
    }
};

} // namespace

// ---- TF3107_2 -----------------------------------------------------------------------------------

TF3107_2::TF3107_2(QWidget *parent) : TFrm_Base_Dialog(parent)
{
    setWindowTitle(QStringLiteral("倉庫權限設定"));
    auto *layout = new QVBoxLayout(Panel());
    DBGridEh = new QTableWidget(0, 5, Panel());
    DBGridEh->setObjectName(QStringLiteral("DBGridEh"));
    DBGridEh->setHorizontalHeaderLabels({QStringLiteral("組"), QStringLiteral("用戶號"),
                                         QStringLiteral("名稱"), QStringLiteral("讀"),
                                         QStringLiteral("寫")});
    DBGridEh->verticalHeader()->hide();
    // The table is passed as parent on purpose: it owns the delegate, and the delegate casts its
    // parent back to the view.
    DBGridEh->setItemDelegate(new RightsDelegate(DBGridEh));
    // No cell opens a text editor. A tick still works, since toggling a check box depends on the
    // item's ItemIsUserCheckable flag and not on the edit triggers.
    DBGridEh->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh->setColumnWidth(ColG, 40);
    DBGridEh->setColumnWidth(ColR, 40);
    DBGridEh->setColumnWidth(ColW, 40);
    DBGridEh->horizontalHeader()->setStretchLastSection(false);
    layout->addWidget(DBGridEh, 1);
    layout->addWidget(
        new QLabel(QStringLiteral("繫統提示：擁有寫權限，繫統自動賦於讀權限。"), Panel()));
    btn_Cancel->setText(QStringLiteral("取消 ESC"));
    BTN_CLEAR = new QPushButton(QStringLiteral("清空"), this);
    BTN_CLEAR->setObjectName(QStringLiteral("BTN_CLEAR"));
    // Without this, Enter in the dialog could press the clear button when it has focus or comes
    // first among the auto-default buttons.
    BTN_CLEAR->setAutoDefault(false);
    ButtonRow()->insertWidget(1, BTN_CLEAR);
    connect(BTN_CLEAR, &QPushButton::clicked, this,
            [this] { guarded([this] { BTN_CLEARClick(); }); });
    // cellChanged fires for changes made by code as well as by the user, which is why the filling
    // code raises m_filling around its own changes.
    connect(DBGridEh, &QTableWidget::cellChanged, this,
            [this](int r, int c) { cellChanged(r, c); });
    resize(420, 360);
}

// Prepares the dialog for one opening. Rows already held for the same warehouse are not read
// again, so ticks confirmed earlier but not yet saved are still there. The grid is rebuilt first
// and the tick flags are adjusted afterwards, because showRows creates tick items that are always
// checkable.
void TF3107_2::init(const QString &warehouse, bool readOnly)
{
    EnsureFormCreated();
    BTN_CLEAR->setVisible(!readOnly);
    btn_ok->setEnabled(!readOnly);
    DBGridEh->setEnabled(true);
    if (m_rights.needsLoad(warehouse)) {
        zarvo::Dataset ds;
        if (opensql(ds, QStringLiteral("101"), WarehouseRights::loadSql(warehouse)))
            m_rights.load(warehouse, ds);
    }
    showRows();
    // Read-only: the ticks are shown but cannot change.
    for (int r = 0; r < DBGridEh->rowCount(); ++r) {
        for (int c : {ColR, ColW}) {
            if (QTableWidgetItem *item = DBGridEh->item(r, c)) {
                // Changing an item's flags emits cellChanged. Unguarded, that would run showRows
                // in the middle of this loop, replace the items and make them checkable again.
                m_filling = true;
                item->setFlags(readOnly ? (item->flags() & ~Qt::ItemIsUserCheckable)
                                        : (item->flags() | Qt::ItemIsUserCheckable));
                m_filling = false;
            }
        }
    }
    if (DBGridEh->rowCount() > 0)
        DBGridEh->setCurrentCell(0, ColUser);
}

// Redraws the whole grid from m_rights, which holds the real state; the items are just a picture
// of it. Grid row r always stands for m_rights row r, and cellChanged relies on that, so the grid
// must not be sorted or filtered on its own.
void TF3107_2::showRows()
{
    m_filling = true;
    const auto &rows = m_rights.rows();
    DBGridEh->setRowCount(rows.size());
    QString previous;
    for (int r = 0; r < rows.size(); ++r) {
        const auto &row = rows.at(r);
        // Text cells leave out ItemIsEditable and ItemIsUserCheckable, so they can be selected but
        // not altered.
        auto text = [](const QString &t) {
            auto *item = new QTableWidgetItem(t);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            return item;
        };
        // A group repeated from the row above is not drawn.
        DBGridEh->setItem(r, ColG, text(row.group == previous && r > 0 ? QString() : row.group));
        previous = row.group;
        DBGridEh->setItem(r, ColUser, text(row.userId));
        DBGridEh->setItem(r, ColName, text(row.userName));
        for (int c : {ColR, ColW}) {
            auto *item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState((c == ColR ? row.r : row.w) ? Qt::Checked : Qt::Unchecked);
            DBGridEh->setItem(r, c, item);
        }
    }
    m_filling = false;
}

// Carries a tick from the grid into m_rights. Changes made while filling, and changes in the text
// columns, are ignored.
void TF3107_2::cellChanged(int row, int column)
{
    if (m_filling || (column != ColR && column != ColW))
        return;
    const bool on = DBGridEh->item(row, column)->checkState() == Qt::Checked;
    if (column == ColW)
        m_rights.setWrite(row, on);
    else
        m_rights.setRead(row, on);
    // A tick in one column can affect the other, as the notice under the grid says that write
    // brings read. Redrawing from m_rights shows both columns as they now stand.
    showRows();
}

// Sets the check state on the item, so the change reaches m_rights through the same cellChanged
// path as a click. A column other than W, in either case, means read, and a row outside the grid
// has no item and is ignored.
void TF3107_2::setTick(int row, const QString &column, bool on)
{
    const int c = column.compare(QLatin1String("W"), Qt::CaseInsensitive) == 0 ? ColW : ColR;
    if (QTableWidgetItem *item = DBGridEh->item(row, c))
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Clears the rights in m_rights and redraws. Nothing is sent, so Cancel can still revert it.
void TF3107_2::BTN_CLEARClick()
{
    m_rights.clearAll();
    showRows();
}

// Confirms the ticks in m_rights; they reach the database when the warehouse itself is saved.
void TF3107_2::btn_okClick()
{
    m_rights.accept();
}

// Goes through reject so that the button reverts the ticks in the same way as Escape.
void TF3107_2::btn_CancelClick()
{
    reject();
}

// The ticks are reverted and redrawn before the base class closes the dialog, because init may
// show the held rows again without loading them.
void TF3107_2::reject()
{
    m_rights.revert();
    showRows();
    TFrm_Base_Dialog::reject();
}

// SqlText is overwritten on each call, so it must be read right after the call for the warehouse
// being saved, as SaveData does.
void TF3107_2::refresqltext(const QString &warehouse)
{
    SqlText = m_rights.batch(warehouse);
}

// ---- TF3107_1 -----------------------------------------------------------------------------------

TF3107_1::TF3107_1(QWidget *parent) : TFrm_Base_Node_d(parent)
{
    setWindowTitle(QStringLiteral("倉庫基本資料"));
    auto *layout = new QVBoxLayout(Panel());
    auto *form = new QFormLayout;
    layout->addLayout(form);
    Edit1 = addEdit(form, Panel(), QStringLiteral("Edit1"), QStringLiteral("倉庫代號"), 4);
    Edit1->SetCaption(QStringLiteral("倉庫編號"));
    Edit3 = addEdit(form, Panel(), QStringLiteral("Edit3"), QStringLiteral("倉庫名稱"), 16, false,
                    true);
    Edit4 = addEdit(form, Panel(), QStringLiteral("Edit4"), QStringLiteral("管理員"), 10);
    Edit5 = addEdit(form, Panel(), QStringLiteral("Edit5"), QStringLiteral("電話"), 15);
    Edit6 = addEdit(form, Panel(), QStringLiteral("Edit6"), QStringLiteral("地址"), 40);
    Edit7 = addEdit(form, Panel(), QStringLiteral("Edit7"), QStringLiteral("備注"), 100);
    installCodeCheck(this, Edit1, QStringLiteral("倉庫編號"), QStringLiteral("d1007"),
                     QStringLiteral("ck_id"));

    layout->addWidget(new QLabel(
        QStringLiteral("因繫統將根據選擇【倉庫性質】區分成本運算及與代理商的結算處理，"), Panel()));
    layout->addWidget(new QLabel(
        QStringLiteral("所以【倉庫性質】項保存後不可更改，如因填寫錯誤，請刪除後再進行增加。"),
        Panel()));
    auto *nature = new QGroupBox(QStringLiteral("倉庫性質"), Panel());
    auto *nl = new QHBoxLayout(nature);
    G1 = new QRadioButton(QStringLiteral("本公司"), nature);
    G1->setObjectName(QStringLiteral("G1"));
    G2 = new QRadioButton(QStringLiteral("代理/經銷商-->>"), nature);
    G2->setObjectName(QStringLiteral("G2"));
    G2_1 = new QRadioButton(QStringLiteral("加盟商"), nature);
    G2_1->setObjectName(QStringLiteral("G2_1"));
    G2_2 = new QRadioButton(QStringLiteral("一級代理"), nature);
    G2_2->setObjectName(QStringLiteral("G2_2"));
    G2_3 = new QRadioButton(QStringLiteral("二級代理"), nature);
    G2_3->setObjectName(QStringLiteral("G2_3"));
    // Radio buttons sharing a parent exclude one another by default. Two groups keep the nature
    // (G1, G2) apart from the level (G2_1 to G2_3), so that one of each can be checked at the same
    // time.
    auto *natureGroup = new QButtonGroup(this);
    natureGroup->addButton(G1);
    natureGroup->addButton(G2);
    auto *levelGroup = new QButtonGroup(this);
    for (QRadioButton *b : {G2_1, G2_2, G2_3})
        levelGroup->addButton(b);
    for (QRadioButton *b : {G1, G2, G2_1, G2_2, G2_3})
        nl->addWidget(b);
    layout->addWidget(nature);
    layout->addWidget(new QLabel(
        QStringLiteral("以下內容如使用【分銷/"
                       "代理】功能填寫，個人單倉庫管理請將【倉庫性質】默認為【本公司】。"),
        Panel()));
    auto *agentForm = new QFormLayout;
    layout->addLayout(agentForm);
    KH_GYS_ID = addLinkEdit(agentForm, Panel(), QStringLiteral("KH_GYS_ID"),
                            QStringLiteral("代理商選擇"), 10, 1102);
    KH_GYS_ID->CheckBlank = false; // an own warehouse has none; an agent is asked on save
    m_customerLookup = new zarvo::linkpack::TFrm_Sys_LINK_KH(this);
    m_customerLookup->init(KH_GYS_ID, QString(), false);
    BTN_QS = new QPushButton(QStringLiteral("  權限設定"), Panel());
    BTN_QS->setObjectName(QStringLiteral("BTN_QS"));
    BTN_QS->setAutoDefault(false);
    layout->addWidget(BTN_QS);
    // The clicked signal comes from the user and not from setChecked, so code that sets these
    // buttons has to call G1Click itself, as RefreshData does.
    connect(G1, &QRadioButton::clicked, this, [this] { G1Click(); });
    connect(G2, &QRadioButton::clicked, this, [this] { G1Click(); });
    connect(BTN_QS, &QPushButton::clicked, this, [this] { guarded([this] { BTN_QSClick(); }); });
    G1->setChecked(true);
    G2_1->setChecked(true);
}

// The rights dialog is created here and not in the constructor, so code that uses m_rights needs
// FormCreate to have run; BTN_QSClick makes sure of it with EnsureFormCreated.
void TF3107_1::FormCreate()
{
    TFrm_Base_Node_d::FormCreate();
    BTN_QS->setVisible(G_CHKCK());
    if (!m_rights)
        m_rights = new TF3107_2(this);
}

// Serves both nature buttons: the level and the agent customer can be entered only while G2 is
// checked.
void TF3107_1::G1Click()
{
    const bool agent = G2->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{G2_1, G2_2, G2_3, KH_GYS_ID})
        w->setEnabled(agent);
}

// Fills the editor for the current mode. Plain add starts blank as an own warehouse, while the
// other modes, copy-add included, read the selected warehouse, so a copy begins with the values of
// its source.
void TF3107_1::RefreshData()
{
    FillFlag = 1;
    const bool add = Mode() == ModeAdd || Mode() == ModeCopyAdd;
    SetFirstFocus(add ? static_cast<QWidget *>(Edit1) : Edit3);
    // Editing locks the code, the nature, the level and the agent customer, in line with the
    // notice on the form that the nature cannot change after saving. The first focus therefore
    // goes to the name instead of the code.
    SetLockList(Mode() == ModeEdit ? QStringLiteral("edit1,G1,G2,G2_1,G2_2,G2_3,KH_GYS_ID")
                                   : QString());
    BTN_QS->setVisible(G_CHKCK());
    // This order is paired by index with the column names in cols below; adding an edit to one
    // list means adding its column at the same place in the other.
    const QList<TZarvoEdit *> edits{Edit1, Edit3, Edit4, Edit5, Edit6, Edit7, KH_GYS_ID};
    if (Mode() == ModeAdd) {
        for (TZarvoEdit *e : edits)
            e->clear();
        if (KH_GYS_ID->NameLabel)
            KH_GYS_ID->NameLabel->clear();
        G1->setChecked(true);
        G2_1->setChecked(true);
    } else {
        zarvo::Dataset row;
        readNodeRow(this, warehouseRowQuery(SelectedCode()), row);
        if (!row.isEmpty()) {
            const QStringList cols{QStringLiteral("CK_ID"),    QStringLiteral("CK_NAME"),
                                   QStringLiteral("CK_GL"),    QStringLiteral("CK_TEL"),
                                   QStringLiteral("CK_ADDR"),  QStringLiteral("CK_NOTE"),
                                   QStringLiteral("KH_GYS_ID")};
            for (int i = 0; i < edits.size(); ++i)
                edits[i]->setText(row.text(cols[i]));
            if (KH_GYS_ID->NameLabel)
                KH_GYS_ID->NameLabel->setText(row.text(QStringLiteral("KG_NAME")));
            (row.asInteger(QStringLiteral("G1")) == 0 ? G1 : G2)->setChecked(true);
            // Level 0 checks G2_1, 1 checks G2_2 and anything else G2_3. SaveData maps the buttons
            // back to 0, 1 and 2.
            const qint64 level = row.asInteger(QStringLiteral("G2"));
            (level == 0 ? G2_1 : level == 1 ? G2_2 : G2_3)->setChecked(true);
        }
    }
    TFrm_Base_Node_d::RefreshData();
    // setChecked above did not emit clicked, so the dependent fields are brought in line here.
    // Read-only modes skip this, since G1Click would enable those fields for an agent warehouse.
    if (!IsReadOnlyMode())
        G1Click();
}

void TF3107_1::BTN_QSClick()
{
    EnsureFormCreated();
    m_rights->init(Edit1->text(), IsReadOnlyMode());
    // Confirmed rights are still unsaved at this point, so the editor's OK is enabled even if no
    // other field was changed.
    if (RunModal(m_rights) == QDialog::Accepted)
        btn_ok->setEnabled(true);
}

// Validates the agent customer, builds one batch and executes it, then updates the tree. The tree
// comes last so that a node is not added or renamed before the save has gone through.
void TF3107_1::SaveData()
{
    Warehouse w;
    w.code = Edit1->text();
    w.name = Edit3->text();
    w.manager = Edit4->text();
    w.tel = Edit5->text();
    w.addr = Edit6->text();
    w.note = Edit7->text();
    w.agent = !G1->isChecked();
    // The agent customer is optional on the edit itself because own warehouses have none, so it is
    // required here. For an own warehouse agentCustomer stays empty, whatever the edit holds.
    if (w.agent) {
        w.agentCustomer = KH_GYS_ID->text().trimmed();
        if (w.agentCustomer.isEmpty()) {
            DISPINFO(QStringLiteral("請輸入代理商!"), 5);
            KH_GYS_ID->setFocus(Qt::OtherFocusReason);
            abortAction();
        }
    }
    w.level = G2_1->isChecked() ? 0 : G2_2->isChecked() ? 1 : 2;
    const bool edit = Mode() == ModeEdit;
    // An update receives the code of the selected node, an insert the code of the parent under
    // which the new warehouse goes.
    QString batch = edit ? warehouseUpdate(w, SelectedCode()) : warehouseInsert(w, NewParentCode());
    // The rights use the code in the edit, which for a new warehouse is the one being inserted by
    // the same batch.
    m_rights->refresqltext(Edit1->text());
    batch += m_rights->SqlText;
    ExecSave(Edit1->text(), batch);
    // An edit renames the selected node, a copy goes under the node it was copied from, and a
    // plain add goes beside the selected node.
    if (edit) {
        SetSelectedText(Edit1->text(), Edit3->text());
    } else if (Mode() == ModeCopyAdd && SelectedNode()) {
        AddChildNode(Edit1->text(), Edit3->text());
    } else {
        AddSiblingNode(Edit1->text(), Edit3->text());
    }
}

// ---- TF3107 -------------------------------------------------------------------------------------

TF3107::TF3107(QWidget *parent) : TFrm_Base_Node(parent)
{
    setWindowTitle(QStringLiteral("倉庫基本資料"));
}

void TF3107::InitForm(const Trecord &record)
{
    // The parameters are set before BodyParams() is passed to the editor and before the base
    // InitForm runs, so both work with the tree query, the delete statement and the key column
    // given here.
    SetBP(1, warehouseTreeQuery());
    SetBP(3, QStringLiteral("delete from d1007 Where ck_id=%S"));
    SetBP(4, QStringLiteral("CK_ID"));
    SetBP(5, QStringLiteral("OID"));
    SetBP(14, QStringLiteral("Z"));
    HintLabel()->setText(
        QStringLiteral("繫統提示：倉庫名稱後面括號內兩組數的意思為  (款/分色分碼) "));
    // The editor is created once and kept, so a repeated InitForm call reuses it and just
    // refreshes its key and parameters.
    if (!m_editor) {
        m_editor = new TF3107_1(this);
        SetEditor(m_editor);
    }
    m_editor->SetModuleKey(record.moduleText);
    m_editor->SetBodyParam(BodyParams());
    TFrm_Base_Node::InitForm(record);
}
