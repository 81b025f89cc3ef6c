// The server program: creates an account set, serves it on free ports, stops on SIGTERM.

#include "platform/server/channel.h"
#include "platform/server/engine/password.h"

#include "common/frame.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace zarvo;

namespace {

// The file is flushed and closed when f goes out of scope, so it is complete before a server is
// started on it. A failed QVERIFY marks the test as failed but returns from this helper alone; the
// caller goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Reads the program's start line; 0 when it did not come.
quint16 waitForDataPort(QProcess &p, int ms)
{
    // Collects the output across reads, because the start line may arrive in pieces. It gives up
    // at the deadline or as soon as the program has ended. 0 can stand for failure, since a
    // listening port is not 0.
    static const QRegularExpression re(QStringLiteral("data port (\\d+), message port (\\d+)"));
    QByteArray out;
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired() && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(100);
        out += p.readAllStandardOutput();
        const QRegularExpressionMatch m = re.match(QString::fromUtf8(out));
        if (m.hasMatch())
            return quint16(m.captured(1).toUInt());
    }
    return 0;
}

} // namespace

// Runs the built program as a child process and judges it from outside: by its start line, exit
// code, error output, files and sockets. Each test has its own temporary folder, and port 0 in the
// settings lets the system choose free ports, so the tests do not collide with a running server.
// The port in use is then read from the start line.
class TestZarvod : public QObject {
    Q_OBJECT

private slots:
    void servesAndStops_data();
    void servesAndStops();
    void refusesBadCreate_data();
    void refusesBadCreate();
    void oneServerPerDataFolder();
    void listensOnTheSetAddress();
};

void TestZarvod::servesAndStops_data()
{
    QTest::addColumn<bool>("passwordFromStdin");
    QTest::newRow("password file") << false;
    QTest::newRow("standard input") << true;
}

// Follows one server from creating the set to a clean stop, with the password given in two ways.
void TestZarvod::servesAndStops()
{
    QFETCH(bool, passwordFromStdin);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("zarvod.ini"));
    // DataDir is relative, and the child's working directory is not set. The database is expected
    // beside the ini file, so the path has to be resolved from there.
    writeFile(ini, "[server]\nDataPort=0\nMsgPort=0\nDataDir=data\nNewestVersion=3.200\n");
    // The line break must not become part of the password: the log-in below uses the MD5 of the
    // text without it. The same holds for standard input.
    writeFile(dir.filePath(QStringLiteral("pw")), "zarvod-pw\n");

    QProcess p;
    QStringList args{QStringLiteral("--config"), ini, QStringLiteral("--create"),
                     QStringLiteral("shop")};
    if (!passwordFromStdin)
        args << QStringLiteral("--admin-password-file") << dir.filePath(QStringLiteral("pw"));
    p.start(QStringLiteral(ZARVOD_PATH), args);
    QVERIFY(p.waitForStarted(10000));
    if (passwordFromStdin) {
        p.write("zarvod-pw\n");
        // Closing the channel gives the program an end of input after the password line.
        p.closeWriteChannel();
    }
    // Allows a full minute, since the account set is created before the ports are announced.
    const quint16 port = waitForDataPort(p, 60000);
    QVERIFY2(port != 0, p.readAllStandardError().constData());
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("data/shop.db"))));

    TcpCommandClient client(QStringLiteral("127.0.0.1"), port);
    TcpChannel channel(client);
    DataRequest version;
    version.call = QStringLiteral("version");
    // Asked before the log-in, so the call has to work without one; the answer is NewestVersion
    // from the ini file.
    QCOMPARE(channel.call(version, 5000).answer, QStringLiteral("3.200"));
    DataRequest login;
    login.call = QStringLiteral("ThrGetLogin");
    login.args = {QStringLiteral("admin"), md5Text(QStringLiteral("zarvod-pw")),
                  QStringLiteral("shop"), QString()};
    const DataReply in = channel.call(login, 30000);
    QVERIFY2(in.ok, qPrintable(in.answer));
    QCOMPARE(in.data.rowCount(), 1);

    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(10000));
    // A process ended by the signal itself would be reported as CrashExit. NormalExit with code 0
    // means the program caught SIGTERM and shut down by its own path.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
}

// Two names that must not become file names, and a valid name whose password line is empty.
void TestZarvod::refusesBadCreate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("stdinText");
    QTest::newRow("path in the name") << "../shop" << QByteArray("pw\n");
    QTest::newRow("blank in the name") << "my shop" << QByteArray("pw\n");
    QTest::newRow("no password") << "shop" << QByteArray("\n");
}

void TestZarvod::refusesBadCreate()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, stdinText);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("zarvod.ini"));
    writeFile(ini, "[server]\nDataPort=0\nMsgPort=0\nDataDir=data\n");
    QProcess p;
    p.start(QStringLiteral(ZARVOD_PATH),
            {QStringLiteral("--config"), ini, QStringLiteral("--create"), name});
    QVERIFY(p.waitForStarted(10000));
    p.write(stdinText);
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(!p.readAllStandardError().isEmpty());
    // Looks in both places: from the data folder, the name ../shop would lead to shop.db one level
    // up.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("shop.db"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("data/shop.db"))));
}

// A second zarvod on the same data folder refuses to start; once the first is gone (even killed)
// the folder is free again.
void TestZarvod::oneServerPerDataFolder()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("zarvod.ini"));
    writeFile(ini, "[server]\nDataPort=0\nMsgPort=0\nDataDir=data\n");
    QProcess first;
    first.start(QStringLiteral(ZARVOD_PATH), {QStringLiteral("--config"), ini});
    QVERIFY(first.waitForStarted(10000));
    // Waits until the first server is up before starting the second; otherwise the two would race
    // for the folder.
    QVERIFY(waitForDataPort(first, 30000) != 0);

    QProcess second;
    second.start(QStringLiteral(ZARVOD_PATH), {QStringLiteral("--config"), ini});
    QVERIFY(second.waitForFinished(30000));
    // 1 marks a folder in use, as opposed to the 2 for bad arguments or settings in the other
    // tests.
    QCOMPARE(second.exitCode(), 1);
    QVERIFY(second.readAllStandardError().contains("another zarvod"));

    ::kill(pid_t(first.processId()), SIGKILL);
    // SIGKILL leaves the program no chance to tidy up, so the claim on the folder must lapse
    // without its help. Waiting for the end keeps the third server from meeting a first one still
    // dying.
    QVERIFY(first.waitForFinished(10000));
    QProcess third;
    third.start(QStringLiteral(ZARVOD_PATH), {QStringLiteral("--config"), ini});
    QVERIFY(third.waitForStarted(10000));
    QVERIFY2(waitForDataPort(third, 30000) != 0, third.readAllStandardError().constData());
    ::kill(pid_t(third.processId()), SIGTERM);
    QVERIFY(third.waitForFinished(10000));
    QCOMPARE(third.exitCode(), 0);
}

// ListenAddress: only that address answers; no address is refused at the start.
void TestZarvod::listensOnTheSetAddress()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("zarvod.ini"));
    writeFile(ini, "[server]\nDataPort=0\nMsgPort=0\nDataDir=data\nListenAddress=127.0.0.1\n");
    QProcess p;
    p.start(QStringLiteral(ZARVOD_PATH), {QStringLiteral("--config"), ini});
    QVERIFY(p.waitForStarted(10000));
    const quint16 port = waitForDataPort(p, 30000);
    QVERIFY(port != 0);
    QTcpSocket here;
    here.connectToHost(QStringLiteral("127.0.0.1"), port);
    QVERIFY(here.waitForConnected(3000));
    QTcpSocket elsewhere;
    elsewhere.connectToHost(QStringLiteral("127.0.0.2"), port);
    QVERIFY(!elsewhere.waitForConnected(3000));
    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(10000));

    // A host name is not accepted as an address. The program has to stop with code 2 and name the
    // setting, rather than fall back to another address.
    writeFile(ini, "[server]\nDataPort=0\nMsgPort=0\nDataDir=data\nListenAddress=shop-server\n");
    QProcess bad;
    bad.start(QStringLiteral(ZARVOD_PATH), {QStringLiteral("--config"), ini});
    QVERIFY(bad.waitForFinished(30000));
    QCOMPARE(bad.exitCode(), 2);
    QVERIFY(bad.readAllStandardError().contains("ListenAddress"));
}

// A QCoreApplication is enough for QProcess and the sockets.
QTEST_GUILESS_MAIN(TestZarvod)
#include "tst_zarvod.moc"
