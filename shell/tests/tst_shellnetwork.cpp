// A network log-in of the back office against the server program zarvod over loopback, and
// the refusal when nothing listens.

#include "shellfixture.h"

#include "shell/handover.h"
#include "shell/logindialog.h"
#include "shell/mainform.h"
#include "platform/kemo/ui/netsettings.h"
#include "shell/startup.h"

#include "common/frame.h"
#include "common/inifile.h"
#include "common/session_globals.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"

#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QRegularExpression>
#include <QTcpServer>

#include <csignal>

using namespace zarvo::shell;
using namespace shelltest;

// Runs log-ins over loopback TCP against a real server process that initTestCase() starts once and
// cleanupTestCase() stops. The main form, the global form and the program folder are shared, while
// the log-in slots each build their own tlogin on that form. Qt Test calls the slots in
// declaration order, and state carries over between them in globals and settings files. The update
// check comes first because it reads what start-up left in the main form. commandLineLogin() logs
// off the session that serverBoxLogin() opened, and networkSettingsDialog() changes the global
// data port, so it follows the slots that need the server.
class TestShellNetwork : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void updateHandOver();
    void nothingListens();
    void serverBoxLogin();
    void commandLineLogin();
    void networkSettingsDialog();
    void serverResolvedByMaker();

private:
    bool login(tlogin &dialog, const QString &user, const QString &password);

    std::unique_ptr<ProgramFolder> m_folder;
    QTemporaryDir m_serverDir;
    QProcess m_zarvod;
    // Zero means that the server has not reported its port yet; the start loop and the check after
    // it rely on this.
    quint16 m_port = 0;
    std::unique_ptr<TMainForm> m_main;
    std::unique_ptr<TFrm_sys_Global> m_global;
};

void TestShellNetwork::initTestCase()
{
    catchMessages();
    m_folder = std::make_unique<ProgramFolder>();
    zarvo::IniFile ini(m_folder->path("ZARVO.DLL"));
    QVERIFY(ini.writeInteger(QStringLiteral("SYS"), QStringLiteral("net"), 0));
    m_folder->writeAccountSetFile(QStringLiteral("SHOP"));

    // The server's own folder: the account set SHOP with the test users.
    QString error;
    QVERIFY2(m_folder->makeAccountSet(m_serverDir.filePath(QStringLiteral("data")),
                                      QStringLiteral("SHOP"), &error),
             qPrintable(error));
    // Port 0 lets the system pick a free port, so the real number is known only from the server's
    // output. The relative DataDir is the folder in which the account set was just made.
    writeFile(m_serverDir.filePath(QStringLiteral("zarvod.ini")),
              "[server]\nDataPort=0\nMsgPort=0\nDataDir=data\nNewestVersion=9.99;update\n");
    m_zarvod.setWorkingDirectory(m_serverDir.path());
    m_zarvod.start(QStringLiteral(ZARVOD_PATH),
                   {QStringLiteral("--config"), m_serverDir.filePath(QStringLiteral("zarvod.ini"))});
    QVERIFY(m_zarvod.waitForStarted(10000));
    static const QRegularExpression re(QStringLiteral("data port (\\d+)"));
    QByteArray out;
    QDeadlineTimer deadline(60000);
    // Ends when the port is found, the server exits or 60 seconds pass. The output is accumulated
    // because a line can arrive in pieces: "data po" followed by "rt 40123" matches only once
    // joined, and then gives 40123.
    while (!deadline.hasExpired() && m_zarvod.state() != QProcess::NotRunning && m_port == 0) {
        m_zarvod.waitForReadyRead(100);
        out += m_zarvod.readAllStandardOutput();
        const auto match = re.match(QString::fromUtf8(out));
        if (match.hasMatch())
            m_port = quint16(match.captured(1).toUInt());
    }
    QVERIFY2(m_port != 0, m_zarvod.readAllStandardError().constData());

    // The update check asks the last server of the log-in dialog.
    QVERIFY(ini.writeInteger(QStringLiteral("sys"), QStringLiteral("update"), 1));
    zarvo::IniFile user(m_folder->path("ZARVO"));
    QVERIFY(user.writeString(QStringLiteral("Login"), QStringLiteral("server"),
                             QStringLiteral("127.0.0.1,%1").arg(m_port)));
    m_main = std::make_unique<TMainForm>();
    m_global = std::make_unique<TFrm_sys_Global>();
    InitSystem(*m_main, *m_global, nullptr, m_folder->home());
    QVERIFY(!g_net());
    QVERIFY(!m_main->dmServer());
}

void TestShellNetwork::updateHandOver()
{
    // The server knows 9.99, newer than this installation's version text.
    QVERIFY(!QString(G_VER()).isEmpty());
    QVERIFY(m_main->updateDue);
    QCOMPARE(m_main->updateCode, QStringLiteral("server"));
    // Without an updater the start fails and the shell goes on.
    QVERIFY(!startUpdater(m_folder->home(), m_main->updateCode));
    // An updater gets the update code and "AUTO" as its arguments.
    const QString seen = m_folder->path("updater-args");
    // The shell's printf repeats its format for each argument, so the stub writes one argument per
    // line and "server", "AUTO" become "server\nAUTO\n".
    writeFile(m_folder->path("zarvou"),
              "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + seen.toUtf8() + "'\n");
    // setPermissions() replaces the whole set, so read and write are listed beside the execute bit
    // that a script needs to be started.
    QFile::setPermissions(m_folder->path("zarvou"), QFile::ReadOwner | QFile::WriteOwner
                                                        | QFile::ExeOwner);
    QVERIFY(startUpdater(m_folder->home(), m_main->updateCode));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(seen), 10000);
    // Gives an empty array while the file cannot be opened, so the polled comparison simply tries
    // again.
    auto written = [&seen] {
        QFile file(seen);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The shell creates the file for the redirection before printf writes to it, so its existence
    // alone does not mean that the content is there.
    QTRY_COMPARE_WITH_TIMEOUT(written(), QByteArray("server\nAUTO\n"), 10000);
}

void TestShellNetwork::cleanupTestCase()
{
    m_main.reset();
    m_global.reset();
    // The state check matters: processId() is 0 for a process that has ended, and kill(0, ...)
    // would signal the test's own process group.
    if (m_zarvod.state() != QProcess::NotRunning) {
        ::kill(pid_t(m_zarvod.processId()), SIGTERM);
        m_zarvod.waitForFinished(10000);
    }
    zarvo::setMessageBoxHandler({});
}

// Calls the OK handler directly instead of running the dialog modally, so the outcome is known on
// return. A fresh dialog's result is Rejected, so a refused log-in yields false and the same
// dialog can be tried again.
bool TestShellNetwork::login(tlogin &dialog, const QString &user, const QString &password)
{
    dialog.userBox()->setText(user);
    dialog.passwordBox()->setText(password);
    dialog.btn_okClick();
    return dialog.result() == QDialog::Accepted;
}

void TestShellNetwork::nothingListens()
{
    // A port that was free a moment ago.
    QTcpServer probe;
    // Listening without a port number takes a free one from the system; closing the probe leaves a
    // port where a connection is refused.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 closed = probe.serverPort();
    probe.close();
    messages().clear();
    tlogin dialog(m_main.get(), {QStringLiteral("zarvoc")});
    QVERIFY(!dialog.serverBox()->isReadOnly());
    dialog.serverBox()->setText(QStringLiteral("127.0.0.1,%1").arg(closed));
    QVERIFY(!login(dialog, QStringLiteral("01"), QStringLiteral("pw01")));
    QVERIFY2(hasMessage(QStringLiteral("連接服務器失敗!")), qPrintable(allMessages()));
    QCOMPARE(G_SocketConnPort().load(), int(closed));
    QVERIFY(!floginflag());
}

void TestShellNetwork::serverBoxLogin()
{
    messages().clear();
    tlogin dialog(m_main.get(), {QStringLiteral("zarvoc")});
    dialog.serverBox()->setText(QStringLiteral("127.0.0.1,%1").arg(m_port));
    // A wrong password over the network is refused like in process.
    QVERIFY(!login(dialog, QStringLiteral("01"), QStringLiteral("bad")));
    QVERIFY2(hasMessage(QStringLiteral("用戶或密碼錯誤,請重新輸入!")), qPrintable(allMessages()));
    // Drops the refusal, so a failure of the next log-in prints only its own messages.
    messages().clear();
    QVERIFY2(login(dialog, QStringLiteral("01"), QStringLiteral("pw01")), qPrintable(allMessages()));
    QVERIFY(!g_net());
    // The box text carries host and port, but G_Server() holds the host alone.
    QCOMPARE(QString(G_Server()), QStringLiteral("127.0.0.1"));
    QCOMPARE(QString(G_UserName()), QStringLiteral("測試員"));
    QVERIFY(G_DBTCP().connected());
    const QString panel = m_main->mainPanel()->text();
    QVERIFY2(panel.contains(QStringLiteral("服務器【127.0.0.1】")), qPrintable(panel));
    // "Today" follows the server from now on.
    QVERIFY(qAbs(zarvo::serverClockOffsetMs()) < 60000);
    // The server box is remembered for the next start.
    zarvo::IniFile user(m_main->userSettingsPath());
    QCOMPARE(user.readString(QStringLiteral("Login"), QStringLiteral("server")),
             QStringLiteral("127.0.0.1,%1").arg(m_port));
    // Data calls now travel over the data port.
    zarvo::Dataset users;
    QVERIFY(opensql(users, QStringLiteral("100"), QStringLiteral("SELECT USER_ID FROM SYS_USER")));
    QVERIFY(users.rowCount() >= 3);
}

void TestShellNetwork::commandLineLogin()
{
    // LogOff() reaches this hook for the new log-in, so the dialog can be filled in without a
    // user.
    m_main->showLoginHook = [this] {
        messages().clear();
        tlogin dialog(m_main.get(),
                      {QStringLiteral("zarvoc"), QStringLiteral("-NET=0"),
                       QStringLiteral("-IP=127.0.0.1,%1").arg(m_port), QStringLiteral("-DB=shop"),
                       QStringLiteral("-CAPTION=Branch")});
        // The -IP argument must win over the box; the G_Server() check below would fail if this
        // text were used.
        dialog.serverBox()->setText(QStringLiteral("not.used.example"));
        const bool ok = login(dialog, QStringLiteral("01"), QStringLiteral("pw01"));
        if (ok)
            m_main->setWindowTitle(dialog.captionText());
        return ok;
    };
    m_main->LogOff();
    QVERIFY2(floginflag(), qPrintable(allMessages()));
    // The arguments "shop" and "Branch" arrive in upper case, as SHOP and BRANCH.
    QCOMPARE(QString(G_DbName()), QStringLiteral("SHOP"));
    QCOMPARE(QString(G_Server()), QStringLiteral("127.0.0.1"));
    QCOMPARE(m_main->windowTitle(), QStringLiteral("BRANCH"));
    // The main form outlives this slot, so the hook is removed for the slots that follow.
    m_main->showLoginHook = {};
}

void TestShellNetwork::networkSettingsDialog()
{
    tlogin dialog(m_main.get(), {QStringLiteral("zarvoc")});
    QCOMPARE(dialog.setButton()->text(), QStringLiteral("網絡連接設定"));
    QVERIFY(!dialog.serverBox()->isReadOnly());
    bool shown = false;
    // Runs inside Btn_setClick(), while the captured locals are alive. It edits the settings form
    // and returns the result of save() in place of a user's choice.
    dialog.netDialogHook = [&](TFrm_Net &net) {
        shown = true;
        net.Edt_DataPort->setValue(9123);
        net.Chk_LockServer->setChecked(true);
        return net.save();
    };
    dialog.Btn_setClick();
    QVERIFY(shown);
    // The dialog read the settings again: the new data port, the server box locked.
    QCOMPARE(G_SocketConnPort().load(), 9123);
    QVERIFY(dialog.serverBox()->isReadOnly());
    zarvo::IniFile ini(m_folder->path("ZARVO.DLL"));
    QCOMPARE(ini.readInteger(QStringLiteral("LOGIN"), QStringLiteral("dataport")), 9123);
}

void TestShellNetwork::serverResolvedByMaker()
{
    zarvo::IniFile ini(m_folder->path("ZARVO.DLL"));
    // This key switches the server box to a fixed text; it must be written before the dialog is
    // built, which reads it.
    QVERIFY(ini.writeString(QStringLiteral("LOGIN"), QStringLiteral("GetIpAdd1"), QStringLiteral("i")));
    tlogin dialog(m_main.get(), {QStringLiteral("zarvoc")});
    QCOMPARE(dialog.serverBox()->text(), QStringLiteral("由供應商服務器解析IP地址"));
    QVERIFY(dialog.serverBox()->isReadOnly());
    // The fixed text is never remembered as the last server.
    dialog.reject();
    zarvo::IniFile user(m_main->userSettingsPath());
    QVERIFY(!user.readString(QStringLiteral("Login"), QStringLiteral("server"))
                 .contains(QStringLiteral("由供應商")));
    // Removes the key again because the settings file belongs to the shared program folder.
    QVERIFY(ini.deleteKey(QStringLiteral("login"), QStringLiteral("getipadd1")));
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// here.
QTEST_MAIN(TestShellNetwork)
#include "tst_shellnetwork.moc"
