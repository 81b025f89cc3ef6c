// The command client on a plain socket. The socket of one connection lives in a shared object:
// disconnect() shuts it down at once (which wakes a thread waiting on it), and the descriptor is
// closed only when the last thread using it lets go, so no thread ever works on a closed or
// reused descriptor.

#include "common/frame.h"

#include "common/silentabort.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zarvo {

// Ties the decoder to the descriptor, so half a frame left from one connection cannot run into the
// bytes of the next.
struct TcpCommandClient::Connection {
    explicit Connection(int descriptor, qint64 maxFrame) : fd(descriptor), decoder(maxFrame) {}
    ~Connection() { ::close(fd); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const int fd;
    FrameDecoder decoder;   // used under the client's read lock
};

namespace {

QString systemError(const char *what, int code)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(strerror(code)));
}

// A negative time-out means no limit and is passed to poll() as -1. Otherwise the result stops at
// 0: with 500 ms allowed and 620 gone, a plain difference of -120 would make poll() wait for ever.
int remainingMs(const QElapsedTimer &timer, int timeoutMs)
{
    if (timeoutMs < 0)
        return -1;
    return int(qMax<qint64>(0, timeoutMs - timer.elapsed()));
}

// poll() that carries on after a signal.
int pollFor(int fd, short events, int timeoutMs, short *revents)
{
    // Started outside the loop, so a wait interrupted by a signal goes on for the rest of the time
    // only.
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        pollfd p{fd, events, 0};
        const int rc = ::poll(&p, 1, remainingMs(timer, timeoutMs));
        if (rc < 0 && errno == EINTR)
            continue;
        *revents = p.revents;
        // After -1 errno is still the one from poll(), and callers report it.
        return rc;
    }
}

// Connects one address within the time left; the descriptor or -1 with *error.
int connectAddress(const addrinfo *ai, const QElapsedTimer &timer, int timeoutMs, QString *error)
{
    // Non-blocking, so that connect() returns at once and the wait can be limited by poll().
    const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                            ai->ai_protocol);
    if (fd < 0) {
        *error = systemError("socket", errno);
        return -1;
    }
    if (::connect(fd, ai->ai_addr, ai->ai_addrlen) != 0) {
        // EINPROGRESS is the normal answer here; any other error is final for this address.
        if (errno != EINPROGRESS) {
            *error = systemError("connect", errno);
            ::close(fd);
            return -1;
        }
        short revents = 0;
        const int rc = pollFor(fd, POLLOUT, remainingMs(timer, timeoutMs), &revents);
        if (rc == 0) {
            *error = QStringLiteral("connect: timed out");
            ::close(fd);
            return -1;
        }
        int soError = 0;
        socklen_t len = sizeof soError;
        // A writable socket only means that the attempt has ended. SO_ERROR tells how: 0 for
        // connected, otherwise a code such as ECONNREFUSED.
        if (rc < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0 || soError != 0) {
            *error = systemError("connect", rc < 0 ? errno : soError);
            ::close(fd);
            return -1;
        }
    }
    // Back to blocking mode; every wait goes through poll() with its own time-out.
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // Without this a small frame could be held back until earlier data is acknowledged.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

} // namespace

TcpCommandClient::TcpCommandClient() = default;

TcpCommandClient::TcpCommandClient(const QString &host, int port) : m_host(host), m_port(port) {}

// Does not wait for threads that are still inside a call, so they must have left before the object
// goes, as its mutexes go with it.
TcpCommandClient::~TcpCommandClient()
{
    disconnect();
}

// An open connection is not touched. connectToHost() returns early while that one is alive, so the
// new host counts only after a disconnect.
void TcpCommandClient::setHost(const QString &host)
{
    std::lock_guard<std::mutex> guard(m_stateMutex);
    m_host = host;
}

QString TcpCommandClient::host() const
{
    std::lock_guard<std::mutex> guard(m_stateMutex);
    return m_host;
}

void TcpCommandClient::setPort(int port)
{
    std::lock_guard<std::mutex> guard(m_stateMutex);
    m_port = port;
}

int TcpCommandClient::port() const
{
    std::lock_guard<std::mutex> guard(m_stateMutex);
    return m_port;
}

void TcpCommandClient::setMaxFrameBytes(qint64 bytes)
{
    std::lock_guard<std::mutex> guard(m_stateMutex);
    // Zero or less brings back the default. The decoder of an open connection keeps the limit it
    // was built with.
    m_maxFrame = bytes > 0 ? bytes : kDefaultMaxFrameBytes;
}

// The mutex is recursive, so a caller can hold this lock over several sendAll() calls, each of
// which takes it again. It is held until the returned object is destroyed.
std::unique_lock<std::recursive_mutex> TcpCommandClient::lock() const
{
    return std::unique_lock<std::recursive_mutex>(m_sendMutex);
}

QString TcpCommandClient::errorString() const
{
    std::lock_guard<std::mutex> guard(m_stateMutex);
    return m_error;
}

// Callers work on the returned copy without the state mutex, so a long wait in poll() does not
// hold up disconnect().
std::shared_ptr<TcpCommandClient::Connection> TcpCommandClient::current() const
{
    std::lock_guard<std::mutex> guard(m_stateMutex);
    return m_connection;
}

// The shutdown also wakes a thread waiting in the other direction, for instance a reader when a
// send has failed.
void TcpCommandClient::fail(const std::shared_ptr<Connection> &connection, const QString &why)
{
    std::lock_guard<std::mutex> guard(m_stateMutex);
    m_error = why;
    // Only the connection that failed goes: a newer one made meanwhile stays.
    if (m_connection == connection && connection) {
        ::shutdown(connection->fd, SHUT_RDWR);
        m_connection.reset();
    }
}

// Asks the socket itself and takes nothing from the stream, so it can run while another thread
// reads.
bool TcpCommandClient::connected() const
{
    const std::shared_ptr<Connection> c = current();
    if (!c)
        return false;
    short revents = 0;
    if (pollFor(c->fd, POLLIN, 0, &revents) < 0)
        return false;
    if (revents & (POLLERR | POLLNVAL))
        return false;
    // Readable can mean data or the end of the stream. Peeking at one byte tells them apart and
    // leaves the byte for the next read.
    if (revents & (POLLIN | POLLHUP)) {
        char byte;
        const ssize_t n = ::recv(c->fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0)
            return false;   // the peer has closed
        // EAGAIN means there is nothing to read, perhaps because another thread took the data
        // after the poll; the connection still stands.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
    }
    return true;
}

bool TcpCommandClient::connectToHost(int timeoutMs)
{
    if (connected())
        return true;
    disconnect();
    QString host;
    int port = 0;
    qint64 maxFrame = 0;
    {
        // Copies are taken so that the state mutex is free during look-up and connect, which may
        // last seconds.
        std::lock_guard<std::mutex> guard(m_stateMutex);
        host = m_host;
        port = m_port;
        maxFrame = m_maxFrame;
    }
    QElapsedTimer timer;
    timer.start();
    QString error;
    int fd = -1;
    if (host.isEmpty() || port <= 0 || port > 65535) {
        error = QStringLiteral("connect: no host or port set");
    } else {
        // Name look-up has no time-out of its own; numeric addresses skip it.
        addrinfo hints{};
        // Allows IPv4 and IPv6; the addresses are tried in the order the resolver gives them.
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *list = nullptr;
        const QByteArray portText = QByteArray::number(port);
        const int rc = ::getaddrinfo(host.toUtf8().constData(), portText.constData(), &hints,
                                     &list);
        if (rc != 0) {
            error = QStringLiteral("resolve %1: %2")
                        .arg(host, QString::fromLocal8Bit(gai_strerror(rc)));
        } else {
            for (const addrinfo *ai = list; ai != nullptr && fd < 0; ai = ai->ai_next) {
                // All addresses share one time budget: of 5000 ms, 3000 spent on the first leave
                // 2000 for the second. The first is tried even if the look-up used up the time.
                if (remainingMs(timer, timeoutMs) == 0 && ai != list) {
                    error = QStringLiteral("connect: timed out");
                    break;
                }
                fd = connectAddress(ai, timer, timeoutMs, &error);
            }
            ::freeaddrinfo(list);
        }
    }
    std::lock_guard<std::mutex> guard(m_stateMutex);
    if (fd < 0) {
        // When several addresses fail, this is the message of the last failure.
        m_error = error;
        return false;
    }
    m_connection = std::make_shared<Connection>(fd, maxFrame);
    m_error.clear();
    return true;
}

void TcpCommandClient::disconnect()
{
    std::lock_guard<std::mutex> guard(m_stateMutex);
    if (m_connection) {
        ::shutdown(m_connection->fd, SHUT_RDWR);
        m_connection.reset();
    }
}

// Returns once the kernel has taken every byte. The send lock is held until then, so frames from
// two threads cannot mix. The read mutex is not touched, so a reader can wait meanwhile.
void TcpCommandClient::sendAll(const QByteArray &bytes)
{
    auto guard = lock();
    const std::shared_ptr<Connection> c = current();
    if (!c)
        throw SocketError("send: not connected");
    // Applies to each wait for buffer space, not to the whole send, so a slow peer that keeps
    // taking data can stretch the call beyond it.
    const int timeoutMs = m_sendTimeoutMs.load();
    qsizetype sent = 0;
    // MSG_NOSIGNAL makes a broken connection come back as EPIPE instead of a SIGPIPE, which by
    // default ends the process.
    while (sent < bytes.size()) {
        // Normally one call takes the whole buffer; a full send buffer is waited out.
        const ssize_t n = ::send(c->fd, bytes.constData() + sent, size_t(bytes.size() - sent),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        // The kernel may take a part: after 100 of 300 bytes the next call offers the other 200.
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            short revents = 0;
            const int rc = pollFor(c->fd, POLLOUT, timeoutMs, &revents);
            if (rc > 0 && !(revents & (POLLERR | POLLHUP | POLLNVAL)))
                continue;
            const QString why = rc == 0 ? QStringLiteral("send: timed out")
                                        : QStringLiteral("send: connection broken");
            // Part of a frame may already be out, and the peer could not make sense of a new frame
            // after it, so the connection is given up.
            fail(c, why);
            throw SocketError(why.toStdString());
        }
        // A return of 0 sets no errno, so EPIPE is reported in its place.
        const QString why = systemError("send", n < 0 ? errno : EPIPE);
        fail(c, why);
        throw SocketError(why.toStdString());
    }
}

// Returns nullopt on a time-out and throws SocketError when the connection fails. Bytes of an
// unfinished frame stay in the decoder, so a later call carries on where this one stopped.
std::optional<QStringList> TcpCommandClient::readFrame(int timeoutMs, bool *heartbeat)
{
    std::lock_guard<std::mutex> readGuard(m_readMutex);
    const std::shared_ptr<Connection> c = current();
    if (!c)
        throw SocketError("read: not connected");
    // Counting starts once the read mutex is held; time spent waiting for another reader comes on
    // top.
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        QStringList fields;
        // The decoder is asked before the socket, because one recv() can bring several frames.
        // Polling first could leave a complete frame lying until new bytes arrive.
        const FrameDecoder::Result r = c->decoder.next(&fields);
        if (r == FrameDecoder::Result::Frame || r == FrameDecoder::Result::Heartbeat) {
            if (heartbeat)
                *heartbeat = r == FrameDecoder::Result::Heartbeat;
            return fields;
        }
        if (r == FrameDecoder::Result::Error) {
            const QString why = QStringLiteral("read: ") + c->decoder.errorString();
            fail(c, why);
            throw SocketError(why.toStdString());
        }
        short revents = 0;
        const int rc = pollFor(c->fd, POLLIN, remainingMs(timer, timeoutMs), &revents);
        if (rc == 0)
            return std::nullopt;
        if (rc < 0) {
            const QString why = systemError("read", errno);
            fail(c, why);
            throw SocketError(why.toStdString());
        }
        char chunk[65536];
        // revents needs no test here: recv() itself reports a hang-up as 0 and an error as -1.
        const ssize_t n = ::recv(c->fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            c->decoder.append(chunk, n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        const QString why = n == 0 ? QStringLiteral("read: the peer closed the connection")
                                   : systemError("read", errno);
        fail(c, why);
        throw SocketError(why.toStdString());
    }
}

// Reads raw bytes past the decoder, so bytes that readFrame() has already buffered do not show up
// here. An empty result means that nothing came in time or that the peer closed; *closed tells
// which.
QByteArray TcpCommandClient::readSome(qint64 maxBytes, int timeoutMs, bool *closed)
{
    std::lock_guard<std::mutex> readGuard(m_readMutex);
    if (closed)
        *closed = false;
    const std::shared_ptr<Connection> c = current();
    if (!c)
        throw SocketError("read: not connected");
    short revents = 0;
    const int rc = pollFor(c->fd, POLLIN, timeoutMs, &revents);
    if (rc == 0)
        return QByteArray();
    // The size is kept between 1 and 1,048,576 bytes. With a buffer of 0 bytes recv() would return
    // 0, which reads below as a closed connection.
    QByteArray out(qsizetype(qBound<qint64>(1, maxBytes, qint64(1) << 20)), Qt::Uninitialized);
    ssize_t n = -1;
    do {
        n = ::recv(c->fd, out.data(), size_t(out.size()), MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
        out.truncate(n);
        return out;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return QByteArray();
    // Unlike in readFrame(), a close by the peer is no exception here. The connection is dropped
    // all the same, so the next call throws unless a new one has been made.
    if (n == 0) {
        if (closed)
            *closed = true;
        fail(c, QStringLiteral("read: the peer closed the connection"));
        return QByteArray();
    }
    const QString why = systemError("read", errno);
    fail(c, why);
    throw SocketError(why.toStdString());
}

} // namespace zarvo
