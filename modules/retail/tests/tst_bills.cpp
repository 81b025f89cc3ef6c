// The point-of-sale bills in the back office against a real account set: bills written as the
// till writes them, the list (columns, footers, zero payments drawn empty, warehouse rights),
// the filter's condition and caption, the read-only viewer as the reports open it, and the
// delete with its member and stock reversal.
#include "posfixture.h"
#include "retailenv.h"

#include "modules/retail/bills/billsql.h"
#include "modules/retail/windows/tf3719.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/sqltext.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace zarvo::retailtest;

// The slots share one account set and run in the order declared. The three bills from initTestCase
// stay to the end, while the later delete tests leave refused top-ups behind. Tests that count the
// whole list must therefore come before them.
class TestBills : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_env.stop(); }
    // Runs before each slot and each data row. It empties the recorded boxes, has questions
    // answered with yes, and undoes the user and warehouse check that the rights test sets.
    void init()
    {
        m_env.texts();
        m_env.answer = QLatin1Char('y');
        G_CHKCK() = false;
        G_UserId() = QStringLiteral("admin");
    }
    void listColumnsFootersAndZeros();
    void warehouseRightsHideBillsButNotFromReports();
    void viewerShowsPseudoGoodsReadOnly();
    void filterTexts_data();
    void filterTexts();
    void filterRefusesDateOrder();
    void deleteReversesMemberAndStock_data();
    void deleteReversesMemberAndStock();
    void topUpGuardInsideTheBatch();
    void screenshots();

private:
    // Opens the list with the filter accepted for today and `range` of bill numbers.
    void openList(TF3719 &list, const QString &from = {}, const QString &to = {});
    Env m_env;
};

namespace
{
const QString kSale = QStringLiteral("00110000001");     // plain sale, two lines
const QString kMember = QStringLiteral("00110000002");   // member M1, rebate line
const QString kOther = QStringLiteral("00210000001");    // warehouse 02
} // namespace

// Writes the three bills the other slots read. Sending the member bill also changes M1 from 100
// points and a balance of 200 to 110 and 170, so later tests read the member's values afresh
// instead of assuming the fixture's.
void TestBills::initTestCase()
{
    QVERIFY2(m_env.start(posRowsSql()), qPrintable(m_env.error));
    TillBill sale;
    sale.noid = kSale;
    sale.salesperson = QStringLiteral("01");
    // The total of the lines: 2 * 45 + 1 * 60 = 150, which is also 200 - 50 from the two amounts
    // below.
    sale.s[1] = 150;
    sale.s[6] = 200;
    sale.s[7] = 50;
    sale.lines = {{QStringLiteral("A10001"), 1, 2, 45}, {QStringLiteral("B20001"), 3, 1, 60}};
    QCOMPARE(saveTillBatch(tillSaleBatch(sale)), QStringLiteral("Y"));
    TillBill member;
    member.noid = kMember;
    member.member = QStringLiteral("M1");
    // The rebate line counts: 110 - 10 = 100, paid as 30 in S4 and 70 in S5. The 30 comes off the
    // member's balance.
    member.s[1] = 100;
    member.s[4] = 30;
    member.s[5] = 70;
    member.points = 10;
    member.lines = {{QStringLiteral("B20001"), 0, 1, 110}, {QStringLiteral("ZZZZZ"), 0, 1, -10}};
    QCOMPARE(saveTillBatch(tillSaleBatch(member)), QStringLiteral("Y"));
    TillBill other;
    other.noid = kOther;
    other.ck = QStringLiteral("02");
    other.terminal = QStringLiteral("002");
    other.s[1] = 45;
    other.s[6] = 45;
    other.lines = {{QStringLiteral("A10002"), 2, 1, 45}};
    QCOMPARE(saveTillBatch(tillSaleBatch(other)), QStringLiteral("Y"));
    // Slot 1 held five pieces and the first bill took two. The fixture fills only slots 0 to 4, so
    // the other five stay 0.
    QCOMPARE(m_env.set().stock(QStringLiteral("A10001"), QStringLiteral("01")),
             QVector<int>({5, 3, 5, 5, 5, 0, 0, 0, 0, 0}));
}

// The callback has to be registered before InitForm, because the filter opens modally inside that
// call and would otherwise wait for input. Empty bounds leave the bill numbers unrestricted.
void TestBills::openList(TF3719 &list, const QString &from, const QString &to)
{
    zarvo::testutil::whenModalShowing([from, to](QWidget *w) {
        auto *f = qobject_cast<TF3719F *>(w);
        if (!f)
            return;
        // Starting a day early keeps bills in range when midnight passes between writing them and
        // opening the list.
        f->BDATE->SetDate(zarvo::today().addDays(-1));
        f->EDATE->SetDate(zarvo::today());
        f->Edit1->setText(from);
        f->Edit2->setText(to);
        f->ClickOk();
    });
    list.InitForm(record(719));
}

void TestBills::listColumnsFootersAndZeros()
{
    TF3719 list;
    openList(list);
    zarvo::Dataset *ds = list.AdoQry_Main();
    QCOMPARE(ds->rowCount(), 3);
    zarvo::ui::TDBGridEh *grid = list.DBGridEh();
    for (const char *hidden : {"ZD_ID", "CK_ID", "USER_ID", "YW_ID"})
        QVERIFY2(!grid->IsColumnVisible(QLatin1String(hidden)), hidden);
    QCOMPARE(grid->VisibleFields().mid(0, 7),
             QStringList({"NOID", "ZD_NAME", "CK_NAME", "CLASSNAME", "USER_NAME", "BDATE", "S1"}));
    // S1 adds up all three bills: 150 + 100 + 45 = 295. S4 and the 10 points come from the member
    // bill alone, S7 from the plain sale.
    QCOMPARE(grid->FooterDisplay(QStringLiteral("S1")), QStringLiteral("295.00"));
    QCOMPARE(grid->FooterDisplay(QStringLiteral("S4")), QStringLiteral("30.00"));
    QCOMPARE(grid->FooterDisplay(QStringLiteral("S7")), QStringLiteral("50.00"));
    QCOMPARE(grid->FooterSum(QStringLiteral("VIPF")).toDouble(), 10.0);
    // Looks the row up by bill number, so the cell checks do not depend on the sort order.
    QVERIFY(ds->locate(QStringLiteral("NOID"), kSale));
    const int r = ds->currentRow();
    QCOMPARE(grid->CellText(r, QStringLiteral("S1")), QStringLiteral("150.00"));
    QCOMPARE(grid->CellText(r, QStringLiteral("S4")), QString());   // 0 drawn empty
    QCOMPARE(grid->CellText(r, QStringLiteral("ZD_NAME")), QStringLiteral("一號機"));
    QCOMPARE(ds->text(QStringLiteral("YW_NAME")), QStringLiteral("王業務"));
    // Bills are the tills': nothing to add or change.
    for (const char *gone : {"Act_Add", "Act_CopyAdd", "Act_Modify", "Act_Check"})
        QVERIFY2(!list.Action(QLatin1String(gone)), gone);
}

// The list applies the user's warehouse rights, but the viewer opened by number does not. U2 may
// see 01 only, which leaves two of the three bills.
void TestBills::warehouseRightsHideBillsButNotFromReports()
{
    G_CHKCK() = true;
    G_UserId() = QStringLiteral("U2");   // warehouse 01 only
    TF3719 list;
    openList(list);
    QCOMPARE(list.AdoQry_Main()->rowCount(), 2);
    QVERIFY(!list.AdoQry_Main()->locate(QStringLiteral("NOID"), kOther));
    // A report opens the viewer on the bill of 02 all the same.
    TF3719_1 view;
    view.SetUserParam(QStringLiteral("719"), QStringLiteral("p2"), QStringLiteral("p3"));
    view.OpenNoid(kOther);
    QCOMPARE(view.HeadLabel(QStringLiteral("NOID"))->text(), kOther);
    QCOMPARE(view.HeadLabel(QStringLiteral("CK"))->text(), QStringLiteral("02 門市"));
    QCOMPARE(view.AdoQry_Main()->rowCount(), 1);
    // The bill line stores only A10002; the goods number A100 is looked up through D1801.
    QCOMPARE(view.AdoQry_Main()->text(QStringLiteral("K_ID")), QStringLiteral("A100"));
    QCOMPARE(view.AdoQry_Main()->text(QStringLiteral("COL_NAME")), QStringLiteral("白"));
}

// A pseudo goods line has no goods record, yet the viewer must still show it: with a name of its
// own, its code as the goods number, and null for colour and unit.
void TestBills::viewerShowsPseudoGoodsReadOnly()
{
    TF3719_1 view;
    view.SetUserParam(QStringLiteral("719"));
    view.OpenNoid(kMember);
    QCOMPARE(view.Mode(), zarvo::ui::ModeReadOnly);
    zarvo::Dataset *lines = view.AdoQry_Main();
    QCOMPARE(lines->rowCount(), 2);
    QVERIFY(lines->locate(QStringLiteral("WL_ID"), QStringLiteral("ZZZZZ")));
    QCOMPARE(lines->text(QStringLiteral("WL_NAME")), QStringLiteral("【滿額折現金】"));
    QCOMPARE(lines->text(QStringLiteral("K_ID")), QStringLiteral("ZZZZZ"));
    QVERIFY(lines->isNull(QStringLiteral("COL_NAME")) && lines->isNull(QStringLiteral("DW_NAME")));
    QCOMPARE(lines->asFloat(QStringLiteral("VIPZK")), 1.0);
    QCOMPARE(lines->asInteger(QStringLiteral("VIPF")), 0);
    QCOMPARE(lines->asFloat(QStringLiteral("SMONEY")), -10.0);
    // 110 for the goods and -10 for the rebate give 100, the same as the bill's S1.
    QCOMPARE(view.FooterSum(QStringLiteral("SMONEY")).toDouble(), 100.0);
    QCOMPARE(view.HeadLabel(QStringLiteral("VIPID"))->text(), QStringLiteral("M1"));
    QCOMPARE(view.HeadLabel(QStringLiteral("VIPF"))->text(), QStringLiteral("10"));
    QCOMPARE(view.HeadLabel(QStringLiteral("S4"))->text(), QStringLiteral("30"));
    // The name is read from the database, so the test holds whatever the sample rows call the
    // administrator.
    QCOMPARE(view.HeadLabel(QStringLiteral("USER"))->text(),
             QStringLiteral("admin ") + m_env.cell("SELECT USER_NAME FROM SYS_USER WHERE USER_ID='admin'"));
    // The bill was written with the time 10:00:00; the head shows the date only.
    QCOMPARE(view.HeadLabel(QStringLiteral("BDATE"))->text(),
             QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // No way to change it.
    QVERIFY(!view.DBGridEh()->IsEditable());
    for (const char *a : {"Act_Save", "Act_LineAdd", "Act_LineCopy", "Act_LineDelete"}) {
        QAction *action = view.Action(QLatin1String(a));
        // An action may be missing altogether, but one that exists must be both disabled and
        // hidden.
        QVERIFY2(!action || (!action->isEnabled() && !action->isVisible()), a);
    }
    QVERIFY(!view.btn_ok->isVisible() || !view.btn_ok->isEnabled());
}

// The texts are compared exactly, so the doubled blanks in them matter.
void TestBills::filterTexts_data()
{
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("caption");
    // The upper bound is the day after the last one, with "<", so that bills at any time on 31
    // March are included.
    const QString dates = "(d712.BDATE>='2026-03-01') AND (d712.BDATE<'2026-04-01') ";
    const QString dateCaption = " ●開單日期:03-01 至 03-31 (31天)";
    QTest::newRow("dates only") << "" << "" << "" << dates << dateCaption;
    // The blanks around the number are trimmed in both texts.
    QTest::newRow("warehouse") << " 02 " << "" << "" << dates + " and D1007.CK_ID='02'"
                               << dateCaption + "  ●倉  庫=02";
    // The apostrophe is doubled in the condition, where it sits inside an SQL literal, and left
    // single in the caption.
    QTest::newRow("both numbers")
        << "" << "00110000001" << "0011000000'9"
        << dates + "  AND (d712.noid>='00110000001')  AND (d712.noid<='0011000000''9')"
        << dateCaption + "  ●銷售單號：00110000001 至 0011000000'9";
    // With no upper number the condition has no second bound, while the caption still ends in the
    // word for "to" and a blank.
    QTest::newRow("from only") << "" << "001" << "" << dates + "  AND (d712.noid>='001')"
                               << dateCaption + "  ●銷售單號：001 至 ";
}

void TestBills::filterTexts()
{
    QFETCH(QString, warehouse);
    QFETCH(QString, from);
    QFETCH(QString, to);
    // The day count is passed in as ready text; billFilterTexts only places it in the caption.
    zarvo::retail::BillFilterInput in{QDate(2026, 3, 1), QDate(2026, 3, 31),
                                      QStringLiteral("(31天)"), warehouse, from, to};
    const zarvo::retail::BillFilterTexts t = zarvo::retail::billFilterTexts(in);
    QTEST(t.condition, "condition");
    QTEST(t.caption, "caption");
}

// A refused order keeps the filter open with one message. The same dialog is then corrected and
// accepted, which shows that the refusal leaves it usable.
void TestBills::filterRefusesDateOrder()
{
    TF3719F filter;
    filter.InitForm();
    QCOMPARE(filter.titDATE->text().isEmpty(), false);
    filter.BDATE->SetDate(QDate(2026, 3, 10));
    filter.EDATE->SetDate(QDate(2026, 3, 1));
    filter.ClickOk();
    QVERIFY(filter.result() != QDialog::Accepted);
    QCOMPARE(m_env.texts(), QStringList{QStringLiteral("開始日期不能大于結束日期!")});
    filter.EDATE->SetDate(QDate(2026, 3, 19));
    // Both ends count: 10 to 19 March is ten days. The text follows the date edit without OK being
    // pressed.
    QCOMPARE(filter.titDATE->text(), QStringLiteral("(10天)"));
    filter.Edit1->setText(kSale);
    filter.ClickOk();
    QCOMPARE(filter.result(), int(QDialog::Accepted));
    QVERIFY(filter.Caption.contains(QStringLiteral("●銷售單號：") + kSale));
    // A list opened on one number shows that bill only.
    TF3719 list;
    // Both bounds are inclusive, so giving the same number twice selects exactly that bill.
    openList(list, kMember, kMember);
    QCOMPARE(list.AdoQry_Main()->rowCount(), 1);
    QVERIFY(list.CaptionLine().contains(QStringLiteral("銷售單號")));
}

void TestBills::deleteReversesMemberAndStock_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("member");
    QTest::addColumn<double>("balance");   // top-ups: what the member holds at the delete
    QTest::addColumn<bool>("deleted");
    // Top-ups of 100.
    QTest::newRow("top-up at 80") << "topup" << "M80" << 80.0 << false;
    // The boundary case: a balance equal to the top-up can still be taken back and ends at 0,
    // whereas 80 is less than 100 and is refused.
    QTest::newRow("top-up at 100") << "topup" << "M100" << 100.0 << true;
    // A sale of two pieces that earned 12 points and took 50 from the stored value.
    QTest::newRow("member sale") << "sale" << "M1" << 0.0 << true;
    // MX has no row in D702, so there is nothing to give back, but the bill must still be
    // deletable.
    QTest::newRow("member gone") << "gone" << "MX" << 0.0 << true;
    QTest::newRow("no member") << "plain" << "" << 0.0 << true;
}

// Writes a bill, deletes it through the list and compares member, stock and rows with the state
// before. A refused delete must leave everything as it was.
void TestBills::deleteReversesMemberAndStock()
{
    QFETCH(QString, kind);
    QFETCH(QString, member);
    QFETCH(double, balance);
    QFETCH(bool, deleted);
    // Every data row needs its own number, because a refused delete leaves its bill in the
    // database.
    static int serial = 0;
    const QString noid = QStringLiteral("0019000000") + QString::number(++serial);
    auto value = [this](const QString &vip, const char *col) {
        return m_env.scalar(QStringLiteral("SELECT %1 FROM D702 WHERE VIPID='%2'")
                                .arg(QLatin1String(col), vip))
            .toDouble();
    };
    // Read before the bill is written. For sales these are also the values expected at the end,
    // since the delete must undo the bill completely.
    const double points = value(member, "VIPF");
    double money = value(member, "VIPM");
    if (kind == QLatin1String("topup")) {
        QCOMPARE(saveTillBatch(tillTopUpBatch(noid, member, 100)), QStringLiteral("Y"));
        QCOMPARE(value(member, "VIPM"), money + 100);
        // What the member holds when the bill is deleted.
        QCOMPARE(m_env.run(QStringLiteral("UPDATE D702 SET VIPM=%1 WHERE VIPID='%2'")
                               .arg(balance)
                               .arg(member)),
                 QStringLiteral("Y"));
        // Deleting takes the 100 back from the balance just set: 100 becomes 0. A refusal leaves
        // 80 at 80.
        money = deleted ? balance - 100 : balance;
    } else {
        TillBill b;
        b.noid = noid;
        b.member = member;
        // Two pieces at 45 make 90. With a member, 50 comes from the balance and S6 holds the
        // other 40; without one, S6 holds all 90.
        b.s[1] = 90;
        b.s[4] = member.isEmpty() ? 0 : 50;
        b.s[6] = 90 - b.s[4];
        b.points = member.isEmpty() ? 0 : 12;
        b.lines = {{QStringLiteral("A10001"), 0, 2, 45}};
        QCOMPARE(saveTillBatch(tillSaleBatch(b)), QStringLiteral("Y"));
        QCOMPARE(m_env.set().stock(QStringLiteral("A10001"), QStringLiteral("01")).at(0), 3);
        // Only M1 has a member row to change: 12 points more and 50 less, for example from 110 and
        // 170 to 122 and 120.
        if (kind == QLatin1String("sale")) {
            QCOMPARE(value(member, "VIPF"), points + 12);
            QCOMPARE(value(member, "VIPM"), money - 50);
        }
    }
    // Guards against a delete that removes the member's row, or creates one for MX.
    const int membersBefore = m_env.count(QStringLiteral("SELECT COUNT(*) FROM D702"));
    TF3719 list;
    openList(list, noid, noid);
    QCOMPARE(list.AdoQry_Main()->rowCount(), 1);
    // Drops the boxes recorded so far, so that the next reading holds those of the delete alone.
    m_env.texts();
    list.Act_DeleteExecute();
    const QStringList shown = m_env.texts();
    const QString where = QStringLiteral(" WHERE NOID='") + noid + QLatin1Char('\'');
    QCOMPARE(m_env.count(QStringLiteral("SELECT COUNT(*) FROM D712") + where), deleted ? 0 : 1);
    if (!deleted) {
        QCOMPARE(shown, QStringList{zarvo::retail::topUpRefusal()});   // asked nothing
        QCOMPARE(list.AdoQry_Main()->rowCount(), 1);
    } else {
        QCOMPARE(shown.size(), 1);   // the question
        QCOMPARE(list.AdoQry_Main()->rowCount(), 0);
        QCOMPARE(m_env.count(QStringLiteral("SELECT COUNT(*) FROM D712A") + where), 0);
    }
    QCOMPARE(value(member, "VIPF"), points);
    QCOMPARE(value(member, "VIPM"), money);
    QCOMPARE(m_env.count(QStringLiteral("SELECT COUNT(*) FROM D702")), membersBefore);
    // Holds for each data row: a top-up moves no goods, and a deleted sale returns its two pieces
    // to slot 0.
    QCOMPARE(m_env.set().stock(QStringLiteral("A10001"), QStringLiteral("01")).at(0), 5);
}

// The check query and the delete are separate steps, so the delete batch must carry the balance
// condition itself. Here 60 passes the check, 20 no longer covers it, and the batch has to refuse.
void TestBills::topUpGuardInsideTheBatch()
{
    // The balance drops between the list's check and the delete (a sale on a till).
    const QString noid = QStringLiteral("00180000001");
    QCOMPARE(saveTillBatch(tillTopUpBatch(noid, QStringLiteral("M100"), 60)), QStringLiteral("Y"));
    QCOMPARE(m_env.run(QStringLiteral("UPDATE D702 SET VIPM=60 WHERE VIPID='M100'")),
             QStringLiteral("Y"));
    zarvo::retail::BillRow row{QStringLiteral("M100"), true, QStringLiteral("60"), {}, {}};
    zarvo::Dataset check;
    QVERIFY(opensql(check, QStringLiteral("719"), zarvo::retail::topUpCheckSql(row)));
    // An empty result means the delete may go ahead.
    QVERIFY(check.isEmpty());   // passes now
    QCOMPARE(m_env.run(QStringLiteral("UPDATE D702 SET VIPM=20 WHERE VIPID='M100'")),
             QStringLiteral("Y"));
    const QString answer =
        ExecSql(zarvo::ErrorDisplay::ByCaller, QStringLiteral("719"), noid, QStringLiteral("E"),
                zarvo::ui::fillPlaceholder(zarvo::retail::billDeleteTemplate(row), noid));
    // Looks for the refusal inside the answer, so other text around it does not matter.
    QVERIFY2(answer.contains(zarvo::retail::topUpRefusal()), qPrintable(answer));
    QCOMPARE(m_env.cell(QStringLiteral("SELECT VIPM FROM D702 WHERE VIPID='M100'")).toDouble(),
             20.0);
    // The refused batch leaves both the balance and the bill untouched, not just one of them.
    QCOMPARE(m_env.count(QStringLiteral("SELECT COUNT(*) FROM D712 WHERE NOID='") + noid + "'"), 1);
}

// Checks only that the pictures can be saved, not what they show. The member bill is still there,
// because the delete tests remove bills of their own.
void TestBills::screenshots()
{
    TF3719 list;
    openList(list);
    list.resize(1200, 400);
    activate(&list);
    QVERIFY(screenshot(&list, QStringLiteral("retail-bills-list.png")));
    TF3719_1 view;
    view.SetUserParam(QStringLiteral("719"));
    view.OpenNoid(kMember);
    activate(&view);
    QVERIFY(screenshot(&view, QStringLiteral("retail-bill-viewer.png")));
}

QTEST_MAIN(TestBills)
#include "tst_bills.moc"
