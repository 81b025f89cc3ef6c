// The package entry opens every register window by its module number as a tagged MDI child
// (lists with a filter show it first), against a real account set.
#include "registersenv.h"

#include "modules/base_data/vq100.h"
#include "platform/admin/packageentry.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

using namespace zarvo::registerstest;

// The whole class shares one Env: initTestCase() starts it, and if that fails Qt Test runs none of
// the data rows and reports m_env.error instead.
class TestRegisterEntry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(m_env.start(), qPrintable(m_env.error)); }
    void cleanupTestCase() { m_env.stop(); }
    void opensEveryRegister_data();
    void opensEveryRegister();

private:
    Env m_env;
};

void TestRegisterEntry::opensEveryRegister_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<QString>("title");
    // filter marks the modules that stop at a modal dialog while opening (112, 113 and 114).
    QTest::addColumn<bool>("filter");
    QTest::newRow("104") << 104 << "類別資料設定" << false;
    QTest::newRow("107") << 107 << "倉庫基本資料" << false;
    QTest::newRow("108") << 108 << "部門基本資料" << false;
    QTest::newRow("109") << 109 << "品牌資料" << false;
    QTest::newRow("111") << 111 << "區域詳細劃分" << false;
    QTest::newRow("112") << 112 << "公司職員" << true;
    QTest::newRow("113") << 113 << "客戶基本資料" << true;
    QTest::newRow("114") << 114 << "供應商基本資料" << true;
    QTest::newRow("122") << 122 << "現金銀行" << false;
    QTest::newRow("123") << 123 << "送貨方式資料" << false;
    QTest::newRow("124") << 124 << "銷售方式" << false;
}

void TestRegisterEntry::opensEveryRegister()
{
    QFETCH(int, module);
    QFETCH(QString, title);
    QFETCH(bool, filter);
    // The main window is local to the row, so its MDI children go with it and findModuleWindow()
    // cannot pick up a window opened by the row before.
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    // Has to be armed before VQProc1(), because a modal dialog would hold that call until
    // something answers it.
    if (filter)
        acceptNextModal();
    VQProc1(record(module), &main);
    QMdiSubWindow *sub = zarvo::package::findModuleWindow(&main, module);
    QVERIFY(sub);
    QCOMPARE(sub->widget()->windowTitle(), title);
    QCOMPARE(zarvo::package::windowTag(sub->widget()), module);
    // A register that opens but records a message on the way still fails its row.
    QVERIFY(m_env.takeShown().isEmpty());
}

QTEST_MAIN(TestRegisterEntry)
#include "tst_entry.moc"
