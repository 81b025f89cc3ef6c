// The list, editor, filter and tree bases against a real account set: a brand list opened
// through its filter, its editor adding, copying, changing and deleting a row (one batch
// each), the duplicate-code check on leaving the code edit, a refused batch, and a tree list.
#include "platform/kemo/ui/testsupport/uitestfixture.h"

#include "platform/kemo/ui/baseeditor.h"
#include "platform/kemo/ui/baselist.h"
#include "platform/kemo/ui/basenode.h"
#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/gridexport.h"
#include "platform/kemo/ui/guard.h"
#include "platform/kemo/ui/sysfilter.h"

#include "common/silentabort.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

using namespace zarvo::ui;
using zarvo::testutil::UiTestEnv;

namespace {

Trecord record(const QString &module)
{
    return zarvo::testutil::uiRecord(module, false);
}

// The smallest useful filter: one edit, one condition. A blank edit adds no condition, so OK then
// leaves Condition empty.
class BrandFilter : public TFrm_Sys_Filter {
public:
    TExtEdit *Edit1 = nullptr;
    BrandFilter(QWidget *owner) : TFrm_Sys_Filter(owner)
    {
        auto *l = new QVBoxLayout(Panel());
        Edit1 = new TExtEdit(Panel());
        Edit1->setObjectName(QStringLiteral("Edit1"));
        l->addWidget(Edit1);
    }

protected:
    void btn_okClick() override
    {
        // Has to come first: it empties both texts, and calling it later would wipe what is built
        // below.
        TFrm_Sys_Filter::btn_okClick();
        Condition_t(QStringLiteral("LIKE"), QStringLiteral("D1009.PP_NAME"), Edit1->text());
        Caption = QStringLiteral("●品牌名稱：") + Edit1->text().trimmed();
    }
};

// One editor object serves add, copy and edit. RefreshData fills the edits for the current mode,
// the exit handler checks the code when the user leaves it, and SaveData sends one batch and then
// brings the list row in line with it.
class BrandEditor : public TFrm_Base_Detail {
public:
    TExtEdit *Edit1 = nullptr;
    TExtEdit *Edit2 = nullptr;
    // Lets a test make the save fail or run long without touching SaveData: the text runs in the
    // same batch, after the INSERT or UPDATE.
    QString extraSql;   // appended to the save batch

    explicit BrandEditor(QWidget *owner) : TFrm_Base_Detail(owner)
    {
        auto *l = new QVBoxLayout(Panel());
        Edit1 = new TExtEdit(Panel());
        Edit1->setObjectName(QStringLiteral("Edit1"));
        Edit1->setMaxLength(3);
        Edit1->SetUpperCase(true);
        Edit1->SetCaption(QStringLiteral("品牌編號"));
        Edit2 = new TExtEdit(Panel());
        Edit2->setObjectName(QStringLiteral("Edit2"));
        Edit2->CheckBlank = true;
        Edit2->SetCaption(QStringLiteral("品牌名稱"));
        l->addWidget(Edit1);
        l->addWidget(Edit2);
        // The check hangs on leaving the edit, so text set by code is not checked until the focus
        // moves away.
        Edit1->AddExitHandler([this] { Edit1Exit(); });
    }

    // The checks of the text itself come before the query, which looks for the code as it stands
    // in the edit.
    void Edit1Exit()
    {
        CheckBlankInstr(Edit1, QStringLiteral("品牌編號"));
        CheckBlank(Edit1);
        CheckText(Edit1, QStringLiteral("品牌編號"));
        zarvo::Dataset ds;
        opensql(ds, ModuleKey(),
                QStringLiteral("SELECT PP_ID FROM D1009 WHERE PP_ID=") + zarvo::quoted(Edit1->text()));
        if (!ds.isEmpty()) {
            // The message is shown and the focus put back before the abort, since nothing after
            // abortSilently runs. The fixture records the message as its level, a colon and the
            // text, here "5:品牌編號已登記!".
            DISPINFO(QStringLiteral("品牌編號已登記!"), 5);
            Edit1->setFocus();
            abortSilently();
        }
    }

    void RefreshData() override
    {
        FillFlag = 1;
        // A copy is a new row, so like an add it needs a new code and starts on the code edit; an
        // edit starts on the name.
        const bool add = Mode() == ModeAdd || Mode() == ModeCopyAdd;
        SetFirstFocus(add ? Edit1 : Edit2);
        // The code is the key of the UPDATE, so it is locked while editing. The other modes set an
        // empty list, because the same editor may have been locked by an earlier edit.
        SetLockList(Mode() == ModeEdit ? QStringLiteral("EDIT1") : QString());
        // The edits keep the values of the last use, so an add has to clear them; copy and edit
        // read the current list row instead.
        if (Mode() == ModeAdd) {
            Edit1->clear();
            Edit2->clear();
        } else {
            Edit1->setText(ListData()->text(QStringLiteral("PP_ID")));
            Edit2->setText(ListData()->text(QStringLiteral("PP_NAME")));
        }
        TFrm_Base_Detail::RefreshData();
    }

    // Changes the list only after the batch went through: a refused ExecSave leaves the method
    // before OpenListRow, so the list keeps its rows.
    void SaveData() override
    {
        const QString code = Edit1->text().trimmed();
        const QString name = Edit2->text().trimmed();
        QString sql;
        // The code appears in the WHERE and not in the SET, which fits its locked edit. Copy
        // shares the INSERT with add.
        if (Mode() == ModeEdit)
            sql = QStringLiteral("UPDATE D1009 SET PP_NAME=") + zarvo::quoted(name)
                  + QStringLiteral(", PYM=") + zarvo::quoted(GetPY(name))
                  + QStringLiteral(" WHERE PP_ID=") + zarvo::quoted(code) + QLatin1Char(';');
        else
            sql = QStringLiteral("INSERT INTO D1009 (PP_ID, PP_NAME, PYM) VALUES (")
                  + zarvo::quoted(code) + QLatin1Char(',') + zarvo::quoted(name) + QLatin1Char(',')
                  + zarvo::quoted(GetPY(name)) + QStringLiteral(");");
        ExecSave(code, sql + extraSql);
        OpenListRow();
        // Writes the trimmed values that went into the batch, not the raw edit texts, so the list
        // shows what the table holds.
        ListData()->setFieldValue(QStringLiteral("PP_ID"), code);
        ListData()->setFieldValue(QStringLiteral("PP_NAME"), name);
        PostListRow();
    }
};

// Wires list, editor and filter for one table. Both dialogs are children of the list and are
// deleted with it, so the public pointers are valid as long as the list is.
class BrandList : public TFrm_Base_Outer {
public:
    BrandEditor *editor = nullptr;
    BrandFilter *filter = nullptr;
    void InitForm(const Trecord &r) override
    {
        TFrm_Base_Outer::InitForm(r);
        // Has no WHERE of its own; the filter's condition is added to it when the list is opened
        // through the filter.
        SetBP(1, QStringLiteral("SELECT D1009.PP_ID, D1009.PP_NAME, D1009.PYM FROM D1009"));
        // The placeholder receives the code of the row to delete as a quoted literal, for example
        // PP_ID='T01'.
        SetBP(3, QStringLiteral("delete from D1009 where PP_ID=%S"));
        SetBP(4, QStringLiteral("PP_ID"));
        SetBP(9, QStringLiteral("PP_ID"));
        editor = new BrandEditor(this);
        // Handed over after the SetBP calls above, so the editor starts from parameters that are
        // already filled.
        editor->SetBodyParam(BodyParams());
        editor->SetModuleKey(ModuleKey());
        SetEditor(editor);
        filter = new BrandFilter(this);
        filter->InitForm();
        SetFilter(filter);
    }
};

// Must be called before the action that opens the dialog: the action blocks until the dialog
// closes, so `f` has to be waiting already. `f` must also close the dialog, or the action does not
// return.
void whenModal(QWidget *dialog, std::function<void()> f)
{
    zarvo::testutil::whenShowing(dialog, std::move(f));
}

} // namespace

// The tests share one account set and Qt Test runs them in the order declared, so rows written by
// one are still there for the next. They therefore use codes of their own (T01, T09, T10 and so
// on) and mostly compare with a row count taken at the start.
class TestMasterWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Runs before each test: messages left by the last one are dropped, and questions are answered
    // with yes unless the test changes that.
    void init() { m_env.shown.clear(); m_env.answer = QLatin1Char('y'); }
    void listOpensThroughFilter();
    void editorAddsCopiesEditsDeletes();
    void duplicateCodeRefusedOnLeaving();
    void refusedBatchWritesNothingBack();
    void okPressedAgainWhileSavingIsIgnored();
    void actionPressedAgainWhileRunningIsIgnored();
    void exportAndPrint();
    void treeListBuildsNodes();
    void reportRunsTheFiltersQuery();
    void reportSortsThroughItsDialog();

private:
    // Counts in the database itself, so a test can tell what was really written from what the list
    // shows.
    int brands(const QString &where)
    {
        return m_env.scalar(QStringLiteral("SELECT COUNT(*) FROM D1009 WHERE ") + where).toInt();
    }
    UiTestEnv m_env;
};

void TestMasterWindows::initTestCase()
{
    QVERIFY2(m_env.start(), qPrintable(m_env.error));
    // 002 has 樣 in its name and 003 does not. Together with 001, which the account set already
    // holds, the filter test finds two rows.
    QCOMPARE(m_env.run(QStringLiteral("INSERT INTO D1009 (PP_ID, PP_NAME, PYM) VALUES "
                                      "('002','樣式二','YSE'),('003','別家','BJ');")),
             QStringLiteral("Y"));
}

void TestMasterWindows::cleanupTestCase()
{
    m_env.stop();
}

void TestMasterWindows::listOpensThroughFilter()
{
    BrandList list;
    list.InitForm(record(QStringLiteral("109")));
    // The cancelled round comes first, while the list is still empty, so a load in spite of the
    // cancel would show as rows.
    whenModal(list.filter, [&] { list.filter->ClickCancel(); });
    list.Act_LocateExecute();
    QCOMPARE(list.AdoQry_Main()->rowCount(), 0);   // cancelled: nothing loaded

    whenModal(list.filter, [&] {
        list.filter->Edit1->setText(QStringLiteral("樣"));
        list.filter->ClickOk();
    });
    list.Act_LocateExecute();
    QCOMPARE(list.AdoQry_Main()->rowCount(), 2);
    QCOMPARE(list.AdoQry_Main()->value(0, QStringLiteral("PP_ID")).toString(), QStringLiteral("001"));
    QCOMPARE(list.CaptionLine(), QStringLiteral("●品牌名稱：樣"));
    // The edit held just 樣; the percent signs come from Condition_t.
    QVERIFY(list.CurrentSql().contains(QStringLiteral("D1009.PP_NAME LIKE '%樣%'")));
    QVERIFY(m_env.takeShown().isEmpty());
}

void TestMasterWindows::editorAddsCopiesEditsDeletes()
{
    BrandList list;
    list.InitForm(record(QStringLiteral("109")));
    list.GetData();
    // Later counts are relative to this one, so rows from other tests do not matter.
    const int before = list.AdoQry_Main()->rowCount();

    // Add
    whenModal(list.editor, [&] {
        // Lower case and outer blanks on purpose: the edit turns t01 into T01, and SaveData trims
        // the name.
        list.editor->Edit1->setText(QStringLiteral("t01"));
        list.editor->Edit2->setText(QStringLiteral(" 測試品牌 "));
        list.editor->ClickOk();
    });
    list.Act_AddExecute();
    QCOMPARE(list.editor->result(), int(QDialog::Accepted));
    QCOMPARE(brands(QStringLiteral("PP_ID='T01' AND PP_NAME='測試品牌'")), 1);
    QCOMPARE(list.AdoQry_Main()->rowCount(), before + 1);
    // The new row is now the current one, which the copy below depends on.
    QCOMPARE(list.AdoQry_Main()->text(QStringLiteral("PP_ID")), QStringLiteral("T01"));

    // Copy: the editor starts with the row's values and the code edit free
    whenModal(list.editor, [&] {
        QCOMPARE(list.editor->Edit2->text(), QStringLiteral("測試品牌"));
        QVERIFY(!list.editor->Edit1->isReadOnly());
        list.editor->Edit1->setText(QStringLiteral("T02"));
        list.editor->ClickOk();
    });
    list.Act_CopyAddExecute();
    QCOMPARE(brands(QStringLiteral("PP_ID='T02' AND PP_NAME='測試品牌'")), 1);
    QCOMPARE(list.AdoQry_Main()->rowCount(), before + 2);
    QCOMPARE(list.CountLabel()->text(), QStringLiteral("記錄數: %1").arg(before + 2));

    // Edit: code locked, focus on the name
    whenModal(list.editor, [&] {
        // The editor was just used for a copy with the code free, so this also shows that the lock
        // follows the mode.
        QVERIFY(list.editor->Edit1->isReadOnly());
        QCOMPARE(list.editor->FirstFocus(), static_cast<QWidget *>(list.editor->Edit2));
        list.editor->Edit2->setText(QStringLiteral("改名品牌"));
        list.editor->ClickOk();
    });
    list.Act_ModifyExecute();
    QCOMPARE(brands(QStringLiteral("PP_ID='T02' AND PP_NAME='改名品牌'")), 1);
    QCOMPARE(list.AdoQry_Main()->text(QStringLiteral("PP_NAME")), QStringLiteral("改名品牌"));
    // An edit changes its row in place, so the count stays as it was after the copy.
    QCOMPARE(list.AdoQry_Main()->rowCount(), before + 2);

    // Delete, after the question
    list.AdoQry_Main()->locate(QStringLiteral("PP_ID"), QStringLiteral("T01"));
    // With the answer no the row must survive; the same action with yes then removes it from table
    // and list.
    m_env.answer = QLatin1Char('n');
    list.Act_DeleteExecute();
    QCOMPARE(brands(QStringLiteral("PP_ID='T01'")), 1);
    m_env.answer = QLatin1Char('y');
    list.Act_DeleteExecute();
    QCOMPARE(brands(QStringLiteral("PP_ID='T01'")), 0);
    QCOMPARE(list.AdoQry_Main()->rowCount(), before + 1);
    QVERIFY(!list.AdoQry_Main()->locate(QStringLiteral("PP_ID"), QStringLiteral("T01")));
}

void TestMasterWindows::duplicateCodeRefusedOnLeaving()
{
    BrandList list;
    list.InitForm(record(QStringLiteral("109")));
    list.GetData();
    BrandEditor *e = list.editor;
    // Opened directly and not through the list action, because real key presses and focus changes
    // are tested here without a modal loop.
    e->InitForm(ModeAdd, list.AdoQry_Main());
    e->show();
    QApplication::setActiveWindow(e);
    // Focus moves as expected only in an active window; without the wait the Tab key could come
    // too early.
    QVERIFY(QTest::qWaitForWindowActive(e));
    e->Edit1->setFocus();
    QTest::keyClicks(e->Edit1, QStringLiteral("001"));
    QTest::keyClick(e->Edit1, Qt::Key_Tab);
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("5:品牌編號已登記!")});
    // Tab would have gone on to the name; the refused code brings the focus back.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e->Edit1));

    // Towards Cancel: no check at all.
    e->btn_Cancel->setFocus(Qt::TabFocusReason);
    // The edit still holds 001, so a check on the way out would have reported the duplicate again.
    QVERIFY(m_env.takeShown().isEmpty());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e->btn_Cancel));

    // A free code passes.
    e->Edit1->setFocus();
    e->Edit1->setText(QStringLiteral("T55"));
    QTest::keyClick(e->Edit1, Qt::Key_Tab);
    QVERIFY(m_env.takeShown().isEmpty());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e->Edit2));
    // Leaves without saving, so T55 is not written and stays out of later counts.
    e->ClickCancel();
}

void TestMasterWindows::refusedBatchWritesNothingBack()
{
    BrandList list;
    list.InitForm(record(QStringLiteral("109")));
    list.GetData();
    const int before = list.AdoQry_Main()->rowCount();
    // Follows the INSERT in the same batch. That T09 is missing afterwards shows that a late error
    // undoes the earlier statement too.
    list.editor->extraSql = QStringLiteral("SELECT raiserror('品牌寫入被拒絕');");
    bool stayedOpen = false;
    whenModal(list.editor, [&] {
        list.editor->Edit1->setText(QStringLiteral("T09"));
        list.editor->Edit2->setText(QStringLiteral("不應存在"));
        list.editor->ClickOk();
        // Read before ClickCancel closes the editor, and checked after the action returns, since a
        // failing QVERIFY in here would leave just the lambda.
        stayedOpen = list.editor->isVisible();
        list.editor->ClickCancel();
    });
    list.Act_AddExecute();
    QVERIFY(stayedOpen);
    const QStringList shown = m_env.takeShown();
    QCOMPARE(shown.size(), 1);
    // A refused batch is reported at level 4, unlike the level 5 messages of the input checks, and
    // carries the text raised in the SQL.
    QVERIFY2(shown.first().startsWith(QLatin1String("4:"))
                 && shown.first().contains(QStringLiteral("品牌寫入被拒絕")),
             qPrintable(shown.first()));
    QCOMPARE(brands(QStringLiteral("PP_ID='T09'")), 0);
    QCOMPARE(list.AdoQry_Main()->rowCount(), before);
    QCOMPARE(list.editor->SaveAnswer().contains(QStringLiteral("品牌寫入被拒絕")), true);
}

// The GUI stays alive while a batch runs: a second press of OK then must not save again.
void TestMasterWindows::okPressedAgainWhileSavingIsIgnored()
{
    BrandList list;
    list.InitForm(record(QStringLiteral("109")));
    list.GetData();
    const int before = list.AdoQry_Main()->rowCount();
    // A statement slow enough for the second press to come while the batch runs.
    list.editor->extraSql = QStringLiteral(
        "DELETE FROM D1009 WHERE PP_ID IN (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
        "SELECT x + 1 FROM c WHERE x < 3000000) SELECT 'Z' || x FROM c WHERE x < 0);");
    whenModal(list.editor, [&] {
        list.editor->Edit1->setText(QStringLiteral("T10"));
        list.editor->Edit2->setText(QStringLiteral("按兩次"));
        // Started before ClickOk, which stays busy with the save; the timer fires about 20 ms into
        // it. The batch has to run longer than that for the second press to mean anything.
        QTimer::singleShot(20, list.editor, [&] { list.editor->btn_ok->click(); });
        list.editor->ClickOk();
    });
    list.Act_AddExecute();
    const QStringList shown = m_env.takeShown();
    // A second save would insert T10 again and show up as an error message here or as a wrong
    // count below.
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    QCOMPARE(brands(QStringLiteral("PP_ID='T10'")), 1);
    QCOMPARE(list.AdoQry_Main()->rowCount(), before + 1);
}

// The same for a list action: a second delete must not take the next row off the list.
void TestMasterWindows::actionPressedAgainWhileRunningIsIgnored()
{
    // T12 is the row that follows T11 by code, the one a second delete would hit once T11 is gone.
    QCOMPARE(m_env.run(QStringLiteral("INSERT INTO D1009 (PP_ID, PP_NAME, PYM) VALUES "
                                      "('T11', '刪一', 'SY'), ('T12', '留下', 'LX');")),
             QStringLiteral("Y"));
    BrandList list;
    list.InitForm(record(QStringLiteral("109")));
    // Replaces the delete statement by a slow one. The placeholder stands in the first statement;
    // the second matches no row and just takes time.
    list.SetBP(3, QStringLiteral(
        "delete from D1009 where PP_ID=%S; DELETE FROM D1009 WHERE PP_ID IN (WITH RECURSIVE "
        "c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 3000000) SELECT 'Z' || x "
        "FROM c WHERE x < 0);"));
    list.GetData();
    zarvo::Dataset *ds = list.AdoQry_Main();
    const int before = ds->rowCount();
    int row = -1;
    for (int r = 0; r < before; ++r) {
        if (ds->value(r, QStringLiteral("PP_ID")).toString() == QLatin1String("T11"))
            row = r;
    }
    QVERIFY(row >= 0);
    ds->setCurrentRow(row);
    QAction *remove = list.Action(QStringLiteral("Act_Delete"));
    QVERIFY(remove && remove->isEnabled());
    // Queued before the first trigger, so it fires while that delete is running. Both go through
    // the QAction, as a user's clicks would.
    QTimer::singleShot(20, &list, [remove] { remove->trigger(); });
    remove->trigger();
    QCOMPARE(brands(QStringLiteral("PP_ID='T11'")), 0);
    // Exactly one row less: the second trigger had no effect on the list.
    QCOMPARE(ds->rowCount(), before - 1);
    QStringList left;
    for (int r = 0; r < ds->rowCount(); ++r)
        left << ds->value(r, QStringLiteral("PP_ID")).toString();
    QVERIFY2(left.contains(QStringLiteral("T12")), qPrintable(left.join(' ')));
}

void TestMasterWindows::exportAndPrint()
{
    BrandList list;
    list.InitForm(record(QStringLiteral("109")));
    list.GetData();
    // The bar in the title separates header levels; in the HTML below it has become a blank.
    list.DBGridEh()->SetColumnTitle(QStringLiteral("PP_NAME"), QStringLiteral("品牌|名稱"));
    const QString dir = UiTestEnv::outputFolder();
    const QString xlsx = dir + QStringLiteral("/brands.xlsx");
    QString error;
    QVERIFY2(ExportGridToXlsx(*list.DBGridEh(), xlsx, QStringLiteral("品牌資料"), {}, &error),
             qPrintable(error));
    QFile f(xlsx);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // An xlsx file is a ZIP archive, and those begin with PK.
    QCOMPARE(f.read(2), QByteArray("PK"));
    f.close();
    // The folder does not exist, so the export must answer false and fill in the error text.
    QVERIFY(!ExportGridToXlsx(*list.DBGridEh(), dir + QStringLiteral("/no/such/dir/x.xlsx"),
                              QString(), {}, &error));
    QVERIFY(!error.isEmpty());
    const QString pdf = dir + QStringLiteral("/brands.pdf");
    QVERIFY(PrintGridToPdf(*list.DBGridEh(), pdf, QStringLiteral("品牌資料")));
    QFile p(pdf);
    QVERIFY(p.open(QIODevice::ReadOnly));
    QCOMPARE(p.read(4), QByteArray("%PDF"));
    const QString html = GridToHtml(*list.DBGridEh(), QStringLiteral("品牌資料"));
    QVERIFY(html.contains(QStringLiteral("品牌 名稱")));
}

void TestMasterWindows::treeListBuildsNodes()
{
    // OID holds the parent's code, so 0201 becomes a child of 02.
    QCOMPARE(m_env.run(QStringLiteral("INSERT INTO D1007 (CK_ID, CK_NAME, OID) VALUES "
                                      "('0201','門市甲','02');")),
             QStringLiteral("Y"));
    TFrm_Base_Node tree;
    tree.SetBP(1, QStringLiteral("SELECT CK_ID, CK_NAME, OID FROM D1007 ORDER BY CK_ID"));
    tree.SetBP(4, QStringLiteral("CK_ID"));
    tree.SetBP(5, QStringLiteral("OID"));
    // Z stands as the parent of the top nodes: adding beside one of them is expected to give Z as
    // the parent code.
    tree.SetBP(14, QStringLiteral("Z"));
    tree.InitForm(record(QStringLiteral("107")));
    QTreeWidget *t = tree.TreeView();
    QCOMPARE(t->topLevelItemCount(), 2);
    QCOMPARE(t->topLevelItem(1)->text(0), QStringLiteral("02 門市"));
    QCOMPARE(t->topLevelItem(1)->childCount(), 1);
    QCOMPARE(t->topLevelItem(1)->child(0)->text(0), QStringLiteral("0201 門市甲"));

    TFrm_Base_Node_d editor;
    t->setCurrentItem(t->topLevelItem(1)->child(0));
    editor.InitForm(ModeAdd, &tree);
    // Add makes a sibling: with 0201 selected the new node gets that node's parent, 02.
    QCOMPARE(editor.NewParentCode(), QStringLiteral("02"));
    editor.InitForm(ModeCopyAdd, &tree);
    // Copy-add makes a child here: the selected node itself becomes the parent.
    QCOMPARE(editor.NewParentCode(), QStringLiteral("0201"));
    t->setCurrentItem(t->topLevelItem(0));
    editor.InitForm(ModeAdd, &tree);
    QCOMPARE(editor.NewParentCode(), QStringLiteral("Z"));
    // A top node is selected, so the sibling joins the top level and becomes the selected node.
    // The outer blanks test what is trimmed and what is kept.
    editor.AddSiblingNode(QStringLiteral(" 03"), QStringLiteral("新倉 "));
    QCOMPARE(t->topLevelItemCount(), 3);
    QCOMPARE(tree.SelectedCode(), QStringLiteral("03"));
    // A new node shows code and name as typed; its code reads back trimmed.
    QCOMPARE(t->currentItem()->text(0), QStringLiteral(" 03 新倉 "));
}

// A report filter answers the whole statement as its condition.
class ReportFilter : public TFrm_Sys_Filter {
public:
    using TFrm_Sys_Filter::TFrm_Sys_Filter;

protected:
    void btn_okClick() override
    {
        TFrm_Sys_Filter::btn_okClick();
        // N is 1 in each row, so a sum over it equals the number of rows.
        Condition = QStringLiteral("SELECT PP_ID, PP_NAME, 1 AS N FROM D1009 ORDER BY PP_ID");
        Caption = QStringLiteral("●全部品牌");
    }
};

void TestMasterWindows::reportRunsTheFiltersQuery()
{
    TFrm_Base_Qry report;
    report.InitForm(record(QStringLiteral("203")));
    // For this report the parameter names the column summed in the footer.
    report.SetBP(14, QStringLiteral("N"));
    ReportFilter filter(&report);
    report.SetFilter(&filter);
    // No query chosen yet: refresh and print are refused.
    QVERIFY(!guarded([&] { report.Act_RefreshExecute(); }));
    // guarded answers false when the call ended in a silent abort, so the refusal does not end the
    // test.
    QVERIFY(!guarded([&] { report.Act_PrintExecute(); }));
    QCOMPARE(m_env.takeShown(), (QStringList{QStringLiteral("5:請先選擇查詢條件!"),
                                             QStringLiteral("5:請先選擇查詢條件!")}));
    // A value from an earlier use; the locate action is expected to empty it.
    report.SetBP(7, QStringLiteral("left over"));
    whenModal(&filter, [&] { filter.ClickOk(); });
    QVERIFY(guarded([&] { report.Act_LocateExecute(); }));
    QVERIFY(m_env.takeShown().isEmpty());
    QCOMPARE(report.BP(7), QString());
    QCOMPARE(report.CaptionLine(), QStringLiteral("●全部品牌"));
    const int rows = report.AdoQry_Main()->rowCount();
    // 001, 002 and 003 are present whatever the other tests left behind.
    QVERIFY(rows >= 3);
    QCOMPARE(report.DBGridEh()->FooterDisplay(QStringLiteral("N")), QString::number(rows));
    QVERIFY(report.DBGridEh()->ColumnOf(QStringLiteral("PP_NAME")) >= 0);   // from the result
}

void TestMasterWindows::reportSortsThroughItsDialog()
{
    TFrm_Base_Qry report;
    report.InitForm(record(QStringLiteral("203")));
    ReportFilter filter(&report);
    report.SetFilter(&filter);
    // The table prefix is there on purpose: the sort dialog has to match the key to the column
    // PP_ID.
    report.SetBP(9, QStringLiteral("D1009.PP_ID desc"));
    whenModal(&filter, [&] { filter.ClickOk(); });
    QVERIFY(guarded([&] { report.Act_LocateExecute(); }));
    zarvo::Dataset *ds = report.AdoQry_Main();
    QVERIFY(ds->rowCount() >= 3);
    const QString first = ds->value(0, QStringLiteral("PP_ID")).toString();
    const QString last = ds->value(ds->rowCount() - 1, QStringLiteral("PP_ID")).toString();
    // Also ensures that first and last differ, without which the checks of the reversed order
    // would prove nothing.
    QVERIFY(first < last);   // the query's own order
    // The sort dialog starts from BP9; OK sorts the rows.
    whenModal(report.SortDialog(), [&] {
        QCOMPARE(report.SortDialog()->Keys().size(), 1);
        report.SortDialog()->ClickOk();
    });
    QVERIFY(guarded([&] { report.Act_OrderExecute(); }));
    // The key is descending, so the row that was last now leads.
    QCOMPARE(ds->value(0, QStringLiteral("PP_ID")).toString(), last);
    // A refresh keeps the client-side order; the locate action clears it.
    QVERIFY(guarded([&] { report.Act_RefreshExecute(); }));
    QCOMPARE(ds->value(0, QStringLiteral("PP_ID")).toString(), last);
    whenModal(&filter, [&] { filter.ClickOk(); });
    QVERIFY(guarded([&] { report.Act_LocateExecute(); }));
    // The order must be gone from the grid, and the rows must be back in the query's order.
    QVERIFY(report.DBGridEh()->SortOrder().isEmpty());
    QCOMPARE(ds->value(0, QStringLiteral("PP_ID")).toString(), first);
    // The list grid sorts on a title click.
    QVERIFY(report.DBGridEh()->TitleSort());
    QVERIFY(m_env.takeShown().isEmpty());
}

// Supplies main() with a QApplication, which the widgets need. The class is declared in a source
// file, so its moc output is included below.
QTEST_MAIN(TestMasterWindows)
#include "tst_masterwindows.moc"
