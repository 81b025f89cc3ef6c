#pragma once
// The keep-alive thread TThread_Net: while a cashier who logged in online is at work, it re-
// announces the session when the data client is down or silent for more than 30 seconds, and
// so brings an offline till back online. It shares G_DBTCP with the main thread and sends under
// the client's lock; the offline flag and the labels change through the data window (queued to
// the main thread).

#include "common/frame.h"

#include <QDateTime>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>

namespace zarvo::pos {

class TFrm_Sys_Global;

// The ten fields of "Connect"/"RECONNECT": user, database and version, tag, adapters (enciphered
// under the announcement key), G_POS, G_guid.
QStringList announcementFields(const QString &command, const TcpCommandClient &client);

// Sends "Connect" on G_DBTCP after an online log-in in a network installation (new G_guid,
// G_POS "*"). false when the send failed.
bool sendConnect();

class TThread_Net : public QThread {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    // `intervalMs`: the pause between rounds (5000); `clock`: the time the silence is measured
    // with (QDateTime::currentDateTime by default).
    explicit TThread_Net(TFrm_Sys_Global &global, int intervalMs = 5000, Clock clock = {},
                         QObject *parent = nullptr);
    ~TThread_Net() override;

    void stop();                 // ends the loop and waits for it
    // One round as the loop runs it (tests drive the rounds themselves).
    void runRound();
    int rounds() const { return m_rounds.load(); }
    int announcements() const { return m_announcements.load(); }

protected:
    void run() override;

private:
    TFrm_Sys_Global &m_global;
    int m_interval;
    Clock m_clock;
    QMutex m_mutex;
    QWaitCondition m_wake;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_rounds{0};
    std::atomic<int> m_announcements{0};
};

} // namespace zarvo::pos
