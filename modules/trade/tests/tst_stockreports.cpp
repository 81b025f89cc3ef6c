// The stock movement reports 252, 253 and 254, one goods colour's movements (TF3255_1, from the
// balance check's double click), the stock query 255 and the distribution 256, driven through
// their dialogs against the report fixture; screenshots of 252, 254 and 256.
#include "tradetestenv.h"

#include "modules/retail/bills/tf3719_1.h"
#include "modules/trade/windows/stockmovereports.h"
#include "modules/trade/windows/stockquery.h"
#include "modules/trade/windows/u3201_1.h"
#include "modules/trade/windows/u3242.h"

#include "platform/testutil/reportfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

using namespace zarvo::ui;
using zarvo::tradetest::TradeTestEnv;

namespace {

// March 2026 in a movement dialog, layout by style unless `layout` says otherwise.
void march(TStockMoveFilter *f, int layout = 1, const QString &ck = {}, const QString &code = {})
{
    // Both dates are inclusive, which gives the 31 days in the captions. The warehouse and code
    // are set even when empty, so a second call on the same dialog clears what the first one
    // entered.
    f->BDATE->SetDate(QDate(2026, 3, 1));
    f->EDATE->SetDate(QDate(2026, 3, 31));
    (layout == 0 ? f->c0 : (layout == 1 ? f->c1 : f->c2))->setChecked(true);
    f->YS->setChecked(true);
    f->CK_ID1->setText(ck);
    f->wl_id->setText(code);
}

// Opens `window`; its dialog, once showing, gets `setup` and OK (the messages of a refusal stay
// in the environment and the dialog is cancelled).
template <class Window, class Dialog>
void open(Window &window, const Trecord &record, std::function<void(Dialog *)> setup)
{
    // The handler must be registered before InitForm, because InitForm blocks while its filter
    // dialog is open. It takes `setup` by value, so it does not depend on this function's
    // parameter.
    zarvo::testutil::whenModalShowing(
        [setup](QWidget *w) {
            auto *f = qobject_cast<Dialog *>(w);
            if (!f)
                return;
            setup(f);
            f->ClickOk();
            // A refused OK leaves the dialog open, and InitForm would then not return. Cancelling
            // ends the wait, and the test can look at the messages afterwards.
            if (f->isVisible())
                f->ClickCancel();
        },
        5000);
    window.InitForm(record);
}

// Returns the first row whose field, turned into text, equals `value`, or -1 if there is none.
// Comparing as text lets numeric fields be searched too, such as mytype with "100".
int rowOf(const zarvo::Dataset &ds, const QString &field, const QString &value, int from = 0)
{
    for (int r = from; r < ds.rowCount(); ++r) {
        if (ds.value(r, field).toString() == value)
            return r;
    }
    return -1;
}

} // namespace

// Slots run in declaration order on one account set. Tests that change fixture rows put them back,
// except stockQueryCut, which leaves thousands of warehouses behind and so has to stay last:
// distribution, for one, expects columns for exactly two warehouses.
class TestStockReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_env.stop(); }
    void init()
    {
        // Drops messages left by the previous test. Several tests compare the whole list of
        // messages, so a leftover would fail them.
        m_env.takeShown();
        G_CHKCK() = false;
        G_UserId() = QStringLiteral("admin");
    }
    void classification();
    void summaryAmounts();
    void detailTabAndDrillDown();
    void goodsColourMovements();
    void stockQuery();
    void distribution();
    void screenshots();
    void stockQueryCut();

private:
    TradeTestEnv m_env;
};

void TestStockReports::initTestCase()
{
    QVERIFY2(m_env.start(true), qPrintable(m_env.error));
    QString error;
    QVERIFY2(zarvo::testutil::addReportFixture(m_env.set(), &error), qPrintable(error));
    // stockQuery relies on this value: with 4, the size column S5 must be hidden.
    G_CM() = 4;
}

void TestStockReports::classification()
{
    TF3252 report;
    open<TF3252, TStockMoveFilter>(report, zarvo::testutil::uiRecord(252), [](TStockMoveFilter *f) { march(f); });
    zarvo::Dataset *ds = report.AdoQry_Main();
    const int k1 = rowOf(*ds, QStringLiteral("K_ID"), QStringLiteral("K1"));
    QVERIFY(k1 >= 0);
    QCOMPARE(ds->value(k1, QStringLiteral("END_KC")).toInt(), 4);
    QCOMPARE(report.CaptionLine(), QStringLiteral("03-01 至 03-31 (31天)"));
    // For this report nothing may follow @param1, which carries the layout by style. The @param2
    // that report 253 adds for the cost right must not appear here.
    QVERIFY(report.FilterDialog()->Condition.endsWith(QLatin1String(",@param1=1")));
    QVERIFY(!report.FilterDialog()->Condition.contains(QLatin1String("@param2")));
    // Movement columns without movements hide; totals in blue; the first four frozen.
    TDBGridEh *grid = report.DBGridEh();
    QStringList hidden;
    for (const QString &f : TStockMoveReport::MovementColumns()) {
        if (!grid->IsColumnVisible(f))
            hidden << f;
    }
    // The hidden columns are compared as an exact list in the order of MovementColumns(), so a
    // column hidden by mistake fails the check just as one wrongly shown does.
    QCOMPARE(hidden, (QStringList{"in7", "in4", "ou4"}));
    QCOMPARE(grid->FooterDisplay(QStringLiteral("TOL_IN")), QStringLiteral("33"));   // K1 13, K2 20
    QCOMPARE(grid->FrozenCols(), 4);
    QFont font;
    QColor fg;
    grid->GetCellFont(k1, QStringLiteral("END_KC"), font, fg);
    QCOMPARE(fg, QColor(Qt::blue));

    // All columns asked for: every movement column shows.
    zarvo::testutil::whenModalShowing([](QWidget *w) {
        auto *f = qobject_cast<TStockMoveFilter *>(w);
        march(f);
        f->showAllDate->setChecked(false);
        f->ClickOk();
    });
    report.Act_LocateExecute();
    for (const QString &f : TStockMoveReport::MovementColumns())
        QVERIFY2(grid->IsColumnVisible(f), qPrintable(f));

    // A return entered negatively leaves a negative sum: the column still shows.
    QCOMPARE(m_env.set().run(QStringLiteral(
                 "UPDATE D8202A SET S1 = -1 WHERE NOID = 'Q1';")),
             QStringLiteral("Y"));
    zarvo::testutil::whenModalShowing([](QWidget *w) {
        auto *f = qobject_cast<TStockMoveFilter *>(w);
        march(f);
        f->ClickOk();
    });
    report.Act_LocateExecute();
    QCOMPARE(grid->FooterDisplay(QStringLiteral("in3")), QStringLiteral("-1"));
    QVERIFY(grid->IsColumnVisible(QStringLiteral("in3")));
    // The later tests count Q1 as one piece; detailTabAndDrillDown, for example, expects a running
    // balance of 2 after it.
    QCOMPARE(m_env.set().run(QStringLiteral("UPDATE D8202A SET S1 = 1 WHERE NOID = 'Q1';")), QStringLiteral("Y"));

    // The code check: an unknown code (holding a quote) is refused, the dialog stays; a style
    // without any barcode row passes.
    bool stayed = false;
    // Capturing by reference works because Act_LocateExecute does not return before the dialog
    // closes, so `stayed` is still alive when the handler writes it.
    zarvo::testutil::whenModalShowing([&](QWidget *w) {
        auto *f = qobject_cast<TStockMoveFilter *>(w);
        march(f, 1, {}, QStringLiteral("K'9"));
        f->ClickOk();
        // Has to be read between the two attempts: after the second OK the dialog is closed,
        // whichever way the first one went.
        stayed = f->isVisible();
        march(f, 1, {}, QStringLiteral("A100"));
        f->ClickOk();
    });
    report.Act_LocateExecute();
    QVERIFY(stayed);
    // Exactly one message is expected, so this also shows that A100 was accepted without a
    // complaint.
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("5:該【條碼/款號】不存在，請重新輸入!(可以為空)")});
    QVERIFY(report.FilterDialog()->Condition.contains(QLatin1String("@wl_id='A100'")));
    // A given code replaces the layout parameter: @param1 was at the end of the condition without
    // a code and is now absent, although the same layout is ticked.
    QVERIFY(!report.FilterDialog()->Condition.contains(QLatin1String("@param1")));
    QCOMPARE(report.CaptionLine(), QStringLiteral("03-01 至 03-31 (31天) ●條碼/款號:A100"));
}

void TestStockReports::summaryAmounts()
{
    // Runs the report with and without the cost right, which uiRecord takes as its second
    // argument. Without the right the amount columns still exist but hold 0.
    for (bool cost : {true, false}) {
        TF3253 report;
        open<TF3253, TStockMoveFilter>(report, zarvo::testutil::uiRecord(253, cost),
                                       [](TStockMoveFilter *f) { march(f); });
        zarvo::Dataset *ds = report.AdoQry_Main();
        QVERIFY(report.CurrentSql().endsWith(cost ? QLatin1String(",@param2=1") : QLatin1String(",@param2=0")));
        const int k1 = rowOf(*ds, QStringLiteral("K_ID"), QStringLiteral("K1"));
        // K1 costs 40 a piece: 13 pieces in give 520, 9 out give 360, and the 4 left give 160,
        // which is also 520 - 360.
        QCOMPARE(ds->value(k1, QStringLiteral("TOL_IN_mon")).toDouble(), cost ? 520.0 : 0.0);
        QCOMPARE(ds->value(k1, QStringLiteral("TOL_OUT_mon")).toDouble(), cost ? 360.0 : 0.0);
        QCOMPARE(ds->value(k1, QStringLiteral("END_KC_mon")).toDouble(), cost ? 160.0 : 0.0);
        QCOMPARE(report.DBGridEh()->ColumnTitle(QStringLiteral("END_KC_mon")), QStringLiteral("期末結存|成本金額"));
    }
}

void TestStockReports::detailTabAndDrillDown()
{
    TF3254 report;
    open<TF3254, TStockMoveFilter>(report, zarvo::testutil::uiRecord(254),
                                   [](TStockMoveFilter *f) { march(f, 0); });
    zarvo::Dataset *ds = report.AdoQry_Main();
    QStringList noids;
    // Stops at the first row of other goods, so it collects only the leading block of K1 rows and
    // depends on the report's sort order.
    for (int r = 0; r < ds->rowCount() && ds->value(r, QStringLiteral("K_ID")).toString() == QLatin1String("K1"); ++r)
        noids << ds->value(r, QStringLiteral("NOID")).toString();
    // The first entry is empty because the opening row has no bill number. The row numbers used
    // for the drill-down further down come from this order: R1 is row 1 and B1 is row 7.
    QCOMPARE(noids.mid(0, 8), (QStringList{"", "R1", "P1", "X1", "Q1", "T1", "X3", "B1"}));
    QCOMPARE(ds->value(7, QStringLiteral("jc")).toInt(), 2);
    // Balance rows: blue after the sixth column.
    const int balance = rowOf(*ds, QStringLiteral("mytype"), QStringLiteral("100"));
    QVERIFY(balance > 7);
    QFont font;
    QColor fg;
    report.DBGridEh()->GetCellFont(balance, QStringLiteral("jc"), font, fg);
    QCOMPARE(fg, QColor(Qt::blue));
    // Resets the colour to an invalid one, so the blue of the previous call cannot be mistaken for
    // the answer to the next.
    fg = {};
    report.DBGridEh()->GetCellFont(balance, QStringLiteral("TYPE_NAME"), font, fg);
    QVERIFY(fg != QColor(Qt::blue));
    // Tab: to the next goods; at the end back to the first row.
    ds->first();
    QTest::keyClick(report.DBGridEh(), Qt::Key_Tab);
    const int second = ds->currentRow();
    // K1 at 02 has the same goods colour: the next goods is K2.
    QVERIFY(second > balance);
    QCOMPARE(ds->value(second, QStringLiteral("wl_id")).toString(), QStringLiteral("K201"));
    // The row just before the landing place belongs to warehouse 02, which proves that Tab passed
    // over K1's whole second block and did not stop where the warehouse changes.
    QCOMPARE(ds->value(second - 1, QStringLiteral("CK_ID")).toString(), QStringLiteral("02"));
    // From the last goods, Tab must go to the last row and not wrap at once, or this loop would
    // not end. Only a further Tab on the last row returns to row 0.
    while (ds->currentRow() < ds->rowCount() - 1)
        QTest::keyClick(report.DBGridEh(), Qt::Key_Tab);
    QTest::keyClick(report.DBGridEh(), Qt::Key_Tab);
    QCOMPARE(ds->currentRow(), 0);
    // Drill-down by movement type: the receipt and the bill open read-only; the opening row opens nothing.
    QString shown;
    // The cast to the common base class catches whichever bill opens, and the meta object gives
    // its real class name. Cancelling lets the blocked double-click call return.
    zarvo::testutil::whenModalShowing([&](QWidget *w) {
        if (auto *e = qobject_cast<zarvo::linkpack::TFrm_Base_Entry_BodyC *>(w)) {
            shown = QString::fromLatin1(w->metaObject()->className());
            e->ClickCancel();
        }
    });
    // The signal is emitted by hand, without a real mouse click that would move the cursor, so the
    // current row is set first to agree with the row passed along.
    ds->setCurrentRow(1);
    emit report.DBGridEh()->RowDoubleClicked(1);
    QCOMPARE(shown, QStringLiteral("TF3201_1"));
    auto *receipt = qobject_cast<TF3201_1 *>(report.LastOpened());
    QVERIFY(receipt && receipt->Edit1->text() == QLatin1String("R1"));
    zarvo::testutil::whenModalShowing([&](QWidget *w) {
        if (auto *e = qobject_cast<zarvo::linkpack::TFrm_Base_Entry_BodyC *>(w)) {
            shown = QString::fromLatin1(w->metaObject()->className());
            e->ClickCancel();
        }
    });
    ds->setCurrentRow(7);
    emit report.DBGridEh()->RowDoubleClicked(7);
    QCOMPARE(shown, QStringLiteral("TF3719_1"));
    for (int row : {2, 3, 4, 5}) {   // purchase return, sale, sales return, transfer
        // Cleared for each row, or the class name from the previous bill would hide a double click
        // that opens nothing.
        shown.clear();
        zarvo::testutil::whenModalShowing([&](QWidget *w) {
            if (auto *e = qobject_cast<zarvo::linkpack::TFrm_Base_Entry_BodyC *>(w)) {
                shown = QString::fromLatin1(w->metaObject()->className());
                e->ClickCancel();
            }
        });
        ds->setCurrentRow(row);
        emit report.DBGridEh()->RowDoubleClicked(row);
        QVERIFY2(!shown.isEmpty(), qPrintable(ds->value(row, QStringLiteral("NOID")).toString()));
    }
    // LastOpened() keeps the window of the previous drill-down, so an unchanged pointer shows that
    // the opening row created no new one.
    QObject *before = report.LastOpened();
    ds->setCurrentRow(0);
    emit report.DBGridEh()->RowDoubleClicked(0);
    QCOMPARE(report.LastOpened(), before);
    QCOMPARE(m_env.takeShown(), QStringList());
}

void TestStockReports::goodsColourMovements()
{
    // The balance check lists K1 colour 01 at 01 (its book stock 0); its double click shows the
    // computed balance of the approved movements beside it.
    zarvo::Dataset rows;
    // Builds the row the balance form expects, with the ten size quantities K0 to K9 renamed to S0
    // to S9. The condition picks one goods colour at one warehouse, hence the single row.
    QVERIFY(opensql(rows, QStringLiteral("242"),
                    QStringLiteral("SELECT K.WL_ID, K.CK_ID, W.K_ID, S.WL_NAME, W.COL_ID, L.COL_NAME, "
                                   "K.K0 AS S0, K.K1 AS S1, K.K2 AS S2, K.K3 AS S3, K.K4 AS S4, K.K5 AS S5, "
                                   "K.K6 AS S6, K.K7 AS S7, K.K8 AS S8, K.K9 AS S9 FROM D1802 K "
                                   "JOIN D1801 W ON W.WL_ID = K.WL_ID JOIN D1800 S ON S.K_ID = W.K_ID "
                                   "JOIN D1005 L ON L.COL_ID = W.COL_ID WHERE K.WL_ID = 'K101' AND K.CK_ID = '01'")));
    QCOMPARE(rows.rowCount(), 1);
    TF3242_1 balance;
    balance.SetUserParam(QStringLiteral("242"));
    balance.InitForm(rows);
    QStringList computed, stock;
    QString label;
    zarvo::testutil::whenModalShowing([&](QWidget *w) {
        auto *d = qobject_cast<TF3255_1 *>(w);
        if (!d)
            return;
        d->BDATE->SetDate(QDate(2026, 3, 1));
        d->EDATE->SetDate(QDate(2026, 3, 31));
        // OK in this dialog only reloads the rows and leaves it open, so the results are read here
        // and the dialog is cancelled at the end.
        d->ClickOk();   // 刷新
        QVERIFY(d->isVisible());
        label = d->wl_name->text();
        for (int r = 0; r < d->AdoQry_Main->rowCount(); ++r) {
            // Picks the closing balance row out of the movements. On that row jc holds the balance
            // computed from the movements and wl_gg holds the book stock; on an ordinary row such
            // as row 1, wl_gg is empty.
            if (d->AdoQry_Main->value(r, QStringLiteral("mytype")).toInt() == 100
                && d->AdoQry_Main->value(r, QStringLiteral("m_index")).toInt() == 1) {
                computed << d->AdoQry_Main->value(r, QStringLiteral("jc")).toString();
                stock << d->AdoQry_Main->value(r, QStringLiteral("wl_gg")).toString();
            }
        }
        QCOMPARE(d->AdoQry_Main->value(1, QStringLiteral("BDATE")).toString(), QStringLiteral("03-01"));
        QVERIFY(d->AdoQry_Main->value(1, QStringLiteral("wl_gg")).toString().isEmpty());
        d->ClickCancel();
    });
    balance.AdoQry_Main->first();
    emit balance.DBGridEh->RowDoubleClicked(0);
    QCOMPARE(label, QStringLiteral("上衣K1 / 黑"));
    // The movements add up to 2 while the book stock is 0. This is the same 2 that the detail
    // report shows in jc after bill B1.
    QCOMPARE(computed, QStringList{QStringLiteral("2")});
    QCOMPARE(stock, QStringList{QStringLiteral("0")});
    QCOMPARE(m_env.takeShown(), QStringList());
}

void TestStockReports::stockQuery()
{
    auto run = [](TF3255 &w, bool summary, bool cost) {
        open<TF3255, TF3255F>(w, zarvo::testutil::uiRecord(255, cost), [summary](TF3255F *f) {
            (summary ? f->BSCHK2_1 : f->BSCHK2_2)->setChecked(true);
            // setChecked() does not emit clicked(), so the click handler is called directly to
            // bring the dialog in line with the chosen mode.
            f->BSCHK2_2Click();
            f->BSCHK2_3->setChecked(true);
        });
    };
    {
        TF3255 w;
        run(w, true, true);
        zarvo::Dataset *ds = w.AdoQry_Main();
        // One row for each goods: K1 with 2 pieces at 40 makes 80, and K2 with 13 at 20 makes 260.
        // K1 counts 2 and not the 4 of the movement reports, because its book stock at warehouse
        // 01 is 0. The warehouse name is a fixed label, as the warehouses are merged.
        QCOMPARE(ds->rowCount(), 2);
        QCOMPARE(ds->value(0, QStringLiteral("STOT")).toInt(), 2);
        QCOMPARE(ds->value(0, QStringLiteral("MONEY")).toDouble(), 80.0);
        QCOMPARE(ds->value(1, QStringLiteral("STOT")).toInt(), 13);
        QCOMPARE(ds->value(1, QStringLiteral("MONEY")).toDouble(), 260.0);
        QCOMPARE(ds->value(1, QStringLiteral("CK_NAME")).toString(), QStringLiteral("匯總值"));
        QCOMPARE(w.CaptionLine(), QStringLiteral("●顯示方式:匯總顯示(不區分倉庫)"));
        QVERIFY(!w.FilterDialog()->o1->isEnabled());
        // Sizes titled from the row's group; above G_CM hidden.
        ds->setCurrentRow(0);
        // Retries while events are processed, so the title may follow the change of row with a
        // delay.
        QTRY_COMPARE(w.DBGridEh()->ColumnTitle(QStringLiteral("S1")), QStringLiteral("尺碼|M"));
        QVERIFY(!w.DBGridEh()->IsColumnVisible(QStringLiteral("S5")));
    }
    {
        TF3255 w;
        run(w, true, false);
        QCOMPARE(w.AdoQry_Main()->value(0, QStringLiteral("MONEY")).toDouble(), 0.0);
        QCOMPARE(w.AdoQry_Main()->value(0, QStringLiteral("DJ")).toDouble(), 0.0);
    }
    {
        TF3255 w;
        run(w, false, true);
        zarvo::Dataset *ds = w.AdoQry_Main();
        QStringList rows;
        for (int r = 0; r < ds->rowCount(); ++r)
            rows << ds->value(r, QStringLiteral("K_ID")).toString() + QLatin1Char('@')
                        + ds->value(r, QStringLiteral("CK_ID")).toString() + QLatin1Char('=')
                        + ds->value(r, QStringLiteral("STOT")).toString();
        // K1 at warehouse 01 is not listed, since its book stock is 0. The footer below adds the
        // two listed rows: 2 + 13 = 15.
        QCOMPARE(rows, (QStringList{"K1@02=2", "K2@02=13"}));
        QCOMPARE(ds->value(0, QStringLiteral("MONEY")).toDouble(), 0.0);   // no cost in detail
        QCOMPARE(w.DBGridEh()->FooterDisplay(QStringLiteral("STOT")), QStringLiteral("15"));
        QVERIFY(!w.RowsCut());
    }
    // −2 at one warehouse and +5 at another: the summary shows 3; the detail the +5 row only.
    QCOMPARE(m_env.set().run(QStringLiteral(
                 "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) VALUES ('K102', 'K1', '02');"
                 "INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K1, B1) VALUES ('K102', '01', 1, -2, -2), "
                 "('K102', '02', 1, 5, 5);")),
             QStringLiteral("Y"));
    {
        TF3255 w;
        run(w, true, true);
        // Colour 02 exists only through the rows just inserted, so it finds them without touching
        // the K1 and K2 rows of the fixture.
        const int r = rowOf(*w.AdoQry_Main(), QStringLiteral("COL_ID"), QStringLiteral("02"));
        QCOMPARE(w.AdoQry_Main()->value(r, QStringLiteral("STOT")).toInt(), 3);
    }
    {
        TF3255 w;
        run(w, false, true);
        QStringList k102;
        for (int r = 0; r < w.AdoQry_Main()->rowCount(); ++r) {
            if (w.AdoQry_Main()->value(r, QStringLiteral("COL_ID")).toString() == QLatin1String("02"))
                k102 << w.AdoQry_Main()->value(r, QStringLiteral("STOT")).toString();
        }
        QCOMPARE(k102, QStringList{QStringLiteral("5")});
    }
    // distribution runs next and expects two rows with a total of 2 for K1, so the extra colour
    // has to go.
    QCOMPARE(m_env.set().run(QStringLiteral("DELETE FROM D1802 WHERE WL_ID = 'K102'; DELETE FROM D1801 WHERE WL_ID = 'K102';")),
             QStringLiteral("Y"));
}

void TestStockReports::distribution()
{
    TF3256 w;
    open<TF3256, TF3256F>(w, zarvo::testutil::uiRecord(256), [](TF3256F *f) {
        // The dialog fills in the end of the warehouse range itself. Clearing the start leaves the
        // range open at the lower end, so both warehouses get a column.
        QCOMPARE(f->CK_ID2->text(), QStringLiteral("ZZZZZZ"));
        f->CK_ID1->clear();
    });
    zarvo::Dataset *ds = w.AdoQry_Main();
    TDBGridEh *grid = w.DBGridEh();
    // Field names are compared in lower case, so the test does not depend on how the query spells
    // them. The Chinese warehouse names are not affected.
    auto lower = [](QStringList l) {
        for (QString &s : l)
            s = s.toLower();
        return l;
    };
    // The warehouse columns come from the data: one for each warehouse, named code-name, between
    // the fixed columns and the total.
    QCOMPARE(lower(grid->ColumnFields()), (QStringList{"wl_id", "wl_name", "dw_name", "pp_name", "01-總倉", "02-門市", "total"}));
    QCOMPARE(grid->ColumnTitle(QStringLiteral("total")), QStringLiteral("小計"));
    QCOMPARE(ds->rowCount(), 2);
    // K1: 01 empty (a zero), 02 2, total 2; K2: 01 empty (no stock row), 02 13, total 13.
    QCOMPARE(grid->CellText(0, QStringLiteral("01-總倉")), QString());
    QCOMPARE(grid->CellText(0, QStringLiteral("02-門市")), QStringLiteral("2"));
    QCOMPARE(grid->CellText(0, QStringLiteral("total")), QStringLiteral("2"));
    QCOMPARE(grid->CellText(1, QStringLiteral("01-總倉")), QString());
    // An absent stock row stays null in the dataset, while K1's cell stands for a stored zero; the
    // grid shows both as blank.
    QVERIFY(ds->value(1, QStringLiteral("01-總倉")).isNull());
    QCOMPARE(grid->CellText(1, QStringLiteral("02-門市")), QStringLiteral("13"));
    QCOMPARE(grid->CellText(1, QStringLiteral("total")), QStringLiteral("13"));
    QFont font;
    QColor fg;
    grid->GetCellFont(0, QStringLiteral("total"), font, fg);
    QCOMPARE(fg, QColor(Qt::blue));
    // A style and a range: the caption tells both.
    zarvo::testutil::whenModalShowing([](QWidget *wd) {
        auto *f = qobject_cast<TF3256F *>(wd);
        f->WL_ID->setText(QStringLiteral("K2"));
        f->CK_ID1->setText(QStringLiteral("02"));
        f->ClickOk();
    });
    w.Act_LocateExecute();
    // The same dataset and grid are filled again. The grid must rebuild its columns as well, since
    // warehouse 01 is now outside the range and its column has to disappear.
    QCOMPARE(ds->rowCount(), 1);
    QCOMPARE(lower(grid->ColumnFields()), (QStringList{"wl_id", "wl_name", "dw_name", "pp_name", "02-門市", "total"}));
    QCOMPARE(w.CaptionLine(), QStringLiteral(" ●款    號: = K2 ●倉庫從:02 至 ZZZZZZ"));
}

void TestStockReports::screenshots()
{
    const QString out = zarvo::testutil::UiTestEnv::outputFolder();
    TF3252 cls;
    open<TF3252, TStockMoveFilter>(cls, zarvo::testutil::uiRecord(252), [](TStockMoveFilter *f) { march(f); });
    cls.resize(1200, 300);
    cls.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cls));
    QVERIFY(cls.grab().save(out + QStringLiteral("/stock_252.png")));
    TF3254 detail;
    open<TF3254, TStockMoveFilter>(detail, zarvo::testutil::uiRecord(254),
                                   [](TStockMoveFilter *f) { march(f, 0, QStringLiteral("01"), QStringLiteral("K1")); });
    detail.resize(1200, 520);
    detail.show();
    QVERIFY(QTest::qWaitForWindowExposed(&detail));
    QVERIFY(detail.grab().save(out + QStringLiteral("/stock_254.png")));
    TF3256 dist;
    // The empty setup accepts the dialog with the values it opens with.
    open<TF3256, TF3256F>(dist, zarvo::testutil::uiRecord(256), [](TF3256F *) {});
    dist.resize(800, 260);
    dist.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dist));
    QVERIFY(dist.grab().save(out + QStringLiteral("/stock_256.png")));
}

void TestStockReports::stockQueryCut()
{
    // More rows than the detail mode shows: cut at the limit, and the caption says so.
    QCOMPARE(m_env.set().run(QStringLiteral(
                 "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) VALUES ('K102', 'K1', '02');"
                 "WITH RECURSIVE N(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM N WHERE i < 10005) "
                 "INSERT INTO D1007 (CK_ID, CK_NAME) SELECT 'W' || i, 'W' || i FROM N;"
                 "INSERT INTO D1802 (WL_ID, CK_ID, K1) SELECT 'K102', CK_ID, 1 FROM D1007 WHERE CK_ID LIKE 'W%';")),
             QStringLiteral("Y"));
    TF3255 w;
    open<TF3255, TF3255F>(w, zarvo::testutil::uiRecord(255), [](TF3255F *f) {
        f->BSCHK2_2->setChecked(true);
        f->BSCHK2_2Click();
    });
    QVERIFY(w.RowsCut());
    QCOMPARE(w.AdoQry_Main()->rowCount(), zarvo::trade::kStockQueryMaxRows);
    QVERIFY2(w.CaptionLine().endsWith(QStringLiteral(" ●只列出前10000行")), qPrintable(w.CaptionLine()));
    // K1 colour 01 at 02 (2) and 9,999 rows of one piece.
    QCOMPARE(w.DBGridEh()->FooterDisplay(QStringLiteral("STOT")), QStringLiteral("10001"));
}

QTEST_MAIN(TestStockReports)
#include "tst_stockreports.moc"
