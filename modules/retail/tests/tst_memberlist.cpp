// The member list against a real account set: the birthday links on the server's date, the
// filter over six columns, paging by card number, the consumption and points details, and the
// package entry (windows, the message window, numbers without a window).
#include "retailenv.h"

#include "modules/retail/member/membersql.h"
#include "modules/retail/vq700.h"
#include "modules/retail/windows/tf3701.h"
#include "platform/admin/packageentry.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/sysmsg.h"

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QtTest>

using namespace zarvo::retailtest;

namespace
{
// Each member starts with VIPF_B 10 and VIPF 25, the figures pointsDetails reads back. `more` and
// `values` extend the column list and the value list, so both begin with a comma and must name the
// same number of entries. The texts go between the quotes unescaped, so a name or birthday given
// here must not contain a quote. An empty birthday is written as '' and not as NULL.
QString member(const QString &id, const QString &name, const QString &birthday,
               const QString &more = {}, const QString &values = {})
{
    return QStringLiteral("INSERT INTO D702 (VIPID, VIPNAME, BIRDATE, VIPF_B, VIPF") + more +
           QStringLiteral(") VALUES ('") + id + QStringLiteral("', '") + name +
           QStringLiteral("', '") + birthday + QStringLiteral("', 10, 25") + values +
           QStringLiteral(");\n");
}

// A bill of member `vip` on `date` with `f`, one goods line and optionally a rebate line.
QString bill(const QString &noid, const QString &vip, const QString &date, int f, bool rebate)
{
    // The three-text arg fills %1 to %3 in one pass and the second arg puts `f` into the remaining
    // %4. The goods line below agrees with the bill: 2 pieces at 90 make 180, against 2 at 100 =
    // 200 before the 0.9 discount.
    QString sql = QStringLiteral("INSERT INTO D712 (NOID, CK_ID, ZD_ID, CLASSID, VIPID, VIPZK, "
                                 "BDATE, USER_ID, S1, VIPF, F) VALUES ('%1', '01', '001', '1', "
                                 "'%2', 0.9, '%3 10:00:00', 'admin', 180, 18, %4);\n")
                      .arg(noid, vip, date)
                      .arg(f);
    sql += QStringLiteral("INSERT INTO D712A (NOID, WL_ID, CK_ID, S2, SJ, SMONEY, ODJ, OMONEY, "
                          "ZK) VALUES ('%1', 'B20001', '01', 2, 90, 180, 100, 200, 0.9);\n")
               .arg(noid);
    // The rebate line takes 20 off and fills no size slot, so it lowers the sum of SMONEY but adds
    // nothing to the piece count. The bill's own VIPF stays at 18 either way.
    if (rebate)
        sql += QStringLiteral("INSERT INTO D712A (NOID, WL_ID, CK_ID, SJ, SMONEY, ODJ, OMONEY, ZK, "
                              "G) VALUES ('%1', 'ZZZZZ', '01', -20, -20, 0, 0, 1, 99);\n")
                   .arg(noid);
    return sql;
}

// The card numbers come back sorted, so a comparison does not depend on the order of the list. The
// expected lists in the tests must therefore be written in sorted order too.
QStringList ids(zarvo::Dataset *ds)
{
    QStringList out;
    for (int r = 0; r < ds->rowCount(); ++r)
        out << ds->value(r, QStringLiteral("VIPID")).toString();
    out.sort();
    return out;
}
} // namespace

// All tests share one account set, filled once in initTestCase, and they rely on its member count
// and bills. A test that changes shared state (the server time, G_CM, extra members) puts it back
// before it ends. Each test opens its own list through openList, and most answer the modal windows
// through handlers set up before the call that opens them.
class TestMemberList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase()
    {
        // A failed check leaves its test function at once and skips the reset at that function's
        // end, so the fixed time is lifted here as well.
        zarvo::clearServerTime();
        m_env.stop();
    }
    // Reading texts() also empties it, so this drops messages left by the test before and each
    // test counts only its own.
    void init() { m_env.texts(); }
    void birthdayLinks_data();
    void birthdayLinks();
    void filterFindsEachColumn_data();
    void filterFindsEachColumn();
    void linkReplacesFilter();
    void pagesByCardNumber();
    void consumptionDetails();
    void pointsDetails();
    void detailsNeedAMember();
    void entry_data();
    void entry();
    void messageWindowIsReused();
    void screenshots();

private:
    // InitForm asks for the filter in a modal dialog and does not return until that closes. The
    // handler must therefore be registered first; it types the text and presses OK, and a dialog
    // of another type is left alone. With the default empty text the list opens unfiltered. The
    // caller owns the returned list, which is not shown yet.
    TF3701 *openList(const QString &filterText = {})
    {
        auto *list = new TF3701;
        zarvo::testutil::whenModalShowing([filterText](QWidget *w) {
            if (auto *f = qobject_cast<TF3701F *>(w)) {
                f->Edit1->setText(filterText);
                f->ClickOk();
            }
        });
        list->InitForm(record(701));
        return list;
    }
    Env m_env;
};

void TestMemberList::initTestCase()
{
    QString sql;
    // Birthdays are text in the form month.day, without leading zeros or a year. The first four
    // lie around New Year: seen from 12.31, the next seven days run from 1.1 to 1.7, so 1.8 is the
    // first day outside and 12.31 itself is before the start.
    sql += member(QStringLiteral("B1231"), QStringLiteral("除夕"), QStringLiteral("12.31"));
    sql += member(QStringLiteral("B0101"), QStringLiteral("元旦"), QStringLiteral("1.1"));
    sql += member(QStringLiteral("B0107"), QStringLiteral("初七"), QStringLiteral("1.7"));
    sql += member(QStringLiteral("B0108"), QStringLiteral("初八"), QStringLiteral("1.8"));
    sql += member(QStringLiteral("B0202"), QStringLiteral("二二"), QStringLiteral("2.2"));
    // "138" in one column each.
    sql += member(QStringLiteral("C138"), QStringLiteral("卡號"), QString());
    sql += member(QStringLiteral("N1"), QStringLiteral("王138"), QString());
    sql += member(QStringLiteral("P1"), QStringLiteral("拼音"), QString(), QStringLiteral(", PYM"),
                  QStringLiteral(", 'PY138'"));
    sql += member(QStringLiteral("F1"), QStringLiteral("職業"), QString(),
                  QStringLiteral(", VIPFAX"), QStringLiteral(", '第138號'"));
    sql += member(QStringLiteral("A1"), QStringLiteral("地址"), QString(),
                  QStringLiteral(", VIPADD"), QStringLiteral(", '138巷'"));
    // Here the digits stand in the middle of the number (09-138-00000), so a search that compares
    // only the beginning would miss this member.
    sql += member(QStringLiteral("T1"), QStringLiteral("電話"), QString(),
                  QStringLiteral(", VIPTEL"), QStringLiteral(", '0913800000'"));
    // This is also the one name with an underscore, which the filter test needs to tell a literal
    // "_" from a wildcard.
    sql += member(QStringLiteral("U1"), QStringLiteral("下_線"), QString(),
                  QStringLiteral(", VIPEMAIL"), QStringLiteral(", '138@x'")); // e-mail: not searched
    // Goods and bills: V1 with two counting bills (one with a rebate line) and one that does not
    // count; V0 only with bills that do not count.
    sql += member(QStringLiteral("V1"), QStringLiteral("消費者"), QString());
    sql += member(QStringLiteral("V0"), QStringLiteral("不計"), QString());
    sql += QStringLiteral(
        "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) VALUES ('B20001', 'B200', '01');\n"
        "INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K2) VALUES ('B20001', '01', 1, 50);\n"
        "INSERT INTO D701 (ZD_ID, ZD_NAME, ZD_KEY, CK_ID) VALUES ('001', '一號機', '0011', '01');\n");
    // The bills are dated from the current day because the details window opens with a period of
    // 31 days that ends today. Three days back falls inside that period, yet outside one cut down
    // to today.
    const QString today = zarvo::today().toString(QStringLiteral("yyyy-MM-dd"));
    const QString earlier = zarvo::today().addDays(-3).toString(QStringLiteral("yyyy-MM-dd"));
    // For V1 the counting bills give 180 - 20 + 180 = 340 in money, 2 + 2 = 4 pieces and 18 + 18 =
    // 36 points. The third bill would raise each of these sums if it were let through.
    sql += bill(QStringLiteral("00100000001"), QStringLiteral("V1"), earlier, 1, true);
    sql += bill(QStringLiteral("00100000002"), QStringLiteral("V1"), today, 1, false);
    sql += bill(QStringLiteral("00100000003"), QStringLiteral("V1"), today, 0, false);
    sql += bill(QStringLiteral("00100000004"), QStringLiteral("V0"), today, 0, true);
    // If the account set cannot be started, the failure in initTestCase makes Qt Test skip the
    // test functions, and the message shows the error of the environment.
    QVERIFY2(m_env.start(sql), qPrintable(m_env.error));
}

// The tags are the numbers passed to btn_click: 2 asks for the day itself, 3 for the next day and
// 4 for the seven days after it. From 31.12.2026 the next day is 1.1., so both rows cross the
// year. The week finds B0101 and B0107 but neither B1231 nor B0108.
void TestMemberList::birthdayLinks_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QStringList>("found");
    const QDate eve(2026, 12, 31);
    QTest::newRow("31.12 today") << eve << 2 << QStringList{"B1231"};
    QTest::newRow("31.12 tomorrow") << eve << 3 << QStringList{"B0101"};
    QTest::newRow("31.12 week") << eve << 4 << QStringList{"B0101", "B0107"};
    QTest::newRow("2.2 today") << QDate(2027, 2, 2) << 2 << QStringList{"B0202"};
}

void TestMemberList::birthdayLinks()
{
    QFETCH(QDate, day);
    QFETCH(int, tag);
    QFETCH(QStringList, found);
    // The time is fixed before the list is created, so it makes no difference whether the date is
    // read at opening or at the click.
    zarvo::setServerTime(QDateTime(day, QTime(9, 30)));
    std::unique_ptr<TF3701> list(openList());
    list->btn_click(tag);
    QCOMPARE(ids(list->AdoQry_Main()), found);
    // The condition has to compare with each of the seven days by itself. Birthdays are text
    // without a year, so a range from 1.1 to 1.7 would be compared as text, and one that crosses
    // the year would have its end before its start.
    if (tag == 4) {
        QVERIFY(!list->CurrentSql().contains(QStringLiteral("'12.31'")));
        QCOMPARE(list->CurrentSql().count(QStringLiteral("d702.BIRDATE=")), 7);
    }
    // The list holds only the pages read so far, so this comparison with the whole table works
    // because the fixture's 14 members fit on the first page.
    list->btn_click(1); // all
    QCOMPARE(list->AdoQry_Main()->rowCount(), m_env.count(QStringLiteral("SELECT COUNT(*) FROM D702")));
    zarvo::clearServerTime();
}

// As wildcards, "_" and "%" would match nearly every member, so the expected one and none prove
// that they are escaped. The text with a quote begins like the name of N1 but matches nobody, and
// it must not end the SQL string early. For the blank text `found` is not used; the test compares
// with the full count.
void TestMemberList::filterFindsEachColumn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("138") << "138" << QStringList{"A1", "C138", "F1", "N1", "P1", "T1"};
    QTest::newRow("underscore as itself") << "_" << QStringList{"U1"};
    QTest::newRow("percent as itself") << "%" << QStringList{};
    QTest::newRow("quote") << "王'" << QStringList{};
    QTest::newRow("blank: all") << "  " << QStringList{};
}

void TestMemberList::filterFindsEachColumn()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    std::unique_ptr<TF3701> list(openList(text));
    if (text.trimmed().isEmpty()) {
        QCOMPARE(list->AdoQry_Main()->rowCount(),
                 m_env.count(QStringLiteral("SELECT COUNT(*) FROM D702")));
    } else {
        QCOMPARE(ids(list->AdoQry_Main()), found);
    }
    // The caption shows the trimmed text, so for the blank filter it ends after the fixed label.
    QCOMPARE(list->CaptionLine(),
             QStringLiteral("卡號/名稱/拼音碼/電話/傳真/地址    包含   ") + text.trimmed());
    // No text, the one with the quote included, may bring up a message.
    QVERIFY(m_env.texts().isEmpty());
}

// The data is chosen so that a combined condition would show. B0101 has no "138" in it, and
// neither of the members found by "初" has a birthday on 1.1., so the old and the new condition
// together would leave the list empty.
void TestMemberList::linkReplacesFilter()
{
    zarvo::setServerTime(QDateTime(QDate(2026, 12, 31), QTime(9, 0)));
    std::unique_ptr<TF3701> list(openList(QStringLiteral("138")));
    QCOMPARE(list->AdoQry_Main()->rowCount(), 6);
    list->btn_click(3);
    QCOMPARE(list->CaptionLine(), QString());
    QCOMPARE(ids(list->AdoQry_Main()), QStringList{QStringLiteral("B0101")});
    // And the filter replaces the link's condition.
    zarvo::testutil::whenModalShowing([](QWidget *w) {
        auto *f = qobject_cast<TF3701F *>(w);
        f->Edit1->setText(QStringLiteral("初"));
        f->ClickOk();
    });
    list->Act_LocateExecute();
    QCOMPARE(ids(list->AdoQry_Main()), (QStringList{QStringLiteral("B0107"), QStringLiteral("B0108")}));
    // A cancelled filter keeps the list as it was.
    list->btn_click(3);
    zarvo::testutil::whenModalShowing([](QWidget *w) {
        qobject_cast<TF3701F *>(w)->ClickCancel();
    });
    list->Act_LocateExecute();
    // The refresh matters here: the rows alone would still look right if the cancelled dialog had
    // changed the stored condition. Reading again shows that the link's condition is still in
    // force.
    list->Act_RefreshExecute();
    QCOMPARE(ids(list->AdoQry_Main()), QStringList{QStringLiteral("B0101")});
    zarvo::clearServerTime();
}

void TestMemberList::pagesByCardNumber()
{
    // The padding keeps the last five digits, so 1 becomes Z00001 and 1100 becomes Z01100, and the
    // order of the text equals the order of the numbers. With 500 members to a page this makes
    // pages of 500, 500 and 100.
    QCOMPARE(m_env.run(QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1100) "
                 "INSERT INTO D702 (VIPID, VIPNAME) SELECT 'Z' || substr('0000' || i, -5), '頁' "
                 "FROM n;")),
             QStringLiteral("Y"));
    std::unique_ptr<TF3701> list(openList(QStringLiteral("頁")));
    zarvo::Dataset *ds = list->AdoQry_Main();
    QCOMPARE(ds->rowCount(), TF3701::MemberPageSize);
    QCOMPARE(ds->value(0, QStringLiteral("VIPID")).toString(), QStringLiteral("Z00001"));
    // Paging continues from a card number, so the statement must be ordered by it; otherwise pages
    // could overlap or leave members out.
    QVERIFY(list->CurrentSql().contains(QStringLiteral("ORDER BY VIPID")));
    // Scrolled to its end, the grid reads the next page.
    list->resize(800, 400);
    // The scroll bar has a range only once the grid is laid out. The list is therefore made small
    // enough that 500 rows do not fit, shown, and given a round of events before the bar is moved.
    list->show();
    QApplication::processEvents();
    QScrollBar *bar = list->DBGridEh()->verticalScrollBar();
    bar->setValue(bar->maximum());
    // The check is repeated for a while because the page need not have arrived when setValue
    // returns. The next check then finds Z00501 right after the first 500 rows, so nothing is
    // repeated or skipped at the seam.
    QTRY_COMPARE(ds->rowCount(), 2 * TF3701::MemberPageSize);
    QCOMPARE(ds->value(TF3701::MemberPageSize, QStringLiteral("VIPID")).toString(),
             QStringLiteral("Z00501"));
    // GetNextPage returns false when there is nothing more to read, which ends the loop after the
    // last, short page.
    while (list->GetNextPage()) {
    }
    QCOMPARE(ds->rowCount(), 1100);
    QVERIFY(!list->HasMorePages());
    // The extra members must go, since other tests compare the rows of the first page with the
    // count of the whole table.
    QCOMPARE(m_env.run(QStringLiteral("DELETE FROM D702 WHERE VIPNAME='頁'")), QStringLiteral("Y"));
}

void TestMemberList::consumptionDetails()
{
    // G_CM() gives access to a shared setting, so the value is put back to 4 at the end of the
    // test. With 5, the slots S0 to S5 are visible and S6 to S9 are not.
    G_CM() = 5;
    std::unique_ptr<TF3701> list(openList(QStringLiteral("V")));
    zarvo::Dataset *ds = list->AdoQry_Main();
    QVERIFY(ds->locate(QStringLiteral("VIPID"), QStringLiteral("V1")));
    // The details window is modal and Label6Click returns only after it closes, so the handler
    // rejects it at once. The window object stays alive with its rows, which is what the checks
    // below read. A new handler is registered before each further click.
    zarvo::testutil::whenModalShowing([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
    list->Label6Click();
    TF3701_2 *details = list->ConsumptionWindow();
    QVERIFY(details);
    QCOMPARE(details->lbl_Member->text(), QStringLiteral("V1 / 消費者"));
    QCOMPARE(details->lbl_Days->text(), QStringLiteral("(31天)"));
    zarvo::Dataset *rows = details->Rows();
    // Two counting bills: two goods lines and one rebate line; the bill with F = 0 is left out.
    QCOMPARE(rows->rowCount(), 3);
    QStringList names;
    for (int r = 0; r < rows->rowCount(); ++r)
        names << rows->value(r, QStringLiteral("WL_NAME")).toString();
    // The rebate line appears under its own name next to the two goods lines. The row at index 2
    // belongs to the newer bill, so the bills run from old to new.
    QCOMPARE(names.count(QStringLiteral("【滿額折現金】")), 1);
    QCOMPARE(names.count(QStringLiteral("樣品長褲")), 2);
    QCOMPARE(rows->value(2, QStringLiteral("NOID")).toString(), QStringLiteral("00100000002"));
    QCOMPARE(details->DBGridEh->FooterDisplay(QStringLiteral("STOT")), QStringLiteral("4"));
    QCOMPARE(details->DBGridEh->FooterSum(QStringLiteral("SMONEY")).toString(), QStringLiteral("340"));
    // Size slots above G_CM are hidden; titles follow the current row's group.
    for (int i = 0; i < 10; ++i)
        QCOMPARE(details->DBGridEh->IsColumnVisible(QStringLiteral("S") + QString::number(i)), i <= 5);
    // Moving to a goods row first is necessary because the rebate row has no size group to take
    // the titles from.
    QVERIFY(rows->locate(QStringLiteral("WL_NAME"), QStringLiteral("樣品長褲")));
    QCOMPARE(details->DBGridEh->ColumnTitle(QStringLiteral("S2")), QStringLiteral("尺碼|L"));
    QVERIFY(rows->value(rows->currentRow(), QStringLiteral("S0")).isNull()); // 0 drawn empty
    // A shorter period leaves the older bill out.
    details->BDATE1->SetDate(zarvo::today());
    QCOMPARE(details->lbl_Days->text(), QStringLiteral("(1天)"));
    details->Refresh();
    QCOMPARE(rows->rowCount(), 1);

    // A member whose bills all do not count.
    QVERIFY(ds->locate(QStringLiteral("VIPID"), QStringLiteral("V0")));
    zarvo::testutil::whenModalShowing([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
    // The second click fills the same window, so `details` stays valid. Without a row there is no
    // size group, and the title falls back to a dash.
    list->Label6Click();
    QCOMPARE(details->Rows()->rowCount(), 0);
    QCOMPARE(details->DBGridEh->ColumnTitle(QStringLiteral("S2")), QStringLiteral("尺碼|-"));
    QVERIFY(m_env.texts().isEmpty());
    G_CM() = 4;
}

void TestMemberList::pointsDetails()
{
    std::unique_ptr<TF3701> list(openList(QStringLiteral("V")));
    zarvo::Dataset *ds = list->AdoQry_Main();
    QVERIFY(ds->locate(QStringLiteral("VIPID"), QStringLiteral("V1")));
    zarvo::testutil::whenModalShowing([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
    list->Label7Click();
    TF3701_3 *points = list->PointsWindow();
    // This window lists bills and not their lines, so V1 has two rows and the rebate line makes no
    // third one. The label shows the member's own 10 and 25, which are independent of the sum over
    // the bills.
    QCOMPARE(points->Rows()->rowCount(), 2);
    QCOMPARE(points->DBGridEh->FooterSum(QStringLiteral("VIPF")).toString(), QStringLiteral("36"));
    QCOMPARE(points->lbl_Points->text(), QStringLiteral("初始積分：10    可用積分：25"));
    QCOMPARE(points->Rows()->value(0, QStringLiteral("CK_NAME")).toString(), QStringLiteral("總倉"));
    QVERIFY(ds->locate(QStringLiteral("VIPID"), QStringLiteral("V0")));
    zarvo::testutil::whenModalShowing([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
    list->Label7Click();
    QCOMPARE(points->Rows()->rowCount(), 0);
    QVERIFY(m_env.texts().isEmpty());
}

// The links are activated through their signal here, not by calling the click methods, so the
// connection itself is tested too. Both must stop with the same message, and no consumption window
// may be created for an empty list.
void TestMemberList::detailsNeedAMember()
{
    std::unique_ptr<TF3701> list(openList(QStringLiteral("nobody-has-this")));
    QCOMPARE(list->AdoQry_Main()->rowCount(), 0);
    for (QLabel *link : {list->findChild<QLabel *>(QStringLiteral("Label6")),
                         list->findChild<QLabel *>(QStringLiteral("Label7"))}) {
        QVERIFY(link);
        emit link->linkActivated(QStringLiteral("#"));
        QCOMPARE(m_env.texts(), QStringList{QStringLiteral("請選擇一個會員(VIP)查看消費明細!")});
    }
    QVERIFY(!list->ConsumptionWindow());
}

// An empty title marks a number that has no window and must answer with a message instead.
void TestMemberList::entry_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<QString>("title");
    QTest::newRow("701") << 701 << "會員信息管理";
    QTest::newRow("711") << 711 << "POS班次資料";
    QTest::newRow("712") << 712 << "終端資料";
    QTest::newRow("718") << 718 << "積分換購";
    QTest::newRow("717") << 717 << "";
    QTest::newRow("719") << 719 << "POS銷售單";
    QTest::newRow("704") << 704 << "促銷方案";
    QTest::newRow("716") << 716 << "";
    QTest::newRow("799") << 799 << "";
}

void TestMemberList::entry()
{
    QFETCH(int, module);
    QFETCH(QString, title);
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    for (int call = 0; call < 2; ++call) {
        // These two modules open a modal dialog on the way to their window, and without an answer
        // VQProc7 would not return. Each of the two calls needs its own.
        if (module == 701 || module == 719)
            acceptNextModal();
        VQProc7(record(module), &main);
    }
    if (title.isEmpty()) {
        QCOMPARE(area->subWindowList().size(), 0);
        // The message carries the module number at its end, and both calls have to give it once
        // each.
        const QString message = QStringLiteral("模塊未制作") + QString::number(module);
        QCOMPARE(m_env.shown.size(), 2);
        QCOMPARE(m_env.shown.at(0).kind, 5);
        QCOMPARE(m_env.texts(), (QStringList{message, message}));
        return;
    }
    // Each call makes a new window.
    QCOMPARE(area->subWindowList().size(), 2);
    QMdiSubWindow *sub = zarvo::package::findModuleWindow(&main, module);
    QVERIFY(sub);
    QCOMPARE(sub->widget()->windowTitle(), title);
    // The tag holds the module number; findModuleWindow is asked for the same number just before,
    // so this ties the window found to the module.
    QCOMPARE(zarvo::package::windowTag(sub->widget()), module);
}

// Unlike the windows of the other modules, this one is kept when closed. `first` is a QPointer and
// would become null if closing deleted the window; the second call must bring the very same object
// back to view.
void TestMemberList::messageWindowIsReused()
{
    QMainWindow main;
    main.setCentralWidget(new QMdiArea(&main));
    VQProc7(record(781), &main);
    QPointer<zarvo::ui::TFrm_SYS_Msg> first = zarvo::ui::frm_sys_msg();
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QVERIFY(!first->isModal());
    QCOMPARE(first->windowTitle(), QStringLiteral("短信群發繫統"));
    first->close();
    VQProc7(record(781), &main);
    QCOMPARE(zarvo::ui::frm_sys_msg().data(), first.data());
    QVERIFY(first->isVisible());
    QCOMPARE(zarvo::package::windowTag(first), 781);
    QVERIFY(m_env.texts().isEmpty());
    // Closing does not destroy the window, so the test deletes it itself before the main window
    // goes.
    delete first;
}

void TestMemberList::screenshots()
{
    // The list after "[未來一周]" on a fixed day, and the editor of one member.
    zarvo::setServerTime(QDateTime(QDate(2026, 12, 31), QTime(9, 0)));
    std::unique_ptr<TF3701> list(openList());
    list->resize(980, 320);
    list->show();
    list->btn_click(4);
    QApplication::processEvents();
    QVERIFY(screenshot(list.get(), QStringLiteral("member-list-week.png")));
    // Level and status are centred.
    zarvo::ui::TDBGridEh *grid = list->DBGridEh();
    for (const char *field : {"G", "T_N"})
        QCOMPARE(grid->model()->index(0, grid->ColumnOf(QLatin1String(field)))
                     .data(Qt::TextAlignmentRole)
                     .toInt(),
                 int(Qt::AlignCenter));
    zarvo::Dataset *ds = list->AdoQry_Main();
    QVERIFY(ds->locate(QStringLiteral("VIPID"), QStringLiteral("B0107")));
    TF3701_1 *editor = list->EditorWindow();
    // The editor reads the dataset's current row, so the list is moved to B0107 before. The editor
    // comes from the list and is only hidden afterwards, not deleted.
    editor->InitForm(QStringLiteral("Edit"), ds);
    editor->show();
    QApplication::processEvents();
    QVERIFY(screenshot(editor, QStringLiteral("member-editor.png")));
    editor->hide();
    zarvo::clearServerTime();
}

// The tests create widgets, so the macro has to provide a QApplication. The moc file is included
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestMemberList)
#include "tst_memberlist.moc"
