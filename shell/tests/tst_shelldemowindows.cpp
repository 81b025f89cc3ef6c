// The demo account set as a new user finds it: every base-data window opens on its sample rows,
// and a purchase receipt can be entered at once, with nothing created first.
#include "modules/base_data/vq100.h"
#include "modules/trade/windows/u3201.h"
#include "modules/trade/windows/u3201_1.h"
#include "modules/trade/windows/u3201f.h"

#include "platform/kemo/ui/basedialog.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/testsupport/uitestfixture.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <QtTest>

using namespace zarvo::ui;

namespace {

// Every demo_*.sql in name order, as zarvo-demo runs them.
QString demoSql()
{
    // With the variable unset the path becomes /shell/demo at the root; if that is absent the list
    // is empty, and so is the returned text, which initTestCase refuses.
    const QDir dir(qEnvironmentVariable("ZARVO_SOURCE_DIR") + QStringLiteral("/shell/demo"));
    QString sql;
    // The order goes by characters, not by number: demo_10 would come before demo_2. A script that
    // needs rows of another must sort after it.
    for (const QString &name : dir.entryList({QStringLiteral("demo_*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            sql += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
    }
    return sql;
}

// Confirms the dialog that opens first (a list's filter) with its defaults, until disarmed.
std::shared_ptr<bool> confirmNextDialog()
{
    // The flag is shared with the callback by value of the pointer, so it stays valid even if the
    // callback runs after the caller has returned.
    auto armed = std::make_shared<bool>(true);
    zarvo::testutil::whenModalShowing([armed](QWidget *w) {
        // Callers clear the flag once their list is open, so a callback still waiting cannot
        // confirm a later dialog by accident.
        if (auto *d = dynamic_cast<TFrm_Base_Dialog *>(w); d && *armed)
            d->ClickOk();
    }, 3000);
    return armed;
}

} // namespace

// Both tests work on one environment loaded from the demo scripts. The first opens a list per
// module number, the second adds a receipt and compares counts before and after.
class TestShellDemoWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_env.stop(); }
    void baseDataListsShowRows_data();
    void baseDataListsShowRows();
    void receiptWithoutDetours();

private:
    zarvo::testutil::UiTestEnv m_env;
};

void TestShellDemoWindows::initTestCase()
{
    zarvo::testutil::UiTestOptions options;
    // The fixture's own sample rows are off, so the lists must be filled by the demo scripts.
    options.sampleRows = false;
    options.extraSql = demoSql();
    QVERIFY(!options.extraSql.isEmpty());
    QVERIFY2(m_env.start(options), qPrintable(m_env.error));
    // Has to follow start(), since the number of size columns is read from the loaded database.
    G_CM() = m_env.count(QStringLiteral("SELECT QTYLEN FROM SYS_CO"));
}

void TestShellDemoWindows::baseDataListsShowRows_data()
{
    QTest::addColumn<int>("module");
    for (int m : {101, 102, 103, 104, 107, 108, 109, 111, 112, 113, 114, 122, 123, 124})
        QTest::newRow(qPrintable(QString::number(m))) << m;
}

void TestShellDemoWindows::baseDataListsShowRows()
{
    QFETCH(int, module);
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    // Armed before the module opens, because a modal filter would hold up the call until somebody
    // confirms it.
    const auto armed = confirmNextDialog();
    VQProc1(zarvo::testutil::uiRecord(module), &main);
    *armed = false;   // lists without a filter open none
    QCOMPARE(area->subWindowList().size(), 1);
    QWidget *window = area->subWindowList().first()->widget();
    int rows = 0;
    // A tree is looked for first and a grid is the fallback. For a tree the top level alone is
    // counted, so child nodes do not help to reach 2.
    if (auto *tree = window->findChild<QTreeWidget *>())
        rows = tree->topLevelItemCount();
    else if (auto *grid = window->findChild<TDBGridEh *>())
        rows = grid->model()->rowCount();
    else
        QFAIL("neither a tree nor a grid");
    QVERIFY2(rows >= 2, qPrintable(QString::number(rows)));
    // Opening the list must not have shown a message either.
    QCOMPARE(m_env.takeShown(), QStringList());
}

void TestShellDemoWindows::receiptWithoutDetours()
{
    G_ckid() = QStringLiteral("01");
    G_CkName() = QStringLiteral("門市");
    TF3201 list;
    const auto armed = confirmNextDialog();
    list.InitForm(zarvo::testutil::uiRecord(201, false));
    *armed = false;
    QVERIFY(list.AdoQry_Main()->rowCount() >= 2);   // the demo's receipts of today
    // Both figures are read before the entry, so the checks at the end measure the change and do
    // not depend on the demo's own amounts.
    const int before = m_env.count(QStringLiteral("SELECT COUNT(*) FROM D8101"));
    const int stock = m_env.count(QStringLiteral("SELECT KC FROM D1800 WHERE K_ID='A1002'"));
    zarvo::testutil::whenModalShowing([&](QWidget *w) {
        auto *e = qobject_cast<TF3201_1 *>(w);
        // A failure here leaves the lambda alone, not the test.
        QVERIFY(e);
        e->KH_GYS_ID->setText(QStringLiteral("S001"));
        e->YW_ID->setText(QStringLiteral("0001"));
        e->SEND_ID->setText(QStringLiteral("02"));
        e->AddLine();
        TDBGridEh *g = e->DBGridEh();
        QAbstractItemModel *m = g->model();
        // The article goes in before its quantities. A stock of 10 for A1002 must read 14 after
        // the 4 entered in S1, as S5 adds 0.
        m->setData(m->index(0, g->ColumnOf(QStringLiteral("K_ID"))), QStringLiteral("A100202"));
        m->setData(m->index(0, g->ColumnOf(QStringLiteral("S5"))), QStringLiteral("0"));
        m->setData(m->index(0, g->ColumnOf(QStringLiteral("S1"))), QStringLiteral("4"));
        e->ClickOk();
        // A refused OK leaves the form open, and Act_AddExecute would not return. It is cancelled
        // with the answer n, then y is put back for later questions.
        if (e->isVisible()) {
            m_env.answer = QLatin1Char('n');
            e->ClickCancel();
            m_env.answer = QLatin1Char('y');
        }
    });
    list.Act_AddExecute();
    const QStringList shown = m_env.takeShown();
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    QCOMPARE(m_env.count(QStringLiteral("SELECT COUNT(*) FROM D8101")), before + 1);
    QCOMPARE(m_env.count(QStringLiteral("SELECT KC FROM D1800 WHERE K_ID='A1002'")), stock + 4);
}

QTEST_MAIN(TestShellDemoWindows)
#include "tst_shelldemowindows.moc"
