// The code trees against a real account set: categories built with "Add" and "CopyAdd" over
// three levels and renamed, regions keeping their blanks on insert and trimming them on update,
// departments with their pinyin column, and the duplicate code refused on leaving the code edit.
#include "registersenv.h"

#include "modules/base_data/registers/codetrees.h"

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace zarvo::registerstest;

// The tests share one account set, so rows written by one are visible to the next. Qt Test runs
// the slots in the order declared, and categoryTreeOfThreeLevels() expects an empty D1004; it must
// therefore stay ahead of duplicateCodeRefusedOnLeaving(), which inserts a row there.
class TestCodeTrees : public QObject
{
    Q_OBJECT
private slots:
    // A failure here makes Qt Test skip the test functions, so the environment's own error text is
    // the one reported.
    void initTestCase() { QVERIFY2(m_env.start(), qPrintable(m_env.error)); }
    void cleanupTestCase() { m_env.stop(); }
    // Empties the recorded messages before each test, so a box from an earlier test cannot upset
    // the checks on takeShown().
    void init() { m_env.takeShown(); }
    void categoryTreeOfThreeLevels();
    void regionKeepsBlanksOnInsertTrimsOnUpdate();
    void departmentPinyinOnAddAndEdit();
    void duplicateCodeRefusedOnLeaving();

private:
    // Reads a single value straight from the database, so the checks see what was stored and not
    // what the tree or editor shows.
    QString cell(const QString &sql) { return m_env.scalar(sql).toString(); }
    Env m_env;
};

namespace
{

// An empty code clears the selection, which makes a following "Add" create a top node.
void select(zarvo::ui::TFrm_Base_Node *list, const QString &code)
{
    list->TreeView()->setCurrentItem(code.isEmpty() ? nullptr : list->FindNode(code));
}

// InitForm comes first because it prepares the fields for the mode and would overwrite text set
// earlier. The parent is not passed: it follows from the mode and the node selected in the list.
void addCategory(TF3104 *list, const QString &mode, const QString &code, const QString &name)
{
    TF3104_1 *ed = list->EditorWindow();
    ed->InitForm(mode, list);
    ed->t0->setText(code);
    ed->t1->setText(name);
    ed->t2->setText(QStringLiteral("備注"));
    ed->ClickOk();
}

} // namespace

void TestCodeTrees::categoryTreeOfThreeLevels()
{
    TF3104 list;
    list.InitForm(record(104));
    // Also checks that the account set brings no categories of its own.
    QCOMPARE(list.TreeView()->topLevelItemCount(), 0);

    select(&list, {});
    addCategory(&list, QStringLiteral("Add"), QStringLiteral("A1"), QStringLiteral("上衣"));
    // Top nodes carry "Z" in OID instead of a parent code.
    QCOMPARE(cell("SELECT OID FROM D1004 WHERE CLASS_ID='A1'"), QStringLiteral("Z"));
    // The new node is selected: CopyAdd makes its child, twice down.
    addCategory(&list, QStringLiteral("CopyAdd"), QStringLiteral("A11"), QStringLiteral("襯衫"));
    QCOMPARE(cell("SELECT OID FROM D1004 WHERE CLASS_ID='A11'"), QStringLiteral("A1"));
    addCategory(&list, QStringLiteral("CopyAdd"), QStringLiteral("A111"), QStringLiteral("長袖"));
    QCOMPARE(cell("SELECT OID FROM D1004 WHERE CLASS_ID='A111'"), QStringLiteral("A11"));
    // Add beside a child takes the child's parent; beside a top node, "Z".
    select(&list, QStringLiteral("A11"));
    addCategory(&list, QStringLiteral("Add"), QStringLiteral("A12"), QStringLiteral("T恤"));
    QCOMPARE(cell("SELECT OID FROM D1004 WHERE CLASS_ID='A12'"), QStringLiteral("A1"));
    select(&list, QStringLiteral("A1"));
    addCategory(&list, QStringLiteral("Add"), QStringLiteral("B1"), QStringLiteral("褲"));
    QCOMPARE(cell("SELECT OID FROM D1004 WHERE CLASS_ID='B1'"), QStringLiteral("Z"));

    QTreeWidgetItem *a111 = list.FindNode(QStringLiteral("A111"));
    // Checks the depth before the parents are used below, since a missing level would otherwise be
    // a null pointer.
    QVERIFY(a111 && a111->parent() && a111->parent()->parent());
    QCOMPARE(a111->text(0), QStringLiteral("A111 長袖"));
    QCOMPARE(a111->parent()->text(0), QStringLiteral("A11 襯衫"));
    QCOMPARE(list.FindNode(QStringLiteral("A12"))->parent(), list.FindNode(QStringLiteral("A1")));

    // A reload shows the counts; renaming retitles the node without them.
    list.GetData();
    // The title is the code, a blank, and the CLASS_NAME from categoryTreeQuery(), which brings
    // the two blanks and the counts. Both are 0 because no D1800 row belongs to A1.
    QCOMPARE(list.FindNode(QStringLiteral("A1"))->text(0), QStringLiteral("A1 上衣  (0/0)"));
    QCOMPARE(list.FindNode(QStringLiteral("A111"))->parent()->parent()->text(0),
             QStringLiteral("A1 上衣  (0/0)"));
    select(&list, QStringLiteral("A1"));
    TF3104_1 *ed = list.EditorWindow();
    ed->InitForm(QStringLiteral("Edit"), &list);
    QCOMPARE(ed->t0->text(), QStringLiteral("A1"));
    QVERIFY(ed->t0->isReadOnly());
    // The name must arrive without the "(0/0)" shown in the tree, or saving would write the counts
    // into D1004.
    QCOMPARE(ed->t1->text(), QStringLiteral("上衣"));
    ed->t1->setText(QStringLiteral(" 外套 "));
    ed->ClickOk();
    // The node shows the trimmed name while the table keeps the blanks, as the next check shows.
    QCOMPARE(list.FindNode(QStringLiteral("A1"))->text(0), QStringLiteral("A1 外套"));
    QCOMPARE(cell("SELECT CLASS_NAME FROM D1004 WHERE CLASS_ID='A1'"), QStringLiteral(" 外套 "));
    // The pinyin follows the new name, and its outer blanks leave no trace in it.
    QCOMPARE(cell("SELECT PYM FROM D1004 WHERE CLASS_ID='A1'"), QStringLiteral("WT"));
    // Renaming must not move the node.
    QCOMPARE(cell("SELECT OID FROM D1004 WHERE CLASS_ID='A1'"), QStringLiteral("Z"));
    QVERIFY(m_env.takeShown().isEmpty());
}

void TestCodeTrees::regionKeepsBlanksOnInsertTrimsOnUpdate()
{
    TF3111 list;
    list.InitForm(record(111));
    select(&list, {});
    TF3111_1 *ed = list.EditorWindow();
    ed->InitForm(QStringLiteral("Add"), &list);
    ed->Edit1->setText(QStringLiteral("R1"));
    ed->Edit3->setText(QStringLiteral(" 華南 "));
    ed->Edit4->setText(QStringLiteral(" 王五 "));
    ed->Edit5->setText(QStringLiteral(" 123 "));
    ed->ClickOk();
    // The bars between the columns make leading and trailing blanks visible in one comparison.
    QCOMPARE(cell("SELECT ADDR_NAME || '|' || addr_GL || '|' || addr_TEL || '|' || OID "
                  "FROM D1002 WHERE ADDR_ID='R1'"),
             QStringLiteral(" 華南 | 王五 | 123 |Z"));
    // The new node shows the name as typed; the edit below trims it.
    QCOMPARE(list.FindNode(QStringLiteral("R1"))->text(0), QStringLiteral("R1  華南 "));

    select(&list, QStringLiteral("R1"));
    ed->InitForm(QStringLiteral("Edit"), &list);
    QCOMPARE(ed->Edit3->text(), QStringLiteral(" 華南 "));
    // Only the address is changed here, yet the name, person and phone come back trimmed as well,
    // because regionUpdate() rewrites all of them.
    ed->Edit6->setText(QStringLiteral("  深圳  "));
    ed->ClickOk();
    QCOMPARE(cell("SELECT ADDR_NAME || '|' || addr_GL || '|' || addr_TEL || '|' || addr_ADDR "
                  "FROM D1002 WHERE ADDR_ID='R1'"),
             QStringLiteral("華南|王五|123|深圳"));
    QCOMPARE(list.FindNode(QStringLiteral("R1"))->text(0), QStringLiteral("R1 華南"));

    // The person in charge must not be blank.
    ed->InitForm(QStringLiteral("Edit"), &list);
    ed->Edit4->clear();
    ed->ClickOk();
    // The old value proves that the refused edit reached no statement; the check after it only
    // asks for some message, not for its wording.
    QCOMPARE(cell("SELECT addr_GL FROM D1002 WHERE ADDR_ID='R1'"), QStringLiteral("王五"));
    QVERIFY(!m_env.takeShown().isEmpty());
}

void TestCodeTrees::departmentPinyinOnAddAndEdit()
{
    TF3108 list;
    list.InitForm(record(108));
    select(&list, {});
    tF3108_1 *ed = list.EditorWindow();
    ed->InitForm(QStringLiteral("Add"), &list);
    ed->Edit1->setText(QStringLiteral("D1"));
    ed->Edit2->setText(QStringLiteral(" 財務部 "));
    ed->Edit3->setText(QStringLiteral("李四"));
    ed->ClickOk();
    QCOMPARE(cell("SELECT pym || '|' || OID FROM D1008 WHERE BM_ID='D1'"), QStringLiteral("CWB|Z"));
    // D1 is still selected after being saved, so the copy becomes its child and starts with its
    // values.
    ed->InitForm(QStringLiteral("CopyAdd"), &list);
    QCOMPARE(ed->Edit2->text(), QStringLiteral(" 財務部 ")); // filled from the selected row
    ed->Edit1->setText(QStringLiteral("D11"));
    ed->Edit2->setText(QStringLiteral("出納"));
    ed->ClickOk();
    QCOMPARE(cell("SELECT pym || '|' || OID FROM D1008 WHERE BM_ID='D11'"),
             QStringLiteral("CN|D1"));
    select(&list, QStringLiteral("D1"));
    ed->InitForm(QStringLiteral("Edit"), &list);
    ed->Edit2->setText(QStringLiteral("銷售部"));
    ed->ClickOk();
    // An edit recomputes the pinyin as well; otherwise the old CWB would remain.
    QCOMPARE(cell("SELECT pym FROM D1008 WHERE BM_ID='D1'"), QStringLiteral("XSB"));
}

void TestCodeTrees::duplicateCodeRefusedOnLeaving()
{
    // The row is inserted by SQL, so the check meets a code that no editor has added.
    QVERIFY(m_env.run(QStringLiteral("INSERT INTO D1004 (CLASS_ID, CLASS_NAME, OID) "
                                     "VALUES ('DUP', '重複', 'Z');")) == QLatin1String("Y"));
    TF3104 list;
    list.InitForm(record(104));
    TF3104_1 *ed = list.EditorWindow();
    ed->InitForm(QStringLiteral("Add"), &list);
    ed->t0->setText(QStringLiteral("DUP"));
    // DoExit() is given the control that would get the focus next and returns whether the edit may
    // be left.
    QVERIFY(!ed->t0->DoExit(ed->t1));
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("類型編號已登記!")});
    // Towards Cancel nothing is checked.
    QVERIFY(ed->t0->DoExit(ed->btn_Cancel));
    QVERIFY(m_env.takeShown().isEmpty());
    // A free code lets the focus go, so the refusal above came from the duplicate.
    ed->t0->setText(QStringLiteral("NEW"));
    QVERIFY(ed->t0->DoExit(ed->t1));
}

// Supplies main() with the QApplication that the widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in this .cpp.
QTEST_MAIN(TestCodeTrees)
#include "tst_codetrees.moc"
