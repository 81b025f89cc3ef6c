// The chat windows: received messages into one window per sender, sending and group sending on
// the message channel (a loopback peer reads the frames), the online-user list, and the
// history paged through a real account set.

#include "shell/channels.h"
#include "shell/chat.h"

#include "common/frame.h"
#include "common/session_globals.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/server/dmserver.h"
#include "platform/server/engine/password.h"
#include "platform/testutil/testaccountset.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace zarvo;
using namespace zarvo::shell;

// The tests share one log-in, one peer and one decoder, and run in the order declared. Each leaves
// the channel ready for the next, which is why sendAndGroupSend restores the listener it closes.
class TestShellChat : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void receivedMessages();
    void sendAndGroupSend();
    void onlineUsers();
    void historyPages();

private:
    QStringList peerFrames(int count);
    void grab(QWidget *w, const QString &name);

    // Declared before the server, so the folder with its database is removed only after the server
    // is gone.
    QTemporaryDir m_data;
    std::unique_ptr<TDmServer> m_server;
    QTcpServer m_peer;
    QTcpSocket *m_peerSocket = nullptr;
    // Kept between calls of peerFrames, so a frame cut in two by a read is completed by the next
    // one.
    FrameDecoder m_decoder{1 << 20};
};

void TestShellChat::initTestCase()
{
    testutil::TestAccountSet set(QStringLiteral("admin-pw"), false);
    QVERIFY2(set.isValid(), qPrintable(set.error()));
    QString batch = QStringLiteral("INSERT INTO SYS_USER (USER_ID, USER_NAME, PASSWORD, T, POS) VALUES "
                                   "('02', 'B', 'x', 1, 1), ('03', 'C', 'x', 1, 1), ('04', 'D', 'x', 0, 1);");
    // 120 messages between admin and 02: 1-100 three days ago, 101-119 yesterday, 120 today.
    const QDate today = zarvo::today();
    // Odd numbers go from 02 to admin, even ones from admin to 02. The messages of one day share
    // the time 10:00:00, so the order historyPages expects within a day cannot come from BDATE
    // alone.
    for (int i = 1; i <= 120; ++i) {
        const QDate day = i <= 100 ? today.addDays(-3) : i < 120 ? today.addDays(-1) : today;
        batch += QStringLiteral("INSERT INTO SYS_Msg (SEND_FLAG, USER_ID, SEND_ID, BDATE, MSG) VALUES "
                                "(1, '%1', '%2', '%3 10:00:00', 'm%4');")
                     .arg(i % 2 ? "02" : "admin", i % 2 ? "admin" : "02", day.toString(Qt::ISODate))
                     .arg(i);
    }
    // A message to a third user, which the history with 02 has to leave out.
    batch += QStringLiteral("INSERT INTO SYS_Msg (SEND_FLAG, USER_ID, SEND_ID, BDATE, MSG) "
                            "VALUES (1, '03', 'admin', '2026-01-01', 'other peer')");
    QCOMPARE(set.run(batch), QStringLiteral("Y"));
    // Folds the write-ahead log into the main file, the only one copied.
    set.scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    QVERIFY(QFile::copy(set.path(), m_data.filePath(QStringLiteral("T.db"))));
    m_server = std::make_unique<TDmServer>();
    m_server->setDataDir(m_data.path());
    useInProcessServer(m_server.get());
    Dataset login;
    QVERIFY(ThrGetLogin(login, QStringLiteral("admin"), md5Text(QStringLiteral("admin-pw")),
                        QStringLiteral("T"), QString()));
    G_UserId() = QStringLiteral("admin");
    G_UserName() = QStringLiteral("Admin");
    G_IndyTcpPort() = 8602;
    QVERIFY(m_peer.listen(QHostAddress::LocalHost, 0));
    G_IDTcpClient().setHost(QStringLiteral("127.0.0.1"));
    G_IDTcpClient().setPort(m_peer.serverPort());
}

void TestShellChat::cleanupTestCase()
{
    // The windows go first, while the channel and the server they use are still there; the global
    // server pointer is cleared before the database is closed.
    closeChatWindows();
    G_IDTcpClient().disconnect();
    useInProcessServer(nullptr);
    m_server->closeDb();
}

// The next `count` command frames the message channel carried, as "command:P2:P5".
QStringList TestShellChat::peerFrames(int count)
{
    QStringList out;
    QElapsedTimer timer;
    timer.start();
    // Waits in slices of 100 ms for at most 5 s and then returns what it has, so a missing frame
    // shows up as a failed comparison. Frames that arrive together are all returned, even beyond
    // `count`, so a surplus one is noticed too.
    while (out.size() < count && timer.elapsed() < 5000) {
        // Accepts only when there is no socket, which lets a test drop the connection and have the
        // next one picked up here.
        if (!m_peerSocket && m_peer.waitForNewConnection(100))
            m_peerSocket = m_peer.nextPendingConnection();
        if (!m_peerSocket)
            continue;
        m_peerSocket->waitForReadyRead(100);
        m_decoder.append(m_peerSocket->readAll());
        QStringList fields;
        while (m_decoder.next(&fields) == FrameDecoder::Result::Frame)
            if (fields.value(0) != QLatin1String("Connect"))
                out << fields.value(0) + ':' + fields.value(1) + ':' + fields.value(4);
    }
    return out;
}

void TestShellChat::grab(QWidget *w, const QString &name)
{
    // ZARVO_SCREENSHOTS=<repo>/docs/screenshots refreshes the pictures of the documentation.
    const QString dir = qEnvironmentVariable("ZARVO_SCREENSHOTS", m_data.path());
    // Without the variable the pictures go to the temporary folder and vanish with it.
    QDir().mkpath(dir);
    QVERIFY(w->grab().save(dir + '/' + name));
}

void TestShellChat::receivedMessages()
{
    ReceiveQueue queue;
    queue.onMsg = showReceivedMessage;
    queue.append(QStringLiteral("MSG<:>admin<:>02<:>B 10:00:01<:>hello<:><:><:><:><:>"));
    // The separator inside the text splits it into two fields; the window has to show them joined
    // again.
    queue.append(QStringLiteral("MSG<:>admin<:>02<:>B 10:00:02<:>with<:>sep<:><:><:><:><:>"));
    // The window opens only when the event loop delivers the queued text, so the test polls for
    // it.
    QTRY_VERIFY(TDialog_Msg::find(QStringLiteral("02")));
    TDialog_Msg *chat = TDialog_Msg::find(QStringLiteral("02"));
    QTRY_VERIFY(chat->conversation()->toPlainText().contains(QStringLiteral("with<:>sep")));
    QCOMPARE(chat->windowTitle(), QStringLiteral("與<B>對話中"));
    QCOMPARE(chat->conversation()->toPlainText(),
             QStringLiteral("B 10:00:01\nhello\nB 10:00:02\nwith<:>sep"));
    // A cast that fails adds 0 and a visible chat window adds 1; two messages from one sender must
    // give a total of 1.
    int chats = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        chats += qobject_cast<TDialog_Msg *>(w) && w->isVisible();
    QCOMPARE(chats, 1);
    QVERIFY(!chat->parentWidget());   // a top-level window of its own
}

void TestShellChat::sendAndGroupSend()
{
    TDialog_Msg *chat = TDialog_Msg::open(QStringLiteral("02"), QStringLiteral("B"));
    // Spaces count as blank. If they were sent, the comparison after the next send would find a
    // surplus or different frame.
    chat->input()->setPlainText(QStringLiteral("   "));
    chat->send();   // blank: nothing
    chat->input()->setPlainText(QStringLiteral("hi B"));
    chat->send();
    QCOMPARE(peerFrames(1), QStringList{"MSG:02:hi B"});
    QVERIFY(chat->conversation()->toPlainText().endsWith(QStringLiteral("\nhi B")));
    QVERIFY(chat->input()->toPlainText().isEmpty());

    // The successful send has just emptied the input, so this call meets a blank one and must keep
    // the selection closed.
    chat->groupSend();   // blank input: the hint
    QCOMPARE(chat->hint()->text(), QStringLiteral("請先編寫將要發送的消息!"));
    QVERIFY(chat->selectionPanel()->isHidden());
    chat->input()->setPlainText(QStringLiteral("to all"));
    // Typing alone removes the hint.
    QVERIFY(chat->hint()->text().isEmpty());
    chat->groupSend();
    QVERIFY(!chat->selectionPanel()->isHidden());
    QTableWidget *users = chat->selection();
    // admin, 02 and 03; user 04 was added with T = 0 and is left out.
    QCOMPARE(users->rowCount(), 3);   // the active users
    for (int r = 0; r < users->rowCount(); ++r)
        if (users->item(r, 1)->text() != QLatin1String("admin"))
            users->item(r, 0)->setCheckState(Qt::Checked);   // the peer ticked too
    grab(chat, QStringLiteral("chat_groupsend.png"));
    chat->groupSendOk();
    QVERIFY(chat->selectionPanel()->isHidden());
    // 02 was ticked and is also the partner of this window, yet gets the text once, after the
    // others.
    QCOMPARE(peerFrames(2), (QStringList{"MSG:03:to all", "MSG:02:to all"}));
    QTest::qWait(200);
    // Runs the full 5 s, as it can only end by finding a frame or by running out of time.
    QVERIFY(peerFrames(1).isEmpty());   // the peer once
    grab(chat, QStringLiteral("chat.png"));

    // A lost channel: neither shown nor cleared.
    m_peer.close();
    // The listener is already closed, so the client cannot simply connect again; dropping this
    // socket and the client's own end completes the loss.
    delete m_peerSocket;
    m_peerSocket = nullptr;
    G_IDTcpClient().disconnect();
    const QString before = chat->conversation()->toPlainText();
    chat->input()->setPlainText(QStringLiteral("lost"));
    // A text that could not be sent stays in the input, so the user still has it, and the
    // conversation does not claim it was delivered.
    chat->send();
    QCOMPARE(chat->conversation()->toPlainText(), before);
    QCOMPARE(chat->input()->toPlainText(), QStringLiteral("lost"));
    QVERIFY(m_peer.listen(QHostAddress::LocalHost, 0));
    // The new listener has another port, so the client is pointed at it for the tests that follow.
    G_IDTcpClient().setPort(m_peer.serverPort());
}

void TestShellChat::onlineUsers()
{
    // An arriving list must not open the window by itself.
    showOnlineUsers(QStringLiteral("1 02 B"));   // no window: dropped
    QVERIFY(!tonlineuser::instance());
    tonlineuser *online = openOnlineUsers();
    QCOMPARE(openOnlineUsers(), online);   // one at a time
    // The second call returns the same window but asks the server again, hence two requests.
    QCOMPARE(peerFrames(2), (QStringList{"GETUSER::", "GETUSER::"}));
    // The leading number of each line is dropped. Users in the list get 0, and active users
    // missing from it are added with 1, here 03. ADMIN has to match admin whatever its case, or
    // admin would appear a second time as absent.
    showOnlineUsers(QStringLiteral("1 02 B\n2 ADMIN Admin\n"));
    QStringList items;
    for (int i = 0; i < online->list()->count(); ++i)
        items << online->list()->item(i)->text() + '/' + online->list()->item(i)->data(Qt::UserRole + 1).toString();
    QCOMPARE(items, (QStringList{"02 B/0", "ADMIN Admin/0", "03 C/1"}));
    grab(online, QStringLiteral("online_users.png"));
    closeChatWindows();
    // The instance may disappear only after the event loop has run, so this polls.
    QTRY_VERIFY(!tonlineuser::instance());
}

void TestShellChat::historyPages()
{
    auto *red = new TDialog_MsgRed(QStringLiteral("02"), QStringLiteral("B"));
    red->show();
    // Message lines start with m, name lines with "B" or "我", so this yields the message numbers
    // in the order shown.
    auto page = [&] {
        QStringList ids;
        const QStringList lines = red->view()->toPlainText().split('\n');
        for (const QString &line : lines)
            if (line.startsWith('m'))
                ids << line.mid(1);
        return ids;
    };
    // Day headings are recognised by their indent of 24 spaces.
    auto headings = [&] {
        QStringList out;
        for (const QString &line : red->view()->toPlainText().split('\n'))
            if (line.startsWith(QString(24, ' ')))
                out << line.trimmed();
        return out;
    };
    // Opens on the newest 50 of 120, oldest first: 120 - 50 + 1 = 71. That page covers three days:
    // 71 to 100, 101 to 119, and 120.
    QStringList ids = page();
    QCOMPARE(ids.size(), 50);
    QCOMPARE(ids.first(), QStringLiteral("71"));
    QCOMPARE(ids.last(), QStringLiteral("120"));
    QCOMPARE(headings(), (QStringList{"3 天前", "昨天", "今天"}));
    QVERIFY(red->view()->toPlainText().contains(QStringLiteral("B ") + zarvo::today().addDays(-3).toString(Qt::ISODate)));
    QVERIFY(red->view()->toPlainText().contains(QStringLiteral("我 ")));
    QVERIFY(!red->view()->toPlainText().contains(QStringLiteral("other peer")));
    grab(red, QStringLiteral("message_history.png"));
    // The page before ends at 70 and lies wholly within the oldest day, so it has one heading.
    red->older();
    ids = page();
    QCOMPARE(ids.size(), 50);
    QCOMPARE(ids.first(), QStringLiteral("21"));
    QCOMPARE(ids.last(), QStringLiteral("70"));
    QCOMPARE(headings(), QStringList{"3 天前"});
    // Only 20 messages are left, so the page is short.
    red->older();
    ids = page();
    QCOMPARE(ids.size(), 20);
    QCOMPARE(ids.first(), QStringLiteral("1"));
    // Going past the oldest message replaces the page with a notice and sets both tags to 0.
    red->older();
    QCOMPARE(red->view()->toPlainText(), noMoreRecordsText());
    QCOMPARE(red->olderTag(), 0);
    QCOMPARE(red->newerTag(), 0);
    // From 0, newer() starts at the first message instead of returning to the page shown before.
    red->newer();   // from the start again, newer: 1-50
    ids = page();
    QCOMPARE(ids.first(), QStringLiteral("1"));
    QCOMPARE(ids.last(), QStringLiteral("50"));
    red->close();
}

QTEST_MAIN(TestShellChat)
#include "tst_shellchat.moc"
