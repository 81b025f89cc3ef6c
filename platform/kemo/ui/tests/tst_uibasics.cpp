// The parts of the base windows that need no database: SQL text helpers, the guard, the grid's
// keys, titles and footers, the date presets, the editor cycle and its locks.
#include "platform/kemo/ui/baseeditor.h"
#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/entrybody.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/guard.h"
#include "platform/kemo/ui/sqltext.h"
#include "platform/kemo/ui/sysfilter.h"

#include "common/dispinfo.h"
#include "common/silentabort.h"
#include "platform/kemo/globals.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace zarvo::ui;

namespace {

zarvo::ResultSet sampleLines()
{
    zarvo::ResultSet rs;
    for (const char *n : {"K_ID", "S0", "S1", "SMONEY"}) {
        zarvo::ResultColumn c;
        c.name = QString::fromLatin1(n);
        c.type = c.name == QLatin1String("K_ID") ? zarvo::FieldType::Text
                                                 : zarvo::FieldType::Integer;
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
    QStringList calls;
    QString failAt;
    TExtEdit *Edit1 = nullptr;
    TExtEdit *Edit2 = nullptr;

    RecordingEditor()
    {
        Edit1 = new TExtEdit(Panel());
        Edit1->setObjectName(QStringLiteral("Edit1"));
        Edit2 = new TExtEdit(Panel());
        Edit2->setObjectName(QStringLiteral("edit2"));
        Edit2->CheckBlank = true;
        Edit2->SetCaption(QStringLiteral("名稱"));
    }
    void RefreshData() override
    {
        calls << QStringLiteral("RefreshData:") + Mode();
        SetFirstFocus(Mode() == ModeEdit ? Edit2 : Edit1);
        SetLockList(Mode() == ModeEdit ? QStringLiteral("EDIT1") : QString());
        TFrm_Base_Editor::RefreshData();
    }
    void step(const QString &name)
    {
        calls << name;
        if (failAt == name)
            abortSilently();
    }
    void AllCheck() override { step(QStringLiteral("AllCheck")); }
    void SaveData() override { step(QStringLiteral("SaveData")); }
    void SaveHeadData() override { step(QStringLiteral("SaveHeadData")); }
};

} // namespace

class TestUiBasics : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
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
    void cellButtonRunsColumnClick();
    void filterStoresChoices();

private:
    QStringList m_shown;
};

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
    QTest::newRow("existing where")
        << "SELECT a FROM t WHERE b=2" << "a='1'" << "SELECT a FROM t WHERE b=2 AND (a='1')";
    QTest::newRow("before order by")
        << "SELECT a FROM t ORDER BY a" << "a>'1'" << "SELECT a FROM t WHERE a>'1' ORDER BY a";
    QTest::newRow("where inside subquery does not count")
        << "SELECT a FROM t INNER JOIN (SELECT x FROM u WHERE y=1) s ON s.x=t.a"
        << "a='1'"
        << "SELECT a FROM t INNER JOIN (SELECT x FROM u WHERE y=1) s ON s.x=t.a WHERE a='1'";
    QTest::newRow("keyword in a literal and a comment does not count")
        << "SELECT 'where' AS w /*cb*/ FROM t" << "a='1'"
        << "SELECT 'where' AS w /*cb*/ FROM t WHERE a='1'";
    QTest::newRow("blank condition") << "SELECT a FROM t" << "  " << "SELECT a FROM t";
}

void TestUiBasics::addWhere()
{
    QFETCH(QString, sql);
    QFETCH(QString, cond);
    QFETCH(QString, expected);
    QCOMPARE(zarvo::ui::addWhere(sql, cond), expected);
}

void TestUiBasics::placeholders_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("%S") << "delete from d8101 Where NOID=%S" << "A1"
                        << "delete from d8101 Where NOID='A1'";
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
    QCOMPARE(tableOfStatement(QStringLiteral("delete from d8101 Where NOID=%S")),
             QStringLiteral("d8101"));
}

void TestUiBasics::guardSeparatesAbortFromErrors()
{
    QStringList reported;
    setUnhandledErrorHandler([&](const QString &, const QString &msg) { reported << msg; });
    int after = 0;
    QVERIFY(!guarded([&] { abortSilently(); ++after; }));
    QVERIFY(reported.isEmpty());
    QVERIFY(!guarded([] { throw std::runtime_error("boom"); }));
    QCOMPARE(reported, QStringList{QStringLiteral("boom")});
    QVERIFY(guarded([&] { ++after; }));
    QCOMPARE(after, 1);
    setUnhandledErrorHandler({});
}

void TestUiBasics::gridKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("copyF1");
    QTest::addColumn<bool>("plainDel");
    QTest::addColumn<QString>("expected");
    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("Insert adds") << int(Qt::Key_Insert) << 0 << false << false << "insert";
    QTest::newRow("Ctrl+Del deletes") << int(Qt::Key_Delete) << ctrl << false << false << "delete";
    QTest::newRow("Del alone does not") << int(Qt::Key_Delete) << 0 << false << false << "";
    QTest::newRow("Del with gdelete") << int(Qt::Key_Delete) << 0 << false << true << "delete";
    QTest::newRow("Ctrl+Ins copies") << int(Qt::Key_Insert) << ctrl << false << false << "copy";
    QTest::newRow("F1 without gcopyadd") << int(Qt::Key_F1) << 0 << false << false << "";
    QTest::newRow("F1 with gcopyadd") << int(Qt::Key_F1) << 0 << true << false << "copy";
    QTest::newRow("Ctrl+Ins with gcopyadd") << int(Qt::Key_Insert) << ctrl << true << false << "";
}

void TestUiBasics::gridKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, copyF1);
    QFETCH(bool, plainDel);
    QFETCH(QString, expected);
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
    QTest::keyClick(&grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(got.join(','), expected);
    gcopyadd() = false;
    gdelete() = false;
}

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
    QCOMPARE(ds.currentRow(), 1);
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
    QCOMPARE(grid.FooterDisplay(QStringLiteral("K_ID")), QString());
    // Titles survive a reload of the dataset.
    ds.load(sampleLines());
    QCOMPARE(m->headerData(grid.ColumnOf(QStringLiteral("S0")), Qt::Horizontal).toString(),
             QStringLiteral("S"));
    // Repeated values hidden; several rows selected.
    ds.setCurrentRow(1);
    ds.setFieldValue(QStringLiteral("K_ID"), QStringLiteral("A100"));
    ds.post();
    grid.SetHideDuplicates(QStringLiteral("K_ID"), true);
    QCOMPARE(grid.CellText(0, QStringLiteral("K_ID")), QStringLiteral("A100"));
    QCOMPARE(grid.CellText(1, QStringLiteral("K_ID")), QString());
    grid.SetMultiSelect(true);
    grid.selectRow(0);
    grid.selectionModel()->select(grid.model()->index(1, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(grid.SelectedRows(), (QList<int>{0, 1}));
    grid.ClearSelection();
    QCOMPARE(grid.SelectedRows().size(), 1);   // the current row

    grid.RemoveColumnsByTitle(QStringLiteral("S"));
    QCOMPARE(grid.ColumnOf(QStringLiteral("S0")), -1);

    // Removed by title before the first load (a list's FormCreate): gone after every load.
    zarvo::Dataset later;
    TDBGridEh list;
    list.SetDataset(&later);
    list.SetColumnTitle(QStringLiteral("S1"), QStringLiteral("審批"));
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
    const QDate d(2026, 12, 21);   // a Monday
    QTest::newRow("today") << 1 << d << d;
    QTest::newRow("yesterday") << 2 << QDate(2026, 12, 20) << QDate(2026, 12, 20);
    QTest::newRow("week") << 3 << d << d;
    QTest::newRow("last month, 30 days with both ends") << 4 << QDate(2026, 11, 22) << d;
    QTest::newRow("this month") << 5 << QDate(2026, 12, 1) << d;
    QTest::newRow("previous month") << 6 << QDate(2026, 11, 1) << QDate(2026, 11, 30);
    QTest::newRow("quarter") << 7 << QDate(2026, 10, 1) << d;
    QTest::newRow("year") << 8 << QDate(2026, 1, 1) << d;
}

void TestUiBasics::datePresets()
{
    QFETCH(int, preset);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    const auto r = TDatePresets::Range(preset, QDate(2026, 12, 21));
    QCOMPARE(r.first, from);
    QCOMPARE(r.second, to);
}

void TestUiBasics::editorCycle_data()
{
    QTest::addColumn<QString>("failAt");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<bool>("closed");
    QTest::newRow("all steps") << "" << "AllCheck,SaveData,SaveHeadData" << true;
    QTest::newRow("AllCheck refuses") << "AllCheck" << "AllCheck" << false;
    QTest::newRow("SaveData aborts") << "SaveData" << "AllCheck,SaveData" << false;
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
    e.calls.clear();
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
    QCOMPARE(m_shown, QStringList{QStringLiteral("5:名稱不能為空!")});
    QVERIFY(blank.isVisible());
}

void TestUiBasics::editorLocksByModeAndList()
{
    RecordingEditor e;
    e.InitForm(ModeEdit, nullptr);
    QVERIFY(e.Edit1->isReadOnly());
    QVERIFY(e.IsLocked(e.Edit1));
    QVERIFY(!e.Edit2->isReadOnly());
    QCOMPARE(e.FirstFocus(), static_cast<QWidget *>(e.Edit2));
    e.InitForm(ModeAdd, nullptr);
    QVERIFY(!e.Edit1->isReadOnly());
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
    QTest::newRow("not a date") << true << "2026-13-01" << false;
    QTest::newRow("no period check") << false << "2026-11-30" << true;
}

void TestUiBasics::documentDateWithinOpenPeriod()
{
    QFETCH(bool, checkDate);
    QFETCH(QString, date);
    QFETCH(bool, accepted);
    G_CHECKDATE() = checkDate;
    G_JTdate() = QDate(2026, 12, 1);
    RecordingEditor e;
    TDateEdit d(e.Panel());
    d.setText(date);
    m_shown.clear();
    QCOMPARE(guarded([&] { e.CheckDateCk(&d); }), accepted);
    QCOMPARE(m_shown.size(), accepted ? 0 : 1);
    G_CHECKDATE() = false;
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
    QTest::keyClick(body.DBGridEh(), Qt::Key_F2);
    body.DBGridEh()->SetCurrentCell(0, QStringLiteral("S0"));
    QTest::keyClick(body.DBGridEh(), Qt::Key_F2);   // no button there
    QCOMPARE(body.clicked, QStringList{QStringLiteral("K_ID")});
}

void TestUiBasics::filterStoresChoices()
{
    QTemporaryDir home;
    qputenv("ZARVO_HOME", home.path().toUtf8());
    G_CoName() = QStringLiteral("測試公司");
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
    QVERIFY(QFile::exists(home.filePath(QStringLiteral("測試公司.ini"))));
    std::unique_ptr<TFrm_Sys_Filter> second(make());
    second->EnableStore();
    QVERIFY(second->findChild<QCheckBox *>(QStringLiteral("CB1"))->isChecked());
    QCOMPARE(second->findChild<QSpinBox *>(QStringLiteral("SE1"))->value(), 7);
    std::unique_ptr<TFrm_Sys_Filter> fresh(make());
    fresh->EnableStore(false);   // on, but not loaded
    QVERIFY(!fresh->findChild<QCheckBox *>(QStringLiteral("CB1"))->isChecked());
    qunsetenv("ZARVO_HOME");
}

QTEST_MAIN(TestUiBasics)
#include "tst_uibasics.moc"
