// The parts of the base windows that need no database: SQL text helpers, the guard, the grid's
// keys, titles and footers, the date presets, the editor cycle and its locks.
#include "platform/kemo/ui/baseeditor.h"
#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/entrybody.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/sortorder.h"
#include "platform/kemo/ui/guard.h"
#include "platform/kemo/ui/qttranslations.h"
#include "platform/kemo/ui/sqltext.h"
#include "platform/kemo/ui/sysfilter.h"

#include "common/dispinfo.h"
#include "common/silentabort.h"
#include "platform/kemo/globals.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QTimer>
#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace zarvo::ui;

namespace {

// Two lines with small numbers, so the tests can check totals by hand: S0 sums to 1 + 3 = 4 and
// SMONEY to 10.5 + 0.25 = 10.75. The values in each row must follow the order of the column names
// in the loop.
zarvo::ResultSet sampleLines()
{
    zarvo::ResultSet rs;
    for (const char *n : {"K_ID", "S0", "S1", "SMONEY"}) {
        zarvo::ResultColumn c;
        c.name = QString::fromLatin1(n);
        c.type = c.name == QLatin1String("K_ID") ? zarvo::FieldType::Text
                                                 : zarvo::FieldType::Integer;
        // The choice above knows only text and integer, so SMONEY comes out of it as Integer and
        // is corrected here.
        if (c.name == QLatin1String("SMONEY"))
            c.type = zarvo::FieldType::Real;
        rs.columns << c;
    }
    rs.rows << QVector<QVariant>{QStringLiteral("A100"), 1, 2, 10.5}
            << QVector<QVariant>{QStringLiteral("B200"), 3, 0, 0.25};
    return rs;
}

// An editor that records the calls of the OK cycle; `failAt` aborts in that step.
class RecordingEditor : public TFrm_Base_Editor {
public:
    // Step names in the order they ran. A test clears the list between phases so that it sees only
    // the calls it caused.
    QStringList calls;
    QString failAt;
    TExtEdit *Edit1 = nullptr;
    TExtEdit *Edit2 = nullptr;

    // The two object names differ in case on purpose: the lock list below names EDIT1 and must
    // still find Edit1. Edit2 refuses to be blank, and its caption becomes part of the message
    // shown for that.
    RecordingEditor()
    {
        Edit1 = new TExtEdit(Panel());
        Edit1->setObjectName(QStringLiteral("Edit1"));
        Edit2 = new TExtEdit(Panel());
        Edit2->setObjectName(QStringLiteral("edit2"));
        Edit2->CheckBlank = true;
        Edit2->SetCaption(QStringLiteral("名稱"));
    }
    // Runs as part of InitForm, when Mode() already gives the new mode, so the recorded entry
    // reads for example RefreshData:Add. The first focus and the lock list are chosen before the
    // base method is called. Only edit mode names a lock; the other modes pass an empty list,
    // which also clears one left from an earlier InitForm.
    void RefreshData() override
    {
        calls << QStringLiteral("RefreshData:") + Mode();
        SetFirstFocus(Mode() == ModeEdit ? Edit2 : Edit1);
        SetLockList(Mode() == ModeEdit ? QStringLiteral("EDIT1") : QString());
        TFrm_Base_Editor::RefreshData();
    }
    void step(const QString &name)
    {
        // The name is recorded before the abort, so a failing step is the last entry in calls
        // instead of being absent from it.
        calls << name;
        if (failAt == name)
            abortSilently();
    }
    void AllCheck() override { step(QStringLiteral("AllCheck")); }
    void SaveData() override { step(QStringLiteral("SaveData")); }
    void SaveHeadData() override { step(QStringLiteral("SaveHeadData")); }
};

// Rows for the sorts: text codes, a number, a formatted text column and a null.
zarvo::ResultSet sortRows()
{
    zarvo::ResultSet rs;
    const QList<QPair<const char *, zarvo::FieldType>> cols{
        {"K_ID", zarvo::FieldType::Text}, {"QTY", zarvo::FieldType::Integer},
        {"PRICE", zarvo::FieldType::Text}, {"NOTE", zarvo::FieldType::Text}};
    for (const auto &c : cols) {
        zarvo::ResultColumn rc;
        rc.name = QString::fromLatin1(c.first);
        rc.type = c.second;
        rs.columns << rc;
    }
    auto row = [](const char *k, int qty, const char *price, const QVariant &note) {
        return QVector<QVariant>{QString::fromLatin1(k), qty, QString::fromLatin1(price), note};
    };
    // Each column carries one sorting case. QTY has 3 twice, which shows whether equal rows keep
    // their order. PRICE as text would put 100 before 9.75. NOTE has a null and a repeated x, and
    // K_ID has one code in lower case.
    rs.rows << row("B10", 3, "10.5", QStringLiteral("x")) << row("A2", 1, "9.75", QVariant())
            << row("A10", 3, "100", QStringLiteral("a")) << row("b1", 2, "-1", QStringLiteral("x"));
    return rs;
}

// Joins one field over all rows in their present order, so a whole sort result compares as one
// string such as "B10 A2 A10 b1".
QString columnText(const zarvo::Dataset &ds, const QString &field)
{
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r)
        out << ds.value(r, field).toString();
    return out.join(QLatin1Char(' '));
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls each slot once per row
// of the slot of the same name ending in _data. The order matters for qtDialogsInChinese, which
// replaces the message handler and has to put it back for the slots after it.
class TestUiBasics : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void qtDialogsInChinese();
    void addWhere_data();
    void addWhere();
    void placeholders_data();
    void placeholders();
    void guardSeparatesAbortFromErrors();
    void gridKeys_data();
    void gridKeys();
    void gridEnterMovesOnToEditableCells();
    void gridTitlesFootersAndFormats();
    void datePresets_data();
    void datePresets();
    void editorCycle_data();
    void editorCycle();
    void editorLocksByModeAndList();
    void documentDateWithinOpenPeriod_data();
    void documentDateWithinOpenPeriod();
    void numberChecks_data();
    void numberChecks();
    void cellButtonRunsColumnClick();
    void filterStoresChoices();
    void gridSortBy_data();
    void gridSortBy();
    void gridTitleClickSorts();
    void gridFrozenColumns();
    void sortDialogOrder();

private:
    // Messages caught by the handler from initTestCase, written as kind, colon, text. The list is
    // shared by all slots, so a test that checks it clears it first.
    QStringList m_shown;
};

// Qt Test calls this once before the other slots. From then on a message opens no window: it is
// stored in m_shown and answered with 'y', so no test waits for a user.
void TestUiBasics::initTestCase()
{
    zarvo::setMessageBoxHandler([this](const QString &text, int kind, const QString &) {
        m_shown << QString::number(kind) + QLatin1Char(':') + text;
        return QChar('y');
    });
}

void TestUiBasics::addWhere_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("cond");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no where") << "SELECT a FROM t" << "a='1'" << "SELECT a FROM t WHERE a='1'";
    // The added condition is put in brackets because AND binds tighter than OR; without them a
    // condition such as a=1 OR c=2 would let in rows that the existing WHERE excludes.
    QTest::newRow("existing where")
        << "SELECT a FROM t WHERE b=2" << "a='1'" << "SELECT a FROM t WHERE b=2 AND (a='1')";
    QTest::newRow("before order by")
        << "SELECT a FROM t ORDER BY a" << "a>'1'" << "SELECT a FROM t WHERE a>'1' ORDER BY a";
    // The inner WHERE belongs to the joined subquery. The statement itself has none, so the
    // condition must start a new WHERE at the end instead of being joined with AND.
    QTest::newRow("where inside subquery does not count")
        << "SELECT a FROM t INNER JOIN (SELECT x FROM u WHERE y=1) s ON s.x=t.a"
        << "a='1'"
        << "SELECT a FROM t INNER JOIN (SELECT x FROM u WHERE y=1) s ON s.x=t.a WHERE a='1'";
    QTest::newRow("keyword in a literal and a comment does not count")
        << "SELECT 'where' AS w /*cb*/ FROM t" << "a='1'"
        << "SELECT 'where' AS w /*cb*/ FROM t WHERE a='1'";
    // A condition of spaces only counts as no condition; otherwise the statement would end in a
    // bare WHERE.
    QTest::newRow("blank condition") << "SELECT a FROM t" << "  " << "SELECT a FROM t";
}

void TestUiBasics::addWhere()
{
    QFETCH(QString, sql);
    QFETCH(QString, cond);
    QFETCH(QString, expected);
    // The full qualification is needed: inside this class the plain name finds the test slot,
    // which takes no arguments, and hides the function under test.
    QCOMPARE(zarvo::ui::addWhere(sql, cond), expected);
}

void TestUiBasics::placeholders_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("%S") << "delete from d8101 Where NOID=%S" << "A1"
                        << "delete from d8101 Where NOID='A1'";
    // The filler adds the outer quotes itself and doubles a quote inside the value, so O'K becomes
    // 'O''K' and the literal does not end early. The placeholder is accepted in upper and lower
    // case.
    QTest::newRow("%s with a quote") << "WHERE (D8101A.NOID =%s)" << "O'K"
                                     << "WHERE (D8101A.NOID ='O''K')";
    QTest::newRow("none") << "delete from t" << "x" << "delete from t";
}

void TestUiBasics::placeholders()
{
    QFETCH(QString, templ);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(fillPlaceholder(templ, value), expected);
    // This check uses a fixed statement and does not depend on the data row. The table name comes
    // back as written, without the keywords around it.
    QCOMPARE(tableOfStatement(QStringLiteral("delete from d8101 Where NOID=%S")),
             QStringLiteral("d8101"));
}

// Both an abort and an exception make guarded return false, but only the exception reaches the
// error handler. That lets a refused action end quietly while a real error is still reported.
void TestUiBasics::guardSeparatesAbortFromErrors()
{
    QStringList reported;
    setUnhandledErrorHandler([&](const QString &, const QString &msg) { reported << msg; });
    int after = 0;
    // The abort leaves the lambda at once, so the increment behind it does not run. The final
    // count of 1 comes from the successful call alone.
    QVERIFY(!guarded([&] { abortSilently(); ++after; }));
    QVERIFY(reported.isEmpty());
    QVERIFY(!guarded([] { throw std::runtime_error("boom"); }));
    QCOMPARE(reported, QStringList{QStringLiteral("boom")});
    QVERIFY(guarded([&] { ++after; }));
    QCOMPARE(after, 1);
    // The handler holds a reference to the local list, so it must be removed before this function
    // returns.
    setUnhandledErrorHandler({});
}

void TestUiBasics::gridKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("copyF1");
    QTest::addColumn<bool>("plainDel");
    QTest::addColumn<QString>("expected");
    // The flags and keys are stored as int because the test table has int columns; gridKeys casts
    // them back to the Qt types.
    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("Insert adds") << int(Qt::Key_Insert) << 0 << false << false << "insert";
    QTest::newRow("Ctrl+Del deletes") << int(Qt::Key_Delete) << ctrl << false << false << "delete";
    QTest::newRow("Del alone does not") << int(Qt::Key_Delete) << 0 << false << false << "";
    QTest::newRow("Del with gdelete") << int(Qt::Key_Delete) << 0 << false << true << "delete";
    QTest::newRow("Ctrl+Ins copies") << int(Qt::Key_Insert) << ctrl << false << false << "copy";
    QTest::newRow("F1 without gcopyadd") << int(Qt::Key_F1) << 0 << false << false << "";
    QTest::newRow("F1 with gcopyadd") << int(Qt::Key_F1) << 0 << true << false << "copy";
    // With gcopyadd on, copying moves from Ctrl+Ins to F1. The old keys then do nothing at all; in
    // particular they do not fall back to the insert of the plain Ins key.
    QTest::newRow("Ctrl+Ins with gcopyadd") << int(Qt::Key_Insert) << ctrl << true << false << "";
}

void TestUiBasics::gridKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, copyF1);
    QFETCH(bool, plainDel);
    QFETCH(QString, expected);
    // Both functions return a reference to a program-wide setting, so the row's values are
    // assigned through them and set back to false at the end, ready for the next row.
    gcopyadd() = copyF1;
    gdelete() = plainDel;
    zarvo::Dataset ds;
    ds.load(sampleLines());
    TDBGridEh grid;
    grid.SetDataset(&ds);
    QStringList got;
    connect(&grid, &TDBGridEh::LineInsertRequested, this, [&] { got << "insert"; });
    connect(&grid, &TDBGridEh::LineDeleteRequested, this, [&] { got << "delete"; });
    connect(&grid, &TDBGridEh::LineCopyRequested, this, [&] { got << "copy"; });
    // The key event is handled before keyClick returns, so the list is complete on the next line.
    // An empty expected text means that none of the three signals came.
    QTest::keyClick(&grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(got.join(','), expected);
    gcopyadd() = false;
    gdelete() = false;
}

// Enter works as a walk over the cells that can be typed in: to the right, then to the first such
// cell of the next row. With S1 read-only and SMONEY hidden, each row has just two stops, K_ID and
// S0.
void TestUiBasics::gridEnterMovesOnToEditableCells()
{
    zarvo::Dataset ds;
    ds.load(sampleLines());
    TDBGridEh grid;
    grid.SetDataset(&ds);
    grid.SetEditable(true);
    grid.SetReadOnlyColumns({QStringLiteral("S1")});
    grid.SetColumnVisible(QStringLiteral("SMONEY"), false);
    QSignalSpy append(&grid, &TDBGridEh::LineAppendRequested);
    grid.SetCurrentCell(0, QStringLiteral("K_ID"));
    QTest::keyClick(&grid, Qt::Key_Return);
    QCOMPARE(grid.CurrentField(), QStringLiteral("S0"));
    QTest::keyClick(&grid, Qt::Key_Return);   // S1 is read-only, SMONEY hidden: next row
    QCOMPARE(grid.CurrentRow(), 1);
    QCOMPARE(grid.CurrentField(), QStringLiteral("K_ID"));
    // The dataset's current row has to move with the grid's, since edits through the dataset go to
    // its own current row.
    QCOMPARE(ds.currentRow(), 1);
    // The first press goes from K_ID to S0 in the last row. The second finds no stop after it and
    // asks for a new line; here the signal is only counted, so no row is added.
    QTest::keyClick(&grid, Qt::Key_Return);
    QTest::keyClick(&grid, Qt::Key_Return);   // past the last editable cell: a new line
    QCOMPARE(append.count(), 1);
}

void TestUiBasics::gridTitlesFootersAndFormats()
{
    zarvo::Dataset ds;
    ds.load(sampleLines());
    TDBGridEh grid;
    grid.SetDataset(&ds);
    // The part before the bar is the group title over several columns and the part after it is the
    // column's own title. The model gives them out separately, the group through GroupRole.
    grid.SetColumnTitle(QStringLiteral("S0"), QStringLiteral("尺碼|S"));
    grid.SetColumnFormat(QStringLiteral("SMONEY"), QStringLiteral("0.00"));
    grid.SetFooterSums({QStringLiteral("S0"), QStringLiteral("SMONEY")});
    QAbstractItemModel *m = grid.model();
    const int s0 = grid.ColumnOf(QStringLiteral("S0"));
    QCOMPARE(m->headerData(s0, Qt::Horizontal).toString(), QStringLiteral("S"));
    QCOMPARE(m->headerData(s0, Qt::Horizontal, zarvo::DatasetModel::GroupRole).toString(),
             QStringLiteral("尺碼"));
    QCOMPARE(grid.CellText(1, QStringLiteral("SMONEY")), QStringLiteral("0.25"));
    QCOMPARE(grid.FooterDisplay(QStringLiteral("S0")), QStringLiteral("4"));
    QCOMPARE(grid.FooterDisplay(QStringLiteral("SMONEY")), QStringLiteral("10.75"));
    // A column that was not named in SetFooterSums has an empty footer, not a zero.
    QCOMPARE(grid.FooterDisplay(QStringLiteral("K_ID")), QString());
    // Titles survive a reload of the dataset.
    ds.load(sampleLines());
    QCOMPARE(m->headerData(grid.ColumnOf(QStringLiteral("S0")), Qt::Horizontal).toString(),
             QStringLiteral("S"));
    // Repeated values hidden; several rows selected.
    ds.setCurrentRow(1);
    // Makes the second row's code equal to the first one's, so there is a repeated value to hide.
    ds.setFieldValue(QStringLiteral("K_ID"), QStringLiteral("A100"));
    ds.post();
    grid.SetHideDuplicates(QStringLiteral("K_ID"), true);
    QCOMPARE(grid.CellText(0, QStringLiteral("K_ID")), QStringLiteral("A100"));
    // Only the display goes blank in the repeated row; the first row of the run keeps its text so
    // the reader can still see the value.
    QCOMPARE(grid.CellText(1, QStringLiteral("K_ID")), QString());
    grid.SetMultiSelect(true);
    grid.selectRow(0);
    grid.selectionModel()->select(grid.model()->index(1, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(grid.SelectedRows(), (QList<int>{0, 1}));
    grid.ClearSelection();
    // Clearing the selection does not give an empty list, so code that works on SelectedRows still
    // gets the row the user stands on.
    QCOMPARE(grid.SelectedRows().size(), 1);   // the current row

    // The column was titled with a group, 尺碼|S, and is matched here by its own part S alone.
    grid.RemoveColumnsByTitle(QStringLiteral("S"));
    QCOMPARE(grid.ColumnOf(QStringLiteral("S0")), -1);

    // Removed by title before the first load (a list's FormCreate): gone after every load.
    zarvo::Dataset later;
    TDBGridEh list;
    list.SetDataset(&later);
    list.SetColumnTitle(QStringLiteral("S1"), QStringLiteral("審批"));
    // The dataset has no columns yet, so the grid must remember the removal and apply it when they
    // arrive. The two loads below show that it is not used up by the first one.
    list.RemoveColumnsByTitle(QStringLiteral("審批"));
    later.load(sampleLines());
    QCOMPARE(list.ColumnOf(QStringLiteral("S1")), -1);
    QVERIFY(list.ColumnOf(QStringLiteral("S0")) >= 0);
    later.load(sampleLines());
    QCOMPARE(list.ColumnOf(QStringLiteral("S1")), -1);
}

void TestUiBasics::datePresets_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // The fixed day settles the edge cases: weeks start on Monday, so the week preset begins and
    // ends on this same day, and yesterday falls on a Sunday of the week before.
    const QDate d(2026, 12, 21);   // a Monday
    QTest::newRow("today") << 1 << d << d;
    QTest::newRow("yesterday") << 2 << QDate(2026, 12, 20) << QDate(2026, 12, 20);
    QTest::newRow("week") << 3 << d << d;
    // The range counts both ends: 22 to 30 November is 9 days and 1 to 21 December is 21, together
    // 30.
    QTest::newRow("last month, 30 days with both ends") << 4 << QDate(2026, 11, 22) << d;
    QTest::newRow("this month") << 5 << QDate(2026, 12, 1) << d;
    // This preset and the one for yesterday end before the given day; the others run up to it.
    QTest::newRow("previous month") << 6 << QDate(2026, 11, 1) << QDate(2026, 11, 30);
    QTest::newRow("quarter") << 7 << QDate(2026, 10, 1) << d;
    QTest::newRow("year") << 8 << QDate(2026, 1, 1) << d;
}

void TestUiBasics::datePresets()
{
    QFETCH(int, preset);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    // The day is passed in, so the expected dates do not depend on when the test runs. It must
    // match the day used in datePresets_data.
    const auto r = TDatePresets::Range(preset, QDate(2026, 12, 21));
    QCOMPARE(r.first, from);
    QCOMPARE(r.second, to);
}

void TestUiBasics::editorCycle_data()
{
    QTest::addColumn<QString>("failAt");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<bool>("closed");
    // An empty failAt equals no step name, so nothing aborts and the editor closes.
    QTest::newRow("all steps") << "" << "AllCheck,SaveData,SaveHeadData" << true;
    QTest::newRow("AllCheck refuses") << "AllCheck" << "AllCheck" << false;
    QTest::newRow("SaveData aborts") << "SaveData" << "AllCheck,SaveData" << false;
    // The calls are the same as in the successful row, because the last step records itself before
    // it aborts. Only the closed flag tells the two cases apart.
    QTest::newRow("SaveHeadData aborts") << "SaveHeadData" << "AllCheck,SaveData,SaveHeadData"
                                         << false;
}

void TestUiBasics::editorCycle()
{
    QFETCH(QString, failAt);
    QFETCH(QString, calls);
    QFETCH(bool, closed);
    RecordingEditor e;
    e.failAt = failAt;
    e.InitForm(ModeAdd, nullptr);
    QCOMPARE(e.calls, QStringList{QStringLiteral("RefreshData:Add")});
    QCOMPARE(e.FillFlag, 0);
    // Drops the RefreshData entry, so the list compared below holds the OK cycle only.
    e.calls.clear();
    // Edit2 may not be blank. Without this text the edits' own check would stop the cycle before
    // AllCheck and every row would record nothing.
    e.Edit2->setText(QStringLiteral("x"));
    e.show();
    e.ClickOk();
    QCOMPARE(e.calls.join(','), calls);
    QCOMPARE(e.result() == QDialog::Accepted, closed);
    QCOMPARE(e.isVisible(), !closed);

    // CheckAll runs the edits' own checks before AllCheck.
    RecordingEditor blank;
    blank.InitForm(ModeAdd, nullptr);
    blank.show();
    blank.calls.clear();
    m_shown.clear();
    blank.ClickOk();
    QVERIFY(blank.calls.isEmpty());
    // The text is Edit2's caption followed by the blank message, and the 5 in front is the message
    // kind added by the recording handler.
    QCOMPARE(m_shown, QStringList{QStringLiteral("5:名稱不能為空!")});
    QVERIFY(blank.isVisible());
}

void TestUiBasics::editorLocksByModeAndList()
{
    RecordingEditor e;
    // Edit mode sets the lock list to EDIT1, which matches the object name Edit1 without regard to
    // case. Edit2 is not on the list, stays open and takes the first focus.
    e.InitForm(ModeEdit, nullptr);
    QVERIFY(e.Edit1->isReadOnly());
    QVERIFY(e.IsLocked(e.Edit1));
    QVERIFY(!e.Edit2->isReadOnly());
    QCOMPARE(e.FirstFocus(), static_cast<QWidget *>(e.Edit2));
    // The same editor is opened again in add mode. The lock from the edit mode must be lifted, not
    // just left unset.
    e.InitForm(ModeAdd, nullptr);
    QVERIFY(!e.Edit1->isReadOnly());
    // Here the lock list is empty, so both edits are locked by the mode alone. OK is switched off
    // as well, while Cancel stays on as the way out.
    e.InitForm(ModeReadOnly, nullptr);
    QVERIFY(e.Edit1->isReadOnly() && e.Edit2->isReadOnly());
    QVERIFY(!e.btn_ok->isEnabled());
    QVERIFY(e.btn_Cancel->isEnabled());
}

void TestUiBasics::documentDateWithinOpenPeriod_data()
{
    QTest::addColumn<bool>("checkDate");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("inside") << true << "2026-12-21" << true;
    QTest::newRow("before the period") << true << "2026-11-30" << false;
    QTest::newRow("after the period") << true << "2027-01-01" << false;
    // Month 13 does not exist. Such a text is refused with a message like a date outside the
    // period, instead of passing as an empty date.
    QTest::newRow("not a date") << true << "2026-13-01" << false;
    // The same date as in the second row, now accepted because the period check is off.
    QTest::newRow("no period check") << false << "2026-11-30" << true;
}

void TestUiBasics::documentDateWithinOpenPeriod()
{
    QFETCH(bool, checkDate);
    QFETCH(QString, date);
    QFETCH(bool, accepted);
    G_CHECKDATE() = checkDate;
    // The open period follows from this one date: with 1 December 2026, the rows accept 21
    // December and refuse both 30 November and 1 January.
    G_JTdate() = QDate(2026, 12, 1);
    RecordingEditor e;
    // Declared after the editor so that it is destroyed first and leaves the panel's children. The
    // other way round the panel would delete an object that lives on the stack.
    TDateEdit d(e.Panel());
    d.setText(date);
    m_shown.clear();
    QCOMPARE(guarded([&] { e.CheckDateCk(&d); }), accepted);
    // A refusal shows exactly one message and then aborts, which guarded turns into false.
    QCOMPARE(m_shown.size(), accepted ? 0 : 1);
    G_CHECKDATE() = false;
}

void TestUiBasics::numberChecks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("nonZero");
    QTest::addColumn<bool>("canZero");
    // The thousands separator is accepted: the text stands for 1234.5.
    QTest::newRow("amount") << "1,234.5" << true << true;
    QTest::newRow("zero") << "0" << false << true;
    QTest::newRow("letters") << "abc" << false << false;
    // Common text-to-double conversions accept nan and inf as valid, so a check that only asks
    // whether the text converts would let them through. These rows require them to be refused.
    QTest::newRow("not a number") << "nan" << false << false;
    QTest::newRow("infinity") << "inf" << false << false;
    QTest::newRow("minus infinity") << "-INF" << false << false;
}

void TestUiBasics::numberChecks()
{
    QFETCH(QString, text);
    QFETCH(bool, nonZero);
    QFETCH(bool, canZero);
    RecordingEditor e;
    e.Edit1->setText(text);
    m_shown.clear();
    QCOMPARE(guarded([&] { e.CheckFloat(e.Edit1); }), nonZero);
    QCOMPARE(guarded([&] { e.CheckFloatCanZero(e.Edit1); }), canZero);
    // Each refusing check adds one message: 0 gives one, from CheckFloat only, and abc gives two.
    QCOMPARE(m_shown.size(), int(!nonZero) + int(!canZero));
}

void TestUiBasics::cellButtonRunsColumnClick()
{
    class Body : public Tfrm_Base_Entry_Body {
    public:
        QStringList clicked;
        void ColumnClick(const QString &field) override { clicked << field; }
    };
    Body body;
    body.AdoQry_Main()->load(sampleLines());
    body.SetMode(ModeEdit);
    body.DBGridEh()->SetButtonColumns({QStringLiteral("K_ID")});
    body.DBGridEh()->SetCurrentCell(0, QStringLiteral("K_ID"));
    // F2 presses the button of the current cell and ends in ColumnClick with the field name. The
    // same key on S0, which is not a button column, must leave the list as it is.
    QTest::keyClick(body.DBGridEh(), Qt::Key_F2);
    body.DBGridEh()->SetCurrentCell(0, QStringLiteral("S0"));
    QTest::keyClick(body.DBGridEh(), Qt::Key_F2);   // no button there
    QCOMPARE(body.clicked, QStringList{QStringLiteral("K_ID")});
}

void TestUiBasics::filterStoresChoices()
{
    // Declared before the filters, so the folder is removed only after they are gone. With
    // ZARVO_HOME pointing to it, the settings file is written here and not among the user's own
    // files.
    QTemporaryDir home;
    qputenv("ZARVO_HOME", home.path().toUtf8());
    G_CoName() = QStringLiteral("測試公司");
    // Every filter built here gets the same object names for the window and its controls, so the
    // instances stand for one window opened several times.
    auto make = [] {
        auto *f = new TFrm_Sys_Filter;
        f->setObjectName(QStringLiteral("TF3203F"));
        auto *box = new QCheckBox(f->Panel());
        box->setObjectName(QStringLiteral("CB1"));
        auto *spin = new QSpinBox(f->Panel());
        spin->setObjectName(QStringLiteral("SE1"));
        return f;
    };
    std::unique_ptr<TFrm_Sys_Filter> first(make());
    first->EnableStore();
    first->findChild<QCheckBox *>(QStringLiteral("CB1"))->setChecked(true);
    first->findChild<QSpinBox *>(QStringLiteral("SE1"))->setValue(7);
    first->show();
    first->ClickOk();
    // OK has written the choices, in a file named after the company.
    QVERIFY(QFile::exists(home.filePath(QStringLiteral("測試公司.ini"))));
    std::unique_ptr<TFrm_Sys_Filter> second(make());
    // Called without an argument, this loads the stored choices at once, so the box and the number
    // must exist before the call.
    second->EnableStore();
    QVERIFY(second->findChild<QCheckBox *>(QStringLiteral("CB1"))->isChecked());
    QCOMPARE(second->findChild<QSpinBox *>(QStringLiteral("SE1"))->value(), 7);
    std::unique_ptr<TFrm_Sys_Filter> fresh(make());
    fresh->EnableStore(false);   // on, but not loaded
    QVERIFY(!fresh->findChild<QCheckBox *>(QStringLiteral("CB1"))->isChecked());
    qunsetenv("ZARVO_HOME");
}

void TestUiBasics::gridSortBy_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QList<bool>>("descending");
    QTest::addColumn<QString>("order");   // K_ID after the sort
    // Codes compare character by character: A10 comes before A2 because 1 is less than 2, and b1
    // comes last because small letters follow capitals.
    QTest::newRow("codes as text") << QStringList{"K_ID"} << QList<bool>{false} << "A10 A2 B10 b1";
    // B10 and A10 both have 3 and keep their loaded order, also when the direction is descending.
    QTest::newRow("number descending, stable")
        << QStringList{"QTY"} << QList<bool>{true} << "B10 A10 b1 A2";
    // As numbers the order is -1, 9.75, 10.5, 100. Compared as text, 9.75 would come last and the
    // result would be b1 B10 A10 A2.
    QTest::newRow("formatted text column as numbers")
        << QStringList{"PRICE"} << QList<bool>{false} << "b1 A2 B10 A10";
    QTest::newRow("nulls first") << QStringList{"NOTE"} << QList<bool>{false} << "A2 A10 B10 b1";
    // QTY puts A2 (1) and b1 (2) first; the two rows with 3 are then settled by K_ID descending,
    // B10 before A10. The field name is matched without regard to case.
    QTest::newRow("two keys") << QStringList{"QTY", "k_id"} << QList<bool>{false, true}
                              << "A2 b1 B10 A10";
    // A refused sort must leave the rows exactly as they were loaded.
    QTest::newRow("unknown field refused")
        << QStringList{"NOPE"} << QList<bool>{false} << "B10 A2 A10 b1";
}

void TestUiBasics::gridSortBy()
{
    QFETCH(QStringList, fields);
    QFETCH(QList<bool>, descending);
    QFETCH(QString, order);
    zarvo::Dataset ds;
    ds.load(sortRows());
    ds.setCaption(QStringLiteral("QTY"), QStringLiteral("數量"));
    TDBGridEh grid;
    grid.SetDataset(&ds);
    // The numeric format is what marks the text column PRICE as one to be compared by number.
    grid.SetColumnFormat(QStringLiteral("PRICE"), QStringLiteral("0.00"));
    ds.setCurrentRow(2);   // A10
    QList<TDBGridEh::SortKey> keys;
    for (int i = 0; i < fields.size(); ++i)
        keys << TDBGridEh::SortKey{fields.at(i), descending.at(i)};
    const bool known = fields.first() != QLatin1String("NOPE");
    QCOMPARE(grid.SortBy(keys), known);
    QCOMPARE(columnText(ds, QStringLiteral("K_ID")), order);
    QCOMPARE(ds.text(QStringLiteral("K_ID")), QStringLiteral("A10"));   // the current row follows
    // The sort rearranges the rows of the loaded data; settings made on the fields, such as this
    // caption, must outlast it.
    QCOMPARE(ds.field(ds.fieldIndex(QStringLiteral("QTY"))).caption, QStringLiteral("數量"));
    // The arrow appears only after a sort that was carried out. With several keys it stands on the
    // first one, since the header can mark a single column.
    QCOMPARE(grid.horizontalHeader()->isSortIndicatorShown(), known);
    if (known) {
        QCOMPARE(grid.horizontalHeader()->sortIndicatorSection(), grid.ColumnOf(fields.first()));
        QCOMPARE(grid.horizontalHeader()->sortIndicatorOrder(),
                 descending.first() ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
}

void TestUiBasics::gridTitleClickSorts()
{
    zarvo::Dataset ds;
    ds.load(sortRows());
    TDBGridEh grid;
    grid.SetDataset(&ds);
    grid.resize(500, 200);
    // The grid must be shown with a real size, because the click below needs header sections laid
    // out at actual positions.
    grid.show();
    QSignalSpy clicked(&grid, &TDBGridEh::TitleClicked);
    QHeaderView *h = grid.horizontalHeader();
    auto clickTitle = [&](const QString &field) {
        const int c = grid.ColumnOf(field);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(c) + 5, h->height() / 2));
    };
    clickTitle(QStringLiteral("QTY"));   // off by default
    // The click is announced even while sorting by title is off, so a window can react to it in
    // its own way.
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toString(), QStringLiteral("QTY"));
    QCOMPARE(columnText(ds, QStringLiteral("K_ID")), QStringLiteral("B10 A2 A10 b1"));
    grid.SetTitleSort(true);
    clickTitle(QStringLiteral("QTY"));
    QCOMPARE(columnText(ds, QStringLiteral("QTY")), QStringLiteral("1 2 3 3"));
    clickTitle(QStringLiteral("QTY"));   // again: the other way
    QCOMPARE(columnText(ds, QStringLiteral("QTY")), QStringLiteral("3 3 2 1"));
    QVERIFY(h->isSortIndicatorShown());
    // Switching the marking off hides the arrow but does not touch the order of the rows.
    grid.SetSortMarking(false);
    QVERIFY(!h->isSortIndicatorShown());
    grid.ClearSortOrder();
    QVERIFY(grid.SortOrder().isEmpty());
    QCOMPARE(columnText(ds, QStringLiteral("QTY")), QStringLiteral("3 3 2 1"));   // rows stay

    // An editable grid with unsaved changes keeps its rows (a sort would lose the change log).
    grid.SetEditable(true);
    ds.setCurrentRow(0);
    ds.setFieldValue(QStringLiteral("NOTE"), QStringLiteral("changed"));
    // Posting puts the change into the dataset's change log, which is what makes the next sort
    // refuse.
    ds.post();
    QVERIFY(!grid.SortBy({TDBGridEh::SortKey{QStringLiteral("K_ID"), false}}));
    QCOMPARE(ds.value(0, QStringLiteral("NOTE")).toString(), QStringLiteral("changed"));
    QVERIFY(ds.hasChanges());
}

void TestUiBasics::gridFrozenColumns()
{
    zarvo::ResultSet rs;
    // Eleven visible columns of 80 pixels need 880 in a grid 400 wide, and 40 rows do not fit in
    // its height, so it has to scroll both ways.
    for (int c = 0; c < 12; ++c) {
        zarvo::ResultColumn col;
        col.name = QStringLiteral("C") + QString::number(c);
        rs.columns << col;
    }
    for (int r = 0; r < 40; ++r) {
        QVector<QVariant> row;
        for (int c = 0; c < 12; ++c)
            row << QStringLiteral("%1-%2").arg(r).arg(c);
        rs.rows << row;
    }
    zarvo::Dataset ds;
    ds.load(rs);
    TDBGridEh grid;
    grid.SetDataset(&ds);
    for (int c = 0; c < 12; ++c)
        grid.SetColumnWidth(QStringLiteral("C") + QString::number(c), 80);
    grid.SetColumnVisible(QStringLiteral("C1"), false);
    grid.SetFooterSums({QStringLiteral("C0")});
    grid.resize(400, 250);
    grid.show();
    // The checks below read positions and widths, which are reliable only once the window is
    // really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QVERIFY(!grid.FrozenView());
    grid.SetFrozenCols(2);
    // The first two visible columns: the hidden C1 does not count.
    QCOMPARE(grid.FrozenFields(), (QStringList{"C0", "C2"}));
    QTableView *frozen = grid.FrozenView();
    QVERIFY(frozen && frozen->isVisible());
    // C0 and C2 at 80 pixels each; the hidden C1 adds nothing.
    QCOMPARE(frozen->width(), 160);
    QVERIFY(!frozen->isColumnHidden(grid.ColumnOf(QStringLiteral("C2"))));
    QVERIFY(frozen->isColumnHidden(grid.ColumnOf(QStringLiteral("C3"))));
    // Going to the last column scrolls the others sideways; the frozen ones stay.
    const int x = frozen->x();
    grid.SetCurrentCell(5, QStringLiteral("C11"));
    QVERIFY(grid.horizontalScrollBar()->value() > 0);
    QCOMPARE(frozen->x(), x);
    // A cell that would slide under the frozen part is brought out from under it.
    grid.SetCurrentCell(5, QStringLiteral("C3"));
    // The frozen part covers the first 160 pixels, so a cell starting further left would be partly
    // hidden by it even though the grid counts it as visible.
    QVERIFY2(grid.visualRect(grid.currentIndex()).left() >= 160,
             qPrintable(QString::number(grid.visualRect(grid.currentIndex()).left())));
    // Rows scroll together; widths follow the grid's.
    grid.SetCurrentCell(39, QStringLiteral("C3"));
    QCOMPARE(frozen->verticalScrollBar()->value(), grid.verticalScrollBar()->value());
    grid.SetColumnWidth(QStringLiteral("C0"), 100);
    // The frozen part grows with its column: 100 for C0 plus 80 for C2.
    QCOMPARE(frozen->width(), 180);
    // A reload keeps the frozen columns.
    ds.load(rs);
    QCOMPARE(grid.FrozenFields(), (QStringList{"C0", "C2"}));
    QVERIFY(frozen->isColumnHidden(grid.ColumnOf(QStringLiteral("C3"))));
    QVERIFY(!frozen->isColumnHidden(grid.ColumnOf(QStringLiteral("C0"))));
    QCOMPARE(frozen->columnWidth(grid.ColumnOf(QStringLiteral("C0"))), 100);
    grid.SetFrozenCols(0);
    QVERIFY(!grid.FrozenView());
    // The grid no longer hands out the view, but the pointer taken earlier is still used here, so
    // unfreezing may hide the view yet must not delete it on the spot.
    QVERIFY(!frozen->isVisible());
}

void TestUiBasics::sortDialogOrder()
{
    zarvo::Dataset ds;
    ds.load(sortRows());
    TDBGridEh grid;
    grid.SetDataset(&ds);
    grid.SetColumnTitle(QStringLiteral("QTY"), QStringLiteral("數量"));
    TFrm_Sys_SortOrder dialog;
    // The sort parameter (BP9) gives the start when the grid has no order.
    dialog.InitForm(&grid, QStringLiteral("d8101.qty desc, K_ID"));
    QList<TDBGridEh::SortKey> keys = dialog.Keys();
    QCOMPARE(keys.size(), 2);
    QCOMPARE(keys.at(0).field, QStringLiteral("QTY"));
    QVERIFY(keys.at(0).descending);
    QCOMPARE(keys.at(1).field, QStringLiteral("K_ID"));
    QVERIFY(!keys.at(1).descending);
    QVERIFY(dialog.List()->item(0)->text().startsWith(QStringLiteral("數量")));
    // Moving QTY down puts K_ID in first place, and a newly chosen field joins at the end, which
    // gives K_ID, QTY, NOTE.
    dialog.MoveDown(QStringLiteral("QTY"));
    dialog.SetDescending(QStringLiteral("K_ID"), true);
    dialog.SetChosen(QStringLiteral("NOTE"), true);
    keys = dialog.Keys();
    QCOMPARE(keys.size(), 3);
    QCOMPARE(keys.at(0).field, QStringLiteral("K_ID"));
    QVERIFY(keys.at(0).descending);
    QCOMPARE(keys.at(1).field, QStringLiteral("QTY"));
    QCOMPARE(keys.at(2).field, QStringLiteral("NOTE"));
    // Gives the grid an order of its own. From now on it goes before the parameter, so PRICE in
    // the next InitForm is ignored.
    QVERIFY(grid.SortBy(keys));
    // Opened again, it shows the grid's own order.
    dialog.InitForm(&grid, QStringLiteral("PRICE"));
    QCOMPARE(dialog.Keys().size(), 3);
    QCOMPARE(dialog.Keys().first().field, QStringLiteral("K_ID"));
    QVERIFY(TFrm_Sys_SortOrder::ParseSortParam(QString()).isEmpty());
}

// Qt's own buttons speak Traditional Chinese once the program has loaded Qt's translations: a
// real message box of kind 1 (Yes/No/Cancel) and the standard dialog buttons.
void TestUiBasics::qtDialogsInChinese()
{
    // Must come before the buttons are made, as they take their texts from the translations loaded
    // at that time.
    QVERIFY2(zarvo::ui::installQtTranslations(*qApp), "Qt's zh_TW translations are not installed");
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("確定"));
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));

    // With no handler set, DISPINFO opens a real message box, and its texts can be read.
    zarvo::setMessageBoxHandler({});
    QStringList texts;
    QImage shot;
    QTimer poll;
    poll.setInterval(20);
    // DISPINFO does not return while the box is open, so the test looks at it from this timer,
    // which keeps firing in the box's own event loop. A tick that finds no visible box does
    // nothing and waits for the next.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        // A missing button adds an empty text, so the list keeps three entries and the checks
        // below can name the wrong one.
        for (auto b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            texts << (box->button(b) ? box->button(b)->text() : QString());
        shot = box->grab().toImage();
        // Comes last, after the texts and the picture are taken: the click closes the box and lets
        // DISPINFO return.
        box->button(QMessageBox::Cancel)->click();
    });
    poll.start();
    DISPINFO(QStringLiteral("單據已修改,是否保存?"), 1);
    initTestCase();   // the recording handler again
    QCOMPARE(texts.size(), 3);
    // Only the beginning is compared, since the button text may go on with a shortcut letter in
    // brackets.
    QVERIFY2(texts.at(0).startsWith(QStringLiteral("是")), qPrintable(texts.join('|')));
    QVERIFY2(texts.at(1).startsWith(QStringLiteral("否")), qPrintable(texts.join('|')));
    QVERIFY2(texts.at(2).startsWith(QStringLiteral("取消")), qPrintable(texts.join('|')));
    // The picture goes to the folder named in the environment, or to the temporary folder when the
    // variable is not set.
    const QString folder = qEnvironmentVariable("ZARVO_TEST_OUTPUT", QDir::tempPath());
    QDir().mkpath(folder);
    QVERIFY(shot.save(folder + QStringLiteral("/messagebox_zh_tw.png")));
}

// Supplies main with a QApplication, which the widgets need. The moc include after it is required
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestUiBasics)
#include "tst_uibasics.moc"
