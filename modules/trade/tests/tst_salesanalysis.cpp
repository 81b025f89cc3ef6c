// The sales ranking (281) and the annual purchase and sales reports (263, 273) through their
// dialogs on the report fixture: the lists side by side with their stock, the sources and the
// warehouse kinds; the year rows by month, the twelve month columns from the seed, documents of
// any state and counted bills, the user's warehouse scope, and the seed row alone removed.
#include "tradetestenv.h"

#include "modules/trade/windows/annualreports.h"
#include "modules/trade/windows/salesranking.h"

#include "platform/kemo/ui/grid.h"
#include "platform/testutil/reportfixture.h"

#include <QCheckBox>
#include <QtTest>

using namespace zarvo::ui;
using zarvo::tradetest::TradeTestEnv;

namespace {

// Both annual reports are asked for the whole year, so an amount missing from a month cannot be
// due to the period.
void year2026(TAnnualReportFilter *f)
{
    f->BDATE->SetDate(QDate(2026, 1, 1));
    f->EDATE->SetDate(QDate(2026, 12, 31));
    f->WL_ID->clear();
}

// Serves windows 263 and 273, which both ask through TAnnualReportFilter. When it returns, the
// dialog has been accepted and the rows are loaded.
template <class Window>
void open(Window &w, int module)
{
    zarvo::testutil::whenModalShowing([](QWidget *d) {
        auto *f = qobject_cast<TAnnualReportFilter *>(d);
        if (!f)
            return;
        year2026(f);
        f->ClickOk();
    });
    w.InitForm(zarvo::testutil::uiRecord(module));
}

// "<label>: <month>=<amount> ... total=<total>" per row, months with a value only.
QStringList rows(const zarvo::Dataset &ds)
{
    // In these reports wl_id carries the row's label with its year. A row with 800 in March reads
    // "2026進: 3=800 total=800".
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) {
        QString s = ds.value(r, QStringLiteral("wl_id")).toString() + QLatin1Char(':');
        for (int m = 1; m <= 12; ++m) {
            const QVariant v = ds.value(r, QString::number(m));
            // Null and zero are both left out, so a month without documents looks the same however
            // the query fills it.
            if (!v.isNull() && v.toDouble() != 0)
                s += QStringLiteral(" %1=%2").arg(m).arg(v.toDouble());
        }
        // The total is read from its own field and not added up here, so the text also tests the
        // window's sum: 860 and 93 give 953.
        out << s + QStringLiteral(" total=%1").arg(ds.value(r, QStringLiteral("total")).toDouble());
    }
    return out;
}

} // namespace

// Qt runs the slots in the order they are declared. The last one deletes rows from the shared
// account set, and the tests before it still find the seed complete.
class TestAnnualReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(m_env.start(), qPrintable(m_env.error));
        QString error;
        QVERIFY2(zarvo::testutil::addReportFixture(m_env.set(), &error), qPrintable(error));
    }
    void cleanupTestCase() { m_env.stop(); }
    void init()
    {
        // purchaseYearAndScope leaves the rights switched on and U1 as the user. Without this
        // reset the next test would read warehouse 01 alone.
        G_CHKCK() = false;
        G_UserId() = QStringLiteral("admin");
    }
    void ranking();
    void rankingRefusals();
    void salesYear();
    void purchaseYearAndScope();
    void withoutMonthRows();

private:
    TradeTestEnv m_env;
};

namespace {

// Puts the dialog into one known state, all boxes ticked but o4. It can be called again in an open
// dialog to undo what a case has changed.
void marchRanking(TF3281F *f)
{
    f->BDATE->SetDate(QDate(2026, 3, 1));
    f->EDATE->SetDate(QDate(2026, 3, 31));
    f->CK_ID1->clear();
    for (QCheckBox *b : f->findChildren<QCheckBox *>())
        b->setChecked(true);
    f->o4->setChecked(false);
}

// "<rank> <key> <quantity>/<amount> stock <stock>" of one list.
QStringList ranks(const zarvo::Dataset &ds, const char *key, const char *qty, const char *money, const char *stock)
{
    // Each call reads one of the lists that stand side by side in the same dataset, picked by its
    // key field. A null name for the amount or the stock leaves that part out of the text.
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) {
        // The lists share rows but differ in length. Beside two styles the single member fills one
        // row, and the key in the other row is null.
        if (ds.value(r, QLatin1String(key)).isNull())
            continue;
        QString s = QStringLiteral("%1 %2 %3").arg(ds.value(r, QStringLiteral("ID")).toInt())
                        .arg(ds.value(r, QLatin1String(key)).toString())
                        .arg(ds.value(r, QLatin1String(qty)).toInt());
        if (money)
            s += QStringLiteral("/%1").arg(ds.value(r, QLatin1String(money)).toDouble());
        if (stock)
            s += QStringLiteral(" stock %1").arg(ds.value(r, QLatin1String(stock)).toInt());
        out << s;
    }
    return out;
}

} // namespace

void TestAnnualReports::ranking()
{
    TF3281 report;
    zarvo::testutil::whenModalShowing([](QWidget *w) {
        auto *f = qobject_cast<TF3281F *>(w);
        marchRanking(f);
        f->ClickOk();
    });
    report.InitForm(zarvo::testutil::uiRecord(281));
    zarvo::Dataset *ds = report.AdoQry_Main();
    QCOMPARE(ranks(*ds, "K_ID", "S1", "M1", "K1"), (QStringList{"1 K2 5/225 stock 13", "2 K1 4/365 stock 2"}));
    // The same sales cut by warehouse: 5 and 4 pieces, 225 and 365, so this list agrees with the
    // styles above at 9 pieces and 590.
    QCOMPARE(ranks(*ds, "CK_ID", "S2", "M2", "k2"), (QStringList{"1 02 5/225 stock 15", "2 01 4/365 stock 0"}));
    QCOMPARE(ranks(*ds, "VIPID", "S7", "M7", nullptr), (QStringList{"1 M1 1/95"}));
    // Every style of the sample rows is in stock nowhere: no slow movers; the colour list has 01.
    QCOMPARE(ranks(*ds, "COL_ID", "S4", nullptr, "k4"), (QStringList{"1 01 9 stock 15"}));
    QCOMPARE(report.CaptionLine(), QStringLiteral("銷售日期：03-01至03-31 (31天)"));
    QVERIFY(!report.DBGridEh()->IsColumnVisible(QStringLiteral("M3")));
    // Only the sales documents: no bills, no members.
    zarvo::testutil::whenModalShowing([](QWidget *w) {
        auto *f = qobject_cast<TF3281F *>(w);
        marchRanking(f);
        f->o2->setChecked(false);
        f->C1->setChecked(false);
        f->ClickOk();
    });
    // The filter is opened again on the same window, and ds goes on pointing at its dataset.
    report.Act_LocateExecute();
    // K1 falls from 4/365 to 3/270. The missing piece at 95 is the one the member list showed as
    // 1/95.
    QCOMPARE(ranks(*ds, "K_ID", "S1", "M1", nullptr), (QStringList{"1 K2 5/225", "2 K1 3/270"}));
    QCOMPARE(ranks(*ds, "VIPID", "S7", "M7", nullptr), QStringList());
    QVERIFY(!report.DBGridEh()->IsColumnVisible(QStringLiteral("zs_ID")));
    // One warehouse: its own lines, the caption names it.
    zarvo::testutil::whenModalShowing([](QWidget *w) {
        auto *f = qobject_cast<TF3281F *>(w);
        marchRanking(f);
        f->CK_ID1->setText(QStringLiteral("01"));
        f->ClickOk();
    });
    report.Act_LocateExecute();
    // K1 keeps its 4/365, but its stock falls from 2 to 0 because the stock is now that of
    // warehouse 01.
    QCOMPARE(ranks(*ds, "K_ID", "S1", "M1", "K1"), (QStringList{"1 K1 4/365 stock 0"}));
    // The code 01 was typed; the caption gives the warehouse by its name.
    QVERIFY2(report.CaptionLine().endsWith(QStringLiteral(" 本排行表的數據來源為：總倉")), qPrintable(report.CaptionLine()));
    // One more query without a warehouse, so that the picture shows the full lists.
    zarvo::testutil::whenModalShowing([](QWidget *w) {
        auto *f = qobject_cast<TF3281F *>(w);
        marchRanking(f);
        f->ClickOk();
    });
    report.Act_LocateExecute();
    report.resize(1300, 240);
    report.show();
    QVERIFY(QTest::qWaitForWindowExposed(&report));
    QVERIFY(report.grab().save(zarvo::testutil::UiTestEnv::outputFolder() + QStringLiteral("/ranking_281.png")));
}

// Two refusals in one dialog. Between the presses marchRanking ticks the boxes again, so the
// second message comes from the second fault alone.
void TestAnnualReports::rankingRefusals()
{
    QStringList shown;
    bool stayed = false;
    zarvo::testutil::whenModalShowing([&](QWidget *w) {
        auto *f = qobject_cast<TF3281F *>(w);
        marchRanking(f);
        f->o1->setChecked(false);
        f->o2->setChecked(false);
        f->ClickOk();
        marchRanking(f);
        f->o3->setChecked(false);
        f->ClickOk();
        // Read after both presses and before Cancel: a refusal must leave the dialog open for
        // correction.
        stayed = f->isVisible();
        f->ClickCancel();
    });
    TF3281 report;
    report.InitForm(zarvo::testutil::uiRecord(281));
    QVERIFY(stayed);
    QCOMPARE(m_env.takeShown(), (QStringList{"5:【數據來源】必須選擇一項進行查詢!", "5:【倉庫區分】必須選擇一項進行查詢!"}));
}

void TestAnnualReports::salesYear()
{
    TF3273 report;
    open(report, 273);
    zarvo::Dataset *ds = report.AdoQry_Main();
    // The unapproved X5 counts; bills by the sign of their quantity.
    QCOMPARE(rows(*ds), (QStringList{"2026 銷售: 3=860 4=93 total=953", "2026退換: 3=-90 total=-90"}));
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << report.DBGridEh()->ColumnTitle(QString::number(m));
    QCOMPARE(months.first(), QStringLiteral("一月"));
    QCOMPARE(months.last(), QStringLiteral("十二月"));
    // Compared as text, "12" would come before "9". This shows that the month columns stand in the
    // order of their numbers.
    QVERIFY(report.DBGridEh()->ColumnOf(QStringLiteral("12")) > report.DBGridEh()->ColumnOf(QStringLiteral("9")));
    QCOMPARE(report.DBGridEh()->ColumnTitle(QStringLiteral("total")), QStringLiteral("本年合計"));
    QCOMPARE(report.CaptionLine(), QStringLiteral("●帳目日期2026-01-01 至 2026-12-31"));
}

void TestAnnualReports::purchaseYearAndScope()
{
    {
        TF3263 report;
        open(report, 263);
        // Read over all warehouses: 800 bought and 80 returned, both in March.
        QCOMPARE(rows(*report.AdoQry_Main()), (QStringList{"2026退: 3=-80 total=-80", "2026進: 3=800 total=800"}));
    }
    // A user of warehouse 01 reads the amounts of 01 only.
    G_CHKCK() = true;
    G_UserId() = QStringLiteral("U1");
    {
        TF3263 report;
        open(report, 263);
        // Of the 800 bought, 400 belong to other warehouses and fall away. The return of 80 stays
        // whole, so it was made in 01.
        QCOMPARE(rows(*report.AdoQry_Main()), (QStringList{"2026退: 3=-80 total=-80", "2026進: 3=400 total=400"}));
        TF3273 sales;
        open(sales, 273);
        // March falls from 860 to 635. The difference of 225 is what the ranking shows for
        // warehouse 02, and the 93 of April are gone as well.
        QCOMPARE(rows(*sales.AdoQry_Main()).first(), QStringLiteral("2026 銷售: 3=635 total=635"));
    }
    // The ranking of a typed warehouse keeps to the user's rights too.
    zarvo::trade::RankingChoice c;
    // The query text is built without a window, so the rights come from the two fields here and
    // not from the globals.
    c.period = {QDate(2026, 3, 1), QDate(2026, 3, 31)};
    c.rightsInForce = true;
    c.userId = QStringLiteral("U1");
    auto listed = [&](const char *warehouse) {
        c.warehouse = QLatin1String(warehouse);
        // COUNT of the key skips nulls, so rows that exist for the sake of another list are not
        // counted.
        return m_env.set().scalar(QStringLiteral("SELECT COUNT(CK_ID) FROM (") + zarvo::trade::rankingSql(c)
                                  + QStringLiteral(")")).toInt();
    };
    QCOMPARE(listed("01"), 1);
    // A warehouse outside the user's rights gives an empty list, not an error.
    QCOMPARE(listed("02"), 0);
}

void TestAnnualReports::withoutMonthRows()
{
    // Without the month rows every year row stays; only the months with amounts are columns.
    QCOMPARE(m_env.set().run(QStringLiteral("DELETE FROM sys_GROUP WHERE GROUP_ID = 263")), QStringLiteral("Y"));
    TF3263 report;
    open(report, 263);
    zarvo::Dataset *ds = report.AdoQry_Main();
    QCOMPARE(ds->rowCount(), 2);
    // The amounts of this report all lie in March, so March is a column and January is not.
    QVERIFY(ds->hasField(QStringLiteral("3")));
    QVERIFY(!ds->hasField(QStringLiteral("1")));
}

// As the class is declared in this source file, its moc output has to be included after it.
QTEST_MAIN(TestAnnualReports)
#include "tst_salesanalysis.moc"
