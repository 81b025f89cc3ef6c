/*
 * Makes hang-tag labels from goods receipts. The upper grid lists receipts, and moving to another
 * one makes LoadLines read its lines into the generator's rows, which the lower grid shows for
 * trimming before BTN_1 turns them into labels. m_loadedNoid remembers the receipt whose lines
 * were last requested, so that repeated row signals do not read it twice; btn_refClick clears it
 * to force a new read. The titles of the size columns follow the current line through a short
 * timer.
 */
#include "u3299db.h"

#include "hangtag.h"

#include "common/dispinfo.h"
#include "common/session_globals.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/guard.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace zarvo::ui;
using zarvo::trade::sizeField;

namespace {

// The order here is the column order of the receipt grid. The titles are UTF-8 bytes and need
// fromUtf8, while the field names are plain Latin-1.
const struct {
    const char *field;
    const char *title;
} kReceiptColumns[] = {
    {"noid", "單號"},    {"kg_name", "供應商簡稱"}, {"yw_name", "業務員"},
    {"ck_name", "倉庫"}, {"bdate", "開單日期"},     {"edate", "最後更改"},
};

} // namespace

TF3299DB::TF3299DB(QWidget *owner) : THangTagGenerator(owner)
{
    setObjectName(QStringLiteral("TF3299DB"));
    setWindowTitle(QStringLiteral("從進貨單制作吊牌標簽"));
    auto *layout = new QVBoxLayout(Panel());
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("隻列出最近5單進貨單，更早單據請輸入單號："), Panel()));
    NOID = new TExtEdit(Panel());
    NOID->setObjectName(QStringLiteral("NOID"));
    NOID->setMaxLength(12);
    top->addWidget(NOID);
    btn_ref = new QPushButton(QStringLiteral("刷新       (F5)"), Panel());
    btn_ref->setObjectName(QStringLiteral("btn_ref"));
    // In a Qt dialog an autoDefault button can be pressed by Enter; turning it off here and for
    // the three buttons below keeps Enter from starting them.
    btn_ref->setAutoDefault(false);
    top->addWidget(btn_ref);
    top->addStretch(1);
    layout->addLayout(top);

    m_receipts = new zarvo::Dataset(this);
    m_receiptGrid = new TDBGridEh(Panel());
    m_receiptGrid->setObjectName(QStringLiteral("DBGridEh2"));
    m_receiptGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_receiptGrid->SetDataset(m_receipts);
    QStringList fields;
    for (const auto &c : kReceiptColumns) {
        fields << QLatin1String(c.field);
        m_receiptGrid->SetColumnTitle(QLatin1String(c.field), QString::fromUtf8(c.title));
    }
    m_receiptGrid->SetColumns(fields);
    m_receiptGrid->setMaximumHeight(170);
    layout->addWidget(m_receiptGrid);
    WatchKeys(m_receiptGrid);

    QStringList lineColumns{QStringLiteral("K_ID"), QStringLiteral("WL_NAME"),
                            QStringLiteral("DW_NAME"), QStringLiteral("COL_NAME")};
    // The ten size columns sit between the colour and the price; their titles are set later by
    // RetitleSlots, as they differ from line to line.
    for (int k = 0; k < 10; ++k)
        lineColumns << sizeField(k);
    lineColumns << QStringLiteral("PFJ");
    MakeRowGrid(layout, lineColumns);
    const struct {
        const char *field, *title;
    } lineTitles[] = {{"K_ID", "款號"}, {"WL_NAME", "品名"}, {"DW_NAME", "單位"},
                      {"COL_NAME", "顏色"}, {"PFJ", "吊牌價"}};
    for (const auto &t : lineTitles)
        RowGrid()->SetColumnTitle(QLatin1String(t.field), QString::fromUtf8(t.title));
    RowGrid()->SetColumnFormat(QStringLiteral("PFJ"), G_PriceFormat());
    RowGrid()->SetMultiSelect(true);
    AddNotes(layout);

    BTN_1 = new QPushButton(QStringLiteral("生成條碼  (Ins)"), this);
    BTN_1->setObjectName(QStringLiteral("BTN_1"));
    BTN_2 = new QPushButton(QStringLiteral("轉成手工輸入   (Home)"), this);
    BTN_2->setObjectName(QStringLiteral("BTN_2"));
    Button1 = new QPushButton(QStringLiteral("清空暫存標簽         "), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Another name for the inherited cancel button, not a button of its own.
    Button3 = btn_Cancel;
    Button3->setText(QStringLiteral("關閉      (Esc)"));
    for (QPushButton *b : {BTN_1, BTN_2, Button1}) {
        b->setAutoDefault(false);
        // The row grows with each insert, so counting from its end keeps the order. With three
        // items at first, the buttons go to positions 1, 2 and 3, ahead of the last two items.
        ButtonRow()->insertWidget(ButtonRow()->count() - 2, b);
    }
    connect(BTN_1, &QPushButton::clicked, this, [this] { guarded([this] { BTN_1Click(BTN_1); }); });
    connect(BTN_2, &QPushButton::clicked, this, [this] { guarded([this] { BTN_1Click(BTN_2); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { guarded([this] { Button1Click(); }); });
    connect(btn_ref, &QPushButton::clicked, this, [this] { guarded([this] { btn_refClick(); }); });
    WatchKeys(NOID);

    QAction *del = AddAction(QStringLiteral("Act_Delete"), QStringLiteral("刪除"),
                             QKeySequence(Qt::Key_Delete), [this] { Act_DeleteExecute(); });
    // The grid gets the action too, and its own line-delete signal below ends in the same method.
    RowGrid()->addAction(del);
    connect(RowGrid(), &TDBGridEh::LineDeleteRequested, this,
            [this] { guarded([this] { Act_DeleteExecute(); }); });

    // Each row change restarts the 80 ms, so running quickly through many lines sets the titles
    // once, after the last move.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(80);
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([this] { RetitleSlots(); }); });
    connect(Rows(), &zarvo::Dataset::currentRowChanged, Timer1, qOverload<>(&QTimer::start));
    connect(Rows(), &zarvo::Dataset::structureChanged, Timer1, qOverload<>(&QTimer::start));
    // Unlike the titles, the lines are loaded directly, without the delay.
    connect(m_receipts, &zarvo::Dataset::currentRowChanged, this,
            [this] { guarded([this] { LoadLines(); }); });
    resize(980, 560);
}

void TF3299DB::InitForm()
{
    THangTagGenerator::InitForm();
    // Lists the receipts each time the form is initialised, with whatever number NOID then holds.
    btn_refClick();
}

void TF3299DB::btn_refClick()
{
    const QString sql = zarvo::trade::labelReceiptsSql(G_CHKCK(), G_UserId(), NOID->text());
    // Must come before the query: if opening it moves the current row, LoadLines already runs
    // then, and with the old number still stored it would skip a receipt that has to be read
    // again.
    m_loadedNoid.clear();
    if (!opensql(*m_receipts, QString(), sql, 0, 0, QString(), QString(), false,
                 QStringLiteral("1")))
        return;
    // Covers the case where the query caused no row change. If one has already loaded the lines,
    // the comparison in LoadLines returns at once.
    LoadLines();
}

void TF3299DB::LoadLines()
{
    // With no current receipt the number is empty, which leads to an empty set of rows below.
    const QString noid = m_receipts->currentRow() >= 0
                             ? m_receipts->text(QStringLiteral("noid")).trimmed()
                             : QString();
    // An empty number is not skipped, so the lines of an earlier receipt are cleared even when
    // m_loadedNoid has just been emptied by a refresh.
    if (noid == m_loadedNoid && !noid.isEmpty())
        return;
    m_loadedNoid = noid;
    if (noid.isEmpty()) {
        zarvo::trade::makeGeneratorRows(*Rows());
        return;
    }
    zarvo::Dataset read;
    if (!opensql(read, QString(), zarvo::trade::receiptLabelLinesSql(noid), 0, 0, QString(),
                 QString(), false, QStringLiteral("1")))
        return;
    zarvo::trade::loadGeneratorRows(*Rows(), read.toResultSet());
    // Sets the titles at once instead of waiting for the timer.
    RetitleSlots();
}

void TF3299DB::RetitleSlots()
{
    ApplySlotTitles(RowSizes(Rows()->currentRow()));
}

void TF3299DB::BTN_1Click(QPushButton *sender)
{
    // One handler serves both buttons; the Insert key also comes here, passing BTN_1.
    if (sender == BTN_2) {
        Switch();
        return;
    }
    if (!Rows()->isActive() || Rows()->isEmpty())
        return;
    GenerateFromRows();
}

void TF3299DB::Button1Click()
{
    // The pointer comes from InitA and is null until then. It is the list window's own dataset, so
    // clearing it empties the list there too, without a question.
    if (Labels())
        zarvo::trade::makeLabelDataset(*Labels());
}

void TF3299DB::Act_DeleteExecute()
{
    zarvo::Dataset *rows = Rows();
    if (rows->isEmpty())
        return;
    // Without a selection model the current row is taken, which may be -1 when there is none; the
    // range check in the loop drops it.
    QList<int> chosen = RowGrid()->selectionModel()
                            ? RowGrid()->SelectedRows()
                            : QList<int>{rows->currentRow()};
    if (chosen.size() > 1
        && DISPINFO(QStringLiteral("是否刪除所選記錄"), 2) != QLatin1Char('y'))
        return;
    // Backwards, so the row numbers still to be handled stay valid. A refresh brings the removed
    // lines back, since it reads the receipt again.
    for (int i = chosen.size() - 1; i >= 0; --i) {
        if (chosen.at(i) >= 0 && chosen.at(i) < rows->rowCount()) {
            rows->setCurrentRow(chosen.at(i));
            rows->deleteRow();
        }
    }
    RowGrid()->ClearSelection();
}

void TF3299DB::FormKeyDown(QKeyEvent *event)
{
    // F5, Home and Insert match the keys named on the buttons. They are accepted here so that they
    // go no further; the others, Esc included, are left to the base class.
    switch (event->key()) {
    case Qt::Key_F5:
        btn_refClick();
        event->accept();
        return;
    case Qt::Key_Home:
        Switch();
        event->accept();
        return;
    case Qt::Key_Insert:
        BTN_1Click(BTN_1);
        event->accept();
        return;
    default:
        THangTagGenerator::FormKeyDown(event);
    }
}
