// The warehouse tree, its editor and the per-user rights dialog against a real account set: the
// nature of a new warehouse, the agent without a customer, rights written with the save
// (W ticked and R cleared, Cancel then save, read-only), the group column, the purchase receipt
// list of a user limited to one warehouse, and a screenshot of the tree with its rights dialog.
#include "registersenv.h"

#include "modules/base_data/registers/codetrees.h"
#include "modules/base_data/registers/tf3107.h"

#ifdef REGISTERS_WITH_TRADE
#include "modules/trade/windows/receiptsql.h"
#include "modules/trade/windows/u3201.h"
#endif

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace zarvo::registerstest;

// One account set serves all test functions, which run in declared order and leave their
// warehouses behind. The first one counts the top-level nodes and so needs the untouched tree;
// those that need known rights empty SYS_USER_CK themselves.
class TestWarehouses : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_env.stop(); }
    // The warehouse check and the current user are globals that limitedUserSeesOnlyItsReceipts()
    // changes. A failing check leaves that function before it restores them, so they are set again
    // before every test. Batches are not dropped here, which is why the tests look at the last
    // one.
    void init()
    {
        m_env.takeShown();
        G_CHKCK() = true;
        G_UserId() = QStringLiteral("admin");
    }
    void newOwnWarehouseAndAgent();
    void rightsWrittenWithTheSave();
    void cancelledRightsRewriteAsLoaded();
    void readOnlyRightsAndGroupColumn();
    void limitedUserSeesOnlyItsReceipts();
    void treesCountStylesAndBarcodes();
    void screenshotOfTreeAndRights();

private:
    QString cell(const QString &sql) { return m_env.scalar(sql).toString(); }
    // Gives the rights of a warehouse as text sorted by user: "u1:1,u2:0" means u1 has W and u2
    // has a row without it. A warehouse with no rows gives an empty string.
    QString rightsOf(const QString &ck)
    {
        return cell(QStringLiteral("SELECT group_concat(USER_ID || ':' || W, ',') FROM (SELECT "
                                   "USER_ID, W FROM SYS_USER_CK WHERE CK_ID='") +
                    ck + QStringLiteral("' ORDER BY USER_ID)"));
    }
    // Finds the grid row of a user by column 1, the user code; -1 means the user is not listed. In
    // the same grid column 0 is the group, 3 the R tick and 4 the W tick.
    int rowOf(TF3107_2 *d, const QString &user)
    {
        for (int r = 0; r < d->DBGridEh->rowCount(); ++r) {
            if (d->DBGridEh->item(r, 1)->text() == user)
                return r;
        }
        return -1;
    }
    Env m_env;
};

void TestWarehouses::initTestCase()
{
    QVERIFY2(m_env.start(), qPrintable(m_env.error));
    // u1, u2 and u3 fall into one group and x into another, while old has T = 0 and must not be
    // offered in the rights dialog.
    QCOMPARE(m_env.run(QStringLiteral(
                 "INSERT INTO SYS_USER (USER_ID, USER_NAME, T) VALUES ('u1', '甲', 1), "
                 "('u2', '乙', 1), ('u3', '丙', 1), ('x', '丁', 1), ('old', '離職', 0);")),
             QStringLiteral("Y"));
}

void TestWarehouses::newOwnWarehouseAndAgent()
{
    TF3107 list;
    list.InitForm(record(107));
    QCOMPARE(list.TreeView()->topLevelItemCount(), 2);
    QCOMPARE(list.FindNode(QStringLiteral("01"))->text(0), QStringLiteral("01 總倉    (0/0)"));
    // 01 is the current node, yet the warehouse added below must be stored with OID Z, at the top
    // level, and not beneath 01.
    list.TreeView()->setCurrentItem(list.FindNode(QStringLiteral("01")));
    TF3107_1 *ed = list.EditorWindow();
    ed->InitForm(QStringLiteral("Add"), &list);
    // A new warehouse starts as the own kind, so the agent choices and the customer are locked
    // until G2 is chosen.
    QVERIFY(ed->G1->isChecked());
    QVERIFY(ed->G2_1->isChecked());
    QVERIFY(!ed->G2_2->isEnabled());
    QVERIFY(!ed->KH_GYS_ID->isEnabled());
    ed->Edit1->setText(QStringLiteral("03"));
    ed->Edit3->setText(QStringLiteral(" 分店 "));
    ed->ClickOk();
    // coalesce() makes the missing customer visible as the word NULL; without it the whole ||
    // chain would be NULL. The blanks around the name must be gone from the stored text.
    QCOMPARE(cell("SELECT coalesce(KH_GYS_ID, 'NULL') || '|' || G1 || '|' || G2 || '|' || OID || "
                  "'|' || CK_NAME || '|' || PYM FROM D1007 WHERE CK_ID='03'"),
             QStringLiteral("NULL|0|0|Z|分店|FD"));
    // No rights dialog was opened: the save wrote no rights.
    QCOMPARE(rightsOf(QStringLiteral("03")), QString());

    // An agent needs its customer.
    ed->InitForm(QStringLiteral("Add"), &list);
    ed->Edit1->setText(QStringLiteral("04"));
    ed->Edit3->setText(QStringLiteral("代理店"));
    // click() emits clicked() as a user's click does, while setChecked() would emit just
    // toggled(). The agent choices must be unlocked right afterwards.
    ed->G2->click();
    QVERIFY(ed->G2_2->isEnabled() && ed->KH_GYS_ID->isEnabled());
    ed->G2_3->setChecked(true);
    ed->ClickOk();
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("請輸入代理商!")});
    QVERIFY(m_env.scalar(QStringLiteral("SELECT CK_ID FROM D1007 WHERE CK_ID='04'")).isNull());
    // The refused editor is still filled in, so adding the customer is enough for the second OK.
    // The agent kind is stored as G1 = 1 and the choice G2_3 as G2 = 2.
    ed->KH_GYS_ID->setText(QStringLiteral("C01"));
    ed->ClickOk();
    QCOMPARE(cell("SELECT KH_GYS_ID || '|' || G1 || '|' || G2 FROM D1007 WHERE CK_ID='04'"),
             QStringLiteral("C01|1|2"));

    // Editing locks the nature; the customer's name comes with the row.
    list.TreeView()->setCurrentItem(list.FindNode(QStringLiteral("04")));
    ed->InitForm(QStringLiteral("Edit"), &list);
    QVERIFY(ed->Edit1->isReadOnly());
    QVERIFY(!ed->G1->isEnabled() && !ed->G2->isEnabled());
    QVERIFY(ed->G2->isChecked() && ed->G2_3->isChecked());
    // The label is filled by InitForm() itself, without entering or leaving the customer edit.
    QCOMPARE(ed->KH_GYS_ID->NameLabel->text(), QStringLiteral("樣品客戶"));
}

void TestWarehouses::rightsWrittenWithTheSave()
{
    TF3107 list;
    list.InitForm(record(107));
    list.TreeView()->setCurrentItem(list.FindNode(QStringLiteral("02")));
    TF3107_1 *ed = list.EditorWindow();
    ed->InitForm(QStringLiteral("Edit"), &list);
    // The editor is never shown in this test, so isVisible() would be false for all its children.
    // isVisibleTo() answers whether the button would appear once the editor does.
    QVERIFY(ed->BTN_QS->isVisibleTo(ed));
    TF3107_2 *rights = ed->RightsDialog();
    // The steps are registered before the button is pressed, because BTN_QSClick() returns after
    // the modal dialog has closed.
    whenModal(rights, [this, rights] {
        const int u1 = rowOf(rights, QStringLiteral("u1"));
        const int u2 = rowOf(rights, QStringLiteral("u2"));
        rights->setTick(u1, QStringLiteral("W"), true);
        QCOMPARE(rights->DBGridEh->item(u1, 3)->checkState(), Qt::Checked); // W ticks R
        // Clearing R after W was ticked must not cost u1 the row: the save below still writes
        // u1:1. u2 gets R alone and is written as u2:0.
        rights->setTick(u1, QStringLiteral("R"), false);
        rights->setTick(u2, QStringLiteral("R"), true);
        rights->ClickOk();
    });
    ed->BTN_QSClick();
    QVERIFY(ed->btn_ok->isEnabled());
    QCOMPARE(rightsOf(QStringLiteral("02")), QString()); // nothing before the save
    // OK in the dialog just keeps the ticks; the editor's own OK is what sends them.
    ed->ClickOk();
    QCOMPARE(rightsOf(QStringLiteral("02")), QStringLiteral("u1:1,u2:0"));
    QVERIFY(m_env.takeShown().isEmpty());
    // The rights went out in the warehouse's own batch.
    const QStringList batches = m_env.takeBatches();
    // Earlier tests may have left batches in the record, so the last one is the save just made.
    QVERIFY(!batches.isEmpty());
    QVERIFY(batches.last().contains(QStringLiteral("UPDATE D1007")));
    // The warehouse's old rights are deleted in the same batch that writes the new ones, so the
    // ticks replace the stored rows and do not add to them.
    QVERIFY(batches.last().contains(QStringLiteral("DELETE FROM SYS_USER_CK WHERE CK_ID='02'")));

    // "清空" clears every tick; saving then removes the warehouse's rights.
    ed->InitForm(QStringLiteral("Edit"), &list);
    whenModal(rights, [rights] {
        rights->BTN_CLEARClick();
        rights->ClickOk();
    });
    ed->BTN_QSClick();
    ed->ClickOk();
    QCOMPARE(rightsOf(QStringLiteral("02")), QString());
}

// Opening the rights dialog is enough to make the next save write the rights, even after Cancel.
// It must then write the rows as they were loaded, not the ticks changed before Cancel.
void TestWarehouses::cancelledRightsRewriteAsLoaded()
{
    // Starts from known rights. The values stand in the order user, warehouse, W.
    QCOMPARE(m_env.run(QStringLiteral("DELETE FROM SYS_USER_CK;\nINSERT INTO SYS_USER_CK VALUES "
                                      "('u1', '01', 0), ('u2', '01', 1), ('u3', '02', 1);")),
             QStringLiteral("Y"));
    TF3107 list;
    list.InitForm(record(107));
    list.TreeView()->setCurrentItem(list.FindNode(QStringLiteral("01")));
    TF3107_1 *ed = list.EditorWindow();
    ed->InitForm(QStringLiteral("Edit"), &list);
    TF3107_2 *rights = ed->RightsDialog();
    whenModal(rights, [this, rights] {
        const int u1 = rowOf(rights, QStringLiteral("u1"));
        // A stored row with W = 0 shows as R ticked and W clear.
        QCOMPARE(rights->DBGridEh->item(u1, 3)->checkState(), Qt::Checked);
        QCOMPARE(rights->DBGridEh->item(u1, 4)->checkState(), Qt::Unchecked);
        rights->setTick(u1, QStringLiteral("W"), true);
        // With OK these two steps would take u2's rights away; after Cancel u2 must keep W = 1.
        rights->setTick(rowOf(rights, QStringLiteral("u2")), QStringLiteral("R"), false);
        rights->setTick(rowOf(rights, QStringLiteral("u2")), QStringLiteral("W"), false);
        rights->ClickCancel();
    });
    ed->BTN_QSClick();
    ed->ClickOk();
    QCOMPARE(rightsOf(QStringLiteral("01")), QStringLiteral("u1:0,u2:1"));
    QCOMPARE(rightsOf(QStringLiteral("02")), QStringLiteral("u3:1"));
    const QStringList batches = m_env.takeBatches();
    // Unchanged text in the table alone could also mean that nothing was sent; the INSERT
    // statements show that the rows were really rewritten.
    QVERIFY(
        batches.last().contains(QStringLiteral("INSERT INTO SYS_USER_CK VALUES ('u1','01',0)")));
    QVERIFY(
        batches.last().contains(QStringLiteral("INSERT INTO SYS_USER_CK VALUES ('u2','01',1)")));

    // Another warehouse saved without opening the dialog writes no rights.
    list.TreeView()->setCurrentItem(list.FindNode(QStringLiteral("02")));
    ed->InitForm(QStringLiteral("Edit"), &list);
    ed->ClickOk();
    // The record was emptied above, so this batch belongs to the save of 02. The same editor had
    // its dialog open for 01 before, and InitForm() must have dropped that state.
    QVERIFY(!m_env.takeBatches().last().contains(QStringLiteral("SYS_USER_CK")));
    QCOMPARE(rightsOf(QStringLiteral("02")), QStringLiteral("u3:1"));
}

void TestWarehouses::readOnlyRightsAndGroupColumn()
{
    TF3107 list;
    list.InitForm(record(107));
    list.TreeView()->setCurrentItem(list.FindNode(QStringLiteral("01")));
    TF3107_1 *ed = list.EditorWindow();
    ed->InitForm(QStringLiteral("ReadOnly"), &list);
    // The rights stay open to viewing in read-only mode; the dialog itself locks its OK button and
    // its ticks.
    QVERIFY(ed->BTN_QS->isEnabled());
    TF3107_2 *rights = ed->RightsDialog();
    // Set inside the lambda and tested after the dialog closes. Without it the test would pass if
    // the dialog never opened, and a failed check in the lambda leaves just the lambda.
    bool checked = false;
    whenModal(rights, [&, rights] {
        QVERIFY(!rights->btn_ok->isEnabled());
        QVERIFY(!rights->BTN_CLEAR->isVisible());
        const int x = rowOf(rights, QStringLiteral("x"));
        QCOMPARE(rights->DBGridEh->item(x, 0)->text(), QStringLiteral("x"));
        QVERIFY(!(rights->DBGridEh->item(x, 4)->flags() & Qt::ItemIsUserCheckable));
        // u1, u2, u3 share the group "u1".."u3"; the inactive user is not listed.
        QCOMPARE(rowOf(rights, QStringLiteral("old")), -1);
        checked = true;
        rights->ClickCancel();
    });
    ed->BTN_QSClick();
    QVERIFY(checked);

    // A repeated group is drawn once.
    QCOMPARE(m_env.run(QStringLiteral("INSERT INTO SYS_USER (USER_ID, USER_NAME, T) "
                                      "VALUES ('u10', '甲十', 1);")),
             QStringLiteral("Y"));
    ed->InitForm(QStringLiteral("Edit"), &list);
    // Calling init() directly fills the grid without running the dialog modally, so the rows can
    // be read straight away.
    rights->init(QStringLiteral("02"), false);
    const int u1 = rowOf(rights, QStringLiteral("u1"));
    QCOMPARE(rights->DBGridEh->item(u1, 0)->text(), QStringLiteral("u1"));
    QCOMPARE(rights->DBGridEh->item(u1 + 1, 1)->text(), QStringLiteral("u10"));
    QCOMPARE(rights->DBGridEh->item(u1 + 1, 0)->text(), QString());
    // Takes the extra user out again so that the later tests find the users from initTestCase().
    QCOMPARE(m_env.run(QStringLiteral("DELETE FROM SYS_USER WHERE USER_ID='u10';")),
             QStringLiteral("Y"));
}

void TestWarehouses::limitedUserSeesOnlyItsReceipts()
{
    const QString today = zarvo::today().toString(QStringLiteral("yyyy-MM-dd"));
    // One receipt per warehouse: R0001 in 01 and R0002 in 02. u1 starts with rights on 02, so the
    // dialog steps below have to move them to 01 for the result to be right. arg() puts today's
    // date in both places of %1.
    QCOMPARE(
        m_env.run(QStringLiteral(
                      "INSERT INTO D1011 (SEND_ID, SEND_NAME) VALUES ('01', '自提');\n"
                      "INSERT INTO D1008 (BM_ID, BM_NAME, OID) VALUES ('B1', '採購部', 'Z');\n"
                      "INSERT INTO D1101 (YW_ID, YW_NAME, BM_ID) VALUES ('Y1', '業務', 'B1');\n"
                      "INSERT INTO D8101 (NOID, T, KH_GYS_ID, CK_ID, BDATE, SEND_ID, YW_ID, JY_ID, "
                      "USER_ID) VALUES ('R0001', 1, 'S01', '01', '%1', '01', 'Y1', '1', 'admin'), "
                      "('R0002', 1, 'S01', '02', '%1', '01', 'Y1', '1', 'admin');\n"
                      "DELETE FROM SYS_USER_CK;\n"
                      "INSERT INTO SYS_USER_CK VALUES ('u1', '02', 0);")
                      .arg(today)),
        QStringLiteral("Y"));
    // Rights as the warehouse dialog writes them: u1 limited to warehouse 01.
    TF3107 list;
    list.InitForm(record(107));
    list.TreeView()->setCurrentItem(list.FindNode(QStringLiteral("01")));
    TF3107_1 *ed = list.EditorWindow();
    ed->InitForm(QStringLiteral("Edit"), &list);
    // init(), the ticks and ClickOk() do without a modal run what a user does through BTN_QS; the
    // rights are still written by the editor's OK.
    ed->RightsDialog()->init(QStringLiteral("01"), false);
    ed->RightsDialog()->setTick(rowOf(ed->RightsDialog(), QStringLiteral("u1")),
                                QStringLiteral("W"), true);
    ed->RightsDialog()->ClickOk();
    ed->ClickOk();
    list.TreeView()->setCurrentItem(list.FindNode(QStringLiteral("02")));
    // InitForm() moves the editor on to 02 after the save of 01; clearing the ticks there removes
    // the row u1 started with.
    ed->InitForm(QStringLiteral("Edit"), &list);
    ed->RightsDialog()->init(QStringLiteral("02"), false);
    ed->RightsDialog()->BTN_CLEARClick();
    ed->RightsDialog()->ClickOk();
    ed->ClickOk();
    QCOMPARE(rightsOf(QStringLiteral("01")), QStringLiteral("u1:1"));
    QCOMPARE(rightsOf(QStringLiteral("02")), QString());

#ifdef REGISTERS_WITH_TRADE
    // The user is set before the list is created, as the rows it loads depend on the current user.
    // The numbers are sorted because the order of the rows is not what is tested.
    auto receipts = [this](const QString &user) {
        G_UserId() = user;
        TF3201 receiptList;
        acceptNextModal();
        receiptList.InitForm(record(201));
        QStringList numbers;
        zarvo::Dataset *ds = receiptList.AdoQry_Main();
        for (int r = 0; r < ds->rowCount(); ++r)
            numbers << ds->value(r, QStringLiteral("NOID")).toString();
        numbers.sort();
        return numbers;
    };
    QCOMPARE(receipts(QStringLiteral("u1")), QStringList{QStringLiteral("R0001")});
    // With the check switched off the rights no longer limit the list, and the same user sees both
    // receipts.
    G_CHKCK() = false;
    QCOMPARE(receipts(QStringLiteral("u1")),
             (QStringList{QStringLiteral("R0001"), QStringLiteral("R0002")}));
    G_CHKCK() = true;
    // A user without any rights row sees nothing while the check is on.
    QCOMPARE(receipts(QStringLiteral("u2")), QStringList());
    G_UserId() = QStringLiteral("admin");
#else
    // Reached after the checks of the written rights, so those run in both builds.
    QSKIP("the purchase receipt list is not built");
#endif
}

void TestWarehouses::treesCountStylesAndBarcodes()
{
    // Two goods colours of A100 and one of B200 stocked in 02 (A100 also in 01), three barcodes
    // of A100 and one of B200: the counts must not multiply each other.
    QCOMPARE(m_env.run(QStringLiteral(
                 "INSERT INTO D1004 (CLASS_ID, CLASS_NAME, OID) VALUES ('K1', '上衣', 'Z');\n"
                 "UPDATE D1800 SET CLASS_ID = 'K1';\n"
                 "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) VALUES ('A10001', 'A100', '01'), "
                 "('A10002', 'A100', '02'), ('B20001', 'B200', '01');\n"
                 "INSERT INTO D1802 (WL_ID, CK_ID) VALUES ('A10001', '02'), ('A10002', '02'), "
                 "('B20001', '02'), ('A10001', '01');\n"
                 "INSERT INTO D1809 (WL_ID, M_INDEX, K_ID, TM) VALUES ('A10001', 0, 'A100', 't1'), "
                 "('A10001', 1, 'A100', 't2'), ('A10002', 0, 'A100', 't3'), "
                 "('B20001', 0, 'B200', 't4');")),
             QStringLiteral("Y"));
    TF3107 warehouses;
    warehouses.InitForm(record(107));
    // The tree shows styles/barcodes. 02 stocks A100 and B200, so 2 styles, and t1, t2, t3 and t4,
    // so 4 barcodes. Joined through the style, A100 alone would give 2 goods x 3 barcodes = 6, and
    // B200 one more.
    QCOMPARE(warehouses.FindNode(QStringLiteral("02"))->text(0),
             QStringLiteral("02 門市    (2/4)"));
    // 01 stocks just A10001, so t3 of A10002 must not count although it is the same style: 1 style
    // and 2 barcodes.
    QCOMPARE(warehouses.FindNode(QStringLiteral("01"))->text(0),
             QStringLiteral("01 總倉    (1/2)"));
    TF3104 categories;
    categories.InitForm(record(104));
    // All styles were put into K1 above. A10001 lies in two warehouses, but its barcodes count
    // once for the category, so the total is 4 and not 6.
    QCOMPARE(categories.FindNode(QStringLiteral("K1"))->text(0), QStringLiteral("K1 上衣  (2/4)"));
}

void TestWarehouses::screenshotOfTreeAndRights()
{
    // Two warehouses beneath 01 give the picture a second tree level, and the two rights rows give
    // it one user without W and one with it.
    QCOMPARE(m_env.run(QStringLiteral(
                 "INSERT INTO D1007 (CK_ID, CK_NAME, OID) VALUES ('0101', '總倉一區', '01'), "
                 "('0102', '總倉二區', '01');\n"
                 "INSERT INTO SYS_USER_CK VALUES ('u2', '01', 0), ('x', '01', 1);")),
             QStringLiteral("Y"));
    TF3107 list;
    list.InitForm(record(107));
    list.resize(460, 420);
    list.show();
    list.TreeView()->setCurrentItem(list.FindNode(QStringLiteral("01")));
    TF3107_1 *ed = list.EditorWindow();
    ed->InitForm(QStringLiteral("Edit"), &list);
    TF3107_2 *rights = ed->RightsDialog();
    // Filled and shown without a modal run, because both windows have to be open while they are
    // grabbed.
    rights->init(QStringLiteral("01"), false);
    rights->show();
    // Lets the pending show and layout events run before the windows are grabbed.
    QApplication::processEvents();
    const QPixmap left = list.grab();
    const QPixmap right = rights->grab();
    // Wide enough for both pictures and a gap of 10, and as high as the taller one. With a left
    // picture 460 wide the right one starts at x = 470.
    QImage shot(left.width() + right.width() + 10, qMax(left.height(), right.height()),
                QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the gap and the area under the shorter window need a
    // colour before anything is drawn.
    shot.fill(Qt::lightGray);
    QPainter p(&shot);
    p.drawPixmap(0, 0, left);
    p.drawPixmap(left.width() + 10, 0, right);
    // The painter is ended before the image it draws on is saved.
    p.end();
    const QString file = Env::outputFolder() + QStringLiteral("/warehouse_rights.png");
    QVERIFY(shot.save(file));
    rights->hide();
    QVERIFY(QFileInfo(file).size() > 0);
}

QTEST_MAIN(TestWarehouses)
#include "tst_warehouses.moc"
