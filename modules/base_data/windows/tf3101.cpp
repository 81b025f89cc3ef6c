/*
 * Shows the list of styles with its filter, flag toggles and picture preview. InitForm sets the
 * list query according to the user's rights, then builds the grid, the popup menu, the editor and
 * the filter, and finally starts the first search. TF3101F turns its fields into the condition and
 * a readable caption when OK is pressed. btn_ys writes a flag to the database row by row and
 * repeats the change in the loaded dataset, while the preview runs the current query again into a
 * dataset of its own, m_second.
 */
#include "tf3101.h"

#include "masterdata.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/linkpack/editors/tf3101_4.h"
#include "platform/linkpack/editors/tf3101a_1.h"
#include "platform/kemo/ui/guard.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>

#include <algorithm>

using namespace zarvo::ui;
namespace bd = zarvo::basedata;

// ---- TF3101F
// -------------------------------------------------------------------------------------

TF3101F::TF3101F(QWidget *parent) : TFrm_Sys_Filter(parent)
{
    setWindowTitle(QStringLiteral("商品查詢"));
    auto *l = new QGridLayout(Panel());
    K_ID = bd::newEdit(Panel(), QStringLiteral("K_ID"), 13, {}, true);
    WL_NAME = bd::newEdit(Panel(), QStringLiteral("WL_NAME"), 80);
    auto link = [this](const char *name, const char *caption) {
        auto *e = new TLinkEdit(Panel());
        e->setObjectName(QString::fromLatin1(name));
        e->SetCaption(QString::fromUtf8(caption));
        e->setMaxLength(4);
        e->SetUpperCase(true);
        e->CheckBlank = false;
        // textEdited is emitted for the user's typing but not for setText, so Tag goes back to 0
        // only when the text is changed by hand.
        connect(e, &QLineEdit::textEdited, this, [e] { e->Tag = 0; });
        return e;
    };
    PP_ID = link("PP_ID", "品牌");
    CLASS_ID = link("CLASS_ID", "商品類型");
    m_brandLookup = new zarvo::linkpack::TVQ_LINK_PP(this);
    m_brandLookup->init(PP_ID, QString());
    m_classLookup = new zarvo::linkpack::TFrm_Sys_LINK_CL(this);
    m_classLookup->init(CLASS_ID, QString());
    CB_YS = new QCheckBox(QStringLiteral("有效"), Panel());
    CB_YS->setObjectName(QStringLiteral("CB_YS"));
    // A filter left untouched therefore asks for WL_YS = 1 and leaves out the styles that are
    // switched off.
    CB_YS->setChecked(true);
    CB_SX = new QCheckBox(QStringLiteral("失效"), Panel());
    CB_SX->setObjectName(QStringLiteral("CB_SX"));
    l->addWidget(new QLabel(QStringLiteral("款    號"), Panel()), 0, 0);
    l->addWidget(K_ID, 0, 1);
    l->addWidget(new QLabel(QStringLiteral("商品名稱"), Panel()), 1, 0);
    l->addWidget(WL_NAME, 1, 1);
    l->addWidget(new QLabel(QStringLiteral("品牌"), Panel()), 2, 0);
    l->addWidget(PP_ID, 2, 1);
    l->addWidget(new QLabel(QStringLiteral("商品類型"), Panel()), 3, 0);
    l->addWidget(CLASS_ID, 3, 1);
    l->addWidget(CB_YS, 4, 0);
    l->addWidget(CB_SX, 4, 1);
}

void TF3101F::btn_okClick()
{
    TFrm_Sys_Filter::btn_okClick();
    // The condition is rebuilt from nothing on each OK, so terms of an earlier search do not stay
    // in it.
    Condition.clear();
    Condition_t(QStringLiteral("LIKE"), QStringLiteral("D1800.K_ID"), K_ID->text());
    Condition_t(QStringLiteral("LIKE"), QStringLiteral("D1800.WL_NAME"), WL_NAME->text());
    Condition_t(QStringLiteral("="), QStringLiteral("D1800.PP_id"), PP_ID->text());
    Condition_t(QStringLiteral("="), QStringLiteral("D1800.CLASS_ID"), CLASS_ID->text());
    if (!CB_YS->isChecked() && !CB_SX->isChecked()) {
        DISPINFO(QStringLiteral("有效和無效必須選定一個"), 5);
        abortAction();
    }
    // Only a single ticked box restricts WL_YS. With both ticked no term is added and styles of
    // either state are found; neither was refused above.
    if (CB_YS->isChecked() != CB_SX->isChecked())
        Condition_t(QStringLiteral("="), QStringLiteral("D1800.WL_YS"),
                    CB_YS->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // Reached only when the check boxes were accepted, so a refused click leaves the old caption
    // in place.
    Caption.clear();
    auto add = [this](const QString &text, const QString &label, const QString &op) {
        if (!text.trimmed().isEmpty())
            Caption += QStringLiteral(" ●") + label + op + text;
    };
    add(K_ID->text(), QStringLiteral("款    號"), QStringLiteral(" 包含 "));
    add(WL_NAME->text(), QStringLiteral("商品名稱"), QStringLiteral(" 包含 "));
    add(PP_ID->text(), QStringLiteral("品牌"), QStringLiteral("="));
    add(CLASS_ID->text(), QStringLiteral("商品類型"), QStringLiteral("="));
}

void TF3101F::FormKeyDown(QKeyEvent *event)
{
    // While the class look-up is open, Escape closes just that. The return keeps the key from the
    // base filter, which handles it in the other cases.
    if (event->key() == Qt::Key_Escape && m_classLookup->isShowing()) {
        m_classLookup->CloseLookup();
        return;
    }
    TFrm_Sys_Filter::FormKeyDown(event);
}

// ---- TF3101
// --------------------------------------------------------------------------------------

TF3101::TF3101(QWidget *parent) : TFrm_Base_Outer(parent)
{
    setWindowTitle(QStringLiteral("商品基本資料 "));
    // Owned by this window and filled anew for each preview, so the rows of the main list are not
    // disturbed.
    m_second = new zarvo::Dataset(this);
}

void TF3101::FormCreate()
{
    TFrm_Base_Outer::FormCreate();
    if (GKH1())
        DBGridEh()->RemoveColumn(QStringLiteral("PP_KID"));
}

void TF3101::InitForm(const Trecord &record)
{
    // The base call comes first, because the rights, the actions and the module key used below
    // belong to it.
    TFrm_Base_Outer::InitForm(record);
    QAction *other = Action(QStringLiteral("Act_Other"));
    other->setText(QStringLiteral("圖片"));
    other->setToolTip(QStringLiteral("圖片預覽"));
    other->setEnabled(true);
    other->setVisible(true);

    // Without the ot1 right the query itself returns 0.0 for both cost columns, so the real
    // figures do not reach the client, yet the fields keep their names for the grid.
    const QString cost = Rights().ot1 ? QStringLiteral("D1800.money,D1800.DJ ")
                                      : QStringLiteral("0.0 as money,0.0 AS DJ ");
    // The inner joins drop a style whose brand, size group, class or user row does not exist.
    SetBP(1, QStringLiteral("SELECT D1800.K_ID,D1800.WL_NAME,D1800.DW_NAME,D1800.WL_YS,"
                            "D1800.CHECK_KC,D1800.vipf,D1800.KC,") +
                 cost +
                 QStringLiteral(",D1800.CGJ,D1800.PFJ,D1800.PP,D1800.DYEAR,D1800.JJ,D1800.GHS,"
                                "D1800.CL,D1800.BDATE,D1800.EDATE,D1800.T,D1800.NOTE,D1800.PYM,"
                                "D1800.COL_GROUP,D1800.M_ID,D1800.CLASS_ID,D1800.tmi,"
                                "D1800.PP_KID,D1006.M_NAME,D1004.CLASS_NAME,D1009.PP_ID,"
                                "D1009.PP_NAME,SYS_USER.USER_ID,SYS_USER.USER_NAME "
                                "FROM D1800 INNER JOIN D1009 ON D1800.PP_ID = D1009.PP_ID "
                                "INNER JOIN D1006 ON D1800.M_ID = D1006.M_ID "
                                "INNER JOIN D1004 ON D1800.CLASS_ID = D1004.CLASS_ID "
                                "INNER JOIN SYS_USER ON D1800.USER_ID = SYS_USER.USER_ID"));
    SetBP(3, QStringLiteral("delete from D1800 Where k_ID=%S"));
    SetBP(4, QStringLiteral("K_id"));

    const struct {
        const char *field;
        const char *title;
    } columns[] = {{"K_ID", "款號"},        {"PP_KID", "品牌款號"},     {"WL_NAME", "名稱"},
                   {"DW_NAME", "單位"},     {"M_NAME", "尺碼組"},       {"CLASS_NAME", "類別"},
                   {"PP_NAME", "品牌"},     {"DYEAR", "年份"},          {"JJ", "季節"},
                   {"WL_YS", "有效"},       {"CHECK_KC", "允許負庫存"}, {"VIPF", "積分"},
                   {"KC", "總庫存"},        {"DJ", "成本價"},           {"MONEY", "成本金額"},
                   {"CGJ", "採購價"},       {"PFJ", "統一售價"},        {"GHS", "供貨商"},
                   {"CL", "成份"},          {"BDATE", "登錄日期"},      {"EDATE", "最後更改"},
                   {"USER_ID", "用戶代號"}, {"USER_NAME", "操作用戶"},  {"NOTE", "備注"},
                   {"PYM", "拼音碼"},       {"COL_GROUP", "款號顏色"}};
    TDBGridEh *grid = DBGridEh();
    QStringList fields;
    for (const auto &c : columns) {
        const QString f = QString::fromLatin1(c.field);
        // Under GKH1 the column is left out here as well, since SetColumns below receives the full
        // list of fields again.
        if (f == QLatin1String("PP_KID") && GKH1())
            continue;
        fields << f;
        grid->SetColumnTitle(f, QString::fromUtf8(c.title));
    }
    grid->SetColumns(fields);
    grid->SetColumnFormat(QStringLiteral("DJ"), QStringLiteral("0.00"));
    grid->SetColumnFormat(QStringLiteral("MONEY"), QStringLiteral("0.00"));
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);

    PopupMenu = new QMenu(this);
    N2 = PopupMenu->addAction(QStringLiteral("【有效/失效】"));
    N2->setObjectName(QStringLiteral("N2"));
    N2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    // The action's data is the tag that btn_ys passes to toggleLabel, toggleField and toggleSql: 1
    // for WL_YS, 2 for CHECK_KC.
    N2->setData(1);
    N3 = PopupMenu->addAction(QStringLiteral("【允許/不允許】負庫存"));
    N3->setObjectName(QStringLiteral("N3"));
    N3->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    N3->setData(2);
    for (QAction *a : {N2, N3}) {
        // Limits the shortcut to this window and its children, so two open windows with the same
        // keys do not compete for it. The action must also be added to the window itself, as the
        // menu alone is not enough while it is closed.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setEnabled(Rights().modify);
        addAction(a);
        // The action is captured by value, because the loop variable is gone by the time the
        // signal arrives.
        connect(a, &QAction::triggered, this,
                [this, a] { guarded([this, a] { btn_ys(a->data().toInt()); }); });
    }
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint &p) { PopupMenu->popup(grid->viewport()->mapToGlobal(p)); });

    // Created after the SetBP calls, since it is handed the body parameters at this point.
    m_editor = new TF3101A_1(this);
    m_editor->SetBodyParam(BodyParams());
    m_editor->SetModuleKey(ModuleKey());
    m_editor->SetCostVisible(Rights().ot1);
    SetEditor(m_editor);
    m_filter = new TF3101F(this);
    m_filter->SetModuleKey(ModuleKey());
    m_filter->InitForm();
    SetFilter(m_filter);
    // Kept last, so that the query, the columns, the editor and the filter are in place when the
    // first search starts.
    Act_LocateExecute();
}

// Toggles one flag for the selected rows, or for the current row when none is selected, after a
// single question. Each style is its own ExecSql call, so styles already changed stay changed when
// a later one is refused.
void TF3101::btn_ys(int tag)
{
    zarvo::Dataset *ds = AdoQry_Main();
    TDBGridEh *grid = DBGridEh();
    if (!ds || ds->currentRow() < 0)
        return;
    const QString label = bd::toggleLabel(tag);
    const QString field = bd::toggleField(tag);
    QVector<int> rows;
    if (grid->selectionModel()) {
        for (const QModelIndex &i : grid->selectionModel()->selectedRows())
            rows << i.row();
    }
    // Selection order depends on how the user clicked; sorting makes the rows go from top to
    // bottom.
    std::sort(rows.begin(), rows.end());
    // The selection is cleared however the loop ends.
    struct ClearSelection {
        TDBGridEh *grid;
        ~ClearSelection()
        {
            if (grid->selectionModel())
                grid->selectionModel()->clearSelection();
        }
    } clearSelection{grid};
    const QString question = rows.isEmpty()
                                 ? QStringLiteral("確認將商品更改為：") + label
                                 : QStringLiteral("確認將") + QString::number(rows.size()) +
                                       QStringLiteral("個商品更改為：") + label;
    // Any answer but y leaves the data alone; the selection is still cleared, by the destructor
    // above.
    if (DISPINFO(question, 2) != QLatin1Char('y'))
        return;
    // The current row is added only after the question, because an empty list is what selects the
    // wording without a count.
    if (rows.isEmpty())
        rows << ds->currentRow();
    for (int row : rows) {
        if (row < 0 || row >= ds->rowCount())
            continue;
        ds->setCurrentRow(row);
        const QString code = ds->text(QStringLiteral("K_id")).trimmed();
        const QString answer =
            ExecSql(ModuleKey(), code, QStringLiteral("Edit"), bd::toggleSql(tag, code));
        // A refused style keeps its old value in the grid, and the loop goes on with the next one.
        if (answer != QLatin1String("Y"))
            continue;
        // Inverts the loaded value as the SQL did, 0 to 1 and 1 to 0, which spares a reload of the
        // list.
        ds->setFieldValue(field, ds->asInteger(field) == 0 ? 1 : 0);
        ds->post();
    }
}

void TF3101::Act_OtherExecute()
{
    TFrm_Base_Outer::Act_OtherExecute();
    zarvo::Dataset *ds = AdoQry_Main();
    // Each row brings a picture, so the size is limited: 300 rows still pass, 301 are refused.
    if (ds && ds->rowCount() > 300) {
        DISPINFO(QStringLiteral("記錄大于300會造成大量數據,請更改檢索條件!"), 5);
        abortAction();
    }
    QString sql = CurrentSql().isEmpty() ? ListSql() : CurrentSql();
    // Only the first SELECT is extended, and 7 is the length of that word with its blank. The
    // result begins SELECT D1800.PICT,D1800.K_ID AS WL_ID, and continues with the old columns, so
    // the conditions of the search remain.
    const int at = sql.indexOf(QStringLiteral("SELECT "));
    if (at >= 0)
        sql.replace(at, 7, QStringLiteral("SELECT D1800.PICT,D1800.K_ID AS WL_ID,"));
    // The same page size and page number are used, so the preview covers the page shown in the
    // list. If the query fails, no window is opened.
    if (!OpenSqlPage(*m_second, ModuleKey(), sql, PageSize, PageNumber, QStringLiteral("K_id"),
                     BP(9)))
        return;
    // Without a parent nobody else deletes the window, hence the delete below once RunModal has
    // returned. It reads m_second, which outlives it.
    auto *preview = new tF3101_4(nullptr);
    preview->InitForm(m_second);
    RunModal(preview);
    delete preview;
}
