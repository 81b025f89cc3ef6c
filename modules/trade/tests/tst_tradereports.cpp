// The purchase and sales reports' SQL against the report fixture of a real account set, through
// the server module's data calls: the detail reports through SYS_M, the summaries from the
// shipped grouping metadata, settlement choices, warehouse rights, cost visibility and the
// refusals of the procedure.
#include "tradetestenv.h"

#include "modules/trade/windows/tradereports.h"

#include "platform/server/sysm.h"
#include "platform/testutil/reportfixture.h"

#include <QtTest>

#include <memory>

using zarvo::tradetest::TradeTestEnv;
using namespace zarvo::trade;

namespace {

// Fixes the period to March 2026 and the user to admin. The fields not set here keep
// ReportChoice's defaults, so a changed default moves the expected figures of the tests that build
// on this.
ReportChoice march(ReportSide side)
{
    ReportChoice c;
    c.side = side;
    c.period.from = QDate(2026, 3, 1);
    c.period.to = QDate(2026, 3, 31);
    c.userId = QStringLiteral("admin");
    return c;
}

// Reads a module's grouping metadata from the account set itself, so the summaries are built from
// the stored rows and not from a copy in the test. A failed query gives an empty list and no
// failure here; it shows only in the summary built from that list.
QVector<GroupRow> groupRows(const QString &module)
{
    zarvo::Dataset ds;
    if (!opensql(ds, module, groupRowsSql(module)))
        return {};
    QVector<GroupRow> rows;
    for (int r = 0; r < ds.rowCount(); ++r) {
        GroupRow g;
        g.name = ds.value(r, QStringLiteral("group_name")).toString();
        g.sql = ds.value(r, QStringLiteral("group_sql")).toString();
        g.cls = ds.value(r, QStringLiteral("group_class")).toString();
        g.width = ds.value(r, QStringLiteral("SHOW_WIDTH")).toInt();
        // The columns A to P are flags, and the letters of the nonzero ones are gathered in order:
        // A=1, B=0, C=1 gives "AC".
        for (char l = 'A'; l <= 'P'; ++l) {
            if (ds.value(r, QString(QLatin1Char(l))).toInt() != 0)
                g.letters += QLatin1Char(l);
        }
        rows << g;
    }
    return rows;
}

// "name qty/amount" per row of a summary by one grouping column.
QStringList summaryLines(const zarvo::Dataset &ds, const QString &key, const QString &extra = {})
{
    // The two columns 數量 and 金額 have to be in the result. With `extra` a third figure follows in
    // brackets, as in "C1 3/270.00 (150.00)".
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) {
        QString s = ds.value(r, key).toString() + QLatin1Char(' ')
                    + QString::number(ds.value(r, QStringLiteral("數量")).toLongLong())
                    + QLatin1Char('/')
                    + QString::number(ds.value(r, QStringLiteral("金額")).toDouble(), 'f', 2);
        if (!extra.isEmpty())
            s += QStringLiteral(" (") + QString::number(ds.value(r, extra).toDouble(), 'f', 2)
                 + QLatin1Char(')');
        out << s;
    }
    // Sorting makes the comparison independent of the order the query returns its rows in, so
    // expected lists have to be written in sorted order.
    out.sort();
    return out;
}

// "groupid class NOID STOT/MONEY" per row of a detail report.
QStringList detailLines(const zarvo::Dataset &ds)
{
    // Unlike summaryLines this keeps the order of the rows, because the place of headings,
    // documents and totals is part of what is tested. Rows without a document number show two
    // blanks before the quantity.
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) {
        out << QStringLiteral("%1 %2 %3 %4/%5")
                   .arg(ds.value(r, QStringLiteral("groupid")).toInt())
                   .arg(ds.value(r, QStringLiteral("class")).toString(),
                        ds.value(r, QStringLiteral("NOID")).toString())
                   .arg(ds.value(r, QStringLiteral("STOT")).toLongLong())
                   .arg(ds.value(r, QStringLiteral("MONEY")).toDouble(), 0, 'f', 2);
    }
    return out;
}

} // namespace

// The slots share one account set and run in the order declared. Tests on March figures stay valid
// only while no other test adds documents to March; quotedCodes therefore books its sale in May.
class TestTradeReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_env.stop(); }
    // Drops messages left over from the test before, so that a test which inspects them sees its
    // own.
    void init() { m_env.takeShown(); }
    void salesDetailByCustomer();
    void purchaseDetail();
    void salesSummary_data();
    void salesSummary();
    void purchaseSummary_data();
    void purchaseSummary();
    void summaryShapes();
    void quotedCodes();
    void refusals();
    void billBranchesReadByIndex();

private:
    // Opens one query in a dataset of its own, which the caller then owns. A failed query is
    // logged with the messages it raised and the dataset is returned all the same, so the failure
    // surfaces in the caller's comparison.
    std::unique_ptr<zarvo::Dataset> run(const QString &module, const QString &sql)
    {
        auto ds = std::make_unique<zarvo::Dataset>();
        if (!opensql(*ds, module, sql))
            qWarning() << m_env.takeShown();
        return ds;
    }
    TradeTestEnv m_env;
};

// The set must be running before the fixture can be loaded into it. When either check fails,
// QtTest skips the test functions, so they need no check of their own that the data is there.
void TestTradeReports::initTestCase()
{
    QVERIFY2(m_env.start(), qPrintable(m_env.error));
    QString error;
    QVERIFY2(zarvo::testutil::addReportFixture(m_env.set(), &error), qPrintable(error));
}

void TestTradeReports::salesDetailByCustomer()
{
    const auto ds = run(QStringLiteral("213"),
                                  detailCommand(march(ReportSide::Sales), 1));
    // The groupid gives the kind of row: 0 heads a customer, 1 is a document, 2 a subtotal by
    // document class, 3 the customer's total, 4 the grand total. For C1, sales of 4/360.00 and
    // returns of -1/-90.00 make 3/270.00. C2 and M1, with one document each, get no subtotal. The
    // grand total is 3+5+1 = 9 pieces and 270+225+95 = 590.00.
    QCOMPARE(detailLines(*ds), (QStringList{
                                  "0 【C1】C1  0/0.00",
                                  "1 銷售開單 X1 3/270.00",
                                  "1 銷售退貨 Q1 -1/-90.00",
                                  "1 銷售開單 X3 1/90.00",
                                  "2 銷售開單小計  4/360.00",
                                  "2 銷售退貨小計  -1/-90.00",
                                  "3 合計  3/270.00",
                                  "0 【C2】C2  0/0.00",
                                  "1 銷售開單 X2 5/225.00",
                                  "3 合計  5/225.00",
                                  "0 【M1】M1  0/0.00",
                                  "1 POS銷售 B1 1/95.00",
                                  "3 合計  1/95.00",
                                  "4 總計  9/590.00",
                              }));
    // The size group travels in WL_ID; documents carry their type for the drill-down.
    QCOMPARE(ds->value(1, QStringLiteral("WL_ID")).toString(), QStringLiteral("01"));
    // Row 1 is document X1 and row 0 the heading above it. A heading stands for no document, so
    // its type is null and not 0.
    QCOMPARE(ds->value(1, QStringLiteral("T")).toInt(), 10);
    QVERIFY(ds->value(0, QStringLiteral("T")).isNull());
    // X1's 3 pieces all lie in the one slot S1.
    QCOMPARE(ds->value(1, QStringLiteral("S1")).toInt(), 3);

    // Brand grouping: a typed salesperson has no effect.
    ReportChoice brand = march(ReportSide::Sales);
    brand.salesperson = QStringLiteral("ZZ");
    // The last row is the grand total. It still shows the 9 pieces of the unfiltered report,
    // although no document carries the salesperson ZZ.
    const auto byBrand = run(QStringLiteral("213"), detailCommand(brand, 3));
    QCOMPARE(byBrand->value(byBrand->rowCount() - 1, QStringLiteral("STOT")).toInt(), 9);
    // The same choice grouped by customer does apply the salesperson. Nothing matches, and then
    // the report has no rows at all, not even a grand total of zero.
    const auto none = run(QStringLiteral("213"), detailCommand(brand, 1));
    QCOMPARE(none->rowCount(), 0);
}

void TestTradeReports::purchaseDetail()
{
    ReportChoice c = march(ReportSide::Purchase);
    auto ds = run(QStringLiteral("203"), detailCommand(c, 1));
    // Returns count as negative: V1 received 10/400.00 and sent back 2/80.00, which leaves
    // 8/320.00. With V2's 20/400.00 the grand total is 28/720.00.
    QCOMPARE(detailLines(*ds), (QStringList{
                                  "0 【V1】V1  0/0.00",
                                  "1 採購進貨 R1 10/400.00",
                                  "1 採購退貨 P1 -2/-80.00",
                                  "2 採購進貨小計  10/400.00",
                                  "2 採購退貨小計  -2/-80.00",
                                  "3 合計  8/320.00",
                                  "0 【V2】V2  0/0.00",
                                  "1 採購進貨 R2 20/400.00",
                                  "3 合計  20/400.00",
                                  "4 總計  28/720.00",
                              }));
    // Without the cost right every price and amount is 0.00, returns too.
    c.costVisible = false;
    ds = run(QStringLiteral("203"), detailCommand(c, 4));
    // Without this check an empty report would pass, since the loop below would compare nothing.
    QVERIFY(ds->rowCount() > 0);
    for (int r = 0; r < ds->rowCount(); ++r) {
        QCOMPARE(ds->value(r, QStringLiteral("MONEY")).toDouble(), 0.0);
        QCOMPARE(ds->value(r, QStringLiteral("DJ")).toDouble(), 0.0);
    }
}

// The figure in brackets is the 毛利 column. For C1, 270.00 less 150.00 leaves 120.00 for 3 pieces,
// or 40.00 each; for C2, 225.00 less 125.00 leaves 100.00 for 5 pieces, or 20.00 each.
void TestTradeReports::salesSummary_data()
{
    QTest::addColumn<bool>("cash");
    QTest::addColumn<bool>("onAccount");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("by customer") << true << true << "admin"
                                 << QStringList{"C1 3/270.00 (150.00)", "C2 5/225.00 (125.00)",
                                                "M1 1/95.00 (55.00)"};
    // This row and the next split the first one between them: C2 and M1 settle in cash, C1 on
    // account, and no customer appears in both.
    QTest::newRow("cash only") << true << false << "admin"
                               << QStringList{"C2 5/225.00 (125.00)", "M1 1/95.00 (55.00)"};
    QTest::newRow("on account only")
        << false << true << "admin" << QStringList{"C1 3/270.00 (150.00)"};
    // With the rights in force U1 loses C2's row, while C1 and M1 keep the same figures as for
    // admin.
    QTest::newRow("as U1") << true << true << "U1"
                           << QStringList{"C1 3/270.00 (150.00)", "M1 1/95.00 (55.00)"};
}

void TestTradeReports::salesSummary()
{
    QFETCH(bool, cash);
    QFETCH(bool, onAccount);
    QFETCH(QString, user);
    QFETCH(QStringList, expected);
    ReportChoice c = march(ReportSide::Sales);
    c.cash = cash;
    c.onAccount = onAccount;
    // The rights are applied for any user but admin, so the user column of the data table also
    // decides whether they are in force.
    c.rightsInForce = user != QLatin1String("admin");
    c.userId = user;
    // Grouping letter A, no split by period, no colour/size split. The grouping rows are read from
    // module 214 on each run, and the column 客戶 used below comes from them.
    const QString sql = summarySql(c, groupRows(QStringLiteral("214")), QLatin1Char('A'),
                                   SummaryPeriod::None, false, 4);
    const auto ds = run(QStringLiteral("214"), sql);
    QCOMPARE(summaryLines(*ds, QStringLiteral("客戶"), QStringLiteral("毛利")), expected);
}

void TestTradeReports::purchaseSummary_data()
{
    QTest::addColumn<bool>("cash");
    QTest::addColumn<bool>("onAccount");
    QTest::addColumn<bool>("cost");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("by supplier") << true << true << true
                                 << QStringList{"V1 8/320.00", "V2 20/400.00"};
    // Without the cost right the quantities stay as they are and the amounts become zero; the
    // supplier rows do not disappear.
    QTest::newRow("no cost right") << true << true << false
                                   << QStringList{"V1 8/0.00", "V2 20/0.00"};
    QTest::newRow("cash only") << true << false << true << QStringList{"V2 20/400.00"};
    QTest::newRow("on account only") << false << true << true << QStringList{"V1 8/320.00"};
}

void TestTradeReports::purchaseSummary()
{
    QFETCH(bool, cash);
    QFETCH(bool, onAccount);
    QFETCH(bool, cost);
    QFETCH(QStringList, expected);
    ReportChoice c = march(ReportSide::Purchase);
    c.cash = cash;
    c.onAccount = onAccount;
    c.costVisible = cost;
    // The purchase summary has its own grouping rows under module 204, where letter A yields the
    // supplier column instead of the customer.
    const QString sql = summarySql(c, groupRows(QStringLiteral("204")), QLatin1Char('A'),
                                   SummaryPeriod::None, false, 4);
    QCOMPARE(summaryLines(*run(QStringLiteral("204"), sql), QStringLiteral("供應商")), expected);
}

void TestTradeReports::summaryShapes()
{
    const ReportChoice c = march(ReportSide::Sales);
    const QVector<GroupRow> rows = groupRows(QStringLiteral("214"));
    // The colour/size split: goods, colour and size sums up to the highest slot in use.
    auto ds = run(QStringLiteral("214"), summarySql(c, rows, QLatin1Char('A'),
                                                              SummaryPeriod::Monthly, true, 3));
    QVERIFY(ds->hasField(QStringLiteral("年")) && ds->hasField(QStringLiteral("月")));
    // The last argument is the highest size slot. With 3 there must be a column 尺碼|3 and none for
    // slot 4; on failure the field names are printed to show what was built.
    QVERIFY2(ds->hasField(QStringLiteral("尺碼|3")), qPrintable(ds->fieldNames().join(",")));
    QVERIFY(!ds->hasField(QStringLiteral("尺碼|4")));
    QVERIFY(ds->hasField(QStringLiteral("碼")) && ds->hasField(QStringLiteral("款號")));
    // The pieces over the split rows must add up to the 9 of the detail report (3+5+1). A line
    // joined twice would raise the sum, a lost one would lower it.
    qint64 total = 0;
    for (int r = 0; r < ds->rowCount(); ++r)
        total += ds->value(r, QStringLiteral("尺碼|合計")).toLongLong();
    QCOMPARE(total, 9);
    // No period and no grouping row: one total row over the range.
    QVector<GroupRow> sums;
    // Keeps just the rows of class S, which carry the sums. With the grouping rows gone nothing is
    // left to split by, so the same builder has to return a single line.
    for (const GroupRow &g : rows) {
        if (g.cls == QLatin1String("S"))
            sums << g;
    }
    ds = run(QStringLiteral("214"),
             summarySql(c, sums, QLatin1Char('A'), SummaryPeriod::None, false, 4));
    QCOMPARE(ds->rowCount(), 1);
    QCOMPARE(ds->value(0, QStringLiteral("數量")).toInt(), 9);
    QCOMPARE(ds->value(0, QStringLiteral("金額")).toDouble(), 590.0);
    // Daily rows: the bill of 03-31 23:59:59 counts on its day.
    ds = run(QStringLiteral("214"), summarySql(c, sums, QLatin1Char('A'), SummaryPeriod::Daily,
                                               false, 4));
    // locate also makes the found row the current one, and fieldValue on the next line reads from
    // that row. The two checks have to stay in this order.
    QVERIFY(ds->locate(QStringLiteral("開單日期"), QStringLiteral("2026-03-31")));
    QCOMPARE(ds->fieldValue(QStringLiteral("數量")).toInt(), 2);
    // The late bill must not slip into the next day, and the range must end with March.
    QVERIFY(!ds->locate(QStringLiteral("開單日期"), QStringLiteral("2026-04-01")));
}

void TestTradeReports::quotedCodes()
{
    // A code holding a quote is quoted once inside the SELECT and once more as the argument.
    QCOMPARE(m_env.run(QStringLiteral("INSERT INTO D1102 (KH_GYS_ID, KG_NAME) VALUES "
                                      "('C''3', 'O''Neil');")),
             QStringLiteral("Y"));
    // The sale is dated in May, away from the fixture's March documents, so the May report below
    // holds this document alone.
    zarvo::testutil::Document d;
    d.noid = QStringLiteral("XQ");
    d.bdate = QStringLiteral("2026-05-02");
    d.partner = QStringLiteral("C'3");
    d.ckId = QStringLiteral("01");
    d.jyId = QStringLiteral("2");
    // The second entry of the slot list is S1: one piece at 90, which gives the 1/90.00 expected
    // below.
    d.lines = {{QStringLiteral("K1"), QStringLiteral("01"), {0, 1}, QStringLiteral("90"), {}}};
    QCOMPARE(m_env.run(zarvo::testutil::saveBatch(zarvo::testutil::DocumentKind::Sales, d, false)),
             QStringLiteral("Y"));
    ReportChoice c = march(ReportSide::Sales);
    c.period.from = QDate(2026, 5, 1);
    c.period.to = QDate(2026, 5, 31);
    // The partner is given raw, with a single quote. Building the SELECT turns it into 'C''3', and
    // wrapping that as the @sqltext argument doubles each quote again, to ''C''''3''. One level
    // too few would end the string early.
    c.partner = QStringLiteral("C'3");
    const auto ds = run(QStringLiteral("213"), detailCommand(c, 1));
    QCOMPARE(detailLines(*ds), (QStringList{"0 【C'3】O'Neil  0/0.00", "1 銷售開單 XQ 1/90.00",
                                           "3 合計  1/90.00", "4 總計  1/90.00"}));
    const auto sum = run(QStringLiteral("214"),
                                   summarySql(c, groupRows(QStringLiteral("214")),
                                              QLatin1Char('A'), SummaryPeriod::None, false, 4));
    // The summary shows the customer's name where the detail heading shows code and name, and the
    // name's own quote comes back single.
    QCOMPARE(summaryLines(*sum, QStringLiteral("客戶")), QStringList{"O'Neil 1/90.00"});
}

void TestTradeReports::refusals()
{
    // The procedure runs one SELECT of the right width, nothing else.
    zarvo::Dataset ds;
    // One case for each kind of refusal: too few columns for the layout, an unknown layout number,
    // a second statement behind the SELECT, and a statement that is no SELECT.
    const struct {
        const char *call;
        const char *answer;
    } cases[] = {
        {"exec SYS_M @param=1,@sqltext='SELECT 1'", "SYS_M: 查詢須有 28 列, 現有 1 列"},
        {"exec SYS_M @param=2,@sqltext='SELECT 1'", "SYS_M: @param 須為 0 或 1"},
        {"exec SYS_M @param=1,@sqltext='SELECT 1; DELETE FROM D1800'",
         "SYS_M: @sqltext 須為一條 SELECT 語句"},
        {"exec SYS_M @param=1,@sqltext='DELETE FROM D1800'", "SYS_M: @sqltext 須為一條 SELECT 語句"},
    };
    for (const auto &k : cases) {
        // Emptying the messages before each call is what lets the check below demand exactly one
        // message from this call.
        m_env.takeShown();
        QVERIFY(!opensql(ds, QStringLiteral("213"), QString::fromUtf8(k.call)));
        const QStringList shown = m_env.takeShown();
        QVERIFY2(shown.size() == 1 && shown.first().contains(QString::fromUtf8(k.answer)),
                 qPrintable(shown.join(QLatin1Char(';'))));
    }
    // Two of the refused calls carried a DELETE on D1800. Rows still being there shows that the
    // refusal came before anything ran.
    QVERIFY(m_env.count(QStringLiteral("SELECT COUNT(*) FROM D1800")) > 0);
    // A semicolon inside a string or a comment does not end the statement, and one at the very end
    // is allowed. In the next check a comment before the semicolon must not hide the second
    // statement.
    QVERIFY(zarvo::isSingleSelect(QStringLiteral("SELECT ';' AS x -- ; trailing\n;")));
    QVERIFY(!zarvo::isSingleSelect(QStringLiteral("SELECT 1 /* x */; SELECT 2")));
    // Layout 0: 15 columns.
    QVERIFY(opensql(ds, QStringLiteral("632"),
                    QStringLiteral("exec SYS_M @param=0,@sqltext='SELECT ''2026-03-01'' AS BDATE, "
                                   "''N1'' AS NOID, ''部'' AS BM_NAME, NULL, ''現金'', 2, 1.5, 0, "
                                   "''件'', 3.0, 0, NULL, 3.0, ''A'', ''甲'''")));
    // One selected row comes back as four, because the procedure adds heading and total rows
    // around it. Row 1 carries the labels taken from the SELECT, row 2 its quantity of 2.
    QCOMPARE(ds.rowCount(), 4);
    QCOMPARE(ds.value(1, QStringLiteral("class")).toString(), QStringLiteral("部"));
    QCOMPARE(ds.value(1, QStringLiteral("WL_NAME")).toString(), QStringLiteral("現金"));
    QCOMPARE(ds.value(2, QStringLiteral("SL")).toInt(), 2);

    // The dialogs' refusals, before anything is sent.
    ReportChoice c = march(ReportSide::Sales);
    // Leaves POS sales as the single source while cash settlement is off. Both dialogs refuse that
    // combination with a text naming the source.
    c.documents = c.returns = false;
    c.cash = false;
    QVERIFY(detailRefusal(c).contains(QStringLiteral("POS銷售")));
    QVERIFY(summaryRefusal(c).contains(QStringLiteral("POS銷售")));
    // With no source left the other message applies, which asks for at least one of the three.
    c.pos = false;
    QCOMPARE(detailRefusal(c), QStringLiteral("數據來源中:POS銷售、銷售開單、銷售退貨 至少選中一項進行查詢"));
    c = march(ReportSide::Purchase);
    // The period still ends on March 31, so a start on April 1 lies after the end.
    c.period.from = QDate(2026, 4, 1);
    QCOMPARE(detailRefusal(c), QStringLiteral("<開始日期> 不能大于 <結束日期>!"));
}

// Both bill branches start from an index: the goods lines from the bills' date, the pseudo
// goods from their code (not every bill line of the period a second time).
void TestTradeReports::billBranchesReadByIndex()
{
    ReportChoice c = march(ReportSide::Sales);
    const QVector<GroupRow> rows = groupRows(QStringLiteral("214"));
    // Takes the bare SELECT from detailSelect and not the procedure call of detailCommand, since
    // EXPLAIN QUERY PLAN has to stand directly before a SELECT.
    for (const QString &sql :
         {detailSelect(c, 1),
          summarySql(c, rows, QLatin1Char('A'), SummaryPeriod::None, false, 4)}) {
        zarvo::ResultSet rs;
        QString error;
        QVERIFY2(m_env.set().engine().query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, &rs,
                                            &error),
                 qPrintable(error));
        QStringList details;
        for (int i = 0; i < rs.rowCount(); ++i)
            details << rs.value(i, QStringLiteral("detail")).toString();
        const QString text = details.join(QStringLiteral(" | "));
        // These checks match SQLite's plan text, so renaming an index or giving a table an alias
        // in the SQL breaks them even if the plan is as good.
        QVERIFY2(text.contains(QStringLiteral("D712A USING INDEX IX_D712A_WL_ID")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("D712 USING INDEX IX_D712_BDATE")), qPrintable(text));
        // Matches a scan of any table whose name begins with D7, a walk through a whole index
        // included.
        QVERIFY2(!text.contains(QStringLiteral("SCAN D7")), qPrintable(text));
    }
}

// The class with Q_OBJECT is defined in this .cpp, so the generated moc file has to be included
// below it or the program does not link.
QTEST_MAIN(TestTradeReports)
#include "tst_tradereports.moc"
