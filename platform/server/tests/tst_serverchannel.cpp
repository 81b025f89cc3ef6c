// The data port over loopback TCP: log-in first, the same answers as in process, broken frames,
// time-outs, reconnects and the session commands.

#include "serverthread.h"

#include "platform/server/channel.h"
#include "platform/server/dmserver.h"
#include "platform/server/engine/password.h"
#include "platform/testutil/testaccountset.h"

#include "common/cipher.h"
#include "common/frame.h"
#include "common/session_globals.h"
#include "common/silentabort.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

using namespace zarvo;
using zarvo::testing::ServerThread;

namespace {

const QString kAdminPassword = QStringLiteral("tcp-admin-pw");

DataRequest makeRequest(const QString &call, const QString &key = {}, const QString &sql = {},
                        const QStringList &args = {}, const QString &op = {})
{
    DataRequest r;
    r.call = call;
    r.key = key;
    r.sql = sql;
    r.args = args;
    r.op = op;
    return r;
}

// Always for admin; tests that need another user overwrite args[0] afterwards. The password
// travels as its MD5 text.
DataRequest loginRequest(const QString &password)
{
    return makeRequest(QStringLiteral("ThrGetLogin"), {}, {},
                       {QStringLiteral("admin"), md5Text(password), QStringLiteral("test"), {}});
}

// Builds the 4-byte length in front of a frame by hand, so that a test can announce a length that
// does not fit the body or the limit. 65537, for example, becomes 00 01 00 01.
QByteArray bigEndian(quint32 n)
{
    QByteArray b(4, '\0');
    b[0] = char(n >> 24);
    b[1] = char(n >> 16);
    b[2] = char(n >> 8);
    b[3] = char(n);
    return b;
}

// Waits for the server to close `socket` (true) or for the time to run out (false).
bool closedByServer(QTcpSocket &socket, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (socket.state() == QAbstractSocket::UnconnectedState)
            return true;
        // No event loop runs here, so the wait is what lets the socket notice a close. What
        // arrives is read and thrown away, so that unread data does not hide the end of the
        // connection.
        socket.waitForReadyRead(50);
        socket.readAll();
    }
    // Catches a close that came during the last wait.
    return socket.state() == QAbstractSocket::UnconnectedState;
}

} // namespace

// The tests share one account set and one server, and Qt Test runs them in the order they are
// declared. Tests that stop a server, block it or change its port limits start their own on the
// same folder, and tests that count log-in rows add a user of their own, so that the others do not
// disturb them.
class TestServerChannel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void nothingBeforeLogin_data();
    void nothingBeforeLogin();
    void loginOverTcp();
    void sameAnswersBothWays();
    void largeAnswerArrivesWhole();
    void brokenFrameClosesOnlyItsConnection_data();
    void brokenFrameClosesOnlyItsConnection();
    void heartbeatKeepsConnection();
    void timeoutAndLateAnswer();
    void reconnectLogsInAgain();
    void closeEndsSession();
    void announcementRegistersSession();
    void stopRunsNoQueuedCall();
    void floodDuringCallIsNotBuffered();
    void unreadAnswersCloseTheConnection_data();
    void unreadAnswersCloseTheConnection();
    void noServer();

private:
    // Declared before m_server, so that the folder the server works on outlives it.
    std::unique_ptr<testutil::TestAccountSet> m_set;
    std::unique_ptr<ServerThread> m_server;
    // The client is not connected yet. A TcpChannel connects it on the first call; a test that
    // sends frames without a channel must call connectToHost itself.
    std::unique_ptr<TcpCommandClient> newClient()
    {
        return std::make_unique<TcpCommandClient>(QStringLiteral("127.0.0.1"),
                                                  m_server->dataPort());
    }
};

void TestServerChannel::initTestCase()
{
    m_set = std::make_unique<testutil::TestAccountSet>(kAdminPassword);
    QVERIFY2(m_set->isValid(), qPrintable(m_set->error()));
    m_server = std::make_unique<ServerThread>(m_set->folder());
    QVERIFY2(m_server->isListening(), qPrintable(m_server->error()));
    QVERIFY(m_server->dataPort() != 0 && m_server->dataPort() != 8601);
    m_server->run([](TDmServer &s) {
        // Low enough for brokenFrameClosesOnlyItsConnection to pass it by one byte. It counts
        // packed bytes: largeAnswerArrivesWhole sends a longer text that packs to less.
        s.setMaxFrameBytes(64 * 1024);
        // A procedure whose duration and answer the caller picks: "EXEC SYS_SLOW
        // @ms=1500,@tag=late" sleeps 1.5 s and answers "late". The tag lets timeoutAndLateAnswer
        // tell one call's answer from another's.
        s.registerProcedure(QStringLiteral("SYS_SLOW"), [](ProcedureCall &call) {
            QThread::msleep(call.value(QStringLiteral("ms")).toULong());
            DataReply r;
            r.ok = true;
            r.answer = call.value(QStringLiteral("tag"));
            return r;
        });
    });
}

void TestServerChannel::cleanupTestCase()
{
    // The server is stopped first, while the folder it works on still exists.
    m_server.reset();
    m_set.reset();
}

void TestServerChannel::nothingBeforeLogin_data()
{
    QTest::addColumn<QString>("call");
    QTest::newRow("opensql") << "opensql";
    QTest::newRow("ExecSql") << "ExecSql";
    QTest::newRow("GetNOID") << "GetNOID";
    QTest::newRow("MAINGetUserRight") << "MAINGetUserRight";
}

void TestServerChannel::nothingBeforeLogin()
{
    QFETCH(QString, call);
    auto client = newClient();
    TcpChannel channel(*client);
    const DataReply reply = channel.call(
        makeRequest(call, QStringLiteral("201"), QStringLiteral("SELECT * FROM SYS_USER"),
                    {QStringLiteral("admin")}),
        5000);
    // The refusal must be the fixed text and carry no rows, so that nothing of SYS_USER gets out
    // with it.
    QVERIFY(!reply.ok);
    QCOMPARE(reply.answer, notLoggedInText());
    QCOMPARE(reply.data.rowCount(), 0);
    // A wrong password does not open the door either.
    QCOMPARE(channel.call(loginRequest(QStringLiteral("bad")), 5000).data.rowCount(), 0);
    QCOMPARE(channel.call(makeRequest(call, {}, QStringLiteral("SELECT 1")), 5000).answer,
             notLoggedInText());
}

void TestServerChannel::loginOverTcp()
{
    auto client = newClient();
    TcpChannel channel(*client);
    DataReply reply = channel.call(loginRequest(QStringLiteral("wrong")), 5000);
    // A wrong password is not an error: the call succeeds and returns no row. Callers must
    // therefore look at the row count, and the same connection may try again.
    QVERIFY2(reply.ok, qPrintable(reply.answer));
    QCOMPARE(reply.data.rowCount(), 0);
    reply = channel.call(loginRequest(kAdminPassword), 5000);
    QVERIFY2(reply.ok, qPrintable(reply.answer));
    QCOMPARE(reply.data.rowCount(), 1);
    QCOMPARE(reply.data.value(0, "user_id").toString(), QStringLiteral("admin"));
    // The log-in row tells the client where the message port is, so it has to be the port this
    // server really listens on.
    QCOMPARE(reply.data.value(0, "MSGPORT").toInt(), int(m_server->msgPort()));
    // Only the presence of these columns is checked, not their values.
    for (const char *c : {"CKCOUNT_R", "PriceLen", "PARAM", "CK_END_DATE", "sk", "ZD_KEY"})
        QVERIFY2(reply.data.indexOf(QLatin1String(c)) >= 0, c);
    reply = channel.call(makeRequest(QStringLiteral("opensql"), QStringLiteral("100"),
                                     QStringLiteral("SELECT CK_ID, CK_NAME FROM D1007 "
                                                    "ORDER BY CK_ID")),
                         5000);
    QVERIFY2(reply.ok, qPrintable(reply.answer));
    QCOMPARE(reply.data.rowCount(), 2);
    QCOMPARE(reply.data.value(1, "CK_NAME").toString(), QStringLiteral("門市"));
}

// An answer larger than the socket takes at once goes out in pieces, whole and in order.
void TestServerChannel::largeAnswerArrivesWhole()
{
    auto client = newClient();
    TcpChannel tcp(*client);
    QCOMPARE(tcp.call(loginRequest(kAdminPassword), 5000).data.rowCount(), 1);
    // After the log-in a request may unpack to far more than a log-in frame.
    const DataReply longText = tcp.call(
        makeRequest(QStringLiteral("opensql"), {},
                    QStringLiteral("SELECT 1 AS X /* %1 */").arg(QString(100000, QLatin1Char('x')))),
        5000);
    QVERIFY2(longText.ok, qPrintable(longText.answer));
    QCOMPARE(longText.data.value(0, QStringLiteral("X")).toInt(), 1);
    for (int round = 0; round < 3; ++round) {
        // Rows 1 to 30000, each with 120 random bytes written as 240 hex digits: 7.2 million
        // digits an answer. Random data packs badly, so the packed answer stays large too.
        const DataReply big = tcp.call(
            makeRequest(QStringLiteral("opensql"), {},
                        QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 "
                                       "FROM N WHERE I < 30000) SELECT I, hex(randomblob(120)) AS "
                                       "H FROM N")),
            30000);
        QVERIFY2(big.ok, qPrintable(big.answer));
        QCOMPARE(big.data.rowCount(), 30000);
        // The last row carrying number 30000 and all its 240 digits shows that neither the order
        // nor the tail was lost.
        QCOMPARE(big.data.rows.last().at(0).toInt(), 30000);
        QCOMPARE(big.data.rows.last().at(1).toString().size(), 240);
        // A short call on the same connection after each large answer. It returns the round
        // number, so a leftover piece or an answer of an earlier round would be noticed.
        const DataReply small = tcp.call(
            makeRequest(QStringLiteral("opensql"), {}, QStringLiteral("SELECT %1 AS R").arg(round)),
            5000);
        QCOMPARE(small.data.value(0, QStringLiteral("R")).toInt(), round);
    }
}

void TestServerChannel::sameAnswersBothWays()
{
    // A second server object on the same folder that is called directly and never listens, so both
    // channels work on the same data.
    TDmServer local;
    local.setDataDir(m_set->folder());
    InProcessChannel inProcess(local);
    auto client = newClient();
    TcpChannel tcp(*client);
    DataChannel *channels[2] = {&inProcess, &tcp};
    for (DataChannel *c : channels)
        QCOMPARE(c->call(loginRequest(kAdminPassword), 5000).data.rowCount(), 1);

    // Successes and failures mixed: a missing table, an unknown procedure, a raised message and an
    // unknown call must read the same on both ways. Each request runs twice, first in process and
    // then over TCP, so none may change what the second run sees; the UPDATE sets a column to its
    // own value for that reason.
    const QVector<DataRequest> calls = {
        makeRequest(QStringLiteral("opensql"), QStringLiteral("100"),
                    QStringLiteral("SELECT K_ID, WL_NAME, CHECK_KC, DJ, NULL AS N FROM D1800 "
                                   "ORDER BY K_ID")),
        makeRequest(QStringLiteral("opensql"), {}, QStringLiteral("SELECT COUNT(*) AS C FROM "
                                                                  "D1802")),
        makeRequest(QStringLiteral("opensql"), {}, QStringLiteral("SELECT * FROM NO_TABLE")),
        makeRequest(QStringLiteral("opensql"), {}, QStringLiteral("EXEC SYS_NONE @a=1")),
        makeRequest(QStringLiteral("ExecSql"), QStringLiteral("104"),
                    QStringLiteral("SELECT raiserror('不可錄入重復顏色!')"), {},
                    QStringLiteral("Add")),
        makeRequest(QStringLiteral("ExecSql"), QStringLiteral("104"),
                    QStringLiteral("UPDATE D1005 SET COL_NAME=COL_NAME WHERE COL_ID='01'"), {},
                    QStringLiteral("Edit")),
        makeRequest(QStringLiteral("MAINGetUserRight"), {}, {}, {QStringLiteral("admin")}),
        makeRequest(QStringLiteral("version")),
        makeRequest(QStringLiteral("NoSuchCall")),
    };
    for (const DataRequest &r : calls) {
        const DataReply a = inProcess.call(r, 5000);
        const DataReply b = tcp.call(r, 5000);
        QCOMPARE(b.ok, a.ok);
        QCOMPARE(b.answer, a.answer);
        QCOMPARE(b.data.columnCount(), a.data.columnCount());
        // Column names, types and widths are compared as well as the values, since a client could
        // depend on any of them.
        for (int i = 0; i < a.data.columnCount(); ++i) {
            QCOMPARE(b.data.columns.at(i).name, a.data.columns.at(i).name);
            QCOMPARE(b.data.columns.at(i).type, a.data.columns.at(i).type);
            QCOMPARE(b.data.columns.at(i).width, a.data.columns.at(i).width);
        }
        QCOMPARE(b.data.rows, a.data.rows);
    }
    // Numbers: each channel its own key, the same sequence.
    DataRequest n1 = makeRequest(QStringLiteral("GetNOID"), QStringLiteral("K1"), {}, {"6"});
    DataRequest n2 = makeRequest(QStringLiteral("GetNOID"), QStringLiteral("K2"), {}, {"6"});
    // K1 and K2 are separate counters, so each starts at 000001. K1 was first drawn in process,
    // and drawing it again over TCP gives 000002: the count lives in the shared data and not in a
    // channel. No other test here may use these keys.
    QCOMPARE(inProcess.call(n1, 5000).answer, QStringLiteral("000001"));
    QCOMPARE(tcp.call(n2, 5000).answer, QStringLiteral("000001"));
    QCOMPARE(tcp.call(n1, 5000).answer, QStringLiteral("000002"));
}

void TestServerChannel::brokenFrameClosesOnlyItsConnection_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Announces about 2 GiB and sends 100 bytes. The server has to close on the length alone;
    // waiting for the body would never end.
    QTest::newRow("oversized") << bigEndian(0x7FFFFFF0u) + QByteArray(100, 'x');
    // 65537 is one byte above the limit set in initTestCase.
    QTest::newRow("just above the limit") << bigEndian(64 * 1024 + 1) + QByteArray(10, 'x');
    // The length is right, but the 20 bytes are no valid packed data, so this one fails at
    // unpacking.
    QTest::newRow("garbled body") << bigEndian(20) + QByteArray(20, '\x55');
    // 8 MiB of one letter deflate to a few KiB, which passes the check of the packed length. Only
    // a limit on the unpacked size can stop it.
    QByteArray bomb = deflateZlib(QByteArray(8 * 1024 * 1024, 'a'));
    QTest::newRow("unpacks too large") << bigEndian(quint32(bomb.size())) + bomb;
    // Far below the limits of a logged-in session, far above what a log-in needs.
    QByteArray small = deflateZlib(QByteArray(512 * 1024, 'a'));
    QTest::newRow("unpacks too large before a log-in") << bigEndian(quint32(small.size())) + small;
}

void TestServerChannel::brokenFrameClosesOnlyItsConnection()
{
    QFETCH(QByteArray, bytes);
    auto good = newClient();
    TcpChannel channel(*good);
    QCOMPARE(channel.call(loginRequest(kAdminPassword), 5000).data.rowCount(), 1);

    // A plain socket, because these bytes are ones encodeFrame would not produce. It never logs
    // in, so the limits before a log-in apply to it.
    QTcpSocket bad;
    bad.connectToHost(QStringLiteral("127.0.0.1"), m_server->dataPort());
    QVERIFY(bad.waitForConnected(5000));
    bad.write(bytes);
    bad.flush();
    QVERIFY(closedByServer(bad, 5000));

    // The logged-in neighbour must still get its answer after the other connection was closed.
    const DataReply reply = channel.call(makeRequest(QStringLiteral("opensql"), {},
                                                     QStringLiteral("SELECT 7 AS X")),
                                         5000);
    QVERIFY2(reply.ok, qPrintable(reply.answer));
    QCOMPARE(reply.data.value(0, "X").toInt(), 7);
}

void TestServerChannel::heartbeatKeepsConnection()
{
    auto client = newClient();
    TcpChannel channel(*client);
    QCOMPARE(channel.call(loginRequest(kAdminPassword), 5000).data.rowCount(), 1);
    {
        // The scope gives the lock back before channel.call uses the same client.
        auto lock = client->lock();
        client->sendAll(encodeFrame({QStringLiteral("0")}));
        client->sendAll(encodeFrame({QStringLiteral("00")}));
        client->sendAll(encodeFrame({QStringLiteral("RECONNECT"), QStringLiteral("admin 系統"),
                                     QStringLiteral("test 100"), QStringLiteral("0"),
                                     QString(), QStringLiteral("*"), QStringLiteral("g-1")}));
    }
    // None of the three frames may cause an answer that this call would take for its own, or make
    // the server drop the connection.
    const DataReply reply = channel.call(makeRequest(QStringLiteral("opensql"), {},
                                                     QStringLiteral("SELECT 1 AS X")),
                                         5000);
    QVERIFY2(reply.ok, qPrintable(reply.answer));
    QVERIFY(client->connected());
}

void TestServerChannel::timeoutAndLateAnswer()
{
    auto client = newClient();
    TcpChannel channel(*client);
    QCOMPARE(channel.call(loginRequest(kAdminPassword), 5000).data.rowCount(), 1);
    QElapsedTimer t;
    t.start();
    DataReply reply = channel.call(makeRequest(QStringLiteral("opensql"), {},
                                               QStringLiteral("EXEC SYS_SLOW @ms=1500,@tag=late")),
                                   200);
    // The procedure sleeps 1500 ms, so returning in under 1200 shows that the call gave up by its
    // own 200 ms limit and did not wait for the server.
    QVERIFY(t.elapsed() < 1200);
    QVERIFY(!reply.ok);
    // A time-out must be recognisable as a failure of the channel, and its text must hold none of
    // the fragments below, which belong to business messages. A caller searching for those would
    // otherwise mistake a slow line for a refusal.
    QVERIFY(isChannelFailure(reply.answer));
    for (const char *business : {"PK_D712", "庫存不足", "進銷存期間", "鎖", "儲值卡余額不足"})
        QVERIFY(!reply.answer.contains(QString::fromUtf8(business)));
    // The next call gets its own answer, not the late one.
    reply = channel.call(makeRequest(QStringLiteral("opensql"), {},
                                     QStringLiteral("EXEC SYS_SLOW @ms=0,@tag=mine")),
                         5000);
    QVERIFY2(reply.ok, qPrintable(reply.answer));
    QCOMPARE(reply.answer, QStringLiteral("mine"));
}

void TestServerChannel::reconnectLogsInAgain()
{
    auto client = newClient();
    TcpChannel channel(*client);
    QCOMPARE(channel.call(loginRequest(kAdminPassword), 5000).data.rowCount(), 1);
    // Drops the connection without telling the channel. The query below needs a logged-in session,
    // so the channel has to connect and repeat its earlier log-in by itself.
    client->disconnect();
    const DataReply reply = channel.call(makeRequest(QStringLiteral("opensql"), {},
                                                     QStringLiteral("SELECT 3 AS X")),
                                         5000);
    QVERIFY2(reply.ok, qPrintable(reply.answer));
    QCOMPARE(reply.data.value(0, "X").toInt(), 3);

    // A channel that never logged in is not let in by a reconnect.
    auto other = newClient();
    TcpChannel stranger(*other);
    QCOMPARE(stranger.call(makeRequest(QStringLiteral("opensql"), {}, QStringLiteral("SELECT 1")),
                           5000)
                 .answer,
             notLoggedInText());
}

void TestServerChannel::closeEndsSession()
{
    // A user of its own, so that the other tests' connections do not count.
    QCOMPARE(m_set->run(QStringLiteral("INSERT INTO SYS_USER (USER_ID, USER_NAME, PASSWORD, T) "
                                       "VALUES ('CLOSER', 'c', '%1', 1)")
                            .arg(hashPasswordMd5(md5Text(QStringLiteral("c-pw"))))),
             QStringLiteral("Y"));
    // A session is a row in sys_log_login: enddate is NULL while it lasts and is filled in when it
    // ends. The two counts together show that a row was closed and not deleted.
    const QString open = QStringLiteral("SELECT COUNT(*) FROM sys_log_login WHERE "
                                        "user_id='CLOSER' AND enddate IS NULL");
    const QString closed = QStringLiteral("SELECT COUNT(*) FROM sys_log_login WHERE "
                                          "user_id='CLOSER' AND enddate IS NOT NULL");
    auto client = newClient();
    TcpChannel channel(*client);
    DataRequest login = loginRequest(QStringLiteral("c-pw"));
    // Lower case on purpose or not, the log-in finds the user stored as CLOSER, and the counts
    // above still match its row.
    login.args[0] = QStringLiteral("closer");
    QCOMPARE(channel.call(login, 5000).data.rowCount(), 1);
    QCOMPARE(m_set->scalar(open).toInt(), 1);
    {
        auto lock = client->lock();
        client->sendAll(encodeFrame({QStringLiteral("CLOSE")}));
    }
    // The server ends the session and closes the connection.
    QElapsedTimer t;
    t.start();
    while (client->connected() && t.elapsed() < 5000) {
        // Reading is how the client notices the close. It may throw at that moment, which is
        // expected here; connected() alone decides when the loop ends.
        try {
            client->readFrame(50);
        } catch (const std::exception &) {
        }
    }
    QVERIFY(!client->connected());
    // Polled, because the client may see the connection close before the server has written the
    // end of the session.
    QTRY_COMPARE_WITH_TIMEOUT(m_set->scalar(open).toInt(), 0, 5000);
    QCOMPARE(m_set->scalar(closed).toInt(), 1);

    // A connection that just drops ends its session the same way.
    auto other = newClient();
    TcpChannel second(*other);
    QCOMPARE(second.call(login, 5000).data.rowCount(), 1);
    QCOMPARE(m_set->scalar(open).toInt(), 1);
    other->disconnect();
    QTRY_COMPARE_WITH_TIMEOUT(m_set->scalar(open).toInt(), 0, 5000);
    // One row from CLOSE and one from the dropped connection.
    QCOMPARE(m_set->scalar(closed).toInt(), 2);
}

void TestServerChannel::announcementRegistersSession()
{
    // Looks a session up by guid and returns a copy, or a default Session with an empty guid if
    // there is none, which is how the end of this test sees that a session is gone. The lambda
    // writes to a local that is returned right after, so this relies on run() not returning before
    // the lambda has finished.
    auto sessionWithGuid = [this](const QString &guid) {
        Session found;
        m_server->run([&](TDmServer &s) {
            for (const Session &x : s.connectedSessions()) {
                if (x.guid == guid)
                    found = x;
            }
        });
        return found;
    };
    // Data port: "Connect" as TCPsend announces it.
    auto client = newClient();
    QVERIFY(client->connectToHost(5000));
    {
        auto lock = client->lock();
        // The fields after the command are user, program with version, a flag, the encrypted
        // adapter address, the till mark and the guid. The checks below show what the server makes
        // of them: the address is decrypted, and of "test 3.105" only "3.105" is kept as the
        // version.
        client->sendAll(encodeFrame({QStringLiteral("Connect"), QStringLiteral("02 收銀員"),
                                     QStringLiteral("test 3.105"), QStringLiteral("0"),
                                     EnCryptStr(QStringLiteral("00-1A-2B-3C-4D-5E"),
                                                announcementKey()),
                                     QStringLiteral("*"), QStringLiteral("g-77")}));
    }
    // The announcement is not answered, so the session list is polled until the guid turns up.
    QTRY_COMPARE_WITH_TIMEOUT(sessionWithGuid(QStringLiteral("g-77")).guid,
                              QStringLiteral("g-77"), 5000);
    const Session s = sessionWithGuid(QStringLiteral("g-77"));
    QCOMPARE(s.adapters, QStringLiteral("00-1A-2B-3C-4D-5E"));
    QCOMPARE(s.posMark, QStringLiteral("*"));
    QCOMPARE(s.announcedUser, QStringLiteral("02 收銀員"));
    QCOMPARE(s.version, QStringLiteral("3.105"));
    QVERIFY(!s.loggedIn);   // an announcement is no log-in
    QVERIFY(s.peer.startsWith(QStringLiteral("127.0.0.1:")));

    // Message port: the announcement and its heartbeats keep the session; CLOSE ends it.
    TcpCommandClient messages(QStringLiteral("127.0.0.1"), m_server->msgPort());
    QVERIFY(messages.connectToHost(5000));
    {
        auto lock = messages.lock();
        messages.sendAll(encodeFrame({QStringLiteral("Connect"), QStringLiteral("admin A"),
                                      QStringLiteral("test 100"), QStringLiteral("0"),
                                      QString(), QString(), QStringLiteral("g-msg")}));
        messages.sendAll(encodeFrame({QStringLiteral("00")}));
        messages.sendAll(encodeFrame({QStringLiteral("GETUSER")}));
    }
    // Seeing the guid here rules out that the later empty result only means the session was never
    // registered.
    QTRY_COMPARE_WITH_TIMEOUT(sessionWithGuid(QStringLiteral("g-msg")).guid,
                              QStringLiteral("g-msg"), 5000);
    {
        auto lock = messages.lock();
        messages.sendAll(encodeFrame({QStringLiteral("CLOSE")}));
    }
    QTRY_VERIFY_WITH_TIMEOUT(sessionWithGuid(QStringLiteral("g-msg")).guid.isEmpty(), 5000);
}

void TestServerChannel::stopRunsNoQueuedCall()
{
    // A server of its own: this one is stopped while a call runs and another waits behind it.
    QCOMPARE(m_set->run(QStringLiteral("INSERT INTO SYS_USER (USER_ID, USER_NAME, PASSWORD, T) "
                                       "VALUES ('STOPPER', 's', '%1', 1)")
                            .arg(hashPasswordMd5(md5Text(QStringLiteral("s-pw"))))),
             QStringLiteral("Y"));
    const QString open = QStringLiteral("SELECT COUNT(*) FROM sys_log_login WHERE "
                                        "user_id='STOPPER' AND enddate IS NULL");
    auto server = std::make_unique<ServerThread>(m_set->folder());
    QVERIFY2(server->isListening(), qPrintable(server->error()));
    // entered tells the test that the procedure has started; gate keeps it running until the test
    // lets it go. Together they fix the moment of the stop without guessing at times.
    QSemaphore entered;
    QSemaphore gate;
    server->run([&](TDmServer &s) {
        s.registerProcedure(QStringLiteral("SYS_GATE"), [&](ProcedureCall &) {
            entered.release();
            gate.acquire();
            DataReply r;
            r.ok = true;
            return r;
        });
    });
    TcpCommandClient client(QStringLiteral("127.0.0.1"), server->dataPort());
    TcpChannel channel(client);
    DataRequest login = loginRequest(QStringLiteral("s-pw"));
    login.args[0] = QStringLiteral("stopper");
    QCOMPARE(channel.call(login, 5000).data.rowCount(), 1);
    QCOMPARE(m_set->scalar(open).toInt(), 1);

    // The gated call runs; a second log-in is queued behind it on the same connection.
    const auto data = [](const DataRequest &r, const char *number) {
        return encodeFrame({QStringLiteral("DATA"), QString::fromLatin1(r.serialize().toBase64()),
                            QLatin1String(number)});
    };
    {
        auto lock = client.lock();
        // Both frames go out in one send, so the log-in is sure to stand behind the gated call on
        // this connection.
        client.sendAll(data(makeRequest(QStringLiteral("opensql"), {},
                                        QStringLiteral("EXEC SYS_GATE")), "901")
                       + data(login, "902"));
    }
    // From here on the gated call occupies the session, and the log-in can only wait.
    QVERIFY(entered.tryAcquire(1, 5000));
    QThread::msleep(200);   // the second frame reaches the server meanwhile
    // The gate is opened from another thread because this one is busy in stopListening below. If
    // the stop waits for the running call, opening the gate after it on this thread would block
    // for ever.
    std::unique_ptr<QThread> opener(QThread::create([&] {
        // Gives the stop time to begin first. Were the gate opened before it, the queued log-in
        // could run in the ordinary way and the test would show nothing.
        QThread::msleep(300);
        gate.release();
    }));
    opener->start();
    server->run([](TDmServer &s) { s.stopListening(); });
    // The thread uses gate, a local of this test, so it must have ended before the test returns.
    opener->wait();
    // Ends the server before the count, so that nothing can still write to the log-in table.
    server.reset();
    // The stop ended the session; the queued log-in never ran to open a row nobody closes.
    QCOMPARE(m_set->scalar(open).toInt(), 0);
}

void TestServerChannel::floodDuringCallIsNotBuffered()
{
    // While a call runs, the server reads nothing more of that connection: a client that sends
    // on and on is held back by TCP instead of growing the server's memory.
    auto server = std::make_unique<ServerThread>(m_set->folder());
    QVERIFY2(server->isListening(), qPrintable(server->error()));
    QSemaphore entered;
    QSemaphore gate;
    server->run([&](TDmServer &s) {
        s.registerProcedure(QStringLiteral("SYS_GATE"), [&](ProcedureCall &) {
            entered.release();
            gate.acquire();
            DataReply r;
            r.ok = true;
            r.answer = QStringLiteral("gated");
            return r;
        });
    });
    TcpCommandClient client(QStringLiteral("127.0.0.1"), server->dataPort());
    TcpChannel channel(client);
    QCOMPARE(channel.call(loginRequest(kAdminPassword), 5000).data.rowCount(), 1);
    const DataRequest gated =
        makeRequest(QStringLiteral("opensql"), {}, QStringLiteral("EXEC SYS_GATE"));
    // Turns being held back into a SocketError after a second; the loop below takes that error as
    // the expected result.
    client.setSendTimeout(1000);
    {
        auto lock = client.lock();
        // Sent as a bare frame and not through channel.call, which would wait for an answer that
        // cannot come while the gate is shut.
        client.sendAll(encodeFrame({QStringLiteral("DATA"),
                                    QString::fromLatin1(gated.serialize().toBase64()),
                                    QStringLiteral("1")}));
    }
    QVERIFY(entered.tryAcquire(1, 5000));
    // Frames that pack badly (random text), far more than the kernel buffers hold.
    QByteArray noise(192 * 1024, Qt::Uninitialized);
    // A fixed seed gives the same bytes on every run. 26 letters carry about 4.7 bits each, so the
    // 192 KiB still make a packed frame of more than 100 KiB.
    QRandomGenerator rng(7);
    for (char &c : noise)
        c = char('a' + rng.bounded(26));
    const QByteArray frame = encodeFrame({QStringLiteral("MSG"), QString::fromLatin1(noise)});
    qint64 sent = 0;
    bool heldBack = false;
    // 96 MiB is the point of giving up: a server that takes that much during a call is reading on,
    // and heldBack stays false.
    while (sent < 96 * 1024 * 1024) {
        try {
            auto lock = client.lock();
            client.sendAll(frame);
            sent += frame.size();
        } catch (const SocketError &) {
            heldBack = true;
            break;
        }
    }
    // Before the check, because a failing QVERIFY2 returns at once and would leave the server's
    // call waiting at the gate.
    gate.release();
    QVERIFY2(heldBack, qPrintable(QStringLiteral("%1 bytes taken").arg(sent)));
    // Stopped by hand here: locals are destroyed in reverse order, so the semaphores that the
    // procedure refers to would otherwise go before the server.
    server.reset();
}

void TestServerChannel::unreadAnswersCloseTheConnection_data()
{
    QTest::addColumn<int>("stalledMs");
    QTest::addColumn<int>("dropKiB");
    // Stalls after 600 ms, with the size limit set high at 64 MiB.
    QTest::newRow("no progress") << 600 << 64 * 1024;
    // A stall time of 60 s is longer than the 19 s the test waits at most, so only the size can
    // close this one. An answer is 400,000 random hex digits, at least 200,000 bytes packed, so
    // six of them pass 1 MiB.
    QTest::newRow("too many bytes") << 60000 << 1024;
}

// A client that asks and never reads is closed once its answers have made no progress for the
// set time, or pass the set size.
void TestServerChannel::unreadAnswersCloseTheConnection()
{
    QFETCH(int, stalledMs);
    QFETCH(int, dropKiB);
    auto server = std::make_unique<ServerThread>(m_set->folder());
    QVERIFY2(server->isListening(), qPrintable(server->error()));
    server->run([&](TDmServer &s) {
        // Starts from the current limits and changes two, so the others stay as they are. Done
        // before the client connects.
        PortLimits limits = s.portLimits();
        limits.stalledWriteMs = stalledMs;
        limits.dropBytes = qint64(dropKiB) * 1024;
        s.setPortLimits(limits);
    });
    QTcpSocket socket;
    // With the small buffer full, the socket takes nothing more from the system. The system's own
    // buffers then fill as well, and the server's writes come to a stop.
    socket.setReadBufferSize(4096);
    socket.connectToHost(QStringLiteral("127.0.0.1"), server->dataPort());
    QVERIFY(socket.waitForConnected(3000));
    auto frameOf = [](const DataRequest &r) {
        return encodeFrame({QStringLiteral("DATA"), QString::fromLatin1(r.serialize().toBase64()),
                            QStringLiteral("1")});
    };
    // The answer is not awaited: the queries follow on the same connection and are handled after
    // the log-in.
    socket.write(frameOf(loginRequest(kAdminPassword)));
    const QByteArray big = frameOf(
        makeRequest(QStringLiteral("opensql"), {}, QStringLiteral("SELECT hex(randomblob(200000))")));
    for (int i = 0; i < 400; ++i)
        socket.write(big);
    QElapsedTimer t;
    t.start();
    // Without an event loop the queued requests only leave during these waits. 4 s is also well
    // past the 600 ms of the first row.
    while (t.elapsed() < 4000)
        socket.waitForBytesWritten(100);   // reads nothing: the read buffer is full
    // The first reading of this test: it drains what had already arrived, so that the end of the
    // connection can be seen behind it.
    QVERIFY(closedByServer(socket, 15000));   // a loaded machine makes the answers slowly
    server.reset();
}

void TestServerChannel::noServer()
{
    // Listening on port 0 makes the system pick a free port. Closing the probe again leaves a
    // number on which nobody listens.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    TcpCommandClient client(QStringLiteral("127.0.0.1"), port);
    TcpChannel channel(client);
    const DataReply reply = channel.call(loginRequest(kAdminPassword), 5000);
    QVERIFY(!reply.ok);
    // A refused connection is reported as the same kind of failure as a time-out and not as a
    // refused log-in, which would be ok with no row.
    QVERIFY(isChannelFailure(reply.answer));
}

QTEST_GUILESS_MAIN(TestServerChannel)
#include "tst_serverchannel.moc"
