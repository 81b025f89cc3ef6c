// The keep-alive thread against the server program zarvod over loopback: silent rounds, the
// re-announcement, zarvod stopped (offline) and started again (online, logged in again), and an
// offline log-in that never connects. The rounds are driven by the test with its own clock.

#include "posfixture.h"

#include "pos/core/posapp.h"
#include "platform/kemo/dataset.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>

#include <csignal>

using namespace zarvo;
using namespace zarvo::pos;
using namespace postest;

// Runs a real zarvod process and a PosApp that talks to it, and steps the keep-alive by moving
// m_now and calling runRound(), so that silence is simulated instead of waited for. Set-up starts
// zarvod first, because the port it reports must be in the settings before the app is initialised.
// Both tests share the one app and its global log-in state. The first goes from online to offline
// and back and ends logged out; the second starts from a closed data channel.
class TestPosKeepAlive : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void dropsOfflineAndComesBack();
    void offlineLogInSendsNothing();

private:
    bool startZarvod(quint16 port);
    void stopZarvod();
    bool serverAnswers();

    std::unique_ptr<PosFolder> m_folder;
    QTemporaryDir m_serverDir;
    QProcess m_zarvod;
    // Taken from zarvod's own output by startZarvod(); 0 until a start has succeeded.
    quint16 m_port = 0;
    std::unique_ptr<PosApp> m_app;
    // The app's keep-alive reads this member through the lambda set in initTestCase, so its time
    // stands still until a test assigns a new value.
    QDateTime m_now = QDateTime::currentDateTime();
};

// Writes zarvod.ini, starts the process and reads its output until it names its data port; that
// line is the sign that the server is ready. Port 0 leaves the choice to the system. Returns false
// if the file or the process cannot be started, if zarvod exits early, or after 60 s.
bool TestPosKeepAlive::startZarvod(quint16 port)
{
    QFile ini(m_serverDir.filePath(QStringLiteral("zarvod.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    ini.write(QStringLiteral("[server]\nDataPort=%1\nMsgPort=0\nDataDir=data\n").arg(port).toUtf8());
    ini.close();
    // DataDir in the ini is relative; the ini file and the working directory are both in
    // m_serverDir, where initTestCase creates data.
    m_zarvod.setWorkingDirectory(m_serverDir.path());
    m_zarvod.start(QStringLiteral(ZARVOD_PATH), {QStringLiteral("--config"), ini.fileName()});
    if (!m_zarvod.waitForStarted(10000))
        return false;
    static const QRegularExpression re(QStringLiteral("data port (\\d+)"));
    // Collected over all reads, so that a line split as "data po" and "rt 40123" is still found.
    QByteArray out;
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && m_zarvod.state() != QProcess::NotRunning) {
        m_zarvod.waitForReadyRead(100);
        out += m_zarvod.readAllStandardOutput();
        const auto match = re.match(QString::fromUtf8(out));
        if (match.hasMatch()) {
            m_port = quint16(match.captured(1).toUInt());
            return true;
        }
    }
    return false;
}

void TestPosKeepAlive::stopZarvod()
{
    if (m_zarvod.state() != QProcess::NotRunning) {
        ::kill(pid_t(m_zarvod.processId()), SIGTERM);
        // QProcess must have left the running state before startZarvod() can use the same object
        // again.
        m_zarvod.waitForFinished(10000);
    }
}

// Sends a real query over the data channel. An answer with a row count other than two is a failure
// too.
bool TestPosKeepAlive::serverAnswers()
{
    Dataset d;
    return POSOpenSql(d, QStringLiteral("719"), QStringLiteral("SELECT ZD_ID FROM D701"), 0, 0,
                      QString(), QString(), true, 5)
           && d.rowCount() == 2;
}

void TestPosKeepAlive::initTestCase()
{
    catchMessages();
    m_folder = std::make_unique<PosFolder>();
    QString error;
    QVERIFY2(PosFolder::makeAccountSet(m_serverDir.filePath(QStringLiteral("data")), &error),
             qPrintable(error));
    QVERIFY(startZarvod(0));
    zarvo::IniFile ini(m_folder->path("ZARVO.DLL"));
    // With NET 0 the check of g_net() below must find false, so the log-ins go over TCP to zarvod.
    ini.writeInteger(QStringLiteral("sys"), QStringLiteral("NET"), 0);
    ini.writeInteger(QStringLiteral("Login"), QStringLiteral("DATAPORT"), m_port);
    m_app = std::make_unique<PosApp>(m_folder->home());
    // No round runs by itself: the loop waits an hour; the test calls runRound().
    m_app->setKeepAliveTiming(3600 * 1000, [this] { return m_now; });
    QVERIFY2(m_app->InitSystem({}, &error), qPrintable(error));
    QVERIFY(!g_net());
}

void TestPosKeepAlive::cleanupTestCase()
{
    // The app goes first, so that it still has a server while it shuts down.
    m_app.reset();
    stopZarvod();
}

void TestPosKeepAlive::dropsOfflineAndComesBack()
{
    PosLogin login(m_app->global(), m_folder->home());
    const LoginAnswer a = login.login(QStringLiteral("127.0.0.1,%1").arg(m_port), QStringLiteral("01"),
                                      QStringLiteral("pw01"), false);
    QCOMPARE(int(a.outcome), int(LoginAnswer::LoggedIn));
    // The clock was last set when the test object was built, before zarvod was started; it is
    // brought up to date here so that the silence counts from the log-in.
    m_now = QDateTime::currentDateTime();
    m_app->InitAfterLogin(a);
    QVERIFY(floginflag());
    QVERIFY(ftjlogin());
    QVERIFY(G_DBTCP().connected());   // "Connect" went out
    QCOMPARE(G_POS().get(), QStringLiteral("*"));
    QVERIFY(!G_guid().isEmpty());
    TThread_Net *net = m_app->keepAlive();
    QVERIFY(net);

    // Connected and not silent for 30 s: nothing to do.
    net->runRound();
    QCOMPARE(net->announcements(), 0);
    // Silent for longer: re-announced, still online.
    m_now = m_now.addSecs(31);
    net->runRound();
    QCOMPARE(net->announcements(), 1);
    QVERIFY(ftj() == 0);

    // Set up before zarvod stops, so that the change to offline cannot be missed.
    QSignalSpy online(m_app.get(), &PosApp::onlineChanged);
    stopZarvod();
    // A write to a connection whose peer has gone can still succeed locally, so the loss may show
    // only in the second round. The loop ends as soon as ftj() leaves 0.
    for (int round = 0; round < 2 && ftj() == 0; ++round) {
        m_now = m_now.addSecs(31);
        net->runRound();
    }
    QCOMPARE(ftj().load(), 1);
    // qWaitFor runs the event loop, so a queued signal is delivered as well; only the latest state
    // counts.
    QVERIFY(QTest::qWaitFor([&] { return !online.isEmpty() && !online.last().at(0).toBool(); }, 2000));
    QVERIFY(!G_DBTCP().connected());

    // zarvod is back on the same port: one round brings the till online, logged in again.
    const quint16 port = m_port;
    // The old port is passed on purpose: the app still has it as its server's address. With 0 the
    // system could choose another one.
    QVERIFY(startZarvod(port));
    m_now = m_now.addSecs(31);
    net->runRound();
    QCOMPARE(ftj().load(), 0);
    // The last recorded signal said offline, so a true here can only come from a new one.
    QVERIFY(QTest::qWaitFor([&] { return online.last().at(0).toBool(); }, 2000));
    QVERIFY(serverAnswers());
    m_app->logOut();
    QVERIFY(!G_DBTCP().connected());
}

void TestPosKeepAlive::offlineLogInSendsNothing()
{
    QString e;
    // An offline log-in checks user and terminal against the local store, so the synchronised rows
    // must be there first.
    QVERIFY(m_app->global().store().runAtomic(PosFolder::syncedRowsSql(QStringLiteral("K101")), &e));
    G_DBTCP().disconnect();
    PosLogin login(m_app->global(), m_folder->home());
    const LoginAnswer a = login.login(QString(), QStringLiteral("01"), QStringLiteral("pw01"), true);
    QCOMPARE(int(a.outcome), int(LoginAnswer::LoggedIn));
    m_app->InitAfterLogin(a);
    QVERIFY(!G_DBTCP().connected());
    TThread_Net *net = m_app->keepAlive();
    const int before = net->announcements();
    // Four times the 30 s limit: a till that is online would announce itself again, as it did
    // after 31 s in the test above.
    m_now = m_now.addSecs(120);
    net->runRound();
    net->runRound();
    QCOMPARE(net->announcements(), before);
    QVERIFY(!G_DBTCP().connected());
    QCOMPARE(ftj().load(), 1);
    // Closing in a network installation while offline closes the local log-in row.
    login.writeLoginLog(QStringLiteral("01"), a.session.loginGuid, true);
    m_app->CloseLoginLog();
    Dataset d;
    QVERIFY(m_app->global().openLocal(d, QStringLiteral("SELECT enddate FROM SYS_LOG_LOGIN WHERE guid IS NULL")));
    QCOMPARE(d.rowCount(), 1);
}

QTEST_MAIN(TestPosKeepAlive)
#include "tst_poskeepalive.moc"
