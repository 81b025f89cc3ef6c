// The business analysis (282) driven through its head panel on the report fixture: a measure per
// day for each style (documents of any state and bills), the returns and profit measures, the
// stacked dimension sections, weeks across a year end, and the range limits.
#include "tradetestenv.h"

#include "modules/trade/windows/businessanalysis.h"

#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/guard.h"
#include "platform/testutil/documentbatch.h"
#include "platform/testutil/reportfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QtTest>

using namespace zarvo::ui;
using zarvo::tradetest::TradeTestEnv;

namespace {

// Puts the shared window back to one known state: March by day, one row per style, first measure.
// The tests reuse a single window, so a test that skipped this would inherit the boxes, dates and
// measure of the one before it. Call it first and then change what the test is about.
void march(TF3282 &w)
{
    w.BDATE->SetDate(QDate(2026, 3, 1));
    w.EDATE->SetDate(QDate(2026, 3, 31));
    w.R1->setChecked(true);
    // The boxes are cleared together before K1 is ticked, because an earlier test may have left C1
    // or C2 on.
    for (QCheckBox *b : {w.K1, w.C1, w.C2, w.C3, w.C4, w.C5})
        b->setChecked(false);
    w.K1->setChecked(true);
    w.CB1->setCurrentIndex(0);
}

// "<row>: <period>=<value> ... total=<total>" (periods without a value left out).
QStringList rows(const zarvo::Dataset &ds)
{
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) {
        QString s = ds.value(r, QStringLiteral("wl_id")).toString() + QLatin1Char(':');
        for (const QString &f : ds.fieldNames()) {
            // A bar in the field name marks a period column, such as 202603|10. The row's
            // description and its total are added separately.
            if (!f.contains(QLatin1Char('|')))
                continue;
            const QVariant v = ds.value(r, f);
            if (!v.isNull())
                s += QStringLiteral(" %1=%2").arg(f).arg(v.toDouble());
        }
        // Numbers pass through arg(double), which writes 3.0 as "3", so whole quantities can be
        // compared as plain text.
        out << s + QStringLiteral(" total=%1").arg(ds.value(r, QStringLiteral("total")).toDouble());
    }
    return out;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, against one account set and one
// window.
class TestBusinessAnalysis : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(m_env.start(true), qPrintable(m_env.error));
        QString error;
        QVERIFY2(zarvo::testutil::addReportFixture(m_env.set(), &error), qPrintable(error));
        // K2 of a brand of its own, for the brand section.
        QCOMPARE(m_env.set().run(QStringLiteral("INSERT INTO D1009 (PP_ID, PP_NAME) VALUES ('002', '二牌');"
                                                "UPDATE D1800 SET PP_ID = '002' WHERE K_ID = 'K2';")),
                 QStringLiteral("Y"));
        // The window is initialised after the fixture and the brand change are in the database, so
        // it never sees half-prepared data.
        m_window.InitForm(zarvo::testutil::uiRecord(282));
    }
    void cleanupTestCase() { m_env.stop(); }
    // Runs before each test function and empties the list of recorded messages, so a later
    // takeShown returns just that test's own.
    void init() { m_env.takeShown(); }
    void byStyleDaily();
    void dimensions();
    void weeksAcrossTheYear();
    void limits();
    void screenshot();

private:
    TradeTestEnv m_env;
    TF3282 m_window;
};

void TestBusinessAnalysis::byStyleDaily()
{
    march(m_window);
    m_window.Act_RefreshExecute();
    // The pointer is fetched once and read again after later refreshes, so the test relies on the
    // window refilling the same dataset.
    zarvo::Dataset *ds = m_window.AdoQry_Main();
    // The return on the 12th counts negatively in its own day: 3 - 1 + 2 + 2 gives 6 for K1.
    QCOMPARE(rows(*ds), (QStringList{"K1: 202603|10=3 202603|12=-1 202603|15=2 202603|31=2 total=6",
                                     "K2: 202603|11=5 total=5"}));
    TDBGridEh *grid = m_window.DBGridEh();
    QCOMPARE(grid->ColumnTitle(QStringLiteral("202603|15")), QStringLiteral("03|15"));
    QCOMPARE(grid->ColumnTitle(QStringLiteral("total")), QStringLiteral("小計"));
    QCOMPARE(grid->FrozenCols(), 3);
    QFont font;
    QColor fg;
    grid->GetCellFont(0, QStringLiteral("202603|15"), font, fg);   // a Sunday
    QCOMPARE(fg, QColor(Qt::red));
    // The returns alone; the profit nets the returns' margin.
    m_window.CB1->setCurrentIndex(2);
    m_window.Act_RefreshExecute();
    // K2 has no returns, so it loses its row instead of showing a zero.
    QCOMPARE(rows(*ds), (QStringList{"K1: 202603|12=-1 total=-1"}));
    m_window.CB1->setCurrentIndex(12);
    m_window.Act_RefreshExecute();
    QCOMPARE(ds->value(0, QStringLiteral("total")).toDouble(), 305.0);
    QCOMPARE(ds->value(1, QStringLiteral("total")).toDouble(), 125.0);
    // Style with dimensions: only the style rows.
    m_window.CB1->setCurrentIndex(0);
    m_window.C1->setChecked(true);
    m_window.Act_RefreshExecute();
    // A warehouse section would add a header and two warehouses, three more rows, so a count of 2
    // shows that C1 is ignored while K1 is ticked.
    QCOMPARE(ds->rowCount(), 2);
    QCOMPARE(m_env.takeShown(), QStringList());
}

void TestBusinessAnalysis::dimensions()
{
    march(m_window);
    m_window.K1->setChecked(false);
    m_window.C1->setChecked(true);
    m_window.C2->setChecked(true);
    m_window.Act_RefreshExecute();
    zarvo::Dataset *ds = m_window.AdoQry_Main();
    QStringList totals;
    for (int r = 0; r < ds->rowCount(); ++r)
        totals << ds->value(r, QStringLiteral("wl_id")).toString() + QLatin1Char('=')
                      + ds->value(r, QStringLiteral("total")).toString();
    // The returns of the second SELECT net in their cells; headers stay with 0 and no "|0" column.
    QCOMPARE(totals, (QStringList{"-倉庫-=0", "總倉=6", "門市=5", "-品牌-=0", "二牌=5", "樣品牌=6"}));
    for (const QString &f : ds->fieldNames())
        QVERIFY2(!f.startsWith(QLatin1Char('|')), qPrintable(f));
    QVERIFY(m_window.IsHeader(0));
    QColor bg;
    m_window.DBGridEh()->GetCellParams(0, QStringLiteral("wl_id"), bg);
    QCOMPARE(bg, QColor(255, 225, 225));
    QCOMPARE(m_window.DBGridEh()->ColumnTitle(QStringLiteral("wl_id")), QStringLiteral("描述"));
}

void TestBusinessAnalysis::weeksAcrossTheYear()
{
    using zarvo::testutil::Document;
    using zarvo::testutil::DocumentLine;
    // The first sale is on a Sunday and the second on the Wednesday after it, so both fall in one
    // calendar week that the year end cuts in two.
    for (auto [noid, date] : {std::pair{"W1", "2024-12-29"}, {"W2", "2025-01-01"}}) {
        Document d;
        d.noid = QLatin1String(noid);
        d.bdate = QLatin1String(date);
        d.partner = QStringLiteral("C1");
        d.ckId = QStringLiteral("02");
        d.jyId = QStringLiteral("1");
        d.state = QStringLiteral("1");
        DocumentLine l;
        l.kId = QStringLiteral("K2");
        l.colId = QStringLiteral("01");
        // Slot 0 gets nothing and slot 1 one piece, so each document adds exactly 1 to its week.
        l.qty = {0, 1};
        l.price = QStringLiteral("45");
        d.lines = {l};
        QCOMPARE(m_env.set().run(zarvo::testutil::saveBatch(zarvo::testutil::DocumentKind::Sales, d, false)),
                 QStringLiteral("Y"));
    }
    march(m_window);
    m_window.BDATE->SetDate(QDate(2024, 12, 29));
    m_window.EDATE->SetDate(QDate(2025, 1, 4));
    m_window.R2->setChecked(true);
    m_window.Act_RefreshExecute();
    // The shared week appears as two columns, week 53 of the old year and week 01 of the new one,
    // with one piece in each and 2 in total.
    QCOMPARE(rows(*m_window.AdoQry_Main()), (QStringList{"K2: 2024|53=1 2025|01=1 total=2"}));
}

void TestBusinessAnalysis::limits()
{
    struct Case {
        bool daily;
        QDate to;
        bool refused;
    };
    // The pairs sit on both sides of each limit, counted from the first of March: by day 31 days
    // later passes and 32 is refused, with R3 366 passes and 367 is refused.
    const Case cases[] = {{true, QDate(2026, 4, 1), false},
                          {true, QDate(2026, 4, 2), true},
                          {false, QDate(2026, 3, 1).addDays(366), false},
                          {false, QDate(2026, 3, 1).addDays(367), true}};
    for (const Case &c : cases) {
        march(m_window);
        (c.daily ? m_window.R1 : m_window.R3)->setChecked(true);
        m_window.EDATE->SetDate(c.to);
        // guarded keeps a refusal inside the test and leaves its text among the recorded messages,
        // which the next line counts.
        zarvo::ui::guarded([this] { m_window.Act_RefreshExecute(); });
        QCOMPARE(m_env.takeShown().size(), c.refused ? 1 : 0);
    }
    march(m_window);
    // K1 is the one box march leaves ticked, so clearing it leaves nothing to summarise by.
    m_window.K1->setChecked(false);
    zarvo::ui::guarded([this] { m_window.Act_RefreshExecute(); });
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("5:匯總項目至少勾選一項!")});
}

void TestBusinessAnalysis::screenshot()
{
    march(m_window);
    m_window.Act_RefreshExecute();
    m_window.resize(1300, 300);
    m_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    // The picture is for the eye: the test checks that it could be saved, not what it shows.
    QVERIFY(m_window.grab().save(zarvo::testutil::UiTestEnv::outputFolder() + QStringLiteral("/analysis_282.png")));
    m_window.hide();
}

QTEST_MAIN(TestBusinessAnalysis)
#include "tst_businessanalysis.moc"
