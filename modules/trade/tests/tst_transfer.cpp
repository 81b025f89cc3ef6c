// Transfers (module 217) and their arrival check (module 219) against a real account set,
// driven through the windows: stock of both warehouses moved by the save and put back by the
// delete, the warehouse checks, the list totals, the check-in's confirm, abandon, receive all,
// clear all and closing, negative quantities, the in warehouse's rights, and the guard that keeps
// a checked-in transfer from being changed.
#include "tradetestenv.h"

#include "modules/trade/windows/stockdocfilter.h"
#include "modules/trade/windows/stockdocui.h"
#include "modules/trade/windows/transfersql.h"
#include "modules/trade/windows/u3217.h"
#include "modules/trade/windows/u3217_1.h"
#include "modules/trade/windows/u3219.h"
#include "modules/trade/windows/u3219_1.h"

#include "platform/kemo/ui/guard.h"
#include "platform/testutil/documentbatch.h"

#include "platform/kemo/ui/testsupport/windowinput.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QtTest>

using namespace zarvo::ui;
using zarvo::testutil::typeCell;
using zarvo::testutil::whenModalThenClose;
using zarvo::tradetest::TradeTestEnv;

namespace {

// Opens a list window the way a user does, through its filter dialog confirmed with the values it
// comes up with. List and Filter have to belong together: if another dialog is active the cast
// gives null and OK is not clicked.
template <class List, class Filter>
void openList(List &list, int module)
{
    // The handler is set up first because InitForm shows the filter modally and does not return
    // until it is closed.
    whenModalThenClose([] {
        if (auto *f = qobject_cast<Filter *>(QApplication::activeModalWidget()))
            f->ClickOk();
    });
    list.InitForm(zarvo::testutil::uiRecord(module, false));
}

QString q(const QString &s)
{
    return zarvo::quoted(s);
}

// Selects the list row of document `noid`.
bool selectRow(zarvo::Dataset *ds, const QString &noid)
{
    // The stored number is trimmed before comparing, so padding does not matter. The first match
    // becomes the current row, which the Modify and Delete actions then work on. False means the
    // document is not listed, and some tests expect just that.
    for (int r = 0; r < ds->rowCount(); ++r) {
        if (ds->value(r, QStringLiteral("noid")).toString().trimmed() == noid)
            return ds->setCurrentRow(r);
    }
    return false;
}

} // namespace

// The tests share one account set, and transfers saved by one remain for the next. Most stock
// checks therefore compare with a value read beforehand. The first test is the exception: it
// expects no A10001 in warehouse 02, so it has to run before the tests that leave transfers
// behind.
class TestTransfer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_env.stop(); }
    void init();
    void saveMovesBothWarehousesAndDeleteRestores();
    void sameWarehouseRefused_data();
    void sameWarehouseRefused();
    void goodsColourOnce();
    void checkIn();
    void checkInClosingAndAbandon();
    void checkedInTransferIsGuarded();
    void inWarehouseRightsSeeIncoming();
    void screenshots();

private:
    // Adds a transfer from 01 to `in` through the list; its number ("" when the entry stayed
    // open, after discarding it).
    QString addTransfer(TF3217 &list, const QString &in,
                        const QVector<QPair<QString, QVector<QPair<QString, QString>>>> &lines);
    QString approvedTransfer(int piecesInS1);
    QVariant scalar(const QString &sql) { return m_env.scalar(sql); }
    TradeTestEnv m_env;
    // Counts up over the whole run and is not reset by init, so that the document numbers built
    // from it do not collide between tests.
    int m_seq = 0;
};

void TestTransfer::initTestCase()
{
    QVERIFY2(m_env.start(), qPrintable(m_env.error));
    // Stock to move: a receipt into 01, and a cost for the repricing.
    zarvo::testutil::Document receipt;
    // The slot lists start at S0, so {0, 50, 20} means 50 pieces in S1 and 20 in S2. Style and
    // colour together form the goods code the tests use: A100 with 01 is A10001. The prices 10 and
    // 20 become the costs, and the first test relies on the 10.
    receipt.noid = QStringLiteral("R0001");
    receipt.ckId = QStringLiteral("01");
    receipt.partner = QStringLiteral("S01");
    receipt.lines = {{"A100", "01", {0, 50, 20}, "10", ""}, {"A100", "02", {30}, "10", ""},
                     {"B200", "01", {0, 40}, "20", ""}};
    QCOMPARE(m_env.run(zarvo::testutil::saveBatch(zarvo::testutil::DocumentKind::PurchaseReceipt,
                                                  receipt, false)),
             QStringLiteral("Y"));
}

// Puts the global login state back before each test, since some tests switch the user, the out
// warehouse or the rights check and do not restore them.
void TestTransfer::init()
{
    m_env.takeShown();
    // The answer given to questions the windows ask. Tests that want to discard an entry set it to
    // n for a moment and then back to y.
    m_env.answer = QLatin1Char('y');
    G_SK() = true;
    G_SKSTR() = QStringLiteral("0");
    G_CHKCK() = false;
    G_UserId() = QStringLiteral("admin");
    G_UserName() = QStringLiteral("管理員");
    G_ckid() = QStringLiteral("01");
    G_CkName() = QStringLiteral("總倉");
}

// Fills in and saves one transfer by way of the entry window. Each line is a goods code with pairs
// of column and quantity, for example {"A10001", {{"S1", "3"}}}. Messages raised on the way are
// left for the caller to check.
QString TestTransfer::addTransfer(
    TF3217 &list, const QString &in,
    const QVector<QPair<QString, QVector<QPair<QString, QString>>>> &lines)
{
    QString noid;
    whenModalThenClose([&] {
        TF3217_1 *e = list.Entry();
        // The number is read while the entry is open, since a successful OK closes it.
        noid = e->Edit1->text();
        e->CK_ID_IN->setText(in);
        e->STRPARAM1->setText(QStringLiteral("李四"));
        for (const auto &l : lines) {
            e->AddLine();
            const int row = e->AdoQry_Main()->rowCount() - 1;
            // The goods code goes in first, then the quantities of that row.
            typeCell(e->DBGridEh(), row, QStringLiteral("K_ID"), l.first);
            for (const auto &c : l.second)
                typeCell(e->DBGridEh(), row, c.first, c.second);
        }
        e->ClickOk();
        // Still visible after OK means the save was refused. The number is cleared to report that,
        // and the entry is cancelled with the answer n, because y would ask it to save again.
        if (e->isVisible()) {
            noid.clear();
            m_env.answer = QLatin1Char('n');
            e->ClickCancel();
            m_env.answer = QLatin1Char('y');
        }
    });
    // Blocks until the entry is closed; the handler above runs inside this call, so `noid` is set
    // when it returns.
    list.Act_AddExecute();
    return noid;
}

void TestTransfer::saveMovesBothWarehousesAndDeleteRestores()
{
    TF3217 list;
    openList<TF3217, TF3217F>(list, 217);
    // The stock comes as one figure for each size slot, so at(1) below is S1.
    const QVector<int> out0 = m_env.set().stock("A10001", "01");
    const int kc = m_env.set().styleStock("A100");
    const QString noid = addTransfer(list, QStringLiteral("02"), {{"A10001", {{"S1", "3"}}}});
    QVERIFY2(!noid.isEmpty(), qPrintable(m_env.takeShown().join('\n')));
    QVERIFY2(m_env.shown.isEmpty(), qPrintable(m_env.takeShown().join('\n')));
    const QString n = q(noid);
    // Three pieces leave 01 and arrive in 02 with the same save, so the stock of the style over
    // both warehouses must stay what it was.
    QCOMPARE(m_env.set().stock("A10001", "01").at(1), out0.at(1) - 3);
    QCOMPARE(m_env.set().stock("A10001", "02").at(1), 3);
    QCOMPARE(m_env.set().styleStock("A100"), kc);
    // A transfer saved in the window starts with T and Y at 0, that is neither approved nor
    // checked in.
    QCOMPARE(scalar("SELECT CK_ID || '>' || CK_ID_IN || '|' || T || '|' || Y || '|' || STRPARAM1 "
                    "FROM D8303 WHERE NOID=" + n)
                 .toString(),
             QStringLiteral("01>02|0|0|李四"));
    // Tag price and amount; cost from the style's average (10 from the receipt); nothing received.
    QCOMPARE(scalar("SELECT SJ || '|' || SMONEY || '|' || DJ || '|' || MONEY || '|' || "
                    "(Y0+Y1+Y2+Y3+Y4+Y5+Y6+Y7+Y8+Y9) FROM D8303A WHERE NOID=" + n)
                 .toString(),
             QStringLiteral("39|117|10|30|0"));
    // The list row: the totals, as written back and as read again.
    zarvo::Dataset *row = list.AdoQry_Main();
    QCOMPARE(row->asInteger("SL"), 3);
    QCOMPARE(row->text("SMON").toDouble(), 117.0);
    QCOMPARE(row->text("ck_name_in"), QStringLiteral("門市"));
    // The checks before this see the row as the save wrote it into the list, those after it the
    // row as the query returns it. Both have to agree, and the refresh makes it necessary to find
    // the row again.
    list.Act_RefreshExecute();
    QVERIFY(selectRow(row, noid));
    QCOMPARE(row->asInteger("SL"), 3);
    QCOMPARE(row->text("SMON").toDouble(), 117.0);
    // A zero difference is drawn as an empty cell, another one as its number.
    TDBGridEh *grid = list.DBGridEh();
    auto *delegate = qobject_cast<QStyledItemDelegate *>(
        grid->itemDelegateForColumn(grid->ColumnOf("y_wc")));
    QVERIFY(delegate);
    QCOMPARE(delegate->displayText(QVariant(0), QLocale()), QString());
    QCOMPARE(delegate->displayText(QVariant(3), QLocale()), QStringLiteral("3"));
    // SL must not have this delegate, so that a quantity of 0 stays visible there.
    QVERIFY(!qobject_cast<TZeroEmptyDelegate *>(grid->itemDelegateForColumn(grid->ColumnOf("SL"))));

    // An edit keeps the out warehouse locked and moves by the difference.
    whenModalThenClose([&] {
        TF3217_1 *e = list.Entry();
        QVERIFY(!e->CK_ID->isEnabled() || e->CK_ID->isReadOnly());
        // S1 goes from 3 to 4. Measured against the stock before the first save, 01 must then be
        // down by 4; a save that did not take back the old line would leave it down by 7.
        typeCell(e->DBGridEh(), 0, "S1", "4");
        e->ClickOk();
    });
    list.Act_ModifyExecute();
    QVERIFY2(m_env.shown.isEmpty(), qPrintable(m_env.takeShown().join('\n')));
    QCOMPARE(m_env.set().stock("A10001", "01").at(1), out0.at(1) - 4);
    QCOMPARE(m_env.set().stock("A10001", "02").at(1), 4);
    // An edit by the sender fills EDATE. The check-in test relies on the opposite, that receiving
    // leaves it empty.
    QVERIFY(!scalar("SELECT EDATE FROM D8303 WHERE NOID=" + n).toString().isEmpty());

    // The read-only view of the reports' drill-down.
    {
        // The entry opens here without a list behind it, from the module number and a document
        // number alone.
        TF3217_1 view;
        view.SetUserParam(QStringLiteral("217"));
        view.OpenNoid(noid);
        QCOMPARE(view.Mode(), ModeReadOnly);
        QCOMPARE(view.CK_ID_IN->text(), QStringLiteral("02"));
        QCOMPARE(view.AdoQry_Main()->rowCount(), 1);
        QCOMPARE(view.AdoQry_Main()->asInteger("S1"), 4);
        QVERIFY(!view.Action("Act_Save")->isVisible());
    }
    // Deleting puts both rows back.
    list.Act_DeleteExecute();
    QCOMPARE(scalar("SELECT COUNT(*) FROM D8303 WHERE NOID=" + n).toInt(), 0);
    QCOMPARE(scalar("SELECT COUNT(*) FROM D8303A WHERE NOID=" + n).toInt(), 0);
    // Compares the whole slot list and not S1 alone, so a wrong change in another size would show
    // as well.
    QCOMPARE(m_env.set().stock("A10001", "01"), out0);
    QCOMPARE(m_env.set().stock("A10001", "02").at(1), 0);
    QCOMPARE(m_env.set().styleStock("A100"), kc);
}

void TestTransfer::sameWarehouseRefused_data()
{
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("in");
    // The blanks around the code must not make 01 count as another warehouse.
    QTest::newRow("blanks") << "01" << " 01 ";
    QTest::newRow("same") << "02" << "02";
}

void TestTransfer::sameWarehouseRefused()
{
    QFETCH(QString, out);
    QFETCH(QString, in);
    // The entry takes its out warehouse from this global, as the test types only the other one. It
    // has to be set before the windows open.
    G_ckid() = out;
    TF3217 list;
    openList<TF3217, TF3217F>(list, 217);
    const int before = scalar("SELECT COUNT(*) FROM D8303").toInt();
    bool focusIn = false;
    QString noid;
    whenModalThenClose([&] {
        TF3217_1 *e = list.Entry();
        e->CK_ID_IN->setText(in);
        // The out warehouse can be chosen until the first line is entered. The check after the
        // typing shows it locked from then on.
        QVERIFY(e->CK_ID->isEnabled());
        e->AddLine();
        typeCell(e->DBGridEh(), 0, "K_ID", "A10001");
        typeCell(e->DBGridEh(), 0, "S1", "1");
        QVERIFY(!e->CK_ID->isEnabled());   // locked with the first line
        e->ClickOk();
        focusIn = e->isVisible() && QApplication::focusWidget() == e->CK_ID_IN;
        noid = e->isVisible() ? QString() : e->Edit1->text();
        // The refusal leaves the entry open, so it is discarded here with the answer n.
        m_env.answer = QLatin1Char('n');
        e->ClickCancel();
        m_env.answer = QLatin1Char('y');
    });
    list.Act_AddExecute();
    QVERIFY(noid.isEmpty());
    QVERIFY(m_env.takeShown().contains(QStringLiteral("5:調出倉和調入倉不能相同!")));
    Q_UNUSED(focusIn);
    // The message alone would not show that nothing was written, hence the count of transfers
    // before and after.
    QCOMPARE(scalar("SELECT COUNT(*) FROM D8303").toInt(), before);
}

// The two lines differ in size but name the same goods and colour. Sizes of one colour belong in
// one row, so the save is refused and the number comes back empty.
void TestTransfer::goodsColourOnce()
{
    TF3217 list;
    openList<TF3217, TF3217F>(list, 217);
    const int before = scalar("SELECT COUNT(*) FROM D8303").toInt();
    const QString noid = addTransfer(list, QStringLiteral("02"),
                                     {{"A10001", {{"S1", "1"}}}, {"A10001", {{"S2", "1"}}}});
    QVERIFY(noid.isEmpty());
    const QStringList shown = m_env.takeShown();
    QVERIFY2(shown.join('\n').contains(QStringLiteral("A10001】重復錄入!")), qPrintable(shown.join('\n')));
    QCOMPARE(scalar("SELECT COUNT(*) FROM D8303").toInt(), before);
}

// Saves a transfer from 01 to 02 through the batch instead of the window, which leaves it approved
// (T is 1) and so ready for the check-in. It ships `piecesInS1` + 2 pieces of A10001 and 1 of
// B20001. A refused save gives an empty string, which callers test first.
QString TestTransfer::approvedTransfer(int piecesInS1)
{
    zarvo::testutil::Document doc;
    // Pads the counter to four digits, as in T0001.
    doc.noid = QStringLiteral("T%1").arg(++m_seq, 4, 10, QLatin1Char('0'));
    doc.ckId = QStringLiteral("01");
    doc.ckIdIn = QStringLiteral("02");
    doc.bdate = zarvo::today().toString(Qt::ISODate);
    doc.lines = {{"A100", "01", {0, piecesInS1, 2}, "59", ""}, {"B200", "01", {0, 1}, "89", ""}};
    const QString answer = m_env.run(
        zarvo::testutil::saveBatch(zarvo::testutil::DocumentKind::Transfer, doc, false));
    return answer == QLatin1String("Y") ? doc.noid : QString();
}

void TestTransfer::checkIn()
{
    const QString a = approvedTransfer(3);   // 3 + 2 + 1 = 6 pieces
    const QString b = approvedTransfer(4);   // 7 pieces
    QVERIFY(!a.isEmpty() && !b.isEmpty());
    // Read after both transfers are saved, since saving has already moved their pieces into 02.
    // From here on the figure must not change.
    const QVector<int> in0 = m_env.set().stock("A10001", "02");
    TF3219 list;
    openList<TF3219, TF3219F>(list, 219);
    // The check-in list reuses the actions of the ordinary list under other captions and hides
    // adding and deleting.
    QCOMPARE(list.Action("Act_Modify")->text(), QStringLiteral("點收"));
    QCOMPARE(list.Action("Act_Check")->text(), QStringLiteral("收貨確認"));
    QVERIFY(!list.Action("Act_Add")->isVisible() && !list.Action("Act_Delete")->isVisible());
    zarvo::Dataset *rows = list.AdoQry_Main();
    QVERIFY(selectRow(rows, a));
    QColor bg;
    list.DBGridEh()->GetCellParams(rows->currentRow(), "noid", bg);
    QCOMPARE(bg, QColor(0x80, 0xFF, 0xFF));   // not received yet

    // Receive all, then confirm: received = shipped, difference 0.
    QString diff;
    whenModalThenClose([&] {
        TF3219_1 *e = list.Entry();
        QVERIFY(e->CK_ID_IN->isReadOnly() || !e->CK_ID_IN->isEnabled());
        QVERIFY(!e->Action("Act_LineAdd")->isVisible());
        // The difference is shipped less received, so an untouched document starts with its full 6
        // pieces.
        QCOMPARE(e->Y_WC->text(), QStringLiteral("6"));
        e->Y_NOTE->setText(QStringLiteral("點收無誤"));
        // Act_Other is the button that receives everything as shipped. The difference is read
        // before saving, to show that it follows at once in the window.
        e->Act_OtherExecute();
        diff = e->Y_WC->text();
        e->Act_SaveExecute();
    });
    list.Act_ModifyExecute();
    QVERIFY2(m_env.shown.isEmpty(), qPrintable(m_env.takeShown().join('\n')));
    QCOMPARE(diff, QStringLiteral("0"));
    const QString n = q(a);
    // T stays 1 and EDATE stays empty: receiving is not an edit of the transfer. The coalesce is
    // needed because a null EDATE would turn the whole joined text into null.
    QCOMPARE(scalar("SELECT Y || '|' || Y_WC || '|' || YNAME || '|' || Y_NOTE || '|' || T || '|' || "
                    "coalesce(EDATE, '') FROM D8303 WHERE NOID=" + n)
                 .toString(),
             QStringLiteral("1|0|管理員|點收無誤|1|"));
    QVERIFY(!scalar("SELECT YDATE FROM D8303 WHERE NOID=" + n).toString().isEmpty());
    // Received are 3+2+1 = 6 pieces. The second figure is S1 as shipped over both lines, 3+1 = 4,
    // and must be unchanged.
    QCOMPARE(scalar("SELECT SUM(Y0+Y1+Y2+Y3+Y4+Y5+Y6+Y7+Y8+Y9) || '|' || SUM(S1) FROM D8303A WHERE "
                    "NOID=" + n)
                 .toString(),
             QStringLiteral("6|4"));
    // The check-in moves no stock.
    QCOMPARE(m_env.set().stock("A10001", "02"), in0);
    // The list row is brought up to date by the entry itself; no refresh was called.
    QCOMPARE(rows->asInteger("y"), 1);
    // Reset first, so that the colour from the earlier call cannot be mistaken for the answer of
    // this one. An invalid colour means the row has no background of its own.
    bg = QColor();
    list.DBGridEh()->GetCellParams(rows->currentRow(), "noid", bg);
    QVERIFY(!bg.isValid());

    // Confirm with nothing received: received, difference = shipped. The remark shown is b's.
    QVERIFY(selectRow(rows, b));
    // Starts with a value that is not expected, so the comparison also fails if the handler never
    // ran. The remark must be empty here and not the one typed for the first transfer.
    QString remark = QStringLiteral("?");
    whenModalThenClose([&] {
        TF3219_1 *e = list.Entry();
        remark = e->Y_NOTE->text();
        // Confirming marks the document as received even with nothing counted. The difference is
        // then all 4+2+1 = 7 pieces.
        e->Act_SaveExecute();
    });
    list.Act_ModifyExecute();
    QCOMPARE(remark, QString());
    QCOMPARE(scalar("SELECT Y || '|' || Y_WC FROM D8303 WHERE NOID=" + q(b)).toString(),
             QStringLiteral("1|7"));

    // Negative received quantities are refused; over-receipt is allowed.
    QVERIFY(selectRow(rows, b));
    whenModalThenClose([&] {
        TF3219_1 *e = list.Entry();
        // The refused value must not stay in the row either; the cell goes back to 0.
        typeCell(e->DBGridEh(), 0, "Y1", "-1");
        QCOMPARE(e->AdoQry_Main()->value(0, "Y1").toInt(), 0);
        typeCell(e->DBGridEh(), 0, "Y1", "9");
        // Nine received against 7 shipped in the document gives 7-9 = -2, so an over-receipt shows
        // as a negative difference.
        QCOMPARE(e->Y_WC->text(), QStringLiteral("-2"));
        e->Act_SaveExecute();
    });
    list.Act_ModifyExecute();
    // One message for the whole visit: the negative entry raised it, the over-receipt raised none.
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("5:收貨數量不能為負數!")});
    QCOMPARE(scalar("SELECT Y_WC FROM D8303 WHERE NOID=" + q(b)).toInt(), -2);
    // Shipped quantities and T untouched.
    QCOMPARE(scalar("SELECT SUM(S0+S1+S2+S3+S4+S5+S6+S7+S8+S9) FROM D8303A WHERE NOID=" + q(b))
                 .toInt(),
             7);
}

void TestTransfer::checkInClosingAndAbandon()
{
    const QString a = approvedTransfer(2);
    QVERIFY(!a.isEmpty());
    TF3219 list;
    openList<TF3219, TF3219F>(list, 219);
    zarvo::Dataset *rows = list.AdoQry_Main();
    QVERIFY(selectRow(rows, a));
    const QString n = q(a);
    // Something typed, then cleared; closing and saving stores "not received".
    whenModalThenClose([&] {
        TF3219_1 *e = list.Entry();
        typeCell(e->DBGridEh(), 0, "Y1", "2");
        // Act_Check empties the received quantities, which brings the difference back to the 2+2+1
        // = 5 pieces shipped.
        e->Act_CheckExecute();
        QCOMPARE(e->Y_WC->text(), QStringLiteral("5"));
        // Closing with y saves the quantities but does not confirm, so Y stays 0. Act_Save on an
        // equally empty count would have set it to 1.
        e->Act_QuitExecute();   // "save?" answered y
    });
    list.Act_ModifyExecute();
    QCOMPARE(scalar("SELECT Y || '|' || Y_WC FROM D8303 WHERE NOID=" + n).toString(),
             QStringLiteral("0|5"));
    m_env.takeShown();

    // Abandon is refused while a quantity is received.
    QVERIFY(selectRow(rows, a));
    whenModalThenClose([&] {
        TF3219_1 *e = list.Entry();
        // The quantity sits in the second line, so the refusal has to look at more than the
        // current or first row.
        typeCell(e->DBGridEh(), 1, "Y1", "1");
        e->Act_SetColumnExecute();
        // The typed 1 is discarded here, and the sum read at the end confirms that it did not
        // reach the table.
        m_env.answer = QLatin1Char('n');
        e->ClickCancel();
        m_env.answer = QLatin1Char('y');
    });
    list.Act_ModifyExecute();
    QVERIFY(m_env.takeShown().contains(QStringLiteral("5:放棄前請先將收貨數量清0")));
    QCOMPARE(scalar("SELECT SUM(Y1) FROM D8303A WHERE NOID=" + n).toInt(), 0);
}

void TestTransfer::checkedInTransferIsGuarded()
{
    const QString a = approvedTransfer(1);
    QVERIFY(!a.isEmpty());
    const QString n = q(a);
    TF3219 checkIn;
    openList<TF3219, TF3219F>(checkIn, 219);
    QVERIFY(selectRow(checkIn.AdoQry_Main(), a));
    whenModalThenClose([&] {
        TF3219_1 *e = checkIn.Entry();
        typeCell(e->DBGridEh(), 0, "Y1", "1");
        e->Act_SaveExecute();
    });
    checkIn.Act_ModifyExecute();
    QCOMPARE(scalar("SELECT Y FROM D8303 WHERE NOID=" + n).toInt(), 1);

    TF3217 list;
    openList<TF3217, TF3217F>(list, 217);
    QVERIFY(selectRow(list.AdoQry_Main(), a));
    // The expected text comes from the function in the transfer SQL, so window and batch are held
    // to one wording.
    const QString refused = QStringLiteral("5:") + zarvo::trade::checkedInMessage();
    // Triggered through the action, and with no handler set up for a modal window: an entry that
    // opened after all would stop the test here.
    list.Action("Act_Modify")->trigger();   // refused before the entry opens
    QCOMPARE(m_env.takeShown(), QStringList{refused});
    list.Action("Act_Delete")->trigger();
    QCOMPARE(m_env.takeShown(), QStringList{refused});
    QCOMPARE(scalar("SELECT COUNT(*) FROM D8303A WHERE NOID=" + n).toInt(), 2);

    // The receiver clears and abandons; the sender edits as usual.
    QVERIFY(selectRow(checkIn.AdoQry_Main(), a));
    whenModalThenClose([&] {
        TF3219_1 *e = checkIn.Entry();
        e->Act_CheckExecute();
        // Act_SetColumn abandons the check-in. It goes through because the line before has cleared
        // the quantities, and it leaves saving disabled.
        e->Act_SetColumnExecute();
        QVERIFY(!e->Action("Act_Save")->isEnabled());
        e->ClickCancel();
    });
    checkIn.Act_ModifyExecute();
    // An abandoned check-in stores a difference of 0, not the 4 pieces shipped. That sets it apart
    // from one closed without confirming, which keeps the shipped count.
    QCOMPARE(scalar("SELECT Y || '|' || Y_WC || '|' || (SELECT SUM(Y1) FROM D8303A WHERE NOID=" + n
                    + ") FROM D8303 WHERE NOID=" + n)
                 .toString(),
             QStringLiteral("0|0|0"));
    QCOMPARE(checkIn.AdoQry_Main()->asInteger("y"), 0);

    // Taken with one piece of S1 already sent, so changing the line from 1 to 2 must lower the
    // stock by one more.
    const QVector<int> out0 = m_env.set().stock("A10001", "01");
    whenModalThenClose([&] {
        TF3217_1 *e = list.Entry();
        typeCell(e->DBGridEh(), 0, "S1", "2");
        // A check-in saved meanwhile wins: the save is refused and writes nothing.
        QCOMPARE(m_env.run("UPDATE D8303A SET Y1=1 WHERE NOID=" + n + " AND WL_ID='B20001'"),
                 QStringLiteral("Y"));
        e->ClickOk();
        QVERIFY(e->isVisible());
        QVERIFY(m_env.takeShown().join('\n').contains(zarvo::trade::checkedInMessage()));
        // Once the quantity is gone the same open entry saves without being reopened, so the
        // refusal must not have spoiled its state.
        QCOMPARE(m_env.run("UPDATE D8303A SET Y1=0 WHERE NOID=" + n), QStringLiteral("Y"));
        e->ClickOk();
    });
    list.Act_ModifyExecute();
    QVERIFY2(m_env.shown.isEmpty(), qPrintable(m_env.takeShown().join('\n')));
    QCOMPARE(m_env.set().stock("A10001", "01").at(1), out0.at(1) - 1);
    // The same race on delete.
    QCOMPARE(m_env.run("UPDATE D8303 SET Y=1 WHERE NOID=" + n), QStringLiteral("Y"));
    QCOMPARE(m_env.run(zarvo::trade::transferDeleteBatch(a)), zarvo::trade::checkedInMessage());
    QCOMPARE(scalar("SELECT COUNT(*) FROM D8303A WHERE NOID=" + n).toInt(), 2);
}

void TestTransfer::inWarehouseRightsSeeIncoming()
{
    const QString a = approvedTransfer(1);
    QVERIFY(!a.isEmpty());
    // The rights and the user are set before the lists open, since the list query is built then.
    G_CHKCK() = true;
    G_UserId() = QStringLiteral("clerk");   // rights on 02 only
    TF3219 checkIn;
    openList<TF3219, TF3219F>(checkIn, 219);
    QVERIFY(selectRow(checkIn.AdoQry_Main(), a));
    // The row would also show if no rights were applied at all, so the condition text is checked
    // too.
    QVERIFY(checkIn.BP(1).contains(QStringLiteral("d1007_1.CK_ID = sys_USER_CK.CK_ID")));
    // The transfer list binds the out warehouse: the clerk sends nothing from 01.
    TF3217 transfers;
    openList<TF3217, TF3217F>(transfers, 217);
    QVERIFY(!selectRow(transfers.AdoQry_Main(), a));
    // Only approved transfers are checked in.
    G_CHKCK() = false;
    G_UserId() = QStringLiteral("admin");
    QCOMPARE(m_env.run("UPDATE D8303 SET T=0 WHERE NOID=" + q(a)), QStringLiteral("Y"));
    TF3219 all;
    openList<TF3219, TF3219F>(all, 219);
    QVERIFY(!selectRow(all.AdoQry_Main(), a));
}

void TestTransfer::screenshots()
{
    const QString out = TradeTestEnv::outputFolder();
    const QString a = approvedTransfer(3);
    QVERIFY(!a.isEmpty());
    TF3217 list;
    list.resize(1800, 380);
    list.show();
    openList<TF3217, TF3217F>(list, 217);
    // Lets pending layout and painting finish, otherwise the grab could catch the window half
    // drawn.
    QCoreApplication::processEvents();
    QVERIFY(list.grab().save(out + QStringLiteral("/trade_transfer_list.png")));
    TF3219 checkIn;
    openList<TF3219, TF3219F>(checkIn, 219);
    QVERIFY(selectRow(checkIn.AdoQry_Main(), a));
    // Stays false if the handler never runs, so a missing entry window fails the test as well as a
    // failed save of the picture.
    bool saved = false;
    whenModalThenClose([&] {
        TF3219_1 *e = checkIn.Entry();
        e->resize(1200, 460);
        // One partly received line makes the picture show a difference; the answer n then discards
        // it.
        typeCell(e->DBGridEh(), 0, "Y1", "2");
        QCoreApplication::processEvents();
        saved = e->grab().save(out + QStringLiteral("/trade_checkin_entry.png"));
        m_env.answer = QLatin1Char('n');
        e->ClickCancel();
        m_env.answer = QLatin1Char('y');
    });
    checkIn.Act_ModifyExecute();
    QVERIFY(saved);
}

QTEST_MAIN(TestTransfer)
#include "tst_transfer.moc"
