// The stocktake gain/loss document (218) and the count entry (235) with its summary, against a
// real account set through the windows: signed quantities and their cost, the line checks, a
// loss the stock check refuses, the summary's partial and full modes, the generated document
// and the entries it marks, the no-difference path, a second user held off, a refused generation
// and an edit that returns an entry to counting.
#include "tradetestenv.h"

#include "modules/trade/windows/stockdocfilter.h"
#include "modules/trade/windows/stockdocui.h"
#include "modules/trade/windows/stocktakesql.h"
#include "modules/trade/windows/stocktakewindows.h"
#include "modules/trade/windows/u3235_2.h"

#include "platform/kemo/ui/guard.h"
#include "platform/server/dmserver.h"
#include "platform/server/protocol.h"
#include "platform/testutil/documentbatch.h"

#include "platform/kemo/ui/testsupport/windowinput.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace zarvo::ui;
using zarvo::testutil::typeCell;
using zarvo::testutil::whenModalThenClose;
using zarvo::tradetest::TradeTestEnv;

namespace {

// Opens a list the way a user does, through its filter dialog, which is confirmed with the values
// it comes up with. A modal window of another type fails the cast and is not confirmed.
template <class List, class Filter>
void openList(List &list, int module, Trecord r = {})
{
    // A record passed in keeps its own rights as long as its moduleText is set;
    // summaryActionNeedsModifyRight relies on this. A default-constructed record is replaced by
    // the module's standard one.
    if (r.moduleText.isEmpty())
        r = zarvo::testutil::uiRecord(module, false);
    // Set up before InitForm, because the filter is modal while InitForm runs and nothing after
    // that call could reach it.
    whenModalThenClose([] {
        if (auto *f = qobject_cast<Filter *>(QApplication::activeModalWidget()))
            f->ClickOk();
    });
    list.InitForm(r);
}

QString q(const QString &s)
{
    return zarvo::quoted(s);
}

// Makes the entry with this number the current row, which the list's actions then work on. The
// stored number is trimmed but the argument is not, so pass it without padding. When nothing
// matches, the result is false and the current row stays where it was.
bool selectRow(zarvo::Dataset *ds, const QString &noid)
{
    for (int r = 0; r < ds->rowCount(); ++r) {
        if (ds->value(r, QStringLiteral("NOID")).toString().trimmed() == noid)
            return ds->setCurrentRow(r);
    }
    return false;
}

using Cells = QVector<QPair<QString, QString>>;
using Lines = QVector<QPair<QString, Cells>>;

// One summary row as "k_id+COL_ID S:.. P:.. Y:.." over the slots 0..4.
QString summaryRow(zarvo::Dataset *ds, int r)
{
    // Style and colour are joined without a separator, so A100 and 01 read as A10001, the form
    // used for goods codes in the expected strings.
    QString out = ds->value(r, "k_id").toString() + ds->value(r, "COL_ID").toString();
    for (const char *g : {"S", "P", "Y"}) {
        out += QLatin1Char(' ') + QLatin1String(g) + QLatin1Char(':');
        for (int i = 0; i < 5; ++i)
            out += (i ? QStringLiteral(",") : QString())
                   + ds->value(r, QLatin1String(g) + QString::number(i)).toString();
    }
    return out;
}

// Takes the rows in dataset order without sorting, so the comparisons built on it check the
// summary's order as well as its figures.
QStringList summaryRows(TF3235_2 *d)
{
    QStringList out;
    for (int r = 0; r < d->AdoQry_Main->rowCount(); ++r)
        out << summaryRow(d->AdoQry_Main, r);
    return out;
}

} // namespace

// The tests share one account set and run in the order of their slots, so documents and stock left
// by one are still there for the next. Counts of D8301 are therefore compared with a value read at
// the start of a test, not with fixed numbers.
class TestStocktake : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_env.stop(); }
    // Runs before each test and undoes what the previous one left in the globals and in the
    // message log.
    void init();
    void gainLossDocument();
    void gainLossChecks();
    void summaryGeneratesTheDocument();
    void refusedGenerationChangesNothing();
    void noDifferences();
    void editReturnsToCounting();
    void summaryActionNeedsModifyRight();

private:
    // Adds a document through the list's entry; its number, or "" when the entry stayed open.
    QString add(TStocktakeList &list, const Lines &lines);
    QVariant scalar(const QString &sql) { return m_env.scalar(sql); }
    TradeTestEnv m_env;
};

// Stocks three warehouses through purchase receipts, the base for the later figures. Warehouse 01
// gets A10001 5 in S1, A10002 3 in S0 and B20001 2 in S1; 02 gets A10001 4 in S1 and B20001 5 in
// S2; 03 gets a single A10001 in S0.
void TestStocktake::initTestCase()
{
    QVERIFY2(m_env.start(), qPrintable(m_env.error));
    using zarvo::testutil::DocumentKind;
    zarvo::testutil::Document r1;
    r1.noid = QStringLiteral("R1");
    r1.ckId = QStringLiteral("01");
    r1.partner = QStringLiteral("S01");
    r1.lines = {{"A100", "01", {0, 5}, "10", ""}, {"A100", "02", {3}, "10", ""},
                {"B200", "01", {0, 2}, "20", ""}};
    // The copy keeps the supplier of the first receipt; number, warehouse and lines are replaced.
    zarvo::testutil::Document r2 = r1;
    r2.noid = QStringLiteral("R2");
    r2.ckId = QStringLiteral("02");
    r2.lines = {{"A100", "01", {0, 4}, "10", ""}, {"B200", "01", {0, 0, 5}, "20", ""}};
    zarvo::testutil::Document r3 = r1;
    r3.noid = QStringLiteral("R3");
    r3.ckId = QStringLiteral("03");
    r3.lines = {{"A100", "01", {1}, "10", ""}};
    // Warehouse 03 is inserted ahead of the receipts because the third one books into it. The
    // batch answers Y when it succeeded.
    QCOMPARE(m_env.run("INSERT INTO D1007 (CK_ID, CK_NAME, OID) VALUES ('03', '三倉', 'Z');"
                       + zarvo::testutil::saveBatch(DocumentKind::PurchaseReceipt, r1, false)
                       + zarvo::testutil::saveBatch(DocumentKind::PurchaseReceipt, r2, false)
                       + zarvo::testutil::saveBatch(DocumentKind::PurchaseReceipt, r3, false)),
             QStringLiteral("Y"));
}

void TestStocktake::init()
{
    // Drops messages a previous test left unread, since several tests compare the exact list or
    // number of messages.
    m_env.takeShown();
    // Questions are answered yes unless a test switches the answer for a moment and sets it back.
    m_env.answer = QLatin1Char('y');
    G_SK() = true;
    G_SKSTR() = QStringLiteral("0");
    G_CHKCK() = false;
    G_UserId() = QStringLiteral("admin");
    // New documents take their warehouse from here. The summary tests change it to 02 or 03, so
    // without this reset a later test would book into the wrong warehouse.
    G_ckid() = QStringLiteral("01");
    G_CkName() = QStringLiteral("總倉");
}

QString TestStocktake::add(TStocktakeList &list, const Lines &lines)
{
    QString noid;
    // The callback works on the entry while Act_AddExecute below holds it open, so it has to be
    // registered first.
    whenModalThenClose([&] {
        TStocktakeEntry *e = list.Entry();
        // The number is read while the entry is still open, before the save closes it.
        noid = e->Edit1->text();
        for (const auto &l : lines) {
            e->AddLine();
            // The new line is the last one, and the goods code is typed into it before the
            // quantities, which follow in the caller's order.
            const int row = e->AdoQry_Main()->rowCount() - 1;
            typeCell(e->DBGridEh(), row, QStringLiteral("K_ID"), l.first);
            for (const auto &c : l.second)
                typeCell(e->DBGridEh(), row, c.first, c.second);
        }
        e->ClickOk();
        // A window still visible after OK means the save was refused. The number is cleared to
        // tell the caller, and the question about saving is answered no so that cancelling
        // discards the lines. The refusal stays in the message log ahead of that question.
        if (e->isVisible()) {
            noid.clear();
            m_env.answer = QLatin1Char('n');
            e->ClickCancel();
            m_env.answer = QLatin1Char('y');
        }
    });
    list.Act_AddExecute();
    return noid;
}

void TestStocktake::gainLossDocument()
{
    TF3218 list;
    openList<TF3218, TF3218F>(list, 218);
    // B200 allows negative stock (nothing in S0), A10002 gains.
    const QVector<int> before = m_env.set().stock("B20001", "01");
    // One loss and one gain in the same document, so both signs go through a single save.
    // Quantities are signed: -2 takes two pieces out, 3 brings three in.
    const QString noid = add(list, {{"B20001", {{"S0", "-2"}}}, {"A10002", {{"S2", "3"}}}});
    QVERIFY2(!noid.isEmpty(), qPrintable(m_env.takeShown().join('\n')));
    const QString n = q(noid);
    QCOMPARE(scalar("SELECT T || '|' || CK_ID FROM D8301 WHERE NOID=" + n).toString(),
             QStringLiteral("0|01"));
    // The line takes its cost from the goods, as no price was typed: B200 was received at 20, so
    // -2 pieces give -40. The amount keeps the sign of the quantity.
    QCOMPARE(scalar("SELECT S0 || '|' || DJ || '|' || MONEY FROM D8301A WHERE NOID=" + n
                    + " AND WL_ID='B20001'")
                 .toString(),
             QStringLiteral("-2|20|-40"));
    // Saving books the movement at once. The loss is measured against the stock read before, while
    // the gain can be compared with 3 directly because A10002 had nothing in S2.
    QCOMPARE(m_env.set().stock("B20001", "01").at(0), before.at(0) - 2);
    QCOMPARE(m_env.set().stock("A10002", "01").at(2), 3);
    // A typed number that exists is replaced silently; the warehouse locks with the first line.
    whenModalThenClose([&] {
        TStocktakeEntry *e = list.Entry();
        QVERIFY(e->CK_ID->isEnabled());
        e->Edit1->setText(noid);
        // Setting the text from code does not move the focus, so the exit handler that checks the
        // number is called by hand.
        e->Edit1Exit();
        QVERIFY(e->Edit1->text() != noid && !e->Edit1->text().isEmpty());
        e->AddLine();
        typeCell(e->DBGridEh(), 0, "K_ID", "A10001");
        QVERIFY(!e->CK_ID->isEnabled());
        m_env.answer = QLatin1Char('n');
        e->ClickCancel();
        m_env.answer = QLatin1Char('y');
    });
    list.Act_AddExecute();
    // The whole list is compared: the question from cancelling is there, and a message about the
    // replaced number would make this fail.
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("1:單據已修改,是否保存?")});
    // The read-only view of the reports' drill-down.
    {
        // The view is given its module first and then opened by number, without going through a
        // list. Besides the mode, the hidden save action and the locked grid are checked, since
        // those are what keep a user from changing the document.
        TF3218_1 view;
        view.SetUserParam(QStringLiteral("218"));
        view.OpenNoid(noid);
        QCOMPARE(view.Mode(), ModeReadOnly);
        QCOMPARE(view.Edit1->text(), noid);
        QCOMPARE(view.CK_ID->text(), QStringLiteral("01"));
        QCOMPARE(view.AdoQry_Main()->rowCount(), 2);
        QVERIFY(!view.Action("Act_Save")->isVisible());
        QVERIFY(!view.DBGridEh()->IsEditable());
    }
    // Deleting the document takes its movement back.
    list.Act_DeleteExecute();
    QCOMPARE(m_env.set().stock("B20001", "01"), before);
    QCOMPARE(m_env.set().stock("A10002", "01").at(2), 0);
}

// Two entries that must be refused, one by the line check and one by the stock check. Neither may
// leave a header in D8301 or move stock.
void TestStocktake::gainLossChecks()
{
    TF3218 list;
    openList<TF3218, TF3218F>(list, 218);
    const int heads = scalar("SELECT COUNT(*) FROM D8301").toInt();
    // All ten sizes 0.
    QVERIFY(add(list, {{"A10001", {{"S1", "0"}}}}).isEmpty());
    // The first message is the one that matters, because add() cancels the refused entry and so
    // puts another question behind it.
    QCOMPARE(m_env.takeShown().value(0), QStringLiteral("5:") + zarvo::trade::zeroLineMessage());
    // A loss below 0 of a style that forbids negative stock (5 in stock).
    QVERIFY(add(list, {{"A10001", {{"S1", "-6"}}}}).isEmpty());
    const QString shown = m_env.takeShown().join('\n');
    QVERIFY2(shown.contains(QStringLiteral("庫存不足")), qPrintable(shown));
    QCOMPARE(scalar("SELECT COUNT(*) FROM D8301").toInt(), heads);
    QCOMPARE(m_env.set().stock("A10001", "01").at(1), 5);
}

// Takes two counts of one warehouse through the summary to the generated gain/loss document. While
// the summary is open a second session asks for one of the entries, and the same request is
// repeated once the generation is done.
void TestStocktake::summaryGeneratesTheDocument()
{
    G_ckid() = QStringLiteral("02");
    G_CkName() = QStringLiteral("門市");
    // Stock of 02: A10001 4 in S1, B20001 5 in S2; A10002 has no stock row there. An entry
    // summarised before must not count again.
    QCOMPARE(m_env.run("INSERT INTO D8300 (NOID, T, CK_ID, BDATE, USER_ID) VALUES ('OLD', 1, '02', "
                       "'2026-01-01', 'admin'); INSERT INTO D8300A (NOID, WL_ID, K_ID, COL_ID, "
                       "CK_ID, S1) VALUES ('OLD', 'A10001', 'A100', '01', '02', 100)"),
             QStringLiteral("Y"));
    TF3235 list;
    openList<TF3235, TF3235F>(list, 235);
    // The two entries share A10001, so its counts have to be added up: 3 and 2 make 5 against a
    // stock of 4.
    const QString e1 = add(list, {{"A10001", {{"S1", "3"}}}, {"A10002", {{"S0", "2"}}}});
    const QString e2 = add(list, {{"A10001", {{"S1", "2"}}}});
    QVERIFY2(!e1.isEmpty() && !e2.isEmpty(), qPrintable(m_env.takeShown().join('\n')));
    // A NULL would turn the whole concatenated text into NULL, so the absent document number is
    // read as a dash.
    QCOMPARE(scalar("SELECT T || '|' || coalesce(D8301NOID, '-') FROM D8300 WHERE NOID=" + q(e1))
                 .toString(),
             QStringLiteral("0|-"));
    QCOMPARE(list.AdoQry_Main()->text("T_NAME"), QStringLiteral("盤點中"));
    QColor bg;
    list.DBGridEh()->GetCellParams(list.AdoQry_Main()->currentRow(), "NOID", bg);
    QCOMPARE(bg, QColor(0x80, 0xFF, 0xFF));
    QVERIFY(selectRow(list.AdoQry_Main(), e2));

    // A second user of the account set.
    zarvo::Session other = m_env.server().newSession(true);
    // Sends a request for module 235 straight to the server in the name of the other session,
    // without any window.
    auto ask = [&](const QString &call, const QString &docNo, const QString &op,
                   const QStringList &args = {}) {
        zarvo::DataRequest r;
        r.call = call;
        r.key = QStringLiteral("235");
        r.docNo = docNo;
        r.op = op;
        r.args = args;
        return m_env.server().handle(other, r);
    };
    // The session logs in as admin, the same user as G_UserId. The refusal checked further down
    // therefore depends on the session and not on the user name.
    QVERIFY(ask(QStringLiteral("ThrGetLogin"), {}, {},
                {QStringLiteral("admin"),
                 QString::fromLatin1(QCryptographicHash::hash(QByteArrayLiteral("trade-pw"),
                                                              QCryptographicHash::Md5)
                                         .toHex()),
                 QFileInfo(m_env.set().path()).completeBaseName(), QString()})
                .ok);

    QString noid;
    // Results are carried out of the callback and compared after it, because a failing QCOMPARE
    // inside a lambda returns from the lambda and not from the test.
    QStringList partial, full, otherAnswer;
    QString titleBefore, titleAfter;
    whenModalThenClose([&] {
        auto *d = qobject_cast<TF3235_2 *>(QApplication::activeModalWidget());
        QVERIFY(d);
        QCOMPARE(d->Warehouse(), QStringLiteral("02"));
        QCOMPARE(d->SummedEntries(), (QStringList{e1, e2}));
        // Read before anything is switched: the first display is the partial mode, which lists the
        // goods that were counted and leaves out B20001.
        partial = summaryRows(d);
        titleBefore = d->DBGridEh->ColumnTitle("P1");
        d->RetitleSizes();
        titleAfter = d->DBGridEh->ColumnTitle("P1");
        // Zeros are drawn empty.
        auto *delegate = qobject_cast<QStyledItemDelegate *>(
            d->DBGridEh->itemDelegateForColumn(d->DBGridEh->ColumnOf("Y3")));
        QVERIFY(delegate && delegate->displayText(QVariant(0), QLocale()).isEmpty());
        // The option takes effect with the refresh. The full mode adds goods that have stock but
        // were not counted, with a count of 0.
        d->chk2->setChecked(true);
        d->btn_refresh->click();
        full = summaryRows(d);
        // Has to be asked while the dialog is open, as the entries are held for that time.
        otherAnswer << ask(QStringLiteral("ExecSql"), e2, QStringLiteral("T")).answer;
        d->resize(1200, 420);
        QCoreApplication::processEvents();
        d->grab().save(TradeTestEnv::outputFolder() + QStringLiteral("/trade_count_summary.png"));
        d->ClickOk();
        QVERIFY(!d->isVisible());
    });
    list.Acti_totExecute();
    // S is the stock, P the count and Y the difference P minus S. A10001 gives 5 - 4 = 1; A10002
    // has no stock row in this warehouse and counts from 0, giving 2.
    QCOMPARE(partial, (QStringList{"A10001 S:0,4,0,0,0 P:0,5,0,0,0 Y:0,1,0,0,0",
                                   "A10002 S:0,0,0,0,0 P:2,0,0,0,0 Y:2,0,0,0,0"}));
    // The uncounted B20001 becomes a loss of its full stock: 0 - 5 = -5.
    QCOMPARE(full, (QStringList{"A10001 S:0,4,0,0,0 P:0,5,0,0,0 Y:0,1,0,0,0",
                                "A10002 S:0,0,0,0,0 P:2,0,0,0,0 Y:2,0,0,0,0",
                                "B20001 S:0,0,5,0,0 P:0,0,0,0,0 Y:0,0,-5,0,0"}));
    QCOMPARE(titleBefore, QStringLiteral("盤點|-"));
    QCOMPARE(titleAfter, QStringLiteral("盤點匯總數量|M"));
    QCOMPARE(otherAnswer.size(), 1);
    QVERIFY2(otherAnswer.first().contains(QStringLiteral("正在匯總")), qPrintable(otherAnswer.first()));

    const QStringList shown = m_env.takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().startsWith(QStringLiteral("5:系統已自動生成損盤點號 [")));
    noid = list.AdoQry_Main()->text("D8301NOID");
    QVERIFY(!noid.isEmpty());
    QCOMPARE(list.AdoQry_Main()->text("T_NAME"), QStringLiteral("已匯總"));
    const QString n = q(noid);
    QCOMPARE(scalar("SELECT CK_ID || '|' || NOTE || '|' || T FROM D8301 WHERE NOID=" + n).toString(),
             QStringLiteral("02|由盤點錄入匯總自動生成|0"));
    // The lines are the Y values of the full mode at cost: 1 at 10 is 10, 2 at 10 is 20, and -5 at
    // 20 is -100. The sorted inner query fixes the order of group_concat.
    QCOMPARE(scalar("SELECT group_concat(WL_ID || ':' || S0 || ',' || S1 || ',' || S2 || '=' || "
                    "MONEY, ' ') FROM (SELECT * FROM D8301A WHERE NOID=" + n + " ORDER BY WL_ID)")
                 .toString(),
             QStringLiteral("A10001:0,1,0=10 A10002:2,0,0=20 B20001:0,0,-5=-100"));
    // Both summed entries point to the new document. The old one keeps its state and stays without
    // a number, so the marking did not spread over the whole warehouse.
    QCOMPARE(scalar("SELECT group_concat(NOID || '=' || T || '/' || coalesce(D8301NOID, '-'), ' ') "
                    "FROM (SELECT * FROM D8300 WHERE CK_ID='02' ORDER BY NOID)")
                 .toString(),
             QStringLiteral("%1=1/%3 %2=1/%3 OLD=1/-").arg(e1, e2, noid));
    // After the booking the stock equals the count: 4 + 1 = 5, 0 + 2 = 2 and 5 - 5 = 0.
    QCOMPARE(m_env.set().stock("A10001", "02").at(1), 5);
    QCOMPARE(m_env.set().stock("A10002", "02").at(0), 2);
    QCOMPARE(m_env.set().stock("B20001", "02").at(2), 0);
    // The generation ended the lock; the entries are summarised now.
    QCOMPARE(ask(QStringLiteral("ExecSql"), e2, QStringLiteral("T")).answer,
             zarvo::trade::alreadySummarisedMessage());
    // The current entry is summarised by now, so the action ends with a message before any dialog
    // opens.
    list.Acti_totExecute();
    QCOMPARE(m_env.takeShown(),
             QStringList{QStringLiteral("5:") + zarvo::trade::alreadySummarisedMessage()});
    m_env.server().endSession(other);
}

// The entry changes state between opening the summary and confirming it. The generation must then
// fail as a whole: no document, no stock movement and the dialog still open.
void TestStocktake::refusedGenerationChangesNothing()
{
    G_ckid() = QStringLiteral("02");
    TF3235 list;
    openList<TF3235, TF3235F>(list, 235);
    const QString e = add(list, {{"A10001", {{"S1", "1"}}}});
    QVERIFY(!e.isEmpty());
    const int heads = scalar("SELECT COUNT(*) FROM D8301").toInt();
    const QVector<int> stock = m_env.set().stock("A10001", "02");
    // Visibility is noted inside the callback, because the dialog is closed by the time
    // Acti_totExecute returns.
    bool open = false;
    whenModalThenClose([&] {
        auto *d = qobject_cast<TF3235_2 *>(QApplication::activeModalWidget());
        QVERIFY(d);
        // Summarised elsewhere meanwhile.
        QCOMPARE(m_env.run("UPDATE D8300 SET T=1 WHERE NOID=" + q(e)), QStringLiteral("Y"));
        d->ClickOk();
        open = d->isVisible();
    });
    list.Acti_totExecute();
    QVERIFY(open);
    const QString shown = m_env.takeShown().join('\n');
    QVERIFY2(shown.contains(zarvo::trade::alreadySummarisedMessage()), qPrintable(shown));
    QVERIFY(!shown.contains(QStringLiteral("本次盤點結束")));
    QCOMPARE(scalar("SELECT COUNT(*) FROM D8301").toInt(), heads);
    QCOMPARE(m_env.set().stock("A10001", "02"), stock);
    QCOMPARE(scalar("SELECT coalesce(D8301NOID, '-') FROM D8300 WHERE NOID=" + q(e)).toString(),
             QStringLiteral("-"));
    // The list still shows the old state although the table now holds T 1: a refused generation
    // does not reload the row.
    QCOMPARE(list.AdoQry_Main()->text("T_NAME"), QStringLiteral("盤點中"));
}

// Warehouse 03 has one A10001 in S0 and one is counted, so the difference is 0. The entry is
// closed as summarised without a document, and unlike a generation with lines the dialog stays
// open.
void TestStocktake::noDifferences()
{
    G_ckid() = QStringLiteral("03");
    TF3235 list;
    openList<TF3235, TF3235F>(list, 235);
    const QString e = add(list, {{"A10001", {{"S0", "1"}}}});
    QVERIFY(!e.isEmpty());
    const int heads = scalar("SELECT COUNT(*) FROM D8301").toInt();
    bool open = false;
    whenModalThenClose([&] {
        auto *d = qobject_cast<TF3235_2 *>(QApplication::activeModalWidget());
        QVERIFY(d);
        d->ClickOk();
        open = d->isVisible();
    });
    list.Acti_totExecute();
    QVERIFY(open);
    QCOMPARE(m_env.takeShown().size(), 2);   // the notice and the question
    QCOMPARE(scalar("SELECT T || '|' || coalesce(D8301NOID, '-') FROM D8300 WHERE NOID=" + q(e))
                 .toString(),
             QStringLiteral("1|-"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM D8301").toInt(), heads);
    QCOMPARE(list.AdoQry_Main()->text("T_NAME"), QStringLiteral("已匯總"));
}

// Changing a summarised entry makes its count open again: state and document number are reset by
// the save, even though just the note is edited here.
void TestStocktake::editReturnsToCounting()
{
    // Inserted directly as already summarised, with a document number that was made up for this
    // row. No quantities are given, so the line has to rely on the column defaults.
    QCOMPARE(m_env.run("INSERT INTO D8300 (NOID, T, CK_ID, BDATE, USER_ID, D8301NOID) VALUES "
                       "('DONE1', 1, '01', " + q(zarvo::today().toString(Qt::ISODate))
                       + ", 'admin', 'X1'); INSERT INTO D8300A (NOID, WL_ID, K_ID, COL_ID, CK_ID) "
                         "VALUES ('DONE1', 'A10001', 'A100', '01', '01')"),
             QStringLiteral("Y"));
    TF3235 list;
    openList<TF3235, TF3235F>(list, 235);
    QVERIFY(selectRow(list.AdoQry_Main(), QStringLiteral("DONE1")));
    QCOMPARE(list.AdoQry_Main()->text("T_NAME"), QStringLiteral("已匯總"));
    whenModalThenClose([&] {
        TStocktakeEntry *e = list.Entry();
        QCOMPARE(e->AdoQry_Main()->rowCount(), 1);   // a line of zeros is a valid count
        e->NOTE->setText(QStringLiteral("再點"));
        e->ClickOk();
    });
    list.Act_ModifyExecute();
    QVERIFY2(m_env.shown.isEmpty(), qPrintable(m_env.takeShown().join('\n')));
    // T is back to 0 and the number is gone, so the entry can go into a summary again.
    QCOMPARE(scalar("SELECT T || '|' || coalesce(D8301NOID, '-') || '|' || NOTE FROM D8300 WHERE "
                    "NOID='DONE1'")
                 .toString(),
             QStringLiteral("0|-|再點"));
    QCOMPARE(list.AdoQry_Main()->text("T_NAME"), QStringLiteral("盤點中"));
    QCOMPARE(list.AdoQry_Main()->text("D8301NOID"), QString());
}

// The list with the full record is the counterpart: it shows that the action is missing because of
// the right and not for some other reason.
void TestStocktake::summaryActionNeedsModifyRight()
{
    Trecord r = zarvo::testutil::uiRecord(235, false);
    r.rights.modify = false;
    TF3235 list;
    openList<TF3235, TF3235F>(list, 235, r);
    QVERIFY(!list.Action("Acti_tot")->isVisible() && !list.Action("Acti_tot")->isEnabled());
    TF3235 full;
    openList<TF3235, TF3235F>(full, 235);
    QVERIFY(full.Action("Acti_tot")->isVisible());
    QCOMPARE(full.Action("Acti_tot")->shortcut(), QKeySequence(Qt::Key_F12));
}

// The test class is defined in this source file, so its moc output is included at the end, after
// the class.
QTEST_MAIN(TestStocktake)
#include "tst_stocktake.moc"
