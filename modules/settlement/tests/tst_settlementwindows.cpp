// The receivables and payables windows driven as the user drives them, on the report fixture
// with C1's opening balance and the receipts RC1 (type 0, 200 of X1) and RC2 (type 2, 50): the
// module table, the opening balance grid, the receipt entry with its picker, its checks and
// save batch, delete through the list, the list filter's texts, the reports of both sources
// and screenshots.
#include "settlementenv.h"

#include "modules/settlement/vq_cw.h"
#include "platform/admin/packageentry.h"
#include "modules/settlement/windows/openingbalances.h"
#include "modules/settlement/windows/receipts.h"
#include "modules/settlement/windows/settlementreports.h"

#include "platform/kemo/ui/guard.h"
#include "platform/testutil/documentbatch.h"

#include "platform/kemo/ui/testsupport/windowinput.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

using namespace zarvo::ui;
using zarvo::testutil::typeCell;
using zarvo::settlementtest::SettlementEnv;

namespace {

// Gives every test the record a module window is opened with, so the tests differ only in the
// module number.
Trecord record(int module)
{
    return zarvo::testutil::uiRecord(module, true);
}

// Opens a window whose InitForm shows its filter: `setup` runs on the filter, then OK.
template <class Window, class Filter>
void openWith(Window &window, int module, std::function<void(Filter *)> setup)
{
    // The handler is set up before InitForm because InitForm shows the filter modally and does not
    // return until that dialog closes. If OK is refused the filter stays visible, so it is
    // cancelled; otherwise the modal loop would go on and the test would hang instead of failing.
    zarvo::testutil::whenModalShowing(
        [setup](QWidget *w) {
            auto *f = qobject_cast<Filter *>(w);
            if (!f)
                return;
            setup(f);
            f->ClickOk();
            if (f->isVisible())
                f->ClickCancel();
        },
        5000);
    window.InitForm(record(module));
}

// Fills the report filter with March 2026 and picks the source: the ledger through BSCHK1 or the
// actual receipts through BSCHK2. The partner field is written in both cases, so a filter used a
// second time does not keep the partner of the run before.
void march(TSettlementReportFilter *f, bool ledger, const QString &partner = {})
{
    (ledger ? f->BSCHK1 : f->BSCHK2)->setChecked(true);
    f->BDATE->SetDate(QDate(2026, 3, 1));
    f->EDATE->SetDate(QDate(2026, 3, 31));
    f->KH_ID->setText(partner);
}

// Turns a dataset into one string per row so that a whole report can be compared in one step.
// Doubles are rounded to whole numbers, so cents do not show here and are checked through footers
// or scalars instead.
QStringList rows(const zarvo::Dataset &ds, const QStringList &fields)
{
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) {
        QStringList cells;
        for (const QString &f : fields) {
            const QVariant v = ds.value(r, f);
            cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 0)
                                                      : v.toString());
        }
        // Empty cells are dropped, not kept as gaps: an opening row without a document number
        // reads "期初 100". A zero held as a double stays in the text as "0".
        cells.removeAll(QString());
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}

// "NOID open" of the picker's rows, sorted.
QStringList offered(TReceiptPicker *p)
{
    // The open amount is the last column (待收款 or 待付款).
    QStringList out =
        rows(*p->Documents(), {QStringLiteral("NOID"), p->Documents()->fieldNames().last()});
    // Sorting makes the comparison independent of the order in which the query returns the
    // documents.
    out.sort();
    return out;
}

} // namespace

class TestSettlementWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_env.stop(); }
    void init()
    {
        // Discards messages a previous test may have left, since most tests compare the complete
        // list of messages shown.
        m_env.takeShown();
        // Several tests switch the answer to 'n' before they cancel an entry, and that must not
        // carry over into the next test.
        m_env.answer = QLatin1Char('y');
    }
    void moduleTable();
    void openingBalances();
    void receiptThroughThePicker();
    void receiptChecks();
    void deleteAndMonthlySettlement();
    void paymentTwin();
    void listFilterTexts();
    void detailReport();
    void summaryReport();

private:
    // Reads the amount settled so far on a sales document. The number goes into the SQL unquoted
    // by any helper, so pass only plain literals.
    double summoney(const char *noid)
    {
        return m_env.scalar(QStringLiteral("SELECT SUMMONEY FROM D8201 WHERE NOID='%1'")
                                .arg(QLatin1String(noid)))
            .toDouble();
    }
    void openList(TReceiptList &list, int module = 631);

    // One database serves all the tests, which run in the order of their declaration. A test that
    // changes data therefore has to put it back, or the balances expected further down no longer
    // add up.
    SettlementEnv m_env;
};

void TestSettlementWindows::initTestCase()
{
    // When this fails, QtTest skips the remaining test functions, so the reason has to be printed
    // here.
    QVERIFY2(m_env.start(), qPrintable(m_env.error));
    // A cash sale of C1: never offered.
    zarvo::testutil::Document cash;
    cash.noid = QStringLiteral("X6");
    cash.bdate = QStringLiteral("2026-03-16");
    // X6 belongs to C1, the same customer the picker is later opened for, so its absence from that
    // list cannot come from the customer filter.
    cash.partner = QStringLiteral("C1");
    cash.ckId = QStringLiteral("01");
    cash.jyId = QStringLiteral("1");
    zarvo::testutil::DocumentLine line;
    line.kId = QStringLiteral("K1");
    line.colId = QStringLiteral("01");
    line.qty = {0, 1};
    line.price = QStringLiteral("90");
    cash.lines = {line};
    QCOMPARE(m_env.run(zarvo::testutil::saveBatch(zarvo::testutil::DocumentKind::Sales, cash, false)),
             QStringLiteral("Y"));
}

void TestSettlementWindows::moduleTable()
{
    QWidget main;
    // Both numbers lie in gaps of the module table. Each entry of takeShown is the message kind, a
    // colon and the text, and taking the list empties it, so each round sees only its own message.
    for (int n : {630, 634}) {
        VQProc6(record(n), &main);
        QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("5:模塊未制作%1").arg(n)});
    }
    QStringList numbers;
    for (const auto &m : VQ_CWModules())
        numbers << QString::number(m.moduleNo);
    // The order of the table is compared too, not only its contents.
    QCOMPARE(numbers.join(','), QStringLiteral("628,629,631,632,633,641,642,643"));
}

void TestSettlementWindows::openingBalances()
{
    TIW628 grid;
    grid.InitForm(record(628));
    zarvo::Dataset *ds = grid.AdoQry_Main();
    QVERIFY(ds->locate(QStringLiteral("KH_GYS_ID"), QStringLiteral("C2")));
    // The row index is kept because the cells below are typed into by row, whatever the dataset's
    // current row is by then.
    const int c2 = ds->currentRow();
    TDBGridEh *g = grid.DBGridEh();
    // A click on a name cell leaves the cursor in the opening balance.
    g->SetCurrentCell(c2, QStringLiteral("KG_NAME"));
    // The window moves the cursor back through a zero timer, so the event loop has to run first; a
    // plain comparison would still find KG_NAME here.
    QTRY_COMPARE(g->CurrentField(), QStringLiteral("BEGIN_MONEY"));
    QCOMPARE(g->ColumnTitle(QStringLiteral("BEGIN_MONEY")), QStringLiteral("期初應收"));
    QVERIFY(!g->IsColumnEditable(QStringLiteral("KG_NAME")));

    typeCell(g, c2, QStringLiteral("BEGIN_MONEY"), QStringLiteral("12x"));
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("5:「12x」不是有效的數字!")});
    // The refusal leaves SetBeginMoney before the dataset is edited, so the balance is still 0.
    QCOMPARE(ds->value(c2, QStringLiteral("BEGIN_MONEY")).toDouble(), 0.0);
    typeCell(g, c2, QStringLiteral("BEGIN_MONEY"), QStringLiteral("12.5"));
    grid.Act_SaveExecute();
    QCOMPARE(m_env.scalar(QStringLiteral("SELECT BEGIN_MONEY FROM D1102 WHERE KH_GYS_ID='C2'"))
                 .toString(),
             QStringLiteral("12.5"));
    // The footer adds C1's opening 100 and the 12.5 just typed for C2.
    QCOMPARE(g->FooterDisplay(QStringLiteral("BEGIN_MONEY")), QStringLiteral("112.50"));

    // A refused update keeps the grid's values.
    QCOMPARE(m_env.run(QStringLiteral("CREATE TRIGGER TR_TEST_NO BEFORE UPDATE ON D1102 BEGIN "
                                      "SELECT RAISE(ABORT, 'refused'); END")),
             QStringLiteral("Y"));
    typeCell(g, c2, QStringLiteral("BEGIN_MONEY"), QStringLiteral("7"));
    grid.Act_SaveExecute();
    QVERIFY(!m_env.takeShown().isEmpty());
    QCOMPARE(ds->value(c2, QStringLiteral("BEGIN_MONEY")).toString(), QStringLiteral("7"));
    // The trigger has to go before the update, which it would refuse. The database still holds
    // 12.5 for C2, as the 7 was never stored, and the balance returns to 0 for the tests that
    // follow.
    QCOMPARE(m_env.run(QStringLiteral("DROP TRIGGER TR_TEST_NO; UPDATE D1102 SET BEGIN_MONEY=0 "
                                      "WHERE KH_GYS_ID='C2'")),
             QStringLiteral("Y"));

    TIW629 payables;
    payables.InitForm(record(629));
    QCOMPARE(payables.DBGridEh()->ColumnTitle(QStringLiteral("BEGIN_MONEY")),
             QStringLiteral("期初應付"));
    QVERIFY(payables.AdoQry_Main()->locate(QStringLiteral("KH_GYS_ID"), QStringLiteral("V1")));
}

// Opens a receipt or payment list with a filter over all of 2026, wide enough for the fixture's
// receipts and those the tests add.
void TestSettlementWindows::openList(TReceiptList &list, int module)
{
    zarvo::testutil::whenModalShowing(
        [](QWidget *w) {
            if (auto *f = qobject_cast<TReceiptFilter *>(w)) {
                f->BDATE->SetDate(QDate(2026, 1, 1));
                f->EDATE->SetDate(QDate(2026, 12, 31));
                f->ClickOk();
            }
        },
        5000);
    list.InitForm(record(module));
}

void TestSettlementWindows::receiptThroughThePicker()
{
    TIW631 list;
    openList(list);
    QCOMPARE(list.AdoQry_Main()->rowCount(), 2);
    TReceiptEntry *e = list.Entry();
    QStringList seen;
    QString noid;
    // This block runs inside Act_AddExecute further down, while the entry is modal. By the time
    // that call returns, seen and noid are filled and can be compared.
    zarvo::testutil::whenModalShowing(
        [&](QWidget *) {
            // A typed number that exists gives way to a new one, silently.
            e->Edit1->setText(QStringLiteral("RC1"));
            guarded([&] { e->Edit1Exit(); });
            QVERIFY(e->Edit1->text() != QStringLiteral("RC1"));
            noid = e->Edit1->text();
            // Without a customer the picker refuses.
            emit e->DBGridEh()->CellButtonRequested(QStringLiteral("D8102NOID"));
            QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("5:請選擇客戶!")});
            e->KH_GYS_ID->setText(QStringLiteral("C1"));
            // The picker's steps are queued before the cell button is signalled, because that
            // signal opens the picker and returns only after it has closed.
            zarvo::testutil::whenShowing(e->Picker(), [&] {
                TReceiptPicker *p = e->Picker();
                seen = offered(p);
                const QString out = SettlementEnv::outputFolder();
                QVERIFY(p->grab().save(out + QStringLiteral("/receipt-picker.png")));
                // The percent sign is searched for literally. No number contains "X%", so the list
                // is empty and "0" becomes the last entry of seen; as a wildcard it would match
                // every X document.
                p->co_id->setText(QStringLiteral("X%"));
                p->RefreshClick();
                seen << QString::number(p->Documents()->rowCount());
                // The search matches any part of the number: of X1, X3, X4 and X5 only X3 contains
                // a 3, hence the count of 1.
                p->co_id->setText(QStringLiteral("3"));
                p->RefreshClick();
                QCOMPARE(p->lbl_Count->text(), QStringLiteral("合計記錄:1"));
                p->BTN_INSClick();
                // A document that was taken over disappears from the picker's list, so it cannot
                // be added twice in one session.
                QCOMPARE(p->Documents()->rowCount(), 0);
                p->BTN_INSClick();   // an empty list adds nothing
                p->ClickCancel();
            });
            emit e->DBGridEh()->CellButtonRequested(QStringLiteral("D8102NOID"));
            // One line, although the insert button was pressed twice: the second press found an
            // empty list.
            QCOMPARE(e->AdoQry_Main()->rowCount(), 1);
            QVERIFY(!e->KH_GYS_ID->isEnabled());   // the lines belong to one customer
            // X3 has 90 open, so 100 is more than it owes. The head amount follows the sum of the
            // lines and shows 100.00.
            typeCell(e->DBGridEh(), 0, QStringLiteral("MONEY"), QStringLiteral("100"));
            QCOMPARE(e->MONEY->text(), QStringLiteral("100.00"));
            // The apostrophe checks that text is quoted in the save batch; unquoted it would end
            // the SQL string early.
            e->PH->setText(QStringLiteral("CHQ'1"));
            e->resize(760, 360);
            QVERIFY(e->grab().save(SettlementEnv::outputFolder()
                                   + QStringLiteral("/receipt-entry.png")));
            e->ClickOk();
            // Still visible means the save was refused. Cancelling ends the modal loop, and the
            // checks after Act_AddExecute then report the failure.
            if (e->isVisible()) {
                m_env.answer = QLatin1Char('n');
                e->ClickCancel();
            }
        },
        5000);
    list.Act_AddExecute();
    // After RC1: X1 70 open; cash sale X6 and C2's sale never.
    QCOMPARE(seen, (QStringList{"X1 70", "X3 90", "X4 45", "X5 180", "0"}));
    // No message at all: neither the replaced number nor the amount above the open one was
    // commented on.
    QCOMPARE(m_env.takeShown(), QStringList());
    // Above the open amount is accepted; the list row follows after the save.
    QCOMPARE(summoney("X3"), 100.0);
    QCOMPARE(m_env.scalar(QStringLiteral("SELECT PH || '/' || MONEY || '/' || JY_KM FROM D631 "
                                         "WHERE NOID='%1'")
                              .arg(noid))
                 .toString(),
             QStringLiteral("CHQ'1/100/0"));
    QVERIFY(list.AdoQry_Main()->locate(QStringLiteral("NOID"), noid));
    QCOMPARE(list.AdoQry_Main()->text(QStringLiteral("JY_KM_NAME")), QStringLiteral("應收帳款"));
    // Deleting the head alone is enough to bring X3 from 100 back to 0, which the next line checks
    // and receiptChecks relies on.
    QCOMPARE(m_env.run(QStringLiteral("delete from d631 Where NOID='%1'").arg(noid)),
             QStringLiteral("Y"));
    QCOMPARE(summoney("X3"), 0.0);
}

void TestSettlementWindows::receiptChecks()
{
    TIW631 list;
    openList(list);
    TReceiptEntry *e = list.Entry();
    QStringList shown;
    zarvo::testutil::whenModalShowing(
        [&](QWidget *) {
            e->KH_GYS_ID->setText(QStringLiteral("C1"));
            // The same document from two picker sessions.
            for (int i = 0; i < 2; ++i) {
                zarvo::testutil::whenShowing(e->Picker(), [&] {
                    e->Picker()->co_id->setText(QStringLiteral("X3"));
                    e->Picker()->RefreshClick();
                    e->Picker()->BTN_INSClick();
                    e->Picker()->ClickCancel();
                });
                emit e->DBGridEh()->CellButtonRequested(QStringLiteral("D8102NOID"));
            }
            // First attempt: both lines name X3, and the message has to contain that number.
            e->ClickOk();
            shown << m_env.takeShown();
            // The duplicate is still there, yet the message expected now is the one about the
            // amount, so the amount check comes before the duplicate check.
            typeCell(e->DBGridEh(), 1, QStringLiteral("MONEY"), QStringLiteral("0"));
            e->ClickOk();
            shown << m_env.takeShown();
            // The monthly settlement takes no lines from the picker.
            e->CB1->setCurrentIndex(2);
            QVERIFY(e->MONEY->isEnabled());
            emit e->DBGridEh()->CellButtonRequested(QStringLiteral("D8102NOID"));
            shown << m_env.takeShown();
            m_env.answer = QLatin1Char('n');
            e->ClickCancel();
        },
        5000);
    list.Act_AddExecute();
    // Three attempts, three messages; a different count would shift the entries compared below.
    QCOMPARE(shown.size(), 3);
    QVERIFY2(shown.at(0).contains(QStringLiteral("X3")), qPrintable(shown.at(0)));
    QCOMPARE(shown.at(1), QStringLiteral("5:金額必須大于0"));
    QCOMPARE(shown.at(2), QStringLiteral("5:月結款只可輸入收款金額!不可以輸入明細!"));
    // The entry was cancelled with 'n' and nothing was saved, so X3 has no settled amount.
    QCOMPARE(summoney("X3"), 0.0);
}

void TestSettlementWindows::deleteAndMonthlySettlement()
{
    TIW631 list;
    openList(list);
    // RC1 saved again as type 2: its lines go, X1 is open again.
    QVERIFY(list.AdoQry_Main()->locate(QStringLiteral("NOID"), QStringLiteral("RC1")));
    TReceiptEntry *e = list.Entry();
    // The entry is changed from a receipt with one line to a monthly settlement, which holds only
    // a typed head amount. Its lines must be gone after the save, and the 200 booked on X1 with
    // them.
    zarvo::testutil::whenModalShowing(
        [&](QWidget *) {
            QCOMPARE(e->AdoQry_Main()->rowCount(), 1);
            // The number is the key of a stored receipt and cannot be changed when modifying.
            QVERIFY(!e->Edit1->isEnabled() || e->Edit1->isReadOnly());
            e->CB1->setCurrentIndex(2);
            e->MONEY->setText(QStringLiteral("200.55"));
            e->ClickOk();
            if (e->isVisible()) {
                m_env.answer = QLatin1Char('n');
                e->ClickCancel();
            }
        },
        5000);
    list.Act_ModifyExecute();
    QCOMPARE(m_env.takeShown(), QStringList());
    QCOMPARE(m_env.count(QStringLiteral("SELECT COUNT(*) FROM D631A WHERE NOID='RC1'")), 0);
    QCOMPARE(m_env.scalar(QStringLiteral("SELECT JY_KM || '/' || MONEY FROM D631 WHERE NOID='RC1'"))
                 .toString(),
             QStringLiteral("2/200.55"));
    // X1 had 200 settled through the line that was removed.
    QCOMPARE(summoney("X1"), 0.0);
    // Opened again and saved as it stands, the typed amount keeps its cents.
    zarvo::testutil::whenModalShowing(
        [&](QWidget *) {
            QCOMPARE(e->MONEY->text(), QStringLiteral("200.55"));
            e->ClickOk();
        },
        5000);
    list.Act_ModifyExecute();
    QCOMPARE(m_env.scalar(QStringLiteral("SELECT MONEY FROM D631 WHERE NOID='RC1'")).toDouble(),
             200.55);

    // Deleted through the list: the head goes, the database takes the amounts back.
    QCOMPARE(m_env.run(QStringLiteral("UPDATE D631 SET JY_KM=0 WHERE NOID='RC1'; INSERT INTO D631A "
                                      "(NOID, D8102NOID, KH_GYS_ID, MONEY) VALUES ('RC1', 'X1', "
                                      "'C1', 200)")),
             QStringLiteral("Y"));
    QCOMPARE(summoney("X1"), 200.0);
    QVERIFY(list.AdoQry_Main()->locate(QStringLiteral("NOID"), QStringLiteral("RC1")));
    // The answer is still 'y' here, as the handlers above set 'n' only when a save was refused.
    list.Act_DeleteExecute();
    QCOMPARE(m_env.count(QStringLiteral("SELECT COUNT(*) FROM D631 WHERE NOID='RC1'")), 0);
    QCOMPARE(summoney("X1"), 0.0);
    zarvo::Dataset ds;
    QVERIFY(opensql(ds, QStringLiteral("631"),
                    zarvo::settlement::pickerQuery(zarvo::settlement::receivables(),
                                                   QStringLiteral("C1"), QStringLiteral("X1"))));
    // The open amount is the total less what is settled: 270 - 0 = 270, so the whole of X1 can be
    // received again.
    QCOMPARE(ds.value(0, QStringLiteral("TOLMONEY")).toDouble() -
                 ds.value(0, QStringLiteral("SUMMONEY")).toDouble(),
             270.0);
    // Put RC1 back as the fixture has it.
    QCOMPARE(m_env.run(zarvo::settlementtest::receiptBatch(
                 QStringLiteral("D631"), QStringLiteral("RC1"), QStringLiteral("2026-03-20"),
                 QStringLiteral("C1"), 0, QStringLiteral("200"),
                 {{QStringLiteral("X1"), QStringLiteral("200")}})),
             QStringLiteral("Y"));
}

// The payment side runs through the same entry and picker classes as the receipts; what differs is
// the module, the column titles, the document field D8202NOID and the tables behind them.
void TestSettlementWindows::paymentTwin()
{
    TIW641 list;
    openList(list, 641);
    QCOMPARE(list.DBGridEh()->ColumnTitle(QStringLiteral("JY_KM_NAME")), QStringLiteral("付款類型"));
    TReceiptEntry *e = list.Entry();
    QStringList seen;
    QString noid;
    zarvo::testutil::whenModalShowing(
        [&](QWidget *) {
            noid = e->Edit1->text();
            e->KH_GYS_ID->setText(QStringLiteral("V1"));
            // The date has to lie in March 2026, or the payment would be missing from the period
            // queried below.
            e->BDATE->SetDate(QDate(2026, 3, 6));
            zarvo::testutil::whenShowing(e->Picker(), [&] {
                TReceiptPicker *p = e->Picker();
                // The window title goes in first, followed by the documents offered, so one
                // comparison covers both.
                seen << p->windowTitle() << offered(p);
                p->BTN_INSClick();
                p->ClickCancel();
            });
            emit e->DBGridEh()->CellButtonRequested(QStringLiteral("D8202NOID"));
            // A part payment: 100 of the 400 open on R1.
            typeCell(e->DBGridEh(), 0, QStringLiteral("MONEY"), QStringLiteral("100"));
            e->ClickOk();
            if (e->isVisible()) {
                m_env.answer = QLatin1Char('n');
                e->ClickCancel();
            }
        },
        5000);
    list.Act_AddExecute();
    // R1 is the supplier's only receipt on account; P1 (a return) is no receipt.
    QCOMPARE(seen, (QStringList{QStringLiteral("收貨單選擇"), QStringLiteral("R1 400")}));
    QCOMPARE(e->Picker()->Documents()->fieldNames().last(), QStringLiteral("待付款"));
    QCOMPARE(m_env.takeShown(), QStringList());
    QCOMPARE(m_env.scalar(QStringLiteral("SELECT SUMMONEY FROM D8101 WHERE NOID='R1'")).toDouble(),
             100.0);
    zarvo::Dataset ds;
    QVERIFY(opensql(ds, QStringLiteral("643"), QStringLiteral("exec SYS_YF @PARAM=0,@BDATE='2026-03-01',"
                                                              "@EDATE='2026-03-31'")));
    // The four amounts are opening, increase, paid and closing balance: 0 + 320 - 100 = 220.
    QCOMPARE(rows(ds, {QStringLiteral("KH_GYS_ID"), QStringLiteral("A"), QStringLiteral("B"),
                       QStringLiteral("C"), QStringLiteral("D")}),
             QStringList{QStringLiteral("V1 0 320 100 220")});
    QCOMPARE(m_env.run(QStringLiteral("delete from d641 Where NOID='%1'").arg(noid)),
             QStringLiteral("Y"));
}

// Checks the SQL condition and the caption built from the list filter without opening a window.
// Both are compared as whole strings, so the spaces in the expected texts count.
void TestSettlementWindows::listFilterTexts()
{
    using namespace zarvo::settlement;
    struct Case {
        const char *from, *to;
        QString condition, caption;
    };
    const QString dates = QStringLiteral("(D631.BDATE>='2026-03-01') AND (D631.BDATE<='2026-03-31') ");
    const QVector<Case> cases{
        {"", "", dates, QStringLiteral(" 開單日期 [2026-03-01至2026-03-31] ")},
        {"R5", "", dates + QStringLiteral("  AND (D631.noid>='R5')"),
         QStringLiteral(" 開單日期 [2026-03-01至2026-03-31] 單    號:[R5 至 ]")},
        {"R5", "R'9", dates + QStringLiteral("  AND (D631.noid>='R5')  AND (D631.noid<='R''9')"),
         QStringLiteral(" 開單日期 [2026-03-01至2026-03-31] 單    號:[R5 至 R'9]")},
    };
    for (const Case &c : cases) {
        ReceiptFilterInput in{QDate(2026, 3, 1), QDate(2026, 3, 31), QLatin1String(c.from),
                              QLatin1String(c.to)};
        auto texts = receiptFilterTexts(receivables(), in, QString());
        // The numbers are appended to what the first call built, in the condition through the
        // return value and in the caption through the pointer, so the date part has to be built
        // first.
        texts.first += receiptFilterNumbers(receivables(), in, &texts.second);
        QCOMPARE(texts.first, c.condition);
        QCOMPARE(texts.second, c.caption);
    }
    // The picker's search is literal: "_" is no wildcard.
    QVERIFY(pickerQuery(payables(), QStringLiteral("V1"), QStringLiteral("R_"))
                .contains(QStringLiteral("like '%R\\_%' ESCAPE")));
}

void TestSettlementWindows::detailReport()
{
    TIW631M report;
    openWith<TIW631M, TSettlementReportFilter>(report, 632,
                                               [](TSettlementReportFilter *f) { march(f, true); });
    const QStringList ledger{QStringLiteral("NOID"), QStringLiteral("MNAME"), QStringLiteral("D")};
    // D is a running balance: 100 + 270 = 370, less the return of 90 = 280, + 180 = 460, - 200 =
    // 260, - 50 = 210, + 90 = 300.
    QCOMPARE(rows(*report.AdoQry_Main(), ledger),
             (QStringList{"期初 100", "X1 銷售開單 370", "Q1 銷售退貨 280", "X5 銷售開單 460",
                          "RC1 應收帳款 260", "RC2 月結收款 210", "X3 銷售開單 300"}));
    TDBGridEh *g = report.DBGridEh();
    // A adds the sales 270 + 180 + 90 = 540 and C the receipts 200 + 50 = 250. D has no footer, as
    // adding up running balances means nothing.
    QCOMPARE(g->FooterDisplay(QStringLiteral("A")), QStringLiteral("540.00"));
    QCOMPARE(g->FooterDisplay(QStringLiteral("C")), QStringLiteral("250.00"));
    QCOMPARE(g->FooterDisplay(QStringLiteral("D")), QString());
    QCOMPARE(g->ColumnTitle(QStringLiteral("B")), QStringLiteral("收款|退貨衝抵"));
    // The print key is the module number with a digit for the source: 0 for the ledger, 1 for the
    // actual receipts.
    QCOMPARE(report.PrintKey(), QStringLiteral("6320"));
    QCOMPARE(report.CaptionLine(),
             QStringLiteral("●數據來源->應 收 款  ●日期：2026-03-01 至 2026-03-31"));
    report.resize(860, 300);
    QVERIFY(report.grab().save(SettlementEnv::outputFolder() + QStringLiteral("/ledger-detail.png")));

    // The actual receipts, grouped with a subtotal per type; a time on the end day counts.
    QCOMPARE(m_env.run(QStringLiteral("UPDATE D631 SET BDATE='2026-03-31 18:00:00' WHERE NOID='RC2'")),
             QStringLiteral("Y"));
    zarvo::testutil::whenModalShowing(
        [](QWidget *w) {
            auto *f = qobject_cast<TSettlementReportFilter *>(w);
            march(f, false, QStringLiteral("C1"));
            f->ClickOk();
        },
        5000);
    report.Act_LocateExecute();
    QCOMPARE(m_env.takeShown(), QStringList());
    // groupid gives the kind of row: 0 the partner's heading, 1 a receipt, 2 a subtotal per type,
    // 3 the partner's total, 4 the grand total. With one partner the last two are equal.
    QCOMPARE(rows(*report.AdoQry_Main(),
                  {QStringLiteral("groupid"), QStringLiteral("class"), QStringLiteral("NOID"),
                   QStringLiteral("WL_NAME"), QStringLiteral("MONEY")}),
             (QStringList{"0 【C1】C1", "1 應收帳款 RC1 現金 200", "1 月結收款 RC2 現金 50",
                          "2 應收帳款小計 200", "2 月結收款小計 50", "3 合計 250", "4 總計 250"}));
    // The footer counts each receipt once. Adding every row, with the subtotals and totals, would
    // give 1000.
    QCOMPARE(g->FooterDisplay(QStringLiteral("MONEY")), QStringLiteral("250.00"));
    QCOMPARE(report.PrintKey(), QStringLiteral("6321"));
    QColor bg;
    // Row 0 is the partner's heading, which has a background of its own.
    g->GetCellParams(0, QStringLiteral("class"), bg);
    QCOMPARE(bg, QColor(149, 156, 176));
    // Back to the day the daily report in summaryReport expects for RC2.
    QCOMPARE(m_env.run(QStringLiteral("UPDATE D631 SET BDATE='2026-03-25' WHERE NOID='RC2'")),
             QStringLiteral("Y"));

    // Refresh before any choice.
    TIW641M empty;
    // Cancelling the filter leaves the window open without a report, which is the state the
    // refresh below is tried in.
    zarvo::testutil::whenModalShowing([](QWidget *w) {
        if (auto *f = qobject_cast<TSettlementReportFilter *>(w))
            f->ClickCancel();
    });
    empty.InitForm(record(642));
    QVERIFY(empty.FilterDialog()->BSCHK1->isChecked());
    QCOMPARE(empty.FilterDialog()->BDATE->Date().day(), 1);
    guarded([&] { empty.Act_RefreshExecute(); });
    QCOMPARE(m_env.takeShown(),
             QStringList{QStringLiteral("5:您還沒選擇任何匯總參數,請按【F3】呼出匯總選項!")});
}

void TestSettlementWindows::summaryReport()
{
    TIW631G report;
    openWith<TIW631G, TSettlementReportFilter>(report, 633, [](TSettlementReportFilter *f) {
        // The choice of report type belongs to the actual receipts only, so it is hidden while the
        // filter stands on the ledger.
        QVERIFY(!f->ReportTypes->isVisibleTo(f));
        march(f, true);
    });
    QCOMPARE(report.FrontGrid(), report.DBGridEh2());
    // Opening 100, plus 450 (sales of 540 less the return of 90), less receipts of 250, gives 300,
    // the same closing balance as in the detail report.
    QCOMPARE(rows(*report.AdoQry_Main(), {QStringLiteral("KH_GYS_ID"), QStringLiteral("A"),
                                          QStringLiteral("B"), QStringLiteral("C"),
                                          QStringLiteral("D")}),
             QStringList{QStringLiteral("C1 100 450 250 300")});
    QCOMPARE(report.DBGridEh2()->ColumnTitle(QStringLiteral("D")), QStringLiteral("期末應收"));

    struct Case {
        // A pointer to member, because the table is written before a filter is at hand; each round
        // applies it to the dialog that is showing.
        QRadioButton *TSettlementReportFilter::*button;
        QStringList rows;
    };
    // RB2 groups by year and month, RB4 gives one sum for the period and RB1 one row per day. RB1
    // has to stay last, since the caption checked after the loop names the daily report.
    const QVector<Case> cases{
        {&TSettlementReportFilter::RB2, {QStringLiteral("2026 3 C1 C1 250")}},
        {&TSettlementReportFilter::RB4, {QStringLiteral("C1 C1 250")}},
        {&TSettlementReportFilter::RB1,
         {QStringLiteral("2026-03-20 C1 C1 200"), QStringLiteral("2026-03-25 C1 C1 50")}},
    };
    for (const Case &c : cases) {
        zarvo::testutil::whenModalShowing(
            [&c](QWidget *w) {
                auto *f = qobject_cast<TSettlementReportFilter *>(w);
                march(f, false);
                QVERIFY(f->ReportTypes->isVisibleTo(f));
                (f->*c.button)->setChecked(true);
                f->ClickOk();
            },
            5000);
        report.Act_LocateExecute();
        // The actual receipts come up in the other grid than the ledger.
        QCOMPARE(report.FrontGrid(), report.DBGridEh());
        // All fields are compared, so a column too many or in another order fails as well.
        QCOMPARE(rows(*report.AdoQry_Main(), report.AdoQry_Main()->fieldNames()), c.rows);
    }
    QCOMPARE(report.CaptionLine(),
             QStringLiteral("●數據來源->實際收款  ●日報表 ●日期：2026-03-01 至 2026-03-31"));
}

QTEST_MAIN(TestSettlementWindows)
#include "tst_settlementwindows.moc"
