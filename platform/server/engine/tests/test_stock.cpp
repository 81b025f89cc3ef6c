// The database's own logic: stock moved by every document line, the end-of-batch refusal of
// negative stock, the moving average cost, head deletes, SUMMONEY and the document views.

#include "platform/testutil/documentbatch.h"
#include "platform/testutil/testaccountset.h"

#include "platform/server/engine.h"

#include <QFile>

#include <functional>
#include <QRegularExpression>
#include <QTest>

#include <thread>
#include <vector>

#include <sqlite3.h>

using namespace zarvo;
using namespace zarvo::testutil;

using Quantities = QVector<int>;
// Makes the enum storable in a QVariant, which QFETCH and addColumn need for the "kind" column.
// The macro specialises a template, so it has to stand at global scope with the full name, outside
// the namespace below.
Q_DECLARE_METATYPE(zarvo::testutil::DocumentKind)

namespace {

// The answer a batch gives when it was stored. A refusal comes back as message text instead, so
// tests compare with this for success and search the text for failure.
const QString kYes = QStringLiteral("Y");

// Works out an expected stock row: q is added slot by slot to base, times sign. With base {10, 10,
// 10, 10, 10}, q {1, 2, 3} and sign -1 the result is {9, 8, 7, 10, 10, 0, 0, 0, 0, 0}. q may be
// shorter than ten slots but not longer, since the loop writes one slot of out for each entry of
// q.
Quantities plus(const Quantities &base, const Quantities &q, int sign)
{
    Quantities out = base;
    // A stock row has ten size slots. The slots added here start at 0, so the result can be
    // compared with a full row even when base was shorter.
    out.resize(10);
    for (int k = 0; k < q.size(); ++k)
        out[k] += sign * q.at(k);
    return out;
}

// Sum over the size slots, for comparing a row with the style's total stock. Negative entries
// count as such: {0, 0, -3, 1} gives -2.
int total(const Quantities &q)
{
    int sum = 0;
    for (int v : q)
        sum += v;
    return sum;
}

// The default price equals the price stockUp() receives at, so a test that does not care about
// cost leaves the average at 50 whichever document it saves.
DocumentLine line(const QString &kId, const QString &colId, const Quantities &qty,
                  const QString &price = QStringLiteral("50"))
{
    DocumentLine l;
    l.kId = kId;
    l.colId = colId;
    l.qty = qty;
    l.price = price;
    return l;
}

// The partner is S01 for every kind of document, sales included. ckIdIn is the receiving warehouse
// and matters to transfers; other callers can leave it empty.
Document document(const QString &noid, const QString &ckId, QVector<DocumentLine> lines,
                  const QString &ckIdIn = QString())
{
    Document d;
    d.noid = noid;
    d.ckId = ckId;
    d.ckIdIn = ckIdIn;
    d.partner = QStringLiteral("S01");
    d.lines = std::move(lines);
    return d;
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the _data slot of the same name.
// init() and cleanup() run around each data row, not just around each function, so no row sees the
// documents or stock of another.
class TestStock : public QObject {
    Q_OBJECT

private slots:
    // Builds a new account set for the coming row, which is why the tests can reuse document
    // numbers such as R1 and S1.
    void init();
    void cleanup();

    void documentLifecycle_data();
    void documentLifecycle();
    void negativeStockRefused_data();
    void negativeStockRefused();
    void editOfPartlySoldReceipt();
    void alreadyNegativeSlotMayRise();
    void directStockWritesChecked();
    void brokenCheckRefusesBatch();
    void checkReadsTouchedRowsOnly();
    void saveViewsReadOneDocument_data();
    void saveViewsReadOneDocument();
    void groupedSavesKeepTheirOwnAnswers();
    void pseudoGoodsMoveNothing();
    void movingAverageCost();
    void receiptReturnLineKeepsCost();
    void costStepsAreReversible();
    void settlementFollowsLines_data();
    void settlementFollowsLines();
    void receiptBarcodesAndTransferRows();
    void referencedDeletes_data();
    void referencedDeletes();

private:
    // Receives 10 of every size 0..4 of A100 colour 01 into warehouse 01 at 50.
    void stockUp();
    // Saves through the batch text for the kind and returns the database's answer. With edit false
    // the document is inserted as new; with edit true a document of that number must already
    // exist, as its head is updated and its lines are replaced.
    QString save(DocumentKind kind, const Document &doc, bool edit = false)
    {
        return m_set->run(saveBatch(kind, doc, edit));
    }

    // Owned here and replaced for every data row. Engines, answers and stock figures used by the
    // tests are reached through it.
    std::unique_ptr<TestAccountSet> m_set;
};

void TestStock::init()
{
    m_set = std::make_unique<TestAccountSet>(QStringLiteral("stock-test"));
    QVERIFY2(m_set->isValid(), qPrintable(m_set->error()));
}

// Runs after refused batches as well as stored ones, so the count below proves that a rollback
// clears the work table just as a commit does.
void TestStock::cleanup()
{
    if (m_set) {
        // The check's work table never keeps rows between batches.
        QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM SYS_STOCK_TOUCH")).toInt(), 0);
    }
    // Destroys the account set now, so that the next init() builds one of the same name after the
    // old one is gone.
    m_set.reset();
}

// Common starting point: 5 slots x 10 pieces = 50 pieces at 50, a cost amount of 2500. It expects
// an account set that holds no A100 stock yet, and uses up the document number R0.
void TestStock::stockUp()
{
    const Document receipt = document(QStringLiteral("R0"), QStringLiteral("01"),
                                      {line(QStringLiteral("A100"), QStringLiteral("01"),
                                            {10, 10, 10, 10, 10})});
    QCOMPARE(save(DocumentKind::PurchaseReceipt, receipt), kYes);
    // A stock row is found by goods colour and warehouse; the goods colour id is the style id
    // followed by the colour id, here A100 + 01. The receipt itself created the row, since nothing
    // inserted it beforehand.
    QCOMPARE(m_set->stock(QStringLiteral("A10001"), QStringLiteral("01")),
             Quantities({10, 10, 10, 10, 10, 0, 0, 0, 0, 0}));
    QCOMPARE(m_set->styleStock(QStringLiteral("A100")), 50);
}

// sign is the effect of a positive quantity and belongs to the kind of document. Losses and
// returns keep the sign of their kind and carry negative quantities instead: the point-of-sale
// return has sign -1 and quantity -1, so slot 0 goes from 10 to 11.
void TestStock::documentLifecycle_data()
{
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<int>("sign");        // effect on the document warehouse 01
    QTest::addColumn<bool>("transfer");   // also the opposite effect on warehouse 02
    QTest::addColumn<Quantities>("first");
    QTest::addColumn<Quantities>("edited");

    // The two lists fill different slots on purpose of comparison: for a sale, a gives {9, 8, 7,
    // 10, 10} and b gives {10, 6, 10, 10, 9}. If an edit did not take the old lines back, slots 0
    // and 2 would stay at 9 and 7.
    const Quantities a{1, 2, 3};
    const Quantities b{0, 4, 0, 0, 1};
    QTest::newRow("purchase receipt") << DocumentKind::PurchaseReceipt << 1 << false << a << b;
    QTest::newRow("purchase return") << DocumentKind::PurchaseReturn << -1 << false << a << b;
    QTest::newRow("sales") << DocumentKind::Sales << -1 << false << a << b;
    QTest::newRow("sales return") << DocumentKind::SalesReturn << 1 << false << a << b;
    QTest::newRow("transfer") << DocumentKind::Transfer << -1 << true << a << b;
    QTest::newRow("stocktake gain") << DocumentKind::StocktakeGainLoss << 1 << false << a << b;
    // The edited line mixes a loss of 3 in slot 2 with a gain of 1 in slot 3. The style total goes
    // 50, 47 after the first save, then 48.
    QTest::newRow("stocktake loss") << DocumentKind::StocktakeGainLoss << 1 << false
                                    << Quantities{-1, -2} << Quantities{0, 0, -3, 1};
    QTest::newRow("point-of-sale bill") << DocumentKind::PosBill << -1 << false << a << b;
    QTest::newRow("point-of-sale return") << DocumentKind::PosBill << -1 << false
                                          << Quantities{-1} << Quantities{0, -2};
}

// Takes one document through insert, edit and delete. Each step is compared with the stock before
// the document existed, not with the step before, so a movement left behind by an earlier step
// shows up in the later ones.
void TestStock::documentLifecycle()
{
    QFETCH(DocumentKind, kind);
    QFETCH(int, sign);
    QFETCH(bool, transfer);
    QFETCH(Quantities, first);
    QFETCH(Quantities, edited);
    stockUp();
    const QString wl = QStringLiteral("A10001");
    const QString main = QStringLiteral("01");
    const QString shop = QStringLiteral("02");
    // Read after stockUp(), so base is the full ten-slot row and kcBase is 50.
    const Quantities base = m_set->stock(wl, main);
    const int kcBase = m_set->styleStock(QStringLiteral("A100"));
    const QString noid = QStringLiteral("00100000009");

    // Compares both warehouses and the style total with what q alone would cause. q is the
    // document's present content, so a deleted document is checked by passing ten zeros.
    auto check = [&](const Quantities &q, const char *step) {
        const QByteArray where = QByteArray(step);
        QCOMPARE(m_set->stock(wl, main), plus(base, q, sign));
        if (transfer) {
            // Warehouse 02 starts without a stock row, so the expectation builds on ten zeros. The
            // row outlives the transfer: after the delete this compares with ten zeros, not with
            // an empty list.
            QCOMPARE(m_set->stock(wl, shop), plus(Quantities(10, 0), q, 1));
            // What leaves 01 arrives in 02, so the total over all warehouses must not move at all.
            QCOMPARE(m_set->styleStock(QStringLiteral("A100")), kcBase);
        } else {
            // An empty list means there is no row. Kinds other than a transfer must not even
            // create one in the second warehouse.
            QVERIFY2(m_set->stock(wl, shop).isEmpty(), where.constData());
            // For a sale the total goes 50 - 6 = 44 after the first save, 50 - 5 = 45 after the
            // edit and 50 after the delete.
            QCOMPARE(m_set->styleStock(QStringLiteral("A100")), kcBase + sign * total(q));
        }
    };

    Document doc = document(noid, main, {line(QStringLiteral("A100"), QStringLiteral("01"), first)},
                            transfer ? shop : QString());
    QCOMPARE(save(kind, doc), kYes);
    check(first, "saved");

    // An edit updates the head, deletes the lines and inserts them again.
    doc.lines = {line(QStringLiteral("A100"), QStringLiteral("01"), edited)};
    QCOMPARE(save(kind, doc, true), kYes);
    check(edited, "edited");
    // Exactly one line must be left. Inserting the new line without removing the old one would
    // leave two under the same number.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE NOID = '%2'")
                               .arg(lineTable(kind), noid))
                 .toInt(),
             1);

    // Deleting the head deletes its lines and moves the stock back.
    QCOMPARE(m_set->run(deleteBatch(kind, noid)), kYes);
    check(Quantities(10, 0), "deleted");
    // The delete batch has to clear the line table too; lines left without a head would be counted
    // here.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE NOID = '%2'")
                               .arg(lineTable(kind), noid))
                 .toInt(),
             0);
    // Whatever moved, the cost price of the style stays that of the receipts.
    QCOMPARE(m_set->styleCost(QStringLiteral("A100")), 50.0);
}

// The limits follow from the receipts in the test body: 10 pieces in each of slots 0 to 4 of
// warehouse 01 and none in slots 5 to 9. Quantities of 11 or 12 therefore go just past the limit,
// for each kind of document that takes stock out.
void TestStock::negativeStockRefused_data()
{
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<QString>("style");
    QTest::addColumn<Quantities>("qty");
    QTest::addColumn<bool>("refused");

    const QString a = QStringLiteral("A100");   // negative stock not allowed
    const QString b = QStringLiteral("B200");   // negative stock allowed
    QTest::newRow("sales beyond stock") << DocumentKind::Sales << a << Quantities{11} << true;
    // The boundary case: slots 0 and 1 end at exactly 0, which is not negative and must be
    // accepted.
    QTest::newRow("sales of all stock") << DocumentKind::Sales << a << Quantities{10, 10} << false;
    QTest::newRow("purchase return beyond")
        << DocumentKind::PurchaseReturn << a << Quantities{0, 0, 0, 0, 12} << true;
    // The style total would stay the same here, yet slot 1 of warehouse 01 would fall to -1. The
    // refusal shows that the check looks at single stock rows and not at totals.
    QTest::newRow("transfer beyond") << DocumentKind::Transfer << a << Quantities{0, 11} << true;
    QTest::newRow("bill beyond") << DocumentKind::PosBill << a << Quantities{0, 0, 11} << true;
    QTest::newRow("stocktake loss beyond")
        << DocumentKind::StocktakeGainLoss << a << Quantities{-11} << true;
    // Slot 5 holds 0, so one piece is already too many, even though the row has 50 pieces in its
    // other slots.
    QTest::newRow("sales of a size never received")
        << DocumentKind::Sales << a << Quantities{0, 0, 0, 0, 0, 1} << true;
    // The same 11 pieces as in the first row leave slot 0 at -1 or lower, but the style permits
    // it, so the flag and not the quantity decides.
    QTest::newRow("sales beyond, negative allowed") << DocumentKind::Sales << b << Quantities{11}
                                                    << false;
}

// Saves a two-line document and, where it is refused, proves that the whole batch was undone. B200
// is received as well, so both styles start from the same quantities and the leading B200 line can
// never be the reason for a refusal of A100.
void TestStock::negativeStockRefused()
{
    QFETCH(DocumentKind, kind);
    QFETCH(QString, style);
    QFETCH(Quantities, qty);
    QFETCH(bool, refused);
    stockUp();
    const Document b200 = document(QStringLiteral("R1"), QStringLiteral("01"),
                                   {line(QStringLiteral("B200"), QStringLiteral("01"),
                                         {10, 10, 10, 10, 10})});
    QCOMPARE(save(DocumentKind::PurchaseReceipt, b200), kYes);
    const QString wl = style + QStringLiteral("01");
    // Taken after both receipts, so a refused batch must lead back to exactly these figures.
    const Quantities before = m_set->stock(wl, QStringLiteral("01"));
    const int kcBefore = m_set->styleStock(style);

    // One batch with a harmless line first and the offending line last.
    const Document doc = document(QStringLiteral("00100000010"), QStringLiteral("01"),
                                  {line(QStringLiteral("B200"), QStringLiteral("01"), {0, 1}),
                                   line(style, QStringLiteral("01"), qty)},
                                  QStringLiteral("02"));
    const QString answer = save(kind, doc);
    // Accepted rows end here; what a stored document does to the stock is the subject of
    // documentLifecycle().
    if (!refused) {
        QCOMPARE(answer, kYes);
        return;
    }
    // The text must say that stock is short and, below, name the goods colour concerned, so that
    // the offending line can be found in a long document.
    QVERIFY2(answer.contains(QStringLiteral("庫存不足")), qPrintable(answer));
    QVERIFY2(answer.contains(wl), qPrintable(answer));
    // Nothing of the batch stays: no head, no lines, no movement, no new stock row.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(headTable(kind)))
                 .toInt(),
             kind == DocumentKind::PurchaseReceipt ? 2 : 0);
    // Counted by document number, because the harmless first line would have been inserted before
    // the offending one and must be gone as well.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE NOID = '00100000010'")
                               .arg(lineTable(kind)))
                 .toInt(),
             0);
    QCOMPARE(m_set->stock(wl, QStringLiteral("01")), before);
    QCOMPARE(m_set->styleStock(style), kcBefore);
    // A transfer needs a stock row in the receiving warehouse. When it is refused, that row must
    // disappear along with the movement.
    QVERIFY(m_set->stock(wl, QStringLiteral("02")).isEmpty());
}

// Shows that the check judges the balance at the end of the batch and not the steps on the way.
// With 10 received and 8 sold, a receipt may be changed to any quantity from 8 up; deleting it
// would leave -8.
void TestStock::editOfPartlySoldReceipt()
{
    const QString wl = QStringLiteral("A10001");
    Document receipt = document(QStringLiteral("R5"), QStringLiteral("01"),
                                {line(QStringLiteral("A100"), QStringLiteral("01"), {10})});
    QCOMPARE(save(DocumentKind::PurchaseReceipt, receipt), kYes);
    const Document sale = document(QStringLiteral("S5"), QStringLiteral("01"),
                                   {line(QStringLiteral("A100"), QStringLiteral("01"), {8})});
    QCOMPARE(save(DocumentKind::Sales, sale), kYes);
    // 10 received - 8 sold = 2. The re-save that follows goes 2 - 10 = -8, then -8 + 10 = 2, so a
    // check after every single statement would refuse it.
    QCOMPARE(m_set->stock(wl, QStringLiteral("01")).value(0), 2);

    // Re-saving the receipt deletes its lines (stock -8 for a moment) and inserts them again.
    QCOMPARE(save(DocumentKind::PurchaseReceipt, receipt, true), kYes);
    QCOMPARE(m_set->stock(wl, QStringLiteral("01")).value(0), 2);
    // Raising the quantity is fine, lowering it below what was sold is not.
    receipt.lines[0].qty = {12};
    QCOMPARE(save(DocumentKind::PurchaseReceipt, receipt, true), kYes);
    // The old 10 are taken back and 12 put in: 2 - 10 + 12 = 4.
    QCOMPARE(m_set->stock(wl, QStringLiteral("01")).value(0), 4);
    // This would leave 4 - 12 + 7 = -1.
    receipt.lines[0].qty = {7};
    QVERIFY(save(DocumentKind::PurchaseReceipt, receipt, true)
                .contains(QStringLiteral("庫存不足")));
    QCOMPARE(m_set->stock(wl, QStringLiteral("01")).value(0), 4);
    // The line shows the last accepted quantity. The refused edit had already deleted it and
    // inserted one of 7, so finding 12 proves that the line table was rolled back along with the
    // stock.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT S0 FROM D8101A WHERE NOID = 'R5'")).toInt(), 12);
    // Deleting it altogether is refused too.
    QVERIFY(m_set->run(deleteBatch(DocumentKind::PurchaseReceipt, QStringLiteral("R5")))
                .contains(QStringLiteral("庫存不足")));
    // The same holds for the refused delete: the line went together with its head and must be
    // back.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM D8101A WHERE NOID = 'R5'")).toInt(),
             1);
}

// Being below zero is not enough for a refusal; the slot must also have fallen. Slot 0 goes 0 - 5
// = -5 while negative stock is allowed, then -5 + 2 = -3 is accepted once it is not, and -3 - 1 =
// -4 is refused. Without this rule a receipt could not repair a negative slot bit by bit.
void TestStock::alreadyNegativeSlotMayRise()
{
    // A row that went negative while allowed, then was locked against negative stock.
    const QString wl = QStringLiteral("A10002");
    QCOMPARE(m_set->run(QStringLiteral("INSERT INTO D1801 (WL_ID, K_ID, COL_ID) "
                                       "VALUES ('A10002', 'A100', '02');"
                                       "INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC) "
                                       "VALUES ('A10002', '01', 1);")),
             kYes);
    const Document sale = document(QStringLiteral("S6"), QStringLiteral("01"),
                                   {line(QStringLiteral("A100"), QStringLiteral("02"), {5})});
    // Accepted although A100 itself does not allow negative stock: the flag on the stock row, set
    // to 1 above, is the one that counts.
    QCOMPARE(save(DocumentKind::Sales, sale), kYes);
    // Locking the row is accepted while slot 0 stands at -5, because no quantity falls.
    QCOMPARE(m_set->run(QStringLiteral("UPDATE D1802 SET CHECK_KC = 0 WHERE WL_ID = 'A10002'")),
             kYes);
    // Rising but still negative: accepted. Falling further: refused.
    const Document receipt = document(QStringLiteral("R6"), QStringLiteral("01"),
                                      {line(QStringLiteral("A100"), QStringLiteral("02"), {2})});
    QCOMPARE(save(DocumentKind::PurchaseReceipt, receipt), kYes);
    QCOMPARE(m_set->stock(wl, QStringLiteral("01")).value(0), -3);
    const Document more = document(QStringLiteral("S7"), QStringLiteral("01"),
                                   {line(QStringLiteral("A100"), QStringLiteral("02"), {1})});
    QVERIFY(save(DocumentKind::Sales, more).contains(QStringLiteral("庫存不足")));
    QCOMPARE(m_set->stock(wl, QStringLiteral("01")).value(0), -3);
}

// The guard must not depend on document lines: a plain UPDATE of a stock column is held to the
// same rule, and the flag on the row decides whether it passes.
void TestStock::directStockWritesChecked()
{
    stockUp();
    // The stock repair writes K0..K9 itself; a row that may not go negative is still guarded.
    QVERIFY(m_set->run(QStringLiteral("UPDATE D1802 SET K1 = -1 WHERE WL_ID = 'A10001'"))
                .contains(QStringLiteral("庫存不足")));
    QCOMPARE(m_set->stock(QStringLiteral("A10001"), QStringLiteral("01")).value(1), 10);
    // Both statements form one batch. The flag is raised first, so the row already permits
    // negative stock when slot 1 is written and when the batch ends.
    QCOMPARE(m_set->run(QStringLiteral("UPDATE D1802 SET CHECK_KC = 1 WHERE WL_ID = 'A10001';"
                                       "UPDATE D1802 SET K1 = -1 WHERE WL_ID = 'A10001'")),
             kYes);
    QCOMPARE(m_set->stock(QStringLiteral("A10001"), QStringLiteral("01")).value(1), -1);
}

// A check that cannot run must count as a refusal. The view it reads is dropped, and a sale that
// the stock would easily cover is then tried through a second engine.
void TestStock::brokenCheckRefusesBatch()
{
    stockUp();
    // Break the check behind the engine's back; a connection that opens afterwards must not
    // commit movements it cannot check.
    sqlite3 *raw = nullptr;
    // A plain SQLite connection is used so that the view is dropped without passing through the
    // engine's own handling of batches.
    QCOMPARE(sqlite3_open(QFile::encodeName(m_set->path()).constData(), &raw), SQLITE_OK);
    QCOMPARE(sqlite3_exec(raw, "DROP VIEW V_STOCK_SHORT", nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the engine opens the file, so the drop is complete and this connection holds
    // nothing that could get in the way of the batch.
    sqlite3_close(raw);

    // A separate engine on the same file. The one inside m_set was opened while the view still
    // existed, whereas this one meets the database without it.
    std::unique_ptr<Engine> engine = makeSqliteEngine();
    QString error;
    QVERIFY2(engine->open(m_set->path(), &error), qPrintable(error));
    const Document sale = document(QStringLiteral("S9"), QStringLiteral("01"),
                                   {line(QStringLiteral("A100"), QStringLiteral("01"), {1})});
    // One piece out of ten is well covered, so the answer must be that the check could not run and
    // not that stock is short.
    QVERIFY(engine->runBatch(saveBatch(DocumentKind::Sales, sale, false))
                .contains(QStringLiteral("庫存檢查無法執行")));
    engine->close();
    // Read through the first engine. Slot 0 still at 10 means the movement was rolled back and not
    // merely reported.
    QCOMPARE(m_set->stock(QStringLiteral("A10001"), QStringLiteral("01")).value(0), 10);
}

// The end-of-batch check must look up the touched rows in the stock table, never scan it: with
// a large table every save would pay for all of it. Also with statistics that make the stock
// table look tiny and the touched rows many.
void TestStock::checkReadsTouchedRowsOnly()
{
    // The recursion counts from 1 to 2000 and adds stock rows for goods G1 to G2000. They have
    // CHECK_KC 0, so they are rows the guard applies to and the flag alone would not rule them
    // out.
    QString fill = QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N "
                                  "WHERE I < 2000) INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC) "
                                  "SELECT 'G' || I, '01', 0 FROM N");
    QCOMPARE(m_set->run(fill), kYes);
    // EXPLAIN QUERY PLAN returns the steps SQLite would take without running the query, so the
    // test does not depend on timing or on rows being touched at the moment.
    const QString planSql = QStringLiteral("EXPLAIN QUERY PLAN SELECT MSG FROM V_STOCK_SHORT LIMIT 1");
    // Returns one text per plan step. A failed query gives the error text as a single entry, which
    // the size check below then rejects and prints.
    auto plan = [&] {
        ResultSet rs;
        QString error;
        if (!m_set->engine().query(planSql, &rs, &error))
            return QStringList{error};
        QStringList details;
        for (int i = 0; i < rs.rowCount(); ++i)
            details << rs.value(i, QStringLiteral("detail")).toString();
        return details;
    };
    // Three states, applied one after the other to the same database: no statistics, real ones for
    // the 2000 rows, and invented ones. The invented rows claim 3 stock rows against 1000000
    // touched rows, which would tempt the planner to start from the stock table. SQLite keeps
    // statistics in memory, and the last ANALYZE makes it load the changed table.
    const QStringList statistics{
        QString(),
        QStringLiteral("ANALYZE"),
        QStringLiteral("ANALYZE; DELETE FROM sqlite_stat1; INSERT INTO sqlite_stat1 VALUES "
                       "('D1802', 'sqlite_autoindex_D1802_1', '3 3 1'), ('SYS_STOCK_TOUCH', "
                       "'sqlite_autoindex_SYS_STOCK_TOUCH_1', '1000000 1 1'); ANALYZE "
                       "sqlite_schema"),
    };
    for (const QString &stats : statistics) {
        if (!stats.isEmpty()) {
            ResultSet ignored;
            QString error;
            QVERIFY2(m_set->engine().query(stats, &ignored, &error), qPrintable(error));
        }
        // Asked anew in each round, since the plan may change with the statistics.
        const QStringList details = plan();
        const QString text = details.join(QStringLiteral(" | "));
        // A sound plan has at least two steps, one for the touched rows and one for the stock
        // table. A lone entry would also be what a failed query returns.
        QVERIFY2(details.size() >= 2, qPrintable(text));
        // The touched rows are the outer loop; the stock table is searched by its key.
        QVERIFY2(details.first().startsWith(QStringLiteral("SCAN T")), qPrintable(text));
        // The first step may be a scan, as all touched rows have to be checked. A scan in any
        // later step would be repeated for every one of them.
        for (const QString &d : details.mid(1))
            QVERIFY2(!d.startsWith(QStringLiteral("SCAN")), qPrintable(text));
        // Rules out a plan that has no scan but also does not reach the stock table through an
        // index.
        QVERIFY2(text.contains(QStringLiteral("SEARCH K USING INDEX")), qPrintable(text));
    }
}

// Saves handed in by many threads at once share commits; each keeps its own answer: a refused
// one (negative stock, a duplicate number, a batch that reaches for the group's savepoint) leaves
// nothing, the others are all stored, and a batch with a temporary table runs alone.
// The views that a save reads for its own document find its lines by the index on NOID, never
// by reading the lines of every document.
void TestStock::saveViewsReadOneDocument_data()
{
    // The rows are views that filter by document number and are judged by the same rule, so
    // another view can be covered by adding a row.
    QTest::addColumn<QString>("view");
    QTest::newRow("receipt barcodes") << QStringLiteral("V1809");
    QTest::newRow("transfer stock rows") << QStringLiteral("V_D8303A");
}

// Reads the query plan and no data, so document R1 need not exist. The plan must use an index
// whose name starts with IX_D8 and must contain no full scan of a line table.
void TestStock::saveViewsReadOneDocument()
{
    QFETCH(QString, view);
    ResultSet rs;
    QString error;
    QVERIFY2(m_set->engine().query(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM %1 V WHERE "
                                                  "V.NOID = 'R1'").arg(view),
                                   &rs, &error),
             qPrintable(error));
    QStringList details;
    for (int i = 0; i < rs.rowCount(); ++i)
        details << rs.value(i, QStringLiteral("detail")).toString();
    const QString text = details.join(QStringLiteral(" | "));
    // One use of such an index is enough for this check; the loop below makes sure that no other
    // part of the view falls back to a scan.
    QVERIFY2(text.contains(QStringLiteral("USING INDEX IX_D8")), qPrintable(text));
    // Matches a step such as "SCAN A" or "SCAN D8101A". The word boundary keeps A and B from
    // matching longer names, and steps that scan something else are let through. The pattern is
    // static, so it is compiled once for both data rows.
    static const QRegularExpression lineScan(QStringLiteral("^SCAN (A|B|D8\\w*)\\b"));
    for (const QString &d : std::as_const(details))
        QVERIFY2(!lineScan.match(d).hasMatch(),
                 qPrintable(text));
}

// Eight threads send their batches to one engine at the same time. A round has five batches: a
// receipt, an oversold sale, a good sale, that sale again, and one that releases the savepoint; a
// sixth with a temporary table comes once per thread. That makes 8 x (25 x 5 + 1) = 1008 batches,
// three kinds of which must fail without harming the others.
void TestStock::groupedSavesKeepTheirOwnAnswers()
{
    stockUp();
    constexpr int kThreads = 8;
    constexpr int kRounds = 25;
    // What one thread saw. Problems are collected as text and checked on the test's own thread
    // after the join, because a failing QCOMPARE or QVERIFY would just return from the thread's
    // function.
    struct Outcome {
        QStringList wrong;
        int received = 0;   // quantity of the stored receipts
        int sold = 0;
    };
    // Sized before the first thread starts and not changed later. Each thread writes its own
    // element alone, so no lock is needed and the references stay valid.
    std::vector<Outcome> outcomes(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run. The
        // other locals are captured by reference and outlive the threads, which are joined below.
        threads.emplace_back([&, t] {
            Outcome &out = outcomes[size_t(t)];
            Engine &engine = m_set->engine();
            // Notes an answer that lacks the wanted text. Refusals are matched by a part of their
            // message, while the return value is exact equality with "Y", so received and sold
            // count stored batches and nothing else.
            auto expect = [&](const QString &what, const QString &answer, const QString &want) {
                if (!answer.contains(want))
                    out.wrong << what + QStringLiteral(": ") + answer;
                return answer == kYes;
            };
            for (int r = 0; r < kRounds; ++r) {
                // Unique across threads and rounds, for example 3-17, so a key conflict can come
                // from the deliberate duplicate alone.
                const QString id = QStringLiteral("%1-%2").arg(t).arg(r);
                // 1 + 2 = 3 pieces, which is the amount added to received when the batch is
                // stored.
                const Document receipt = document(QStringLiteral("R") + id, QStringLiteral("01"),
                    {line(QStringLiteral("A100"), QStringLiteral("01"), {1, 2})});
                if (expect(QStringLiteral("receipt"),
                           engine.runGroupedBatch(saveBatch(DocumentKind::PurchaseReceipt,
                                                            receipt, false)),
                           kYes))
                    out.received += 3;
                // The first line is covered and the second is not: all receipts together reach 50
                // + 8 x 25 x 3 = 650 pieces, far below 100000. The refusal therefore does not
                // depend on how the threads interleave.
                const Document oversold = document(QStringLiteral("X") + id, QStringLiteral("01"),
                    {line(QStringLiteral("A100"), QStringLiteral("01"), {1}),
                     line(QStringLiteral("A100"), QStringLiteral("01"), {100000})});
                expect(QStringLiteral("oversold"),
                       engine.runGroupedBatch(saveBatch(DocumentKind::Sales, oversold, false)),
                       QStringLiteral("庫存不足"));
                // Takes one piece from slot 0, to which this thread's receipt of the same round
                // has just added one. However the threads interleave, there is enough for it.
                const Document sale = document(QStringLiteral("S") + id, QStringLiteral("01"),
                    {line(QStringLiteral("A100"), QStringLiteral("01"), {1})});
                if (expect(QStringLiteral("sale"),
                           engine.runGroupedBatch(saveBatch(DocumentKind::Sales, sale, false)),
                           kYes))
                    out.sold += 1;
                // The same number again: refused by the key, the first one stays.
                expect(QStringLiteral("duplicate"),
                       engine.runGroupedBatch(saveBatch(DocumentKind::Sales, sale, false)),
                       QStringLiteral("PK_D8201"));
                // Releasing the group's savepoint from inside would end the protection of the
                // batches that share the commit. The answer must say so, and the insert before it
                // must not survive.
                expect(QStringLiteral("savepoint"),
                       engine.runGroupedBatch(
                           QStringLiteral("INSERT INTO D8201 (NOID, CK_ID) VALUES ('Y%1', '01'); "
                                          "RELEASE zarvo_grouped_batch")
                               .arg(id)),
                       QStringLiteral("may not"));
                // Once per thread, in round 12, when the other threads are likely to be busy with
                // grouped batches. The table name carries the thread number, and the batch copies
                // one sales head numbered T0 to T7 out of it before dropping it.
                if (r == kRounds / 2) {
                    expect(QStringLiteral("temporary"),
                           engine.runGroupedBatch(
                               QStringLiteral("CREATE TEMP TABLE T_%1 (N VARCHAR(12)); "
                                              "INSERT INTO T_%1 VALUES ('T%1'); "
                                              "INSERT INTO D8201 (NOID, CK_ID) SELECT N, '01' FROM "
                                              "T_%1; DROP TABLE T_%1")
                                   .arg(t)),
                           kYes);
                }
            }
        });
    }
    // The outcomes may be read only after all threads have ended; the join also makes their writes
    // visible here.
    for (std::thread &t : threads)
        t.join();
    // The 50 pieces from stockUp(), which no thread has counted.
    int received = 50;
    int sold = 0;
    for (const Outcome &o : outcomes) {
        // Any unexpected answer fails the test with the full list of that thread, before the
        // totals are compared.
        QVERIFY2(o.wrong.isEmpty(), qPrintable(o.wrong.join(QLatin1Char('\n'))));
        received += o.received;
        sold += o.sold;
    }
    // 8 x 25 = 200 sales. The repeated ones were refused, so they are not in this figure.
    QCOMPARE(sold, kThreads * kRounds);
    // X marks the oversold sales and Y the batches that named the savepoint. Neither may leave a
    // head, although each was refused inside a transaction whose other batches were kept.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM D8201 WHERE NOID LIKE 'X%' OR "
                                          "NOID LIKE 'Y%'")).toInt(), 0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM D8201A WHERE NOID LIKE 'X%'"))
                 .toInt(), 0);
    // One head per thread from the batch with the temporary table: 8.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM D8201 WHERE NOID LIKE 'T%'"))
                 .toInt(), kThreads);
    // The receipt from stockUp() and 200 from the threads, 201 in all.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM D8101")).toInt(),
             1 + kThreads * kRounds);
    // 50 + 200 x 3 - 200 = 450 pieces. The style total and, below, the sum of the one stock row
    // must agree on it; a movement lost or doubled between threads would show in one or both.
    QCOMPARE(m_set->styleStock(QStringLiteral("A100")), received - sold);
    const Quantities row = m_set->stock(QStringLiteral("A10001"), QStringLiteral("01"));
    QCOMPARE(total(row), received - sold);
}

// Saves and deletes a bill that mixes three pseudo goods with one real line. The real line must
// move its piece both ways while the pseudo goods stay at zero throughout.
void TestStock::pseudoGoodsMoveNothing()
{
    const QStringList pseudo{QStringLiteral("Z"), QStringLiteral("ZZZZZ"), QStringLiteral("ZZZZC")};
    stockUp();
    // The point of sale adds the pseudo goods' goods-colour and stock rows before its lines.
    QString batch;
    // Inserts a row where it is missing and does nothing where it exists, so the text can be run
    // again for a later bill. The goods-colour row comes before the stock row that refers to it by
    // id.
    for (const QString &code : pseudo)
        batch += QStringLiteral("INSERT INTO D1801 (WL_ID) SELECT '%1' WHERE NOT EXISTS "
                                "(SELECT 1 FROM D1801 WHERE WL_ID = '%1');"
                                "INSERT INTO D1802 (WL_ID, CK_ID) SELECT '%1', '01' WHERE NOT "
                                "EXISTS (SELECT 1 FROM D1802 WHERE WL_ID = '%1' AND CK_ID = '01');")
                     .arg(code);
    Document bill = document(QStringLiteral("00100000020"), QStringLiteral("01"), {});
    for (const QString &code : pseudo) {
        // No colour is set: the rows prepared above carry the code alone as their goods colour id.
        DocumentLine l;
        l.kId = code;
        l.qty = {1, 2};   // even with quantities, pseudo goods move nothing
        l.price = QStringLiteral("-5");
        bill.lines.append(l);
    }
    // A normal line in the same bill, so the test would notice if pseudo goods switched off the
    // movement of the whole document.
    bill.lines.append(line(QStringLiteral("A100"), QStringLiteral("01"), {1}));
    // Preparation and bill go in as a single batch, so the rows exist when the lines are inserted
    // and would vanish with a refused bill.
    QCOMPARE(m_set->run(batch + saveBatch(DocumentKind::PosBill, bill, false)), kYes);
    for (const QString &code : pseudo)
        QCOMPARE(m_set->stock(code, QStringLiteral("01")), Quantities(10, 0));
    QCOMPARE(m_set->stock(QStringLiteral("A10001"), QStringLiteral("01")).value(0), 9);
    // The delete has to skip the pseudo lines too. Otherwise it would give back the 1 and 2 pieces
    // that never left.
    QCOMPARE(m_set->run(deleteBatch(DocumentKind::PosBill, bill.noid)), kYes);
    for (const QString &code : pseudo)
        QCOMPARE(m_set->stock(code, QStringLiteral("01")), Quantities(10, 0));
    QCOMPARE(m_set->stock(QStringLiteral("A10001"), QStringLiteral("01")).value(0), 10);
}

// Follows stock, cost price and cost amount of a style through receipts, a sale, a delete and a
// spell of negative stock. The amount is carried along and the price is amount / pieces: receipts
// add at their own price, sales take out at the average.
void TestStock::movingAverageCost()
{
    const QString a = QStringLiteral("A100");
    // Saves a one-line receipt of slot 0 into warehouse 01 at once and returns the answer.
    auto receipt = [&](const QString &noid, int qty, const QString &price) {
        return save(DocumentKind::PurchaseReceipt,
                    document(noid, QStringLiteral("01"),
                             {line(a, QStringLiteral("01"), {qty}, price)}));
    };
    QCOMPARE(receipt(QStringLiteral("R1"), 10, QStringLiteral("50")), kYes);
    QCOMPARE(m_set->styleCost(a), 50.0);
    // 10 pieces x 50 = 500.
    QCOMPARE(m_set->styleMoney(a), 500.0);
    // Two colours and two warehouses share the style's average.
    const Document second = document(QStringLiteral("R2"), QStringLiteral("02"),
                                     {line(a, QStringLiteral("02"), {4}, QStringLiteral("80")),
                                      line(a, QStringLiteral("01"), {0, 6}, QStringLiteral("80"))});
    QCOMPARE(save(DocumentKind::PurchaseReceipt, second), kYes);
    QCOMPARE(m_set->styleStock(a), 20);
    // 500 + (4 + 6) x 80 = 1300, spread over 20 pieces = 65. The average belongs to the style, so
    // neither the other colour nor the other warehouse gets one of its own.
    QCOMPARE(m_set->styleCost(a), 65.0);
    QCOMPARE(m_set->styleMoney(a), 1300.0);

    // A sale keeps the average; the save reprices its lines from it.
    const Document sale = document(QStringLiteral("S1"), QStringLiteral("01"),
                                   {line(a, QStringLiteral("01"), {5}, QStringLiteral("120"))});
    QCOMPARE(save(DocumentKind::Sales, sale), kYes);
    QCOMPARE(m_set->styleCost(a), 65.0);
    // The sale takes out 5 x 65 = 325, leaving 1300 - 325 = 975 for 15 pieces, still 65 each. The
    // selling price of 120 plays no part.
    QCOMPARE(m_set->styleMoney(a), 975.0);
    // The line was saved with a price of 120 but holds the average of 65, and its amount below is
    // 5 x 65 = 325.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT DJ FROM D8201A WHERE NOID = 'S1'")).toDouble(),
             65.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT MONEY FROM D8201A WHERE NOID = 'S1'"))
                 .toDouble(),
             325.0);

    // Deleting a receipt takes its amount back out of the cost amount: (975 - 800) / 5 = 35.
    QCOMPARE(m_set->run(deleteBatch(DocumentKind::PurchaseReceipt, QStringLiteral("R2"))), kYes);
    QCOMPARE(m_set->styleStock(a), 5);
    QCOMPARE(m_set->styleCost(a), 35.0);
    QCOMPARE(m_set->styleMoney(a), 175.0);

    // A receipt into negative stock: the 3 oversold pieces left at the average of their time
    // (0, nothing was received yet), so the receipt's amount is spread over the 2 that remain.
    const QString b = QStringLiteral("B200");
    QCOMPARE(save(DocumentKind::Sales, document(QStringLiteral("S2"), QStringLiteral("01"),
                                                {line(b, QStringLiteral("01"), {3})})),
             kYes);
    // With no receipt yet the average is 0, so the 3 pieces leave at no cost: the stock is -3 and
    // the amount is still 0.
    QCOMPARE(m_set->styleStock(b), -3);
    QCOMPARE(m_set->styleMoney(b), 0.0);
    QCOMPARE(save(DocumentKind::PurchaseReceipt,
                  document(QStringLiteral("R3"), QStringLiteral("01"),
                           {line(b, QStringLiteral("01"), {0, 0, 5}, QStringLiteral("40"))})),
             kYes);
    // -3 + 5 = 2 pieces carry the whole 5 x 40 = 200, hence 100 each. The pieces are summed over
    // all sizes, although slot 0 is still at -3 and the receipt went into slot 2.
    QCOMPARE(m_set->styleStock(b), 2);
    QCOMPARE(m_set->styleCost(b), 100.0);
    QCOMPARE(m_set->styleMoney(b), 200.0);
    // Uneven averages are kept to 4 decimals: (200 + 3 x 41) / 5 = 64.6; (323 + 10) / 6 = 55.5;
    // (333 + 1) / 7 = 47.714285...
    QCOMPARE(save(DocumentKind::PurchaseReceipt,
                  document(QStringLiteral("R4"), QStringLiteral("01"),
                           {line(b, QStringLiteral("01"), {3}, QStringLiteral("41"))})),
             kYes);
    QCOMPARE(m_set->styleCost(b), 64.6);
    QCOMPARE(save(DocumentKind::PurchaseReceipt,
                  document(QStringLiteral("R7"), QStringLiteral("01"),
                           {line(b, QStringLiteral("01"), {1}, QStringLiteral("10"))})),
             kYes);
    QCOMPARE(m_set->styleCost(b), 55.5);
    QCOMPARE(save(DocumentKind::PurchaseReceipt,
                  document(QStringLiteral("R8"), QStringLiteral("01"),
                           {line(b, QStringLiteral("01"), {1}, QStringLiteral("1"))})),
             kYes);
    // 334 / 7 rounded to 4 decimals. QCOMPARE tolerates far less than the rounding difference, so
    // an average that was not rounded would fail here.
    QCOMPARE(m_set->styleCost(b), 47.7143);
}

// Guards the case where a receipt takes goods out. At its own price the line would remove 2 x 100
// = 200 and leave 2300 / 48 = 47.9167; at the average it removes 2 x 50 = 100 and leaves 2400 / 48
// = 50.
void TestStock::receiptReturnLineKeepsCost()
{
    stockUp();   // 50 at 50
    const QString a = QStringLiteral("A100");
    // A receipt line with a negative quantity goes out at the average, so re-saving the receipt
    // (delete and insert of its lines) and deleting it must bring the cost back exactly.
    const Document back = document(QStringLiteral("R5"), QStringLiteral("01"),
                                   {line(a, QStringLiteral("01"), {-2}, QStringLiteral("100"))});
    QCOMPARE(save(DocumentKind::PurchaseReceipt, back), kYes);
    QCOMPARE(m_set->styleStock(a), 48);
    QCOMPARE(m_set->styleCost(a), 50.0);
    QCOMPARE(m_set->styleMoney(a), 2400.0);
    // Repeated, because a small error in one re-save would add up. Each round puts back 2 x 50 for
    // the old line and takes out 2 x 50 for the new one.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(save(DocumentKind::PurchaseReceipt, back, true), kYes);
        QCOMPARE(m_set->styleCost(a), 50.0);
        QCOMPARE(m_set->styleMoney(a), 2400.0);
    }
    QCOMPARE(m_set->run(deleteBatch(DocumentKind::PurchaseReceipt, QStringLiteral("R5"))), kYes);
    // The delete gives back 2 pieces and their 100, which leads to the 2500 of the start.
    QCOMPARE(m_set->styleStock(a), 50);
    QCOMPARE(m_set->styleCost(a), 50.0);
    QCOMPARE(m_set->styleMoney(a), 2500.0);
}

// R1 10 at 10.00, R2 10 at 20.00, 15 sold: 5 at 15.00. Every step on a receipt or the sale is
// followed by its inverse, which must give back KC, MONEY and DJ of just before the step.
void TestStock::costStepsAreReversible()
{
    const QString a = QStringLiteral("A100");
    // Builds the document without saving it, so that a step and its inverse can save the same one
    // at different times.
    auto receipt = [&](const QString &noid, int qty, const QString &price) {
        return document(noid, QStringLiteral("01"), {line(a, QStringLiteral("01"), {qty}, price)});
    };
    const Document r1 = receipt(QStringLiteral("R1"), 10, QStringLiteral("10"));
    const Document r2 = receipt(QStringLiteral("R2"), 10, QStringLiteral("20"));
    const Document sale = document(QStringLiteral("S1"), QStringLiteral("01"),
                                   {line(a, QStringLiteral("01"), {15}, QStringLiteral("99"))});
    QCOMPARE(save(DocumentKind::PurchaseReceipt, r1), kYes);
    QCOMPARE(save(DocumentKind::PurchaseReceipt, r2), kYes);
    // 10 x 10 + 10 x 20 = 300 for 20 pieces is 15 each. The sale takes 15 x 15 = 225 and leaves 5
    // pieces worth 75, the state from which the steps below start.
    QCOMPARE(save(DocumentKind::Sales, sale), kYes);
    // Deleting a receipt out of order leaves the stock negative: allowed for this style.
    QCOMPARE(m_set->run(QStringLiteral("UPDATE D1800 SET CHECK_KC = 1 WHERE K_ID = 'A100'; "
                                       "UPDATE D1802 SET CHECK_KC = 1 WHERE WL_ID = 'A10001'")),
             kYes);

    // The three figures that have to return together. Comparing the price alone would miss an
    // amount and a stock that are wrong in the same proportion.
    struct Cost {
        int kc;
        double money;
        double dj;
    };
    auto cost = [&] {
        return Cost{m_set->styleStock(a), m_set->styleMoney(a), m_set->styleCost(a)};
    };
    // The tolerance covers floating-point noise and nothing more. An expected price such as
    // 13.5714 must be met to the 4 decimals kept, as the exact 95 / 7 differs by far more than
    // 1e-9.
    auto same = [](const Cost &x, const Cost &y) {
        return x.kc == y.kc && qAbs(x.money - y.money) < 1e-9 && qAbs(x.dj - y.dj) < 1e-9;
    };
    const auto saveR = [&](const Document &d, bool edit) {
        return save(DocumentKind::PurchaseReceipt, d, edit);
    };
    const auto deleteR = [&](const QString &noid) {
        return m_set->run(deleteBatch(DocumentKind::PurchaseReceipt, noid));
    };
    // The variants are copies with one field changed. The originals stay as they are, because the
    // inverse steps save them again.
    Document r2dear = r2;
    r2dear.lines[0].price = QStringLiteral("30");
    Document r1more = r1;
    r1more.lines[0].qty = {12};
    Document r1remark = r1;
    // Another partner with unchanged goods: the edit still deletes and re-inserts the line, and
    // the cost must not notice.
    r1remark.partner = QStringLiteral("S02");
    Document saleLess = sale;
    saleLess.lines[0].qty = {11};

    // One change, the call that undoes it, and the worked-out state in between.
    struct Step {
        const char *name;
        std::function<QString()> step;
        std::function<QString()> inverse;
        Cost after;   // what the rule gives after the step
    };
    // The steps share one database and rely on their order being free: each inverse restores 5 /
    // 75 / 15. R2 at 30 gives 75 - 200 + 300 = 175. R1 with 12 pieces gives 75 - 100 + 120 = 95
    // over 7. Deleting R1 gives 75 - 100 = -25 over -5, deleting R2 75 - 200 = -125 over -5. With
    // 11 sold, 300 - 165 = 135 over 9. A deleted document is restored by a save with edit false,
    // since its head is gone.
    const QVector<Step> steps = {
        {"re-save R2 unchanged", [&] { return saveR(r2, true); }, [&] { return saveR(r2, true); },
         {5, 75, 15}},
        {"re-save R1 unchanged", [&] { return saveR(r1, true); }, [&] { return saveR(r1, true); },
         {5, 75, 15}},
        {"R1 other supplier", [&] { return saveR(r1remark, true); },
         [&] { return saveR(r1, true); }, {5, 75, 15}},
        {"R2 price 20 -> 30", [&] { return saveR(r2dear, true); },
         [&] { return saveR(r2, true); }, {5, 175, 35}},
        {"R1 10 -> 12 pieces", [&] { return saveR(r1more, true); },
         [&] { return saveR(r1, true); }, {7, 95, 13.5714}},
        {"delete R1", [&] { return deleteR(QStringLiteral("R1")); },
         [&] { return saveR(r1, false); }, {-5, -25, 5}},
        {"delete R2", [&] { return deleteR(QStringLiteral("R2")); },
         [&] { return saveR(r2, false); }, {-5, -125, 25}},
        {"sale 15 -> 11", [&] { return save(DocumentKind::Sales, saleLess, true); },
         [&] { return save(DocumentKind::Sales, sale, true); }, {9, 135, 15}},
        {"delete the sale",
         [&] { return m_set->run(deleteBatch(DocumentKind::Sales, QStringLiteral("S1"))); },
         [&] { return save(DocumentKind::Sales, sale, false); }, {20, 300, 15}},
    };
    qInfo("%-22s | %14s | %20s | %14s", "step", "before KC/MONEY/DJ", "after", "inverse");
    for (const Step &s : steps) {
        const Cost before = cost();
        QCOMPARE(s.step(), kYes);
        // Has to be read between the step and its inverse; afterwards the state is gone.
        const Cost after = cost();
        QCOMPARE(s.inverse(), kYes);
        const Cost back = cost();
        qInfo("%-22s | %3d %8.4f %7.4f | %3d %8.4f %7.4f | %3d %8.4f %7.4f", s.name, before.kc,
              before.money, before.dj, after.kc, after.money, after.dj, back.kc, back.money,
              back.dj);
        // Both comparisons are needed. A step without any effect would pass the one with before,
        // and a wrong inverse would pass the one with the expected state.
        QVERIFY2(same(after, s.after), s.name);
        QVERIFY2(same(back, before), s.name);
    }

    // Uneven prices: averages with a remainder, a sale in between, re-saves still give back.
    const QString b = QStringLiteral("B200");
    const Document u1 = document(QStringLiteral("U1"), QStringLiteral("01"),
                                 {line(b, QStringLiteral("01"), {3}, QStringLiteral("33.33"))});
    const Document u2 = document(QStringLiteral("U2"), QStringLiteral("01"),
                                 {line(b, QStringLiteral("01"), {7}, QStringLiteral("41.17"))});
    QCOMPARE(saveR(u1, false), kYes);
    QCOMPARE(saveR(u2, false), kYes);
    // The starting point of the re-saves: 3 x 33.33 + 7 x 41.17 = 99.99 + 288.19 = 388.18, over 10
    // pieces 38.818.
    const Cost uneven = Cost{m_set->styleStock(b), m_set->styleMoney(b), m_set->styleCost(b)};
    QCOMPARE(uneven.money, 388.18);
    QCOMPARE(uneven.dj, 38.818);
    // Every re-save takes one receipt out and puts it back while the other stays. U1 comes again
    // at the end, so it is also tried after U2 was rewritten.
    for (const Document &d : {u1, u2, u1}) {
        QCOMPARE(saveR(d, true), kYes);
        const Cost now{m_set->styleStock(b), m_set->styleMoney(b), m_set->styleCost(b)};
        QVERIFY(same(now, uneven));
    }
}

// The two rows run the same test on different tables. The payment's lines are in the table named
// like its head with an A appended, and link is the column by which a line points to the document
// it settles.
void TestStock::settlementFollowsLines_data()
{
    QTest::addColumn<QString>("docHead");     // the settled document
    QTest::addColumn<QString>("payHead");
    QTest::addColumn<QString>("link");        // line column naming the settled document
    QTest::newRow("sales receipt") << QStringLiteral("D8201") << QStringLiteral("D631")
                                   << QStringLiteral("D8102NOID");
    QTest::newRow("purchase payment") << QStringLiteral("D8101") << QStringLiteral("D641")
                                      << QStringLiteral("D8202NOID");
}

// SUMMONEY of a document must equal the sum of the payment lines that name it, whatever happens to
// those lines. For D1 it goes 0, 300.25, 399.75, 400.75, 100.5 and back to 0.
void TestStock::settlementFollowsLines()
{
    QFETCH(QString, docHead);
    QFETCH(QString, payHead);
    QFETCH(QString, link);
    const QString sum = QStringLiteral("SELECT SUMMONEY FROM %1 WHERE NOID = 'D1'").arg(docHead);
    // Two documents of the same partner and amount, so a payment booked to the wrong one, or to
    // both, would be noticed.
    QCOMPARE(m_set->run(QStringLiteral("INSERT INTO %1 (T, NOID, KH_GYS_ID, CK_ID, BDATE, JY_ID, "
                                       "USER_ID, TOLMONEY) VALUES ('1', 'D1', 'C01', '01', "
                                       "'2026-01-05', '2', 'admin', '1000');"
                                       "INSERT INTO %1 (T, NOID, KH_GYS_ID, CK_ID, BDATE, JY_ID, "
                                       "USER_ID, TOLMONEY) VALUES ('1', 'D2', 'C01', '01', "
                                       "'2026-01-05', '2', 'admin', '1000');")
                            .arg(docHead)),
             kYes);
    QCOMPARE(m_set->scalar(sum).toDouble(), 0.0);
    // Template for a payment with one line for D1 and one for D2: %2 is its number, %3 the total,
    // %4 the link column, %5 and %6 the two amounts. In %1A the A is plain text after the
    // placeholder, which gives the line table.
    const QString pay = QStringLiteral(
        "INSERT INTO %1 (T, NOID, KH_GYS_ID, JY_KM, KM_ID, JY_ID, MONEY, BDATE, USER_ID) "
        "VALUES (1, '%2', 'C01', 0, '1001', '1', '%3', '2026-01-06', 'admin');"
        "INSERT INTO %1A (NOID, %4, KH_GYS_ID, MONEY) VALUES ('%2', 'D1', 'C01', '%5');"
        "INSERT INTO %1A (NOID, %4, KH_GYS_ID, MONEY) VALUES ('%2', 'D2', 'C01', '%6');");
    QCOMPARE(m_set->run(pay.arg(payHead, QStringLiteral("P1"), QStringLiteral("350.50"), link,
                                QStringLiteral("300.25"), QStringLiteral("50.25"))),
             kYes);
    QCOMPARE(m_set->scalar(sum).toDouble(), 300.25);
    QCOMPARE(m_set->run(pay.arg(payHead, QStringLiteral("P2"), QStringLiteral("100"), link,
                                QStringLiteral("99.5"), QStringLiteral("0.5"))),
             kYes);
    // 300.25 + 99.5 = 399.75: a second payment adds to the first and does not replace it.
    QCOMPARE(m_set->scalar(sum).toDouble(), 399.75);
    // An edited line moves the difference.
    QCOMPARE(m_set->run(QStringLiteral("UPDATE %1A SET MONEY = '100.5' WHERE NOID = 'P2' "
                                       "AND %2 = 'D1'")
                            .arg(payHead, link)),
             kYes);
    // The line rose from 99.5 to 100.5, so the sum rises by 1. Adding the new amount without
    // taking the old one back would give 500.25.
    QCOMPARE(m_set->scalar(sum).toDouble(), 400.75);
    // Deleting a receipt head takes its lines and their amounts away.
    QCOMPARE(m_set->run(QStringLiteral("delete from %1 Where NOID='P1'").arg(payHead)), kYes);
    // 400.75 - 300.25 = 100.5, which is the edited line of P2.
    QCOMPARE(m_set->scalar(sum).toDouble(), 100.5);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM %1A WHERE NOID = 'P1'")
                               .arg(payHead))
                 .toInt(),
             0);
    // D2 had 50.25 + 0.5 and lost the 50.25 of P1, so a deleted head gives back each line to the
    // document that line names.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT SUMMONEY FROM %1 WHERE NOID = 'D2'")
                               .arg(docHead))
                 .toDouble(),
             0.5);
    QCOMPARE(m_set->run(QStringLiteral("delete from %1 Where NOID='P2'").arg(payHead)), kYes);
    QCOMPARE(m_set->scalar(sum).toDouble(), 0.0);
}

// Checks the rows that saving creates besides the document: goods colours, barcodes and stock
// rows. The receipts repeat goods colours and sizes so that duplicates would show.
void TestStock::receiptBarcodesAndTransferRows()
{
    // A100 makes barcodes by rule 2 (style + colour mark + size mark), B200 by rule 0 (style).
    const Document receipt = document(
        QStringLiteral("R9"), QStringLiteral("01"),
        {line(QStringLiteral("A100"), QStringLiteral("01"), {2, 0, 3}),
         line(QStringLiteral("A100"), QStringLiteral("02"), {0, 1}),
         line(QStringLiteral("A100"), QStringLiteral("01"), {1}),
         line(QStringLiteral("B200"), QStringLiteral("01"), {0, 4, 4})});
    QCOMPARE(save(DocumentKind::PurchaseReceipt, receipt), kYes);
    ResultSet rs;
    QString error;
    // Each barcode row is joined into one text of goods colour, size slot and barcode. The
    // ordering makes the list comparable as a whole.
    QVERIFY2(m_set->engine().query(QStringLiteral("SELECT WL_ID || ':' || M_INDEX || ':' || TM "
                                                  "FROM D1809 ORDER BY WL_ID, M_INDEX"),
                                   &rs, &error),
             qPrintable(error));
    QStringList barcodes;
    for (const QVector<QVariant> &row : std::as_const(rs.rows))
        barcodes << row.at(0).toString();
    // One barcode for each slot with a quantity: slots 0 and 2 of A10001 end in size marks 1 and
    // 3. Slot 0 appears in two lines but gets one barcode. B200 has quantities in slots 1 and 2,
    // yet its rule ignores the size, so it gets a single row under slot 0.
    QCOMPARE(barcodes, QStringList({QStringLiteral("A10001:0:A100B1"),
                                    QStringLiteral("A10001:2:A100B3"),
                                    QStringLiteral("A10002:1:A100W2"),
                                    QStringLiteral("B20001:0:B200")}));
    // Four lines but three goods colours, since A100 in colour 01 occurs twice.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM D1801")).toInt(), 3);
    // The two lines of that goods colour add up: {2, 0, 3} + {1} = {3, 0, 3}.
    QCOMPARE(m_set->stock(QStringLiteral("A10001"), QStringLiteral("01")),
             Quantities({3, 0, 3, 0, 0, 0, 0, 0, 0, 0}));

    // A later receipt adds only the barcodes still missing: new size slots of a goods colour
    // that has some, none for one that has them all.
    const Document again = document(
        QStringLiteral("R10"), QStringLiteral("01"),
        {line(QStringLiteral("A100"), QStringLiteral("01"), {1, 2, 1, 4}),
         line(QStringLiteral("A100"), QStringLiteral("02"), {0, 1}),
         line(QStringLiteral("B200"), QStringLiteral("01"), {0, 0, 0, 0, 2})});
    QCOMPARE(save(DocumentKind::PurchaseReceipt, again), kYes);
    QVERIFY2(m_set->engine().query(QStringLiteral("SELECT WL_ID || ':' || M_INDEX || ':' || TM "
                                                  "FROM D1809 ORDER BY WL_ID, M_INDEX"),
                                   &rs, &error),
             qPrintable(error));
    // The list is filled again from the second query, so the old entries have to go first.
    barcodes.clear();
    for (const QVector<QVariant> &row : std::as_const(rs.rows))
        barcodes << row.at(0).toString();
    // New are slots 1 and 3 of A10001. A10002 already had its slot 1, and slot 4 of B200 needs
    // nothing because the style has its one barcode.
    QCOMPARE(barcodes, QStringList({QStringLiteral("A10001:0:A100B1"),
                                    QStringLiteral("A10001:1:A100B2"),
                                    QStringLiteral("A10001:2:A100B3"),
                                    QStringLiteral("A10001:3:A100B4"),
                                    QStringLiteral("A10002:1:A100W2"),
                                    QStringLiteral("B20001:0:B200")}));

    // A transfer line has two stock rows, out and in; the in row exists before anything arrives.
    const Document transfer = document(QStringLiteral("T1"), QStringLiteral("01"),
                                       {line(QStringLiteral("B200"), QStringLiteral("01"), {0, 1})},
                                       QStringLiteral("02"));
    // Makes sure the view can be read before any transfer is stored; the count itself is not
    // compared.
    QVERIFY2(m_set->engine().query(QStringLiteral("SELECT count(*) FROM V_D8303A"), &rs, &error),
             qPrintable(error));
    QCOMPARE(save(DocumentKind::Transfer, transfer), kYes);
    QVERIFY2(m_set->engine().query(QStringLiteral("SELECT WL_ID, K_ID, CK_ID FROM V_D8303A "
                                                  "WHERE NOID = 'T1' ORDER BY CK_ID"),
                                   &rs, &error),
             qPrintable(error));
    // One line gives two rows, and the ordering by warehouse puts the sending one first. The
    // fields are asked for in lower case while the query names them in upper case, so the lookup
    // has to ignore case.
    QCOMPARE(rs.rowCount(), 2);
    QCOMPARE(rs.value(0, QStringLiteral("ck_id")).toString(), QStringLiteral("01"));
    QCOMPARE(rs.value(1, QStringLiteral("ck_id")).toString(), QStringLiteral("02"));
    QCOMPARE(rs.value(1, QStringLiteral("k_id")).toString(), QStringLiteral("B200"));
    QCOMPARE(m_set->stock(QStringLiteral("B20001"), QStringLiteral("02")).value(1), 1);
    // The row in warehouse 02 was created by the transfer. B200 allows negative stock, and the new
    // row carries that permission from the start.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT CHECK_KC FROM D1802 WHERE WL_ID = 'B20001' "
                                          "AND CK_ID = '02'"))
                 .toInt(),
             1);
}


// Each row prepares a reference in setup, tries one delete, and gives the exact answer and a query
// that counts what is at stake. For a successful delete the query must end at 0; for a refused one
// it must read the same before and after.
void TestStock::referencedDeletes_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("del");
    QTest::addColumn<QString>("answer");   // "Y": deleted
    QTest::addColumn<QString>("probe");    // the deleted row, and what refers to it
    // Batch text that is built here and run later as the setup of several rows. It puts 5 pieces
    // of A100 into warehouse 02, so a stock row, a goods colour and a document all exist.
    const QString receipt02 = saveBatch(
        DocumentKind::PurchaseReceipt,
        document(QStringLiteral("R1"), QStringLiteral("02"),
                 {line(QStringLiteral("A100"), QStringLiteral("01"), {5})}),
        false);
    // Joins four figures into one text, so a refused delete that changed any of them is noticed.
    // After the receipt it reads 1/1/5/5: the warehouse, its receipt, its stock and the style
    // total.
    const QString refusedWarehouse =
        QStringLiteral("SELECT (SELECT count(*) FROM D1007 WHERE CK_ID = '02') || '/' || "
                       "(SELECT count(*) FROM D8101 WHERE CK_ID = '02') || '/' || "
                       "(SELECT sum(K0) FROM D1802 WHERE CK_ID = '02') || '/' || "
                       "(SELECT KC FROM D1800 WHERE K_ID = 'A100')");
    QTest::newRow("warehouse with stock and a receipt")
        << receipt02 << "delete from d1007 Where ck_id='02'"
        << "倉庫「02」還有庫存,不能刪除!" << refusedWarehouse;
    // The receipt head is pointed at warehouse 01 while the pieces stay in 02, so stock is the one
    // reason left.
    QTest::newRow("warehouse with stock only")
        << QString(receipt02 + ";UPDATE D8101 SET CK_ID = '01' WHERE NOID = 'R1'")
        << "delete from d1007 Where ck_id='02'" << "倉庫「02」還有庫存,不能刪除!"
        << refusedWarehouse;
    // A head without lines moves no stock, so the message has to name the kind of document.
    QTest::newRow("warehouse with a document only")
        << "INSERT INTO D8201 (NOID, CK_ID, KH_GYS_ID) VALUES ('X1', '02', 'C01')"
        << "delete from d1007 Where ck_id='02'" << "倉庫「02」已被銷售單使用,不能刪除!"
        << "SELECT count(*) FROM D1007 WHERE CK_ID = '02'";
    // The child names its parent in OID. The probe matches 02 and 0201, so the loss of either
    // would be seen.
    QTest::newRow("warehouse with a child")
        << "INSERT INTO D1007 (CK_ID, CK_NAME, OID) VALUES ('0201', '分店', '02')"
        << "delete from d1007 Where ck_id='02'" << "倉庫「02」下還有子節點,不能刪除!"
        << "SELECT count(*) FROM D1007 WHERE CK_ID LIKE '02%'";
    // Deleting the receipt brings the stock to zero but leaves the stock row. An empty row is no
    // reason to refuse, and it must go together with the warehouse.
    QTest::newRow("warehouse emptied again: deleted")
        << QString(receipt02 + ";DELETE FROM D8101 WHERE NOID = 'R1'")
        << "delete from d1007 Where ck_id='02'" << "Y"
        << "SELECT (SELECT count(*) FROM D1007 WHERE CK_ID = '02') + "
           "(SELECT count(*) FROM D1802 WHERE CK_ID = '02')";
    QTest::newRow("category used by a style")
        << "INSERT INTO D1004 (CLASS_ID, CLASS_NAME, OID) VALUES ('01', '上衣', 'Z');"
           "UPDATE D1800 SET CLASS_ID = '01' WHERE K_ID = 'A100'"
        << "delete from d1004 Where class_id='01'" << "類別「01」已被商品款式使用,不能刪除!"
        << "SELECT count(*) FROM D1004";
    QTest::newRow("unused category: deleted")
        << "INSERT INTO D1004 (CLASS_ID, CLASS_NAME, OID) VALUES ('01', '上衣', 'Z')"
        << "delete from d1004 Where class_id='01'" << "Y" << "SELECT count(*) FROM D1004";
    // The supplier holds a lower-case n while the region is N: references are found regardless of
    // case, and the message shows the id as stored in the region.
    QTest::newRow("region used by a supplier")
        << "INSERT INTO D1002 (ADDR_ID, ADDR_NAME, OID) VALUES ('N', '北區', 'Z');"
           "UPDATE D1103 SET ADDR_ID = 'n'"
        << "delete from d1002 Where ADDR_id='N'" << "地區「N」已被供應商使用,不能刪除!"
        << "SELECT count(*) FROM D1002";
    QTest::newRow("department of staff")
        << "INSERT INTO D1008 (BM_ID, BM_NAME, OID) VALUES ('01', '門市部', 'Z');"
           "INSERT INTO D1101 (YW_ID, YW_NAME, BM_ID) VALUES ('Y1', '王', '01')"
        << "delete from d1008 Where BM_id='01'" << "部門「01」已被業務員使用,不能刪除!"
        << "SELECT count(*) FROM D1008";
    // The delete comes with a second statement in the same batch. The refusal is the answer for
    // the whole batch.
    QTest::newRow("supplier with a receipt")
        << receipt02 << "delete from D1103 Where kh_gys_id='S01';delete from d601 where km_id='x'"
        << "供應商「S01」已被採購進貨單使用,不能刪除!" << "SELECT count(*) FROM D1103";
    QTest::newRow("customer with a sale")
        << "INSERT INTO D8201 (NOID, CK_ID, KH_GYS_ID) VALUES ('X1', '01', 'C01')"
        << "delete from D1102 Where kh_gys_id='C01'" << "客戶「C01」已被銷售單使用,不能刪除!"
        << "SELECT count(*) FROM D1102";
    QTest::newRow("unused customer: deleted")
        << "" << "delete from D1102 Where kh_gys_id='C01'" << "Y" << "SELECT count(*) FROM D1102";
    // Stock without any document behind it, so the stock check has to find it by itself.
    QTest::newRow("style with stock")
        << "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) VALUES ('A10001', 'A100', '01');"
           "INSERT INTO D1802 (WL_ID, CK_ID, K0) VALUES ('A10001', '01', 3)"
        << "delete from D1800 Where k_ID='A100'" << "商品款式「A100」還有庫存,不能刪除!"
        << "SELECT count(*) FROM D1800 WHERE K_ID = 'A100'";
    // Setting the line's quantity to 0 takes the 5 pieces back out, so the document is the one
    // remaining reason.
    QTest::newRow("style with a document")
        << QString(receipt02 + ";UPDATE D8101A SET S0 = 0")
        << "delete from D1800 Where k_ID='A100'" << "商品款式「A100」已被採購進貨單使用,不能刪除!"
        << "SELECT count(*) FROM D1800 WHERE K_ID = 'A100'";
    // With its receipt gone the style has only its own goods colour and an empty stock row. Both
    // must be deleted with it, which the sum of three counts proves.
    QTest::newRow("style nothing uses: deleted with its colours")
        << QString(receipt02 + ";DELETE FROM D8101 WHERE NOID = 'R1'")
        << "delete from D1800 Where k_ID='A100'" << "Y"
        << "SELECT (SELECT count(*) FROM D1800 WHERE K_ID = 'A100') + "
           "(SELECT count(*) FROM D1801 WHERE K_ID = 'A100') + "
           "(SELECT count(*) FROM D1802 WHERE WL_ID = 'A10001')";
    // The colour is in use through the goods colour that the receipt created, and the message
    // speaks of the style.
    QTest::newRow("colour of a goods colour")
        << receipt02 << "delete from D1005 Where COL_ID='01'" << "顏色「01」已被商品款式使用,不能刪除!"
        << "SELECT count(*) FROM D1005";
    // Needs no setup: the styles of a new account set already use this size group.
    QTest::newRow("size group in use")
        << "" << "delete from D1006 Where m_id='01'" << "尺碼組「01」已被商品款式使用,不能刪除!"
        << "SELECT count(*) FROM D1006";
    // Again the reference differs in case, y1 against Y1, this time from a document head to a
    // staff member.
    QTest::newRow("staff named by a receipt")
        << "INSERT INTO D1101 (YW_ID, YW_NAME) VALUES ('Y1', '王');"
           "INSERT INTO D8101 (NOID, CK_ID, YW_ID) VALUES ('X1', '01', 'y1')"
        << "delete from D1101 Where yw_id='Y1'" << "業務員「Y1」已被採購進貨單使用,不能刪除!"
        << "SELECT count(*) FROM D1101";
}

// A delete that would leave rows pointing at nothing is refused with a message naming what
// still refers to the row, and nothing changes; a row nothing refers to is deleted.
void TestStock::referencedDeletes()
{
    QFETCH(QString, setup);
    QFETCH(QString, del);
    QFETCH(QString, answer);
    QFETCH(QString, probe);
    // Rows without a setup work on what a new account set already holds.
    if (!setup.isEmpty())
        QCOMPARE(m_set->run(setup), kYes);
    // Read after the setup and before the delete, so it is the state a refusal has to preserve.
    const QString before = m_set->scalar(probe).toString();
    // The whole message is compared, including the quoted id and the kind of thing that still
    // refers to it.
    QCOMPARE(m_set->run(del), answer);
    const QString after = m_set->scalar(probe).toString();
    qInfo("%-32s | %s | %s -> %s", QTest::currentDataTag(), qPrintable(answer), qPrintable(before),
          qPrintable(after));
    // The probes of deleted rows are plain counts and can be read as a number. Those of refused
    // rows may be joined texts such as 1/1/5/5 and are compared as text.
    if (answer == kYes)
        QCOMPARE(after.toInt(), 0);
    else
        QCOMPARE(after, before);
}

// Runs the tests with a QCoreApplication, so no display is needed. The include after it brings in
// the meta-object code, which a Q_OBJECT class defined in a .cpp file requires.
QTEST_GUILESS_MAIN(TestStock)
#include "test_stock.moc"
