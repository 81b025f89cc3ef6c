// The flat register lists against a real account set: staff (department join, the commission
// ratio on leaving its edit, save and write-back), brands, delivery and sales methods, customers
// and suppliers (editor with its two subjects, list join, filter, the delete with both subjects
// in one batch), and cash and bank accounts (subject check, bank to cash, GetNOID subject).
#include "registersenv.h"

#include "modules/base_data/registers/codenamelists.h"
#include "modules/base_data/registers/partnerlists.h"
#include "modules/base_data/registers/registersql.h"
#include "modules/base_data/registers/tf3112.h"
#include "modules/base_data/registers/tf3122.h"
#include "platform/linkpack/partners/tf3113_1.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace zarvo::registerstest;

// The test functions share one account set and run in the order declared here, so rows saved by
// one are still present in the next. Department B1, region R1 and delivery method 01 from
// initTestCase() are the parents that the later inserts and joins rely on.
class TestFlatLists : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_env.stop(); }
    // Qt Test calls this before each test function and each data row. Both take calls hand over
    // the record and empty it, so a later takeShown() or takeBatches() holds nothing from the row
    // before.
    void init()
    {
        m_env.takeShown();
        m_env.takeBatches();
    }
    void commissionRatioOnLeaving_data();
    void commissionRatioOnLeaving();
    void staffListAndSave();
    void codeNameEditors_data();
    void codeNameEditors();
    void customerEditorAndList();
    void partnerDeleteSendsSubjectsInOneBatch_data();
    void partnerDeleteSendsSubjectsInOneBatch();
    void accounts();

private:
    // A missing row comes back as an empty string here, the same as an empty column. Checks that a
    // row does not exist therefore use m_env.scalar() with isNull().
    QString cell(const QString &sql) { return m_env.scalar(sql).toString(); }
    Env m_env;
};

void TestFlatLists::initTestCase()
{
    QVERIFY2(m_env.start(), qPrintable(m_env.error));
    // Y2 points at department GONE, which is not inserted, to give the staff list a row that its
    // department join must drop. run() answers "Y" on success.
    QCOMPARE(m_env.run(QStringLiteral(
                 "INSERT INTO D1008 (BM_ID, BM_NAME, OID) VALUES ('B1', '銷售部', 'Z');\n"
                 "INSERT INTO D1101 (YW_ID, YW_NAME, BM_ID) VALUES ('Y1', '張三', 'B1'), "
                 "('Y2', '無部門', 'GONE');\n"
                 "INSERT INTO D1002 (ADDR_ID, ADDR_NAME, OID) VALUES ('R1', '華南', 'Z');\n"
                 "INSERT INTO D1011 (SEND_ID, SEND_NAME) VALUES ('01', '自提');")),
             QStringLiteral("Y"));
}

// The limit itself belongs to the accepted side: 1 passes and 1.0001 is refused. The rows do not
// cover zero, negative or non-numeric text.
void TestFlatLists::commissionRatioOnLeaving_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("1.5") << "1.5" << false;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("0.25") << "0.25" << true;
    QTest::newRow("1.0001") << "1.0001" << false;
}

void TestFlatLists::commissionRatioOnLeaving()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    // The editor is used here without its list, so the module key is set by hand and InitForm()
    // gets no dataset to write back to.
    TF3112_1 ed;
    ed.SetModuleKey(QStringLiteral("112"));
    ed.InitForm(QStringLiteral("Add"), nullptr);
    ed.TC->setText(text);
    // DoExit() gets the control that focus is moving to and answers whether the edit may be left.
    // With 1.5 it must answer false and record one message; with 0.25 it must answer true and
    // record none.
    QCOMPARE(ed.TC->DoExit(ed.BDATE), accepted);
    QCOMPARE(m_env.takeShown(),
             accepted ? QStringList()
                      : QStringList{QStringLiteral("提成比不能大于1!應該在0.01~1.00之間")});
    QVERIFY(ed.TC->DoExit(ed.btn_Cancel)); // never towards Cancel
}

void TestFlatLists::staffListAndSave()
{
    TF3112 list;
    // The staff list asks for its filter while InitForm() runs, so the answer has to be armed
    // first.
    acceptNextModal();
    list.InitForm(record(112));
    zarvo::Dataset *ds = list.AdoQry_Main();
    QCOMPARE(ds->rowCount(), 1); // the staff member without a department is not listed
    QCOMPARE(ds->text(QStringLiteral("YW_ID")), QStringLiteral("Y1"));

    TF3112_1 *ed = list.EditorWindow();
    // The list's own dataset is handed to the editor, which is how the saved row appears in the
    // list further down without a refresh.
    ed->InitForm(QStringLiteral("Add"), ds);
    QCOMPARE(ed->TC->text(), QStringLiteral("0"));
    QCOMPARE(ed->BDATE->Date(), zarvo::today());
    ed->Edit1->setText(QStringLiteral("Y3"));
    // The name is typed with blanks around it, and the pinyin code must still come out as LS.
    ed->Edit2->setText(QStringLiteral(" 李四 "));
    ed->BM_ID->setText(QStringLiteral("B1"));
    ed->Edit5->setText(QStringLiteral("中山路1號"));
    ed->Edit6->setText(QStringLiteral("a@b.c"));
    ed->TC->setText(QStringLiteral("0.5"));
    ed->CB1->setChecked(true);
    ed->ClickOk();
    QCOMPARE(cell("SELECT PYM || '|' || ADDR || '|' || EMAIL || '|' || TC || '|' || T || '|' || "
                  "BDATE FROM D1101 WHERE YW_ID='Y3'"),
             QStringLiteral("LS|中山路1號|a@b.c|0.5|1|") +
                 zarvo::today().toString(QStringLiteral("yyyy-MM-dd")));
    // Y1 plus the new Y3. BM_NAME was never typed: the written-back row must carry the joined name
    // of B1, and the dataset must stand on that row.
    QCOMPARE(ds->rowCount(), 2);
    QCOMPARE(ds->text(QStringLiteral("BM_NAME")), QStringLiteral("銷售部"));

    // A ratio above 1 is refused on OK as well.
    ed->InitForm(QStringLiteral("Edit"), ds);
    QCOMPARE(ed->Edit5->text(), QStringLiteral("中山路1號"));
    ed->TC->setText(QStringLiteral("1.5"));
    ed->ClickOk();
    QVERIFY(ed->result() != QDialog::Accepted || !m_env.takeShown().isEmpty());
    // The refused save must leave the stored ratio at 0.5.
    QCOMPARE(cell("SELECT TC FROM D1101 WHERE YW_ID='Y3'"), QStringLiteral("0.5"));
    // The same editor goes on without a new InitForm(), so a refused OK must leave it usable. The
    // value 1 is the highest ratio allowed, and the cleared CB1 must turn T from 1 to 0.
    ed->TC->setText(QStringLiteral("1"));
    ed->CB1->setChecked(false);
    ed->ClickOk();
    QCOMPARE(cell("SELECT TC || '|' || T FROM D1101 WHERE YW_ID='Y3'"), QStringLiteral("1|0"));

    // The filter searches code, name, phone and pinyin.
    acceptNextModal();
    // LS matches the pinyin code of Y3. Y1 was inserted without one and has no LS in its code or
    // name, so the list shrinks from two rows to one.
    list.FilterWindow()->Edit1->setText(QStringLiteral("LS"));
    list.Act_LocateExecute();
    QCOMPARE(ds->rowCount(), 1);
    QCOMPARE(list.CaptionLine(), QStringLiteral("編號/名稱/拼音碼    包含   LS"));
}

// The three modules share one test body; they differ in the table, its code column and the message
// for a code already in use.
void TestFlatLists::codeNameEditors_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("duplicate");
    QTest::newRow("brands") << 109 << "D1009"
                            << "PP_ID"
                            << "品牌編號已登記!";
    QTest::newRow("delivery") << 123 << "D1011"
                              << "SEND_ID"
                              << "送貨方式已登記!";
    QTest::newRow("sales") << 124 << "D1012"
                           << "FF_ID"
                           << "銷售代號已登記!";
}

void TestFlatLists::codeNameEditors()
{
    QFETCH(int, module);
    QFETCH(QString, table);
    QFETCH(QString, code);
    QFETCH(QString, duplicate);
    // EditorWindow() is called on the concrete class, so each branch keeps a typed pointer until
    // the editor is fetched and then hands the list to the unique_ptr. The editor stays a plain
    // pointer that the test never deletes.
    std::unique_ptr<zarvo::registers::TCodeNameList> list;
    zarvo::registers::TCodeNameEditor *ed = nullptr;
    if (module == 109) {
        auto *l = new TF3109;
        l->InitForm(record(module));
        ed = l->EditorWindow();
        list.reset(l);
    } else if (module == 123) {
        auto *l = new TF3123;
        l->InitForm(record(module));
        ed = l->EditorWindow();
        list.reset(l);
    } else {
        auto *l = new TF3124;
        l->InitForm(record(module));
        ed = l->EditorWindow();
        list.reset(l);
    }
    // These lists have no filter action, which is why no modal answer is armed before InitForm()
    // above.
    QVERIFY(!list->Action(QStringLiteral("Act_Locate")));
    zarvo::Dataset *ds = list->AdoQry_Main();
    // Counted relative to the start, since the tables need not be empty: the delivery methods
    // already hold 01 from initTestCase().
    const int before = ds->rowCount();
    ed->InitForm(QStringLiteral("Add"), ds);
    ed->Edit1->setText(QStringLiteral("z9")); // typed as capitals
    QCOMPARE(ed->Edit1->text(), QStringLiteral("Z9"));
    ed->Edit2->setText(QStringLiteral("測試"));
    ed->ClickOk();
    QCOMPARE(ds->rowCount(), before + 1);
    // The table and code column come from the data row, so one query serves all three modules. The
    // pinyin code CS is derived from 測試.
    QCOMPARE(cell(QStringLiteral("SELECT PYM FROM ") + table + QStringLiteral(" WHERE ") + code +
                  QStringLiteral("='Z9'")),
             QStringLiteral("CS"));
    // Changing the name of an existing row must derive the pinyin code again: 樣品 turns CS into YP.
    // The code itself is locked, as it identifies the row.
    ed->InitForm(QStringLiteral("Edit"), ds);
    QVERIFY(ed->Edit1->isReadOnly());
    ed->Edit2->setText(QStringLiteral("樣品"));
    ed->ClickOk();
    QCOMPARE(cell(QStringLiteral("SELECT PYM FROM ") + table + QStringLiteral(" WHERE ") + code +
                  QStringLiteral("='Z9'")),
             QStringLiteral("YP"));
    // Z9 was saved above, so entering it again is a duplicate. It is caught on leaving the code
    // edit, before OK is pressed.
    ed->InitForm(QStringLiteral("Add"), ds);
    ed->Edit1->setText(QStringLiteral("Z9"));
    QVERIFY(!ed->Edit1->DoExit(ed->Edit2));
    QCOMPARE(m_env.takeShown(), QStringList{duplicate});
}

void TestFlatLists::customerEditorAndList()
{
    TF3113 list;
    acceptNextModal();
    list.InitForm(record(113));
    zarvo::Dataset *ds = list.AdoQry_Main();
    QCOMPARE(ds->rowCount(), 0); // the sample customer has no region nor delivery method

    TF3113_1 *ed = list.EditorWindow();
    ed->InitForm(QStringLiteral("Add"), ds);
    ed->Edit1->setText(QStringLiteral("C02"));
    ed->KG_NAME->setText(QStringLiteral("新客戶"));
    // Delivery method 01 exists, so the unknown region R9 is the one reason left to refuse the
    // save.
    ed->ADDR_ID->setText(QStringLiteral("R9"));
    ed->SEND_ID->setText(QStringLiteral("01"));
    ed->ClickOk();
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("所屬區域不存在!")});
    QVERIFY(m_env.scalar(QStringLiteral("SELECT 1 FROM D1102 WHERE KH_GYS_ID='C02'")).isNull());
    ed->ADDR_ID->setText(QStringLiteral("R1"));
    ed->ClickOk();
    // Saving a customer also creates two subjects, numbered by a fixed prefix and the customer
    // code: 1131 + C02 and 2131 + C02.
    QCOMPARE(cell("SELECT KM_IDA || '|' || KM_IDB || '|' || PYM FROM D1102 WHERE KH_GYS_ID='C02'"),
             QStringLiteral("1131C02|2131C02|XKH"));
    // The inner SELECT sorts by km_id before the names are joined, so 1131C02 comes before 2131C02
    // and the text can be compared as a whole.
    QCOMPARE(cell("SELECT group_concat(km_name, ',') FROM (SELECT km_name FROM d601 WHERE km_id "
                  "IN ('1131C02', '2131C02') ORDER BY km_id)"),
             QStringLiteral("新客戶應收帳款,新客戶預收帳款"));
    // The dataset was empty before, so this row came from the editor's write-back. The region and
    // delivery names must be filled in although only their codes were typed.
    QCOMPARE(ds->rowCount(), 1);
    QCOMPARE(ds->text(QStringLiteral("ADDR_NAME")), QStringLiteral("華南"));
    QCOMPARE(ds->text(QStringLiteral("SEND_NAME")), QStringLiteral("自提"));

    // After reading again from the database the list must still show one row, so the written-back
    // row and the query agree.
    list.Act_RefreshExecute();
    QCOMPARE(ds->rowCount(), 1);
    ed->InitForm(QStringLiteral("Edit"), ds);
    QVERIFY(ed->Edit1->isReadOnly());
    // Renaming the customer must rename its subject too: the name in d601 is the customer's name
    // followed by 應收帳款.
    ed->KG_NAME->setText(QStringLiteral("老客戶"));
    ed->ClickOk();
    QCOMPARE(cell("SELECT km_name FROM d601 WHERE km_id='1131C02'"),
             QStringLiteral("老客戶應收帳款"));

    // A customer whose delivery method is gone drops out of the list.
    QCOMPARE(m_env.run(QStringLiteral("INSERT INTO D1102 (KH_GYS_ID, KG_NAME, ADDR_ID, SEND_ID) "
                                      "VALUES ('C03', '孤兒', 'R1', 'XX');")),
             QStringLiteral("Y"));
    acceptNextModal();
    list.Act_LocateExecute();
    // C03 has the valid region R1, so its delivery method XX is what keeps it out; the one row is
    // C02.
    QCOMPARE(ds->rowCount(), 1);
}

// Customers and suppliers use different subject prefixes. An empty kmA or kmB stands for a partner
// whose subject columns are NULL.
void TestFlatLists::partnerDeleteSendsSubjectsInOneBatch_data()
{
    QTest::addColumn<bool>("supplier");
    QTest::addColumn<QString>("kmA");
    QTest::addColumn<QString>("kmB");
    QTest::newRow("customer") << false << "1131D1"
                              << "2131D1";
    QTest::newRow("customer without subjects") << false << ""
                                               << "";
    QTest::newRow("supplier") << true << "2121D1"
                              << "1151D1";
}

void TestFlatLists::partnerDeleteSendsSubjectsInOneBatch()
{
    QFETCH(bool, supplier);
    QFETCH(QString, kmA);
    QFETCH(QString, kmB);
    const QString table = supplier ? QStringLiteral("D1103") : QStringLiteral("D1102");
    // The multi-argument arg() fills all markers in one pass. For the customer row %2 becomes
    // '1131D1' in quotes and %4 the same code bare. Without subjects %2 and %3 become NULL, KEEPA
    // and KEEPB take the places in the second INSERT so that it stays valid, and %6 adds a subject
    // with an empty number for the delete to hit.
    QCOMPARE(
        m_env.run(QStringLiteral("INSERT INTO %1 (KH_GYS_ID, KG_NAME, ADDR_ID, SEND_ID, "
                                 "KM_IDA, KM_IDB) VALUES ('D1', '待刪', 'R1', '01', %2, %3);\n"
                                 "INSERT INTO d601 (km_id, km_name) VALUES ('%4', 'A'), "
                                 "('%5', 'B');\n%6")
                      .arg(table, kmA.isEmpty() ? QStringLiteral("NULL") : "'" + kmA + "'",
                           kmB.isEmpty() ? QStringLiteral("NULL") : "'" + kmB + "'",
                           kmA.isEmpty() ? QStringLiteral("KEEPA") : kmA,
                           kmB.isEmpty() ? QStringLiteral("KEEPB") : kmB,
                           kmA.isEmpty() ? QStringLiteral("INSERT INTO d601 VALUES ('', '空');")
                                         : QString())),
        QStringLiteral("Y"));
    std::unique_ptr<zarvo::registers::TPartnerList> list;
    // One armed answer is enough, since just one of the two lists is opened, and both ask for a
    // filter.
    acceptNextModal();
    if (supplier) {
        auto *l = new TF3114;
        l->InitForm(record(114));
        list.reset(l);
    } else {
        auto *l = new TF3113;
        l->InitForm(record(113));
        list.reset(l);
    }
    zarvo::Dataset *ds = list->AdoQry_Main();
    // The delete works on the current row, so D1 has to be made current first; customers saved by
    // the earlier test may be listed as well.
    QVERIFY(ds->locate(QStringLiteral("KH_GYS_ID"), QStringLiteral("D1")));
    // Drops whatever was sent while the row was inserted and the list opened, so that the count
    // below covers the delete alone.
    m_env.takeBatches();
    list->Act_DeleteExecute();
    const QStringList batches = m_env.takeBatches();
    QCOMPARE(batches.size(), 1);
    const QString batch = batches.first();
    QVERIFY2(batch.contains(QStringLiteral("Where kh_gys_id='D1'")), qPrintable(batch));
    // For the partner without subjects both checks look for km_id='', since its NULL columns must
    // reach the batch as empty strings. contains() is case sensitive, so the spelling of the
    // statement is fixed here too.
    QVERIFY(batch.contains(QStringLiteral("delete from d601 where km_id='") + kmA + "'"));
    QVERIFY(batch.contains(QStringLiteral("delete from d601 where km_id='") + kmB + "'"));
    QVERIFY(m_env
                .scalar(QStringLiteral("SELECT 1 FROM ") + table +
                        QStringLiteral(" WHERE KH_GYS_ID='D1'"))
                .isNull());
    // Covers the subject numbers of all data rows and the empty one. KEEPA and KEEPB are not in
    // the list because the delete must not touch them.
    QCOMPARE(cell("SELECT COUNT(*) FROM d601 WHERE km_id IN ('1131D1','2131D1','2121D1',"
                  "'1151D1','')"),
             QStringLiteral("0"));
    // Removes the fillers again. For rows that did not insert them this deletes nothing and still
    // answers "Y".
    QCOMPARE(m_env.run(QStringLiteral("DELETE FROM d601 WHERE km_id IN ('KEEPA', 'KEEPB');")),
             QStringLiteral("Y"));
}

void TestFlatLists::accounts()
{
    // One subject for each account type: 100201 lies under bank deposits and 100101 under cash.
    QCOMPARE(m_env.run(QStringLiteral("INSERT INTO d601 (km_id, km_name) VALUES "
                                      "('100201', '工商銀行'), ('100101', '備用金');")),
             QStringLiteral("Y"));
    TF3122 list;
    list.InitForm(record(122));
    zarvo::Dataset *ds = list.AdoQry_Main();
    QCOMPARE(ds->rowCount(), 3); // the system accounts 0, 1, 2
    TCB122_1 *ed = list.EditorWindow();

    // The subject must be of the chosen type.
    ed->InitForm(QStringLiteral("Add"), ds);
    QVERIFY(ed->RB1->isChecked());
    // The subject exists in d601, but it is a cash subject while the bank type RB1 is chosen, so
    // leaving the edit must be refused.
    ed->KM_ID->setText(QStringLiteral("100101"));
    QVERIFY(!ed->KM_ID->DoExit(ed->Edit1));
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("該類的科目不存在!")});
    // TestChoice takes the place of the user's pick in the subject list and counts from 0.
    ed->TestChoice = 1; // 1002 itself, then 100201
    ed->KM_IDButtonClick();
    QCOMPARE(ed->KM_ID->text(), QStringLiteral("100201"));
    QVERIFY(ed->KM_ID->DoExit(ed->Edit1));

    // A new account keeps the number GetNOID draws for its subject.
    ed->Edit1->setText(QStringLiteral("B1"));
    ed->Edit2->setText(QStringLiteral("工商"));
    ed->Edit3->setText(QStringLiteral("6222"));
    ed->Edit4->setText(QStringLiteral("工商銀行中山支行"));
    ed->ClickOk();
    const QString subject = cell("SELECT KM_ID FROM D1010 WHERE JY_ID='B1'");
    QVERIFY(!subject.isEmpty());
    QVERIFY(subject != QLatin1String("100201"));
    // The editor must show the number that was stored, not the 100201 that was picked before OK.
    QCOMPARE(ed->KM_ID->text(), subject);
    QCOMPARE(cell("SELECT CLASSID || '|' || YH_NUM || '|' || PYM FROM D1010 WHERE JY_ID='B1'"),
             QStringLiteral("1|6222|GS"));
    QCOMPARE(ds->text(QStringLiteral("CLSNAME")), QStringLiteral("銀行存款"));

    // Bank to cash clears the bank number and name.
    ed->InitForm(QStringLiteral("Edit"), ds);
    QVERIFY(ed->RB1->isChecked());
    ed->RB2->setChecked(true);
    // The subject has to change along with the type, as the old one belongs to the bank type. When
    // editing, the typed 100101 is stored as it is; no new number is drawn as on Add.
    ed->KM_ID->setText(QStringLiteral("100101"));
    ed->ClickOk();
    // In SQL a NULL operand makes the whole || chain NULL, so "0|||100101" also shows that the
    // bank number and name are stored as empty strings and not as NULL.
    QCOMPARE(cell("SELECT CLASSID || '|' || YH_NUM || '|' || YH_NAME || '|' || KM_ID FROM D1010 "
                  "WHERE JY_ID='B1'"),
             QStringLiteral("0|||100101"));
    QCOMPARE(ds->text(QStringLiteral("CLSNAME")), QStringLiteral("現金"));

    // A system account opened for editing shows the bank type and saves CLASSID 1.
    QVERIFY(ds->locate(QStringLiteral("JY_ID"), QStringLiteral("2")));
    ed->InitForm(QStringLiteral("Edit"), ds);
    QVERIFY(ed->RB1->isChecked());
    // Nothing is changed between opening and OK, so the stored type comes from what InitForm()
    // preselected.
    ed->ClickOk();
    QCOMPARE(cell("SELECT CLASSID FROM D1010 WHERE JY_ID='2'"), QStringLiteral("1"));
}

QTEST_MAIN(TestFlatLists)
#include "tst_flatlists.moc"
