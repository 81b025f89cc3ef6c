// Colours: the editor with its name guard, the filter, and the brand colour import with its
// generated codes, against a real account set.
#include "basedataenv.h"

#include "modules/base_data/windows/masterdata.h"
#include "modules/base_data/windows/tf3103.h"
#include "platform/kemo/ui/guard.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QtTest>

using namespace zarvo::basedatatest;
namespace bd = zarvo::basedata;

// Drives the colour list, its editor and the brand import as a user would, then reads table D1005
// to see what was stored. Qt Test runs the private slots in the order declared here, and they
// share one account set through m_env, so a row left by one slot is still there for the next.
// Before each slot, init() drops the recorded messages and turns GKH2 off. Windows that open
// modally are answered through whenModal, which has to be set up before the call that opens them.
class TestColours : public QObject
{
    Q_OBJECT
private slots:
    // If the account set cannot be started, this check fails with the environment's own error text
    // and Qt Test runs none of the test slots.
    void initTestCase() { QVERIFY2(m_env.start(), qPrintable(m_env.error)); }
    void cleanupTestCase() { m_env.stop(); }
    void init()
    {
        m_env.shown.clear();
        // identificationCodeFollowsCode turns GKH2 on; resetting it here keeps that from reaching
        // a later slot even when that one ends early.
        GKH2() = false;
    }

    void importCodes_data();
    void importCodes();
    void importLines_data();
    void importLines();
    void importWritesFromTheLastLine();
    void importStopsAtARefusedLine();
    void editorNameGuard();
    void identificationCodeFollowsCode();
    void filterConditions();

private:
    // InitForm shows the filter modally and returns once it is closed, so the click on OK is
    // queued first.
    void openList(TF3103 &list)
    {
        whenModal([&list] { list.FilterWindow()->ClickOk(); });
        list.InitForm(record(103));
    }
    int count(const QString &sql) { return m_env.count(sql); }
    Env m_env;
};

// With a prefix the serial is padded to two digits (B01), without one to three (001). An empty
// greatest code starts the count at 0, so the first code is number 1.
void TestColours::importCodes_data()
{
    QTest::addColumn<QString>("greatest");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("prefix A after A12") << "A12"
                                        << "A"
                                        << "A13"
                                        << "A14";
    QTest::newRow("no colours yet") << ""
                                    << ""
                                    << "001"
                                    << "002";
    QTest::newRow("prefix B, none") << ""
                                    << "B"
                                    << "B01"
                                    << "B02";
    QTest::newRow("digits after 099") << "099"
                                      << ""
                                      << "100"
                                      << "101";
}

void TestColours::importCodes()
{
    QFETCH(QString, greatest);
    QFETCH(QString, prefix);
    QFETCH(QString, first);
    QFETCH(QString, second);
    bool ok = false;
    // importStartValue gives the serial already used, 12 for "A12" under prefix "A"; adding 1
    // makes 13 and so "A13". ok tells a usable serial from one that is no number.
    const int n = bd::importStartValue(greatest, prefix, &ok) + 1;
    QVERIFY(ok);
    QCOMPARE(bd::importCode(prefix, n), first);
    QCOMPARE(bd::importCode(prefix, n + 1), second);
}

// A line is a name and a mark parted by a space or a tab, and whatever follows the mark is
// dropped. Without a mark the line is invalid and its name comes back empty too.
void TestColours::importLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mark");
    QTest::newRow("name and mark") << "紅色 01" << true << "紅色"
                                   << "01";
    QTest::newRow("tab and more") << "紅色\t01 多餘" << true << "紅色"
                                  << "01";
    QTest::newRow("name alone") << "紅色" << false << ""
                                << "";
}

void TestColours::importLines()
{
    QFETCH(QString, line);
    QFETCH(bool, valid);
    QFETCH(QString, name);
    QFETCH(QString, mark);
    const bd::ImportLine l = bd::parseImportLine(line);
    QCOMPARE(l.valid, valid);
    QCOMPARE(l.name, name);
    QCOMPARE(l.mark, mark);
}

// The import works upwards from the last line. A12 is the greatest A code, so 藍色 gets A13, 綠色 has
// no mark and uses up no number, and 紅色 gets A14.
void TestColours::importWritesFromTheLastLine()
{
    QCOMPARE(m_env.run(QStringLiteral("INSERT INTO D1005 (COL_ID, COL_NAME, S, PP_ID) VALUES "
                                      "('A07', '舊甲', 'X', '001'), ('A12', '舊乙', 'Y', '001');")),
             QStringLiteral("Y"));
    TF3103_2 dialog;
    dialog.SetModuleKey(QStringLiteral("103"));
    dialog.InitForm(QStringLiteral("001"), QStringLiteral("樣品牌"));
    dialog.Edit2->setText(QStringLiteral("A"));
    dialog.Memo1->setPlainText(QStringLiteral("紅色 01\n綠色\n藍色\t02"));
    QVERIFY(zarvo::ui::guarded([&] { dialog.btn_okClick(); }));
    // Lines that were stored leave the memo; the one without a mark stays for the user to
    // complete.
    QCOMPARE(dialog.Memo1->toPlainText(), QStringLiteral("綠色"));
    QCOMPARE(m_env
                 .scalar(QStringLiteral("SELECT COL_NAME || S || PP_ID || PYM FROM D1005 WHERE "
                                        "COL_ID = 'A13'"))
                 .toString(),
             QStringLiteral("藍色02001") + GetPY(QStringLiteral("藍色")));
    QCOMPARE(
        m_env.scalar(QStringLiteral("SELECT COL_NAME FROM D1005 WHERE COL_ID = 'A14'")).toString(),
        QStringLiteral("紅色"));
    QVERIFY(m_env.takeShown().isEmpty());

    // A code whose serial part is no number cannot be continued.
    QCOMPARE(m_env.run(QStringLiteral("INSERT INTO D1005 (COL_ID, COL_NAME, PP_ID) VALUES "
                                      "('QZZ', '字母', '001');")),
             QStringLiteral("Y"));
    dialog.Edit2->setText(QStringLiteral("Q"));
    dialog.Memo1->setPlainText(QStringLiteral("灰色 09"));
    // Under prefix Q the greatest code is QZZ, whose "ZZ" gives no start value. The import is
    // refused with one message before any line is taken, so the memo keeps its text.
    QVERIFY(!zarvo::ui::guarded([&] { dialog.btn_okClick(); }));
    QCOMPARE(m_env.takeShown().size(), 1);
    QCOMPARE(dialog.Memo1->toPlainText(), QStringLiteral("灰色 09"));
}

// The trigger makes the database refuse one name, so the import fails midway: 好二 is already stored
// as K01, 壞 is refused, and 好 above it is not tried.
void TestColours::importStopsAtARefusedLine()
{
    QCOMPARE(
        m_env.run(QStringLiteral("CREATE TRIGGER TEST_REFUSE_COLOUR BEFORE INSERT ON D1005 "
                                 "WHEN NEW.COL_NAME = '壞' BEGIN SELECT RAISE(ABORT, 'x'); END;")),
        QStringLiteral("Y"));
    TF3103_2 dialog;
    dialog.SetModuleKey(QStringLiteral("103"));
    dialog.InitForm(QStringLiteral("001"), QString());
    dialog.Edit2->setText(QStringLiteral("K"));
    dialog.Memo1->setPlainText(QStringLiteral("好 1\n壞 2\n好二 3"));
    QVERIFY(!zarvo::ui::guarded([&] { dialog.btn_okClick(); }));
    QCOMPARE(m_env.takeShown(),
             QStringList{QStringLiteral("5:導入錯誤，請檢查編號是否重復，資料不符合要求!")});
    // The refused line and those above it remain, while the stored one is gone, so a second run
    // does not enter it twice.
    QCOMPARE(dialog.Memo1->toPlainText(), QStringLiteral("好 1\n壞 2"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM D1005 WHERE COL_ID LIKE 'K%'")), 1);
    QCOMPARE(m_env.run(QStringLiteral("DROP TRIGGER TEST_REFUSE_COLOUR;")), QStringLiteral("Y"));
    // Corrected, the rest goes in after the first code.
    dialog.Memo1->setPlainText(QStringLiteral("好 1\n不壞 2"));
    QVERIFY(zarvo::ui::guarded([&] { dialog.btn_okClick(); }));
    QCOMPARE(
        m_env
            .scalar(QStringLiteral("SELECT group_concat(COL_ID || COL_NAME, ',') FROM "
                                   "(SELECT * FROM D1005 WHERE COL_ID LIKE 'K%' ORDER BY COL_ID)"))
            .toString(),
        QStringLiteral("K01好二,K02不壞,K03好"));
}

// With CB1 ticked, the editor refuses a colour name that already exists; a new name is stored.
void TestColours::editorNameGuard()
{
    TF3103 list;
    openList(list);
    TF3103_1 *e = list.EditorWindow();
    const int before = list.AdoQry_Main()->rowCount();

    // The import is refused while adding.
    e->InitForm(zarvo::ui::ModeAdd, list.AdoQry_Main());
    QVERIFY(!zarvo::ui::guarded([&] { e->BTN_CHANGEClick(); }));
    QCOMPARE(m_env.takeShown().size(), 1);

    bool stayedOpen = false;
    whenModal([&] {
        e->CB1->setChecked(true);
        e->Edit1->setText(QStringLiteral("N1"));
        // The spaces around 黑 check that the name is trimmed before it is compared with the stored
        // ones.
        e->Edit2->setText(QStringLiteral(" 黑 "));
        e->PP_ID->setText(QStringLiteral("001"));
        e->ClickOk();
        stayedOpen = e->isVisible();
        // The refused OK leaves the editor open, so it has to be cancelled or Act_AddExecute would
        // not return.
        e->ClickCancel();
    });
    list.Act_AddExecute();
    QVERIFY(stayedOpen);
    const QStringList shown = m_env.takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(QStringLiteral("顏色的名稱已存在,不可錄入重復顏色!")),
             qPrintable(shown.first()));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM D1005 WHERE COL_ID = 'N1'")), 0);
    QCOMPARE(list.AdoQry_Main()->rowCount(), before);

    // The tick was kept in the application's INI file; a new name passes.
    TF3103_1 again;
    QVERIFY(again.CB1->isChecked());
    whenModal([&] {
        e->Edit1->setText(QStringLiteral("N1"));
        e->Edit2->setText(QStringLiteral(" 墨綠 "));
        e->PP_ID->setText(QStringLiteral("001"));
        e->ClickOk();
    });
    list.Act_AddExecute();
    QCOMPARE(
        m_env.scalar(QStringLiteral("SELECT COL_NAME || '|' || PYM FROM D1005 WHERE COL_ID = 'N1'"))
            .toString(),
        QStringLiteral("墨綠|") + GetPY(QStringLiteral("墨綠")));
    // The new row is in the list without a refresh and is the current one, with the brand's name
    // filled in from its code.
    QCOMPARE(list.AdoQry_Main()->rowCount(), before + 1);
    QCOMPARE(list.AdoQry_Main()->text(QStringLiteral("PP_NAME")), QStringLiteral("樣品牌"));
}

void TestColours::identificationCodeFollowsCode()
{
    // Set before the list builds its editor. With GKH2 on, Edit3 is disabled and takes over the
    // code when Edit1 is left.
    GKH2() = true;
    TF3103 list;
    openList(list);
    TF3103_1 *e = list.EditorWindow();
    e->InitForm(zarvo::ui::ModeAdd, list.AdoQry_Main());
    QVERIFY(!e->Edit3->isEnabled());
    e->Edit1->setText(QStringLiteral("G5"));
    QVERIFY(e->Edit1->DoExit(e->Edit2));
    QCOMPARE(e->Edit3->text(), QStringLiteral("G5"));
}

// One filter text is looked for in code, mark and name together, and the brand narrows the result
// further.
void TestColours::filterConditions()
{
    TF3103 list;
    whenModal([&list] {
        list.FilterWindow()->Edit1->setText(QStringLiteral("W"));
        list.FilterWindow()->PP_ID->setText(QStringLiteral("001"));
        list.FilterWindow()->ClickOk();
    });
    list.InitForm(record(103));
    QCOMPARE(list.CaptionLine(), QStringLiteral(" ●編號，標識碼，顏色 包含 W ●品牌=001"));
    // 白 has the mark W.
    QCOMPARE(list.AdoQry_Main()->rowCount(), 1);
    QCOMPARE(list.AdoQry_Main()->text(QStringLiteral("COL_ID")), QStringLiteral("02"));
}

// Supplies main() with the application object the windows need. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestColours)
#include "tst_colours.moc"
