#include "updater/download.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace zarvo::update;

namespace {

// Our own small HTTP server on loopback: serves one body, honours "Range: bytes=N-" unless told
// not to, can cut the body short once or answer 404.
class TestHttpServer {
public:
    enum class Mode { Normal, CutOnce, NotFound, IgnoreRange };

    explicit TestHttpServer(QByteArray body) : m_body(std::move(body))
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_fd, 8);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~TestHttpServer()
    {
        m_stop = true;
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_thread.join();
    }
    void setMode(Mode m) { m_mode = m; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/update").arg(m_port); }
    int lastRangeStart() const { return m_lastRange; }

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
            long from = 0;
            const auto r = req.find("Range: bytes=");
            if (r != std::string::npos)
                from = std::stol(req.substr(r + 13));
            m_lastRange = int(from);
            std::string head;
            QByteArray payload;
            const Mode mode = m_mode;
            if (mode == Mode::NotFound) {
                head = "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\n";
                payload = "not found";
            } else if (from > 0 && mode != Mode::IgnoreRange) {
                payload = m_body.mid(from);
                head = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(from)
                    + "-" + std::to_string(m_body.size() - 1) + "/" + std::to_string(m_body.size())
                    + "\r\nContent-Length: " + std::to_string(payload.size()) + "\r\n\r\n";
            } else {
                payload = m_body;
                head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(payload.size())
                    + "\r\n\r\n";
            }
            if (mode == Mode::CutOnce) {
                payload = payload.left(payload.size() / 2);
                m_mode = Mode::Normal;
            }
            (void)!::write(c, head.data(), head.size());
            (void)!::write(c, payload.constData(), size_t(payload.size()));
            ::close(c);
        }
    }

    QByteArray m_body;
    int m_fd = -1;
    int m_port = 0;
    std::atomic<Mode> m_mode {Mode::Normal};
    std::atomic<int> m_lastRange {0};
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
};

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray sampleBody()
{
    QByteArray b;
    for (int i = 0; i < 300000; ++i)
        b += char('a' + i % 23);
    return b;
}

} // namespace

class TestDownload : public QObject {
    Q_OBJECT

private slots:
    void wholeDownloadWithProgress()
    {
        QTemporaryDir tmp;
        TestHttpServer server(sampleBody());
        qint64 last = 0;
        const DownloadResult r = DownloadFile(server.url(), tmp.filePath(QStringLiteral("update.part")),
                                              tmp.filePath(QStringLiteral("update")),
                                              [&](qint64 got, qint64) { last = got; });
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(readBytes(tmp.filePath(QStringLiteral("update"))), sampleBody());
        QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("update.part"))));
        QCOMPARE(last, qint64(sampleBody().size()));
    }

    void notFoundIsAFailure()
    {
        QTemporaryDir tmp;
        TestHttpServer server(sampleBody());
        server.setMode(TestHttpServer::Mode::NotFound);
        const DownloadResult r = DownloadFile(server.url(), tmp.filePath(QStringLiteral("update.part")),
                                              tmp.filePath(QStringLiteral("update")));
        QVERIFY(!r.ok);
        QCOMPARE(r.status, 404L);
        QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("update"))));
    }

    void cutBodyIsResumedByRange()
    {
        QTemporaryDir tmp;
        TestHttpServer server(sampleBody());
        server.setMode(TestHttpServer::Mode::CutOnce);
        const QString part = tmp.filePath(QStringLiteral("update.part"));
        const QString done = tmp.filePath(QStringLiteral("update"));
        QVERIFY(!DownloadFile(server.url(), part, done).ok);
        QVERIFY(!QFile::exists(done));
        const qint64 kept = QFileInfo(part).size();
        QVERIFY(kept > 0 && kept < sampleBody().size());
        const DownloadResult r = DownloadFile(server.url(), part, done);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(server.lastRangeStart(), int(kept));
        QCOMPARE(readBytes(done), sampleBody());
    }

    void wholeAnswerToRangeStartsOver()
    {
        QTemporaryDir tmp;
        TestHttpServer server(sampleBody());
        server.setMode(TestHttpServer::Mode::IgnoreRange);
        const QString part = tmp.filePath(QStringLiteral("update.part"));
        QFile f(part);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("stale bytes of another version");
        f.close();
        const DownloadResult r = DownloadFile(server.url(), part, tmp.filePath(QStringLiteral("update")));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(readBytes(tmp.filePath(QStringLiteral("update"))), sampleBody());
    }
};

QTEST_GUILESS_MAIN(TestDownload)
#include "test_download.moc"
