// SYS_ZM and SYS_JX through the server module as the reports call them, on the report fixture:
// the movement figures by kind, opening and closing over several periods, warehouses and rights,
// cost visibility, the running detail with its balance rows, and the pivot's columns and cells.
#include "platform/server/dmserver.h"
#include "platform/server/engine/password.h"
#include "platform/testutil/reportfixture.h"
#include "platform/testutil/testaccountset.h"

#include <QtTest>

#include <memory>

using namespace zarvo;

namespace {

// Used both to create the set and, as MD5, for the log-in in initTestCase(); the two have to
// match.
const QString kPw = QStringLiteral("zm-admin-pw");

// Puts the procedure name before a ready-made argument list. Nothing is quoted or escaped here, so
// each caller writes its own quotes, which refusals() uses to pass broken text.
QString zm(const QString &args)
{
    return QStringLiteral("EXEC SYS_ZM ") + args;
}

} // namespace

// Unlike a suite with init(), this one builds the account set, fixture and session once and shares
// them among all tests. The tests therefore read far more than they write: layoutsAndCodes()
// replaces one article's barcodes, and no test posts a document. A new test that moved stock would
// shift the figures expected by those after it, down to bookStockEqualsMovements(), which runs
// last.
class TestStockMove : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void summaryByStyle_data();
    void summaryByStyle();
    void costAmounts();
    void layoutsAndCodes();
    void detailRunningBalance();
    void refusals();
    void pivot();
    void bookStockEqualsMovements();

private:
    // Sends any statement through the logged-in session and returns the reply unchecked, so the
    // same path serves calls that must succeed and calls that must be refused.
    DataReply call(const QString &sql)
    {
        DataRequest r;
        r.call = QStringLiteral("opensql");
        r.key = QStringLiteral("252");
        r.sql = sql;
        return m_server->handle(m_session, r);
    }
    // The one row of `key` in column `wl_id` (-1: none).
    static int rowOf(const ResultSet &rs, const QString &key)
    {
        // Returns the first match. With @param3=1 the column holds the style code, such as K1; in
        // the layout by goods and colour it would have to be searched for a key such as K101.
        for (int r = 0; r < rs.rowCount(); ++r) {
            if (rs.value(r, QStringLiteral("wl_id")).toString() == key)
                return r;
        }
        return -1;
    }

    // Declared before the server, so the folder outlives the server that works on it.
    std::unique_ptr<testutil::TestAccountSet> m_set;
    std::unique_ptr<TDmServer> m_server;
    Session m_session;
};

// The fixture is written straight into the set before the server is created, and the log-in comes
// last because call() reuses m_session. If a check here fails, QtTest runs none of the test
// functions.
void TestStockMove::initTestCase()
{
    m_set = std::make_unique<testutil::TestAccountSet>(kPw);
    QVERIFY2(m_set->isValid(), qPrintable(m_set->error()));
    QString error;
    QVERIFY2(testutil::addReportFixture(*m_set, &error), qPrintable(error));
    m_server = std::make_unique<TDmServer>();
    m_server->setDataDir(m_set->folder());
    m_session = m_server->newSession(true);
    DataRequest login;
    login.call = QStringLiteral("ThrGetLogin");
    login.args = {QStringLiteral("admin"), md5Text(kPw), QStringLiteral("test"), QString()};
    const DataReply in = m_server->handle(m_session, login);
    QVERIFY2(in.ok, qPrintable(in.answer));
}

void TestStockMove::cleanupTestCase()
{
    // Same order as in the declarations' reverse: the server lets go before its data folder is
    // removed from under it.
    m_server.reset();
    m_set.reset();
}

// Each row names just the columns it is about; the others are not checked. The figures hang
// together: 10 + 1 + 2 = 13 in, 2 + 4 + 1 + 2 = 9 out, and opening + in - out = closing. Over all
// warehouses the transfer counts on both sides, as in5=2 and ou5=2, and cancels out.
void TestStockMove::summaryByStyle_data()
{
    QTest::addColumn<QString>("args");
    QTest::addColumn<QString>("expected");   // "column=value ..." of K1's row
    const QString march = QStringLiteral("@param3=1,@BDATE='2026-03-01',@EDATE='2026-04-01'");
    QTest::newRow("all warehouses")
        << march + QStringLiteral(",@ck_id1=''")
        << "BeginKc=0 in6=10 in3=1 in5=2 in4=0 in7=0 TOL_IN=13 ou6=2 ou2=4 ou10=1 ou5=2 ou4=0 "
           "TOL_OUT=9 END_KC=4";
    // Movements before the start date become the opening stock. Of the 13 in and 9 out, 10 and 5
    // fall before the 11th, so the opening is 5, and 5 + 3 - 4 gives the same closing of 4.
    QTest::newRow("from the 11th")
        << QStringLiteral("@param3=1,@BDATE='2026-03-11',@EDATE='2026-04-01',@ck_id1=''")
        << "BeginKc=5 TOL_IN=3 TOL_OUT=4 END_KC=4";
    // @EDATE is the first day that no longer counts. With 2026-03-31 the last day of March drops
    // out: the closing is 6 instead of 4 and ou10 is 0 instead of 1.
    QTest::newRow("to the 30th")
        << QStringLiteral("@param3=1,@BDATE='2026-03-01',@EDATE='2026-03-31',@ck_id1=''")
        << "BeginKc=0 END_KC=6 ou10=0";
    // For a single warehouse the transfer counts on one side: 01 loses the two pieces through its
    // out total, 02 gains them as in5. The closings 2 and 2 add up to the 4 of all warehouses.
    QTest::newRow("warehouse 01") << march + QStringLiteral(",@ck_id1='01'")
                                  << "TOL_IN=11 in5=0 TOL_OUT=9 END_KC=2";
    QTest::newRow("warehouse 02") << march + QStringLiteral(",@ck_id1='02'")
                                  << "in5=2 TOL_IN=2 TOL_OUT=0 END_KC=2";
    // No warehouse is asked for, but with @CheckCk=1 the user's rights limit the result: U1 gets
    // the figures of warehouse 01.
    QTest::newRow("as U1") << march + QStringLiteral(",@ck_id1='',@CheckCk=1,@userid='U1'")
                           << "TOL_IN=11 TOL_OUT=9 END_KC=2";
    QTest::newRow("style code")
        << march + QStringLiteral(",@ck_id1='',@wl_id='K1'") << "END_KC=4";
}

void TestStockMove::summaryByStyle()
{
    QFETCH(QString, args);
    QFETCH(QString, expected);
    const DataReply reply = call(zm(args));
    QVERIFY2(reply.ok, qPrintable(reply.answer));
    const int r = rowOf(reply.data, QStringLiteral("K1"));
    QVERIFY(r >= 0);
    // Splits "name=value" pairs at blanks, so an expected text must not have a blank inside a
    // pair. Name and figure are compared together, so a failure shows which column was wrong.
    for (const QString &pair : expected.split(QLatin1Char(' '))) {
        const QStringList kv = pair.split(QLatin1Char('='));
        QCOMPARE(qMakePair(kv[0], reply.data.value(r, kv[0]).toInt()), qMakePair(kv[0], kv[1].toInt()));
    }
}

// K1 costs 40.00 apiece throughout, so each amount is a quantity from summaryByStyle() times 40:
// 13 in is 520, 9 out is 360, and 4 left is 160. @param2 decides whether amounts are shown.
void TestStockMove::costAmounts()
{
    const QString args = QStringLiteral("@param3=1,@BDATE='2026-03-01',@EDATE='2026-04-01',@ck_id1=''");
    DataReply reply = call(zm(args + QStringLiteral(",@param2=1")));
    QVERIFY2(reply.ok, qPrintable(reply.answer));
    int r = rowOf(reply.data, QStringLiteral("K1"));
    QCOMPARE(reply.data.value(r, QStringLiteral("BeginKc_mon")).toDouble(), 0.0);
    QCOMPARE(reply.data.value(r, QStringLiteral("TOL_IN_mon")).toDouble(), 520.0);
    QCOMPARE(reply.data.value(r, QStringLiteral("TOL_OUT_mon")).toDouble(), 360.0);
    QCOMPARE(reply.data.value(r, QStringLiteral("END_KC_mon")).toDouble(), 160.0);
    // The opening amount carries the earlier movements.
    reply = call(zm(QStringLiteral("@param3=1,@BDATE='2026-03-11',@EDATE='2026-04-01',@param2=1")));
    r = rowOf(reply.data, QStringLiteral("K1"));
    // Five pieces are in stock before the 11th, and 5 x 40 = 200. This call leaves out @ck_id1 and
    // still covers all warehouses.
    QCOMPARE(reply.data.value(r, QStringLiteral("BeginKc_mon")).toDouble(), 200.0);
    // Without the right every amount is 0.
    reply = call(zm(args + QStringLiteral(",@param2=0")));
    // Looks at every row and not just K1's, so an amount cannot slip through on another style.
    for (int row = 0; row < reply.data.rowCount(); ++row) {
        for (const char *c : {"BeginKc_mon", "TOL_IN_mon", "TOL_OUT_mon", "END_KC_mon"})
            QCOMPARE(reply.data.value(row, QLatin1String(c)).toDouble(), 0.0);
    }
}

// @param3 selects the grouping: 0 by goods, colour and size, 1 by style, 2 by category. @param1=1
// drops the lines without movement, which is why the row counts differ so much between the calls.
void TestStockMove::layoutsAndCodes()
{
    const QString march = QStringLiteral("@BDATE='2026-03-01',@EDATE='2026-04-01',@ck_id1=''");
    // Goods colour x size: K1's slot 1 carries the figures under its size label.
    DataReply reply = call(zm(QStringLiteral("@param3=0,@param1=1,") + march));
    QVERIFY2(reply.ok, qPrintable(reply.answer));
    QCOMPARE(reply.data.rowCount(), 2);   // K1 and K2, slot 1 each
    QCOMPARE(reply.data.value(0, QStringLiteral("K_ID")).toString(), QStringLiteral("K1"));
    QCOMPARE(reply.data.value(0, QStringLiteral("dw_name")).toString(), QStringLiteral("M"));
    QCOMPARE(reply.data.value(0, QStringLiteral("END_KC")).toInt(), 4);
    QCOMPARE(reply.data.value(1, QStringLiteral("END_KC")).toInt(), 15);   // K2 20 - 5
    // Without "only moved" every size of the group is listed.
    reply = call(zm(QStringLiteral("@param3=0,") + march));
    // The same query gives ten rows instead of two, since sizes without movement are now listed as
    // well.
    QCOMPARE(reply.data.rowCount(), 10);
    // By category: the goods without a category fall into one row.
    reply = call(zm(QStringLiteral("@param3=2,@param1=1,") + march));
    QCOMPARE(reply.data.rowCount(), 1);
    // K1's 4 and K2's 15 together.
    QCOMPARE(reply.data.value(0, QStringLiteral("END_KC")).toInt(), 19);
    // A barcode takes its slot only; an unknown code (holding a quote) gives no rows.
    QCOMPARE(m_set->run(QStringLiteral(
                 "DELETE FROM D1809 WHERE WL_ID = 'K101';"
                 "INSERT INTO D1809 (WL_ID, M_INDEX, K_ID, TM) VALUES "
                 "('K101', 1, 'K1', 'BC-K1-M'), ('K101', 2, 'K1', 'BC-K1-L')")),
             QStringLiteral("Y"));
    reply = call(zm(QStringLiteral("@param3=1,") + march + QStringLiteral(",@wl_id='BC-K1-M'")));
    QCOMPARE(reply.data.value(0, QStringLiteral("END_KC")).toInt(), 4);
    reply = call(zm(QStringLiteral("@param3=1,") + march + QStringLiteral(",@wl_id='BC-K1-L'")));
    QCOMPARE(reply.data.value(0, QStringLiteral("TOL_IN")).toInt(), 0);
    // The doubled quote stands for one quote in the code, K'1. It has to be treated as an unknown
    // code: a successful reply without rows, not a syntax error.
    reply = call(zm(QStringLiteral("@param3=1,") + march + QStringLiteral(",@wl_id='K''1'")));
    QVERIFY2(reply.ok, qPrintable(reply.answer));
    QCOMPARE(reply.data.rowCount(), 0);
}

// @param=1 switches from totals to single movements with a running balance. The reply has three
// sorts of rows, told apart by mytype: 0 opens a group with its opening stock, 100 closes it with
// one balance per size slot, and the rest are movements.
void TestStockMove::detailRunningBalance()
{
    DataReply reply = call(zm(QStringLiteral("@param=1,@param3=0,@BDATE='2026-03-01',"
                                             "@EDATE='2026-04-01',@ck_id1='01',@wl_id='K1',@param2=1")));
    QVERIFY2(reply.ok, qPrintable(reply.answer));
    // Refers into reply, so the checks on rs have to come before reply is assigned the next
    // result.
    const ResultSet &rs = reply.data;
    QStringList seen;
    for (int r = 0; r < rs.rowCount(); ++r) {
        // Balance rows with 0 are left out of the text, which leaves slot 1 with its 2 pieces; the
        // full number of balance rows is counted separately below.
        if (rs.value(r, QStringLiteral("mytype")).toInt() == 100) {
            if (rs.value(r, QStringLiteral("jc")).toInt() != 0)
                seen << QStringLiteral("slot%1=%2").arg(rs.value(r, QStringLiteral("m_index")).toInt())
                            .arg(rs.value(r, QStringLiteral("jc")).toInt());
            continue;
        }
        seen << QStringLiteral("%1 %2 +%3-%4=%5")
                    .arg(rs.value(r, QStringLiteral("TYPE_NAME")).toString(),
                         rs.value(r, QStringLiteral("NOID")).toString())
                    .arg(rs.value(r, QStringLiteral("in1")).toInt())
                    .arg(rs.value(r, QStringLiteral("ou1")).toInt())
                    .arg(rs.value(r, QStringLiteral("jc")).toInt());
    }
    // The balance is carried from row to row: 0, 10, 8, 5, 6, 4, 3, 2. For warehouse 01 the
    // transfer appears just as an outgoing line, and the last balance equals the single slot's
    // figure.
    QCOMPARE(seen, (QStringList{"期初  +0-0=0", "採購進貨 R1 +10-0=10", "採購退貨 P1 +0-2=8",
                                "銷售開單 X1 +0-3=5", "銷售退貨 Q1 +1-0=6", "調撥出 T1 +0-2=4",
                                "銷售開單 X3 +0-1=3", "POS銷售 B1 +0-1=2", "slot1=2"}));
    // Balance rows up to the company's highest slot, titled with their size.
    int balance = 0;
    for (int r = 0; r < rs.rowCount(); ++r)
        balance += rs.value(r, QStringLiteral("mytype")).toInt() == 100;
    QCOMPARE(balance, 10);
    // The ten balance rows end the reply, so counting back from the end, 10 is slot 0 and 9 is
    // slot 1. Row 7 is the last movement, after the opening row and six others: 2 pieces at 40
    // make 80.
    QCOMPARE(rs.value(rs.rowCount() - 9, QStringLiteral("dw_name")).toString(), QStringLiteral("M"));
    QCOMPARE(rs.value(rs.rowCount() - 10, QStringLiteral("jc_mon")).toDouble(), 0.0);
    QCOMPARE(rs.value(7, QStringLiteral("jc_mon")).toDouble(), 80.0);
    // The detail dialog's call: goods colour, all warehouses; K1 also at 02 (the transfer).
    reply = call(zm(QStringLiteral("@param=1,@BDATE='2026-03-01',@EDATE='2026-04-01',@wl_id='K101'")));
    QStringList groups;
    for (int r = 0; r < reply.data.rowCount(); ++r) {
        // Counting opening rows counts the groups, since each group starts with one.
        if (reply.data.value(r, QStringLiteral("mytype")).toInt() == 0)
            groups << reply.data.value(r, QStringLiteral("CK_ID")).toString();
    }
    QCOMPARE(groups, (QStringList{"01", "02"}));
    // Without the cost right the amounts are 0.
    for (int r = 0; r < reply.data.rowCount(); ++r)
        QCOMPARE(reply.data.value(r, QStringLiteral("jc_mon")).toDouble(), 0.0);
    // By style, only moved: one group per warehouse and style.
    reply = call(zm(QStringLiteral("@param=1,@param3=1,@param1=1,@BDATE='2026-03-01',@EDATE='2026-04-01'")));
    groups.clear();
    for (int r = 0; r < reply.data.rowCount(); ++r) {
        if (reply.data.value(r, QStringLiteral("mytype")).toInt() == 0)
            groups << reply.data.value(r, QStringLiteral("CK_ID")).toString() + QLatin1Char('/')
                          + reply.data.value(r, QStringLiteral("wl_id")).toString();
        QVERIFY(reply.data.value(r, QStringLiteral("mytype")).toInt() != 100);
    }
    QCOMPARE(groups, (QStringList{"01/K1", "02/K1", "02/K2"}));
}

// The first date lacks its leading zeros; the second closes its quote early and carries a
// statement of its own. Both have to be turned down with an answer that names the procedure,
// before any of the text runs.
void TestStockMove::refusals()
{
    for (const QString &args :
         {QStringLiteral("@param3=1,@BDATE='2026-3-1',@EDATE='2026-04-01'"),
          QStringLiteral("@param3=1,@BDATE='2026-03-01',@EDATE='x'';DELETE FROM D1800;--'")}) {
        const DataReply reply = call(zm(args));
        QVERIFY(!reply.ok);
        QVERIFY2(reply.answer.contains(QLatin1String("SYS_ZM")), qPrintable(reply.answer));
    }
    // Still the fixture's four styles, so the DELETE inside the date was not executed.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT COUNT(*) FROM D1800")).toInt(), 4);
}

// SYS_JX turns a three-column SELECT (row key, column key, value) into a table with one column per
// distinct column key and a total at the end. The book stock used here is not the March closing of
// the tests above: K1 at 01 stands at 0 against 2 there, and K2 at 02 at 13 against 15.
void TestStockMove::pivot()
{
    // The distribution's own call: a warehouse without a stock row of the style stays empty.
    const QString inner = QStringLiteral(
        "SELECT D1800.K_ID, D1007.CK_ID||''-''||D1007.CK_NAME AS CK_NAME, SUM(D1802.K0 + D1802.K1 + "
        "D1802.K2 + D1802.K3 + D1802.K4 + D1802.K5 + D1802.K6 + D1802.K7 + D1802.K8 + D1802.K9) as KC "
        "FROM D1802 INNER JOIN D1801 on D1802.WL_ID = D1801.WL_ID INNER JOIN D1007 on D1802.CK_ID = "
        "D1007.CK_ID INNER JOIN D1800 on D1801.K_ID = D1800.K_ID where (d1802.ck_id>='''') and "
        "(d1802.ck_id<=''ZZZZZZ'') GROUP BY D1800.K_ID, D1007.CK_ID||''-''||D1007.CK_NAME");
    DataReply reply = call(QStringLiteral(
        "EXEC SYS_JX @param1='%1',@param2='wl_id',@param3='ck_name',@param4='kc',"
        "@selectstr=',D1800.WL_NAME,D1800.DW_NAME, D1009.PP_NAME',@innerstr='INNER JOIN D1800 ON "
        "D1800.K_ID=D.WL_ID INNER JOIN D1009 ON D1800.PP_ID=D1009.PP_ID   ORDER BY D1800.K_ID'").arg(inner));
    QVERIFY2(reply.ok, qPrintable(reply.answer));
    QStringList names;
    for (const ResultColumn &c : reply.data.columns)
        names << c.name;
    QCOMPARE(names, (QStringList{"wl_id", "WL_NAME", "DW_NAME", "PP_NAME", "01-總倉", "02-門市", "total"}));
    QCOMPARE(reply.data.rowCount(), 2);
    // Writes null as a word, so that an empty cell can be told from a 0 and from an empty text.
    auto texts = [](const QVector<QVariant> &row) {
        QStringList out;
        for (const QVariant &v : row)
            out << (v.isNull() ? QStringLiteral("null") : v.toString());
        return out;
    };
    // K1 has a stock row at 01 holding 0, so its cell is 0. K2 has no row there and its cell stays
    // null, which does not disturb its total of 13.
    QCOMPARE(texts(reply.data.rows[0]), (QStringList{"K1", "上衣K1", "件", "樣品牌", "0", "2", "2"}));
    QVERIFY(reply.data.rows[1][4].isNull());
    QCOMPARE(reply.data.rows[1][5].toInt(), 13);
    QCOMPARE(reply.data.rows[1][6].toInt(), 13);
    // Column keys by value, numbers numerically; no ORDER BY: rows by key.
    reply = call(QStringLiteral("EXEC SYS_JX @param1='SELECT ''b'', 10, 1.5 UNION ALL SELECT ''a'', 9, 2 "
                                "UNION ALL SELECT ''a'', 10, 1 UNION ALL SELECT ''a'', 10, 0.25',"
                                "@param2='wl_id',@selectstr='',@innerstr=''"));
    QVERIFY2(reply.ok, qPrintable(reply.answer));
    names.clear();
    for (const ResultColumn &c : reply.data.columns)
        names << c.name;
    // As text, 10 would sort before 9. Row a has two values under 10, which are added: 1 + 0.25 =
    // 1.25, and with the 2 under 9 the total is 3.25.
    QCOMPARE(names, (QStringList{"wl_id", "9", "10", "total"}));
    QCOMPARE(texts(reply.data.rows[0]), (QStringList{"a", "2", "1.25", "3.25"}));
    QCOMPARE(reply.data.rows[1][0].toString(), QStringLiteral("b"));
    QVERIFY(reply.data.rows[1][1].isNull());
    // Client text runs as one SELECT only.
    for (const QString &bad :
         {QStringLiteral("EXEC SYS_JX @param1='SELECT 1,2,3; DELETE FROM D1800',@param2='wl_id'"),
          QStringLiteral("EXEC SYS_JX @param1='SELECT 1,2,3',@param2='wl_id',@innerstr='; DELETE FROM D1800'"),
          QStringLiteral("EXEC SYS_JX @param1='SELECT 1,2,3',@param2='x; DROP TABLE D1800'"),
          QStringLiteral("EXEC SYS_JX @param1='SELECT 1,2',@param2='wl_id'")}) {
        reply = call(bad);
        QVERIFY2(!reply.ok, qPrintable(bad));
    }
    // A refusal alone would not show whether the appended statement ran first; the unchanged count
    // does.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT COUNT(*) FROM D1800")).toInt(), 4);
    // SYS_JD: the second SELECT adds into the same cells; a header key without its period makes no
    // column and its row keeps a total of 0.
    reply = call(QStringLiteral("EXEC SYS_JD @param1='SELECT ''K1'', ''2026|03'', 2 UNION ALL "
                                "SELECT ''-倉庫-'', ''|0'', 0',@PARAM11='SELECT ''K1'', ''2026|03'', 3 UNION ALL "
                                "SELECT ''K1'', ''2026|04'', 1',@param2='wl_id',@selectstr='',@innerstr=''"));
    QVERIFY2(reply.ok, qPrintable(reply.answer));
    names.clear();
    for (const ResultColumn &c : reply.data.columns)
        names << c.name;
    QCOMPARE(names, (QStringList{"wl_id", "2026|03", "2026|04", "total"}));
    // The key |0 has nothing before the bar, so it adds no column, but its row is kept and sorts
    // ahead of K1.
    QCOMPARE(texts(reply.data.rows[0]), (QStringList{"-倉庫-", "null", "null", "0"}));
    // 2 from the first SELECT and 3 from the second meet in 2026|03 as 5; with the 1 of 2026|04
    // the total is 6.
    QCOMPARE(texts(reply.data.rows[1]), (QStringList{"K1", "5", "1", "6"}));
}

// Verifies the fixture itself: the figures expected above are meaningful just as long as its stock
// rows and its documents agree.
void TestStockMove::bookStockEqualsMovements()
{
    // Every stock row: opening + the movements of every state = the book stock.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT COUNT(*) FROM V_CHECKKC")).toInt(), 0);
    // Index 1 is size slot 1, the slot the fixture's goods are in. These are the figures the pivot
    // shows: 0 and 2 for K1, 13 for K2.
    QCOMPARE(m_set->stock(QStringLiteral("K101"), QStringLiteral("01")).value(1), 0);
    QCOMPARE(m_set->stock(QStringLiteral("K101"), QStringLiteral("02")).value(1), 2);
    QCOMPARE(m_set->stock(QStringLiteral("K201"), QStringLiteral("02")).value(1), 13);
}

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestStockMove)
#include "tst_stockmove.moc"
