// The message port over loopback: online users, chat relay with the sender from the session,
// storage in SYS_Msg, and nothing for an announcement that no logged-in data session backs.

#include "serverthread.h"

#include "common/frame.h"
#include "platform/server/channel.h"
#include "platform/server/engine/password.h"
#include "platform/testutil/testaccountset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zarvo;

namespace {

const QString kAdminPassword = QStringLiteral("msg-admin-pw");

// One logged-in user as the tests see it: a data connection, the channel that makes calls over it,
// and a separate connection to the message port. The channel is built on *data, so data has to
// stay declared before it, since destruction runs in reverse. An empty User, with all three null,
// is how logIn reports a failure.
struct User {
    std::unique_ptr<TcpCommandClient> data;
    std::unique_ptr<TcpChannel> channel;
    std::unique_ptr<TcpCommandClient> messages;
};

// The lock is held across the whole sendAll and given back at the end of the scope.
void send(TcpCommandClient &client, const QStringList &fields)
{
    auto lock = client.lock();
    client.sendAll(encodeFrame(fields));
}

// The next frame other than a heartbeat, or nothing within `ms`.
std::optional<QStringList> next(TcpCommandClient &client, int ms)
{
    return client.readFrame(ms);
}

} // namespace

class TestMessaging : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void onlineUsers();
    void chat();
    void unknownAnnouncementGetsNothing();

private:
    // Fills messages as its last member, so a non-null messages in the result shows that the
    // log-in was accepted and the message port reached.
    User logIn(const QString &user, const QString &password, const QString &guid);
    QVariant scalar(const QString &sql);

    QTemporaryDir m_data;
    std::unique_ptr<testing::ServerThread> m_server;
    User m_a;
    User m_b;
};

void TestMessaging::initTestCase()
{
    testutil::TestAccountSet set(kAdminPassword, false);
    QVERIFY2(set.isValid(), qPrintable(set.error()));
    // The stored value is a hash over the MD5 text of the password, because logIn sends that MD5
    // text and not the password. "Y" is the answer of a successful run.
    QCOMPARE(set.run(QStringLiteral("INSERT INTO SYS_USER (USER_ID, USER_NAME, PASSWORD, T, POS) "
                                    "VALUES ('02', 'B', '%1', 1, 1)")
                         .arg(hashPasswordMd5(md5Text(QStringLiteral("pw02"))))),
             QStringLiteral("Y"));
    set.scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));   // the copy holds every row
    QVERIFY(QFile::copy(set.path(), m_data.filePath(QStringLiteral("test.db"))));
    // The server works on the copied test.db in m_data, not on the set, which is a local and ends
    // with this method.
    m_server = std::make_unique<testing::ServerThread>(m_data.path());
    QVERIFY2(m_server->isListening(), qPrintable(m_server->error()));
    m_a = logIn(QStringLiteral("admin"), kAdminPassword, QStringLiteral("guid-a"));
    m_b = logIn(QStringLiteral("02"), QStringLiteral("pw02"), QStringLiteral("guid-b"));
    QVERIFY(m_a.messages && m_b.messages);
}

void TestMessaging::cleanupTestCase()
{
    // The clients go before the server they are connected to.
    m_a = {};
    m_b = {};
    m_server.reset();
}

User TestMessaging::logIn(const QString &user, const QString &password, const QString &guid)
{
    User u;
    u.data = std::make_unique<TcpCommandClient>(QStringLiteral("127.0.0.1"), m_server->dataPort());
    u.channel = std::make_unique<TcpChannel>(*u.data);
    DataRequest login;
    login.call = QStringLiteral("ThrGetLogin");
    login.args = {user, md5Text(password), QStringLiteral("test"), QString()};
    const DataReply reply = u.channel->call(login, 5000);
    // A refused log-in can come back with ok set and no row, so both are tested; only exactly one
    // row counts as logged in.
    if (!reply.ok || reply.data.rowCount() != 1) {
        qWarning("log-in of %s: %s", qPrintable(user), qPrintable(reply.answer));
        return {};
    }
    // The same guid goes out on both connections. It is what ties the message connection to the
    // logged-in data session; unknownAnnouncementGetsNothing shows what happens without a match.
    send(*u.data, {QStringLiteral("Connect"), user + QStringLiteral(" name"),
                   QStringLiteral("test 1"), QStringLiteral("0"), QString(), QString(), guid});
    u.messages = std::make_unique<TcpCommandClient>(QStringLiteral("127.0.0.1"), m_server->msgPort());
    if (!u.messages->connectToHost(5000))
        return {};
    // The data connection handles its announcement before the message port sees this one.
    QTest::qWait(100);
    send(*u.messages, {QStringLiteral("Connect"), user + QStringLiteral(" name"),
                       QStringLiteral("test 1"), QStringLiteral("0"), QString(), QString(), guid});
    return u;
}

// Runs the query over the first user's data channel, so it sees what the server sees. A failed
// call and an empty result both give an invalid QVariant, which toInt() turns into 0.
QVariant TestMessaging::scalar(const QString &sql)
{
    DataRequest request;
    request.call = QStringLiteral("opensql");
    request.sql = sql;
    const DataReply reply = m_a.channel->call(request, 5000);
    return reply.ok && !reply.data.rows.isEmpty() ? reply.data.rows.first().value(0) : QVariant();
}

void TestMessaging::onlineUsers()
{
    send(*m_a.messages, {QStringLiteral("GETUSER")});
    const auto frame = next(*m_a.messages, 5000);
    QVERIFY(frame);
    QCOMPARE(frame->value(0), QStringLiteral("USER"));
    const QStringList lines = frame->value(1).split(QLatin1Char('\n'));
    // Exactly one line for each of the two users and no trailing newline, which would add a third,
    // empty entry.
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("1 admin ")));
    // The name is the B of the SYS_USER row, not the "02 name" that logIn announced.
    QCOMPARE(lines.at(1), QStringLiteral("2 02 B"));
}

void TestMessaging::chat()
{
    // A forged sender in field 3, and a text holding the separator.
    const QString text = QStringLiteral("你好<:>世界");
    send(*m_a.messages, {QStringLiteral("MSG"), QStringLiteral("02"), QStringLiteral("02"),
                         QStringLiteral("x"), text});
    auto frame = next(*m_b.messages, 5000);
    QVERIFY(frame);
    QCOMPARE(frame->value(0), QStringLiteral("MSG"));
    QCOMPARE(frame->value(1), QStringLiteral("02"));
    QCOMPARE(frame->value(2), QStringLiteral("admin"));
    // The separator inside the text splits it into extra fields, so it is put together again from
    // the middle of the frame: 4 fields come before it and 5 after. Here the text makes 2 pieces,
    // the frame has 11 fields, and mid(4, 2) joined by the separator gives the text back.
    QCOMPARE(frame->mid(4, frame->size() - 9).join(QStringLiteral("<:>")), text);
    // To a user who is not online: stored undelivered.
    send(*m_a.messages, {QStringLiteral("MSG"), QStringLiteral("03"), QStringLiteral("admin"),
                         QStringLiteral("x"), QStringLiteral("later")});
    // The sender gets no answer to wait for, so the table is polled until both messages are in.
    // The later checks rely on the two rows being there.
    QTRY_COMPARE_WITH_TIMEOUT(scalar(QStringLiteral("SELECT COUNT(*) FROM SYS_Msg")).toInt(), 2, 5000);
    QCOMPARE(scalar(QStringLiteral("SELECT SEND_FLAG FROM SYS_Msg WHERE SEND_ID='02'")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT MSG FROM SYS_Msg WHERE SEND_ID='02'")).toString(), text);
    QCOMPARE(scalar(QStringLiteral("SELECT USER_ID FROM SYS_Msg WHERE SEND_ID='02'")).toString(),
             QStringLiteral("admin"));
    // The count of 2 above already accounts for this row, so the 0 is its flag and not the result
    // of an empty query.
    QCOMPARE(scalar(QStringLiteral("SELECT SEND_FLAG FROM SYS_Msg WHERE SEND_ID='03'")).toInt(), 0);
}

void TestMessaging::unknownAnnouncementGetsNothing()
{
    TcpCommandClient stranger(QStringLiteral("127.0.0.1"), m_server->msgPort());
    QVERIFY(stranger.connectToHost(5000));
    // The right user with a guid no data session has.
    send(stranger, {QStringLiteral("Connect"), QStringLiteral("02 B"), QStringLiteral("test 1"),
                    QStringLiteral("0"), QString(), QString(), QStringLiteral("guessed")});
    send(stranger, {QStringLiteral("GETUSER")});
    send(stranger, {QStringLiteral("MSG"), QStringLiteral("admin"), QString(), QString(),
                    QStringLiteral("spoof")});
    // Silence can only be shown by waiting: neither the user list for the stranger nor the spoofed
    // text for admin may arrive within half a second.
    QVERIFY(!next(stranger, 500));
    QVERIFY(!next(*m_a.messages, 500));
    // And messages to 02 do not reach it.
    send(*m_a.messages, {QStringLiteral("MSG"), QStringLiteral("02"), QString(), QString(),
                         QStringLiteral("only B")});
    // Waiting for the real recipient first shows that the message has been relayed before the
    // stranger's silence is judged.
    QVERIFY(next(*m_b.messages, 5000));
    QVERIFY(!next(stranger, 500));
}

QTEST_GUILESS_MAIN(TestMessaging)
#include "tst_messaging.moc"
