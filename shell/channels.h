#pragma once
// The network installation's two channels after the log-in: the keep-alive (renewal of the data
// channel's announcement, heartbeats on the message channel), the receiver of the message
// channel, the receive queue handed to the main thread, and the waiting messages of the log-in.

#include "common/frame.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zarvo::shell {

// Records of the message channel, appended by the receiver thread, taken first in, first out by
// the main thread.
class ReceiveQueue : public QObject {
    Q_OBJECT
public:
    explicit ReceiveQueue(QObject *parent = nullptr);
    void append(const QString &record);   // any thread
    int size() const;
    // The handler (main thread): every queued record, oldest first, split into its fields; a
    // "MSG" text that held the separator is joined back into field 5.
    void drain();
    std::function<void(const QString &userText)> onUser;
    std::function<void(const QStringList &fields)> onMsg;

private:
    mutable std::mutex m_mutex;
    std::deque<QString> m_records;
    QTimer m_timer;   // Time_Msg
};

// Reads the message client on a thread of its own while it is connected.
class MessageReceiver {
public:
    MessageReceiver(TcpCommandClient &client, ReceiveQueue &queue);
    ~MessageReceiver();   // stops and joins
    // Starts a thread when none runs for the current connection.
    void ensureRunning();
    void stop();

private:
    TcpCommandClient &m_client;
    ReceiveQueue &m_queue;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
};

class KeepAlive {
public:
    using Clock = std::function<QDateTime()>;
    KeepAlive(TcpCommandClient &data, TcpCommandClient &messages);
    ~KeepAlive();   // stops and joins

    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Called from the keep-alive thread with the panel's new state: lost (blue) or connected.
    std::function<void(bool lost, const QString &text)> onStatus;
    // Called after a pass found the message client connected (to start its receiver).
    std::function<void()> onMessageClientConnected;

    // One pass (does nothing while floginflag is false).
    void pass();
    bool lost() const { return m_lost; }
    // The thread: a pass every `intervalMs`, until stop().
    void start(int intervalMs = 5000);
    void stop();

private:
    TcpCommandClient &m_data;
    TcpCommandClient &m_messages;
    Clock m_clock = [] { return QDateTime::currentDateTime(); };
    std::atomic<bool> m_lost{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
};

QString connectionLostText();   // "與服務器斷開，正在嘗試重新連接，請稍候....."
QString reconnectedText();      // "已連接服務器!"

// Waiting messages of the logged-in user, ten at a time: each row read goes to the queue and
// exactly the rows read are marked delivered, until none remain. Answers how many.
int deliverWaitingMessages(ReceiveQueue &queue, const QString &userId);

} // namespace zarvo::shell
