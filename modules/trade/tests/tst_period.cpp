// The stock period window (242): month close and reopen on the stored date, the balance window
// over V_CHECKKC with its repair, and the cost recomputation's two outcomes; driven on a real
// account set through the server module in process.
#include "tradetestenv.h"

#include "modules/trade/windows/u3201.h"
#include "modules/trade/windows/u3201_1.h"
#include "modules/trade/windows/u3201f.h"
#include "modules/trade/windows/u3242.h"
#include "platform/kemo/periodguard.h"
#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/guard.h"
#include "platform/kemo/ui/grid.h"
#include "platform/testutil/documentbatch.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace zarvo::testutil;

// Each slot drives a window or its batch and then checks both the messages shown and the rows left
// in the database. All slots share one m_env, and Qt Test runs them in the order declared, so data
// carries over: balanceWindowAndRepair leaves the receipt PR1 in stock, repairRefusedWhenNegative
// counts on its 5 pieces in slot 0, and the first recomputation needs a stock history without
// negatives. Keep that order, and undo what a later slot must not see.
class TestPeriod : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(m_env.start(), qPrintable(m_env.error)); }
    void cleanupTestCase() { m_env.stop(); }

    void closeAndReopen_data();
    void closeAndReopen();
    void withoutModify();
    void closedPeriodGuard_data();
    void closedPeriodGuard();
    void balanceWindowAndRepair();
    void repairRefusedWhenNegative();
    void recomputeWithAndWithoutNegatives();
    void screenshot();

private:
    // Reads the stored date from the table rather than from G_JTdate, so a test can tell the
    // database value from the one held in memory.
    QString endDate() { return m_env.scalar(QStringLiteral("SELECT CK_END_DATE FROM SYS_CO")).toString(); }
    // Saves a document of one line in warehouse 01, colour 01, for partner S01 whatever the kind.
    // The entries of qty go to the size slots from slot 0 upwards. The result is the batch's
    // answer: "Y" on success, otherwise the error text.
    QString save(DocumentKind kind, const QString &noid, const QString &date, const QString &style,
                 const QVector<int> &qty, const QString &price = QStringLiteral("10"))
    {
        Document d;
        d.noid = noid;
        d.ckId = QStringLiteral("01");
        d.partner = QStringLiteral("S01");
        d.bdate = date;
        DocumentLine l;
        l.kId = style;
        l.colId = QStringLiteral("01");
        l.qty = qty;
        l.price = price;
        d.lines = {l};
        return m_env.run(saveBatch(kind, d, false));
    }
    zarvo::tradetest::TradeTestEnv m_env;
};

void TestPeriod::closeAndReopen_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("close");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("message");
    // A stored date inside a month still closes to the first day of the next month: 2024-12-15
    // gives 2025-01-01, so the day is dropped and the year rolls over.
    QTest::newRow("close mid-month") << "2024-12-15" << true << "2025-01-01" << "5:月結->>操作完成!";
    // Reopening goes back one month to its first day, here across the year end: 2025-01-01 gives
    // 2024-12-01.
    QTest::newRow("reopen over the year") << "2025-01-01" << false << "2024-12-01" << "5:反月結->>操作完成!";
    QTest::newRow("reopen in a year") << "2024-03-01" << false << "2024-02-01" << "5:反月結->>操作完成!";
}

void TestPeriod::closeAndReopen()
{
    QFETCH(QString, stored);
    QFETCH(bool, close);
    // The window is created after this update because InitForm fills its labels from the stored
    // date.
    QCOMPARE(m_env.run(QStringLiteral("UPDATE SYS_CO SET CK_END_DATE = '%1'").arg(stored)),
             QStringLiteral("Y"));
    TF3242 window;
    window.InitForm(uiRecord(242));
    const QDate before = QDate::fromString(stored, Qt::ISODate);
    QCOMPARE(window.BDATE->text(), monthLabel(before));
    // The second label is one month after the first. For the stored date 2024-12-15 they show
    // December 2024 and January 2025.
    QCOMPARE(window.EDATE->text(), monthLabel(before.addMonths(1)));
    // Empties the message list, so the comparison after the click sees that click's messages
    // alone.
    m_env.takeShown();
    if (close)
        window.ClickOk();
    else
        window.btn_c->click();
    QFETCH(QString, after);
    QCOMPARE(endDate(), after);
    QFETCH(QString, message);
    QCOMPARE(m_env.takeShown(), QStringList{message});
    QCOMPARE(window.BDATE->text(), monthLabel(QDate::fromString(after, Qt::ISODate)));
    // The date held in memory must move together with the stored one, since the lists judge a
    // closed period by G_JTdate.
    QCOMPARE(G_JTdate(), QDate::fromString(after, Qt::ISODate));
    QVERIFY(window.result() != QDialog::Accepted);   // the window stays open
}

void TestPeriod::withoutModify()
{
    Trecord record = uiRecord(242);
    // Without the modify right, closing, reopening and the cost recomputation are disabled, while
    // the button for the stock check stays usable.
    record.rights.modify = false;
    TF3242 window;
    window.InitForm(record);
    QVERIFY(!window.btn_ok->isEnabled());
    QVERIFY(!window.btn_c->isEnabled());
    QVERIFY(!window.bsSkinButton1->isEnabled());
    QVERIFY(window.bth_kcchk->isEnabled());
}

void TestPeriod::closedPeriodGuard_data()
{
    QTest::addColumn<bool>("checkDate");
    QTest::newRow("G_CHECKDATE on") << true;
    QTest::newRow("G_CHECKDATE off") << false;
}

// A receipt of February after the close of February: the list refuses modify and delete with
// G_CHECKDATE on; a list that has not seen the close is refused by the batch's own guard.
void TestPeriod::closedPeriodGuard()
{
    QFETCH(bool, checkDate);
    // Each data row has its own number, so the receipt of one row cannot be mistaken for that of
    // the other.
    const QString noid = checkDate ? QStringLiteral("PG1") : QStringLiteral("PG2");
    // Runs when the function is left, also after a failed check, because a failing QCOMPARE
    // returns at once. Without it the closed period and the flag would leak into the next row and
    // the later slots.
    const auto restore = qScopeGuard([&] {
        G_CHECKDATE() = false;
        G_JTdate() = QDate(2024, 1, 1);
        m_env.run(QStringLiteral("UPDATE SYS_CO SET CK_END_DATE = '2024-01-01';"
                                 "DELETE FROM D8101 WHERE NOID IN ('PG1', 'PG2')"));
    });
    Document doc;
    doc.noid = noid;
    doc.ckId = QStringLiteral("01");
    doc.partner = QStringLiteral("S01");
    doc.ywId = QStringLiteral("0001");
    doc.bdate = QStringLiteral("2025-02-10");
    doc.lines = {{QStringLiteral("A100"), QStringLiteral("01"), {2}, QStringLiteral("10"), QString()}};
    // Saved while February is still open; the close is stored afterwards. The receipt therefore
    // exists with a date, 2025-02-10, that lies before the new period start of 2025-03-01.
    QCOMPARE(m_env.run(saveBatch(DocumentKind::PurchaseReceipt, doc, false)), QStringLiteral("Y"));
    QCOMPARE(m_env.run(QStringLiteral("UPDATE SYS_CO SET CK_END_DATE = '2025-03-01'")),
             QStringLiteral("Y"));
    // Sets the in-memory date by hand, because the plain UPDATE above changes the table and not
    // the program's copy.
    G_JTdate() = QDate(2025, 3, 1);
    G_CHECKDATE() = checkDate;
    TF3201 list;
    // Must be armed before InitForm, which opens the filter as a modal dialog. The range covers
    // the whole of 2025, so the February receipt is listed whatever day the test runs.
    whenModalShowing([](QWidget *) {
        if (auto *f = qobject_cast<TF3201F *>(QApplication::activeModalWidget())) {
            f->BDATE->SetDate(QDate(2025, 1, 1));
            f->EDATE->SetDate(QDate(2025, 12, 31));
            f->ClickOk();
        }
    });
    list.InitForm(uiRecord(201));
    zarvo::Dataset *rows = list.AdoQry_Main();
    QVERIFY(rows->locate(QStringLiteral("noid"), noid));
    m_env.takeShown();
    const QString refusal = QStringLiteral("5:") + zarvo::periodRefusal();
    const auto exists = [&] {
        return m_env.count(QStringLiteral("SELECT COUNT(*) FROM D8101 WHERE NOID = '%1'").arg(noid)) == 1;
    };
    bool opened = false;
    // With the flag off the entry does open and has to be cancelled from the handler, or
    // Act_ModifyExecute would not return. With the flag on no dialog is expected, so none is
    // armed.
    if (!checkDate) {
        whenModalShowing([&](QWidget *) {
            opened = true;
            list.Entry()->ClickCancel();
        });
    }
    zarvo::ui::guarded([&] { list.Act_ModifyExecute(); });
    QCOMPARE(opened, !checkDate);
    if (checkDate) {
        QCOMPARE(m_env.takeShown(), QStringList{refusal});
        zarvo::ui::guarded([&] { list.Act_DeleteExecute(); });
        QCOMPARE(m_env.takeShown(), QStringList{refusal});
        QVERIFY(exists());
        // Closed meanwhile by another user: this list still believes February open.
        G_JTdate() = QDate(2025, 2, 1);
        // The receipt of 2025-02-10 is not before 2025-02-01, so the list's own check lets it pass
        // and the delete reaches the database, where the stored 2025-03-01 refuses it.
        zarvo::ui::guarded([&] { list.Act_DeleteExecute(); });
        const QString shown = m_env.takeShown().join('\n');
        QVERIFY2(shown.contains(zarvo::periodRefusal()), qPrintable(shown));
        QVERIFY(exists());
        // A new document dated in the closed month is refused by its save batch too.
        Document d;
        d.noid = QStringLiteral("PG3");
        d.ckId = QStringLiteral("01");
        d.partner = QStringLiteral("S01");
        d.bdate = QStringLiteral("2025-02-20");
        // The guard text stands in front of the save batch so that it can stop the batch before
        // anything is written. The result is then the bare refusal, without the "5:" that shown
        // messages carry.
        QCOMPARE(m_env.run(zarvo::periodGuardSql(QStringLiteral("D8101"), d.noid, d.bdate)
                           + saveBatch(DocumentKind::PurchaseReceipt, d, false)),
                 zarvo::periodRefusal());
    } else {
        m_env.takeShown();
        // With G_CHECKDATE off the delete goes through, although the stored date still closes
        // February.
        zarvo::ui::guarded([&] { list.Act_DeleteExecute(); });
        QVERIFY(!exists());
    }
}

void TestPeriod::balanceWindowAndRepair()
{
    // Puts 5 pieces at 10 into each of slots 0, 1 and 2: 15 pieces worth 150, the figures the
    // repair has to restore.
    QCOMPARE(save(DocumentKind::PurchaseReceipt, QStringLiteral("PR1"), QStringLiteral("2025-03-01"),
                  QStringLiteral("A100"), {5, 5, 5}), QStringLiteral("Y"));
    // Raises the book stock of slot 1 and the style total by the same 3, without any document
    // behind it. V_CHECKKC must then report this one goods colour.
    QCOMPARE(m_env.run(QStringLiteral("UPDATE D1802 SET K1 = K1 + 3 WHERE WL_ID = 'A10001' AND CK_ID = '01';"
                                      "UPDATE D1800 SET KC = KC + 3 WHERE K_ID = 'A100'")),
             QStringLiteral("Y"));
    zarvo::Dataset rows;
    QVERIFY(opensql(rows, QStringLiteral("242"), QStringLiteral("select *  from V_CHECKKC")));
    QCOMPARE(rows.rowCount(), 1);
    // Set before the window is filled, since the visible size columns depend on it: with 4, slots
    // 0 to 4 are shown and 5 to 9 hidden.
    G_CM() = 4;
    TF3242_1 window;
    window.InitForm(rows);
    zarvo::Dataset &d = *window.AdoQry_Main;
    for (int i = 0; i < 10; ++i) {
        // The view gives figures just for slots that disagree. Slot 1 shows 5 recomputed against 8
        // booked, while slots 0 and 2 read 0 although each holds 5 pieces.
        QCOMPARE(d.value(0, QStringLiteral("C%1").arg(i)).toInt(), i == 1 ? 5 : 0);
        QCOMPARE(d.value(0, QStringLiteral("K%1").arg(i)).toInt(), i == 1 ? 8 : 0);
        QCOMPARE(window.DBGridEh->IsColumnVisible(QStringLiteral("C%1").arg(i)), i <= 4);
        QCOMPARE(window.DBGridEh->IsColumnVisible(QStringLiteral("K%1").arg(i)), i <= 4);
    }
    QCOMPARE(window.DBGridEh->ColumnTitle(QStringLiteral("C1")), QStringLiteral("重算后庫存|M"));
    // A slot without a size name gets "-" as the second part of its title.
    QCOMPARE(window.DBGridEh->ColumnTitle(QStringLiteral("K9")), QStringLiteral("帳面庫存|-"));
    m_env.takeShown();
    window.ClickOk();
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("5:修復完成，窗口將自動關閉!")});
    // An empty view means that book and recomputed stock agree again; the checks below make sure
    // they agree on the receipt's figures and not on the raised ones.
    QCOMPARE(m_env.count(QStringLiteral("SELECT COUNT(*) FROM V_CHECKKC")), 0);
    QCOMPARE(m_env.set().stock(QStringLiteral("A10001"), QStringLiteral("01")).at(1), 5);
    QCOMPARE(m_env.set().styleStock(QStringLiteral("A100")), 15);
    QCOMPARE(m_env.set().styleMoney(QStringLiteral("A100")), 150.0);
}

void TestPeriod::repairRefusedWhenNegative()
{
    // A100 refuses negative stock: a sale recorded behind a lowered book stock would repair to -2.
    QCOMPARE(m_env.run(QStringLiteral("UPDATE D1802 SET B0 = B0 - 7 WHERE WL_ID = 'A10001' AND CK_ID = '01'")),
             QStringLiteral("Y"));
    const QVector<int> before = m_env.set().stock(QStringLiteral("A10001"), QStringLiteral("01"));
    zarvo::Dataset rows;
    QVERIFY(opensql(rows, QStringLiteral("242"), QStringLiteral("select *  from V_CHECKKC")));
    QCOMPARE(rows.rowCount(), 1);
    TF3242_1 window;
    window.InitForm(rows);
    m_env.takeShown();
    window.ClickOk();
    QCOMPARE(m_env.takeShown(),
             QStringList{QStringLiteral("5:執行修復錯誤!數據量太大或網絡因素都會造成修復錯誤，請嘗試重新修復或在服務器上執行修復!")});
    // The refused repair must leave the stock exactly as it was, with no part of the batch
    // applied.
    QCOMPARE(m_env.set().stock(QStringLiteral("A10001"), QStringLiteral("01")), before);
    // Runs the same repair batch directly, because the window replaces the database's reason with
    // a general message. The reason is the shortage of stock.
    QVERIFY(m_env.run(stockRepairBatch()).contains(QStringLiteral("庫存不足")));
    // Gives B0 its 7 back, so that the view is empty again and the later slots start from agreeing
    // figures.
    QCOMPARE(m_env.run(QStringLiteral("UPDATE D1802 SET B0 = B0 + 7 WHERE WL_ID = 'A10001' AND CK_ID = '01'")),
             QStringLiteral("Y"));
    QCOMPARE(m_env.count(QStringLiteral("SELECT COUNT(*) FROM V_CHECKKC")), 0);
}

void TestPeriod::recomputeWithAndWithoutNegatives()
{
    TF3242 window;
    window.InitForm(uiRecord(242));
    m_env.takeShown();
    window.bsSkinButton1->click();
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("5:全部成本重算->>操作完成!")});

    // B200 allows negative stock: a sale before its receipt opens the negative-stock list.
    QCOMPARE(save(DocumentKind::PurchaseReceipt, QStringLiteral("PR9"), QStringLiteral("2025-04-02"),
                  QStringLiteral("B200"), {10}), QStringLiteral("Y"));
    QCOMPARE(save(DocumentKind::Sales, QStringLiteral("PS9"), QStringLiteral("2025-04-01"),
                  QStringLiteral("B200"), {5}), QStringLiteral("Y"));
    bool seen = false;
    whenModalShowing([&](QWidget *w) {
        auto *list = qobject_cast<TF3242_2 *>(w);
        if (list) {
            seen = true;
            QCOMPARE(list->AdoQry_Main->rowCount(), 2);
            // Two rows for the two documents; the earlier one, the sale of 5 on 1 April, leaves
            // the balance at -5.
            QCOMPARE(list->AdoQry_Main->value(0, QStringLiteral("jc")).toInt(), -5);
            QCOMPARE(list->DBGridEh->ColumnTitle(QStringLiteral("jc")), QStringLiteral("存|數量"));
        }
        // Closes whatever dialog came up, even an unexpected one, so the click returns; seen then
        // tells whether it was the right one.
        w->close();
    });
    window.bsSkinButton1->click();
    QVERIFY(seen);
    // When the negative list opens, the message of completion is not shown.
    QCOMPARE(m_env.takeShown(), QStringList());
}

void TestPeriod::screenshot()
{
    // Two slots that differ in opposite directions, +2 and -1, give the picture a row worth
    // looking at. The difference is left in place, as this is the last slot.
    QCOMPARE(m_env.run(QStringLiteral("UPDATE D1802 SET K1 = K1 + 2, K2 = K2 - 1 WHERE WL_ID = 'A10001' AND CK_ID = '01'")),
             QStringLiteral("Y"));
    zarvo::Dataset rows;
    QVERIFY(opensql(rows, QStringLiteral("242"), QStringLiteral("select *  from V_CHECKKC")));
    TF3242_1 window;
    window.InitForm(rows);
    window.resize(900, 360);
    window.show();
    // Waits until the window is really on screen before it is grabbed.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString file = UiTestEnv::outputFolder() + QStringLiteral("/balance_242.png");
    QVERIFY(window.grab().save(file));
    TF3242 period;
    period.InitForm(uiRecord(242));
    period.show();
    QVERIFY(QTest::qWaitForWindowExposed(&period));
    QVERIFY(period.grab().save(UiTestEnv::outputFolder() + QStringLiteral("/period_242.png")));
}

QTEST_MAIN(TestPeriod)
#include "tst_period.moc"
