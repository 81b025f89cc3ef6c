/*
 * Compares a warehouse's stock with its summed count entries and turns the differences into a
 * gain/loss document. InitA() fills the state the rest depends on: the list's dataset, the
 * warehouse, the entry numbers and the summary rows. OkHandling() calls btn_okClick(), which
 * either books a document or offers to close the entries without one, and m_close carries back
 * whether the window may close. Row changes start a timer that renews the size titles.
 */
#include "u3235_2.h"

#include "stockdocui.h"
#include "stocktakesql.h"

#include "common/dispinfo.h"
#include "common/silentabort.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/kemo/ui/guard.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace zarvo::ui;

namespace {

// The order is shared by the title arrays below and by btn_okClick(): 0 is stock, 1 the counted
// sum, 2 the gain or loss. field(2, 3) gives "Y3".
const char *const kGroups[3] = {"S", "P", "Y"};

QString field(int group, int i)
{
    return QLatin1String(kGroups[group]) + QString::number(i);
}

} // namespace

TF3235_2::TF3235_2(QWidget *owner) : TFrm_Sys_Filter(owner)
{
    setWindowTitle(QStringLiteral("盤點錄入數據匯總"));
    auto *layout = new QVBoxLayout(Panel());
    m_top = new QWidget(Panel());
    m_top->setObjectName(QStringLiteral("PanelTop"));
    auto *top = new QHBoxLayout(m_top);
    chk1 = new QRadioButton(QStringLiteral("部分盤點"), m_top);
    chk1->setObjectName(QStringLiteral("chk1"));
    chk1->setChecked(true);
    chk2 = new QRadioButton(QStringLiteral("全盤"), m_top);
    chk2->setObjectName(QStringLiteral("chk2"));
    btn_refresh = new QPushButton(QStringLiteral("刷新"), m_top);
    btn_refresh->setObjectName(QStringLiteral("btn_refresh"));
    top->addWidget(chk1);
    top->addWidget(chk2);
    top->addWidget(new QLabel(QStringLiteral("<<-選擇一種盤點方式"), m_top));
    top->addWidget(btn_refresh);
    top->addStretch(1);
    auto *hints = new QVBoxLayout;
    hints->addWidget(new QLabel(QStringLiteral("確定 後繫統將自動生成盤點單"), m_top));
    hints->addWidget(new QLabel(QStringLiteral("所有盤點錄入單將不可再進行更改"), m_top));
    top->addLayout(hints);
    layout->addWidget(m_top);
    // Lets eventFilter() see double-clicks on the top strip.
    m_top->installEventFilter(this);

    AdoQry_Main = new zarvo::Dataset(this);
    AdoQry_Main->setObjectName(QStringLiteral("AdoQry_Main"));
    DBGridEh = new TDBGridEh(Panel());
    DBGridEh->setObjectName(QStringLiteral("DBGridEh"));
    DBGridEh->SetDataset(AdoQry_Main);
    layout->addWidget(DBGridEh, 1);
    QStringList cols{QStringLiteral("k_id"), QStringLiteral("wl_name"), QStringLiteral("COL_NAME")};
    QStringList sums;
    for (int g = 0; g < 3; ++g) {
        for (int i = 0; i < 10; ++i) {
            cols << field(g, i);
            sums << field(g, i);
        }
    }
    DBGridEh->SetColumns(cols);
    DBGridEh->SetColumnTitle(QStringLiteral("k_id"), QStringLiteral("款號"));
    DBGridEh->SetColumnTitle(QStringLiteral("wl_name"), QStringLiteral("品名"));
    DBGridEh->SetColumnTitle(QStringLiteral("COL_NAME"), QStringLiteral("顏色"));
    // Placeholder titles, replaced by RetitleSizes() once the timer fires.
    const QString first[3] = {QStringLiteral("尺碼|-"), QStringLiteral("盤點|-"),
                              QStringLiteral("盈虧|-")};
    for (int g = 0; g < 3; ++g) {
        for (int i = 0; i < 10; ++i) {
            DBGridEh->SetColumnTitle(field(g, i), first[g]);
            DBGridEh->SetColumnWidth(field(g, i), 40);
        }
    }
    DBGridEh->SetFooterSums(sums);

    // start() on a running timer begins the 500 ms again, so moving quickly through many rows
    // retitles the grid once, half a second after the last move.
    gtime = new QTimer(this);
    gtime->setSingleShot(true);
    gtime->setInterval(500);
    connect(gtime, &QTimer::timeout, this, [this] { RetitleSizes(); });
    connect(AdoQry_Main, &zarvo::Dataset::currentRowChanged, this, [this] { gtime->start(); });
    // The choice between partial and full count is read inside InitA(), so switching the radio
    // buttons changes nothing until this button is pressed. m_list turns null if the list's
    // dataset is destroyed, and InitA() then returns early.
    connect(btn_refresh, &QPushButton::clicked, this, [this] {
        guarded([this] { InitA(m_list); });
    });
}

void TF3235_2::FormCreate()
{
    TFrm_Sys_Filter::FormCreate();
    // No date range here.
    if (PeriodButton())
        PeriodButton()->hide();
    // G_CM() is the last size index in use: with 6, columns 0 to 6 of each group stay visible and
    // 7 to 9 are hidden.
    for (int g = 0; g < 3; ++g) {
        for (int i = 0; i < 10; ++i)
            DBGridEh->SetColumnVisible(field(g, i), i <= G_CM());
    }
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Takes the size names from M0..M9 of the current row, as they can differ from row to row. If M2
// holds "38", the third column of each group becomes "庫存|38", "盤點匯總數量|38" and "盈虧|38"; without a
// row or field only the part up to the bar remains.
void TF3235_2::RetitleSizes()
{
    const QString prefix[3] = {QStringLiteral("庫存|"), QStringLiteral("盤點匯總數量|"),
                               QStringLiteral("盈虧|")};
    const bool hasRow = AdoQry_Main->currentRow() >= 0;
    for (int i = 0; i < 10; ++i) {
        const QString m = QStringLiteral("M") + QString::number(i);
        const QString label = hasRow && AdoQry_Main->hasField(m) ? AdoQry_Main->text(m).trimmed()
                                                                 : QString();
        for (int g = 0; g < 3; ++g)
            DBGridEh->SetColumnTitle(field(g, i), prefix[g] + label);
    }
}

// Stores the list before the early return, so it is remembered even when it has no current row;
// the warehouse and the entry numbers then keep their former values.
void TF3235_2::InitA(zarvo::Dataset *list)
{
    m_list = list;
    if (!list || list->currentRow() < 0)
        return;
    m_warehouse = list->text(QStringLiteral("CK_ID")).trimmed();
    zarvo::Dataset entries;
    if (!opensql(entries, ModuleKey(), zarvo::trade::summarisedEntriesQuery(m_warehouse)))
        abortAction();
    // btn_okClick() passes on this list and does not query again, so an entry added while the
    // window is open is not among those it marks until a refresh.
    m_entries.clear();
    for (int r = 0; r < entries.rowCount(); ++r)
        m_entries << entries.value(r, 0).toString().trimmed();
    opensql(*AdoQry_Main, ModuleKey(),
            zarvo::trade::summaryQuery(m_warehouse, chk2->isChecked(), G_CHKCK(), G_UserId()));
    QStringList sizes;
    for (int g = 0; g < 3; ++g) {
        for (int i = 0; i < 10; ++i)
            sizes << field(g, i);
    }
    drawZerosEmpty(DBGridEh, sizes);
    if (!AdoQry_Main->isEmpty())
        AdoQry_Main->first();
    // Started here too, because an empty result may bring no row change and would otherwise keep
    // the old size titles.
    gtime->start();
}

void TF3235_2::FormKeyDown(QKeyEvent *event)
{
    // Home and Insert are accepted and dropped, so the base class never gets to act on them.
    if (event->key() == Qt::Key_Home || event->key() == Qt::Key_Insert) {
        event->accept();
        return;
    }
    TFrm_Sys_Filter::FormKeyDown(event);
}

bool TF3235_2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_top && event->type() == QEvent::MouseButtonDblClick) {
        // The exclusive or flips only the maximized bit and leaves the other window states as they
        // are.
        setWindowState(windowState() ^ Qt::WindowMaximized);
        return true;
    }
    return TFrm_Sys_Filter::eventFilter(watched, event);
}

// m_close is cleared first, so a value from an earlier attempt cannot close the window. Only
// booking a document sets it; after a refusal, or after closing the entries without a document,
// the window stays open.
void TF3235_2::OkHandling()
{
    m_close = false;
    btn_okClick();
    if (m_close)
        accept();
}

// Collects the gain or loss of every row, then takes one of two ways. A single row with a
// difference is enough to book a document, and all rows go into its batch. With no difference, or
// no rows at all, it asks whether to mark the entries as done.
void TF3235_2::btn_okClick()
{
    TFrm_Sys_Filter::btn_okClick();
    QVector<zarvo::trade::SummaryLine> lines;
    for (int r = 0; r < AdoQry_Main->rowCount(); ++r) {
        zarvo::trade::SummaryLine l;
        l.kId = AdoQry_Main->value(r, QStringLiteral("k_id")).toString().trimmed();
        l.colId = AdoQry_Main->value(r, QStringLiteral("COL_ID")).toString().trimmed();
        for (int i = 0; i < 10; ++i)
            l.diff[i] = AdoQry_Main->value(r, field(2, i)).toLongLong();
        lines << l;
    }
    bool anyDifference = false;
    for (const auto &l : lines)
        anyDifference = anyDifference || l.hasDifference();
    if (anyDifference) {
        // The number is fetched only once a document is certain to be needed, and an empty one
        // stops the booking before anything is written.
        const QString noid = GetNOID(QStringLiteral("218"), QString(), 0);
        if (noid.isEmpty())
            abortAction();
        const QString batch = zarvo::trade::generationBatch(
            noid, G_SKSTR(), m_warehouse, zarvo::today().toString(QStringLiteral("yyyy-MM-dd")),
            G_UserId(), lines, m_entries);
        if (ExecSql(QStringLiteral("218"), noid, QStringLiteral("Add"), batch)
            != QLatin1String("Y"))
            abortAction();
        // Shows the result in the list's own row without a new query. The list may be gone by now,
        // which does not affect the booking already made.
        if (m_list && m_list->currentRow() >= 0) {
            m_list->edit();
            m_list->setFieldValue(QStringLiteral("t"), 1);
            m_list->setFieldValue(QStringLiteral("t_name"), QStringLiteral("已匯總"));
            m_list->setFieldValue(QStringLiteral("d8301noid"), noid);
            m_list->post();
        }
        DISPINFO(QStringLiteral("系統已自動生成損盤點號 [") + noid + QStringLiteral("] 本次盤點結束!"),
                 5);
        m_close = true;
        return;
    }
    DISPINFO(QStringLiteral("本次匯總沒有盈虧數量，單據不能保存(沒有盈虧可以不保存)"), 5);
    if (DISPINFO(QStringLiteral("是否將單據狀態置為已處理?如果本次盤點結束請點【是】，"
                                "如果還將再次編輯點【否】"),
                 2)
        != QLatin1Char('y'))
        return;
    // ExecSql() stands first in the condition, so the entries are closed even when there is no
    // list row to update. No document number is set in the row, as none exists on this way.
    if (ExecSql(ModuleKey(), m_warehouse, QStringLiteral("E"),
                zarvo::trade::closeWithoutDocumentBatch(m_entries))
            == QLatin1String("Y")
        && m_list && m_list->currentRow() >= 0) {
        m_list->edit();
        m_list->setFieldValue(QStringLiteral("t"), 1);
        m_list->setFieldValue(QStringLiteral("t_name"), QStringLiteral("已匯總"));
        m_list->post();
    }
}
