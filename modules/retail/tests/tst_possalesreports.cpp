// The point-of-sale reports 721 (sales detail), 722 (sales summary) and 731 (shift hand-overs)
// through their filters, on one fixture of bills written as the tills write them: two warehouses
// and terminals, a member and none, a salesperson and none (and one whose code holds a quote), a
// return line, rebate, redemption and top-up lines, a bill not counted (F = 0), bills at 23:59:59
// of the end day and 00:00:00 of the day after, a Sunday bill; and the hand-overs of the shifts.
#include "retailenv.h"
#include "posfixture.h"

#include "modules/retail/bills/tf3719_1.h"
#include "modules/retail/windows/possalesreports.h"

#include "platform/kemo/globals.h"
#include "platform/kemo/ui/grid.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace zarvo::retailtest;
using namespace zarvo::ui;

namespace {

// Opens `window`; its filter, once showing, gets `setup` and button `tag` pressed.
template <class Window, class Filter>
void open(Window &window, int module, std::function<void(Filter *)> setup, int tag)
{
    // The handler has to be in place before InitForm, which shows the filter as a modal window and
    // doesn't return until it is closed. Filter can't be deduced from a lambda, so callers name
    // both types.
    zarvo::testutil::whenModalShowing(
        [setup, tag](QWidget *w) {
            auto *f = qobject_cast<Filter *>(w);
            if (!f)
                return;
            setup(f);
            f->Button(tag)->click();
            // A filter that refused the button is still showing. Cancelling it lets InitForm
            // return, so the test fails at its checks and doesn't hang.
            if (f->isVisible())
                f->ClickCancel();
        },
        5000);
    window.InitForm(record(module));
}

// March 9th to 10th, every box ticked, no codes.
void march(TPosSalesFilter *f)
{
    // Both days count in full: B02 at 23:59:59 on the 10th is inside, B03 one second later is not.
    f->BDATE->SetDate(QDate(2026, 3, 9));
    f->EDATE->SetDate(QDate(2026, 3, 10));
    f->Sales->setChecked(true);
    f->Returns->setChecked(true);
    // An empty code sets no limit. Since all fields and both boxes are set here, a test can call
    // this again to undo its own changes and then alter one thing.
    for (TLinkEdit *e : {f->ZD_ID, f->YW_ID, f->wl_id, f->USER_ID, f->CK_ID})
        e->clear();
}

QStringList column(const zarvo::Dataset &ds, const QString &field, bool detailOnly = false)
{
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) {
        // Among the bill lines (groupid 1) the detail report has rows of other kinds, such as
        // heads with groupid 0. With detailOnly set, only the lines are returned; without it, an
        // index in the result is also the row number in the dataset.
        if (detailOnly && ds.value(r, QStringLiteral("groupid")).toInt() != 1)
            continue;
        out << ds.value(r, field).toString();
    }
    return out;
}

} // namespace

// The bills and hand-overs are written once, before the first test, and the tests only read them
// through the reports. The expected figures can therefore all be worked out from the fixture,
// whichever test runs.
class TestPosSalesReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase()
    {
        zarvo::clearServerTime();
        m_env.stop();
    }
    void init()
    {
        m_env.texts();
        // The globals are set again before every test because one of them changes G_CM to 3. The
        // value is the highest size column: 4 shows S4 and hides S5.
        G_CHKCK() = false;
        G_CM() = 4;
        G_UserId() = QStringLiteral("admin");
    }
    void detailDefaultsAndWarehouses();
    void detailSignsKeysAndFilters();
    void detailRefusals();
    void summary_data();
    void summary();
    void summaryPeriodsAndSplit();
    void handOvers();
    void screenshots();

private:
    Env m_env;
};

void TestPosSalesReports::initTestCase()
{
    // The doubled quotes are SQL escapes: the stored salesperson code is 0'2, with one quote. The
    // bills and the filter below use it in that form.
    QVERIFY2(m_env.start(posRowsSql()
                         + QStringLiteral("UPDATE D1800 SET PP_ID = '001', DJ = 20;\n"
                                          "INSERT INTO D1101 (YW_ID, YW_NAME) VALUES ('0''2', '李''四');\n")),
             qPrintable(m_env.error));
    auto bill = [](const char *noid, const char *when, const char *ck, const char *zd) {
        TillBill b;
        b.noid = QLatin1String(noid);
        b.bdate = QLatin1String(when);
        b.ck = QLatin1String(ck);
        b.terminal = QLatin1String(zd);
        return b;
    };
    TillBill b1 = bill("B01", "2026-03-09 10:00:00", "01", "001");
    b1.member = QStringLiteral("M1");
    b1.salesperson = QStringLiteral("01");
    // A line holds goods, size, quantity and price. B01 comes to 2 x 45 - 10 = 80 with 2 pieces,
    // as the -10 line adds money but no quantity.
    b1.lines = {{QStringLiteral("A10001"), 1, 2, 45}, {QStringLiteral("ZZZZZ"), 0, 1, -10}};
    TillBill b2 = bill("B02", "2026-03-10 23:59:59", "02", "002");
    // One piece sold at 60 and one returned at 45 leave 15 in money and 0 in quantity, so terminal
    // 002 shows that a zero quantity doesn't remove a row from the summary.
    b2.lines = {{QStringLiteral("B20001"), 3, 1, 60}, {QStringLiteral("A10002"), 0, -1, 45},
                {QStringLiteral("Z"), 0, 1, 0}};
    TillBill b3 = bill("B03", "2026-03-11 00:00:00", "01", "001");
    b3.salesperson = QStringLiteral("0'2");
    b3.lines = {{QStringLiteral("A10001"), 2, 1, 45}};
    TillBill b4 = bill("B04", "2026-03-10 12:00:00", "01", "001");
    b4.lines = {{QStringLiteral("A10001"), 1, 1, 45}};
    // March 8th 2026 is a Sunday and lies before the usual range, so this bill appears only in
    // tests that set an earlier start. Its 15:30 serves the split by hour.
    TillBill b5 = bill("B05", "2026-03-08 15:30:00", "01", "001");
    b5.salesperson = QStringLiteral("0'2");
    b5.lines = {{QStringLiteral("A10001"), 1, 1, 45}};
    for (const TillBill &b : {b1, b2, b3, b4, b5})
        QCOMPARE(saveTillBatch(tillSaleBatch(b)), QStringLiteral("Y"));
    QCOMPARE(saveTillBatch(tillTopUpBatch(QStringLiteral("B06"), QStringLiteral("M100"), 100)), QStringLiteral("Y"));
    // The bills are saved through the till's own batches first and adjusted afterwards: B04
    // becomes the bill not counted, and the top-up B06 gets a time inside the range. Hand-over 2
    // begins within the 10th and ends on the 11th, which tells a filter by start from one by end.
    QCOMPARE(m_env.set().run(QStringLiteral(
                 "UPDATE D712 SET F = 0 WHERE NOID = 'B04';"
                 "UPDATE D712 SET BDATE = '2026-03-10 11:00:00' WHERE NOID = 'B06';"
                 "INSERT INTO D703 (NOID, ZD_ID, CLASSID, USER_ID, BDATE, EDATE, BMONEY, SL, NUM, S1, S6, S7, BNOID, ENOID) VALUES "
                 "(1, '001', '1', 'admin', '2026-03-10 08:00:00', '2026-03-10 16:00:00', 500, 3, 2, 300, 300, 50, 'B01', 'B04'),"
                 "(2, '002', '1', 'admin', '2026-03-10 23:59:00', '2026-03-11 06:00:00', 100, 0, 0, 0, 0, 0, NULL, NULL),"
                 "(3, '001', '1', 'admin', '2026-03-11 00:00:00', '2026-03-11 08:00:00', 100, 1, 1, 45, 45, 0, 'B03', 'B03');")),
             QStringLiteral("Y"));
}

void TestPosSalesReports::detailDefaultsAndWarehouses()
{
    // DAY = 2 opened on the 10th: the 9th and the 10th.
    zarvo::setServerTime(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    TF3721 report;
    QDate from, to;
    open<TF3721, TF3721F>(report, 721, [&](TF3721F *f) {
        QCOMPARE(f->DAY->value(), 2);
        // The defaults must be read before march() runs, because it sets the same two dates and
        // would hide a wrong default.
        from = f->BDATE->Date();
        to = f->EDATE->Date();
        march(f);
    }, 1);
    // The clock is released before the checks, since a failed one leaves the function at once and
    // would keep the time fixed for the next test.
    zarvo::clearServerTime();
    QCOMPARE(from, QDate(2026, 3, 9));
    QCOMPARE(to, QDate(2026, 3, 10));
    zarvo::Dataset *ds = report.AdoQry_Main();
    // Counted bills of the two days, by warehouse; B03 (00:00 the day after) and B04 (F = 0) out.
    QCOMPARE(column(*ds, QStringLiteral("NOID"), true),
             (QStringList{"B01", "B01", "B06", "B02", "B02", "B02"}));
    // Goods are shown by their style: A10001 and A10002 both read A100, while the pseudo-goods
    // codes stay whole.
    QCOMPARE(column(*ds, QStringLiteral("M_ID"), true),
             (QStringList{"A100", "ZZZZZ", "ZZZZC", "B200", "A100", "Z"}));
    QCOMPARE(report.CaptionLine(), QStringLiteral(" ●開單日期:03-09 至 03-10 (2天)"));
    // Heads shaded, the return line red, the grand total red and bold.
    TDBGridEh *grid = report.DBGridEh();
    QColor bg, fg;
    QFont font;
    grid->GetCellParams(0, QStringLiteral("class"), bg);
    QCOMPARE(bg, QColor(149, 156, 176));
    // The search starts at row 5 to pass the A100 line of B01, which is a sale. The next one is
    // the returned A10002 of B02.
    const int ret = column(*ds, QStringLiteral("M_ID")).indexOf(QStringLiteral("A100"), 5);
    grid->GetCellFont(ret, QStringLiteral("STOT"), font, fg);
    QCOMPARE(fg, QColor(Qt::red));
    // Cleared so that the red of the return line can't satisfy the check of the total row.
    fg = {};
    grid->GetCellFont(ds->rowCount() - 1, QStringLiteral("class"), font, fg);
    QCOMPARE(fg, QColor(Qt::red));
    QVERIFY(!grid->IsColumnVisible(QStringLiteral("S5")));
    QVERIFY(grid->IsColumnVisible(QStringLiteral("S4")));
    // Tab from head to head, and from the end back to the first row.
    ds->first();
    // The guard catches both failures. If the first Tab leaves the grid on row 0 it stays 0, and
    // if the first row is never reached again it stops the loop at 20.
    int guard = 0;
    do {
        QTest::keyClick(grid, Qt::Key_Tab);
    } while (ds->currentRow() != 0 && ++guard < 20);
    QVERIFY(guard > 0 && guard < 20);
}

void TestPosSalesReports::detailSignsKeysAndFilters()
{
    {
        // Only returns: the negative line and every pseudo-goods line.
        TF3721 report;
        open<TF3721, TF3721F>(report, 721, [](TF3721F *f) {
            march(f);
            f->Sales->setChecked(false);
        }, 1);
        QCOMPARE(column(*report.AdoQry_Main(), QStringLiteral("M_ID"), true),
                 (QStringList{"ZZZZZ", "ZZZZC", "A100", "Z"}));
    }
    {
        // By goods: the terminal leads the line; the line opens its bill.
        TF3721 report;
        open<TF3721, TF3721F>(report, 721, [](TF3721F *f) { march(f); }, 4);
        zarvo::Dataset *ds = report.AdoQry_Main();
        // The first two lines are those of style A100, sold on terminal 001 (B01) and returned on
        // 002 (B02). OID carries the group's key, and M_ID, which held the goods before, now holds
        // the terminal.
        QCOMPARE(column(*ds, QStringLiteral("OID"), true).mid(0, 2), (QStringList{"A100", "A100"}));
        QCOMPARE(column(*ds, QStringLiteral("M_ID"), true).mid(0, 2), (QStringList{"001", "002"}));
        const int line = column(*ds, QStringLiteral("NOID")).indexOf(QStringLiteral("B02"));
        QString shown;
        // The bill opens as a modal window, so the handler is set before the double click. It
        // notes the number shown and cancels, which lets the emit return.
        zarvo::testutil::whenModalShowing([&](QWidget *w) {
            if (auto *v = qobject_cast<TF3719_1 *>(w)) {
                shown = v->HeadLabel(QStringLiteral("NOID"))->text();
                v->ClickCancel();
            }
        });
        // Emitting the signal by hand doesn't move the dataset as a real click would, so the row
        // is made current first.
        ds->setCurrentRow(line);
        emit report.DBGridEh()->RowDoubleClicked(line);
        QVERIFY2(shown.contains(QLatin1String("B02")), qPrintable(shown));
        QVERIFY(report.LastOpened());
        // A head row opens nothing.
        shown.clear();
        ds->setCurrentRow(0);
        emit report.DBGridEh()->RowDoubleClicked(0);
        QVERIFY(shown.isEmpty());
    }
    {
        // By salesperson: bills without one under "<空>"; the filter keeps one salesperson.
        TF3721 report;
        open<TF3721, TF3721F>(report, 721, [](TF3721F *f) { march(f); }, 3);
        QStringList heads;
        for (int r = 0; r < report.AdoQry_Main()->rowCount(); ++r) {
            if (report.AdoQry_Main()->value(r, QStringLiteral("groupid")).toInt() == 0)
                heads << report.AdoQry_Main()->value(r, QStringLiteral("OID")).toString();
        }
        // B01 gives the head 01; B02 and B06 have no salesperson and share the second head.
        QCOMPARE(heads, (QStringList{"01", "<空>"}));
        zarvo::testutil::whenModalShowing([](QWidget *w) {
            auto *f = qobject_cast<TF3721F *>(w);
            march(f);
            // The whole month is taken because the bills of 0'2 lie on the 8th and the 11th,
            // outside the usual range. Finding both also proves that the quote in the code gets
            // through the query.
            f->BDATE->SetDate(QDate(2026, 3, 1));
            f->EDATE->SetDate(QDate(2026, 3, 31));
            f->YW_ID->setText(QStringLiteral("0'2"));
            f->Button(3)->click();
        });
        report.Act_LocateExecute();
        QCOMPARE(column(*report.AdoQry_Main(), QStringLiteral("NOID"), true), (QStringList{"B05", "B03"}));
    }
}

void TestPosSalesReports::detailRefusals()
{
    TF3721 report;
    QStringList texts;
    bool stayed = false;
    zarvo::testutil::whenModalShowing([&](QWidget *w) {
        auto *f = qobject_cast<TF3721F *>(w);
        march(f);
        f->Sales->setChecked(false);
        f->Returns->setChecked(false);
        f->Button(1)->click();
        // Ticks the boxes again, so that the second refusal can only come from the dates.
        march(f);
        f->BDATE->SetDate(QDate(2026, 3, 11));
        f->Button(1)->click();
        // Read before the cancel, which closes the filter in any case. Both refusals have to leave
        // it open for a correction.
        stayed = f->isVisible();
        f->ClickCancel();
    });
    report.InitForm(record(721));
    QVERIFY(stayed);
    QCOMPARE(m_env.texts(), (QStringList{"正數(銷售) / 負數(退貨)  至少勾選一個!", "開始日期不能大于結束日期!"}));
    QVERIFY(!report.QueryChosen());
}

void TestPosSalesReports::summary_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("sales");
    QTest::addColumn<bool>("returns");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("expected");   // "<key>:<數量>:<金額>"
    // Terminal 001 has 80 from B01 and 100 from the top-up B06, which makes 180; its quantity is
    // the 2 pieces of B01. The uncounted B04 would add 45.
    QTest::newRow("terminal") << 1 << true << true << "終端" << QStringList{"001:2:180", "002:0:15"};
    QTest::newRow("warehouse") << 3 << true << true << "倉庫" << QStringList{"總倉:2:180", "門市:0:15"};
    QTest::newRow("goods") << 7 << true << true << "款號"
                           << QStringList{"A10001:2:90", "A10002:-1:-45", "B20001:1:60", "Z:0:0", "ZZZZC:0:100",
                                          "ZZZZZ:0:-10"};
    // Unlike the detail report, the summary leaves the pseudo goods out when only returns are
    // asked for.
    QTest::newRow("only returns") << 7 << false << true << "款號" << QStringList{"A10002:-1:-45"};
    // The empty key is B02, sold to no member. The expected rows must be in plain text order
    // because the result is sorted that way: "M100:" comes before "M1:", as "0" sorts before ":".
    QTest::newRow("member") << 5 << true << true << "會員" << QStringList{":0:15", "M100:0:100", "M1:2:80"};
}

void TestPosSalesReports::summary()
{
    QFETCH(int, button);
    QFETCH(bool, sales);
    QFETCH(bool, returns);
    QFETCH(QString, key);
    QFETCH(QStringList, expected);
    TF3722 report;
    open<TF3722, TF3722F>(report, 722, [&](TF3722F *f) {
        march(f);
        f->Sales->setChecked(sales);
        f->Returns->setChecked(returns);
        // Without a split by size or by date there is one row for each key, so the figures are
        // totals of the whole range.
        f->NoSplit->setChecked(true);
        f->RBN->setChecked(true);
    }, button);
    QCOMPARE(m_env.texts(), QStringList());
    zarvo::Dataset *ds = report.AdoQry_Main();
    QStringList rows;
    for (int r = 0; r < ds->rowCount(); ++r)
        rows << QStringLiteral("%1:%2:%3")
                    .arg(ds->value(r, key).toString())
                    .arg(ds->value(r, QStringLiteral("數量")).toInt())
                    .arg(ds->value(r, QStringLiteral("金額")).toDouble());
    // Only the contents are checked here, not the order in which the report lists them.
    rows.sort();
    QCOMPARE(rows, expected);
}

void TestPosSalesReports::summaryPeriodsAndSplit()
{
    // Has to be set before the report is opened, since the size columns are made from it: 3 gives
    // sizes 0 to 3 and no size 4.
    G_CM() = 3;
    {
        // Goods, split, by day: colour and size group lead the sizes 0 to 3 and their total.
        TF3722 report;
        open<TF3722, TF3722F>(report, 722, [](TF3722F *f) {
            march(f);
            f->Split->setChecked(true);
            QVERIFY(!f->Button(2)->isEnabled());
            QVERIFY(!f->Button(4)->isEnabled());
            f->RBD->setChecked(true);
        }, 7);
        zarvo::Dataset *ds = report.AdoQry_Main();
        QStringList fields = ds->fieldNames();
        QCOMPARE(fields, (QStringList{"開單日期", "星期", "款號", "品名", "單位", "顏色", "碼", "尺碼|0", "尺碼|1",
                                      "尺碼|2", "尺碼|3", "尺碼|合計", "吊牌合計", "金額", "毛利"}));
        QVERIFY(ds->locate(QStringList{QStringLiteral("開單日期"), QStringLiteral("款號")},
                           QVariantList{QStringLiteral("2026-03-09"), QStringLiteral("A10001")}));
        // The 2 pieces of B01 were entered under size 1, so they have to stand in that column.
        QCOMPARE(ds->fieldValue(QStringLiteral("尺碼|1")).toInt(), 2);
        QCOMPARE(ds->fieldValue(QStringLiteral("星期")).toString(), QStringLiteral(" 一 "));
        QVERIFY(!report.DBGridEh()->IsColumnVisible(QStringLiteral("碼")));
        // The heading follows the size group of the current row, here turning 1 into M. It may
        // change only after the event loop has run, so the comparison is repeated for a while.
        QTRY_COMPARE(report.DBGridEh()->ColumnTitle(QStringLiteral("尺碼|1")), QStringLiteral("尺碼|M"));
    }
    {
        // Terminal, split, by the hour: style, name, colour, size group; the Sunday bill at 15.
        TF3722 report;
        open<TF3722, TF3722F>(report, 722, [](TF3722F *f) {
            march(f);
            // Moves the start back one day to take in the Sunday bill B05, the only one of the
            // 8th; locating by date alone is therefore enough.
            f->BDATE->SetDate(QDate(2026, 3, 8));
            f->Split->setChecked(true);
            f->RBH->setChecked(true);
        }, 1);
        zarvo::Dataset *ds = report.AdoQry_Main();
        QCOMPARE(ds->fieldNames().mid(0, 8), (QStringList{"開單日期", "時間", "星期", "終端", "款號", "品名", "顏色", "碼"}));
        QVERIFY(ds->locate(QStringLiteral("開單日期"), QStringLiteral("2026-03-08")));
        QCOMPARE(ds->fieldValue(QStringLiteral("星期")).toString(), QStringLiteral(" 日 "));
        QCOMPARE(ds->fieldValue(QStringLiteral("時間")).toInt(), 15);
        QVERIFY(!ds->hasField(QStringLiteral("尺碼|4")));
    }
    {
        // Warehouse by month; "不計日期" keeps the range (B03 of the 11th stays out).
        TF3722 report;
        open<TF3722, TF3722F>(report, 722, [](TF3722F *f) {
            march(f);
            f->NoSplit->setChecked(true);
            f->RBM->setChecked(true);
        }, 3);
        zarvo::Dataset *ds = report.AdoQry_Main();
        QCOMPARE(ds->fieldNames().mid(0, 3), (QStringList{"年", "月", "倉庫"}));
        QCOMPARE(ds->value(0, QStringLiteral("月")).toString(), QStringLiteral("03"));
        QCOMPARE(report.CaptionLine(), QStringLiteral("●5.按 【倉庫】 ●開單日期:03-09 至 03-10 (2天)"));
        // march() is not called here: the filter must still hold the dates of the first query.
        zarvo::testutil::whenModalShowing([](QWidget *w) {
            auto *f = qobject_cast<TF3722F *>(w);
            f->RBN->setChecked(true);
            f->Button(3)->click();
        });
        report.Act_LocateExecute();
        double total = 0;
        for (int r = 0; r < ds->rowCount(); ++r)
            total += ds->value(r, QStringLiteral("金額")).toDouble();
        // 180 + 15 = 195 for the 9th and 10th. Without the range, B03 and B05 would add 45 each
        // and give 285.
        QCOMPARE(total, 195.0);
        QCOMPARE(ds->fieldNames().first(), QStringLiteral("倉庫"));
    }
}

void TestPosSalesReports::handOvers()
{
    TF3731 list;
    zarvo::testutil::whenModalShowing([](QWidget *w) {
        auto *f = qobject_cast<TF3731F *>(w);
        f->BDATE->SetDate(QDate(2026, 3, 1));
        f->EDATE->SetDate(QDate(2026, 3, 10));
        f->ClickOk();
    });
    list.InitForm(record(731));
    zarvo::Dataset *ds = list.AdoQry_Main();
    // The shift that began at 23:59 of the end day is listed, the one of 00:00 after it not.
    QCOMPARE(column(*ds, QStringLiteral("noid")), (QStringList{"1", "2"}));
    // The fixture gives no EMONEY. The figure fits 500 at the start plus 300 less 50; the second
    // shift adds its 100 to make the 850.00 of the footer.
    QCOMPARE(ds->value(0, QStringLiteral("EMONEY")).toDouble(), 750.0);
    // A zero amount is shown as an empty cell.
    QCOMPARE(list.DBGridEh()->CellText(1, QStringLiteral("S6")), QString());
    QCOMPARE(list.DBGridEh()->FooterDisplay(QStringLiteral("EMONEY")), QStringLiteral("850.00"));
    QCOMPARE(list.DBGridEh()->ColumnTitle(QStringLiteral("EMONEY")), QStringLiteral("交班金額"));
    zarvo::testutil::whenModalShowing([](QWidget *w) {
        auto *f = qobject_cast<TF3731F *>(w);
        // Only the end date and the terminal are set; the start of March 1st is kept from the
        // first query, as the caption below shows. Shift 3 now comes in by date and shift 2 drops
        // out by terminal.
        f->EDATE->SetDate(QDate(2026, 3, 11));
        f->KH_ID->setText(QStringLiteral("001"));
        f->ClickOk();
    });
    list.Act_LocateExecute();
    QCOMPARE(column(*ds, QStringLiteral("noid")), (QStringList{"1", "3"}));
    QCOMPARE(list.CaptionLine(), QStringLiteral(" ●開單日期:03-01 至 03-11 (11天)  ●終 端 號=001"));
    QCOMPARE(m_env.texts(), QStringList());
}

// Checks only that the three windows can be shown and their pictures saved; how they look is not
// compared. Each window must be exposed before the picture is taken, or it might not be painted
// yet.
void TestPosSalesReports::screenshots()
{
    TF3721 detail;
    open<TF3721, TF3721F>(detail, 721, [](TF3721F *f) { march(f); }, 1);
    detail.resize(1200, 420);
    detail.show();
    QVERIFY(QTest::qWaitForWindowExposed(&detail));
    QVERIFY(screenshot(&detail, QStringLiteral("pos_sales_721.png")));
    TF3722 summary;
    open<TF3722, TF3722F>(summary, 722, [](TF3722F *f) {
        march(f);
        f->NoSplit->setChecked(true);
        f->RBD->setChecked(true);
    }, 1);
    summary.resize(900, 300);
    summary.show();
    QVERIFY(QTest::qWaitForWindowExposed(&summary));
    QVERIFY(screenshot(&summary, QStringLiteral("pos_summary_722.png")));
    TF3731 handOver;
    zarvo::testutil::whenModalShowing([](QWidget *w) {
        auto *f = qobject_cast<TF3731F *>(w);
        f->BDATE->SetDate(QDate(2026, 3, 1));
        // The whole month, so that all three hand-overs are in the picture.
        f->EDATE->SetDate(QDate(2026, 3, 31));
        f->ClickOk();
    });
    handOver.InitForm(record(731));
    handOver.resize(1300, 260);
    handOver.show();
    QVERIFY(QTest::qWaitForWindowExposed(&handOver));
    QVERIFY(screenshot(&handOver, QStringLiteral("pos_handover_731.png")));
}

QTEST_MAIN(TestPosSalesReports)
#include "tst_possalesreports.moc"
