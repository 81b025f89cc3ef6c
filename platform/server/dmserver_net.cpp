// The data and message ports of the server module.
//
// Every connection is one session. Its frames are handled in the order they arrive, one at a
// time: a data call goes to the worker pool and the next frame waits until its answer has been
// written, so a session is never used by two threads at once. A frame that is too long or that
// cannot be unpacked closes that connection only.
//
// The answer of a data call is packed and sent by the worker itself, on a duplicate of the
// socket's descriptor (so that it stays valid whatever the socket thread does meanwhile), when
// nothing else waits to be written: the client has its answer without waiting for the socket
// thread to wake. What the kernel does not take at once is written by the socket thread. Nor
// does the socket thread wake for the end of such a call: the end waits until the thread next
// looks at the connection (the next frame, a close, the sweep), unless the call was a log-in
// (which changes the session) or frames were waiting behind it.
//
// Peers (limits in PortLimits, portguard.h): a connection with more than the pause mark of
// answers unsent is not read until they drain, and closed past the drop mark or when they make no
// progress for a while; the accept pauses at the connection cap; one sweep timer closes those
// not logged in in time and logged-in ones that send nothing. Log-ins run on threads of their own
// and a refused one's answer is held by a timer here (loginguard.h). Frames longer than 16 KiB are
// unpacked, and their requests decoded, on a worker.

#include "dmserver.h"
#include "dmserver_p.h"
#include "dmserver_net_p.h"

#include "common/cipher.h"
#include "common/frame.h"
#include "common/session_globals.h"
#include "engine/password.h"

#include <algorithm>
#include <new>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace zarvo {

namespace {

QByteArray frameOf(const QString &command, const QString &f2 = {}, const QString &f3 = {})
{
    QStringList fields{command, f2, f3};
    while (fields.size() < 10)
        fields << QString();
    return encodeFrame(fields);
}

QByteArray resultFrame(const DataReply &reply, const QString &callNumber)
{
    return frameOf(QStringLiteral("RESULT"), QString::fromLatin1(reply.serialize().toBase64()),
                   callNumber);
}

// Before a log-in (a few hundred bytes) no frame may be longer or unpack to more than this, so
// that a packed bomb costs little and its unpacking cannot hold the socket thread.
constexpr qint64 kPreLoginFrameBytes = 64 * 1024;

// Bytes the socket takes ahead of the frame being handled; a frame may still be longer.
constexpr qint64 kSocketReadBuffer = 1024 * 1024;

// Longer frames are unpacked (and their requests decoded) on a worker: the socket thread serves
// every connection and must not spend long on one.
constexpr qint64 kInlineFrameBytes = 16 * 1024;

using SteadyClock = std::chrono::steady_clock;

std::chrono::milliseconds ms(qint64 n)
{
    return std::chrono::milliseconds(n);
}

} // namespace

TDmServerConnection::TDmServerConnection(TDmServer *server, QTcpSocket *socket, bool messagePort)
    : QObject(server),
      m_server(server),
      m_socket(socket),
      m_messagePort(messagePort),
      m_decoder(qMin(server->maxFrameBytes(), kPreLoginFrameBytes), kPreLoginFrameBytes),
      m_session(std::make_unique<Session>(server->newSession(false)))
{
    socket->setParent(this);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->setReadBufferSize(kSocketReadBuffer);
    m_session->peer = socket->peerAddress().toString() + QLatin1Char(':')
                      + QString::number(socket->peerPort());
    if (m_session->peer.startsWith(QLatin1String("::ffff:")))
        m_session->peer = m_session->peer.mid(7);
    m_answerFd = ::fcntl(int(socket->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    m_host = peerHost(socket->peerAddress().toString());
    m_since = m_lastFrame = SteadyClock::now();
    connect(socket, &QTcpSocket::readyRead, this, &TDmServerConnection::onReadyRead);
    connect(socket, &QTcpSocket::bytesWritten, this, &TDmServerConnection::onBytesWritten);
    connect(socket, &QTcpSocket::disconnected, this, &TDmServerConnection::onDisconnected);
}

TDmServerConnection::~TDmServerConnection()
{
    if (m_answerFd >= 0)
        ::close(m_answerFd);
}

void TDmServerConnection::onReadyRead()
{
    // While a call runs the bytes stay in the socket, whose buffer is bounded: a client that
    // keeps sending then waits for the server instead of filling its memory.
    if (m_closing || (m_busy && !takeQuietEnd()))
        return;
    processPending();
}

// The call that ran ended quietly: the connection is free again. Otherwise the end is posted
// from now on, since this thread is waiting for it.
bool TDmServerConnection::takeQuietEnd()
{
    if (!m_busy)
        return false;
    SteadyClock::time_point at;
    {
        std::lock_guard<std::mutex> lock(m_quietEnd->mutex);
        if (!m_quietEnd->ended) {
            m_quietEnd->wanted = true;
            return false;
        }
        m_quietEnd->ended = false;
        at = m_quietEnd->at;
    }
    m_busy = false;
    m_lastFrame = at;
    return true;
}

void TDmServerConnection::processPending()
{
    while (!m_busy && !m_closing) {
        if (readingPaused())
            return;
        if (m_session->loggedIn || m_msgVerified) {
            QByteArray body = m_decoder.takeLongBody(kInlineFrameBytes);
            if (!body.isEmpty()) {
                unpackInPool(std::move(body));
                return;
            }
        }
        QStringList fields;
        const FrameDecoder::Result r = m_decoder.next(&fields);
        if (r == FrameDecoder::Result::NeedMore) {
            if (m_socket->bytesAvailable() <= 0)
                break;
            m_decoder.append(m_socket->readAll());
            continue;
        }
        if (r == FrameDecoder::Result::Error) {
            // Too long or garbled: this connection cannot be read any further.
            dropConnection(m_decoder.errorString());
            return;
        }
        m_lastFrame = SteadyClock::now();
        handleFrame(fields);
    }
}

void TDmServerConnection::unpackInPool(QByteArray body)
{
    m_busy = true;
    QPointer<TDmServerConnection> self(this);
    TDmServer *server = m_server;
    server->d->pool.start([server, self, body = std::move(body), max = m_decoder.maxTextBytes()] {
        QStringList fields;
        QString error;
        FrameDecoder::Result r = FrameDecoder::Result::Error;
        try {
            r = FrameDecoder::unpackBody(body, max, &fields, &error);
        } catch (const std::bad_alloc &) {
            // Within the limit but more than this machine has: that connection goes, not zarvod.
            fields.clear();
            error = QStringLiteral("frame too large for the memory left");
        }
        QMetaObject::invokeMethod(
            server,
            [self, r, fields = std::move(fields), error] {
                if (self)
                    self->finishUnpack(r == FrameDecoder::Result::Frame, fields, error);
            },
            Qt::QueuedConnection);
    });
}

void TDmServerConnection::finishUnpack(bool ok, const QStringList &fields, const QString &error)
{
    m_busy = false;
    if (m_closing) {
        finish();
        return;
    }
    if (!ok) {
        dropConnection(error);
        return;
    }
    m_lastFrame = SteadyClock::now();
    handleFrame(fields);
    processPending();
}

void TDmServerConnection::handleFrame(const QStringList &fields)
{
    const QString command = fields.value(0);
    if (command == QLatin1String("0") || command == QLatin1String("00"))
        return;   // heartbeat: the connection is alive, nothing to answer
    if (command == QLatin1String("Connect") || command == QLatin1String("RECONNECT")) {
        Session &s = *m_session;
        s.announcedUser = fields.value(1);
        s.announcedDb = fields.value(2);
        s.version = fields.value(2).section(QLatin1Char(' '), 1);
        s.adapters = deCryptStr(fields.value(4), m_server->d->announcementKeyCopy());
        s.posMark = fields.value(5);
        s.guid = fields.value(6);
        if (m_messagePort)
            verifyMessageSession();
        return;
    }
    if (command == QLatin1String("CLOSE")) {
        m_server->endSession(*m_session);
        closeConnection();
        return;
    }
    if (command == QLatin1String("DATA") && !m_messagePort) {
        startDataCall(fields.value(1), fields.value(2));
        return;
    }
    if (m_messagePort && handleMessageCommand(command, fields))
        return;
    // Any other command keeps the session as it is.
}

namespace {

bool decodeRequest(const QString &payload, DataRequest *request)
{
    const QByteArray bytes = QByteArray::fromBase64Encoding(
                                 payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors)
                                 .decoded;
    return !bytes.isEmpty() && DataRequest::deserialize(bytes, request);
}

DataReply badRequest()
{
    DataReply reply;
    reply.ok = false;
    reply.answer = QStringLiteral("數據請求格式錯誤");
    return reply;
}

} // namespace

void TDmServerConnection::startDataCall(const QString &payload, const QString &callNumber)
{
    DataRequest request;
    // A long request is decoded by the worker (never a log-in: those frames are short).
    const bool decodeLater = payload.size() > kInlineFrameBytes;
    if (!decodeLater && !decodeRequest(payload, &request)) {
        writeResult(badRequest(), callNumber);
        return;
    }
    // The call works on a copy of the session; the copy comes back with the answer, so the
    // session itself is only ever touched on this thread.
    m_busy = true;
    QPointer<TDmServerConnection> self(this);
    TDmServer *server = m_server;
    // Only while nothing else waits to be written, or the answers would change their order.
    const int fd = m_socket->bytesToWrite() == 0 ? m_answerFd : -1;
    const bool login = request.call.compare(QLatin1String("ThrGetLogin"), Qt::CaseInsensitive) == 0;
    QThreadPool &pool = !login                                 ? server->d->pool
                        : server->d->loginGuard.trusted(m_host) ? server->d->trustedLoginPool
                                                                : server->d->loginPool;
    {
        // Frames already here are read only once the socket thread hears of the end.
        std::lock_guard<std::mutex> lock(m_quietEnd->mutex);
        m_quietEnd->ended = false;
        m_quietEnd->wanted = m_decoder.bufferedBytes() > 0 || m_socket->bytesAvailable() > 0;
    }
    pool.start([server, session = *m_session, request = std::move(request), callNumber,
                self, answerFd = fd, payload = decodeLater ? payload : QString(),
                quietEnd = m_quietEnd]() mutable {
        const DataReply reply = payload.isEmpty() || decodeRequest(payload, &request)
                                    ? server->handle(session, request)
                                    : badRequest();
        const bool loggingIn =
            request.call.compare(QLatin1String("ThrGetLogin"), Qt::CaseInsensitive) == 0;
        QByteArray frame = resultFrame(reply, callNumber);
        // A held answer (a refused log-in) goes out later, from the socket thread.
        const int fd = session.answerDelayMs > 0 ? -1 : answerFd;
        qsizetype sent = 0;
        while (fd >= 0 && sent < frame.size()) {
            const ssize_t n = ::send(fd, frame.constData() + sent, size_t(frame.size() - sent),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
                sent += n;
            else if (n < 0 && errno == EINTR)
                continue;
            else
                break;   // full, or broken: the socket thread carries on or finds out
        }
        if (sent > 0)
            frame.remove(0, sent);
        // Only a log-in changes the session; every other call that got its answer out needs
        // nothing more from the socket thread, which need not wake for it.
        if (!loggingIn && frame.isEmpty() && session.answerDelayMs <= 0) {
            std::lock_guard<std::mutex> lock(quietEnd->mutex);
            if (!quietEnd->wanted) {
                quietEnd->ended = true;
                quietEnd->at = SteadyClock::now();
                return;
            }
        }
        QMetaObject::invokeMethod(
            server,
            [self, unsent = std::move(frame), session = std::move(session)] {
                if (self)
                    self->finishDataCall(unsent, session);
            },
            Qt::QueuedConnection);
    });
}

void TDmServerConnection::finishDataCall(const QByteArray &unsent, const Session &session)
{
    m_busy = false;
    if (session.loggedIn != m_session->loggedIn) {
        if (session.loggedIn)
            m_decoder.setLimits(m_server->maxFrameBytes(), 0);
        else
            m_decoder.setLimits(qMin(m_server->maxFrameBytes(), kPreLoginFrameBytes),
                                kPreLoginFrameBytes);
    }
    const qint64 delay = session.answerDelayMs;
    *m_session = session;
    m_session->answerDelayMs = 0;
    if (delay > 0 && !m_closing) {
        // Still busy meanwhile: nothing more is read from this connection.
        QTimer::singleShot(ms(delay), this, [this, unsent] { finishCall(unsent); });
        return;
    }
    finishCall(unsent);
}

void TDmServerConnection::finishCall(const QByteArray &unsent)
{
    m_busy = false;
    m_lastFrame = SteadyClock::now();
    if (m_closing) {
        finish();
        return;
    }
    if (!unsent.isEmpty())
        queueAnswer(unsent);
    processPending();
}

void TDmServerConnection::writeResult(const DataReply &reply, const QString &callNumber)
{
    queueAnswer(resultFrame(reply, callNumber));
}

// ---- caps and time-outs -----------------------------------------------------------------------

void TDmServerConnection::queueAnswer(const QByteArray &frame)
{
    if (m_socket->bytesToWrite() == 0)
        m_writeWait = SteadyClock::now();
    m_socket->write(frame);
    const qint64 drop = m_server->d->portGuard.limits().dropBytes;
    if (drop > 0 && m_socket->bytesToWrite() > drop)
        dropConnection(QStringLiteral("more than %1 bytes of answers not taken").arg(drop));
}

void TDmServerConnection::onBytesWritten()
{
    m_writeWait = m_socket->bytesToWrite() > 0 ? SteadyClock::now() : SteadyClock::time_point();
    if (m_readPaused && !readingPaused() && !m_closing && (!m_busy || takeQuietEnd()))
        processPending();
}

// A client that sends and never reads is not read either, until it has taken its answers.
bool TDmServerConnection::readingPaused()
{
    const qint64 pause = m_server->d->portGuard.limits().pauseReadingBytes;
    m_readPaused = pause > 0 && m_socket->bytesToWrite() > pause;
    return m_readPaused;
}

void TDmServerConnection::dropConnection(const QString &reason)
{
    if (m_closing)
        return;
    const Session &s = *m_session;
    m_server->d->logEvent(QStringLiteral("connection closed: peer %1, user \"%2\": %3")
                              .arg(s.peer, s.userId.isEmpty() ? s.announcedUser.left(40) : s.userId,
                                   reason));
    closeConnection();
}

void TDmServerConnection::sweep(SteadyClock::time_point now)
{
    if (m_closing)
        return;
    takeQuietEnd();
    const PortLimits &limits = m_server->d->portGuard.limits();
    const bool in = m_messagePort ? m_msgVerified : m_session->loggedIn;
    if (!in && limits.loginTimeoutMs > 0 && now - m_since > ms(limits.loginTimeoutMs)) {
        dropConnection(QStringLiteral("no log-in within %1 ms").arg(limits.loginTimeoutMs));
        return;
    }
    const qint64 unsent = m_socket->bytesToWrite();
    if (in && limits.idleTimeoutMs > 0 && !m_busy && !m_readPaused && unsent == 0
        && now - m_lastFrame > ms(limits.idleTimeoutMs)) {
        dropConnection(QStringLiteral("nothing received for %1 ms").arg(limits.idleTimeoutMs));
        return;
    }
    // Messages for a recipient are queued by other connections' frames: the caps apply here.
    if (limits.dropBytes > 0 && unsent > limits.dropBytes) {
        dropConnection(QStringLiteral("more than %1 bytes of answers not taken").arg(limits.dropBytes));
        return;
    }
    if (unsent > 0) {
        if (m_writeWait == SteadyClock::time_point())
            m_writeWait = now;
        else if (limits.stalledWriteMs > 0 && now - m_writeWait > ms(limits.stalledWriteMs))
            dropConnection(QStringLiteral("answers not taken for %1 ms").arg(limits.stalledWriteMs));
    }
}

void TDmServerConnection::closeConnection()
{
    if (m_closing)
        return;
    m_closing = true;
    m_socket->disconnectFromHost();
    if (!m_busy || takeQuietEnd())
        finish();
}

void TDmServerConnection::onDisconnected()
{
    if (m_closing)
        return;
    m_closing = true;
    if (!m_busy || takeQuietEnd())
        finish();
}

// The session ends once no data call of it runs any more.
void TDmServerConnection::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_server->endSession(*m_session);
    m_socket->abort();
    m_server->d->connections.remove(this);
    m_server->d->portGuard.release(m_host);
    m_server->d->updateAccepting();
    emit m_server->connectionCountChanged(int(m_server->d->connections.size()));
    deleteLater();
}

// ---- TDmServer: ports -------------------------------------------------------------------------

QString TDmServer::Private::announcementKeyCopy() const
{
    QMutexLocker lock(&settingsMutex);
    return announcementKey.isEmpty() ? zarvo::announcementKey() : announcementKey;
}

void TDmServer::setPortLimits(const PortLimits &limits)
{
    d->portGuard.setLimits(limits);
}

PortLimits TDmServer::portLimits() const
{
    return d->portGuard.limits();
}

bool TDmServer::setListenAddress(const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty() || text == QLatin1String("*")) {
        d->listenAddress = QHostAddress(QHostAddress::Any);
        return true;
    }
    QHostAddress parsed;
    if (!parsed.setAddress(text))
        return false;
    d->listenAddress = parsed;
    return true;
}

// At the cap no connection is taken from the kernel's queue (and none spins on a refused accept);
// a connection that closes opens it again.
void TDmServer::Private::updateAccepting()
{
    const bool full = portGuard.full();
    for (QTcpServer *s : {dataServer, msgServer}) {
        if (!s)
            continue;
        if (full)
            s->pauseAccepting();
        else
            s->resumeAccepting();
    }
}

void TDmServer::Private::sweepConnections()
{
    const auto now = SteadyClock::now();
    const QSet<TDmServerConnection *> open = connections;
    for (TDmServerConnection *c : open) {
        if (connections.contains(c))
            c->sweep(now);
    }
}

bool TDmServer::listen(quint16 dataPort, quint16 msgPort, QString *error)
{
    stopListening();
    auto makeServer = [this](bool messagePort) {
        auto *server = new QTcpServer(this);
        connect(server, &QTcpServer::newConnection, this, [this, server, messagePort] {
            while (QTcpSocket *socket = server->nextPendingConnection()) {
                QString why;
                const QString host = peerHost(socket->peerAddress().toString());
                if (!d->portGuard.admit(host, &why)) {
                    d->logEvent(QStringLiteral("connection refused: peer %1: %2").arg(host, why));
                    socket->abort();
                    socket->deleteLater();
                    continue;
                }
                auto *c = new TDmServerConnection(this, socket, messagePort);
                d->connections.insert(c);
                emit connectionCountChanged(int(d->connections.size()));
            }
            d->updateAccepting();
        });
        // Out of descriptors after all: wait a little instead of trying again at once.
        connect(server, &QTcpServer::acceptError, this, [this, server] {
            server->pauseAccepting();
            QTimer::singleShot(500, server, [this] { d->updateAccepting(); });
        });
        return server;
    };
    d->dataServer = makeServer(false);
    d->msgServer = makeServer(true);
    if (!d->dataServer->listen(d->listenAddress, dataPort)) {
        if (error)
            *error = QStringLiteral("數據端口 %1: %2").arg(dataPort).arg(
                d->dataServer->errorString());
        stopListening();
        return false;
    }
    if (!d->msgServer->listen(d->listenAddress, msgPort)) {
        if (error)
            *error = QStringLiteral("消息端口 %1: %2").arg(msgPort).arg(
                d->msgServer->errorString());
        stopListening();
        return false;
    }
    d->listeningMsgPort = d->msgServer->serverPort();
    // The dummy hash is made before the first unknown user's log-in would wait for it.
    dummyPasswordHash();
    const PortLimits &limits = d->portGuard.limits();
    int shortest = 4000;
    for (int t : {limits.loginTimeoutMs, limits.idleTimeoutMs, limits.stalledWriteMs}) {
        if (t > 0)
            shortest = std::min(shortest, t);
    }
    d->sweepTimer = new QTimer(this);
    connect(d->sweepTimer, &QTimer::timeout, this, [this] { d->sweepConnections(); });
    d->sweepTimer->start(std::clamp(shortest / 4, 50, 1000));
    return true;
}

void TDmServer::stopListening()
{
    for (QTcpServer *s : {d->dataServer, d->msgServer}) {
        if (s) {
            s->close();
            delete s;
        }
    }
    d->dataServer = nullptr;
    d->msgServer = nullptr;
    d->listeningMsgPort = 0;
    delete d->sweepTimer;
    d->sweepTimer = nullptr;
    // No connection takes another frame: a queued call must not start once its session is ended.
    for (TDmServerConnection *c : std::as_const(d->connections))
        c->m_closing = true;
    // Let running calls finish, and their answers come back, before their sessions go away.
    d->pool.waitForDone();
    d->loginPool.waitForDone();
    d->trustedLoginPool.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    const QSet<TDmServerConnection *> open = d->connections;
    for (TDmServerConnection *c : open) {
        c->m_busy = false;
        c->m_closing = true;
        c->finish();
    }
    d->connections.clear();
}

quint16 TDmServer::dataPort() const
{
    return d->dataServer && d->dataServer->isListening() ? d->dataServer->serverPort() : 0;
}

quint16 TDmServer::msgPort() const
{
    return d->msgServer && d->msgServer->isListening() ? d->msgServer->serverPort() : 0;
}

int TDmServer::connectionCount() const
{
    return int(d->connections.size());
}

QVector<Session> TDmServer::connectedSessions() const
{
    QVector<Session> sessions;
    for (const TDmServerConnection *c : std::as_const(d->connections)) {
        if (!c->m_closing)
            sessions.append(*c->m_session);
    }
    std::sort(sessions.begin(), sessions.end(),
              [](const Session &a, const Session &b) { return a.id < b.id; });
    return sessions;
}

} // namespace zarvo
