// The network channels after the log-in: keep-alive passes with an injected clock against a
// frame sink, the receive queue between threads, and the waiting messages ten at a time.

#include "shell/channels.h"

#include "common/frame.h"
#include "common/session_globals.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/server/dmserver.h"
#include "platform/server/engine/password.h"
#include "platform/testutil/testaccountset.h"

#include <QFile>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace zarvo;
using namespace zarvo::shell;

namespace {

// Collects the commands of the frames it receives, on a thread of its own.
class FrameSink {
public:
    FrameSink()
    {
        // The holder lives on the thread, so work invoked through it runs there, and the server
        // and its sockets belong to that thread. The blocking call means the port is known when
        // the constructor returns.
        m_holder.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(&m_holder, [this] { open(0); }, Qt::BlockingQueuedConnection);
    }
    ~FrameSink()
    {
        // The server is deleted on its own thread while the loop still runs; after quit() this
        // blocking call would never return.
        QMetaObject::invokeMethod(&m_holder, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    // Needs no lock: m_port is written only inside blocking calls, while the calling thread waits.
    quint16 port() const { return m_port; }
    QStringList commands()
    {
        QMutexLocker lock(&m_mutex);
        return m_commands;
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_commands.clear();
    }
    // Drops every connection and stops listening (a lost server), or listens again.
    void setDown(bool down)
    {
        // Deleting the server also deletes the sockets it accepted, as they are its children, so
        // connected clients see the connection drop. Coming back reuses m_port, so clients find it
        // at the same address.
        QMetaObject::invokeMethod(&m_holder, [this, down] {
            if (down) {
                delete m_server;
                m_server = nullptr;
            } else {
                open(m_port);
            }
        }, Qt::BlockingQueuedConnection);
    }

private:
    void open(quint16 port)
    {
        m_server = new QTcpServer;
        // Port 0 on the first call lets the system choose; the real number is stored and passed in
        // again after an outage.
        m_server->listen(QHostAddress::LocalHost, port);
        m_port = m_server->serverPort();
        QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] {
            while (QTcpSocket *s = m_server->nextPendingConnection()) {
                // One decoder per connection, shared with the lambda and freed with it, so bytes
                // of two clients never mix.
                auto decoder = std::make_shared<FrameDecoder>(1 << 20);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, decoder] {
                    decoder->append(s->readAll());
                    QStringList fields;
                    // One read can carry several frames or only part of one. The loop takes what
                    // is complete and leaves the rest in the decoder for the next read.
                    for (;;) {
                        const FrameDecoder::Result r = decoder->next(&fields);
                        if (r != FrameDecoder::Result::Frame && r != FrameDecoder::Result::Heartbeat)
                            break;
                        QMutexLocker lock(&m_mutex);
                        // A heartbeat is recorded as "00", other frames by their first field.
                        m_commands << (r == FrameDecoder::Result::Heartbeat ? QStringLiteral("00")
                                                                            : fields.value(0));
                    }
                });
            }
        });
    }
    QThread m_thread;
    QObject m_holder;
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
    QMutex m_mutex;
    QStringList m_commands;
};

} // namespace

class TestShellChannels : public QObject {
    Q_OBJECT

private slots:
    void keepAlive();
    void messageChannelSwitchedOff();
    void queueFirstInFirstOut();
    void elevenWaitingMessages();
};

void TestShellChannels::keepAlive()
{
    FrameSink data, messages;
    TcpCommandClient dataClient(QStringLiteral("127.0.0.1"), data.port());
    TcpCommandClient msgClient(QStringLiteral("127.0.0.1"), messages.port());
    G_UserId() = QStringLiteral("01");
    G_IndyTcpPort() = 8602;
    QDateTime now = QDateTime::currentDateTime();
    KeepAlive keep(dataClient, msgClient);
    // The clock reads `now` by reference, so the test moves time by assigning to it instead of
    // waiting.
    keep.setClock([&] { return now; });
    QStringList status;
    keep.onStatus = [&](bool lost, const QString &text) { status << (lost ? "blue:" : "black:") + text; };

    // Before the log-in a pass has to send nothing. The short wait gives a wrongly sent frame time
    // to arrive.
    floginflag() = false;
    keep.pass();
    QTest::qWait(200);
    QVERIFY(data.commands().isEmpty());

    floginflag() = true;
    keep.pass();   // neither is connected: both connect and announce
    QTRY_COMPARE(data.commands(), (QStringList{"Connect", "RECONNECT"}));
    QTRY_COMPARE(messages.commands(), (QStringList{"Connect", "00"}));
    data.clear();
    messages.clear();

    // Used every 20 s: never renewed.
    for (int i = 0; i < 3; ++i) {
        // Both stamps are set, then 20 s go by before the pass, so it sees channels idle for 20 s,
        // too short for a renewal. Three rounds add up to 60 s, which shows that idle time counts
        // from the last use.
        G_JMPTIME().set(now);
        msg_JMPTIME().set(now);
        now = now.addSecs(20);
        keep.pass();
    }
    QTest::qWait(200);
    QVERIFY(data.commands().isEmpty());
    QVERIFY(messages.commands().isEmpty());
    // Idle 31 s: renewed on the next pass.
    now = now.addSecs(11);
    // The loop set its last stamps before adding 20 s, so they are now 20 + 11 = 31 s old.
    keep.pass();
    QTRY_COMPARE(data.commands(), QStringList{"RECONNECT"});
    QTRY_COMPARE(messages.commands(), QStringList{"00"});

    // A lost server: blue; back: "Connect" then "RECONNECT", black.
    data.clear();
    // The frames were cleared first, so what is recorded from here on belongs to the outage and
    // the return.
    data.setDown(true);
    now = now.addSecs(31);
    keep.pass();
    if (dataClient.connected())   // the first send after the close may still be taken
        keep.pass();
    // Exact comparison of the whole list: the first connection reported no status, and the loss is
    // reported once even if it took two passes.
    QCOMPARE(status, QStringList{"blue:" + connectionLostText()});
    QVERIFY(keep.lost());
    data.setDown(false);
    keep.pass();
    // Looks only at the last two frames, so a frame taken before the drop would not disturb the
    // check.
    QTRY_COMPARE(data.commands().mid(data.commands().size() - 2), (QStringList{"Connect", "RECONNECT"}));
    QCOMPARE(status.last(), "black:" + reconnectedText());
    // The flag is global; left on, it would reach the tests that follow.
    floginflag() = false;
}

void TestShellChannels::messageChannelSwitchedOff()
{
    FrameSink data, messages;
    TcpCommandClient dataClient(QStringLiteral("127.0.0.1"), data.port());
    TcpCommandClient msgClient(QStringLiteral("127.0.0.1"), messages.port());
    KeepAlive keep(dataClient, msgClient);
    floginflag() = true;
    // The value 2 switches the message channel off, while the data channel carries on; 8602 in the
    // other test leaves both on.
    G_IndyTcpPort() = 2;
    QDateTime now = QDateTime::currentDateTime();
    // Every reading moves the clock 40 s on, so each pass finds the data channel idle long enough
    // to renew it.
    keep.setClock([&] { now = now.addSecs(40); return now; });
    for (int i = 0; i < 3; ++i)
        keep.pass();
    QTRY_COMPARE(data.commands().size(), 4);   // Connect, RECONNECT x3
    // Not even a "Connect" may arrive: the channel is left unopened, not just unused.
    QVERIFY(messages.commands().isEmpty());
    QVERIFY(!msgClient.connected());
    floginflag() = false;
    G_IndyTcpPort() = 8602;
}

void TestShellChannels::queueFirstInFirstOut()
{
    ReceiveQueue queue;
    QStringList texts;
    QString users;
    // The list is filled without a lock, so these callbacks have to run on the test's thread;
    // QTRY_COMPARE below runs the event loop that delivers them. Ten fields are expected whatever
    // the text contains.
    queue.onMsg = [&](const QStringList &f) {
        QCOMPARE(f.size(), 10);
        texts << f.value(4);
    };
    queue.onUser = [&](const QString &u) { users = u; };
    std::thread a([&] {
        // Five filled fields and the five empty ones after them make ten.
        for (int i = 0; i < 50; ++i)
            queue.append(QStringLiteral("MSG<:>02<:>01<:>x<:>a%1<:><:><:><:><:>").arg(i));
    });
    std::thread b([&] {
        // Splitting gives 12 fields, two too many, because the text itself holds two separators.
        // They have to be joined back into field 4 as "b0<:>has<:>sep". The lower-case "msg " with
        // its trailing space must still count as a message.
        for (int i = 0; i < 50; ++i)
            queue.append(QStringLiteral("msg <:>02<:>01<:>x<:>b%1<:>has<:>sep<:><:><:><:><:>").arg(i));
    });
    a.join();
    b.join();
    // The user list keeps its line break and reaches onUser as one text, not as two entries.
    queue.append(QStringLiteral("USER<:>1 01 A\n2 02 B<:><:><:><:><:><:><:><:>"));
    QTRY_COMPARE(texts.size(), 100);
    QTRY_COMPARE(users, QStringLiteral("1 01 A\n2 02 B"));
    // The two threads may interleave freely, so only the order within each one is checked.
    QStringList as, bs;
    for (const QString &t : texts)
        (t.startsWith('a') ? as : bs) << t;
    for (int i = 0; i < 50; ++i) {
        QCOMPARE(as.at(i), QStringLiteral("a%1").arg(i));
        QCOMPARE(bs.at(i), QStringLiteral("b%1<:>has<:>sep").arg(i));
    }
}

void TestShellChannels::elevenWaitingMessages()
{
    testutil::TestAccountSet set(QStringLiteral("admin-pw"), false);
    QVERIFY2(set.isValid(), qPrintable(set.error()));
    QString batch = QStringLiteral("INSERT INTO SYS_USER (USER_ID, USER_NAME, PASSWORD, T, POS) "
                                   "VALUES ('02', 'B', 'x', 1, 1);");
    // Eleven is one more than a batch of ten, so a second round is needed. Padding the seconds to
    // two digits (01 to 11) keeps the dates in order when compared as text.
    for (int i = 1; i <= 11; ++i)
        batch += QStringLiteral("INSERT INTO SYS_Msg (SEND_FLAG, USER_ID, SEND_ID, BDATE, MSG) "
                                "VALUES (0, '02', 'admin', '2026-01-01 10:00:%1', 'm%2');")
                     .arg(i, 2, 10, QLatin1Char('0'))
                     .arg(i);
    // SEND_ID holds the receiver: this row is addressed to someone else and has to stay unsent.
    batch += QStringLiteral("INSERT INTO SYS_Msg (SEND_FLAG, USER_ID, SEND_ID, BDATE, MSG) "
                            "VALUES (0, '02', 'other', '2026-01-01', 'not mine')");
    QCOMPARE(set.run(batch), QStringLiteral("Y"));
    // Moves the write-ahead log into the main database file, because only that file is copied
    // below; rows still in the log would be lost.
    set.scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    QTemporaryDir data;
    QVERIFY(QFile::copy(set.path(), data.filePath(QStringLiteral("T.db"))));
    TDmServer server;
    server.setDataDir(data.path());
    useInProcessServer(&server);
    Dataset login;
    // The account set "T" matches the copied T.db. The password goes in as its MD5 text, not in
    // plain form.
    QVERIFY(ThrGetLogin(login, QStringLiteral("admin"), md5Text(QStringLiteral("admin-pw")),
                        QStringLiteral("T"), QString()));
    ReceiveQueue queue;
    QStringList shown;
    queue.onMsg = [&](const QStringList &f) { shown << f.value(2) + ':' + f.value(4); };
    // The return value counts the messages handed over. The size check follows without an event
    // loop, so they must reach onMsg during the call.
    QCOMPARE(deliverWaitingMessages(queue, QStringLiteral("admin")), 11);
    QCOMPARE(shown.size(), 11);
    QCOMPARE(shown.first(), QStringLiteral("02:m1"));
    QCOMPARE(shown.last(), QStringLiteral("02:m11"));
    Dataset left;
    QVERIFY(opensql(left, QString(), QStringLiteral("SELECT COUNT(*) FROM SYS_Msg WHERE SEND_FLAG=0")));
    QCOMPARE(left.value(0, 0).toInt(), 1);   // the other user's
    // Delivered rows are marked as sent, so a second call finds nothing for admin.
    QCOMPARE(deliverWaitingMessages(queue, QStringLiteral("admin")), 0);
    // The global pointer is cleared while the local server still exists.
    useInProcessServer(nullptr);
    server.closeDb();
}

QTEST_MAIN(TestShellChannels)
#include "tst_shellchannels.moc"
