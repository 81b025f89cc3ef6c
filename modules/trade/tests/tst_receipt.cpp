// The purchase receipt of module 201 against a real account set: the list, its filter and the
// entry driven as the user drives them (typed cells, toolbar actions, OK), the save batch and
// the stock, cost, goods-colour, stock-row and barcode rows it leaves, approval and deletion,
// refused batches, warehouse rights, the read-only view and the package entry VQProc2.
#include "tradetestenv.h"

#include "modules/trade/vq200.h"
#include "modules/trade/windows/receiptsql.h"
#include "modules/trade/windows/u3201.h"
#include "modules/trade/windows/u3201_1.h"
#include "modules/trade/windows/u3201f.h"

#include "platform/admin/packageentry.h"
#include "platform/kemo/ui/guard.h"
#include "platform/testutil/documentbatch.h"

#include "platform/kemo/ui/testsupport/windowinput.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QtTest>

using namespace zarvo::ui;
using zarvo::testutil::typeCell;
using zarvo::testutil::whenModal;
using zarvo::tradetest::TradeTestEnv;

namespace {

Trecord record(int module)
{
    return zarvo::testutil::uiRecord(module, false);
}

// The goods code and the cells typed after it, in that order. Typing the code fills the line,
// price included, so a price among the cells has to come later to replace it.
struct LineInput {
    QString goods;                              // typed into K_ID
    QVector<QPair<QString, QString>> cells;     // then these cells
};

// Opens the list; its filter is confirmed with the default date range.
void openList(TF3201 &list, const Trecord &r = record(201))
{
    // Armed before InitForm, which shows the filter as a modal dialog and does not return until it
    // is closed.
    whenModal([] {
        if (auto *f = qobject_cast<TF3201F *>(QApplication::activeModalWidget()))
            f->ClickOk();
    });
    list.InitForm(r);

}

// Presses OK on an entry whose save is refused and keeps the boxes it showed, then leaves the
// entry with Cancel, its question answered "n" (discard). Whether OK left the entry open.
bool okThenDiscard(TF3201_1 *e, TradeTestEnv &env, QStringList *shown)
{
    // The messages are taken right after OK and before Cancel, so the question Cancel asks does
    // not get mixed into them. Visibility is read at the same point, because Cancel closes the
    // entry either way.
    e->ClickOk();
    *shown = env.takeShown();
    const bool open = e->isVisible();
    env.answer = QLatin1Char('n');
    e->ClickCancel();
    // Back to "y", the answer the rest of the tests count on for approval and deletion.
    env.answer = QLatin1Char('y');
    return open;
}

QString q(const QString &s)
{
    return zarvo::quoted(s);
}

} // namespace

// Most slots open a TF3201 list and act through it: an action opens the modal entry, a handler
// armed beforehand types into it and presses OK, and the test then compares the list row, the
// messages and the rows in the database. One m_env serves all slots in their declared order. Since
// stock and cost are compared as absolute figures, a slot whose receipts would disturb later ones
// deletes them at its end.
class TestReceipt : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_env.stop(); }
    void init();
    void filterTexts_data();
    void filterTexts();
    void filterDialog();
    void saveBatchAddsOnlyMissingRows_data();
    void saveBatchAddsOnlyMissingRows();
    void receiptLifeThroughTheList();
    void refusedBatchWritesNothing();
    void typedValuesAreStoredExactly();
    void lineUpkeepAndChecks();
    void typedBarcodesOnEdit();
    void lockedWarehouse();
    void addWithoutLoadedList();
    void warehouseRightsHideReceipts();
    void approvalOff();
    void dataScopeRows_data();
    void dataScopeRows();
    void codeEditsIgnoreCaseAndTellRights();
    void moduleEntry_data();
    void moduleEntry();
    void screenshots();

private:
    // Fills the entry's head and lines and presses OK; the number, or "" when it stayed open.
    QString fillAndSave(TF3201_1 *e, const QVector<LineInput> &lines, bool fillHead = true);
    // Adds a receipt through the list's own action, so the list row is written back as it is for a
    // user. Gives the new number, or "" when the save was refused.
    QString addThroughList(TF3201 &list, const QVector<LineInput> &lines);
    QVariant scalar(const QString &sql) { return m_env.scalar(sql); }
    QVector<LineInput> twoColours() const;
    // Holds the account set, the messages shown so far and the answer given to questions.
    TradeTestEnv m_env;
};

// A failure here makes Qt Test skip the test functions, so none of them runs without an account
// set.
void TestReceipt::initTestCase()
{
    QVERIFY2(m_env.start(), qPrintable(m_env.error));
}

// Runs before each test function and each data row, and puts back the globals a test may have
// changed, even one that stopped at a failed check. The G_CKCOUNT flags are not among them: tests
// that set those must clear them themselves.
void TestReceipt::init()
{
    m_env.takeShown();
    m_env.answer = QLatin1Char('y');
    // Approval in use, and "0" as the state of a new receipt. approvalOff sets the opposite pair.
    G_SK() = true;
    G_SKSTR() = QStringLiteral("0");
    G_CHKCK() = false;
    G_UserId() = QStringLiteral("admin");
    G_ckid() = QStringLiteral("01");
    G_CkName() = QStringLiteral("總倉");
    GKH4_2() = false;
}

// Amounts used further down: A10001 has 3 + 2 = 5 pieces at the style's own price of 12.5, which
// is 62.5; A10002 has 1 piece at the typed price of 20. Together 82.5.
QVector<LineInput> TestReceipt::twoColours() const
{
    // One style in two colours; the second line at its own price.
    return {{QStringLiteral("A10001"), {{"S1", "3"}, {"S3", "2"}}},
            {QStringLiteral("A10002"), {{"S0", "1"}, {"SJ", "20"}}}};
}

// Works inside an open modal entry, so it has to leave that entry closed on every path; otherwise
// the action that opened it would not return.
QString TestReceipt::fillAndSave(TF3201_1 *e, const QVector<LineInput> &lines, bool fillHead)
{
    // The number is already given when the entry opens, and is read here because the entry may be
    // closed by the time it is returned.
    const QString noid = e->Edit1->text();
    // A copied receipt brings its head along, and the caller passes false to keep it as it came.
    if (fillHead) {
        e->KH_GYS_ID->setText(QStringLiteral("S01"));
        e->YW_ID->setText(QStringLiteral("0001"));
        e->SEND_ID->setText(QStringLiteral("01"));
        e->send_no->setText(QStringLiteral("DN-1"));
    }
    TDBGridEh *g = e->DBGridEh();
    for (const LineInput &l : lines) {
        e->AddLine();
        // AddLine appends, so the new line is the last row, also in an entry that already holds
        // lines.
        const int row = e->AdoQry_Main()->rowCount() - 1;
        typeCell(g, row, QStringLiteral("K_ID"), l.goods);
        for (const auto &c : l.cells)
            typeCell(g, row, c.first, c.second);
    }
    e->ClickOk();
    // An entry still visible after OK means that the save was refused. It is cancelled with "n",
    // which discards the input, and the empty result tells the caller.
    if (e->isVisible()) {
        m_env.answer = QLatin1Char('n');
        e->ClickCancel();
        m_env.answer = QLatin1Char('y');
        return {};
    }
    return noid;
}

QString TestReceipt::addThroughList(TF3201 &list, const QVector<LineInput> &lines)
{
    QString noid;
    // The handler is armed first and runs while Act_AddExecute is waiting on the entry, so noid is
    // filled by the time the action returns.
    whenModal([&] { noid = fillAndSave(list.Entry(), lines); });
    list.Act_AddExecute();
    return noid;
}

// ---- filter -------------------------------------------------------------------------------------

void TestReceipt::filterTexts_data()
{
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("sendNo");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("noFrom");
    QTest::addColumn<QString>("noTo");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("caption");
    const QString dates = "(D8101.BDATE>='2026-01-01') AND (D8101.BDATE<='2026-01-31') ";
    // Both ends count: 1 to 31 January is 31 days.
    const QString cap = " ●開單日期:01-01 至 01-31 (31天)";
    QTest::newRow("dates only") << "" << "" << "" << "" << "" << dates << cap;
    // The supplier is typed with blanks around it; they are gone from both the condition and the
    // caption.
    QTest::newRow("supplier") << " S01 " << "" << "" << "" << ""
                              << dates + " and d1103.KH_gys_ID='S01'" << cap + "●供應商：S01";
    // All parts together fix their order and the exact spacing between them. The quote in DN'7 is
    // doubled in the condition, which is SQL, but stays single in the caption, which is for
    // reading.
    QTest::newRow("all") << "S01" << "DN'7" << "02" << "A1" << "A9"
                         << dates + " and d1103.KH_gys_ID='S01' and d8101.SEND_NO='DN''7' and "
                                    "d1007.ck_ID='02'  AND (D8101.NOID>='A1')  AND "
                                    "(D8101.NOID<='A9')"
                         << cap + "●供應商：S01●供應商送貨單：DN'7●倉庫：02 ●進貨單號：A1 至 A9";
    // With just a lower number, the condition gets no upper bound, while the caption still prints
    // the separator and leaves the end blank.
    QTest::newRow("number from only") << "" << "" << "" << "X'1" << ""
                                      << dates + "  AND (D8101.NOID>='X''1')"
                                      << cap + " ●進貨單號：X'1 至 ";
}

void TestReceipt::filterTexts()
{
    QFETCH(QString, supplier);
    QFETCH(QString, sendNo);
    QFETCH(QString, warehouse);
    QFETCH(QString, noFrom);
    QFETCH(QString, noTo);
    zarvo::trade::ReceiptFilterInput in;
    in.from = QDate(2026, 1, 1);
    in.to = QDate(2026, 1, 31);
    in.daysLabel = zarvo::trade::daysLabel(in.from, in.to);
    in.supplier = supplier;
    in.sendNo = sendNo;
    in.warehouse = warehouse;
    in.noFrom = noFrom;
    in.noTo = noTo;
    const auto texts = zarvo::trade::receiptFilterTexts(in);
    QTEST(texts.condition, "condition");
    QTEST(texts.caption, "caption");
    // The condition runs on the list's query.
    zarvo::Dataset ds;
    // Comparing texts does not show that they are valid SQL, so the query is also run, with the
    // warehouse rights added and a user id that contains a quote. The rights come before WHERE, so
    // the condition can follow them.
    QVERIFY(opensql(ds, QStringLiteral("201"),
                    zarvo::trade::withWarehouseRights(zarvo::trade::receiptHeadQuery(), true,
                                                      QStringLiteral("o'k"))
                        + QStringLiteral(" WHERE ") + texts.condition));
    QVERIFY2(m_env.shown.isEmpty(), qPrintable(m_env.takeShown().join('\n')));
}

void TestReceipt::filterDialog()
{
    TF3201F f;
    f.SetModuleKey(QStringLiteral("201"));
    f.InitForm();
    QCOMPARE(f.EDATE->Date(), zarvo::today());
    QCOMPARE(f.titDATE->text(), zarvo::trade::daysLabel(f.BDATE->Date(), f.EDATE->Date()));
    f.BDATE->SetDate(QDate(2026, 3, 10));
    f.EDATE->SetDate(QDate(2026, 3, 1));
    // Shown on purpose: the check that the refused dialog is still visible would mean nothing on a
    // window that was never shown.
    f.show();
    // From 10 March to 1 March runs backwards, so OK must show the message and leave the dialog
    // open.
    f.ClickOk();
    QCOMPARE(m_env.takeShown(), QStringList{"5:<開始日期> 不能大于 <結束日期>!"});
    QVERIFY(f.isVisible());
    f.EDATE->SetDate(QDate(2026, 3, 12));
    // The label follows the changed date by itself: 10, 11 and 12 March are 3 days.
    QCOMPARE(f.titDATE->text(), QStringLiteral("(3天)"));
    f.KH_ID->setText(QStringLiteral("S01"));
    f.ClickOk();
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QCOMPARE(f.Caption, QStringLiteral(" ●開單日期:03-10 至 03-12 (3天)●供應商：S01"));
    QVERIFY(f.Condition.endsWith(QStringLiteral(" and d1103.KH_gys_ID='S01'")));
    // One warehouse for the user: no warehouse choice.
    G_CKCOUNT_R() = true;
    TF3201F one;
    one.InitForm();
    G_CKCOUNT_R() = false;
    QVERIFY(!one.CK_ID->isEnabled());
    QVERIFY(!one.ckLookup);
}

// ---- the save batch on its own ------------------------------------------------------------------

void TestReceipt::saveBatchAddsOnlyMissingRows_data()
{
    QTest::addColumn<bool>("writeTyped");
    QTest::newRow("view barcodes") << false;
    QTest::newRow("typed barcodes") << true;
}

void TestReceipt::saveBatchAddsOnlyMissingRows()
{
    QFETCH(bool, writeTyped);
    // Each data row works on its own style, C3T or C3V, so the rows inserted by one do not meet
    // those of the other.
    const QString tag = writeTyped ? QStringLiteral("T") : QStringLiteral("V");
    const QString style = QStringLiteral("C3") + tag;   // barcode rule 1: typed
    QCOMPARE(m_env.run(QStringLiteral(
                 "INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, DW_NAME, M_ID, CHECK_KC, TMI, USER_ID) "
                 "VALUES (%1, %1, '樣品外套', '件', '01', 1, 1, 'admin');"
                 // the black colour exists already, with a stock row in 02 only and a barcode in
                 // slot 1
                 "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) VALUES (%2, %1, '01');"
                 "INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC) VALUES (%2, '02', 1);"
                 "INSERT INTO D1809 (WL_ID, M_INDEX, K_ID, TM) VALUES (%2, 1, %1, 'OLD');")
                 .arg(q(style), q(style + QStringLiteral("01")))),
             QStringLiteral("Y"));
    // The head is filled by hand and given straight to receiptSaveBatch, with no window involved.
    // The total is the sum of the two lines, 30 + 50 = 80.
    zarvo::trade::ReceiptHead h;
    h.mode = QStringLiteral("Add");
    h.noid = QStringLiteral("B") + tag + QStringLiteral("001");
    h.state = QStringLiteral("0");
    h.supplier = QStringLiteral("S01");
    h.warehouse = QStringLiteral("01");
    h.bdate = QStringLiteral("2026-01-05");
    h.jyId = QStringLiteral("1");
    h.userId = QStringLiteral("admin");
    h.total = QStringLiteral("80");
    // Black has 0 + 2 + 1 = 3 pieces at 10, which is 30. White has 1 + 4 = 5 pieces, which is 50,
    // and an empty text in slot 1 that must count as 0.
    zarvo::trade::ReceiptLine black{style, QStringLiteral("01"), {"0", "2", "1"}, "10", "30", ""};
    zarvo::trade::ReceiptLine white{style, QStringLiteral("02"), {"1", "", "4"}, "10", "50", ""};
    // The typed barcode is handed over in both data rows. With writeTyped off the batch has to
    // ignore it, and the old barcode of slot 1 stays.
    const QVector<zarvo::trade::TypedBarcode> typed{
        {style + QStringLiteral("01"), QStringLiteral("TYPED-1"), QStringLiteral("1")}};
    QCOMPARE(ExecSql(QStringLiteral("201"), h.noid, h.mode,
                     zarvo::trade::receiptSaveBatch(h, {black, white}, typed, writeTyped)),
             QStringLiteral("Y"));
    const QString n = q(h.noid);
    const QString like = q(style + QLatin1Char('%'));
    QCOMPARE(scalar("SELECT COUNT(*) FROM D8101A WHERE NOID=" + n).toInt(), 2);
    QCOMPARE(scalar("SELECT COUNT(*) FROM D1801 WHERE WL_ID LIKE " + like).toInt(), 2);
    // One stock row per goods colour and warehouse: 02 kept, 01 added for both colours.
    QCOMPARE(scalar("SELECT COUNT(*) FROM D1802 WHERE WL_ID LIKE " + like).toInt(), 3);
    // The smallest value is 1, so both new rows took over CHECK_KC = 1 from the style.
    QCOMPARE(scalar("SELECT MIN(CHECK_KC) FROM D1802 WHERE CK_ID='01' AND WL_ID LIKE " + like)
                 .toInt(),
             1);
    // Barcodes for the slots in use that had none: black 2 (slot 1 kept), white 0 and 2.
    QCOMPARE(scalar("SELECT group_concat(WL_ID || ':' || M_INDEX || '=' || TM, ' ') FROM "
                    "(SELECT * FROM D1809 WHERE WL_ID LIKE " + like + " ORDER BY WL_ID, M_INDEX)")
                 .toString(),
             QStringLiteral("%1:1=%2 %1:2=%3 %4:0=%5 %4:2=%6")
                 .arg(style + "01", writeTyped ? "TYPED-1" : "OLD", style + "B3", style + "02",
                      style + "W1", style + "W3"));
    // Slot 1, given as an empty text, is stored as 0.
    QCOMPARE(m_env.set().stock(style + "02", "01"), (QVector<int>{1, 0, 4, 0, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(scalar("SELECT TOLMONEY FROM D8101 WHERE NOID=" + n).toDouble(), 80.0);
}

// ---- the whole life of a receipt through its windows --------------------------------------------

void TestReceipt::receiptLifeThroughTheList()
{
    TF3201 list;
    openList(list);
    QCOMPARE(list.windowTitle(), QStringLiteral("採購進貨"));
    QVERIFY(list.CaptionLine().startsWith(QStringLiteral(" ●開單日期:")));
    // All figures below follow from these two lines, and assume that A100 has no stock when the
    // test begins.
    const QString noid = addThroughList(list, twoColours());
    QVERIFY2(!noid.isEmpty(), qPrintable(m_env.takeShown().join('\n')));
    QVERIFY2(m_env.shown.isEmpty(), qPrintable(m_env.takeShown().join('\n')));
    const QString n = q(noid);
    // A new receipt has state 0 and no EDATE. The warehouse and JY_ID are not typed by the test,
    // so these values come from the entry itself.
    QCOMPARE(scalar("SELECT T || '|' || CK_ID || '|' || KH_GYS_ID || '|' || YW_ID || '|' || "
                    "SEND_ID || '|' || JY_ID || '|' || coalesce(EDATE, '') FROM D8101 WHERE NOID="
                    + n)
                 .toString(),
             QStringLiteral("0|01|S01|0001|01|1|"));
    QCOMPARE(scalar("SELECT TOLMONEY FROM D8101 WHERE NOID=" + n).toDouble(), 82.5);
    QCOMPARE(scalar("SELECT COUNT(*) FROM D8101A WHERE NOID=" + n).toInt(), 2);
    QCOMPARE(scalar("SELECT MONEY FROM D8101A WHERE NOID=" + n + " AND WL_ID='A10001'").toDouble(),
             62.5);
    QCOMPARE(scalar("SELECT COUNT(*) FROM D1801 WHERE K_ID='A100'").toInt(), 2);
    // The pieces typed into S1 and S3 arrive in the same slots of the stock row.
    QCOMPARE(m_env.set().stock("A10001", "01"), (QVector<int>{0, 3, 0, 2, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(m_env.set().stock("A10002", "01"), (QVector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(m_env.set().styleStock("A100"), 6);
    QCOMPARE(m_env.set().styleCost("A100"), 13.75);   // (62.5 + 20) / 6
    // Barcode rule 2: stem, colour mark, size mark, for the slots in use.
    QCOMPARE(scalar("SELECT group_concat(TM, ' ') FROM (SELECT TM FROM D1809 WHERE K_ID='A100' "
                    "ORDER BY WL_ID, M_INDEX)")
                 .toString(),
             QStringLiteral("A100B2 A100B4 A100W1"));

    // The list row written back; a receipt not yet approved is tinted.
    zarvo::Dataset *row = list.AdoQry_Main();
    QCOMPARE(row->text("noid"), noid);
    // The row shows names although the entry holds codes, so the write-back has to bring the
    // joined names too, without a reload of the list.
    QCOMPARE(row->text("kg_name"), QStringLiteral("樣品供應商"));
    QCOMPARE(row->text("yw_name"), QStringLiteral("張三"));
    QCOMPARE(row->text("user_name"), QStringLiteral("管理員"));
    QColor bg;
    list.DBGridEh()->GetCellParams(row->currentRow(), "noid", bg);
    QCOMPARE(bg, QColor(0x80, 0xFF, 0xFF));

    // Approval from the list.
    list.Act_CheckExecute();
    QCOMPARE(m_env.takeShown().size(), 1);   // the question
    // SK records the user's display name, not the user id.
    QCOMPARE(scalar("SELECT T || '|' || SK FROM D8101 WHERE NOID=" + n).toString(),
             QStringLiteral("1|管理員"));
    QVERIFY(!scalar("SELECT SDATE FROM D8101 WHERE NOID=" + n).toString().isEmpty());
    // Cleared first, or the tint read before the approval would still be in bg and the check would
    // not tell anything.
    bg = QColor();
    list.DBGridEh()->GetCellParams(row->currentRow(), "noid", bg);
    QVERIFY(!bg.isValid());

    // An edit rewrites the lines, sets EDATE and keeps T; the warehouse stays changeable.
    whenModal([&] {
        TF3201_1 *e = list.Entry();
        QVERIFY(e->Edit1->isReadOnly());
        QCOMPARE(e->Edit1->text(), noid);
        QVERIFY(e->CK_ID->isEnabled() && !e->CK_ID->isReadOnly());
        QCOMPARE(e->AdoQry_Main()->rowCount(), 2);
        QCOMPARE(e->KG_NAME->text(), QStringLiteral("樣品供應商"));
        typeCell(e->DBGridEh(), 0, "S1", "1");
        // S1 goes from 3 to 1, which leaves 1 + 2 = 3 pieces at 12.5, so 37.5.
        QCOMPARE(e->AdoQry_Main()->value(0, "SMONEY").toDouble(), 37.5);
        e->NOTE->setText(QStringLiteral("改過"));
        e->ClickOk();
        QVERIFY(!e->isVisible());
    });
    list.Act_ModifyExecute();
    QVERIFY2(m_env.shown.isEmpty(), qPrintable(m_env.takeShown().join('\n')));
    QCOMPARE(scalar("SELECT T FROM D8101 WHERE NOID=" + n).toInt(), 1);
    QVERIFY(!scalar("SELECT EDATE FROM D8101 WHERE NOID=" + n).toString().isEmpty());
    // 37.5 for the changed line and 20 for the untouched one.
    QCOMPARE(scalar("SELECT TOLMONEY FROM D8101 WHERE NOID=" + n).toDouble(), 57.5);
    QCOMPARE(scalar("SELECT COUNT(*) FROM D8101A WHERE NOID=" + n).toInt(), 2);
    // Slot 1 shows 1 and not 3 + 1: the old lines are taken out of stock before the new ones are
    // added.
    QCOMPARE(m_env.set().stock("A10001", "01"), (QVector<int>{0, 1, 0, 2, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(m_env.set().styleStock("A100"), 4);
    QCOMPARE(m_env.set().styleCost("A100"), 14.375);   // (37.5 + 20) / 4
    QCOMPARE(row->text("note"), QStringLiteral("改過"));
    QCOMPARE(row->asInteger("t"), 1);

    // A copy: a new number, the user's warehouse, the source's head and lines.
    row->edit();
    row->setFieldValue("ck_id", "02");   // as if the source were received into 02
    row->post();
    // The table is changed along with the list row so that the two agree. With the source now in
    // 02, the 01 found in the copy can only be the user's own warehouse; the read-only view
    // further down shows the 02.
    QCOMPARE(m_env.run("UPDATE D8101 SET CK_ID='02' WHERE NOID=" + n), QStringLiteral("Y"));
    QString copy;
    whenModal([&] {
        TF3201_1 *e = list.Entry();
        QVERIFY(e->Edit1->text() != noid);
        QCOMPARE(e->CK_ID->text(), QStringLiteral("01"));
        QCOMPARE(e->EDATE->text(), QString());
        QCOMPARE(e->AdoQry_Main()->rowCount(), 2);
        // Nothing is typed: the copied head and lines must be complete enough to save as they are.
        copy = fillAndSave(e, {}, false);
    });
    list.Act_CopyAddExecute();
    QVERIFY2(!copy.isEmpty() && copy != noid, qPrintable(m_env.takeShown().join('\n')));
    const QString c = q(copy);
    // The copy starts again at state 0 although its source is approved, while delivery number and
    // note are taken over.
    QCOMPARE(scalar("SELECT T || '|' || CK_ID || '|' || KH_GYS_ID || '|' || YW_ID || '|' || "
                    "SEND_ID || '|' || JY_ID || '|' || SEND_NO || '|' || NOTE FROM D8101 WHERE "
                    "NOID=" + c)
                 .toString(),
             QStringLiteral("0|01|S01|0001|01|1|DN-1|改過"));
    // The copied lines carry the new warehouse as well, not just the head.
    QCOMPARE(scalar("SELECT COUNT(*) FROM D8101A WHERE CK_ID='01' AND NOID=" + c).toInt(), 2);

    // The read-only view of a report drill-down.
    TF3201_1 view;
    // The module is set before the receipt is opened, as this entry has no list behind it to
    // supply it.
    view.SetUserParam(QStringLiteral("201"));
    view.OpenNoid(noid);
    QCOMPARE(view.Mode(), ModeReadOnly);
    QCOMPARE(view.AdoQry_Main()->rowCount(), 2);
    QCOMPARE(view.Edit1->text(), noid);
    QCOMPARE(view.CK_ID->text(), QStringLiteral("02"));
    QCOMPARE(view.NOTE->text(), QStringLiteral("改過"));
    QVERIFY(view.KH_GYS_ID->isReadOnly() && view.NOTE->isReadOnly());
    QVERIFY(!view.DBGridEh()->IsEditable());
    QVERIFY(!view.Action("Act_Save")->isVisible() && !view.Action("Act_Save")->isEnabled());
    QVERIFY(!view.Action("Act_LineAdd")->isEnabled());
    QCOMPARE(view.PanelHead()->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xF0));

    // Deleting both from the list moves their stock back.
    for (const QString &doc : {copy, noid}) {
        // Act_DeleteExecute works on the current row, so the receipt has to be located first.
        QVERIFY(row->locate("noid", doc));
        list.Act_DeleteExecute();
    }
    // Exactly two messages, one question for each delete; a refusal would add a third.
    QVERIFY2(m_env.shown.size() == 2, qPrintable(m_env.takeShown().join('\n')));   // questions
    QCOMPARE(scalar("SELECT COUNT(*) FROM D8101A WHERE NOID IN (" + n + "," + c + ")").toInt(), 0);
    // Quantity and money both return to 0, so the reversed lines left no remainder in the style's
    // cost.
    QCOMPARE(m_env.set().styleStock("A100"), 0);
    QCOMPARE(m_env.set().styleMoney("A100"), 0.0);
    QCOMPARE(m_env.set().stock("A10001", "01"), QVector<int>(10, 0));
}

void TestReceipt::refusedBatchWritesNothing()
{
    TF3201 list;
    openList(list);
    // Two lines on purpose: one of another style that could be changed freely, and the A10001 line
    // that will be refused. That way a half-written batch would show.
    const QString noid =
        addThroughList(list, {{"B20001", {{"S2", "4"}}}, {"A10001", {{"S0", "2"}}}});
    QVERIFY2(!noid.isEmpty(), qPrintable(m_env.takeShown().join('\n')));
    const QString n = q(noid);
    // Both pieces of A10001 are sold: the receipt can no longer give them up.
    zarvo::testutil::Document sale;
    // A sale of 2 from warehouse 01 uses up the 2 pieces just received, and the stock of A10001
    // falls to 0.
    sale.noid = QStringLiteral("SALE01");
    sale.ckId = QStringLiteral("01");
    sale.partner = QStringLiteral("C01");
    sale.lines = {{"A100", "01", {2}, "39", ""}};
    QCOMPARE(m_env.run(zarvo::testutil::saveBatch(zarvo::testutil::DocumentKind::Sales, sale,
                                                  false)),
             QStringLiteral("Y"));
    // Kept so that the refused edit can be shown not to have touched it; a successful edit sets
    // EDATE.
    const QVariant edateBefore = scalar("SELECT coalesce(EDATE, '') FROM D8101 WHERE NOID=" + n);
    QStringList shown;
    whenModal([&] {
        TF3201_1 *e = list.Entry();
        e->AdoQry_Main()->locate("WL_ID", "A10001");
        // Lowering the receipt to 1 against 2 sold would leave -1 in stock, so the database must
        // refuse the save.
        typeCell(e->DBGridEh(), e->AdoQry_Main()->currentRow(), "S0", "1");
        e->NOTE->setText(QStringLiteral("不應寫入"));
        const bool open = okThenDiscard(e, m_env, &shown);
        QVERIFY(open);
    });
    list.Act_ModifyExecute();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(QStringLiteral("庫存不足")), qPrintable(shown.first()));
    // EDATE, note, line and stock are checked one by one because they are written by different
    // parts of the batch. All of them must be as before.
    QCOMPARE(scalar("SELECT coalesce(EDATE, '') FROM D8101 WHERE NOID=" + n), edateBefore);
    QCOMPARE(scalar("SELECT coalesce(NOTE, '') FROM D8101 WHERE NOID=" + n).toString(), QString());
    QCOMPARE(scalar("SELECT S0 FROM D8101A WHERE WL_ID='A10001' AND NOID=" + n).toInt(), 2);
    QCOMPARE(m_env.set().stock("A10001", "01"), QVector<int>(10, 0));
    QCOMPARE(list.AdoQry_Main()->text("note"), QString());   // the list row keeps its values
    // Deleting it is refused too; the row stays.
    const int rows = list.AdoQry_Main()->rowCount();
    list.Act_DeleteExecute();
    QVERIFY(m_env.takeShown().join('\n').contains(QStringLiteral("庫存不足")));
    QCOMPARE(list.AdoQry_Main()->rowCount(), rows);
    QCOMPARE(scalar("SELECT COUNT(*) FROM D8101A WHERE NOID=" + n).toInt(), 2);
    // Clean up for the tests after this one: return the sale, then delete the receipt.
    QCOMPARE(m_env.run("DELETE FROM D8201 WHERE NOID='SALE01';DELETE FROM D8101 WHERE NOID=" + n),
             QStringLiteral("Y"));
}

void TestReceipt::typedValuesAreStoredExactly()
{
    // Quotes, a semicolon and an SQL comment mark, filled up with Chinese characters and cut to
    // 100, the length the field has to hold.
    const QString note = (QStringLiteral("O'Brien \"引號\" ;-- 備注") + QString(100, QChar(0x4E2D)))
                             .left(100);
    const QString sendNo = QStringLiteral("D'N-送貨單");
    const QString lineNote = QStringLiteral("行'備注");
    TF3201 list;
    openList(list);
    QString noid;
    whenModal([&] {
        TF3201_1 *e = list.Entry();
        e->NOTE->setText(note);
        QCOMPARE(e->NOTE->text().size(), 100);
        e->send_no->setText(QStringLiteral("x"));
        noid = e->Edit1->text();
        e->KH_GYS_ID->setText("S01");
        e->YW_ID->setText("0001");
        e->SEND_ID->setText("01");
        // Replaces the "x" typed above; the later text is the one that must be stored.
        e->send_no->setText(sendNo);
        e->AddLine();
        typeCell(e->DBGridEh(), 0, "K_ID", "B20002");
        typeCell(e->DBGridEh(), 0, "S1", "2");
        typeCell(e->DBGridEh(), 0, "NOTE", lineNote);
        e->ClickOk();
        QVERIFY(!e->isVisible());
    });
    list.Act_AddExecute();
    QVERIFY2(m_env.shown.isEmpty(), qPrintable(m_env.takeShown().join('\n')));
    const QString n = q(noid);
    QCOMPARE(scalar("SELECT NOTE FROM D8101 WHERE NOID=" + n).toString(), note);
    QCOMPARE(scalar("SELECT SEND_NO FROM D8101 WHERE NOID=" + n).toString(), sendNo);
    QCOMPARE(scalar("SELECT NOTE FROM D8101A WHERE NOID=" + n).toString(), lineNote);
    QCOMPARE(list.AdoQry_Main()->text("note"), note);
    // Reloaded from the database, the list shows the same.
    list.Act_RefreshExecute();
    // The refresh may move the current row, so the receipt is located again before its fields are
    // read.
    QVERIFY(list.AdoQry_Main()->locate("noid", noid));
    QCOMPARE(list.AdoQry_Main()->text("SEND_NO"), sendNo);
    QCOMPARE(m_env.run("DELETE FROM D8101 WHERE NOID=" + n), QStringLiteral("Y"));
}

void TestReceipt::lineUpkeepAndChecks()
{
    TF3201 list;
    openList(list);
    // Counted before TAKEN1 is inserted, so before + 1 at the end means that the discarded entry
    // wrote no receipt.
    const int before = scalar("SELECT COUNT(*) FROM D8101").toInt();
    QCOMPARE(m_env.run("INSERT INTO D8101 (NOID, T, CK_ID) VALUES ('TAKEN1', 0, '01')"),
             QStringLiteral("Y"));
    QStringList shown;
    // Results are collected in the handler and compared after the action has returned. A check
    // that fails inside the lambda would leave just the lambda, not the test.
    QString replaced, refusedText;
    QVariant amount1, amount2, amountNote;
    whenModal([&] {
        TF3201_1 *e = list.Entry();
        zarvo::Dataset *l = e->AdoQry_Main();
        // A number typed by hand that exists is replaced, without a message.
        e->Edit1->setText(QStringLiteral("TAKEN1"));
        e->Edit1Exit();
        replaced = e->Edit1->text();
        // A blank inside the number is refused with a message. The replaced number is then put
        // back, so the rest of the entry works with a valid one.
        e->Edit1->setText(QStringLiteral("A 1"));
        zarvo::ui::guarded([e] { e->Edit1Exit(); });
        refusedText = m_env.takeShown().join('\n');
        e->Edit1->setText(replaced);
        e->KH_GYS_ID->setText("S01");
        e->YW_ID->setText("0001");
        e->SEND_ID->setText("01");
        e->AddLine();
        typeCell(e->DBGridEh(), 0, "K_ID", "A10001");
        typeCell(e->DBGridEh(), 0, "S0", "2");
        amount1 = l->value(0, "SMONEY");   // 2 x 12.5
        // The new price recomputes the amount: 2 x 10.05 = 20.1.
        typeCell(e->DBGridEh(), 0, "SJ", "10.05");
        amount2 = l->value(0, "SMONEY");
        // An amount typed by hand stays at 99 when the note is typed afterwards, since quantity
        // and price fields alone trigger the computation.
        typeCell(e->DBGridEh(), 0, "SMONEY", "99");
        typeCell(e->DBGridEh(), 0, "NOTE", "x");
        amountNote = l->value(0, "SMONEY");   // other fields compute nothing
        // The line's total is still 2 - 1 = 1, so it is the negative slot by itself that makes the
        // line bad.
        typeCell(e->DBGridEh(), 0, "S1", "-1");
        const bool open = okThenDiscard(e, m_env, &shown);
        QVERIFY(open);
    });
    list.Act_AddExecute();
    QVERIFY(replaced != QLatin1String("TAKEN1") && !replaced.isEmpty());
    // Compares the first line of the messages and leaves open whether others follow.
    QCOMPARE(refusedText.section(QLatin1Char('\n'), 0, 0), QStringLiteral("5:進貨單號中不能含有空格!"));
    QCOMPARE(amount1.toDouble(), 25.0);
    QCOMPARE(amount2.toDouble(), 20.1);
    QCOMPARE(amountNote.toDouble(), 99.0);
    QCOMPARE(shown, QStringList{QStringLiteral("5:") + zarvo::trade::badLineMessage()});
    QCOMPARE(scalar("SELECT COUNT(*) FROM D8101").toInt(), before + 1);
    QCOMPARE(m_env.run("DELETE FROM D8101 WHERE NOID='TAKEN1'"), QStringLiteral("Y"));

    // A line whose total is 0 is refused as well.
    QVector<std::array<qint64, 10>> slotValues(2);
    slotValues[1][3] = 1;
    QCOMPARE(zarvo::trade::firstBadLine(slotValues, {0, 1}), 0);
    QCOMPARE(zarvo::trade::firstBadLine(slotValues.mid(1), {1}), -1);
}

void TestReceipt::typedBarcodesOnEdit()
{
    // A style whose barcodes are typed (rule 1).
    QCOMPARE(m_env.run("INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, DW_NAME, M_ID, CHECK_KC, TMI, "
                       "USER_ID, CGJ) VALUES ('T1', 'T1', '手寫碼款', '件', '01', 1, 1, 'admin', 5)"),
             QStringLiteral("Y"));
    // Switches typed barcodes on for the company. Both this and the style's rule 1 are in force in
    // the first half of the test.
    GKH4_2() = true;
    TF3201 list;
    openList(list);
    // Nothing is typed as a barcode here, so slots 0 and 2 get made-up ones, T1B1 and T1B3, even
    // under rule 1.
    const QString noid = addThroughList(list, {{"T101", {{"S0", "1"}, {"S2", "1"}}}});
    QVERIFY2(!noid.isEmpty(), qPrintable(m_env.takeShown().join('\n')));
    QCOMPARE(scalar("SELECT group_concat(TM, ' ') FROM (SELECT TM FROM D1809 WHERE K_ID='T1' "
                    "ORDER BY M_INDEX)")
                 .toString(),
             QStringLiteral("T1B1 T1B3"));
    // Starts at -1, so a handler that did not run cannot be taken for an entry that loaded 0
    // barcodes.
    int loaded = -1;
    whenModal([&] {
        TF3201_1 *e = list.Entry();
        loaded = e->tm->rowCount();
        // The user types a barcode for slot 2 (the base keeps it in tm).
        QVERIFY(e->tm->locate("M_INDEX", 2));
        // The quote in the barcode checks that it is escaped on its way into the batch.
        e->tm->setFieldValue("TM", "690'TYPED");
        e->tm->post();
        e->ClickOk();
    });
    list.Act_ModifyExecute();
    QCOMPARE(loaded, 2);
    QCOMPARE(scalar("SELECT TM FROM D1809 WHERE WL_ID='T101' AND M_INDEX=2").toString(),
             QStringLiteral("690'TYPED"));
    // Slot 0 was loaded but not changed, and keeps its barcode.
    QCOMPARE(scalar("SELECT TM FROM D1809 WHERE WL_ID='T101' AND M_INDEX=0").toString(),
             QStringLiteral("T1B1"));
    // Without the company's barcode rule 1 the typed barcodes are neither read nor written.
    GKH4_2() = false;
    // The same receipt is opened and saved again with the switch off: tm stays empty, and the save
    // must still succeed without it.
    whenModal([&] {
        TF3201_1 *e = list.Entry();
        loaded = e->tm->rowCount();
        e->ClickOk();
    });
    list.Act_ModifyExecute();
    QCOMPARE(loaded, 0);
    QCOMPARE(m_env.run("DELETE FROM D8101 WHERE NOID=" + q(noid)), QStringLiteral("Y"));
}

void TestReceipt::lockedWarehouse()
{
    // Set before the entry opens and cleared before the checks, so a failure does not lock the
    // warehouse for later tests.
    G_CKCOUNT_W() = true;
    TF3201 list;
    openList(list);
    bool enabled = true;
    QString ck;
    whenModal([&] {
        TF3201_1 *e = list.Entry();
        enabled = e->CK_ID->isEnabled();
        ck = e->CK_ID->text();
        e->ClickCancel();
    });
    list.Act_AddExecute();
    G_CKCOUNT_W() = false;
    QVERIFY(!enabled);
    QCOMPARE(ck, QStringLiteral("01"));
}

void TestReceipt::addWithoutLoadedList()
{
    // The filter is cancelled: the list stays empty, and a receipt can still be added.
    TF3201 list;
    whenModal([] {
        if (auto *f = qobject_cast<TF3201F *>(QApplication::activeModalWidget()))
            f->ClickCancel();
    });
    list.InitForm(record(201));
    // With no rows loaded, the new receipt has to be saved and written back into an empty list.
    const QString noid = addThroughList(list, {{"B20001", {{"S0", "1"}}}});
    QVERIFY2(!noid.isEmpty(), qPrintable(m_env.takeShown().join('\n')));
    QCOMPARE(scalar("SELECT COUNT(*) FROM D8101A WHERE NOID=" + q(noid)).toInt(), 1);
    QCOMPARE(m_env.run("DELETE FROM D8101 WHERE NOID=" + q(noid)), QStringLiteral("Y"));
}

void TestReceipt::warehouseRightsHideReceipts()
{
    // One receipt in each warehouse.
    for (const char *ck : {"01", "02"}) {
        // Dated today so that the filter's default range, which ends today, includes them.
        QCOMPARE(m_env.run(QStringLiteral(
                     "INSERT INTO D8101 (NOID, T, KH_GYS_ID, CK_ID, BDATE, SEND_ID, YW_ID, JY_ID, "
                     "USER_ID) VALUES ('W%1', 0, 'S01', '%1', %2, '01', '0001', '1', 'admin')")
                     .arg(QLatin1String(ck), q(zarvo::today().toString(Qt::ISODate)))),
                 QStringLiteral("Y"));
    }
    // Picks out the receipts of this test by their W, since others may be listed, and sorts them
    // so that the list's own order does not matter.
    auto listed = [](TF3201 &list) {
        QStringList out;
        for (int r = 0; r < list.AdoQry_Main()->rowCount(); ++r) {
            const QString noid = list.AdoQry_Main()->value(r, "noid").toString();
            if (noid.startsWith(QLatin1Char('W')))
                out << noid;
        }
        out.sort();
        return out;
    };
    TF3201 all;
    openList(all);
    QCOMPARE(listed(all), (QStringList{"W01", "W02"}));
    // From here rights are checked, for a user who may use warehouse 02 but not 01. A new list is
    // opened because the condition goes into the query when the list loads.
    G_CHKCK() = true;
    G_UserId() = QStringLiteral("clerk");
    TF3201 clerk;
    openList(clerk);
    QCOMPARE(listed(clerk), QStringList{"W02"});
    QVERIFY(clerk.BP(1).contains(QStringLiteral("(sys_USER_CK.user_id='clerk')")));
    QCOMPARE(m_env.run("DELETE FROM D8101 WHERE NOID IN ('W01', 'W02')"), QStringLiteral("Y"));
}

void TestReceipt::approvalOff()
{
    // Both globals are set before the list is built: the first removes the approval columns and
    // the action, the second makes new receipts start at state 1.
    G_SK() = false;
    G_SKSTR() = QStringLiteral("1");
    TF3201 list;
    openList(list);
    const QStringList fields = list.DBGridEh()->ColumnFields();
    QVERIFY(!fields.contains("sk", Qt::CaseInsensitive));
    QVERIFY(!fields.contains("sdate", Qt::CaseInsensitive));
    QVERIFY(fields.contains("note", Qt::CaseInsensitive));
    QVERIFY(!list.Action("Act_Check")->isVisible());
    const QString noid = addThroughList(list, {{"B20001", {{"S0", "1"}}}});
    QVERIFY(!noid.isEmpty());
    // Stored as approved at once, and therefore also without the tint of a receipt still to be
    // approved.
    QCOMPARE(scalar("SELECT T FROM D8101 WHERE NOID=" + q(noid)).toInt(), 1);
    QColor bg;
    list.DBGridEh()->GetCellParams(list.AdoQry_Main()->currentRow(), "noid", bg);
    QVERIFY(!bg.isValid());
    QCOMPARE(m_env.run("DELETE FROM D8101 WHERE NOID=" + q(noid)), QStringLiteral("Y"));
}

void TestReceipt::dataScopeRows_data()
{
    QTest::addColumn<QString>("all");
    QTest::addColumn<QString>("bm");
    QTest::addColumn<QString>("me");
    QTest::addColumn<QStringList>("rows");
    // The widest scope decides: all shows the three receipts, the department those of u1 and u2,
    // own just that of u1.
    QTest::newRow("all") << "1" << "0" << "0" << QStringList{"G1", "G2", "G3"};
    QTest::newRow("department") << "0" << "1" << "1" << QStringList{"G1", "G2"};
    QTest::newRow("own") << "0" << "0" << "1" << QStringList{"G1"};
}

// The list under each data scope of the rights row shows the receipts that scope allows: the
// scope text runs on the account set (the department scope through GetUserGrant).
void TestReceipt::dataScopeRows()
{
    QFETCH(QString, all);
    QFETCH(QString, bm);
    QFETCH(QString, me);
    QFETCH(QStringList, rows);
    // u1 and u2 belong to B1 and b1: the department must match without regard to case, or G2 would
    // be missing from the department row. u3 is in another department.
    QCOMPARE(m_env.run(QStringLiteral(
                 "INSERT INTO SYS_USER (USER_ID, USER_NAME, PASSWORD, T, BM_ID) VALUES "
                 "('u1', '甲', '', 0, 'B1'), ('u2', '乙', '', 0, 'b1'), ('u3', '丙', '', 0, 'B2');")),
             QStringLiteral("Y"));
    for (int i = 1; i <= 3; ++i) {
        // Receipt G1 belongs to u1, G2 to u2 and G3 to u3, so the numbers listed tell whose
        // receipts the scope lets through.
        QCOMPARE(m_env.run(QStringLiteral(
                     "INSERT INTO D8101 (NOID, T, KH_GYS_ID, CK_ID, BDATE, SEND_ID, YW_ID, JY_ID, "
                     "USER_ID) VALUES ('G%1', 0, 'S01', '01', %2, '01', '0001', '1', 'u%1')")
                     .arg(i)
                     .arg(q(zarvo::today().toString(Qt::ISODate)))),
                 QStringLiteral("Y"));
    }
    Trecord r = record(201);
    r.rights.scope = rightsScope(all, bm, me, QStringLiteral("u1"));
    // The session's user has to be the same one the scope text was built for.
    G_UserId() = QStringLiteral("u1");
    TF3201 list;
    openList(list, r);
    QStringList listed;
    for (int row = 0; row < list.AdoQry_Main()->rowCount(); ++row) {
        const QString noid = list.AdoQry_Main()->value(row, "noid").toString();
        if (noid.startsWith(QLatin1Char('G')))
            listed << noid;
    }
    listed.sort();
    // An error in the scope's SQL would appear here as a message, before the rows are compared.
    QCOMPARE(m_env.takeShown(), QStringList());
    QCOMPARE(listed, rows);
    // The next data row inserts the same users and receipts again, so they have to go.
    QCOMPARE(m_env.run("DELETE FROM D8101 WHERE NOID LIKE 'G%'; DELETE FROM SYS_USER WHERE "
                       "USER_ID IN ('u1', 'u2', 'u3')"),
             QStringLiteral("Y"));
}

// A code typed in another case finds the stored code and shows it as stored; a warehouse that
// exists but that the user may not use is refused with a rights message, not "不存在".
void TestReceipt::codeEditsIgnoreCaseAndTellRights()
{
    TF3201 list;
    openList(list);
    // Set at the end of the handler. A failed check inside it returns early and leaves this false.
    bool checked = false;
    whenModal([&] {
        TF3201_1 *e = list.Entry();
        e->KH_GYS_ID->setText(QStringLiteral("s01"));
        // DoExit stands for leaving the field towards the given control, and returns whether the
        // field may be left.
        QVERIFY(e->KH_GYS_ID->DoExit(e->YW_ID));
        QCOMPARE(e->KH_GYS_ID->text(), QStringLiteral("S01"));
        QCOMPARE(m_env.takeShown(), QStringList());

        G_CHKCK() = true;
        G_UserId() = QStringLiteral("clerk");
        // Warehouse 01 exists but is closed to clerk, 09 does not exist, and 02 is allowed, so no
        // message is expected for it.
        const QVector<QPair<QString, QString>> cases = {
            {"01", "5:您沒有讀寫倉庫「01」的權限!"},
            {"09", "5:倉庫「09」不存在!"},
            {"02", ""},
        };
        for (const auto &c : cases) {
            e->CK_ID->setText(c.first);
            const bool ok = e->CK_ID->DoExit(e->JY_ID);
            // Takes the messages after each case, so one case's text cannot appear in the next.
            const QStringList shown = m_env.takeShown();
            QCOMPARE(ok, c.second.isEmpty());
            QCOMPARE(shown.join('\n'), c.second);
        }
        // Rights go back to admin before Cancel, so the entry is left under the user who opened
        // it.
        G_CHKCK() = false;
        G_UserId() = QStringLiteral("admin");
        checked = true;
        m_env.answer = QLatin1Char('n');
        e->ClickCancel();
        m_env.answer = QLatin1Char('y');
    });
    list.Act_AddExecute();
    QVERIFY(checked);
}

// ---- the package entry --------------------------------------------------------------------------

void TestReceipt::moduleEntry_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<bool>("oneWarehouse");   // G_CKCOUNT_C
    QTest::addColumn<bool>("oneForUser");     // G_CKCOUNT_R
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("opens");
    const QString transfer = "5:系統檢測到您只登記一個倉庫,調拔功能必須存在多個倉庫方可使用!";
    const QString spread = "5:倉庫分布功能必須要有讀取兩個倉庫以上的權限才能執行!";
    QTest::newRow("201 opens") << 201 << false << false << "" << true;
    // Modules 217 and 219 are refused when one warehouse is registered at all, but not when the
    // user merely has rights to one; compare the row "217 one for the user".
    QTest::newRow("217 one warehouse") << 217 << true << false << transfer << false;
    QTest::newRow("219 one warehouse") << 219 << true << false << transfer << false;
    QTest::newRow("217 one for the user") << 217 << false << true << "" << true;
    QTest::newRow("219 opens") << 219 << false << false << "" << true;
    QTest::newRow("218 one warehouse") << 218 << true << false << "" << true;
    QTest::newRow("235 one warehouse") << 235 << true << false << "" << true;
    // Module 256 is refused in both cases, because it needs two warehouses that this user can
    // read.
    QTest::newRow("256 one warehouse") << 256 << true << false << spread << false;
    QTest::newRow("256 one for the user") << 256 << false << true << spread << false;
    // A number the package does not list opens nothing and shows nothing.
    QTest::newRow("205 unlisted") << 205 << false << false << "" << false;
    QTest::newRow("999 unlisted") << 999 << false << false << "" << false;
}

void TestReceipt::moduleEntry()
{
    QFETCH(int, module);
    QFETCH(bool, oneWarehouse);
    QFETCH(bool, oneForUser);
    QFETCH(QString, message);
    QFETCH(bool, opens);
    QMainWindow main;
    // The entry places its module window into this MDI area, where the test can count it.
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    G_CKCOUNT_C() = oneWarehouse;
    G_CKCOUNT_R() = oneForUser;
    if (opens) {
        whenModal([] {
            // Casts to the common base class, as the modules opened here each bring their own
            // filter. It is cancelled, so the window opens without loading rows.
            if (auto *f = qobject_cast<TFrm_Sys_Filter *>(QApplication::activeModalWidget()))
                f->ClickCancel();
        });
    }
    VQProc2(record(module), &main);
    // Cleared directly after the call, since init() does not reset these two.
    G_CKCOUNT_C() = false;
    G_CKCOUNT_R() = false;
    QCOMPARE(m_env.takeShown(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(area->subWindowList().size(), opens ? 1 : 0);
    if (opens) {
        // Finds the window by its module number, the same number that windowTag and ModuleKey have
        // to give below.
        QMdiSubWindow *sub = zarvo::package::findModuleWindow(&main, module);
        QVERIFY(sub);
        auto *list = qobject_cast<TFrm_Base_Outer *>(sub->widget());
        QVERIFY(list);
        QCOMPARE(zarvo::package::windowTag(list), module);
        QCOMPARE(list->ModuleKey(), QString::number(module));
        QVERIFY(list->Editor() && list->Filter());
    }
}

// ---- screenshots -------------------------------------------------------------------------------

void TestReceipt::screenshots()
{
    const QString out = TradeTestEnv::outputFolder();
    TF3201 list;
    list.resize(1100, 420);
    list.show();
    openList(list);
    const QString noid = addThroughList(
        list, {{"A10001", {{"S0", "1"}, {"S1", "3"}, {"S2", "5"}, {"S4", "2"}}},
               {"A10002", {{"S1", "2"}, {"S3", "4"}}},
               {"B20001", {{"S0", "6"}, {"S2", "1"}, {"S3", "1"}}}});
    QVERIFY2(!noid.isEmpty(), qPrintable(m_env.takeShown().join('\n')));
    QVERIFY(list.grab().save(out + QStringLiteral("/trade_receipt_list.png")));
    bool saved = false;
    whenModal([&] {
        TF3201_1 *e = list.Entry();
        e->resize(1100, 520);
        // Lets the new size take effect before the picture is taken.
        QCoreApplication::processEvents();
        saved = e->grab().save(out + QStringLiteral("/trade_receipt_entry.png"));
        m_env.answer = QLatin1Char('n');
        e->ClickCancel();
        m_env.answer = QLatin1Char('y');
    });
    // Opens the entry for viewing; the handler above grabs and closes it, and saved is checked
    // once the action has returned.
    list.Act_ViewExecute();
    QVERIFY(saved);
}

QTEST_MAIN(TestReceipt)
#include "tst_receipt.moc"
