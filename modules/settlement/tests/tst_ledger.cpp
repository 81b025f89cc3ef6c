// The ledgers SYS_YS and SYS_YF through the server module's data call, on the report fixture
// with C1's opening balance and two receipts: summary and detail over two ranges, the end day
// inclusive, payables, a customer restriction and the refusals.
#include "settlementenv.h"

#include <QtTest>

using zarvo::settlementtest::SettlementEnv;

namespace {

// An empty code leaves @KH_GYS_ID out altogether, so the ledger is not restricted to one partner.
// A code is inserted unescaped, and the caller must double any quote in it.
QString call(const char *proc, int param, const char *from, const char *to,
             const QString &code = {})
{
    QString sql = QStringLiteral("exec %1 @PARAM=%2,@BDATE='%3',@EDATE='%4'")
                      .arg(QLatin1String(proc))
                      .arg(param)
                      .arg(QLatin1String(from), QLatin1String(to));
    if (!code.isEmpty())
        sql += QStringLiteral(",@KH_GYS_ID='") + code + QLatin1Char('\'');
    return sql;
}

// Keeps NULL apart from zero: a missing amount reads "-" and a zero reads "0.00", so the expected
// rows can tell them apart.
QString amount(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble(), 'f', 2);
}

// "code A B C D" per summary row.
QStringList summary(const zarvo::Dataset &ds)
{
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) {
        QStringList row{ds.value(r, QStringLiteral("KH_GYS_ID")).toString()};
        for (const char *f : {"A", "B", "C", "D"})
            row << amount(ds.value(r, QLatin1String(f)));
        out << row.join(QLatin1Char(' '));
    }
    return out;
}

// "NOID MNAME A B C D" per detail row.
QStringList detail(const zarvo::Dataset &ds)
{
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) {
        QStringList row{ds.value(r, QStringLiteral("NOID")).toString(),
                        ds.value(r, QStringLiteral("MNAME")).toString()};
        for (const char *f : {"A", "B", "C", "D"})
            row << amount(ds.value(r, QLatin1String(f)));
        out << row.join(QLatin1Char(' '));
    }
    return out;
}

} // namespace

// All tests share one environment and run in the order declared. A test that changes data has to
// put it back, or the figures expected by later ones no longer hold.
class TestLedger : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(m_env.start(), qPrintable(m_env.error)); }
    void cleanupTestCase() { m_env.stop(); }
    void summaries_data();
    void summaries();
    void detailRunsFromTheOpening();
    void payables();
    void refusals();

private:
    SettlementEnv m_env;
};

// A is the opening balance, B the sales less returns, C the receipts and D the closing balance, so
// D = A + B - C. For March, B is 270 - 90 + 180 + 90 = 450 and D is 100 + 450 - 250 = 300.
void TestLedger::summaries_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("rows");
    // C2 bought for cash only: no row.
    QTest::newRow("March") << call("SYS_YS", 0, "2026-03-01", "2026-03-31")
                           << QStringList{"C1 100.00 450.00 250.00 300.00"};
    // X1 now lies before the range and moves into the opening: 100 + 270 = 370. B keeps -90 + 180
    // + 90 = 180, and the closing balance is still 300.
    QTest::newRow("from 03-11") << call("SYS_YS", 0, "2026-03-11", "2026-03-31")
                                << QStringList{"C1 370.00 180.00 250.00 300.00"};
    // X4 of 04-01 counts only once the end day reaches it.
    QTest::newRow("to 04-01") << call("SYS_YS", 0, "2026-03-01", "2026-04-01")
                              << QStringList{"C1 100.00 495.00 250.00 345.00"};
    // C1 has a row for the same range, so an empty result shows that the restriction is applied.
    QTest::newRow("only C2") << call("SYS_YS", 0, "2026-03-01", "2026-03-31", "C2")
                             << QStringList{};
    // The doubled quote stands for one quote inside the SQL string, so the code searched for is C1
    // followed by a quote, which matches no customer.
    QTest::newRow("quote in the code")
        << call("SYS_YS", 0, "2026-03-01", "2026-03-31", "C1''") << QStringList{};
}

void TestLedger::summaries()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, rows);
    zarvo::Dataset ds;
    QVERIFY(opensql(ds, QStringLiteral("633"), sql));
    QCOMPARE(summary(ds), rows);
    // A ledger without rows is a normal result and must not show a message either.
    QCOMPARE(m_env.takeShown(), QStringList());
}

void TestLedger::detailRunsFromTheOpening()
{
    zarvo::Dataset ds;
    QVERIFY(opensql(ds, QStringLiteral("632"), call("SYS_YS", 1, "2026-03-01", "2026-03-31")));
    // D is a running balance: 100, 370, 280, 460, 260, 210, 300, ending at the closing balance of
    // the March summary. The opening row has no NOID, which is why its text starts with a space.
    QCOMPARE(detail(ds), (QStringList{" 期初 - - - 100.00", "X1 銷售開單 270.00 - - 370.00",
                                      "Q1 銷售退貨 - 90.00 - 280.00",
                                      "X5 銷售開單 180.00 - - 460.00",
                                      "RC1 應收帳款 - - 200.00 260.00",
                                      "RC2 月結收款 - - 50.00 210.00",
                                      "X3 銷售開單 90.00 - - 300.00"}));
    QCOMPARE(ds.value(0, QStringLiteral("KG_NAME")).toString(), QStringLiteral("C1"));
    // A receipt with a time on the end day is inside the range.
    QCOMPARE(m_env.run(QStringLiteral("UPDATE D631 SET BDATE='2026-03-31 18:30:00' WHERE "
                                      "NOID='RC2'")),
             QStringLiteral("Y"));
    QVERIFY(opensql(ds, QStringLiteral("632"),
                    call("SYS_YS", 1, "2026-03-01", "2026-03-31", "C1")));
    // RC2 now sorts after X3, so the balance runs 460, 260, 350, 300. If the end day stopped at
    // midnight, RC2 would be missing and X3 would be last.
    QCOMPARE(detail(ds).last(), QStringLiteral("RC2 月結收款 - - 50.00 300.00"));
    // Puts RC2 back on its old day for the tests that follow.
    QCOMPARE(m_env.run(QStringLiteral("UPDATE D631 SET BDATE='2026-03-25' WHERE NOID='RC2'")),
             QStringLiteral("Y"));
}

void TestLedger::payables()
{
    // The table D641 makes receiptBatch link the line through D8202NOID, so this payment of 100 is
    // booked against purchase R1.
    QCOMPARE(m_env.run(zarvo::settlementtest::receiptBatch(
                 QStringLiteral("D641"), QStringLiteral("PY1"), QStringLiteral("2026-03-06"),
                 QStringLiteral("V1"), 0, QStringLiteral("100"),
                 {{QStringLiteral("R1"), QStringLiteral("100")}})),
             QStringLiteral("Y"));
    zarvo::Dataset ds;
    QVERIFY(opensql(ds, QStringLiteral("643"), call("SYS_YF", 0, "2026-03-01", "2026-03-31")));
    // V2 was paid in cash: no row.
    QCOMPARE(summary(ds), QStringList{"V1 0.00 320.00 100.00 220.00"});
    QVERIFY(opensql(ds, QStringLiteral("642"), call("SYS_YF", 1, "2026-03-01", "2026-03-31")));
    // The same running balance on the supplier side: 0 + 400 - 80 - 100 = 220. The summary above
    // nets purchase and return to 320. V1 has no opening balance, yet the row shows 0.00 and not
    // "-".
    QCOMPARE(detail(ds), (QStringList{" 期初 - - - 0.00", "R1 採購進貨 400.00 - - 400.00",
                                      "P1 採購退貨 - 80.00 - 320.00",
                                      "PY1 應付帳款 - - 100.00 220.00"}));
    // The batch writes to D641 and D641A but not to D8101; the sum expected on R1 equals the line
    // of PY1.
    QCOMPARE(m_env.scalar(QStringLiteral("SELECT SUMMONEY FROM D8101 WHERE NOID='R1'")).toDouble(),
             100.0);
    QCOMPARE(m_env.run(QStringLiteral("delete from d641 Where NOID='PY1'")), QStringLiteral("Y"));
}

// The first call fails on @PARAM, where the other tests use 0 for the summary and 1 for the
// detail. The second fails on a start date without leading zeros.
void TestLedger::refusals()
{
    m_env.answer = QLatin1Char('y');
    zarvo::Dataset ds;
    QVERIFY(!opensql(ds, QStringLiteral("633"), call("SYS_YS", 2, "2026-03-01", "2026-03-31")));
    QVERIFY(!opensql(ds, QStringLiteral("633"), call("SYS_YS", 0, "2026-3-1", "2026-03-31")));
    const QStringList shown = m_env.takeShown();
    // Each refused call shows exactly one message. They are kept in call order, so index 1 belongs
    // to the bad date.
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown.at(1).contains(QStringLiteral("日期格式不正確")), qPrintable(shown.at(1)));
}

QTEST_MAIN(TestLedger)
#include "tst_ledger.moc"
