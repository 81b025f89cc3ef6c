// The balance check V_CHECKKC over V_MOVE and the cost recomputation SYS_CBKS, on a real account
// set written by the documents' own save and delete batches; SYS_CBKS is called through the
// server module as the back office calls it.
#include "platform/server/dmserver.h"
#include "platform/testutil/documentbatch.h"
#include "platform/testutil/testaccountset.h"

#include "platform/server/engine/password.h"

#include <QtTest>

#include <memory>

using namespace zarvo;
using testutil::Document;
using testutil::DocumentKind;
using testutil::DocumentLine;

namespace {

// Shared by init(), which creates the account set with it, and cbks(), which logs in with its MD5.
// The two must agree, or the log-in in cbks() is refused.
const QString kAdminPassword = QStringLiteral("test-admin-pw");

// Builds a document with one line: colour 01, warehouse 01, second warehouse 02 and partner S01
// are fixed, and both warehouses are filled in whatever the kind. qty holds one figure per size
// slot, counted from slot 0, so {0, 2} means two pieces in slot 1. With a single line per
// document, a test can read that line's cost by document number alone.
Document doc(const QString &noid, const QString &date, const QString &style,
             const QVector<int> &qty, const QString &price = QStringLiteral("0"))
{
    Document d;
    d.noid = noid;
    d.ckId = QStringLiteral("01");
    d.ckIdIn = QStringLiteral("02");
    d.partner = QStringLiteral("S01");
    d.bdate = date;
    DocumentLine l;
    l.kId = style;
    l.colId = QStringLiteral("01");
    l.qty = qty;
    l.price = price;
    d.lines = {l};
    return d;
}

} // namespace

// Each test saves documents through the real batches, then compares stock, movements and costs
// with figures worked out by hand. QtTest runs init() and cleanup() around every test function, so
// no test sees another's documents and numbers such as R1 or S1 can be reused. Direct SQL goes to
// m_set, while SYS_CBKS goes through m_server, which works on the same data folder.
class TestStockBalance : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void balanceEmptyAfterEveryKind();
    void balanceShowsDifferingSlots();
    void costRecomputedInDateOrder();
    void negativeStockListed();
    void othersAtRunningAverage();
    void dateOrderEntryUnchanged();
    void orderAsTheEngineSorts();

private:
    // Returns the batch's own answer, which is "Y" when the document was stored; callers compare
    // it at once, since later figures depend on each save. With edit set, the batch saves over a
    // document that already exists under that number.
    QString save(DocumentKind kind, const Document &d, bool edit = false)
    {
        return m_set->run(testutil::saveBatch(kind, d, edit));
    }
    DataReply cbks();
    // Relies on the document having one line, as doc() builds it; with several lines the single
    // value read would not be the document's total. The table and number are pasted into the SQL
    // as they stand, so they must not contain a quote.
    double lineMoney(const QString &table, const QString &noid)
    {
        return m_set->scalar(QStringLiteral("SELECT MONEY FROM %1 WHERE NOID = '%2'")
                                 .arg(table, noid)).toDouble();
    }
    // Counts the stock rows that do not agree with their movements; 0 means that stock and
    // movements match everywhere.
    int checkRows() { return m_set->scalar(QStringLiteral("SELECT COUNT(*) FROM V_CHECKKC")).toInt(); }

    // Declared before m_server, so that even without cleanup() the server would be destroyed first
    // and the folder it works on last.
    std::unique_ptr<testutil::TestAccountSet> m_set;
    std::unique_ptr<TDmServer> m_server;
};

void TestStockBalance::init()
{
    // The set has to exist before the server is pointed at its folder. If the validity check
    // fails, init() returns early and QtTest skips the test function, so no test runs with a null
    // m_server.
    m_set = std::make_unique<testutil::TestAccountSet>(kAdminPassword);
    QVERIFY2(m_set->isValid(), qPrintable(m_set->error()));
    m_server = std::make_unique<TDmServer>();
    m_server->setDataDir(m_set->folder());
}

void TestStockBalance::cleanup()
{
    // The server goes first because its data directory belongs to the account set.
    m_server.reset();
    m_set.reset();
}

// Opens a new session on each call, logs in as admin and runs the procedure in that session. The
// reply is handed back unchecked: callers look at ok first, then at the rows, which list the
// styles whose running stock went below zero.
DataReply TestStockBalance::cbks()
{
    Session s = m_server->newSession(true);
    DataRequest login;
    login.call = QStringLiteral("ThrGetLogin");
    login.args = {QStringLiteral("admin"), md5Text(kAdminPassword), QStringLiteral("test"), QString()};
    const DataReply in = m_server->handle(s, login);
    // QVERIFY contains a bare return and so cannot be used in a function that returns a value. The
    // warning puts the reason in the log, and the caller's own check of the reply fails the test.
    if (!in.ok)
        qWarning("log-in failed: %s", qPrintable(in.answer));
    DataRequest r;
    r.call = QStringLiteral("opensql");
    r.key = QStringLiteral("242");
    r.sql = QStringLiteral("EXEC SYS_CBKS");
    return m_server->handle(s, r);
}

// Posts each document kind, then edits and deletes some of them, checking after each stage that
// book stock and movements still agree. After the eight saves, warehouse 01 holds 3, 3 and 4
// pieces in slots 0 to 2 and warehouse 02 holds 1 and 1: 12 in all, which is 15 - 1 - 2 + 1 - 1 -
// 1 + 1, the transfer cancelling out.
void TestStockBalance::balanceEmptyAfterEveryKind()
{
    const QString y = QStringLiteral("Y");
    QCOMPARE(save(DocumentKind::PurchaseReceipt, doc("R1", "2025-03-01", "A100", {5, 5, 5}, "10")), y);
    QCOMPARE(save(DocumentKind::PurchaseReturn, doc("P1", "2025-03-02", "A100", {1})), y);
    QCOMPARE(save(DocumentKind::Sales, doc("S1", "2025-03-02", "A100", {0, 2})), y);
    QCOMPARE(save(DocumentKind::SalesReturn, doc("T1", "2025-03-03", "A100", {0, 1})), y);
    QCOMPARE(save(DocumentKind::StocktakeGainLoss, doc("K1", "2025-03-03", "A100", {0, 0, -1})), y);
    QCOMPARE(save(DocumentKind::Transfer, doc("M1", "2025-03-04", "A100", {1, 1})), y);
    Document bill = doc("B01", "2025-03-04", "A100", {0, 0, 1});
    QCOMPARE(save(DocumentKind::PosBill, bill), y);
    // A bill with a negative quantity brings goods back, so B02 undoes the stock effect of B01.
    Document back = doc("B02", "2025-03-04", "A100", {0, 0, -1});
    QCOMPARE(save(DocumentKind::PosBill, back), y);
    QCOMPARE(checkRows(), 0);
    // An edit has to take back the old quantities before it posts the new ones. S1 goes from {0,
    // 2} to {1, 0, 2}: slot 0 loses one piece, slot 1 regains two and slot 2 loses two. If the old
    // line stayed posted in the stock, the view would list the row.
    QCOMPARE(save(DocumentKind::Sales, doc("S1", "2025-03-02", "A100", {1, 0, 2}), true), y);
    QCOMPARE(save(DocumentKind::Transfer, doc("M1", "2025-03-04", "A100", {0, 1, 1}), true), y);
    QCOMPARE(checkRows(), 0);
    // The view is checked after each deletion, so a failure points to the kind whose deletion left
    // stock behind. T1, P1, R1 and B02 are kept for the sign check that follows.
    for (auto [kind, noid] : {std::pair{DocumentKind::Transfer, "M1"}, {DocumentKind::Sales, "S1"},
                              {DocumentKind::PosBill, "B01"}, {DocumentKind::StocktakeGainLoss, "K1"}}) {
        QCOMPARE(m_set->run(testutil::deleteBatch(kind, QString::fromLatin1(noid))), y);
        QCOMPARE(checkRows(), 0);
    }
    // Every kind has its movements in the view, with the stock triggers' signs.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT group_concat(mytype || ':' || Q, ',') FROM "
                                          "(SELECT mytype, Q FROM V_MOVE ORDER BY mytype)")).toString(),
             QStringLiteral("11:15,14:1,20:1,55:-1"));
}

// Disturbs one stock figure behind the documents' back and checks what the view reports for that
// row, then explains the difference away through the opening stock.
void TestStockBalance::balanceShowsDifferingSlots()
{
    QCOMPARE(save(DocumentKind::PurchaseReceipt, doc("R1", "2025-03-01", "A100", {5, 5, 5}, "10")),
             QStringLiteral("Y"));
    // WL_ID is the style followed by the colour, A100 and 01. No document accounts for the three
    // extra pieces, so K1 becomes 8 while the movements still add up to 5.
    QCOMPARE(m_set->run(QStringLiteral("UPDATE D1802 SET K1 = K1 + 3 WHERE WL_ID = 'A10001' AND CK_ID = '01'")),
             QStringLiteral("Y"));
    ResultSet r;
    QString error;
    QVERIFY2(m_set->engine().query(QStringLiteral("SELECT * FROM V_CHECKKC"), &r, &error), qPrintable(error));
    QCOMPARE(r.rowCount(), 1);
    QCOMPARE(r.value(0, QStringLiteral("CK_NAME")).toString(), QStringLiteral("總倉"));
    QCOMPARE(r.value(0, QStringLiteral("WL_NAME")).toString(), QStringLiteral("樣品上衣"));
    QCOMPARE(r.value(0, QStringLiteral("COL_NAME")).toString(), QStringLiteral("黑"));
    QCOMPARE(r.value(0, QStringLiteral("M1")).toString(), QStringLiteral("M"));
    // C holds the quantity from the movements, K the book quantity, and S repeats K in full rather
    // than giving the difference. Slot 1 reads C1 = 5, K1 = 8, S1 = 8; slots 0 and 2 read 5
    // throughout, and the unused slots up to 9 read 0.
    for (int i = 0; i < 10; ++i) {
        const int c = r.value(0, QStringLiteral("C%1").arg(i)).toInt();
        const int k = r.value(0, QStringLiteral("K%1").arg(i)).toInt();
        QCOMPARE(r.value(0, QStringLiteral("S%1").arg(i)).toInt(), k);
        QCOMPARE(c, i < 3 ? 5 : 0);
        QCOMPARE(k, i == 1 ? 8 : c);
    }
    // The opening stock counts: a row whose difference is its B slots is balanced.
    QCOMPARE(m_set->run(QStringLiteral("UPDATE D1802 SET B1 = 3 WHERE WL_ID = 'A10001'")), QStringLiteral("Y"));
    // Opening 3 plus movements 5 equals the book stock of 8, so the row disappears from the view
    // without K1 being put back.
    QCOMPARE(checkRows(), 0);
}

// Shows that the recomputation walks by document date and not by order of entry. By date: R1
// brings 10 pieces for 100, S1 takes 5 at 10.00 and leaves 50, and R2 adds 200, giving 250 for 15
// pieces.
void TestStockBalance::costRecomputedInDateOrder()
{
    // Entered R2, R1, S; dated R1 03-01, S 03-02, R2 03-03.
    QCOMPARE(save(DocumentKind::PurchaseReceipt, doc("R2", "2025-03-03", "A100", {10}, "20")), QStringLiteral("Y"));
    QCOMPARE(save(DocumentKind::PurchaseReceipt, doc("R1", "2025-03-01", "A100", {10}, "10")), QStringLiteral("Y"));
    QCOMPARE(save(DocumentKind::Sales, doc("S1", "2025-03-02", "A100", {5})), QStringLiteral("Y"));
    // At entry both receipts were already in stock: 300 for 20 pieces is 15.00 each, so five
    // pieces cost 75. This pins the starting point; otherwise the 50 checked later would not prove
    // that anything was recomputed.
    QCOMPARE(lineMoney(QStringLiteral("D8201A"), QStringLiteral("S1")), 75.0);

    const DataReply r = cbks();
    QVERIFY2(r.ok, qPrintable(r.answer));
    // No style went below zero, so the list is empty, yet the reply still carries its twelve
    // columns.
    QCOMPARE(r.data.rowCount(), 0);
    QCOMPARE(r.data.columnCount(), 12);
    QCOMPARE(lineMoney(QStringLiteral("D8201A"), QStringLiteral("S1")), 50.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT DJ FROM D8201A")).toDouble(), 10.0);
    // QCOMPARE on doubles allows a tiny relative difference, far less than the gap between 16.6667
    // and 250 / 15. The cost therefore has to come back rounded to four decimals.
    QCOMPARE(m_set->styleCost(QStringLiteral("A100")), 16.6667);
    QCOMPARE(m_set->styleMoney(QStringLiteral("A100")), 250.0);
    QCOMPARE(m_set->styleStock(QStringLiteral("A100")), 15);
    // Receipts keep their own price and amount.
    QCOMPARE(lineMoney(QStringLiteral("D8101A"), QStringLiteral("R2")), 200.0);
}

// The sale is dated a day before the receipt, so the walk by date passes through -5 although the
// stock was sufficient when the sale was entered. Such a style is listed with its movements,
// including the receipt after which the balance is positive again.
void TestStockBalance::negativeStockListed()
{
    QCOMPARE(save(DocumentKind::PurchaseReceipt, doc("R1", "2025-03-02", "B200", {10}, "10")), QStringLiteral("Y"));
    QCOMPARE(save(DocumentKind::Sales, doc("S1", "2025-03-01", "B200", {5})), QStringLiteral("Y"));
    // A style that stays positive is not listed.
    QCOMPARE(save(DocumentKind::PurchaseReceipt, doc("R2", "2025-03-01", "A100", {4}, "10")), QStringLiteral("Y"));
    const DataReply r = cbks();
    QVERIFY2(r.ok, qPrintable(r.answer));
    QCOMPARE(r.data.rowCount(), 2);
    const QStringList names = {"K_ID", "WL_NAME", "noid", "BDATE", "mytype", "C", "in1", "in_mon",
                               "ou1", "ou_mon", "jc", "jc_mon"};
    // Names are compared by position, so both the spelling and the order of the columns are fixed
    // here, mixed case included.
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(r.data.columns.at(i).name, names.at(i));
    QCOMPARE(r.data.value(0, "K_ID").toString(), QStringLiteral("B200"));
    QCOMPARE(r.data.value(0, "noid").toString(), QStringLiteral("S1"));
    QCOMPARE(r.data.value(0, "C").toString(), QStringLiteral("銷售開單"));
    QCOMPARE(r.data.value(0, "ou1").toInt(), 5);
    QCOMPARE(r.data.value(0, "jc").toInt(), -5);
    QCOMPARE(r.data.value(1, "noid").toString(), QStringLiteral("R1"));
    QCOMPARE(r.data.value(1, "in1").toInt(), 10);
    QCOMPARE(r.data.value(1, "in_mon").toDouble(), 100.0);
    QCOMPARE(r.data.value(1, "jc").toInt(), 5);
    // The balance amount equals the receipt's 100, so the sale into empty stock took no value out.
    QCOMPARE(r.data.value(1, "jc_mon").toDouble(), 100.0);
    // The receipt into negative stock spreads its amount over what remains.
    QCOMPARE(m_set->styleCost(QStringLiteral("B200")), 20.0);
}

// Checks that the kinds other than receipts and sales are also costed at the average of their
// date. R2 is entered first but dated last: at entry the two receipts average 500 / 20 = 25.00,
// while by date only R1's 10.00 applies until R2 arrives. A DJ of 10 therefore comes from the
// recomputation.
void TestStockBalance::othersAtRunningAverage()
{
    const QString y = QStringLiteral("Y");
    QCOMPARE(save(DocumentKind::PurchaseReceipt, doc("R2", "2025-03-09", "A100", {10}, "40")), y);
    QCOMPARE(save(DocumentKind::PurchaseReceipt, doc("R1", "2025-03-01", "A100", {10}, "10")), y);
    QCOMPARE(save(DocumentKind::SalesReturn, doc("T1", "2025-03-02", "A100", {2})), y);
    QCOMPARE(save(DocumentKind::PurchaseReturn, doc("P1", "2025-03-03", "A100", {1})), y);
    QCOMPARE(save(DocumentKind::Transfer, doc("M1", "2025-03-04", "A100", {3})), y);
    QCOMPARE(save(DocumentKind::StocktakeGainLoss, doc("K1", "2025-03-05", "A100", {-1})), y);
    QCOMPARE(save(DocumentKind::PosBill, doc("B01", "2025-03-06", "A100", {2})), y);
    const DataReply r = cbks();
    QVERIFY2(r.ok, qPrintable(r.answer));
    QCOMPARE(r.data.rowCount(), 0);
    struct Case { const char *table; const char *noid; double money; };
    // Amounts follow the sign of the entered quantity and not the direction of the goods: P1 and
    // B01 reduce stock but show positive amounts, while K1 was entered as -1 and shows -10.
    for (const Case &c : {Case{"D8202A", "T1", 20}, Case{"D8102A", "P1", 10}, Case{"D8303A", "M1", 30},
                          Case{"D8301A", "K1", -10}, Case{"D712A", "B01", 20}}) {
        // Needs no WHERE, because each of these tables holds the single line saved above.
        QCOMPARE(m_set->scalar(QStringLiteral("SELECT DJ FROM %1").arg(c.table)).toDouble(), 10.0);
        QCOMPARE(lineMoney(QString::fromLatin1(c.table), QString::fromLatin1(c.noid)), c.money);
    }
    // 10 + 2 - 1 - 1 - 2 = 8 at 10.00, then 10 at 40.00: 480 / 18.
    QCOMPARE(m_set->styleMoney(QStringLiteral("A100")), 480.0);
    QCOMPARE(m_set->styleCost(QStringLiteral("A100")), 26.6667);
}

// When documents are entered in date order, the recomputation has to reproduce what the saves
// stored, to four decimals. The prices are chosen so that averages do not come out even: after R2
// the stock is worth 120.33 - 40.11 + 105.55 = 185.77 for 11 pieces, about 16.8882 each. A
// different rounding step in either path would show up in the later lines.
void TestStockBalance::dateOrderEntryUnchanged()
{
    const QString y = QStringLiteral("Y");
    QCOMPARE(save(DocumentKind::PurchaseReceipt, doc("R1", "2025-03-01", "A100", {7, 2}, "13.37")), y);
    QCOMPARE(save(DocumentKind::Sales, doc("S1", "2025-03-02", "A100", {3})), y);
    QCOMPARE(save(DocumentKind::PurchaseReceipt, doc("R2", "2025-03-03", "A100", {5}, "21.11")), y);
    QCOMPARE(save(DocumentKind::SalesReturn, doc("T1", "2025-03-04", "A100", {1})), y);
    QCOMPARE(save(DocumentKind::PosBill, doc("B01", "2025-03-05", "A100", {4})), y);
    QCOMPARE(save(DocumentKind::PurchaseReceipt, doc("R3", "2025-03-06", "A100", {0, 3}, "9.99")), y);
    QCOMPARE(save(DocumentKind::Sales, doc("S2", "2025-03-07", "A100", {2, 1})), y);
    // Folds the cost and amount of each sale, return and bill line and of each style into one
    // text. The letters a to d keep equal numbers from different tables apart, and the ORDER BY
    // gives both readings the same sequence, so a plain comparison is enough.
    const QString lines = QStringLiteral(
        "SELECT group_concat(TB || NOID || ':' || printf('%.4f', DJ) || '/' || printf('%.4f', MONEY), ',') "
        "FROM (SELECT 'a' AS TB, NOID, DJ, MONEY FROM D8201A UNION ALL SELECT 'b', NOID, DJ, MONEY "
        "FROM D8202A UNION ALL SELECT 'c', NOID, DJ, MONEY FROM D712A UNION ALL "
        "SELECT 'd', K_ID, DJ, MONEY FROM D1800 ORDER BY 1, 2)");
    const QString before = m_set->scalar(lines).toString();
    const DataReply r = cbks();
    QVERIFY2(r.ok, qPrintable(r.answer));
    QCOMPARE(m_set->scalar(lines).toString(), before);
}

void TestStockBalance::orderAsTheEngineSorts()
{
    // Same-day movements in and out, numbers whose order differs between case folds ("a5" before
    // "B3", "S_1" before "SA1"), the style typed in lower case on some lines; the style goes
    // negative, so that every movement is listed in the order of the walk.
    const QString y = QStringLiteral("Y");
    // The order expected on the first day is t1 (incoming), then a5, b01, B3, S_1, SA1; on the
    // second r0, R1, then p1. The balance runs 1, -1, -2, -3, -4, -5, -3, 7, 6. Were b200 and B200
    // taken for two styles, the walk would split.
    QCOMPARE(save(DocumentKind::Sales, doc("B3", "2025-03-01", "B200", {1})), y);
    QCOMPARE(save(DocumentKind::Sales, doc("a5", "2025-03-01", "b200", {2})), y);
    QCOMPARE(save(DocumentKind::Sales, doc("SA1", "2025-03-01", "B200", {1})), y);
    QCOMPARE(save(DocumentKind::Sales, doc("S_1", "2025-03-01", "b200", {1})), y);
    QCOMPARE(save(DocumentKind::SalesReturn, doc("t1", "2025-03-01", "B200", {1})), y);
    QCOMPARE(save(DocumentKind::PosBill, doc("b01", "2025-03-01", "B200", {1})), y);
    QCOMPARE(save(DocumentKind::PurchaseReceipt, doc("R1", "2025-03-02", "b200", {10}, "10")), y);
    QCOMPARE(save(DocumentKind::PurchaseReturn, doc("p1", "2025-03-02", "B200", {1})), y);
    QCOMPARE(save(DocumentKind::PurchaseReceipt, doc("r0", "2025-03-02", "B200", {2}, "30")), y);
    const DataReply r = cbks();
    QVERIFY2(r.ok, qPrintable(r.answer));
    QStringList walked;
    for (int i = 0; i < r.data.rowCount(); ++i)
        walked << r.data.value(i, "noid").toString() + QLatin1Char(':') + r.data.value(i, "mytype").toString();
    // Lets the database sort the same movements by the walk's rule: style, date, incoming before
    // outgoing, number, type, line. The columns' own collation decides how letter case counts, and
    // the procedure has to match it.
    const QString sorted = m_set->scalar(QStringLiteral(
        "SELECT group_concat(NOID || ':' || mytype, ',') FROM (SELECT NOID, mytype FROM V_MOVE "
        "ORDER BY K_ID, BDATE, CASE WHEN Q > 0 THEN 0 ELSE 1 END, NOID, mytype, LINE)")).toString();
    QCOMPARE(walked.join(QLatin1Char(',')), sorted);
    // Nine documents with one line each. The count also rules out two empty texts comparing equal,
    // and it backs the checks below, where indexOf would return -1 for a missing entry.
    QCOMPARE(walked.size(), 9);
    QVERIFY(walked.indexOf(QStringLiteral("a5:54")) < walked.indexOf(QStringLiteral("B3:54")));
    QVERIFY(walked.indexOf(QStringLiteral("S_1:54")) < walked.indexOf(QStringLiteral("SA1:54")));
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestStockBalance)
#include "tst_stockbalance.moc"
