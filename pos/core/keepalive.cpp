/*
 * Announces the till's session to the server and repeats this from a background thread.
 * sendConnect makes the first announcement; afterwards run calls runRound after each pause, and
 * that sends "RECONNECT" once the connection is lost or silent too long. G_JMPTIME links the two
 * as the time of last contact, and the client's lock keeps frames from mixing.
 */
#include "keepalive.h"

#include "sysglobal.h"

#include "common/adapter.h"
#include "common/cipher.h"
#include "common/session_globals.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/server/channel.h"

namespace zarvo::pos {

QStringList announcementFields(const QString &command, const TcpCommandClient &client)
{
    return {command,
            G_UserId().get() + QLatin1Char(' ') + G_UserName().get(),
            G_DbName().get() + QLatin1Char(' ') + G_VER().get(),
            QString::number(client.tag()),
            EnCryptStr(GetAdapterAddress(0), zarvo::announcementKey()),
            G_POS().get(),
            G_guid().get(),
            QString(),
            QString(),
            QString()};
}

bool sendConnect()
{
    // Both globals must be set before announcementFields reads them for the frame.
    G_guid() = GetnewCName();
    G_POS() = QStringLiteral("*");
    TcpCommandClient &client = G_DBTCP();
    auto lock = client.lock();
    try {
        if (!client.connected() && !client.connectToHost(5000))
            return false;
        client.sendAll(encodeFrame(announcementFields(QStringLiteral("Connect"), client)));
        G_JMPTIME().touch();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

TThread_Net::TThread_Net(TFrm_Sys_Global &global, int intervalMs, Clock clock, QObject *parent)
    : QThread(parent), m_global(global), m_interval(intervalMs), m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTime(); };
}

TThread_Net::~TThread_Net() { stop(); }

void TThread_Net::stop()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stop = true;
        m_wake.wakeAll();
    }
    wait();
}

void TThread_Net::run()
{
    for (;;) {
        {
            QMutexLocker lock(&m_mutex);
            // m_stop is tested before waiting, so a stop() made earlier is not missed. The mutex
            // is free again during the round; stop() can then set the flag but waits until the
            // round ends.
            if (!m_stop)
                m_wake.wait(&m_mutex, m_interval);
            if (m_stop)
                return;
        }
        runRound();
    }
}

void TThread_Net::runRound()
{
    ++m_rounds;
    if (!floginflag() || !ftjlogin() || g_net())
        return;
    TcpCommandClient &client = G_DBTCP();
    const QDateTime last = G_JMPTIME().get();
    // Exactly 30000 ms is still quiet enough. An invalid time counts as silence and leads to an
    // announcement.
    if (client.connected() && last.isValid() && last.msecsTo(m_clock()) <= 30000)
        return;
    if (g_jx()) {
        const QString address = getserver(QStringLiteral("重新解析"), false);
        if (!address.isEmpty())
            client.setHost(G_Server());
    }
    bool ok = false;
    {
        // The whole announcement under the client's lock: no data call comes in between.
        auto lock = client.lock();
        try {
            const bool fresh = !client.connected();
            // An open connection goes straight to sending; a closed one gets one connection
            // attempt of up to 5000 ms.
            if (!fresh || client.connectToHost(5000)) {
                client.sendAll(encodeFrame(announcementFields(QStringLiteral("RECONNECT"), client)));
                G_JMPTIME().set(m_clock());
                ++m_announcements;
                ok = true;
                // The server closes connections that are not logged in: log in again on a new one.
                if (fresh)
                    if (auto *tcp = dynamic_cast<TcpChannel *>(dataChannel().get()))
                        ok = tcp->relogin(5000);
            }
        } catch (const std::exception &) {
            ok = false;
        }
    }
    if (ok) {
        m_global.setOffline(false);
    } else {
        m_global.setOffline(true);
        // Dropping the connection makes the next round start fresh, with a new connection and
        // log-in.
        client.disconnect();
    }
}

} // namespace zarvo::pos
