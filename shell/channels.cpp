/*
 * Keeps the server connections alive and brings incoming messages to the callbacks. KeepAlive
 * checks the data and message channels from its own thread; MessageReceiver reads frames on
 * another thread and puts them into ReceiveQueue as joined text. The queue is the meeting point:
 * append may be called from other threads, while its timer runs drain in the queue's own thread,
 * where the callbacks get the split fields. Messages waiting in the database take the same way
 * through the queue.
 */
#include "channels.h"

#include "common/adapter.h"
#include "common/cipher.h"
#include "common/session_globals.h"
#include "common/silentabort.h"
#include "common/sqlliteral.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"

#include <QMetaObject>

#include <cmath>

namespace zarvo::shell {

QString connectionLostText()
{
    return QStringLiteral("與服務器斷開，正在嘗試重新連接，請稍候.....");
}

QString reconnectedText() { return QStringLiteral("已連接服務器!"); }

// ---- receive queue ---------------------------------------------------------------------------------

ReceiveQueue::ReceiveQueue(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(100);
    // Single shot, and started anew for each record, so a burst is handled together once it pauses
    // for 100 ms.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ReceiveQueue::drain);
}

void ReceiveQueue::append(const QString &record)
{
    {
        std::lock_guard lock(m_mutex);
        m_records.push_back(record);
    }
    // A QTimer may only be started in the thread it belongs to, and append is called from the
    // receiver's thread; the queued call moves the start to the queue's thread.
    QMetaObject::invokeMethod(this, [this] { m_timer.start(); }, Qt::QueuedConnection);
}

int ReceiveQueue::size() const
{
    std::lock_guard lock(m_mutex);
    return int(m_records.size());
}

void ReceiveQueue::drain()
{
    for (;;) {
        QString record;
        {
            // The lock covers only taking the record out. The callbacks below run without it, so
            // they may call append without a deadlock.
            std::lock_guard lock(m_mutex);
            if (m_records.empty())
                return;
            record = m_records.front();
            m_records.pop_front();
        }
        QStringList fields = record.split(QStringLiteral("<:>"));
        const QString command = fields.value(0).trimmed().toUpper();
        if (command == QLatin1String("USER")) {
            if (onUser)
                onUser(fields.value(1));
        } else if (command == QLatin1String("MSG")) {
            // A message has ten fields: four before the text, the text, five after it. More than
            // ten means that the text itself contains the separator: with 11 fields, mid(4, 2)
            // joins fields 4 and 5 again. The five trailing fields are then replaced by empty
            // ones.
            if (fields.size() > 10) {
                const QString text = fields.mid(4, fields.size() - 9).join(QStringLiteral("<:>"));
                fields = fields.mid(0, 4) << text;
            }
            while (fields.size() < 10)
                fields << QString();
            if (onMsg)
                onMsg(fields.mid(0, 10));
        }
    }
}

// ---- receiver ----------------------------------------------------------------------------------------

MessageReceiver::MessageReceiver(TcpCommandClient &client, ReceiveQueue &queue)
    : m_client(client), m_queue(queue)
{
}

MessageReceiver::~MessageReceiver() { stop(); }

void MessageReceiver::ensureRunning()
{
    if (m_running || !m_client.connected())
        return;
    // A finished thread still has to be joined, because assigning to a joinable std::thread ends
    // the program.
    if (m_thread.joinable())
        m_thread.join();
    m_stop = false;
    m_running = true;
    m_thread = std::thread([this] {
        try {
            while (!m_stop && m_client.connected()) {
                bool heartbeat = false;
                try {
                    const auto frame = m_client.readFrame(200, &heartbeat);
                    if (frame && !heartbeat)
                        m_queue.append(frame->join(QStringLiteral("<:>")));
                } catch (const SocketError &) {
                    break;   // the connection ended: so does this thread
                }
            }
        } catch (...) {
        }
        m_running = false;
    });
}

void MessageReceiver::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_running = false;
}

// ---- keep-alive ----------------------------------------------------------------------------------------

KeepAlive::KeepAlive(TcpCommandClient &data, TcpCommandClient &messages)
    : m_data(data), m_messages(messages)
{
}

KeepAlive::~KeepAlive() { stop(); }

void KeepAlive::pass()
{
    if (!floginflag())
        return;
    const QDateTime now = m_clock();
    auto idleSeconds = [&](const AtomicDateTime &since) {
        const QDateTime last = since.get();
        // An invalid time counts as idle far beyond the limit. Seconds are rounded, so 30.4 s
        // gives 30 and is not yet over it, while 30.5 s gives 31 and is.
        return last.isValid() ? std::llround(double(last.msecsTo(now)) / 1000.0) : 1LL << 40;
    };
    // Data channel: renewed after 30 s without a command.
    try {
        if (!m_data.connected() || idleSeconds(G_JMPTIME()) > 30) {
            if (g_jx() && !getserver(QStringLiteral("重新解析"), false).isEmpty()) {
                m_data.setHost(G_Server());
                m_messages.setHost(G_Server());
            }
            TCPsend(m_data, QStringLiteral("RECONNECT"), G_UserId() + QLatin1Char(' ') + G_UserName(),
                    G_DbName() + QLatin1Char(' ') + G_VER(), QString::number(m_data.tag()),
                    EnCryptStr(GetAdapterAddress(0), announcementKey()), QString(), G_guid());
            if (m_lost.exchange(false) && onStatus)
                onStatus(false, reconnectedText());
        }
    } catch (...) {
        m_data.disconnect();
        // exchange returns the previous state, so the loss is reported once and not on every
        // failed pass; the success branch above does the same for the recovery.
        if (!m_lost.exchange(true) && onStatus)
            onStatus(true, connectionLostText());
    }
    // Message channel: a heartbeat after 30 s, never when it is switched off.
    if (G_IndyTcpPort() == 2)
        return;
    try {
        if (!m_messages.connected() || idleSeconds(msg_JMPTIME()) > 30)
            TCPsend(m_messages, QStringLiteral("00"));
        // Called on each pass that finds the channel connected, not just after a reconnect, so the
        // callback has to bear repetition.
        if (m_messages.connected() && onMessageClientConnected)
            onMessageClientConnected();
    } catch (...) {
        m_messages.disconnect();
    }
}

void KeepAlive::start(int intervalMs)
{
    if (m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = false;
    }
    m_thread = std::thread([this, intervalMs] {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            // The wait comes first, so the first pass runs one interval after the start. The
            // predicate lets stop end the wait early.
            m_wake.wait_for(lock, std::chrono::milliseconds(intervalMs), [this] { return m_stop; });
            if (m_stop)
                break;
            // Unlocked during the pass, so that stop can set its flag while the network is slow;
            // stop then still waits for the pass to end.
            lock.unlock();
            try {
                pass();
            } catch (...) {
            }
            lock.lock();
        }
    });
}

void KeepAlive::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

// ---- waiting messages ----------------------------------------------------------------------------------

int deliverWaitingMessages(ReceiveQueue &queue, const QString &userId)
{
    int delivered = 0;
    for (;;) {
        zarvo::Dataset rows;
        if (!opensql(rows, QStringLiteral("100"),
                     QStringLiteral("SELECT SYS_Msg.*, SYS_USER.USER_NAME FROM SYS_Msg INNER JOIN "
                                    "SYS_USER on SYS_Msg.USER_ID = SYS_USER.USER_ID  WHERE "
                                    "(SYS_Msg.SEND_FLAG = 0) and (SYS_Msg.SEND_ID = ")
                         + quoted(userId) + QStringLiteral(") ORDER BY SYS_Msg.ID LIMIT 10"))
            || rows.isEmpty())
            return delivered;
        QStringList ids;
        for (int r = 0; r < rows.rowCount(); ++r) {
            rows.setCurrentRow(r);
            ids << QString::number(rows.asInteger(QStringLiteral("ID")));
            queue.append(QStringLiteral("MSG<:>") + rows.text(QStringLiteral("SEND_ID"))
                         + QStringLiteral("<:>") + rows.text(QStringLiteral("USER_ID"))
                         + QStringLiteral("<:>") + rows.text(QStringLiteral("USER_NAME"))
                         + QLatin1Char(' ') + rows.text(QStringLiteral("BDATE"))
                         + QStringLiteral("<:>") + rows.text(QStringLiteral("MSG"))
                         + QStringLiteral("<:><:><:><:><:>"));
        }
        // Exactly the rows read: none beyond them counts as delivered unseen.
        const QString answer = ExecSql(ErrorDisplay::ByCaller, QString(), QString(), QStringLiteral("PASS"),
                                       QStringLiteral("UPDATE SYS_Msg SET SEND_FLAG =1 WHERE ID IN (")
                                           + ids.join(QLatin1Char(',')) + QLatin1Char(')'));
        // Goes on only when the rows are marked: unmarked ones would be read again by the next
        // SELECT and the loop would not end. With 23 waiting messages the batches are 10, 10 and
        // 3.
        if (answer != QLatin1String("Y"))
            return delivered;
        delivered += int(ids.size());
        queue.drain();
    }
}

} // namespace zarvo::shell
