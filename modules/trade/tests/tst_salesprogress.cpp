// The sales progress (283) through its dialog on the report fixture: the day columns of net
// quantities (documents of any state and bills), the stock beside them, the last arrival into one
// warehouse, the 60-day limit and the Sunday columns.
#include "tradetestenv.h"

#include "modules/trade/windows/salesprogress.h"

#include "platform/kemo/ui/grid.h"
#include "platform/testutil/reportfixture.h"

#include <QCheckBox>
#include <QtTest>

using namespace zarvo::ui;
using zarvo::tradetest::TradeTestEnv;

namespace {

// Fills the dialog for the whole of March 2026. It sets every field it touches each time, so a
// dialog opened again on the same report does not depend on earlier input. An empty ck leaves the
// warehouse field blank.
void march(TF3283F *f, const QString &ck = {})
{
    f->BDATE->SetDate(QDate(2026, 3, 1));
    f->EDATE->SetDate(QDate(2026, 3, 31));
    f->WL_ID->clear();
    f->CK_ID1->setText(ck);
    f->YS->setChecked(true);
}

// "<style>: <day>=<qty> ... stock <kc> last <date> total <total>".
QStringList rows(const TF3283 &w)
{
    const zarvo::Dataset &ds = *w.AdoQry_Main();
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) {
        QString s = ds.value(r, QStringLiteral("wl_id")).toString() + QLatin1Char(':');
        for (const QString &d : w.DayFields()) {
            const QVariant v = ds.value(r, d);
            // A null day cell is left out, while a stored zero would still print as "=0". mid(7)
            // drops the six year and month digits and the bar, so "202603|15" prints as "15".
            if (!v.isNull())
                s += QStringLiteral(" %1=%2").arg(d.mid(7)).arg(v.toInt());
        }
        s += QStringLiteral(" stock %1 last %2 total %3")
                 .arg(ds.value(r, QStringLiteral("KC")).toInt())
                 .arg(ds.value(r, QStringLiteral("BDATE")).toString())
                 .arg(ds.value(r, QStringLiteral("total")).toInt());
        out << s;
    }
    return out;
}

} // namespace

// Both tests share one environment and fixture. QtTest runs the slots in declaration order, so
// rows changed by the first test are still there for the second.
class TestSalesProgress : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The environment must be up before the fixture is added to its set. If either check
        // fails, QtTest runs none of the test slots.
        QVERIFY2(m_env.start(), qPrintable(m_env.error));
        QString error;
        QVERIFY2(zarvo::testutil::addReportFixture(m_env.set(), &error), qPrintable(error));
    }
    void cleanupTestCase() { m_env.stop(); }
    void daysStockAndArrival();
    void rangeLimit();

private:
    TradeTestEnv m_env;
};

void TestSalesProgress::daysStockAndArrival()
{
    TF3283 report;
    // The handler is registered before InitForm, because that call opens the dialog and the
    // handler has to fill and confirm it.
    zarvo::testutil::whenModalShowing([](QWidget *w) {
        auto *f = qobject_cast<TF3283F *>(w);
        march(f);
        f->ClickOk();
    });
    report.InitForm(zarvo::testutil::uiRecord(283));
    // K1 nets 3 - 1 + 2 + 2 = 6, so a negative day lowers the total. With no warehouse chosen the
    // arrival date is empty, hence the two spaces after "last".
    QCOMPARE(rows(report), (QStringList{"K1: 10=3 12=-1 15=2 31=2 stock 2 last  total 6",
                                        "K2: 11=5 stock 13 last  total 5"}));
    TDBGridEh *grid = report.DBGridEh();
    QCOMPARE(grid->ColumnFields().mid(0, 4), (QStringList{"wl_id", "WL_NAME", "DW_NAME", "BDATE"}));
    QCOMPARE(grid->ColumnFields().last(), QStringLiteral("total"));
    QVERIFY(!grid->IsColumnVisible(QStringLiteral("K_ID")));
    QCOMPARE(grid->ColumnTitle(QStringLiteral("202603|15")), QStringLiteral("03|15"));
    QCOMPARE(grid->FrozenCols(), 4);
    // 03-15 is a Sunday: red and bold.
    QFont font;
    QColor fg;
    grid->GetCellFont(0, QStringLiteral("202603|15"), font, fg);
    QCOMPARE(fg, QColor(Qt::red));
    // Reset the colour so that red left by the previous call cannot decide the next check.
    fg = {};
    grid->GetCellFont(0, QStringLiteral("202603|10"), font, fg);
    QVERIFY(fg != QColor(Qt::red));
    // One warehouse: its stock and the last arrival.
    zarvo::testutil::whenModalShowing([](QWidget *w) {
        auto *f = qobject_cast<TF3283F *>(w);
        march(f, QStringLiteral("02"));
        f->ClickOk();
    });
    report.Act_LocateExecute();
    QCOMPARE(rows(report), (QStringList{"K2: 11=5 stock 13 last 2026-03-02 total 5"}));
    // The caption counts both end days, so 1 to 31 March gives 31. Only the start is compared,
    // leaving the warehouse text free.
    QVERIFY2(report.CaptionLine().startsWith(QStringLiteral(" ●日期:03-01 至 03-31 (31天) ●倉庫:")),
             qPrintable(report.CaptionLine()));
    // A K1 sale at 02 and T1 checked in there on 03-21: K1's last arrival is that day.
    QCOMPARE(m_env.set().run(QStringLiteral(
                 "INSERT INTO D8201 (NOID, T, KH_GYS_ID, CK_ID, BDATE, JY_ID, USER_ID) "
                 "VALUES ('X9', 0, 'C1', '02', '2026-03-25', '2', 'admin');"
                 "INSERT INTO D8201A (NOID, WL_ID, K_ID, COL_ID, CK_ID, S1, SJ, SMONEY, DJ, MONEY) "
                 "SELECT 'X9', WL_ID, 'K1', '01', '02', 1, 90, 90, 40, 40 FROM D1801 "
                 "WHERE K_ID = 'K1' AND COL_ID = '01';"
                 "UPDATE D8303 SET Y = 1, YDATE = '2026-03-21' WHERE NOID = 'T1';")),
             QStringLiteral("Y"));
    zarvo::testutil::whenModalShowing([](QWidget *w) {
        auto *f = qobject_cast<TF3283F *>(w);
        march(f, QStringLiteral("02"));
        f->ClickOk();
    });
    report.Act_LocateExecute();
    const QStringList at02 = rows(report);
    QCOMPARE(at02.size(), 2);
    // K1 had no row for this warehouse before the added sale. Its stock figure is left open here;
    // only the day, arrival and total are fixed.
    QVERIFY2(at02.at(0).startsWith(QStringLiteral("K1: 25=1 stock ")) && at02.at(0).endsWith(QStringLiteral(" last 2026-03-21 total 1")),
             qPrintable(at02.at(0)));
    QCOMPARE(m_env.set().run(QStringLiteral("DELETE FROM D8201 WHERE NOID = 'X9';")), QStringLiteral("Y"));
    report.resize(1300, 260);
    report.show();
    // Wait until the window is exposed, so the saved picture shows a laid-out grid.
    QVERIFY(QTest::qWaitForWindowExposed(&report));
    QVERIFY(report.grab().save(zarvo::testutil::UiTestEnv::outputFolder() + QStringLiteral("/progress_283.png")));
}

void TestSalesProgress::rangeLimit()
{
    QStringList shown;
    QVector<bool> stayed;
    // Results are collected in the handler and compared after InitForm returns, since a failing
    // QCOMPARE inside the lambda would leave only the lambda.
    zarvo::testutil::whenModalShowing([&](QWidget *w) {
        auto *f = qobject_cast<TF3283F *>(w);
        march(f);
        f->BDATE->SetDate(QDate(2026, 1, 1));
        // From 1 January, 31 + 28 days reach 1 March, so 3 March is 61 days on and the dialog must
        // stay open.
        f->EDATE->SetDate(QDate(2026, 3, 3));   // 61 days apart
        f->ClickOk();
        stayed << f->isVisible();
        f->EDATE->SetDate(QDate(2026, 3, 2));   // 60 apart
        f->ClickOk();
        stayed << f->isVisible();
    });
    TF3283 report;
    report.InitForm(zarvo::testutil::uiRecord(283));
    QCOMPARE(stayed, (QVector<bool>{true, false}));
    // Exactly one message is expected: the refused range gives it, and the accepted one adds
    // nothing.
    QCOMPARE(m_env.takeShown(),
             QStringList{QStringLiteral("5:日期范圍 請填寫在60天之內, 超60天表格欄數將無法顯示!")});
}

QTEST_MAIN(TestSalesProgress)
#include "tst_salesprogress.moc"
