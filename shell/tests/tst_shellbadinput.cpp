// Bad input at start-up and log-in: a broken account-set file, a missing resource file. The
// Part's messages and defaults, never a crash.

#include "shellfixture.h"

#include "shell/logindialog.h"
#include "shell/mainform.h"
#include "platform/kemo/ui/splash.h"
#include "shell/startup.h"

#include "platform/kemo/globals.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableWidget>
#include <QToolBox>

using namespace zarvo::shell;
using namespace shelltest;

class TestShellBadInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void brokenAccountSetFile_data();
    void brokenAccountSetFile();
    void missingResourceFile();

private:
    // Declared first and therefore destroyed last, after the form and the global object that were
    // set up on this folder.
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TMainForm> m_main;
    std::unique_ptr<TFrm_sys_Global> m_global;
};

void TestShellBadInput::initTestCase()
{
    catchMessages();
    m_folder = std::make_unique<ProgramFolder>();
    // Removed before InitSystem runs, so start-up itself also has to cope without the resource
    // file.
    QFile::remove(m_folder->path("zarvores.dll"));
    QString error;
    QVERIFY2(m_folder->makeAccountSet(m_folder->path("data"), QStringLiteral("DEMO"), &error),
             qPrintable(error));
    m_main = std::make_unique<TMainForm>();
    m_global = std::make_unique<TFrm_sys_Global>();
    InitSystem(*m_main, *m_global, nullptr, m_folder->home());
}

void TestShellBadInput::cleanupTestCase()
{
    // The handler is taken out last, so a message box raised while these two are destroyed is
    // still caught.
    m_main.reset();
    m_global.reset();
    zarvo::setMessageBoxHandler({});
}

void TestShellBadInput::brokenAccountSetFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("exists");
    // With exists false no file is written, so the bytes of this row are not used.
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("cut short") << QByteArray("<?xml version=\"1.0\"?><DATAPACKET><ROWDATA><ROW")
                               << true;
    // The length covers two control bytes and the seven letters: 2 + 7 = 9.
    QTest::newRow("not xml") << QByteArray("\x01\x02garbage", 9) << true;
}

void TestShellBadInput::brokenAccountSetFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, exists);
    const QString path = accountSetFilePath(m_folder->home());
    // Clears away what the row before left; otherwise "missing" could meet an old file.
    QFile::remove(path);
    if (exists)
        writeFile(path, bytes);
    // Reset before the dialog is built, so that nothing remembered from an earlier row decides
    // this one.
    tlogin::resetCache();
    messages().clear();
    tlogin dialog(m_main.get(), {QStringLiteral("zarvoc")});
    // Checked before a click: the constructor alone has to report the file and still leave a
    // usable, empty list.
    QVERIFY2(hasMessage(QStringLiteral("打開配置文件失敗!")), qPrintable(allMessages()));
    QCOMPARE(dialog.accountList()->rowCount(), 0);
    // Emptied so that the next check can be met only by the click on OK. The user is filled in,
    // which leaves the account set as the missing part.
    messages().clear();
    dialog.userBox()->setText(QStringLiteral("01"));
    dialog.btn_okClick();
    QVERIFY(dialog.result() != QDialog::Accepted);
    QVERIFY2(hasMessage(QStringLiteral("沒有選擇帳套!")), qPrintable(allMessages()));
}

void TestShellBadInput::missingResourceFile()
{
    // The path names the file removed in initTestCase. The splash must still take steps without a
    // picture, and step 1 shows as ">>".
    TFrm_Sys_Loading splash(m_folder->path("zarvores.dll"));
    QVERIFY(!splash.hasPicture());
    splash.SetStep(1, QStringLiteral("初始化參數!"));
    QCOMPARE(splash.stepText(), QStringLiteral("初始化參數!"));
    QCOMPARE(splash.progressText(), QStringLiteral(">>"));

    // Replaces the broken file of the earlier rows with a good one naming DEMO, so the resource
    // file is the only thing missing here.
    m_folder->writeAccountSetFile(QStringLiteral("DEMO"));
    tlogin::resetCache();
    messages().clear();
    tlogin dialog(m_main.get(), {QStringLiteral("zarvoc")});
    QVERIFY2(hasMessage(QStringLiteral("裝入資源文件失敗!")), qPrintable(allMessages()));
    QVERIFY(dialog.picture()->pixmap().isNull());
    dialog.userBox()->setText(QStringLiteral("01"));
    dialog.passwordBox()->setText(QStringLiteral("pw01"));
    // The missing resource file is reported but must not block the log-in of user 01.
    dialog.btn_okClick();
    QVERIFY2(dialog.result() == QDialog::Accepted, qPrintable(allMessages()));
    // Without the resource file the menu keeps only its file menu, the button bar only its
    // favourites.
    QCOMPARE(m_main->menuBar()->actions().size(), 1);
    QCOMPARE(m_main->menuBar()->actions().first()->text(), QStringLiteral("文件(&0)"));
    QCOMPARE(m_main->buttonBar()->count(), 1);
    QVERIFY(m_main->topLevelActions().isEmpty());
}

QTEST_MAIN(TestShellBadInput)
#include "tst_shellbadinput.moc"
