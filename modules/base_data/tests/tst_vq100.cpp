// The package entry: the module table opens its windows as tagged MDI children; 105 is
// accepted and opens nothing; an unknown number is refused with its message.
#include "basedataenv.h"

#include "modules/base_data/vq100.h"
#include "platform/admin/packageentry.h"
#include "modules/base_data/windows/tf3105.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

using namespace zarvo::basedatatest;

// Calls VQProc1 with three module numbers against a main window that holds an empty MDI area, and
// reads the result from the area and from the messages m_env collected.
class TestVq100 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(m_env.start(), qPrintable(m_env.error)); }
    void cleanupTestCase() { m_env.stop(); }
    void entryOpensByModuleNumber();

private:
    Env m_env;
};

void TestVq100::entryOpensByModuleNumber()
{
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    // 105 must leave no trace at all, neither a window nor a message, which tells it apart from an
    // unknown number.
    VQProc1(record(105), &main);
    QVERIFY(area->subWindowList().isEmpty());
    QVERIFY(m_env.takeShown().isEmpty());

    VQProc1(record(999), &main);
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("3:模塊未制作999")});
    QVERIFY(area->subWindowList().isEmpty());

    VQProc1(record(102), &main);
    QCOMPARE(area->subWindowList().size(), 1);
    // The window is looked up by module number; the cast then proves that 102 opens TF3105, whose
    // name carries another number.
    QMdiSubWindow *frame = zarvo::package::findModuleWindow(&main, 102);
    QVERIFY(frame);
    auto *list = qobject_cast<TF3105 *>(frame->widget());
    QVERIFY(list);
    QCOMPARE(list->ModuleKey(), QStringLiteral("102"));
    QCOMPARE(list->AdoQry_Main()->rowCount(), 1);
}

QTEST_MAIN(TestVq100)
#include "tst_vq100.moc"
