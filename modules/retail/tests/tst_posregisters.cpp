// The lists the till reads against a real account set: redemption options (signs, the copy, the
// order), shifts (codes in capitals, duplicates, deletes of shifts in use) and terminals (an edit
// moves only EDATE, a refused save keeps the editor open, no adding, deletes of terminals in use).
#include "retailenv.h"

#include "modules/retail/windows/posregisters.h"
#include "platform/kemo/ui/grid.h"

#include <QCheckBox>
#include <QLabel>
#include <QtTest>

using namespace zarvo::retailtest;

// The slots run in the order they are declared and share one database, so rows that one test adds,
// changes or deletes are still there for the next. Each test opens its own list, takes the editor
// from that list and checks three places: the table through SQL, the list's dataset, and the
// messages shown.
class TestPosRegisters : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_env.stop(); }
    void init()
    {
        // Reading the texts here drops what an earlier test left behind. The tests compare whole
        // lists of messages, so one left over would fail the next comparison.
        m_env.texts();
        // Deleting an unused row asks a question first. With "y" as the standing answer the delete
        // goes through, which the shift A1 and the terminal 003 rely on.
        m_env.answer = QLatin1Char('y');
    }
    void redemptionPoints_data();
    void redemptionPoints();
    void redemptionSaveCopyAndOrder();
    void shifts();
    void usedRowsAreNotDeleted_data();
    void usedRowsAreNotDeleted();
    void terminalEdit();
    void terminalRefusedSaveKeepsEditor();

private:
    Env m_env;
};

void TestPosRegisters::initTestCase()
{
    // Each use is set up on its own: shift 7 and terminal 001 appear only in the bill of D712,
    // shift 8 and terminal 002 only in the hand-over of D703, and terminal 003 in neither. If this
    // start fails, Qt Test runs none of the test functions.
    QVERIFY2(m_env.start(QStringLiteral(
                 "INSERT INTO D701 (ZD_ID, ZD_NAME, ZD_KEY, CK_ID, BDATE, EDATE, T, DB) VALUES "
                 "('001', '一號機', '0011234', '01', '2025-03-01 08:00:00', '2025-03-01 08:00:00', "
                 "0, 1), ('002', '二號機', '0025678', '02', '2025-04-01 08:00:00', "
                 "'2025-04-01 08:00:00', 0, 0), ('003', '三號機', '0039999', '01', "
                 "'2025-05-01 08:00:00', '2025-05-01 08:00:00', 0, 0);\n"
                 "INSERT INTO D711 (CLASSID, CLASSNAME) VALUES ('7', '夜班'), ('8', '空班');\n"
                 "INSERT INTO D712 (NOID, CK_ID, ZD_ID, CLASSID, BDATE) VALUES "
                 "('00100000001', '01', '001', '7', '2026-01-01 10:00:00');\n"
                 "INSERT INTO D703 (NOID, ZD_ID, CLASSID) VALUES (1, '002', '8');\n")),
             qPrintable(m_env.error));
}

// An empty message stands for a row that must be saved; otherwise it is the one text expected with
// the refusal. Points must be below 0 and cash 0 or below, so -100 with -10 passes and -100 with
// 10 does not. Text that is no number gets the same answer as 0 points.
void TestPosRegisters::redemptionPoints_data()
{
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("message");
    QTest::newRow("gift") << "-100" << "0" << "";
    QTest::newRow("voucher") << "-100" << "-10" << "";
    QTest::newRow("zero points") << "0" << "0" << "【積分】不可為0,!";
    QTest::newRow("no number") << "abc" << "0" << "【積分】不可為0,!";
    QTest::newRow("points above 0") << "100" << "0" << "【積分】必須為負數(換購扣減積分)!";
    QTest::newRow("cash above 0") << "-100" << "10" << "【代金】不可大於0!";
    QTest::newRow("cash blank") << "-100" << "" << "代金不能為空!";
}

void TestPosRegisters::redemptionPoints()
{
    QFETCH(QString, points);
    QFETCH(QString, cash);
    QFETCH(QString, message);
    TF3718 list;
    list.InitForm(record(718));
    zarvo::Dataset *ds = list.AdoQry_Main();
    // The count is taken afresh for each data row because accepted rows stay in the table: after
    // "gift" is saved, "voucher" starts from one more.
    const int before = m_env.count(QStringLiteral("SELECT COUNT(*) FROM D705"));
    TF3718_1 *ed = list.EditorWindow();
    ed->InitForm(QStringLiteral("Add"), ds);
    QCOMPARE(ed->FirstFocus(), ed->VIPF);
    ed->VIPF->setText(points);
    ed->VIPFM->setText(cash);
    ed->NOTE->setText(QStringLiteral("測試"));
    ed->ClickOk();
    if (message.isEmpty()) {
        QCOMPARE(ed->result(), int(QDialog::Accepted));
        QCOMPARE(m_env.count(QStringLiteral("SELECT COUNT(*) FROM D705")), before + 1);
        QVERIFY(m_env.texts().isEmpty());
    } else {
        QVERIFY(ed->result() != QDialog::Accepted);
        QCOMPARE(m_env.count(QStringLiteral("SELECT COUNT(*) FROM D705")), before);
        // Comparing the whole list also proves that a refusal shows one message and no second one
        // after it.
        QCOMPARE(m_env.texts(), QStringList{message});
    }
}

void TestPosRegisters::redemptionSaveCopyAndOrder()
{
    // Removes the options saved by the data rows before, so that the count of 2 and the row
    // positions 0 and 1 further down are known.
    QCOMPARE(m_env.run(QStringLiteral("DELETE FROM D705")), QStringLiteral("Y"));
    TF3718 list;
    list.InitForm(record(718));
    zarvo::Dataset *ds = list.AdoQry_Main();
    TF3718_1 *ed = list.EditorWindow();
    ed->InitForm(QStringLiteral("Add"), ds);
    ed->VIPF->setText(QStringLiteral("-300"));
    ed->VIPFM->setText(QStringLiteral("-30"));
    ed->NOTE->setText(QStringLiteral("300分抵30元"));
    ed->ClickOk();
    // After the save the dataset stands on the new row, so its ID is the key just given. The steps
    // that follow copy and edit that current row without locating it.
    const QString first = ds->text(QStringLiteral("ID"));
    QVERIFY(first.startsWith(QLatin1Char('{')));
    // The copy gets a new key and the copied values.
    ed->InitForm(QStringLiteral("CopyAdd"), ds);
    // The editor shows the number with two decimals, although -300 was typed.
    QCOMPARE(ed->VIPF->text(), QStringLiteral("-300.00"));
    QCOMPARE(ed->NOTE->text(), QStringLiteral("300分抵30元"));
    ed->VIPF->setText(QStringLiteral("-100"));
    ed->ClickOk();
    const QString second = ds->text(QStringLiteral("ID"));
    QVERIFY(second != first);
    // The three columns are joined into one text, so a single comparison covers the changed points
    // (-100) and the two values taken over from the copied row (-30 and the note).
    QCOMPARE(m_env.cell(QStringLiteral("SELECT VIPF||'|'||VIPFM||'|'||NOTE FROM D705 WHERE ID='") +
                        second + QLatin1Char('\'')),
             QStringLiteral("-100|-30|300分抵30元"));
    // An edit changes the row of its key.
    ed->InitForm(QStringLiteral("Edit"), ds);
    ed->NOTE->setText(QStringLiteral("100分抵30元"));
    ed->ClickOk();
    QCOMPARE(m_env.cell(QStringLiteral("SELECT NOTE FROM D705 WHERE ID='") + second +
                        QLatin1Char('\'')),
             QStringLiteral("100分抵30元"));
    // Still two rows after three saves: the edit updated its row and inserted nothing.
    QCOMPARE(m_env.count(QStringLiteral("SELECT COUNT(*) FROM D705")), 2);
    // Loaded again: by points, descending.
    list.Act_RefreshExecute();
    // The rows were saved as -300 and then -100, so this order can't come from the order of
    // saving: -100 is the greater number and leads when points descend.
    QCOMPARE(ds->value(0, QStringLiteral("VIPF")).toDouble(), -100.0);
    QCOMPARE(ds->value(1, QStringLiteral("VIPF")).toDouble(), -300.0);
    QVERIFY(!list.Action(QStringLiteral("Act_Locate")));
}

// One shift goes through its whole life here. Every step works on the dataset's current row, which
// stays on A1 from the first save to the delete, and the delete leaves D711 as the test found it.
void TestPosRegisters::shifts()
{
    TF3711 list;
    list.InitForm(record(711));
    zarvo::Dataset *ds = list.AdoQry_Main();
    TF3711_1 *ed = list.EditorWindow();
    ed->InitForm(QStringLiteral("Add"), ds);
    QCOMPARE(ed->FirstFocus(), ed->Edit1);
    ed->Edit1->setText(QStringLiteral("a1"));
    // The capitals are there as soon as the text is set, before the field is left or the shift
    // saved.
    QCOMPARE(ed->Edit1->text(), QStringLiteral("A1"));
    ed->Edit2->setText(QStringLiteral("早午班"));
    ed->ClickOk();
    QCOMPARE(m_env.cell(QStringLiteral("SELECT CLASSNAME FROM D711 WHERE CLASSID='A1'")),
             QStringLiteral("早午班"));
    QCOMPARE(ds->text(QStringLiteral("CLASSID")), QStringLiteral("A1"));
    // A second shift with that code.
    ed->InitForm(QStringLiteral("CopyAdd"), ds);
    QCOMPARE(ed->Edit1->text(), QStringLiteral("A1")); // the copy takes the code too
    // The duplicate is caught on leaving the code field for the name, not on saving. The false
    // result means that the field may not be left.
    QVERIFY(!ed->Edit1->DoExit(ed->Edit2));
    QCOMPARE(m_env.texts(), QStringList{QStringLiteral("班次編號已登記!")});
    // An edit keeps the code.
    ed->InitForm(QStringLiteral("Edit"), ds);
    QVERIFY(ed->Edit1->isReadOnly());
    QCOMPARE(ed->FirstFocus(), ed->Edit2);
    ed->Edit2->setText(QStringLiteral("午班"));
    ed->ClickOk();
    QCOMPARE(m_env.cell(QStringLiteral("SELECT CLASSNAME FROM D711 WHERE CLASSID='A1'")),
             QStringLiteral("午班"));
    // An unused shift is deleted.
    list.Act_DeleteExecute();
    QCOMPARE(m_env.count(QStringLiteral("SELECT COUNT(*) FROM D711 WHERE CLASSID='A1'")), 0);
}

// The two kinds of use are tried separately for shifts and for terminals, since bills and
// hand-overs are in different tables; a check of one table alone would fail a row here.
void TestPosRegisters::usedRowsAreNotDeleted_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("shift of a bill") << 711 << "7" << "此班次已有POS銷售單或交班記錄,不能刪除!";
    QTest::newRow("shift of a hand-over") << 711 << "8" << "此班次已有POS銷售單或交班記錄,不能刪除!";
    QTest::newRow("terminal of a bill") << 712 << "001" << "此終端已有POS銷售單或交班記錄,不能刪除!";
    QTest::newRow("terminal of a hand-over") << 712 << "002" << "此終端已有POS銷售單或交班記錄,不能刪除!";
    // Here the text is the question before a delete, not a refusal. It is answered with "y", so
    // terminal 003 is gone for the tests that follow; they use 001 and 002.
    QTest::newRow("unused terminal") << 712 << "003" << "確定要刪除當前記錄「003」嗎?";
}

void TestPosRegisters::usedRowsAreNotDeleted()
{
    QFETCH(int, module);
    QFETCH(QString, code);
    QFETCH(QString, message);
    std::unique_ptr<zarvo::registers::TCodeNameList> list;
    QString table, key;
    if (module == 711) {
        auto *l = new TF3711;
        l->InitForm(record(711));
        list.reset(l);
        table = QStringLiteral("D711");
        key = QStringLiteral("CLASSID");
    } else {
        auto *l = new tF3712;
        l->InitForm(record(712));
        list.reset(l);
        table = QStringLiteral("D701");
        key = QStringLiteral("ZD_ID");
    }
    // The delete takes the current row, so the dataset has to stand on the wanted code first.
    QVERIFY(list->AdoQry_Main()->locate(key, code));
    list->Act_DeleteExecute();
    QCOMPARE(m_env.texts(), QStringList{message});
    // Only the question begins with these two characters. Codes 7, 8, 001 and 002 therefore have
    // to be found once afterwards, and 003 not at all.
    const bool used = !message.startsWith(QStringLiteral("確定"));
    QCOMPARE(m_env.count(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") +
                         key + QStringLiteral("='") + code + QLatin1Char('\'')),
             used ? 1 : 0);
}

void TestPosRegisters::terminalEdit()
{
    tF3712 list;
    list.InitForm(record(712));
    // Terminals come from the till's registration.
    QVERIFY(!list.Action(QStringLiteral("Act_Add")));
    QVERIFY(!list.Action(QStringLiteral("Act_CopyAdd")));
    zarvo::Dataset *ds = list.AdoQry_Main();
    QVERIFY(ds->locate(QStringLiteral("ZD_ID"), QStringLiteral("001")));
    // The fixture stores only warehouse code 01 with the terminal; the name is looked up for the
    // list.
    QCOMPARE(ds->text(QStringLiteral("CK_NAME")), QStringLiteral("總倉"));
    TF3712_1 *ed = list.EditorWindow();
    ed->InitForm(QStringLiteral("Edit"), ds);
    QVERIFY(ed->Edit1->isReadOnly());
    QCOMPARE(ed->FirstFocus(), ed->Edit2);
    // The editor shows the day alone. The comparison after the save proves that the stored
    // 08:00:00 is not lost by this.
    QCOMPARE(ed->BDATE->text(), QStringLiteral("2025-03-01"));
    QVERIFY(ed->DB->isChecked());
    ed->Edit2->setText(QStringLiteral("收銀一"));
    ed->CK_ID->setText(QStringLiteral("02"));
    ed->T->setChecked(true);
    ed->DB->setChecked(false);
    // Taken before the save as year to second in fixed widths, so comparing the texts compares the
    // times. A save within the same second gives an equal text, hence "not earlier" in the check
    // below.
    const QString before = zarvo::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const int terminals = m_env.count(QStringLiteral("SELECT COUNT(*) FROM D701"));
    ed->ClickOk();
    QCOMPARE(ed->result(), int(QDialog::Accepted));
    QCOMPARE(m_env.cell(QStringLiteral("SELECT ZD_ID||'|'||ZD_NAME||'|'||ZD_KEY||'|'||CK_ID||'|'||"
                                       "BDATE||'|'||T||'|'||DB FROM D701 WHERE ZD_ID='001'")),
             QStringLiteral("001|收銀一|0011234|02|2025-03-01 08:00:00|1|0"));
    QVERIFY(m_env.cell(QStringLiteral("SELECT EDATE FROM D701 WHERE ZD_ID='001'")) >= before);
    QCOMPARE(m_env.count(QStringLiteral("SELECT COUNT(*) FROM D701")), terminals);
    QCOMPARE(ds->text(QStringLiteral("ZD_NAME")), QStringLiteral("收銀一"));
    // The list shows the name of the new warehouse 02 right after the save, with no refresh in
    // between.
    QCOMPARE(ds->text(QStringLiteral("CK_NAME")), QStringLiteral("門市"));
    QCOMPARE(ds->text(QStringLiteral("EDATE")), QStringLiteral("2025-03-01 08:00:00")); // not written back
}

void TestPosRegisters::terminalRefusedSaveKeepsEditor()
{
    tF3712 list;
    list.InitForm(record(712));
    zarvo::Dataset *ds = list.AdoQry_Main();
    QVERIFY(ds->locate(QStringLiteral("ZD_ID"), QStringLiteral("002")));
    TF3712_1 *ed = list.EditorWindow();
    ed->InitForm(QStringLiteral("Edit"), ds);
    ed->Edit2->setText(QStringLiteral("改名"));
    // The edit of terminal 001 in the test before left its key alone, so this key is still taken.
    ed->Edit3->setText(QStringLiteral("0011234")); // the key of terminal 001
    // The check for a visible editor means something only if the editor was on the screen before
    // the save was tried.
    activate(ed);
    ed->ClickOk();
    QVERIFY(ed->isVisible());
    QCOMPARE(m_env.texts().size(), 1);
    // Neither the new name nor the key may reach the list, although only the key is at fault: a
    // refused save changes nothing.
    QCOMPARE(ds->text(QStringLiteral("ZD_NAME")), QStringLiteral("二號機"));
    QCOMPARE(ds->text(QStringLiteral("ZD_KEY")), QStringLiteral("0025678"));
    QCOMPARE(m_env.cell(QStringLiteral("SELECT ZD_NAME||'|'||ZD_KEY FROM D701 WHERE ZD_ID='002'")),
             QStringLiteral("二號機|0025678"));
    ed->ClickCancel();
}

// The class with Q_OBJECT is declared in this source and not in a header, so the generated moc
// code has to be included after it.
QTEST_MAIN(TestPosRegisters)
#include "tst_posregisters.moc"
