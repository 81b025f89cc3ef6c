// The in-process channel of the single-machine installation, and the failure texts.

#include "channel.h"

#include "dmserver.h"

namespace zarvo {

QString channelFailureText(const QString &reason)
{
    return QStringLiteral("網絡錯誤: ") + reason;
}

bool isChannelFailure(const QString &answer)
{
    return answer.startsWith(QStringLiteral("網絡錯誤: "));
}

InProcessChannel::InProcessChannel(TDmServer &server)
    : m_server(server), m_session(std::make_unique<Session>(server.newSession(true)))
{
}

InProcessChannel::~InProcessChannel()
{
    QMutexLocker lock(&m_mutex);
    m_server.endSession(*m_session);
}

DataReply InProcessChannel::call(const DataRequest &request, int timeoutMs)
{
    Q_UNUSED(timeoutMs)   // the call runs on the caller's thread to its end
    QMutexLocker lock(&m_mutex);
    return m_server.handle(*m_session, request);
}

bool InProcessChannel::loggedIn() const
{
    QMutexLocker lock(&m_mutex);
    return m_session->loggedIn;
}

} // namespace zarvo
