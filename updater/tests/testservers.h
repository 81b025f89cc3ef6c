/*
 * Gives tests two small peers, one speaking HTTP and one the framed protocol, that answer from
 * byte arrays held in memory. Each constructor first opens its listening socket and then starts a
 * thread that takes one connection at a time, reads a request, answers and closes. The served
 * bytes are set before the thread starts and stay unchanged, while the mode is atomic so that a
 * test can switch it during a run. Destruction shuts the listening socket down, which ends the
 * blocked accept and lets the thread be joined.
 */
#pragma once
// The update servers of the tests, on loopback, each answering from a thread of its own.

#include "common/frame.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace testservers {

inline int listenOnLoopback(int *port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::listen(fd, 8);
    // The port was left 0 for bind, so the system picks a free one and getsockname tells which.
    // Several servers can thus run side by side.
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}

// Our own small HTTP server on loopback: serves bodies by path, honours "Range: bytes=N-" unless
// told not to, can cut the body short once or answer 404.
class TestHttpServer {
public:
    enum class Mode { Normal, CutOnce, NotFound, IgnoreRange };

    explicit TestHttpServer(QByteArray body)
        : TestHttpServer(QMap<QByteArray, QByteArray> {{QByteArray(), body}})
    {
    }
    // Bodies by path ("/update13.rar"); the empty path answers every other path.
    explicit TestHttpServer(QMap<QByteArray, QByteArray> bodies) : m_bodies(std::move(bodies))
    {
        // The socket listens before the thread exists, so a client may connect as soon as the
        // constructor returns: it waits in the backlog until serve() accepts it.
        m_fd = listenOnLoopback(&m_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~TestHttpServer()
    {
        m_stop = true;
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        // The thread uses the members, so it has to end before they are destroyed. The join also
        // waits for a client that is still being served.
        m_thread.join();
    }
    void setMode(Mode m) { m_mode = m; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/update").arg(m_port); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    int lastRangeStart() const { return m_lastRange; }
    int requests() const { return m_requests; }

private:
    void serve()
    {
        while (!m_stop) {
            const int c = ::accept(m_fd, nullptr, nullptr);
            if (c < 0)
                return;
            std::string req;
            char buf[2048];
            while (req.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0)
                    break;
                req.append(buf, size_t(n));
            }
            ++m_requests;
            // In "GET /update HTTP/1.1" the first space is at 3, so the path starts at 4 and runs
            // 7 characters to the space at 11.
            const size_t pathStart = req.find(' ') + 1;
            const QByteArray path = QByteArray::fromStdString(
                req.substr(pathStart, req.find(' ', pathStart) - pathStart));
            const bool known = m_bodies.contains(path) || m_bodies.contains(QByteArray());
            const QByteArray body = m_bodies.value(path, m_bodies.value(QByteArray()));
            long from = 0;
            const auto r = req.find("Range: bytes=");
            // The searched text is 13 characters long and stol stops at the dash, so "Range:
            // bytes=400-" gives 400.
            if (r != std::string::npos)
                from = std::stol(req.substr(r + 13));
            // With several bodies a request without a range leaves the last offset alone, so
            // fetching another path does not wipe the one a test wants to see. With a single body
            // a plain request records 0.
            if (r != std::string::npos || m_bodies.size() == 1)
                m_lastRange = int(from);
            std::string head;
            QByteArray payload;
            // Read once, so that a setMode() from the test thread cannot change the answer halfway
            // through.
            const Mode mode = m_mode;
            if (mode == Mode::NotFound || !known) {
                head = "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\n";
                payload = "not found";
            } else if (from > 0 && mode != Mode::IgnoreRange) {
                // For a body of 1000 bytes and from 400 this sends 600 bytes, announced as "bytes
                // 400-999/1000".
                payload = body.mid(from);
                head = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(from)
                    + "-" + std::to_string(body.size() - 1) + "/" + std::to_string(body.size())
                    + "\r\nContent-Length: " + std::to_string(payload.size()) + "\r\n\r\n";
            } else {
                payload = body;
                head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(payload.size())
                    + "\r\n\r\n";
            }
            // The head already states the full length, so the client can tell that the body was
            // cut. The mode goes back to Normal before anything is sent, so a retry gets the whole
            // answer.
            if (mode == Mode::CutOnce) {
                payload = payload.left(payload.size() / 2);
                m_mode = Mode::Normal;
            }
            (void)!::write(c, head.data(), head.size());
            (void)!::write(c, payload.constData(), size_t(payload.size()));
            ::close(c);
        }
    }

    QMap<QByteArray, QByteArray> m_bodies;
    int m_fd = -1;
    int m_port = 0;
    std::atomic<Mode> m_mode {Mode::Normal};
    std::atomic<int> m_lastRange {0};
    std::atomic<int> m_requests {0};
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
};


// The own update server: a frame "UPDATE" is answered by the archive, "UPDATE<:>SIG" by the
// signature, raw bytes, then the connection is closed; CutOnce sends half the next archive.
class TestUpdateTcpServer {
public:
    enum class Mode { Normal, CutOnce };

    TestUpdateTcpServer(QByteArray archive, QByteArray signature)
        : m_archive(std::move(archive)), m_signature(std::move(signature))
    {
        m_fd = listenOnLoopback(&m_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~TestUpdateTcpServer()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_thread.join();
    }
    void setMode(Mode m) { m_mode = m; }
    int port() const { return m_port; }
    QString lastCommand() const { return m_last; }

private:
    void serve()
    {
        for (;;) {
            const int c = ::accept(m_fd, nullptr, nullptr);
            if (c < 0)
                return;
            zarvo::FrameDecoder decoder;
            QStringList fields;
            char buf[4096];
            zarvo::FrameDecoder::Result r = zarvo::FrameDecoder::Result::NeedMore;
            // A frame may arrive in pieces, so reading goes on until the decoder has a result. A
            // client that closes early leaves NeedMore and gets no answer.
            while (r == zarvo::FrameDecoder::Result::NeedMore) {
                const ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0)
                    break;
                decoder.append(buf, n);
                r = decoder.next(&fields);
            }
            if (r == zarvo::FrameDecoder::Result::Frame && fields.value(0) == u"UPDATE") {
                m_last = fields.mid(0, 2).join(QStringLiteral("<:>"));
                QByteArray answer = fields.value(1) == u"SIG" ? m_signature : m_archive;
                // Only a request for the archive uses up the cut; one for the signature leaves
                // CutOnce waiting.
                if (fields.value(1).isEmpty() && m_mode == Mode::CutOnce) {
                    answer = answer.left(answer.size() / 2);
                    m_mode = Mode::Normal;
                }
                (void)!::write(c, answer.constData(), size_t(answer.size()));
            }
            ::close(c);
        }
    }

    QByteArray m_archive;
    QByteArray m_signature;
    int m_fd = -1;
    int m_port = 0;
    std::atomic<Mode> m_mode {Mode::Normal};
    QString m_last;
    std::thread m_thread;
};

} // namespace testservers
