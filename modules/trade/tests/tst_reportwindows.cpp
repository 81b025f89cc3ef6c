// The report windows 203, 204, 213 and 214 driven as the user drives them, against the report
// fixture: the filter's grouping buttons and refusals, the grouped rows with their colours, the
// Tab key, size titles, the drill-down into a receipt, the summaries' columns by name, and
// screenshots.
#include "tradetestenv.h"

#include "modules/trade/windows/detailreports.h"
#include "modules/trade/windows/summaryreports.h"
#include "modules/trade/windows/salesdocs.h"
#include "modules/trade/windows/u3201_1.h"

#include "platform/kemo/ui/guard.h"
#include "platform/testutil/reportfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include "platform/kemo/ui/gridexport.h"

using namespace zarvo::ui;
using zarvo::tradetest::TradeTestEnv;

namespace {

// The filter's state of the tests: March 2026, every source and settlement.
void march(zarvo::linkpack::TReportFilter *f)
{
    // Both ends belong to the period: the captions checked further down count 31 days for it.
    f->BDATE->SetDate(QDate(2026, 3, 1));
    f->EDATE->SetDate(QDate(2026, 3, 31));
    // This ticks every check box below the dialog, so a case that wants one off has to call march
    // first and untick afterwards.
    for (QCheckBox *b : f->findChildren<QCheckBox *>())
        b->setChecked(true);
    // The four edits are emptied so that nothing already standing in the dialog narrows the rows
    // the tests expect.
    for (auto *e : {f->KH_ID, f->wl_id, f->YW_ID, f->CK_ID})
        e->clear();
}

// Opens `window` with `record`; its filter, once showing, gets `setup` and then `tag` pressed
// (0: cancelled). The messages of a refused press are left in the environment.
template <class Window>
void openReport(Window &window, const Trecord &record,
                std::function<void(zarvo::linkpack::TReportFilter *)> setup, int tag)
{
    // The hook has to be set before InitForm, which runs the filter as a modal dialog and comes
    // back after it has closed. Set later, nothing would be there to press a button.
    zarvo::testutil::whenModalShowing(
        [setup, tag](QWidget *w) {
            // A window of another type gives null here and is left alone.
            auto *f = qobject_cast<zarvo::linkpack::TReportFilter *>(w);
            if (!f)
                return;
            // The fields are filled before the press, because the press reads them.
            setup(f);
            if (tag > 0)
                f->GroupButton(tag)->click();
            // A refused press leaves the filter showing. Cancelling it ends the modal loop so that
            // InitForm can return; with tag 0 this is the way the dialog is left at once.
            if (f->isVisible())
                f->ClickCancel();
        },
        5000);
    window.InitForm(record);
}

// Gives one field for all rows in row order. A null value becomes an empty string, which is how
// rows without a document number appear in the expected lists.
QStringList column(const zarvo::Dataset &ds, const QString &field)
{
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r)
        out << ds.value(r, field).toString();
    return out;
}

} // namespace

// One account set serves all tests of the class, while each test builds its own windows. Documents
// opened from the reports are left with Cancel, so the fixture's rows stay as loaded for the next
// test.
class TestReportWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_env.stop(); }
    void init()
    {
        // Messages left over from the test before are dropped, since the tests compare the
        // complete list of messages.
        m_env.takeShown();
        m_env.answer = QLatin1Char('y');
        // These globals outlive a test, so they are put back before each one.
        G_CHKCK() = false;
        G_UserId() = QStringLiteral("admin");
    }
    void salesDetailWindow();
    void purchaseDetailDrillDown();
    void filterRefusals();
    void summaryWindows();
    void screenshots();

private:
    TradeTestEnv m_env;
};

// A failed check here makes Qt Test skip the tests, so none of them runs against a half-loaded
// fixture.
void TestReportWindows::initTestCase()
{
    QVERIFY2(m_env.start(true), qPrintable(m_env.error));
    QString error;
    QVERIFY2(zarvo::testutil::addReportFixture(m_env.set(), &error), qPrintable(error));
}

void TestReportWindows::salesDetailWindow()
{
    TF3213 report;
    openReport(report, zarvo::testutil::uiRecord(213), march, 1);
    QCOMPARE(m_env.takeShown(), QStringList());
    zarvo::Dataset *ds = report.AdoQry_Main();
    // Fourteen rows, five of them with a document: X1, Q1 and X3 at 1 to 3, X2 at 8 and B1 at 11.
    // The row numbers in the rest of this test refer to this list.
    QCOMPARE(column(*ds, QStringLiteral("NOID")),
             (QStringList{"", "X1", "Q1", "X3", "", "", "", "", "X2", "", "", "B1", "", ""}));
    QCOMPARE(report.CaptionLine(),
             QStringLiteral(" ●1.按 【客戶】 ●數據來源->POS銷售/銷售開單/銷售退貨/  ●日期:03-01 至 "
                            "03-31 (31天)"));
    TDBGridEh *grid = report.DBGridEh();
    // Head rows shaded, returns red, totals blue or red.
    QColor bg, fg;
    QFont font;
    grid->GetCellParams(0, QStringLiteral("class"), bg);
    QCOMPARE(bg, QColor(149, 156, 176));
    grid->GetCellFont(2, QStringLiteral("STOT"), font, fg);
    QCOMPARE(fg, QColor(Qt::red));
    // The colour is reset before the next call, so that a red left from the previous cell cannot
    // satisfy the check.
    fg = {};
    grid->GetCellFont(13, QStringLiteral("class"), font, fg);
    QCOMPARE(fg, QColor(Qt::red));
    // The font is the one just filled for row 13, the closing total.
    QVERIFY(font.bold());
    fg = {};
    grid->GetCellFont(6, QStringLiteral("class"), font, fg);
    QCOMPARE(fg, QColor(Qt::blue));
    // The footers sum the detail rows only, not the totals again.
    QCOMPARE(ds->value(13, QStringLiteral("STOT")).toInt(), 9);
    // Row 13 already holds 9. A footer that added it to the detail rows would show 18.
    QCOMPARE(grid->FooterDisplay(QStringLiteral("STOT")), QStringLiteral("9"));
    QCOMPARE(grid->FooterDisplay(QStringLiteral("S1")), QStringLiteral("9"));

    // Tab: head to head, then from the last rows back to the first.
    ds->first();
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(ds->currentRow(), 7);
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(ds->currentRow(), 10);
    // Row 10 is the last head, so this press goes on to the last row, 13, instead of to another
    // head.
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(ds->currentRow(), 13);
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(ds->currentRow(), 0);
    // Export with progress; a cancel leaves no file behind.
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("213.xlsx"));
    QVector<int> seen;
    QString error;
    // The callback gets the rows done and the total; returning true lets the export go on. A total
    // other than 14 would therefore cancel it and fail the check.
    QVERIFY(ExportGridToXlsx(*grid, xlsx, report.windowTitle(), report.CaptionLine(), &error,
                             [&](int done, int total) {
                                 seen << done;
                                 return total == 14;
                             }));
    // For these 14 rows progress is reported twice, at the start and at the end, not row by row.
    QCOMPARE(seen, (QVector<int>{0, 14}));
    QVERIFY(QFileInfo(xlsx).size() > 0);
    // The second export goes to the path where the finished first file lies. After the cancel that
    // path is empty too, and the error text stays empty because a cancel does not count as an
    // error.
    QVERIFY(!ExportGridToXlsx(*grid, xlsx, {}, {}, &error, [](int, int) { return false; }));
    QVERIFY(error.isEmpty());
    QVERIFY(!QFile::exists(xlsx));

    // The size titles follow the row's size group after the timer.
    ds->setCurrentRow(1);
    // The title changes when a timer fires, so the check polls; a plain comparison would still
    // read the old title.
    QTRY_COMPARE(grid->ColumnTitle(QStringLiteral("S1")), QStringLiteral("尺碼|M"));
    QVERIFY(!grid->IsColumnVisible(QStringLiteral("S5")));
    // A sale opens read-only in its entry, a bill in the bill viewer.
    QString shownNoid;
    // The double click runs the entry modally, so the hook is set first. The emit returns once the
    // entry is closed, and the number read from it is then ready to compare.
    zarvo::testutil::whenModalShowing([&](QWidget *w) {
        if (auto *e = qobject_cast<zarvo::trade::TTradeDocEntry *>(w)) {
            shownNoid = e->Edit1->text();
            QVERIFY(e->IsReadOnlyMode());
            e->ClickCancel();
        }
    });
    // The cursor is moved as well as the row being passed, so that both name the same line, as
    // with a real double click.
    ds->setCurrentRow(2);
    emit report.DBGridEh()->RowDoubleClicked(2);
    QCOMPARE(shownNoid, QStringLiteral("Q1"));
    QString billNoid;
    zarvo::testutil::whenModalShowing([&](QWidget *w) {
        // The viewer lives in the retail library linked into the package: found by name.
        if (w->inherits("TF3719_1")) {
            // The viewer's own class is not declared here. Once the class name has matched, the
            // cast to its known base gives access to the read-only state and Cancel.
            auto *v = static_cast<zarvo::linkpack::TFrm_Base_Entry_BodyC *>(w);
            billNoid = v->findChild<QLabel *>(QStringLiteral("lbl_NOID"))->text();
            QVERIFY(v->IsReadOnlyMode());
            v->ClickCancel();
        }
    });
    ds->setCurrentRow(11);
    emit report.DBGridEh()->RowDoubleClicked(11);
    QCOMPARE(billNoid, QStringLiteral("B1"));
    // The window still knows the last document it opened after that document was closed.
    QVERIFY(report.LastOpened() && report.LastOpened()->inherits("TF3719_1"));
    QCOMPARE(m_env.takeShown(), QStringList());
}

void TestReportWindows::purchaseDetailDrillDown()
{
    TF3203 report;
    openReport(report, zarvo::testutil::uiRecord(203), march, 1);
    zarvo::Dataset *ds = report.AdoQry_Main();
    // The first three rows are enough here: a head, then the receipt R1 and P1. The double clicks
    // below use rows 0 and 1.
    QCOMPARE(column(*ds, QStringLiteral("NOID")).mid(0, 3), (QStringList{"", "R1", "P1"}));
    // A head row opens nothing; a receipt line opens the receipt read-only.
    ds->setCurrentRow(0);
    emit report.DBGridEh()->RowDoubleClicked(0);
    // No hook is waiting, as no dialog may open. LastOpened is still null because this window has
    // opened nothing yet.
    QVERIFY(!report.LastOpened());
    ds->setCurrentRow(1);
    QString shownNoid;
    // The state is noted while the entry shows and checked after it has closed, so a failed check
    // cannot leave the dialog open.
    bool readOnly = false;
    zarvo::testutil::whenModalShowing([&](QWidget *w) {
        if (auto *e = qobject_cast<TF3201_1 *>(w)) {
            shownNoid = e->Edit1->text();
            readOnly = e->IsReadOnlyMode();
            e->ClickCancel();
        }
    });
    emit report.DBGridEh()->RowDoubleClicked(1);
    QCOMPARE(shownNoid, QStringLiteral("R1"));
    QVERIFY(readOnly);

    // Without the cost right prices and amounts are 0.00.
    TF3203 blind;
    openReport(blind, zarvo::testutil::uiRecord(203, false), march, 4);
    // Without this check the loop below would pass on an empty report.
    QVERIFY(blind.AdoQry_Main()->rowCount() > 0);
    for (int r = 0; r < blind.AdoQry_Main()->rowCount(); ++r)
        QCOMPARE(blind.AdoQry_Main()->value(r, QStringLiteral("MONEY")).toDouble(), 0.0);
}

// Each case makes one input wrong and presses grouping button 1. The press is refused, openReport
// cancels the dialog, and the window is left without a query.
void TestReportWindows::filterRefusals()
{
    struct Case {
        // The name is printed when the check on QueryChosen fails, to tell the cases apart.
        const char *name;
        std::function<void(zarvo::linkpack::TReportFilter *)> setup;
        QString message;
    };
    const QVector<Case> cases{
        {"no source",
         [](zarvo::linkpack::TReportFilter *f) {
             march(f);
             // Just the boxes inside the source group are unticked. The settlement boxes stay on,
             // so the expected refusal is the one about the sources.
             for (QCheckBox *b : f->SourceBox()->findChildren<QCheckBox *>())
                 b->setChecked(false);
         },
         QStringLiteral("5:數據來源中:POS銷售、銷售開單、銷售退貨 至少選中一項進行查詢")},
        {"no settlement",
         [](zarvo::linkpack::TReportFilter *f) {
             march(f);
             f->BSCHK2_1->setChecked(false);
             f->BSCHK2_2->setChecked(false);
         },
         QStringLiteral("5:結算方式中:現金、月結/待結 至少選中一項進行查詢")},
        {"bills on account only",
         [](zarvo::linkpack::TReportFilter *f) {
             // With these two sources off and BSCHK2_1 off, the bills are left with settlement on
             // account alone, a pair that cannot give a row.
             march(f);
             f->findChild<QCheckBox *>(QStringLiteral("BSCHK1_2"))->setChecked(false);
             f->findChild<QCheckBox *>(QStringLiteral("BSCHK1_3"))->setChecked(false);
             f->BSCHK2_1->setChecked(false);
         },
         QStringLiteral("5:POS銷售只計現金結算, 請同時選中「現金」或其他數據來源!")},
        {"dates reversed",
         [](zarvo::linkpack::TReportFilter *f) {
             march(f);
             // The end stays at 31 March from march, so the start is one day too late.
             f->BDATE->SetDate(QDate(2026, 4, 1));
         },
         QStringLiteral("5:<開始日期> 不能大于 <結束日期>!")},
    };
    for (const Case &c : cases) {
        // A new window per case, so that no choice carries over from the one before.
        TF3213 report;
        openReport(report, zarvo::testutil::uiRecord(213), c.setup, 1);
        QCOMPARE(m_env.takeShown(), QStringList{c.message});
        QVERIFY2(!report.QueryChosen(), c.name);
        // Without a query the window refuses refresh, print and export.
        for (const char *action : {"Act_Refresh", "Act_Print", "Act_Excel"}) {
            // The actions stay enabled without a query. A disabled action would ignore trigger and
            // the message would be missing.
            report.Action(QLatin1String(action))->trigger();
            QCOMPARE(m_env.takeShown(),
                     QStringList{QStringLiteral("5:您還沒選擇任何匯總參數,請按【F3】呼出匯總選項!")});
        }
    }
}

void TestReportWindows::summaryWindows()
{
    // Checking a radio button releases the others of its group, so these two calls settle the
    // choice whatever the dialog opened with.
    auto whole = [](zarvo::linkpack::TReportFilter *f) {
        march(f);
        f->findChild<QRadioButton *>(QStringLiteral("BSCHK3_2"))->setChecked(true);
        f->findChild<QRadioButton *>(QStringLiteral("RB4"))->setChecked(true);
    };
    TF3214 sales;
    openReport(sales, zarvo::testutil::uiRecord(214), whole, 1);
    QCOMPARE(m_env.takeShown(), QStringList());
    zarvo::Dataset *ds = sales.AdoQry_Main();
    QCOMPARE(column(*ds, QStringLiteral("客戶")).size(), 3);
    // The same March sales as in the detail report, so the total is 9 here too.
    QCOMPARE(sales.DBGridEh()->FooterDisplay(QStringLiteral("數量")), QStringLiteral("9"));
    QVERIFY(sales.DBGridEh()->FooterFields().contains(QStringLiteral("毛利")));
    QVERIFY(sales.CaptionLine().contains(QStringLiteral("03-01 至 03-31 (31天)")));
    // Goods buttons are for the whole goods only.
    QVERIFY(sales.FilterDialog()->GroupButton(2)->isEnabled());

    // The split: goods, colour and sizes; the size group column hidden; titles from the row.
    auto split = [](zarvo::linkpack::TReportFilter *f) {
        march(f);
        f->findChild<QRadioButton *>(QStringLiteral("BSCHK3_1"))->setChecked(true);
        f->findChild<QRadioButton *>(QStringLiteral("RB2"))->setChecked(true);
    };
    TF3214 bySize;
    openReport(bySize, zarvo::testutil::uiRecord(214), split, 1);
    // The filter dialog outlives its closing, so its buttons can still be asked for the state the
    // choice left them in.
    QVERIFY(!bySize.FilterDialog()->GroupButton(2)->isEnabled());
    ds = bySize.AdoQry_Main();
    QVERIFY(ds->hasField(QStringLiteral("碼")));
    // The column stays in the data, where the row's size titles come from, and is hidden in the
    // grid.
    QVERIFY(!bySize.DBGridEh()->IsColumnVisible(QStringLiteral("碼")));
    QVERIFY(ds->hasField(QStringLiteral("年")));
    ds->setCurrentRow(0);
    QTRY_COMPARE(bySize.DBGridEh()->ColumnTitle(QStringLiteral("尺碼|1")), QStringLiteral("尺碼|M"));

    // The purchase summary without the cost right.
    TF3204 purchase;
    openReport(purchase, zarvo::testutil::uiRecord(204, false), whole, 1);
    ds = purchase.AdoQry_Main();
    QCOMPARE(column(*ds, QStringLiteral("供應商")), (QStringList{"V1", "V2"}));
    QCOMPARE(column(*ds, QStringLiteral("金額")), (QStringList{"0", "0"}));

    // The sales filter's OK: goods without a sale in the period.
    TF3214 unsold;
    // OK is pressed here in place of a grouping button, so openReport does not fit. The April
    // dates have to follow march, which sets its own.
    zarvo::testutil::whenModalShowing([](QWidget *w) {
        auto *f = qobject_cast<TSummaryReportFilter *>(w);
        march(f);
        f->BDATE->SetDate(QDate(2026, 4, 1));
        f->EDATE->SetDate(QDate(2026, 4, 30));
        f->ClickOk();
    });
    unsold.InitForm(zarvo::testutil::uiRecord(214));
    QCOMPARE(column(*unsold.AdoQry_Main(), QStringLiteral("款號")), (QStringList{"A100", "B200", "K1"}));
}

void TestReportWindows::screenshots()
{
    const QString out = zarvo::testutil::UiTestEnv::outputFolder();
    TF3213 detail;
    openReport(detail, zarvo::testutil::uiRecord(213), march, 1);
    detail.resize(1200, 480);
    detail.show();
    QVERIFY(QTest::qWaitForWindowExposed(&detail));
    detail.AdoQry_Main()->setCurrentRow(1);
    // The wait gives the timer behind the size titles time to run, so the picture shows the titles
    // of row 1.
    QTest::qWait(600);
    QVERIFY(detail.grab().save(out + QStringLiteral("/report_213.png")));
    TF3214 summary;
    openReport(summary, zarvo::testutil::uiRecord(214), [](zarvo::linkpack::TReportFilter *f) {
        march(f);
        f->findChild<QRadioButton *>(QStringLiteral("BSCHK3_1"))->setChecked(true);
        f->findChild<QRadioButton *>(QStringLiteral("RB4"))->setChecked(true);
    }, 1);
    summary.resize(1000, 360);
    summary.show();
    QVERIFY(QTest::qWaitForWindowExposed(&summary));
    QTest::qWait(600);
    QVERIFY(summary.grab().save(out + QStringLiteral("/report_214.png")));
}

// The macro supplies main with a QApplication. The moc file is included below because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
