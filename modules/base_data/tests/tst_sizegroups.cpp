// Size groups: the size checks and templates, and the list and editor against a real account
// set: every save and delete recomputes SYS_CO.QTYLEN in the same batch.
#include "basedataenv.h"

#include "modules/base_data/windows/masterdata.h"
#include "modules/base_data/windows/tf3105.h"

#include <QtTest>

using namespace zarvo::basedatatest;
namespace bd = zarvo::basedata;

// Drives checkSizes and templateSizes with data rows, then TF3105 and its editor TF3105_1 against
// the database that m_env starts once for the whole class. Qt Test runs the slots in the order
// they are declared, and the stored rows stay between them: saveAndDeleteFollowQtyLen empties
// D1800 and removes group 01, and refusedBatchLeavesTheListRow needs the row 77 that
// duplicateCodeRefusedOnLeaving inserts. Keep that order when adding a test.
class TestSizeGroups : public QObject
{
    Q_OBJECT
private slots:
    // A failure here makes Qt Test skip the remaining tests, so none runs without a database.
    void initTestCase() { QVERIFY2(m_env.start(), qPrintable(m_env.error)); }
    void cleanupTestCase() { m_env.stop(); }
    // Runs before each test function and data row, so a test sees just the messages it caused
    // itself.
    void init() { m_env.shown.clear(); }

    void sizeChecks_data();
    void sizeChecks();
    void templates_data();
    void templates();
    void saveAndDeleteFollowQtyLen();
    void refusedSizesWriteNothing();
    void duplicateCodeRefusedOnLeaving();
    void refusedBatchLeavesTheListRow();

private:
    // Reads the stored value back from the database, not the G_CM value set at log-in.
    int qtyLen() { return m_env.count(QStringLiteral("SELECT QTYLEN FROM SYS_CO")); }
    Env m_env;
};

void TestSizeGroups::sizeChecks_data()
{
    // An empty message stands for an accepted list; focus -1 means that no particular slot is to
    // get the focus.
    QTest::addColumn<QStringList>("sizes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    QTest::newRow("gap") << QStringList{"S", "", "M"}
                         << QStringLiteral("尺碼組必須連續,中間不能空白!") << -1;
    QTest::newRow("first blank") << QStringList{" ", "S"} << QStringLiteral("尺碼組第一項必須填寫!")
                                 << 0;
    QTest::newRow("blank inside a size")
        << QStringList{"X L", "M"} << QStringLiteral("尺碼組必須連續,中間不能空白!") << -1;
    QTest::newRow("repeat ignoring case")
        << QStringList{"s", "M", "S"} << QStringLiteral("同一尺碼組不能出現相同的尺碼名稱:S") << -1;
    QTest::newRow("trimmed run") << QStringList{" S ", "M ", "L", "", ""} << QString() << -1;
    QTest::newRow("one size") << QStringList{"均碼"} << QString() << -1;
}

void TestSizeGroups::sizeChecks()
{
    QFETCH(QStringList, sizes);
    QFETCH(QString, message);
    QFETCH(int, focus);
    const bd::SizeCheck c = bd::checkSizes(sizes);
    QCOMPARE(c.message, message);
    QCOMPARE(c.focusSlot, focus);
}

void TestSizeGroups::templates_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QStringList>("sizes");
    QTest::addColumn<QStringList>("marks");
    QTest::newRow("小碼") << QStringLiteral("> 小碼  中碼  大碼") << 4
                          << QStringList{"小碼", "中碼", "大碼"} << QStringList{"S", "M", "L"};
    QTest::newRow("均碼") << QStringLiteral("> 均碼") << 3 << QStringList{"均碼"}
                          << QStringList{"01"};
    QTest::newRow("加大號") << QStringLiteral("> 小號  中號  大號 加大號") << 5
                            << QStringList{"小號", "中號", "大號", "加大號"}
                            << QStringList{"S", "M", "L", "XL"};
    // The trailing blank must not yield a ninth, empty size; tag 0 leaves the marks equal to the
    // sizes.
    QTest::newRow("numbers, trailing blank")
        << QStringLiteral("> 24 25 26 27 28 29 30 31 ") << 0
        << QStringList{"24", "25", "26", "27", "28", "29", "30", "31"}
        << QStringList{"24", "25", "26", "27", "28", "29", "30", "31"};
}

void TestSizeGroups::templates()
{
    QFETCH(QString, caption);
    QFETCH(int, tag);
    QFETCH(QStringList, sizes);
    QFETCH(QStringList, marks);
    QStringList s, m;
    bd::templateSizes(caption, tag, &s, &m);
    QCOMPARE(s.size(), 10);
    QCOMPARE(s.mid(0, sizes.size()), sizes);
    QCOMPARE(m.mid(0, marks.size()), marks);
    // The slots after the template's own must be blank up to the tenth, so that a shorter template
    // can replace a longer group.
    for (int k = sizes.size(); k < 10; ++k)
        QVERIFY(s.at(k).isEmpty() && m.at(k).isEmpty());
}

void TestSizeGroups::saveAndDeleteFollowQtyLen()
{
    TF3105 list;
    list.InitForm(record(102));
    QCOMPARE(list.Action(QStringLiteral("Act_Locate")), nullptr);
    QCOMPARE(list.AdoQry_Main()->rowCount(), 1); // the sample group, five sizes
    TF3105_1 *e = list.EditorWindow();

    // A group of eight sizes from the template menu: QTYLEN becomes 7.
    whenModal([&] {
        // The callback is set before Act_AddExecute because that call stays in the modal editor
        // until the callback ends it.
        e->Edit1->setText(QStringLiteral("08"));
        e->Edit2->setText(QStringLiteral(" 褲碼 "));
        e->mclick(QStringLiteral("> 29 30 31 32 33 34 35 36 "), 0);
        e->ClickOk();
    });
    list.Act_AddExecute();
    QCOMPARE(e->result(), int(QDialog::Accepted));
    QCOMPARE(qtyLen(), 7);
    // 36 is the eighth size and so lies in slot 7, with an equal mark under tag 0. PYM must be KM
    // although the name was typed with blanks around it.
    QCOMPARE(m_env
                 .scalar(QStringLiteral("SELECT M7 || '/' || BS7 || '/' || PYM FROM D1006 "
                                        "WHERE M_ID = '08'"))
                 .toString(),
             QStringLiteral("36/36/KM"));
    QCOMPARE(list.AdoQry_Main()->rowCount(), 2);
    QCOMPARE(list.AdoQry_Main()->text(QStringLiteral("M7")), QStringLiteral("36"));

    // A group of six sizes, then the eight-size group is deleted: QTYLEN falls to 5.
    whenModal([&] {
        e->Edit1->setText(QStringLiteral("06"));
        e->Edit2->setText(QStringLiteral("六碼"));
        e->mclick(QStringLiteral("> 70 75 80 85 90 95"), 0);
        e->ClickOk();
    });
    list.Act_AddExecute();
    // The new group fills slots 0 to 5, but group 08 still reaches slot 7, so the value must not
    // drop yet.
    QCOMPARE(qtyLen(), 7);
    QVERIFY(list.AdoQry_Main()->locate(QStringLiteral("M_ID"), QStringLiteral("08")));
    list.Act_DeleteExecute();
    QCOMPARE(m_env.count(QStringLiteral("SELECT COUNT(*) FROM D1006 WHERE M_ID = '08'")), 0);
    QCOMPARE(qtyLen(), 5);

    // Editing the six-size group down to one size and deleting the sample: 0.
    QVERIFY(list.AdoQry_Main()->locate(QStringLiteral("M_ID"), QStringLiteral("06")));
    whenModal([&] {
        QVERIFY(e->Edit1->isReadOnly());
        // One size replaces six: M1 to M5 must be emptied, or group 06 would still give QTYLEN 5.
        e->mclick(QStringLiteral("> 均碼"), 3);
        e->ClickOk();
    });
    list.Act_ModifyExecute();
    QCOMPARE(m_env
                 .scalar(QStringLiteral("SELECT M0 || BS0 || coalesce(M1, '') FROM D1006 "
                                        "WHERE M_ID = '06'"))
                 .toString(),
             QStringLiteral("均碼01"));
    // Group 06 now fills slot 0 alone, so the five sizes of group 01, slots 0 to 4, decide the
    // value.
    QCOMPARE(qtyLen(), 4);
    // The sample group is used by the sample styles: refused, nothing changes.
    QVERIFY(list.AdoQry_Main()->locate(QStringLiteral("M_ID"), QStringLiteral("01")));
    m_env.takeShown();
    list.Act_DeleteExecute();
    QVERIFY(m_env.takeShown().join(QLatin1Char('\n')).contains(
        QStringLiteral("尺碼組「01」已被商品款式使用,不能刪除!")));
    QCOMPARE(m_env.count(QStringLiteral("SELECT COUNT(*) FROM D1006 WHERE M_ID = '01'")), 1);
    QCOMPARE(qtyLen(), 4);
    // With the styles gone nothing in D1800 uses group 01 any more, and the same delete must now
    // go through.
    QCOMPARE(m_env.run(QStringLiteral("DELETE FROM D1800")), QStringLiteral("Y"));
    QVERIFY(list.AdoQry_Main()->locate(QStringLiteral("M_ID"), QStringLiteral("01")));
    list.Act_DeleteExecute();
    // Group 06 is left with M0 alone; no slot from 1 to 9 is filled, which is the ELSE 0 case.
    QCOMPARE(qtyLen(), 0);
    // G_CM stays as the log-in set it until the next log-in.
    QCOMPARE(G_CM(), 4);
}

void TestSizeGroups::refusedSizesWriteNothing()
{
    TF3105 list;
    list.InitForm(record(102));
    TF3105_1 *e = list.EditorWindow();
    // Starts as false, so the test also fails when the callback is never run.
    bool stayedOpen = false;
    whenModal([&] {
        e->Edit1->setText(QStringLiteral("09"));
        e->Edit2->setText(QStringLiteral("斷碼"));
        e->M[0]->setText(QStringLiteral("S"));
        e->M[1]->setText(QString());
        e->M[2]->setText(QStringLiteral("M"));
        e->ClickOk();
        // Read before ClickCancel, which closes the editor and lets Act_AddExecute return.
        stayedOpen = e->isVisible();
        e->ClickCancel();
    });
    list.Act_AddExecute();
    QVERIFY(stayedOpen);
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("5:尺碼組必須連續,中間不能空白!")});
    QCOMPARE(m_env.count(QStringLiteral("SELECT COUNT(*) FROM D1006 WHERE M_ID = '09'")), 0);
}

void TestSizeGroups::duplicateCodeRefusedOnLeaving()
{
    // Put in by plain SQL, past the editor and its checks; refusedBatchLeavesTheListRow uses this
    // row later.
    QCOMPARE(
        m_env.run(QStringLiteral("INSERT INTO D1006 (M_ID, M_NAME, M0) VALUES ('77', 'X', 'F');")),
        QStringLiteral("Y"));
    TF3105 list;
    list.InitForm(record(102));
    TF3105_1 *e = list.EditorWindow();
    // Shown without a modal loop, so the test itself can send the keys. ModeAdd matters: in
    // ModeEdit checkCodeOnExit returns at once.
    e->InitForm(zarvo::ui::ModeAdd, list.AdoQry_Main());
    e->show();
    // Keyboard focus needs an active window, and the check hangs on the edit losing focus.
    QApplication::setActiveWindow(e);
    QVERIFY(QTest::qWaitForWindowActive(e));
    e->Edit1->setFocus();
    QTest::keyClicks(e->Edit1, QStringLiteral("77"));
    QTest::keyClick(e->Edit1, Qt::Key_Tab);
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("5:編號已登記!")});
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e->Edit1));
    e->ClickCancel();
}

void TestSizeGroups::refusedBatchLeavesTheListRow()
{
    // A code that slipped past the exit check: the database refuses the batch, the editor stays
    // open and the list keeps its rows as they were.
    TF3105 list;
    list.InitForm(record(102));
    const int before = list.AdoQry_Main()->rowCount();
    const int qty = qtyLen();
    TF3105_1 *e = list.EditorWindow();
    bool stayedOpen = false;
    whenModal([&] {
        e->Edit1->setText(QStringLiteral("77"));
        e->Edit2->setText(QStringLiteral("重複"));
        // Nine sizes fill slots 0 to 8 and would make QTYLEN 8, so the unchanged value at the end
        // shows that the recomputation did not outlive the refused batch.
        e->mclick(QStringLiteral("> 37 38 39 40 41 42 43 44 45"), 0);
        e->ClickOk();
        stayedOpen = e->isVisible();
        e->ClickCancel();
    });
    list.Act_AddExecute();
    QVERIFY(stayedOpen);
    const QStringList shown = m_env.takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(QLatin1String("4:")), qPrintable(shown.first()));
    QCOMPARE(list.AdoQry_Main()->rowCount(), before);
    QCOMPARE(m_env.scalar(QStringLiteral("SELECT M_NAME FROM D1006 WHERE M_ID = '77'")).toString(),
             QStringLiteral("X"));
    QCOMPARE(qtyLen(), qty);
}

QTEST_MAIN(TestSizeGroups)
#include "tst_sizegroups.moc"
