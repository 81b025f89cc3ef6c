// The sale (211), purchase return (202), sales return (212) and branch order request (215)
// against a real account set, driven through their windows as the user drives them: typed
// cells, OK, the list's actions. What the saves leave in the stock, the cost and the goods
// colour and stock rows; the amount upkeep of tag price, discount and actual price; refusals.
#include "tradetestenv.h"

#include "modules/trade/vq200.h"
#include "modules/trade/windows/receiptsql.h"
#include "modules/trade/windows/salesdocs.h"

#include "platform/admin/packageentry.h"
#include "platform/kemo/ui/guard.h"

#include "platform/kemo/ui/testsupport/windowinput.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QtTest>

using namespace zarvo::ui;
using zarvo::testutil::typeCell;
using zarvo::testutil::whenModal;
using zarvo::trade::TTradeDocEntry;
using zarvo::trade::TTradeDocFilter;
using zarvo::trade::TTradeDocList;
using zarvo::tradetest::TradeTestEnv;

namespace {

// Opens the modules without the cost right. The tests therefore read costs and cost amounts from
// the tables, not from the grids.
Trecord record(int module)
{
    return zarvo::testutil::uiRecord(module, false);
}

// The cells are typed in the order given, and the order matters: typing a price, a discount or an
// amount recalculates the others from what the line holds by then.
struct LineInput {
    QString goods;
    QVector<QPair<QString, QString>> cells;
};

// The filter is accepted just as it opens, so the list shows what its preset range holds.
void openList(TTradeDocList &list, int module)
{
    whenModal([] {
        if (auto *f = qobject_cast<TTradeDocFilter *>(QApplication::activeModalWidget()))
            f->ClickOk();
    });
    list.InitForm(record(module));
}

// The result includes the quotation marks, so it can be joined directly to a comparison in SQL
// text.
QString q(const QString &s)
{
    return zarvo::quoted(s);
}

// A receipt of `qty` pieces of A100 colour 01 in size slot 1 at `price`, straight into the set.
QString receiptBatch(const QString &noid, const QString &ck, int qty, const QString &price)
{
    // Builds the SQL text of a complete receipt without opening a window. Nothing is written until
    // the caller runs it.
    zarvo::trade::ReceiptHead h;
    h.mode = QStringLiteral("Add");
    h.noid = noid;
    h.state = QStringLiteral("0");
    h.supplier = QStringLiteral("S01");
    h.warehouse = ck;
    h.bdate = zarvo::today().toString(Qt::ISODate);
    h.sendId = QStringLiteral("01");
    h.ywId = QStringLiteral("0001");
    h.jyId = QStringLiteral("1");
    h.userId = QStringLiteral("admin");
    zarvo::trade::ReceiptLine l;
    l.kId = QStringLiteral("A100");
    l.colId = QStringLiteral("01");
    // The quantities are texts, so each slot is given "0" before the one in use is set.
    for (auto &s : l.qty)
        s = QStringLiteral("0");
    // The index is the size slot: 1 stands for S1 in a document line and for K1 in the stock row.
    l.qty[1] = QString::number(qty);
    l.price = price;
    // parse hands its result back through a pointer, so a lambda called on the spot turns it into
    // a value. For 15 pieces at "10" the amount is 150.
    l.money = zarvo::trade::lineAmount(qty, [&] {
                  zarvo::Decimal d;
                  zarvo::Decimal::parse(price, &d);
                  return d;
              }()).toString();
    return zarvo::trade::receiptSaveBatch(h, {l}, {}, false);
}

} // namespace

// The tests share one account set. Those that check stock call stockOf first and so do not depend
// on the documents an earlier test has left.
class TestSalesDocs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_env.stop(); }
    void init();
    void saleAtAverageCost();
    void saleAboveStockRefused();
    void amountUpkeep();
    void discounts_data();
    void discounts();
    void saleRounding_data();
    void saleRounding();
    void warehouseLocks();
    void returnsTotalsAndRows();
    void settlementOnAccountNotOffered();
    void branchOrder();
    void orderLinesIntoSale();
    void textsAndRights();
    void builderPieces();
    void moduleEntry();
    void screenshots();

private:
    // Fills the head and lines of an open entry and presses OK; the number, or "" when the
    // entry stayed open (then `keep` leaves it open, else it is left with Cancel).
    QString fillAndSave(TTradeDocEntry *e, const QVector<LineInput> &lines, bool keep = false);
    void fillHead(TTradeDocEntry *e);
    void fillLines(TTradeDocEntry *e, const QVector<LineInput> &lines);
    QString addThroughList(TTradeDocList &list, const QVector<LineInput> &lines);
    QVariant scalar(const QString &sql) { return m_env.scalar(sql); }
    // The stock of A10001 in warehouse 01 is set to `qty` pieces in slot 1 at cost 10.
    void stockOf(int qty);
    TradeTestEnv m_env;
    // Counted up for each receipt stockOf writes, so the numbers run R1, R2 and on without
    // repeating within a run.
    int m_seq = 0;
};

void TestSalesDocs::initTestCase()
{
    QVERIFY2(m_env.start(), qPrintable(m_env.error));
}

void TestSalesDocs::init()
{
    // Messages of the test before are dropped, and the answer to questions is y again.
    m_env.takeShown();
    m_env.answer = QLatin1Char('y');
    G_SK() = true;
    G_SKSTR() = QStringLiteral("0");
    // Tests change the user, the rights switch, the warehouse and the three parameters below.
    // Setting them here keeps such a change from reaching the next test.
    G_CHKCK() = false;
    G_UserId() = QStringLiteral("admin");
    G_ckid() = QStringLiteral("01");
    G_CkName() = QStringLiteral("總倉");
    // With "1", a typed tag price keeps the discount and moves the price. amountUpkeep switches
    // this over halfway.
    GPARAM11() = QStringLiteral("1");
    // Amounts are kept to 2 decimals and, by rule 1, rounded to the nearest. saleRounding runs
    // through other pairs of these two values.
    GPARAM19() = 2;
    GPARAM20() = 1;
}

// The document tables are emptied whole, orders and returns included. orderLinesIntoSale relies on
// this when it expects one order to be offered, and the tests that count rows rely on it too.
void TestSalesDocs::stockOf(int qty)
{
    // Clear every document of A100 so the stock is what the new receipt brings.
    QCOMPARE(m_env.run(QStringLiteral(
                 "DELETE FROM D8201A; DELETE FROM D8201; DELETE FROM D8102A; DELETE FROM D8102; "
                 "DELETE FROM D8202A; DELETE FROM D8202; DELETE FROM D8101A; DELETE FROM D8101; "
                 "DELETE FROM D8203A; DELETE FROM D8203;")),
             QStringLiteral("Y"));
    // Quantities and costs are zeroed for all goods, so that the receipt that follows determines
    // the average cost alone.
    QCOMPARE(m_env.run(QStringLiteral("UPDATE D1802 SET K0=0,K1=0,K2=0,K3=0,K4=0; "
                                      "UPDATE D1800 SET KC=0, MONEY=0, DJ=0;")),
             QStringLiteral("Y"));
    // With 0 the account set is left without stock and no receipt is written.
    if (qty > 0) {
        // The stock comes in through a real receipt batch, so that quantity, value and average
        // cost arise together. stockOf(15) leaves 15 pieces, a value of 150 and a cost of 10.
        QCOMPARE(m_env.run(receiptBatch(QStringLiteral("R%1").arg(++m_seq), "01", qty, "10")),
                 QStringLiteral("Y"));
    }
}

// Fills the head just where the partner is still empty. An edited document and a head typed by the
// test keep their values. The other two codes depend on the same check, so a test that sets the
// partner has to set them as well.
void TestSalesDocs::fillHead(TTradeDocEntry *e)
{
    // An entry without a partner field has a null pointer here, and its head is then left as it
    // opened.
    if (e->KH_GYS_ID && e->KH_GYS_ID->text().isEmpty()) {
        // The partner's table tells customers from suppliers, and the code has to exist in the
        // right one.
        const bool customer = e->Spec().partner == QLatin1String("d1102");
        e->KH_GYS_ID->setText(customer ? QStringLiteral("C01") : QStringLiteral("S01"));
        e->YW_ID->setText(QStringLiteral("0001"));
        e->SEND_ID->setText(QStringLiteral("01"));
    }
}

// The head comes first: typing lines moves the focus out of the head's edits, whose checks on
// leaving would otherwise speak up about an empty partner whenever the window is active.
void TestSalesDocs::fillLines(TTradeDocEntry *e, const QVector<LineInput> &lines)
{
    fillHead(e);
    TDBGridEh *g = e->DBGridEh();
    for (const LineInput &l : lines) {
        e->AddLine();
        // AddLine appends, so the new line is the last row even when the entry already holds
        // lines.
        const int row = e->AdoQry_Main()->rowCount() - 1;
        // The goods come first, because picking them fills in tag price, discount and price. Cells
        // typed afterwards then replace the picked values.
        typeCell(g, row, QStringLiteral("K_ID"), l.goods);
        for (const auto &c : l.cells)
            typeCell(g, row, c.first, c.second);
    }
}

// With no lines given it completes the head and presses OK, for tests that have already typed
// their lines.
QString TestSalesDocs::fillAndSave(TTradeDocEntry *e, const QVector<LineInput> &lines, bool keep)
{
    // Read while the entry is open. On success this is the number the saved document is looked up
    // by.
    const QString noid = e->Edit1->text();
    fillLines(e, lines);
    e->ClickOk();
    // An entry still visible after OK means that the save was refused.
    if (e->isVisible()) {
        // The caller then has to close the entry itself, or the action that opened it does not
        // return.
        if (keep)
            return {};
        // The answer is n just while Cancel runs. It is shared with later questions, so y is put
        // back directly afterwards.
        m_env.answer = QLatin1Char('n');
        e->ClickCancel();
        m_env.answer = QLatin1Char('y');
        return {};
    }
    return noid;
}

// The callback runs inside the modal entry that Act_AddExecute opens, so the number is set by the
// time that call returns. It is empty after a refusal.
QString TestSalesDocs::addThroughList(TTradeDocList &list, const QVector<LineInput> &lines)
{
    QString noid;
    whenModal([&] { noid = fillAndSave(list.Entry(), lines); });
    list.Act_AddExecute();
    return noid;
}

// ---- sale ---------------------------------------------------------------------------------------

void TestSalesDocs::saleAtAverageCost()
{
    // Start: 15 pieces worth 150, so the average cost is 10.
    stockOf(15);
    TF3211 list;
    openList(list, 211);
    const QString noid = addThroughList(list, {{"A10001", {{"S1", "5"}, {"SJ", "99"}}}});
    // On a refusal the text of the messages is printed, which tells why nothing was saved.
    QVERIFY2(!noid.isEmpty(), qPrintable(m_env.takeShown().join('\n')));
    const QString n = q(noid);
    QCOMPARE(m_env.set().stock("A10001", "01").value(1), 10);
    // The line carries the average cost, not the price typed.
    QCOMPARE(scalar("SELECT DJ FROM D8201A WHERE NOID=" + n).toDouble(), 10.0);
    // 5 pieces at the cost of 10 make 50. The amount sold, 5 × 99 = 495, goes into the head's
    // TOLMONEY.
    QCOMPARE(scalar("SELECT MONEY FROM D8201A WHERE NOID=" + n).toDouble(), 50.0);
    QCOMPARE(scalar("SELECT SJ FROM D8201A WHERE NOID=" + n).toDouble(), 99.0);
    // The tag price stays that of the style, although 99 was typed as the price.
    QCOMPARE(scalar("SELECT ODJ FROM D8201A WHERE NOID=" + n).toDouble(), 39.0);
    QCOMPARE(scalar("SELECT TOLMONEY FROM D8201 WHERE NOID=" + n).toDouble(), 495.0);
    // The value left in stock is 150 − 50.
    QCOMPARE(scalar("SELECT MONEY FROM D1800 WHERE K_ID='A100'").toDouble(), 100.0);
    // The list row shows the total written back, and the footer sums it.
    QVERIFY(list.AdoQry_Main()->locate("noid", noid));
    QCOMPARE(list.AdoQry_Main()->asDecimal("TOLMONEY").toString(2), QStringLiteral("495.00"));
    QCOMPARE(list.DBGridEh()->FooterSum("TOLMONEY").toString(2), QStringLiteral("495.00"));
    // Edited back to 2 pieces: the stock and the cost follow, the line is repriced.
    whenModal([&] {
        // The entry opens with the saved line in row 0. The list's cursor stands on this document
        // because of the locate above.
        TTradeDocEntry *e = list.Entry();
        typeCell(e->DBGridEh(), 0, "S1", "2");
        e->ClickOk();
    });
    list.Act_ModifyExecute();
    // 15 − 2 and not 10 − 2: an edit first gives back the 5 pieces of the saved version.
    QCOMPARE(m_env.set().stock("A10001", "01").value(1), 13);
    QCOMPARE(scalar("SELECT MONEY FROM D8201A WHERE NOID=" + n).toDouble(), 20.0);
    // The cost follows in the same way, 150 − 20 = 130, and the head's total becomes 2 × 99 = 198.
    QCOMPARE(scalar("SELECT MONEY FROM D1800 WHERE K_ID='A100'").toDouble(), 130.0);
    QCOMPARE(scalar("SELECT TOLMONEY FROM D8201 WHERE NOID=" + n).toDouble(), 198.0);
}

// One piece more than the stock holds. The refusal has to leave tables, stock and list untouched
// and keep the typed line in the open entry.
void TestSalesDocs::saleAboveStockRefused()
{
    stockOf(15);
    TF3211 list;
    openList(list, 211);
    QStringList shown;
    int linesLeft = -1;
    bool open = false;
    whenModal([&] {
        TTradeDocEntry *e = list.Entry();
        // The entry is kept open so that its lines and visibility can be read before it is
        // cancelled.
        fillAndSave(e, {{"A10001", {{"S1", "16"}}}}, true);
        shown = m_env.takeShown();
        open = e->isVisible();
        linesLeft = e->AdoQry_Main()->rowCount();
        m_env.answer = QLatin1Char('n');
        e->ClickCancel();
        m_env.answer = QLatin1Char('y');
    });
    list.Act_AddExecute();
    // The checks stand outside the callback, where the dialog is already closed and a failure
    // cannot leave it hanging.
    QVERIFY(open);
    QCOMPARE(linesLeft, 1);
    QVERIFY2(shown.join('\n').contains(QStringLiteral("庫存不足")), qPrintable(shown.join('\n')));
    // Neither a head nor a line may remain. Zero is the right count because stockOf has emptied
    // both tables.
    QCOMPARE(scalar("SELECT COUNT(*) FROM D8201").toInt(), 0);
    QCOMPARE(scalar("SELECT COUNT(*) FROM D8201A").toInt(), 0);
    QCOMPARE(m_env.set().stock("A10001", "01").value(1), 15);
    QCOMPARE(list.AdoQry_Main()->rowCount(), 0);
}

// Works inside one open entry that is cancelled at the end, so it needs no stock and saves
// nothing. Every step builds on the values the step before has left.
void TestSalesDocs::amountUpkeep()
{
    TF3211 list;
    openList(list, 211);
    whenModal([&] {
        TTradeDocEntry *e = list.Entry();
        zarvo::Dataset *d = e->AdoQry_Main();
        TDBGridEh *g = e->DBGridEh();
        // Reads a field of the current line with two decimals, so the expected texts show rounded
        // values.
        auto text = [d](const char *f) { return d->asDecimal(QLatin1String(f)).toString(2); };
        fillLines(e, {{"A10001", {{"S0", "2"}}}});
        // Picking: tag price = the style's price, no discount.
        QCOMPARE(text("ODJ"), QStringLiteral("39.00"));
        QCOMPARE(text("ZK"), QStringLiteral("1.00"));
        QCOMPARE(text("SJ"), QStringLiteral("39.00"));
        // 2 pieces at 39.
        QCOMPARE(text("SMONEY"), QStringLiteral("78.00"));
        QCOMPARE(text("OMONEY"), QStringLiteral("78.00"));
        // A third piece in another slot: the amounts go by the total of the slots, 3 × 39 = 117.
        typeCell(g, 0, "S1", "1");   // quantity: both amounts
        QCOMPARE(text("SMONEY"), QStringLiteral("117.00"));
        QCOMPARE(text("OMONEY"), QStringLiteral("117.00"));
        // 39 × 0.8 = 31.20, and three of them make 93.60. OMONEY is the amount at the tag price,
        // so the discount does not touch it.
        typeCell(g, 0, "ZK", "0.8");   // discount: price and amount
        QCOMPARE(text("SJ"), QStringLiteral("31.20"));
        QCOMPARE(text("SMONEY"), QStringLiteral("93.60"));
        QCOMPARE(text("OMONEY"), QStringLiteral("117.00"));
        // 30 / 39 = 0.769, rounded to 0.77. The amount comes from the typed price, not from the
        // rounded discount.
        typeCell(g, 0, "SJ", "30");   // price: the discount follows
        QCOMPARE(d->asDecimal("ZK").toString(2), QStringLiteral("0.77"));
        QCOMPARE(text("SMONEY"), QStringLiteral("90.00"));
        // 60 / 3 = 20 as the price, then 20 / 39 = 0.513, rounded to 0.51.
        typeCell(g, 0, "SMONEY", "60");   // amount: the price and the discount follow
        QCOMPARE(text("SJ"), QStringLiteral("20.00"));
        QCOMPARE(d->asDecimal("ZK").toString(2), QStringLiteral("0.51"));
        QCOMPARE(text("OMONEY"), QStringLiteral("117.00"));
        // Tag price with GPARAM11 "1": the discount stays, the price follows.
        typeCell(g, 0, "ODJ", "50");
        QCOMPARE(d->asDecimal("ZK").toString(2), QStringLiteral("0.51"));
        // The discount counts as shown: 50 × 0.51 = 25.50, where 20 / 39 unrounded would have
        // given 25.64. Three pieces then make 76.50, against 150 at the tag price.
        QCOMPARE(text("SJ"), QStringLiteral("25.50"));
        QCOMPARE(text("OMONEY"), QStringLiteral("150.00"));
        QCOMPARE(text("SMONEY"), QStringLiteral("76.50"));
        // ... otherwise the price stays and the discount follows.
        GPARAM11() = QStringLiteral("0");
        // 25.50 / 100 = 0.255, rounded to 0.26.
        typeCell(g, 0, "ODJ", "100");
        QCOMPARE(text("SJ"), QStringLiteral("25.50"));
        QCOMPARE(d->asDecimal("ZK").toString(2), QStringLiteral("0.26"));
        // A tag price of 0 keeps the discount when the price is typed.
        typeCell(g, 0, "ODJ", "0");
        // With a tag price of 0 there is nothing to divide the price by, so 0.26 stays.
        typeCell(g, 0, "SJ", "12");
        QCOMPARE(d->asDecimal("ZK").toString(2), QStringLiteral("0.26"));
        // A total of 0: typing the amount leaves the price.
        typeCell(g, 0, "S0", "0");
        // Both slots used above have to be emptied to bring the total to 0.
        typeCell(g, 0, "S1", "0");
        // An amount cannot be spread over 0 pieces, so the price typed before, 12, stays.
        typeCell(g, 0, "SMONEY", "80");
        QCOMPARE(text("SJ"), QStringLiteral("12.00"));
        // None of the entries above, the zeros included, may have raised a message.
        QCOMPARE(m_env.takeShown(), QStringList());
        m_env.answer = QLatin1Char('n');
        e->ClickCancel();
        m_env.answer = QLatin1Char('y');
    });
    list.Act_AddExecute();
}

// The limit for a typed discount lies between 9.99, which is taken, and 10, which is refused. A
// negative one is refused as well.
void TestSalesDocs::discounts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");   // "" refused
    QTest::newRow("0.85") << "0.85" << "0.85";
    QTest::newRow("1") << "1" << "1";
    QTest::newRow("9.99") << "9.99" << "9.99";
    QTest::newRow("10") << "10" << "";
    QTest::newRow("12.5") << "12.5" << "";
    QTest::newRow("-1") << "-1" << "";
}

void TestSalesDocs::discounts()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    stockOf(15);
    TF3211 list;
    openList(list, 211);
    QStringList shown;
    QString zkInGrid;
    QString noid;
    whenModal([&] {
        TTradeDocEntry *e = list.Entry();
        // A valid 0.5 is typed first, so that a refused value has something to fall back to.
        fillLines(e, {{"A10001", {{"S1", "2"}, {"ZK", "0.5"}}}});
        typeCell(e->DBGridEh(), 0, "ZK", typed);
        // Taken before OK is pressed, so that just the message about the cell is counted.
        shown = m_env.takeShown();
        zkInGrid = e->AdoQry_Main()->asDecimal("ZK").toString(2);
        noid = fillAndSave(e, {});
    });
    list.Act_AddExecute();
    // A refused cell does not block the document: it is saved with the discount it had before.
    QVERIFY(!noid.isEmpty());
    const QString zk = scalar("SELECT ZK FROM D8201A WHERE NOID=" + q(noid)).toString();
    if (stored.isEmpty()) {
        QVERIFY2(shown.size() == 1, qPrintable(shown.join(QStringLiteral(" | "))));
        QVERIFY(shown.first().startsWith(QStringLiteral("5:")));
        QCOMPARE(zkInGrid, QStringLiteral("0.50"));   // the cell keeps its value
        QCOMPARE(zk.toDouble(), 0.5);
        // 39 × 0.5: the refused value has not reached the price either.
        QCOMPARE(scalar("SELECT SJ FROM D8201A WHERE NOID=" + q(noid)).toDouble(), 19.5);
    } else {
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QStringLiteral(" | "))));
        QCOMPARE(zk.toDouble(), stored.toDouble());
        // For 0.85 this is 33.15 and for 9.99 it is 389.61. QCOMPARE allows the usual tolerance
        // for doubles.
        QCOMPARE(scalar("SELECT SJ FROM D8201A WHERE NOID=" + q(noid)).toDouble(),
                 39 * stored.toDouble());
    }
    // A discount computed from a price above the tag price is kept whatever its size.
    if (typed == QLatin1String("1")) {
        // This part does not depend on the data row, so it is run for one of them.
        QString noid2;
        whenModal([&] {
            TTradeDocEntry *e = list.Entry();
            fillLines(e, {{"A10001", {{"S1", "1"}, {"SJ", "500"}}}});
            noid2 = fillAndSave(e, {});
        });
        list.Act_AddExecute();
        QVERIFY(!noid2.isEmpty());
        // 500 / 39 = 12.82 lies above the limit for typed discounts, yet it is stored because it
        // was calculated.
        QCOMPARE(scalar("SELECT ZK FROM D8201A WHERE NOID=" + q(noid2)).toDouble(), 12.82);
        QCOMPARE(scalar("SELECT SJ FROM D8201A WHERE NOID=" + q(noid2)).toDouble(), 500.0);
    }
}

// 10.005 lies halfway between two cents, so the rules part: nearest and up give 10.01, down gives
// 10.00. Rule 1 is nearest, 2 is up and 3 is down. The expected texts have two decimals even where
// fewer are kept, so "up 1" reads 10.10.
void TestSalesDocs::saleRounding_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("amount");
    // 3 × 3.335 = 10.005
    QTest::newRow("nearest 2") << 1 << 2 << "10.01";
    QTest::newRow("up 2") << 2 << 2 << "10.01";
    QTest::newRow("down 2") << 3 << 2 << "10.00";
    QTest::newRow("nearest 0") << 1 << 0 << "10.00";
    QTest::newRow("up 1") << 2 << 1 << "10.10";
    QTest::newRow("down 1") << 3 << 1 << "10.00";
}

void TestSalesDocs::saleRounding()
{
    QFETCH(int, rule);
    QFETCH(int, decimals);
    QFETCH(QString, amount);
    stockOf(15);
    // Set before the entry opens, over the values from init, which puts them back for the next
    // test.
    GPARAM19() = decimals;
    GPARAM20() = rule;
    TF3211 list;
    openList(list, 211);
    QString noid;
    whenModal([&] {
        noid = fillAndSave(list.Entry(), {{"A10001", {{"S1", "3"}, {"SJ", "3.335"}}}});
    });
    list.Act_AddExecute();
    QVERIFY(!noid.isEmpty());
    // Compared as decimal text, because 10.005 has no exact value as a double and a tolerance
    // could hide a wrong cent.
    QCOMPARE(zarvo::Decimal::fromVariant(scalar("SELECT SMONEY FROM D8201A WHERE NOID=" + q(noid)))
                 .toString(2),
             amount);
    // With a single line the head's total has to equal the rounded line, so rounding must not
    // differ between the two.
    QCOMPARE(zarvo::Decimal::fromVariant(scalar("SELECT TOLMONEY FROM D8201 WHERE NOID=" + q(noid)))
                 .toString(2),
             amount);
}

void TestSalesDocs::warehouseLocks()
{
    stockOf(15);
    TF3211 sales;
    openList(sales, 211);
    bool before = false, after = false;
    QString noid;
    whenModal([&] {
        TTradeDocEntry *e = sales.Entry();
        // Read before and after the first line: the warehouse can be chosen while the document is
        // empty and is fixed once it has a line.
        before = e->CK_ID->isEnabled();
        fillLines(e, {{"A10001", {{"S1", "1"}}}});
        after = e->CK_ID->isEnabled();
        noid = fillAndSave(e, {});
    });
    sales.Act_AddExecute();
    QVERIFY(before);
    QVERIFY(!after);
    QVERIFY(!noid.isEmpty());
    // Edit: the number and the warehouse are locked; the partner only in the purchase return.
    auto locks = [this](TTradeDocList &list) {
        QStringList out;
        whenModal([&] {
            TTradeDocEntry *e = list.Entry();
            // The three members have different widget types, so each is cast to give the list a
            // single element type.
            for (QWidget *w : {static_cast<QWidget *>(e->Edit1), static_cast<QWidget *>(e->CK_ID),
                               static_cast<QWidget *>(e->KH_GYS_ID)}) {
                // A field counts as locked whether it is marked read-only by the window or
                // disabled as a widget.
                if (e->IsLocked(w) || !w->isEnabled())
                    out << w->objectName();
            }
            m_env.answer = QLatin1Char('n');
            e->ClickCancel();
            m_env.answer = QLatin1Char('y');
        });
        // Opens the document under the list's cursor, so the caller has to place the cursor first.
        list.Act_ModifyExecute();
        return out;
    };
    QVERIFY(sales.AdoQry_Main()->locate("noid", noid));
    // KH_GYS_ID is missing here: the customer of a saved sale can still be changed.
    QCOMPARE(locks(sales), (QStringList{"Edit1", "CK_ID"}));
    TF3202 returns;
    openList(returns, 202);
    QVERIFY(!addThroughList(returns, {{"A10001", {{"S1", "1"}}}}).isEmpty());
    // The list was empty before, so the new return is the row that gets edited.
    QCOMPARE(locks(returns), (QStringList{"Edit1", "CK_ID", "KH_GYS_ID"}));
}

// ---- returns ------------------------------------------------------------------------------------

void TestSalesDocs::returnsTotalsAndRows()
{
    // Gives A100 an average cost of 10, while B200 has none.
    stockOf(15);
    // B200 colour 02 has no goods-colour row yet; warehouse 02 no stock row for A10001.
    QCOMPARE(m_env.run("DELETE FROM D1802 WHERE WL_ID='A10001' AND CK_ID='02'; "
                       "DELETE FROM D1802 WHERE WL_ID='B20002'; "
                       "DELETE FROM D1801 WHERE WL_ID='B20002'"),
             QStringLiteral("Y"));
    // Two lines share A10001 in different sizes, to show that they lead to one stock row. The
    // amounts are 67, 20 and 21.75, together 108.75.
    const QVector<LineInput> lines = {{"A10001", {{"S1", "2"}, {"SJ", "33.5"}}},
                                      {"A10001", {{"S2", "1"}, {"SJ", "20"}}},
                                      {"B20002", {{"S0", "3"}, {"SJ", "7.25"}}}};
    // A sales return into 02.
    G_ckid() = QStringLiteral("02");
    G_CkName() = QStringLiteral("門市");
    TF3212 sr;
    openList(sr, 212);
    const QString srNo = addThroughList(sr, lines);
    QVERIFY2(!srNo.isEmpty(), qPrintable(m_env.takeShown().join('\n')));
    // The new document has taken its warehouse from the global set above.
    QCOMPARE(scalar("SELECT CK_ID FROM D8202 WHERE NOID=" + q(srNo)).toString(), QString("02"));
    QCOMPARE(m_env.set().stock("A10001", "02").value(1), 2);
    QCOMPARE(m_env.set().stock("B20002", "02").value(0), 3);
    // The missing goods-colour row has been added once, and the next line shows that the existing
    // one for A10001 was not doubled.
    QCOMPARE(scalar("SELECT COUNT(*) FROM D1801 WHERE WL_ID='B20002'").toInt(), 1);
    QCOMPARE(scalar("SELECT COUNT(*) FROM D1801 WHERE WL_ID='A10001'").toInt(), 1);
    // The stock row deleted above is there again, once for the two lines.
    QCOMPARE(scalar("SELECT COUNT(*) FROM D1802 WHERE WL_ID='A10001' AND CK_ID='02'").toInt(), 1);
    const double newTotal = scalar("SELECT TOLMONEY FROM D8202 WHERE NOID=" + q(srNo)).toDouble();
    QCOMPARE(newTotal, 2 * 33.5 + 20 + 3 * 7.25);
    // Repriced from the average cost: 10 for A100, 0 for B200.
    QCOMPARE(scalar("SELECT SUM(MONEY) FROM D8202A WHERE NOID=" + q(srNo)).toDouble(), 30.0);
    // No total column in the sales return list.
    QVERIFY(!sr.DBGridEh()->ColumnFields().contains("TOLMONEY", Qt::CaseInsensitive));
    // Edited (a note only) and saved: the same total as the new one; lines rewritten once.
    QVERIFY(sr.AdoQry_Main()->locate("noid", srNo));
    // Changing the note alone still sends the whole document through the save, so it shows whether
    // lines and stock are replaced or added a second time.
    whenModal([&] {
        TTradeDocEntry *e = sr.Entry();
        e->NOTE->setText(QStringLiteral("改"));
        e->ClickOk();
    });
    sr.Act_ModifyExecute();
    QCOMPARE(scalar("SELECT TOLMONEY FROM D8202 WHERE NOID=" + q(srNo)).toDouble(), newTotal);
    // Still three lines and not six.
    QCOMPARE(scalar("SELECT COUNT(*) FROM D8202A WHERE NOID=" + q(srNo)).toInt(), 3);
    // 2 and not 4: the old quantities are taken back before the lines are booked again.
    QCOMPARE(m_env.set().stock("A10001", "02").value(1), 2);
    QCOMPARE(scalar("SELECT COUNT(*) FROM D1801 WHERE WL_ID='B20002'").toInt(), 1);

    // A purchase return out of 01: same total new and edited, lines at the average cost.
    G_ckid() = QStringLiteral("01");
    TF3202 pr;
    openList(pr, 202);
    // 4 of the 15 pieces go back at 11. The line's cost amount is 4 × 10 = 40, while the head's
    // total is 4 × 11 = 44.
    const QString prNo = addThroughList(pr, {{"A10001", {{"S1", "4"}, {"SJ", "11"}}}});
    QVERIFY2(!prNo.isEmpty(), qPrintable(m_env.takeShown().join('\n')));
    QCOMPARE(m_env.set().stock("A10001", "01").value(1), 11);
    QCOMPARE(scalar("SELECT DJ FROM D8102A WHERE NOID=" + q(prNo)).toDouble(), 10.0);
    QCOMPARE(scalar("SELECT MONEY FROM D8102A WHERE NOID=" + q(prNo)).toDouble(), 40.0);
    QCOMPARE(scalar("SELECT SJ FROM D8102A WHERE NOID=" + q(prNo)).toDouble(), 11.0);
    QCOMPARE(scalar("SELECT TOLMONEY FROM D8102 WHERE NOID=" + q(prNo)).toDouble(), 44.0);
    QVERIFY(pr.AdoQry_Main()->locate("noid", prNo));
    whenModal([&] {
        TTradeDocEntry *e = pr.Entry();
        // 48 / 4 = 12 becomes the new price.
        typeCell(e->DBGridEh(), 0, "SMONEY", "48");   // the amount typed: price follows
        QCOMPARE(e->AdoQry_Main()->asDecimal("SJ").toString(2), QStringLiteral("12.00"));
        e->ClickOk();
    });
    pr.Act_ModifyExecute();
    QCOMPARE(scalar("SELECT TOLMONEY FROM D8102 WHERE NOID=" + q(prNo)).toDouble(), 48.0);
    QCOMPARE(scalar("SELECT SJ FROM D8102A WHERE NOID=" + q(prNo)).toDouble(), 12.0);
    // More than the stock holds is refused.
    QStringList shown;
    whenModal([&] {
        // 12 pieces against the 11 still in stock. The entry is cancelled by fillAndSave, and the
        // messages are read afterwards.
        fillAndSave(pr.Entry(), {{"A10001", {{"S1", "12"}}}});
        shown = m_env.takeShown();
    });
    pr.Act_AddExecute();
    QVERIFY(shown.join('\n').contains(QStringLiteral("庫存不足")));
    // Still the one return from before.
    QCOMPARE(scalar("SELECT COUNT(*) FROM D8102").toInt(), 1);
}

void TestSalesDocs::settlementOnAccountNotOffered()
{
    // The insert takes effect just where code 2 is missing, so the test also runs on an account
    // set that already has it.
    QCOMPARE(m_env.run("INSERT INTO D1010 (JY_ID, JY_NAME, PYM) SELECT '2', '記帳', 'JZ' "
                       "WHERE NOT EXISTS (SELECT 1 FROM D1010 WHERE JY_ID='2')"),
             QStringLiteral("Y"));
    auto offered = [this](TTradeDocList &list, int module) {
        openList(list, module);
        QStringList codes;
        whenModal([&] {
            TTradeDocEntry *e = list.Entry();
            // An empty search text lists the lookup's rows without narrowing them.
            e->jyLookup->ShowLookup(QString());
            zarvo::Dataset *rows = e->jyLookup->Rows();
            for (int r = 0; r < rows->rowCount(); ++r)
                codes << rows->value(r, 0).toString().trimmed();
            // The lookup is closed before the entry is cancelled, as it belongs to the entry.
            e->jyLookup->CloseLookup();
            m_env.answer = QLatin1Char('n');
            e->ClickCancel();
            m_env.answer = QLatin1Char('y');
        });
        list.Act_AddExecute();
        return codes;
    };
    TF3202 pr;
    TF3212 sr;
    TF3211 sale;
    const QStringList a = offered(pr, 202), b = offered(sr, 212), c = offered(sale, 211);
    // An empty lookup would also lack code 2, so the lists have to hold something first.
    QVERIFY(!a.isEmpty());
    QVERIFY(!a.contains("2"));
    QVERIFY(!b.isEmpty());
    QVERIFY(!b.contains("2"));
    // The sale does offer it, which proves that the row exists and that the returns leave it out.
    QVERIFY(c.contains("2"));
}

// ---- branch order -------------------------------------------------------------------------------

void TestSalesDocs::branchOrder()
{
    stockOf(15);
    // Packs three row counts into one number: 2, 5 and 1 give 2005001. The parts stay apart while
    // D1802 and D1809 hold fewer than 1000 rows each. The result can pass the range of an int, so
    // it is read as a 64-bit number.
    auto rows = [this] {
        return scalar("SELECT (SELECT COUNT(*) FROM D1801) * 1000000 + (SELECT COUNT(*) FROM "
                      "D1802) * 1000 + (SELECT COUNT(*) FROM D1809)")
            .toLongLong();
    };
    QCOMPARE(m_env.run("DELETE FROM D1802 WHERE WL_ID='B20002'; "
                       "DELETE FROM D1801 WHERE WL_ID='B20002'"),
             QStringLiteral("Y"));
    // Taken after the rows of B20002 are deleted, so a goods-colour or stock row created by the
    // order would show as a difference.
    const qint64 before = rows();
    const QVector<int> stockBefore = m_env.set().stock("A10001", "01");
    TF3215 list;
    openList(list, 215);
    QVERIFY(!list.DBGridEh()->ColumnFields().contains("sk", Qt::CaseInsensitive));
    QVERIFY(!list.Action("Act_Check")->isVisible());
    const QString noid =
        addThroughList(list, {{"A10001", {{"S1", "6"}, {"SJ", "8.88"}}},
                              {"B20002", {{"S0", "2"}, {"SMONEY", "30"}}}});
    QVERIFY2(!noid.isEmpty(), qPrintable(m_env.takeShown().join('\n')));
    // An order is a request: it adds no goods-colour or stock rows and moves no pieces.
    QCOMPARE(rows(), before);
    QCOMPARE(m_env.set().stock("A10001", "01"), stockBefore);
    // The order keeps the typed price. A repriced line would carry the average cost of 10.
    QCOMPARE(scalar("SELECT DJ FROM D8203A WHERE WL_ID='A10001' AND NOID=" + q(noid)).toDouble(),
             8.88);
    // 6 × 8.88.
    QCOMPARE(scalar("SELECT MONEY FROM D8203A WHERE WL_ID='A10001' AND NOID=" + q(noid))
                 .toDouble(),
             53.28);
    // An amount typed with a size total: the price follows (as the receipt has it, SJ keeps).
    QCOMPARE(scalar("SELECT MONEY FROM D8203A WHERE WL_ID='B20002' AND NOID=" + q(noid))
                 .toDouble(),
             30.0);
    // The date changed on an edit is stored; the colour without a goods-colour row shows.
    QVERIFY(list.AdoQry_Main()->locate("noid", noid));
    int lines = 0;
    QString colours;
    whenModal([&] {
        TTradeDocEntry *e = list.Entry();
        lines = e->AdoQry_Main()->rowCount();
        for (int r = 0; r < lines; ++r)
            colours += e->AdoQry_Main()->value(r, "COL_NAME").toString();
        // A fixed date, different from the one the order was created with, so that the check on
        // BDATE tells the edit from the original.
        e->BDATE->SetDate(QDate(2026, 3, 4));
        e->ClickOk();
    });
    list.Act_ModifyExecute();
    QCOMPARE(lines, 2);
    // The name of colour 02 has to come from elsewhere than D1801, where B20002 has no row.
    QVERIFY(colours.contains(QStringLiteral("白")));
    QCOMPARE(scalar("SELECT BDATE FROM D8203 WHERE NOID=" + q(noid)).toString(),
             QStringLiteral("2026-03-04"));
    QVERIFY(!scalar("SELECT EDATE FROM D8203 WHERE NOID=" + q(noid)).toString().isEmpty());
    QCOMPARE(rows(), before);
    // The edit has written the lines again, and the typed price still stands.
    QCOMPARE(scalar("SELECT MONEY FROM D8203A WHERE WL_ID='A10001' AND NOID=" + q(noid))
                 .toDouble(),
             53.28);
}

void TestSalesDocs::orderLinesIntoSale()
{
    stockOf(15);
    // OR1 lies in warehouse 01 with 3 pieces at 5; OR2 lies in 02 and has no lines. The sale is
    // made in 01.
    QCOMPARE(m_env.run("INSERT INTO D8203 (NOID, CK_ID, BDATE, USER_ID) VALUES ('OR1', '01', "
                       "'2026-01-02', 'admin'); "
                       "INSERT INTO D8203 (NOID, CK_ID, BDATE, USER_ID) VALUES ('OR2', '02', "
                       "'2026-01-02', 'admin'); "
                       "INSERT INTO D8203A (NOID, WL_ID, K_ID, COL_ID, CK_ID, S1, S2, DJ, MONEY) "
                       "VALUES ('OR1', 'A10001', 'A100', '01', '01', 3, 0, 5, 15)"),
             QStringLiteral("Y"));
    TF3211 list;
    openList(list, 211);
    QStringList offered;
    QString noid;
    QStringList shownBlank;
    whenModal([&] {
        TTradeDocEntry *e = list.Entry();
        // Without a warehouse the double click gives a message and no order list, so nothing has
        // to be closed here.
        e->CK_ID->clear();
        QMetaObject::invokeMethod(e->DBGridEh(), "RowDoubleClicked", Q_ARG(int, 0));
        shownBlank = m_env.takeShown();
        e->CK_ID->setText(QStringLiteral("01"));
        // The order list is a dialog of the entry's own.
        auto *poll = new QTimer(e);
        // The order list runs modally inside the double click further down, so the test cannot act
        // after that call. The timer, set up beforehand, fires within the dialog's own event loop.
        QObject::connect(poll, &QTimer::timeout, e, [&, e, poll] {
            auto *d = e->findChild<QInputDialog *>(QStringLiteral("BranchOrderDialog"));
            // Not open yet, so the next tick looks again.
            if (!d || !d->isVisible())
                return;
            // Stopped before the dialog is accepted, so that a later tick does not handle it
            // twice.
            poll->stop();
            offered = d->comboBoxItems();
            d->setTextValue(offered.value(0));
            d->accept();
        });
        poll->start(20);
        // Returns after the timer has accepted the dialog and the order's lines are in the entry.
        QMetaObject::invokeMethod(e->DBGridEh(), "RowDoubleClicked", Q_ARG(int, 0));
        zarvo::Dataset *d = e->AdoQry_Main();
        QCOMPARE(d->rowCount(), 1);
        d->setCurrentRow(0);
        QCOMPARE(d->text("noid"), QStringLiteral("OR1"));
        // The 3 pieces come from the order, its price of 5 does not: the line gets the style's 39,
        // hence 117 as the amount.
        QCOMPARE(d->asInteger("S1"), 3);
        QCOMPARE(d->asInteger("STOT"), 3);
        QCOMPARE(d->asDecimal("SJ").toString(2), QStringLiteral("39.00"));   // priced as picked
        QCOMPARE(d->asDecimal("ODJ").toString(2), QStringLiteral("39.00"));
        QCOMPARE(d->asDecimal("SMONEY").toString(2), QStringLiteral("117.00"));
        QVERIFY(!e->CK_ID->isEnabled());
        // A line from an order keeps its unit.
        QVERIFY(!zarvo::ui::guarded([e] { e->DW_IDSetText(QStringLiteral("打")); }));
        // The refusal reaches the user as a message, and guarded reports it by returning false.
        QCOMPARE(m_env.takeShown(), QStringList{"5:從訂單取的銷售記錄不可更改單位!"});
        // A line without an order number may change its unit, which shows that the refusal depends
        // on this field.
        d->setFieldValue("noid", QString());
        QVERIFY(zarvo::ui::guarded([e] { e->DW_IDSetText(QStringLiteral("打")); }));
        // The order number is put back before saving, so that the line is stored as one taken from
        // OR1.
        d->setFieldValue("noid", QStringLiteral("OR1"));
        d->post();
        noid = fillAndSave(e, {});
    });
    list.Act_AddExecute();
    QVERIFY(shownBlank.join('\n').contains(QStringLiteral("在選擇訂單前應先填寫一個有效的倉庫!")));
    // OR2 belongs to warehouse 02 and is not offered for a sale in 01.
    QCOMPARE(offered.size(), 1);
    QVERIFY(offered.first().startsWith(QStringLiteral("OR1")));
    QVERIFY(!noid.isEmpty());
    QCOMPARE(scalar("SELECT S1 + S2 FROM D8201A WHERE NOID=" + q(noid)).toInt(), 3);
    // 15 − 3: pieces sold from an order leave the stock like those of a typed line.
    QCOMPARE(m_env.set().stock("A10001", "01").value(1), 12);
}

// ---- texts, rights, builder ----------------------------------------------------------------------

void TestSalesDocs::textsAndRights()
{
    stockOf(15);
    // Holds double and single quotes, a semicolon, a percent sign and two dashes, which could end
    // a string, split a statement or start a comment if the text went into the SQL unescaped.
    const QString note = QStringLiteral("客戶說 \"急\"; it's 100% -- 備註");
    TF3211 list;
    openList(list, 211);
    QString noid;
    whenModal([&] {
        TTradeDocEntry *e = list.Entry();
        e->NOTE->setText(note);
        fillLines(e, {{"A10001", {{"S1", "1"}, {"NOTE", QStringLiteral("線'上")}}}});
        noid = fillAndSave(e, {});
    });
    list.Act_AddExecute();
    QVERIFY(!noid.isEmpty());
    // The text has to come back character for character.
    QCOMPARE(scalar("SELECT NOTE FROM D8201 WHERE NOID=" + q(noid)).toString(), note);
    QCOMPARE(scalar("SELECT NOTE FROM D8201A WHERE NOID=" + q(noid)).toString(),
             QStringLiteral("線'上"));
    // One order per warehouse; the clerk reads only 02.
    QCOMPARE(m_env.run("INSERT INTO D8203 (NOID, CK_ID, BDATE, USER_ID) VALUES ('RW1', '01', "
                       + q(zarvo::today().toString(Qt::ISODate)) + ", 'admin'); "
                       "INSERT INTO D8203 (NOID, CK_ID, BDATE, USER_ID) VALUES ('RW2', '02', "
                       + q(zarvo::today().toString(Qt::ISODate)) + ", 'admin'); "
                       "INSERT INTO D8202 (NOID, T, KH_GYS_ID, CK_ID, BDATE, SEND_ID, YW_ID, "
                       "JY_ID, USER_ID) VALUES ('RS1', 0, 'C01', '01', "
                       + q(zarvo::today().toString(Qt::ISODate)) + ", '01', '0001', '1', 'admin')"),
             QStringLiteral("Y"));
    // Sorted, so that the comparison does not depend on the order of the list.
    auto listed = [](TTradeDocList &l) {
        QStringList out;
        for (int r = 0; r < l.AdoQry_Main()->rowCount(); ++r)
            out << l.AdoQry_Main()->value(r, "noid").toString();
        out.sort();
        return out;
    };
    // From here on the lists are limited to the clerk's warehouse. The sale saved above and the
    // return RS1 both lie in 01.
    G_CHKCK() = true;
    G_UserId() = QStringLiteral("clerk");
    TF3215 orders;
    openList(orders, 215);
    QCOMPARE(listed(orders), QStringList{"RW2"});
    TF3211 sales;
    openList(sales, 211);
    // Empty although a sale exists: it was made in 01.
    QCOMPARE(listed(sales), QStringList());
    TF3212 returns;
    openList(returns, 212);
    QCOMPARE(listed(returns), QStringList());
    G_CHKCK() = false;
    // A new window is opened, because the rights are applied when a list runs its query.
    TF3215 all;
    openList(all, 215);
    QCOMPARE(listed(all), (QStringList{"RW1", "RW2"}));
}

void TestSalesDocs::builderPieces()
{
    using namespace zarvo::trade;
    const TradeDocSpec &order = tradeDocSpec(TradeDoc::BranchOrder);
    const QString head = docHeadQuery(order);
    // The placeholder for the rights must not remain in the finished query text.
    QVERIFY(!head.contains("/*cb*/"));
    // With the rights switched off, the query stays exactly as it was.
    QCOMPARE(withWarehouseRights(head, false, "u"), head);
    // The quote in the user name has to come out doubled, or it would end the SQL string early.
    const QString rights = withWarehouseRights(head, true, "o'k");
    QVERIFY2(rights.contains("INNER JOIN sys_USER_CK ON d1007.CK_ID = sys_USER_CK.CK_ID AND "
                             "(sys_USER_CK.user_id='o''k') INNER JOIN sys_user ON"),
             qPrintable(rights));
    // Filter of the branch orders and of the sales.
    DocFilterInput in;
    in.from = QDate(2026, 1, 1);
    in.to = QDate(2026, 1, 31);
    in.daysLabel = daysLabel(in.from, in.to);
    in.warehouse = "02";
    // Just the lower number is given. The caption then ends after its 至, and the condition has no
    // upper limit for NOID.
    in.noFrom = "A1";
    const FilterTexts o = docFilterTexts(order, in);
    QCOMPARE(o.caption, QStringLiteral(" ●開單日期:01-01 至 01-31 (31天) ●倉庫=02 ●銷售單號:A1 至 "));
    QCOMPARE(o.condition, QStringLiteral("(D8203.BDATE>='2026-01-01') AND (D8203.BDATE<='2026-01-31') "
                                         " and d1007.ck_ID='02'  AND (D8203.NOID>='A1')"));
    // The same input with a partner added, now for the sale, whose caption puts the partner before
    // the warehouse and uses full-width colons.
    in.partner = "C01";
    const FilterTexts s = docFilterTexts(tradeDocSpec(TradeDoc::Sale), in);
    QCOMPARE(s.caption, QStringLiteral(" ●開單日期:01-01 至 01-31 (31天) ●客戶：C01 ●倉庫：02 ●銷售單號：A1 至 "));
    QVERIFY(s.condition.contains(" and d1102.KH_gys_ID='C01'"));
    // The save batches: only the returns add goods colours; the order is not repriced.
    DocHead h;
    // Head and line are filled just as far as the checks on the text need; the batches are not
    // run.
    h.mode = "Add";
    h.noid = "N1";
    DocLine l;
    l.kId = "A100";
    l.colId = "01";
    // Three decimals on purpose: the batch has to write the discount rounded to 0.86.
    l.zk = "0.855";
    for (TradeDoc d : {TradeDoc::PurchaseReturn, TradeDoc::Sale, TradeDoc::SalesReturn,
                       TradeDoc::BranchOrder}) {
        const QString b = docSaveBatch(tradeDocSpec(d), h, {l});
        // A return can bring in a colour the goods do not have yet, so the two returns carry this
        // insert and the others do not.
        QCOMPARE(b.contains("INSERT INTO D1801"), d == TradeDoc::PurchaseReturn
                                                      || d == TradeDoc::SalesReturn);
        // Repricing from the average cost belongs to the documents that move stock. The order
        // keeps its typed price.
        QCOMPARE(b.contains("SET DJ ="), d != TradeDoc::BranchOrder);
        QVERIFY(!b.contains("INSERT INTO D1802"));
        QVERIFY(!b.contains("d1809", Qt::CaseInsensitive));
    }
    QVERIFY(docSaveBatch(tradeDocSpec(TradeDoc::Sale), h, {l}).contains(",'0.86',"));
}

// Opens the four modules through the package's entry function, as the main program does, and
// checks which window arrives.
void TestSalesDocs::moduleEntry()
{
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    // The MDI area has to be the central widget before the entry function is called, because the
    // module's window is shown inside it.
    main.setCentralWidget(area);
    for (int module : {202, 211, 212, 215}) {
        // Each module asks through its filter first, so the hook is set anew in every round.
        whenModal([] {
            if (auto *f = qobject_cast<TTradeDocFilter *>(QApplication::activeModalWidget()))
                f->ClickOk();
        });
        VQProc2(record(module), &main);
        QMdiSubWindow *sub = area->activeSubWindow();
        QVERIFY2(sub, qPrintable(QString::number(module)));
        auto *w = qobject_cast<TTradeDocList *>(sub->widget());
        QVERIFY(w);
        // All four windows share the base class, so the module number in the specification tells
        // whether the right one was opened.
        QCOMPARE(w->Spec().module, module);
        sub->close();
        // Closed and deleted, so that the next round cannot find this window as the active one.
        delete sub;
    }
}

void TestSalesDocs::screenshots()
{
    stockOf(15);
    const QString out = TradeTestEnv::outputFolder();
    TF3211 sales;
    sales.resize(1100, 420);
    // Shown before it is opened through the filter, so that the entry appears over a visible list.
    sales.show();
    openList(sales, 211);
    bool saved = false;
    whenModal([&] {
        TTradeDocEntry *e = sales.Entry();
        e->resize(1250, 520);
        // With the partner set here, fillHead leaves the head alone, so all three codes have to be
        // given.
        e->KH_GYS_ID->setText(QStringLiteral("C01"));
        e->YW_ID->setText(QStringLiteral("0001"));
        e->SEND_ID->setText(QStringLiteral("01"));
        // One line priced by a discount and one by a typed price, so the picture shows both ways.
        fillLines(e, {{"A10001", {{"S1", "3"}, {"S2", "2"}, {"ZK", "0.85"}}},
                      {"B20001", {{"S0", "1"}, {"SJ", "50"}}}});
        // Pending layout and paint events are handled before the picture is taken.
        QCoreApplication::processEvents();
        saved = e->grab().save(out + QStringLiteral("/trade_sale_entry.png"));
        m_env.answer = QLatin1Char('n');
        e->ClickCancel();
        m_env.answer = QLatin1Char('y');
    });
    sales.Act_AddExecute();
    // Checked after the entry has closed, so that a failed save of the picture does not leave it
    // open.
    QVERIFY(saved);
    TF3202 returns;
    returns.resize(1100, 420);
    returns.show();
    openList(returns, 202);
    // Two returns of 2 and 1 pieces, well within the 15 in stock, give the list more than one row.
    QVERIFY(!addThroughList(returns, {{"A10001", {{"S1", "2"}, {"SJ", "10"}}}}).isEmpty());
    QVERIFY(!addThroughList(returns, {{"A10001", {{"S1", "1"}, {"SJ", "10"}}}}).isEmpty());
    QCoreApplication::processEvents();
    QVERIFY(returns.grab().save(out + QStringLiteral("/trade_purchase_return_list.png")));
}

QTEST_MAIN(TestSalesDocs)
#include "tst_salesdocs.moc"
