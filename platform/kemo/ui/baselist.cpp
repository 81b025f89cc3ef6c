/*
 * Shows a dataset in a grid with a toolbar of actions and reads it page by page. ListSql builds
 * the statement from the BP strings and the filter; GetData loads page PageNumber and keeps the
 * text in m_lastSql for GetNextPage, which runs when the grid is scrolled to its end. m_busy is
 * set around both reads and holds back scroll handling meanwhile. TFrm_Base_Outer adds editing and
 * deletion, TFrm_Base_Entry_Head puts approval and period checks on top of it, TFrm_Base_Qry runs
 * a whole statement chosen by the user, and TFrm_Base_Inner edits in the grid.
 */
#include "baselist.h"

#include "baseeditor.h"
#include "gridexport.h"
#include "guard.h"
#include "sqltext.h"
#include "sysfilter.h"

#include "common/dispinfo.h"
#include "common/session_globals.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/periodguard.h"
#include "platform/kemo/utils.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace zarvo::ui {

namespace {

bool hasTopLevelOrderBy(const QString &sql)
{
    static const QRegularExpression re(QStringLiteral("\\border\\s+by\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

} // namespace

// ---- TFrm_Base_List ---------------------------------------------------------------------------

TFrm_Base_List::TFrm_Base_List(QWidget *parent) : QWidget(parent), TKemoWindow(this)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_layout->addWidget(m_toolBar);
    m_captionLabel = new QLabel(this);
    m_captionLabel->setObjectName(QStringLiteral("lbl_Caption"));
    m_layout->addWidget(m_captionLabel);
    m_grid = new TDBGridEh(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->SetTitleSort(true);
    m_layout->addWidget(m_grid, 1);
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("lbl_Count"));
    m_layout->addWidget(m_countLabel);

    // The grid and the count label must exist by now, as SetMainData fills both. The own dataset
    // is a child of the list and stays in use until a window sets another.
    m_ownMain = new zarvo::Dataset(this);
    SetMainData(m_ownMain);
    m_grid->GetCellParams = [this](int row, const QString &field, QColor &bg) {
        guarded([&] { DBGridEhGetCellParams(row, field, bg); });
    };
    connect(m_grid, &TDBGridEh::RowDoubleClicked, this, [this] {
        guarded([this] { DBGridEhDblClick(); });
    });
    connect(m_grid, &TDBGridEh::EnterPressed, this, [this] {
        guarded([this] { DBGridEhEnter(); });
    });
    // Reaching the bottom reads the next page. While m_busy is set, the scroll bar can move
    // because rows are being loaded, and that must not start another read.
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_morePages && !m_busy && value == m_grid->verticalScrollBar()->maximum())
            guarded([this] { GetNextPage(); });
    });

    // The order of these calls is the order on the toolbar. Derived windows insert their own
    // buttons before Act_Print or Act_Excel by name, so those must be added here first.
    auto add = [this](const QString &name, const QString &text, const QKeySequence &key,
                      void (TFrm_Base_List::*fn)(), const QString &right) {
        m_toolBar->addAction(AddAction(name, text, key, [this, fn] { (this->*fn)(); }, right));
    };
    add(QStringLiteral("Act_Locate"), QStringLiteral("查詢(F3)"), QKeySequence(Qt::Key_F3),
        &TFrm_Base_List::Act_LocateExecute, {});
    add(QStringLiteral("Act_Refresh"), QStringLiteral("刷新(F5)"), QKeySequence(Qt::Key_F5),
        &TFrm_Base_List::Act_RefreshExecute, {});
    add(QStringLiteral("Act_Print"), QStringLiteral("打印"), QKeySequence::Print,
        &TFrm_Base_List::Act_PrintExecute, QStringLiteral("printed"));
    add(QStringLiteral("Act_Preview"), QStringLiteral("預覽"), {},
        &TFrm_Base_List::Act_PreviewExecute, QStringLiteral("printed"));
    add(QStringLiteral("Act_Excel"), QStringLiteral("導出"), QKeySequence(Qt::CTRL | Qt::Key_E),
        &TFrm_Base_List::Act_ExcelExecute, QStringLiteral("excel"));
    add(QStringLiteral("Act_Quit"), QStringLiteral("退出"), {}, &TFrm_Base_List::Act_QuitExecute,
        {});
}

TFrm_Base_List::~TFrm_Base_List() = default;

// FormCreate comes first, so the actions it adds are there when SetRights switches them. The
// module key goes in as the first user string.
void TFrm_Base_List::InitForm(const Trecord &record)
{
    EnsureFormCreated();
    SetUserParam(record.moduleText, record.Param2, record.Param3, record.Param4, record.Param5,
                 record.Param6);
    SetRights(record.rights);
}

void TFrm_Base_List::EnsureFormCreated()
{
    if (m_created)
        return;
    // Set before FormCreate runs, so a nested call, for instance when FormCreate shows the window,
    // doesn't run it again.
    m_created = true;
    guarded([this] { FormCreate(); });
}

void TFrm_Base_List::SetMainData(zarvo::Dataset *dataset)
{
    if (m_main)
        disconnect(m_main, nullptr, this, nullptr);
    m_main = dataset;
    m_grid->SetDataset(dataset);
    if (dataset) {
        connect(dataset, &zarvo::Dataset::currentRowChanged, this, [this] {
            if (!m_busy)
                guarded([this] { AdoQry_MainAfterScroll(); });
        });
        // Rows added or removed by an editor count as much as a reload.
        connect(dataset, &zarvo::Dataset::rowsInserted, this, &TFrm_Base_List::ShowCount);
        connect(dataset, &zarvo::Dataset::rowsRemoved, this, &TFrm_Base_List::ShowCount);
        connect(dataset, &zarvo::Dataset::structureChanged, this, &TFrm_Base_List::ShowCount);
    }
    ShowCount();
}

void TFrm_Base_List::ShowCount()
{
    m_countLabel->setText(QStringLiteral("記錄數: ")
                          + QString::number(m_main ? m_main->rowCount() : 0));
}

QStringList TFrm_Base_List::FixedConditions() const
{
    return {};
}

// Takes BP(1) as the base statement and adds the filter's condition, BP(6), BP(7) and the fixed
// conditions to it. BP(9) is the default order and is used only if the statement has none: "CODE"
// then ends the text with ORDER BY CODE.
QString TFrm_Base_List::ListSql() const
{
    QStringList conds{m_condition, BP(6), BP(7)};
    conds << FixedConditions();
    QString sql = addWhere(BP(1), joinConditions(conds));
    if (!BP(9).trimmed().isEmpty() && !hasTopLevelOrderBy(sql))
        sql += QStringLiteral(" ORDER BY ") + BP(9);
    return sql;
}

bool TFrm_Base_List::GetData()
{
    if (!m_main)
        return false;
    m_busy = true;
    const QString sql = ListSql();
    // Kept for GetNextPage: a condition or BP string changed meanwhile must not mix the rows of
    // two queries.
    m_lastSql = sql;
    const bool ok = OpenSqlPage(*m_main, ModuleKey(), sql, PageSize, PageNumber, QString(),
                                QString());
    m_pageRead = PageNumber;
    // A full page hints at more rows. With PageSize 100, 100 rows allow another read and 40 end
    // the paging; a total of exactly 100 costs one more read that brings nothing. PageSize 0 turns
    // further reads off.
    m_morePages = ok && PageSize > 0 && m_main->rowCount() >= PageSize;
    const QList<TDBGridEh::SortKey> order = m_grid->SortOrder();
    // The rows come in the order of the statement, so the user's column sort is applied again, but
    // only while the grid shows the main dataset.
    if (ok && !order.isEmpty() && m_grid->Dataset() == m_main)
        m_grid->SortBy(order);
    m_busy = false;
    ShowCount();
    if (ok)
        guarded([this] { AdoQry_MainAfterOpen(); });
    return ok;
}

bool TFrm_Base_List::GetNextPage()
{
    if (!m_main || !m_morePages || m_busy)
        return false;
    m_busy = true;
    zarvo::Dataset page;
    const bool ok = OpenSqlPage(page, ModuleKey(), m_lastSql, PageSize, m_pageRead + 1, QString(),
                                QString());
    // A failed read also ends the paging, until GetData runs again.
    m_morePages = ok && page.rowCount() >= PageSize;
    if (ok && !page.isEmpty()) {
        // Counted only when rows arrived: after page 1 the request is for page 2, and m_pageRead
        // then becomes 2.
        ++m_pageRead;
        // The current row is put back so that the appended rows don't move the user's place.
        const int current = m_main->currentRow();
        m_main->appendRowsFrom(page);
        if (current >= 0)
            m_main->setCurrentRow(current);
    }
    m_busy = false;
    ShowCount();
    return ok && !page.isEmpty();
}

void TFrm_Base_List::SetCaptionLine(const QString &caption)
{
    m_captionLabel->setText(caption);
}

QString TFrm_Base_List::CaptionLine() const
{
    return m_captionLabel->text();
}

void TFrm_Base_List::Act_LocateExecute()
{
    // Cancel keeps the old condition, caption and rows. Without a filter dialog the action just
    // loads.
    if (m_filter) {
        if (RunModal(m_filter) != QDialog::Accepted)
            return;
        m_condition = m_filter->Condition;
        SetCaptionLine(m_filter->Caption);
    }
    // GetData would apply the old column sort again, so it is dropped for a new query.
    m_grid->ClearSortOrder();
    GetData();
}

void TFrm_Base_List::Act_RefreshExecute()
{
    // The key is read before the reload replaces the rows, then looked up to return to the same
    // record. With no BP(4), no such field or no current row, key stays invalid and the position
    // is left as GetData sets it.
    const QString keyField = BP(4);
    QVariant key;
    if (m_main && !keyField.isEmpty() && m_main->hasField(keyField) && m_main->currentRow() >= 0)
        key = m_main->fieldValue(keyField);
    if (GetData() && key.isValid())
        m_main->locate(keyField, key);
}

void TFrm_Base_List::Act_PrintExecute()
{
    PrintGridInteractive(*m_grid, PrintTitle.isEmpty() ? windowTitle() : PrintTitle,
                         CaptionLine(), this);
}

void TFrm_Base_List::Act_PreviewExecute()
{
    PreviewGridInteractive(*m_grid, PrintTitle.isEmpty() ? windowTitle() : PrintTitle,
                           CaptionLine(), this);
}

void TFrm_Base_List::Act_ExcelExecute()
{
    ExportGridInteractive(*m_grid, PrintTitle.isEmpty() ? windowTitle() : PrintTitle,
                          CaptionLine(), this);
}

void TFrm_Base_List::Act_QuitExecute()
{
    close();
}

void TFrm_Base_List::DBGridEhGetCellParams(int, const QString &, QColor &) {}

void TFrm_Base_List::FormKeyDown(QKeyEvent *event)
{
    // The QWidget version is called by name; keyPressEvent itself would come back here without
    // end.
    QWidget::keyPressEvent(event);
}

void TFrm_Base_List::keyPressEvent(QKeyEvent *event)
{
    guarded([this, event] { FormKeyDown(event); });
}

void TFrm_Base_List::showEvent(QShowEvent *event)
{
    EnsureFormCreated();
    QWidget::showEvent(event);
}

// ---- TFrm_Base_Outer --------------------------------------------------------------------------

TFrm_Base_Outer::TFrm_Base_Outer(QWidget *parent) : TFrm_Base_List(parent)
{
    QToolBar *bar = ToolBar();
    // The new buttons go in front of Act_Print, so the toolbar reads locate, refresh, add, copy,
    // modify, view, delete, other, print.
    QAction *before = Action(QStringLiteral("Act_Print"));
    auto insert = [&](const QString &name, const QString &text, const QKeySequence &key,
                      std::function<void()> fn, const QString &right) {
        bar->insertAction(before, AddAction(name, text, key, std::move(fn), right));
    };
    insert(QStringLiteral("Act_Add"), QStringLiteral("新增"), QKeySequence(Qt::CTRL | Qt::Key_N),
           [this] { Act_AddExecute(); }, QStringLiteral("New"));
    insert(QStringLiteral("Act_CopyAdd"), QStringLiteral("複製新增"), {},
           [this] { Act_CopyAddExecute(); }, QStringLiteral("New"));
    insert(QStringLiteral("Act_Modify"), QStringLiteral("修改"), {},
           [this] { Act_ModifyExecute(); }, QStringLiteral("modify"));
    insert(QStringLiteral("Act_View"), QStringLiteral("查看"), {}, [this] { Act_ViewExecute(); },
           {});
    insert(QStringLiteral("Act_Delete"), QStringLiteral("刪除"), {},
           [this] { Act_DeleteExecute(); }, QStringLiteral("deleted"));
    insert(QStringLiteral("Act_Other"), QStringLiteral("其他"), {}, [this] { Act_OtherExecute(); },
           {});
    Action(QStringLiteral("Act_Other"))->setVisible(false);

    TDBGridEh *grid = DBGridEh();
    // Requests from the grid go through the action rather than its handler, so missing rights and
    // the guard against a second run apply to them too.
    auto run = [this](const QString &name) {
        QAction *a = Action(name);
        if (a && a->isEnabled())
            a->trigger();
    };
    connect(grid, &TDBGridEh::LineInsertRequested, this, [run] { run(QStringLiteral("Act_Add")); });
    connect(grid, &TDBGridEh::LineCopyRequested, this,
            [run] { run(QStringLiteral("Act_CopyAdd")); });
    connect(grid, &TDBGridEh::LineDeleteRequested, this,
            [run] { run(QStringLiteral("Act_Delete")); });
}

// Answers empty text when there is no row, no BP(4) or no such field, so a caller can't tell these
// cases apart.
QString TFrm_Base_Outer::CurrentKey() const
{
    zarvo::Dataset *ds = AdoQry_Main();
    const QString keyField = BP(4);
    if (!ds || ds->currentRow() < 0 || keyField.isEmpty() || !ds->hasField(keyField))
        return {};
    return ds->text(keyField).trimmed();
}

void TFrm_Base_Outer::OpenEditor(const QString &mode)
{
    if (!m_editor)
        return;
    zarvo::Dataset *ds = AdoQry_Main();
    // Only Add works without a current row; the other modes take their values from it.
    if (mode != ModeAdd && (!ds || ds->currentRow() < 0)) {
        DISPINFO(QStringLiteral("請先選擇一條記錄!"), 5);
        abortAction();
    }
    m_editor->InitForm(mode, ds);
    RunModal(m_editor);
}

void TFrm_Base_Outer::Act_DeleteExecute()
{
    zarvo::Dataset *ds = AdoQry_Main();
    if (BP(3).trimmed().isEmpty() || !ds || ds->currentRow() < 0)
        return;
    const QString key = CurrentKey();
    if (DISPINFO(QStringLiteral("確定要刪除當前記錄「") + key + QStringLiteral("」嗎?"), 2)
        != QLatin1Char('y'))
        return;
    const QString answer = ExecSql(ModuleKey(), key, QStringLiteral("E"), DeleteBatch(key));
    // The row leaves the list only after the answer "Y", so a refused delete keeps it in view.
    if (answer == QLatin1String("Y"))
        ds->deleteRow();
}

QString TFrm_Base_Outer::DeleteBatch(const QString &key) const
{
    return fillPlaceholder(BP(3), key);
}

void TFrm_Base_Outer::DBGridEhDblClick()
{
    // A user without the modify right gets the view instead, since the rights disable Act_Modify.
    QAction *modify = Action(QStringLiteral("Act_Modify"));
    if (modify && modify->isEnabled() && modify->isVisible())
        modify->trigger();
    else if (QAction *view = Action(QStringLiteral("Act_View")); view && view->isEnabled())
        view->trigger();
}

// ---- TFrm_Base_Entry_Head ---------------------------------------------------------------------

TFrm_Base_Entry_Head::TFrm_Base_Entry_Head(QWidget *parent) : TFrm_Base_Outer(parent)
{
    QAction *a = AddAction(QStringLiteral("Act_Check"), QStringLiteral("審批"), {},
                           [this] { Act_CheckExecute(); }, QStringLiteral("modify"));
    ToolBar()->insertAction(Action(QStringLiteral("Act_Other")), a);
    // Approval is offered only when G_SK is on; Act_CheckExecute tests it again.
    if (!G_SK())
        a->setVisible(false);
}

QString TFrm_Base_Entry_Head::HeadTable() const
{
    return m_headTable.isEmpty() ? tableOfStatement(BP(3)) : m_headTable;
}

// The two switches are independent: refuseInList stops modify and delete before anything is sent,
// guardBatch puts the test into the delete batch itself.
void TFrm_Base_Entry_Head::SetPeriodGuard(bool refuseInList, bool guardBatch,
                                          const QString &dateField)
{
    m_periodRefuse = refuseInList;
    m_periodBatch = guardBatch;
    m_periodDateField = dateField;
}

void TFrm_Base_Entry_Head::RefuseClosedPeriod() const
{
    zarvo::Dataset *ds = AdoQry_Main();
    // With no row or no date field nothing is refused here; the base action handles a missing row
    // itself.
    if (!m_periodRefuse || !ds || ds->currentRow() < 0 || !ds->hasField(m_periodDateField))
        return;
    // Only the date part counts: "2024-03-05 10:20:00" is cut to "2024-03-05".
    const QDate date = QDate::fromString(ds->text(m_periodDateField).left(10), Qt::ISODate);
    if (zarvo::beforeOpenPeriod(date)) {
        DISPINFO(zarvo::periodRefusal(), 5);
        abortAction();
    }
}

void TFrm_Base_Entry_Head::Act_ModifyExecute()
{
    RefuseClosedPeriod();
    TFrm_Base_Outer::Act_ModifyExecute();
}

void TFrm_Base_Entry_Head::Act_DeleteExecute()
{
    RefuseClosedPeriod();
    TFrm_Base_Outer::Act_DeleteExecute();
}

QString TFrm_Base_Entry_Head::DeleteBatch(const QString &key) const
{
    const QString batch = TFrm_Base_Outer::DeleteBatch(key);
    if (!m_periodBatch)
        return batch;
    // The guard stands in front, so it comes before the delete statements of the batch.
    return zarvo::periodGuardSql(HeadTable(), key) + batch;
}

QStringList TFrm_Base_Entry_Head::FixedConditions() const
{
    // The scope right is itself a piece of WHERE text that ListSql adds to the list query. Empty
    // or "All", in upper or lower case, means no limit.
    const QString scope = Rights().scope.trimmed();
    if (scope.isEmpty() || scope.compare(QLatin1String("All"), Qt::CaseInsensitive) == 0)
        return {};
    return {scope};
}

void TFrm_Base_Entry_Head::Act_CheckExecute()
{
    zarvo::Dataset *ds = AdoQry_Main();
    if (!G_SK() || !ds || ds->currentRow() < 0)
        return;
    const QString noid = CurrentKey();
    if (ds->hasField(QStringLiteral("T")) && ds->asInteger(QStringLiteral("T")) == 1) {
        DISPINFO(QStringLiteral("單據「") + noid + QStringLiteral("」已審批!"), 5);
        abortAction();
    }
    const QString table = HeadTable();
    if (table.isEmpty() || noid.isEmpty())
        return;
    if (DISPINFO(QStringLiteral("確定審批單據「") + noid + QStringLiteral("」嗎?"), 2)
        != QLatin1Char('y'))
        return;
    // The WHERE tests T again because the list may be out of date: a record approved by someone
    // else since it was loaded keeps its first SK and SDATE. The IS NULL part is needed since
    // NULL<>1 isn't true in SQL, and a record with no T yet would be missed.
    const QString sql = QStringLiteral("UPDATE ") + table
                        + QStringLiteral(" SET T=1, SK=") + zarvo::quoted(G_UserName())
                        + QStringLiteral(", SDATE=getdate() WHERE ") + BP(4)
                        + QLatin1Char('=') + zarvo::quoted(noid)
                        + QStringLiteral(" AND (T IS NULL OR T<>1);");
    const QString answer = ExecSql(ModuleKey(), noid, QStringLiteral("E"), sql);
    if (answer != QLatin1String("Y"))
        return;
    // The list row is brought in line without a reload, field by field, as a list needn't carry
    // all three. SDATE here is zarvo::now(), while the table holds the server's getdate(), so a
    // refresh may change it.
    ds->edit();
    if (ds->hasField(QStringLiteral("T")))
        ds->setFieldValue(QStringLiteral("T"), 1);
    if (ds->hasField(QStringLiteral("SK")))
        ds->setFieldValue(QStringLiteral("SK"), QString(G_UserName()));
    if (ds->hasField(QStringLiteral("SDATE")))
        ds->setFieldValue(QStringLiteral("SDATE"),
                          zarvo::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    ds->post();
}

// ---- TFrm_Base_Qry ----------------------------------------------------------------------------

TFrm_Base_Qry::TFrm_Base_Qry(QWidget *parent) : TFrm_Base_List(parent)
{
    QAction *a = AddAction(QStringLiteral("Act_ShowReport"), QStringLiteral("報表"), {},
                           [this] { Act_ShowReportExecute(); }, QStringLiteral("printed"));
    ToolBar()->insertAction(Action(QStringLiteral("Act_Excel")), a);
    QAction *order = AddAction(QStringLiteral("Act_Order"), QStringLiteral("排序"), {},
                               [this] { Act_OrderExecute(); });
    ToolBar()->insertAction(Action(QStringLiteral("Act_Print")), order);
}

void TFrm_Base_Qry::RequireQuery() const
{
    if (!QueryChosen()) {
        DISPINFO(QStringLiteral("請先選擇查詢條件!"), 5);
        abortAction();
    }
}

QString TFrm_Base_Qry::ListSql() const
{
    // BP(1) is run as it stands: no conditions and no default order from BP(9) are added, unlike
    // in the base.
    return BP(1);
}

bool TFrm_Base_Qry::GetData()
{
    RequireQuery();
    // BP(14) lists the fields summed in the footer: "QTY, AMT" becomes QTY and AMT, with the blank
    // removed below.
    const QStringList sums = BP(14).split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList trimmed;
    for (const QString &s : sums)
        trimmed << s.trimmed();
    DBGridEh()->SetFooterSums(trimmed);
    return TFrm_Base_List::GetData();
}

void TFrm_Base_Qry::Act_LocateExecute()
{
    if (Filter()) {
        if (RunModal(Filter()) != QDialog::Accepted)
            return;
        // For a query the filter's Condition is a full statement, not a condition, and replaces
        // BP(1).
        SetBP(1, Filter()->Condition);
        SetBP(7, QString());
        SetCaptionLine(Filter()->Caption);
    }
    DBGridEh()->ClearSortOrder();
    GetData();
}

TFrm_Sys_SortOrder *TFrm_Base_Qry::SortDialog()
{
    if (!m_sortDialog)
        m_sortDialog = new TFrm_Sys_SortOrder(this);
    return m_sortDialog;
}

void TFrm_Base_Qry::Act_OrderExecute()
{
    TFrm_Sys_SortOrder *dialog = SortDialog();
    dialog->InitForm(DBGridEh(), BP(9));
    if (RunModal(dialog) != QDialog::Accepted)
        return;
    // The chosen keys stay through a refresh, as GetData applies the grid's order again; a new
    // query clears them.
    const QList<TDBGridEh::SortKey> keys = dialog->Keys();
    if (keys.isEmpty())
        DBGridEh()->ClearSortOrder();
    else
        DBGridEh()->SortBy(keys);
}

void TFrm_Base_Qry::Act_RefreshExecute()
{
    RequireQuery();
    TFrm_Base_List::Act_RefreshExecute();
}

void TFrm_Base_Qry::Act_PrintExecute()
{
    RequireQuery();
    TFrm_Base_List::Act_PrintExecute();
}

void TFrm_Base_Qry::Act_PreviewExecute()
{
    RequireQuery();
    TFrm_Base_List::Act_PreviewExecute();
}

void TFrm_Base_Qry::Act_ShowReportExecute()
{
    RequireQuery();
    // Calls the base preview by name, so a preview overridden further down isn't used and the
    // query is tested once.
    TFrm_Base_List::Act_PreviewExecute();
}

// ---- TFrm_Base_Inner --------------------------------------------------------------------------

TFrm_Base_Inner::TFrm_Base_Inner(QWidget *parent) : TFrm_Base_List(parent)
{
    DBGridEh()->SetEditable(true);
    // Replaces the row selection set by the base, as the user edits single cells here.
    DBGridEh()->setSelectionBehavior(QAbstractItemView::SelectItems);
    QAction *a = AddAction(QStringLiteral("Act_Save"), QStringLiteral("保存"),
                           QKeySequence::Save, [this] { Act_SaveExecute(); },
                           QStringLiteral("modify"));
    ToolBar()->insertAction(Action(QStringLiteral("Act_Print")), a);
}

} // namespace zarvo::ui
