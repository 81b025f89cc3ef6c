// The data port channel of the network installation.

#include "channel.h"

#include "dmserver.h"

#include "common/frame.h"
#include "common/silentabort.h"

#include <QDeadlineTimer>

namespace zarvo {

namespace {

DataReply channelFailure(const QString &reason)
{
    DataReply reply;
    reply.ok = false;
    reply.answer = channelFailureText(reason);
    return reply;
}

// Matches without regard to case, as the server does when it picks the call, so both sides agree
// on which request is the log-in.
bool isLogin(const DataRequest &request)
{
    return request.call.compare(QLatin1String("ThrGetLogin"), Qt::CaseInsensitive) == 0;
}

// An ok flag alone isn't enough: the server answers a wrong password with ok set and no row, and
// an in-process refusal is one row with an ERRID column. Only a single row without that column
// counts.
bool loginAccepted(const DataReply &reply)
{
    return reply.ok && reply.data.rowCount() == 1
           && reply.data.indexOf(QStringLiteral("ERRID")) < 0;
}

} // namespace

TcpChannel::TcpChannel(TcpCommandClient &client) : m_client(client) {}

TcpChannel::~TcpChannel() = default;

DataReply TcpChannel::call(const DataRequest &request, int timeoutMs)
{
    // A zero or negative argument falls back to the request's own timeout, then to the default.
    // The value applies to each round trip, so with 5000 ms a call that logs in again can wait
    // three times that long.
    if (timeoutMs <= 0)
        timeoutMs = request.timeoutMs > 0 ? request.timeoutMs : kDefaultTimeoutMs;
    DataReply reply = roundTrip(request, timeoutMs);
    if (isLogin(request)) {
        QMutexLocker lock(&m_mutex);
        // A channel failure leaves the stored log-in as it was, because the server passed no
        // judgement on it; a real refusal drops it.
        if (loginAccepted(reply))
            m_login = std::make_unique<DataRequest>(request);
        else if (!isChannelFailure(reply.answer))
            m_login.reset();
        return reply;
    }
    if (reply.ok || reply.answer != notLoggedInText())
        return reply;
    // The connection was opened anew since the log-in (a keep-alive reconnected it, or the
    // server restarted): log in again on it, once, and repeat the call.
    std::unique_ptr<DataRequest> login;
    {
        // Copied out so that m_mutex is free again before roundTrip, which takes the same mutex to
        // draw its number.
        QMutexLocker lock(&m_mutex);
        if (m_login)
            login = std::make_unique<DataRequest>(*m_login);
    }
    if (!login)
        return reply;
    const DataReply again = roundTrip(*login, timeoutMs);
    if (!loginAccepted(again)) {
        if (!isChannelFailure(again.answer)) {
            QMutexLocker lock(&m_mutex);
            m_login.reset();
        }
        // The caller gets the first "not logged in" answer, not the text of the failed log-in.
        return reply;
    }
    // Repeating even a save can't book it twice: the server refused the first one before running
    // anything.
    return roundTrip(request, timeoutMs);
}

bool TcpChannel::relogin(int timeoutMs)
{
    std::unique_ptr<DataRequest> login;
    {
        QMutexLocker lock(&m_mutex);
        if (m_login)
            login = std::make_unique<DataRequest>(*m_login);
    }
    if (!login)
        return false;
    return loginAccepted(roundTrip(*login, timeoutMs));
}

DataReply TcpChannel::roundTrip(const DataRequest &request, int timeoutMs)
{
    // Started before the lock, so waiting for another call and connecting both use up this time.
    const QDeadlineTimer deadline(timeoutMs);
    // Held from the connection test to the answer: no other frame comes in between.
    auto clientLock = m_client.lock();
    try {
        if (!m_client.connected() && !m_client.connectToHost(kConnectTimeoutMs))
            return channelFailure(m_client.errorString());
        quint64 number;
        {
            QMutexLocker lock(&m_mutex);
            number = ++m_callNumber;
        }
        const QString callNumber = QString::number(number);
        const QString payload = QString::fromLatin1(request.serialize().toBase64());
        m_client.sendAll(encodeFrame({QStringLiteral("DATA"), payload, callNumber}));
        for (;;) {
            const qint64 left = deadline.remainingTime();
            if (left == 0)
                return channelFailure(QStringLiteral("服務器應答超時"));
            bool heartbeat = false;
            // A negative remainder means a deadline that never expires; each read is then still
            // bounded by the default.
            const std::optional<QStringList> frame =
                m_client.readFrame(left < 0 ? kDefaultTimeoutMs : int(left), &heartbeat);
            if (!frame)
                return channelFailure(QStringLiteral("服務器應答超時"));
            // Only the answer to this call counts; a late answer to an abandoned call is skipped.
            if (heartbeat || frame->value(0) != QLatin1String("RESULT")
                || frame->value(2) != callNumber)
                continue;
            DataReply reply;
            const QByteArray bytes =
                QByteArray::fromBase64Encoding(frame->value(1).toLatin1(),
                                               QByteArray::AbortOnBase64DecodingErrors)
                    .decoded;
            if (!DataReply::deserialize(bytes, &reply))
                return channelFailure(QStringLiteral("服務器應答格式錯誤"));
            return reply;
        }
    } catch (const SocketError &e) {
        return channelFailure(QString::fromStdString(e.what()));
    } catch (const ZlibError &e) {
        // Dropping the connection makes the next round trip connect anew, where call() then logs
        // in again.
        m_client.disconnect();
        return channelFailure(QString::fromStdString(e.what()));
    }
}

} // namespace zarvo
