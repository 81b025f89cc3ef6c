// A one-row query over loopback TCP through the data port (TcpChannel to a listening server
// module), against a plain POSIX socket round trip of the same byte counts (target: at most 3
// times the bare trip).

#include "platform/server/channel.h"
#include "platform/server/engine/password.h"
#include "platform/server/tests/serverthread.h"
#include "platform/testutil/testaccountset.h"

#include "common/frame.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

using namespace zarvo;

namespace {

// Times one query over the server's data port beside a socket exchange with equally many bytes
// each way. The server benchmark connects and logs in once, then repeats only the query. The bare
// one runs the same SQL directly on an account set, wraps request and result into frames to get
// their sizes, and exchanges them with the PosixEchoPeer thread. Both ends of that exchange must
// know the sizes beforehand, since neither decodes anything.
const QString kPassword = QStringLiteral("bench-pw");

DataRequest oneRowQuery()
{
    DataRequest r;
    r.call = QStringLiteral("opensql");
    r.key = QStringLiteral("100");
    r.sql = QStringLiteral("SELECT CK_ID, CK_NAME FROM D1007 WHERE CK_ID='01'");
    return r;
}

// Reuses an existing application object, as Qt allows one per process; argc and argv are static
// because Qt goes on referring to them.
QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "bench_server";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *a = QCoreApplication::instance()
                                     ? QCoreApplication::instance()
                                     : new QCoreApplication(argc, argv);
    return *a;
}

// The true limit: a peer on a plain blocking POSIX socket that answers each request of
// `requestBytes` with `answer`, written in one send, and nothing else.
class PosixEchoPeer {
public:
    // The thread starts only once the socket is listening. After a failure m_port stays 0 and no
    // thread runs, so the caller's connectTo fails and the benchmark is skipped.
    PosixEchoPeer(qsizetype requestBytes, QByteArray answer)
        : m_requestBytes(requestBytes), m_answer(std::move(answer))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        // sin_port stays 0, so the kernel picks a free port and getsockname reads it back.
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&addr), len) != 0
            || ::listen(m_listener, 1) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
            return;
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                return;
            // With Nagle's algorithm off, a small answer leaves at once instead of waiting for an
            // acknowledgement.
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            std::vector<char> buffer(static_cast<size_t>(m_requestBytes));
            // Ends when the client closes its side or an answer can't be sent whole. MSG_NOSIGNAL
            // turns a write to a closed connection into an error instead of a SIGPIPE.
            while (readExactly(fd, buffer.data(), m_requestBytes)
                   && ::send(fd, m_answer.constData(), size_t(m_answer.size()), MSG_NOSIGNAL)
                          == m_answer.size()) {
            }
            ::close(fd);
        });
    }
    // The shutdown wakes a thread still waiting in accept. It does not touch an accepted
    // connection, so the client must close its descriptor first, or the join goes on waiting.
    ~PosixEchoPeer()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        if (m_thread.joinable())
            m_thread.join();
    }
    quint16 port() const { return m_port; }

    // TCP keeps no message borders, so one recv may bring only a part: of 300 bytes, a first 200
    // move data on by 200 and leave size at 100. Returns false when the peer closes or an error
    // comes before the last byte.
    static bool readExactly(int fd, char *data, qsizetype size)
    {
        while (size > 0) {
            const ssize_t n = ::recv(fd, data, size_t(size), 0);
            if (n <= 0)
                return false;
            data += n;
            size -= n;
        }
        return true;
    }
    // Gives the caller a connected descriptor to close, or -1.
    static int connectTo(quint16 port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(port);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
            ::close(fd);
            return -1;
        }
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return fd;
    }

private:
    qsizetype m_requestBytes;
    QByteArray m_answer;
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

void BM_OneRowQueryOverTcp(benchmark::State &state)
{
    app();
    testutil::TestAccountSet set(kPassword);
    testing::ServerThread server(set.folder());
    TcpCommandClient client(QStringLiteral("127.0.0.1"), server.dataPort());
    TcpChannel channel(client);
    DataRequest login;
    login.call = QStringLiteral("ThrGetLogin");
    login.args = {QStringLiteral("admin"), md5Text(kPassword), QStringLiteral("test"), QString()};
    // One row means the log-in was accepted. It is done before the loop, so its hash check is not
    // timed.
    if (channel.call(login, 30000).data.rowCount() != 1) {
        state.SkipWithError("log-in failed");
        return;
    }
    const DataRequest query = oneRowQuery();
    for (auto _ : state) {
        DataReply r = channel.call(query, 10000);
        // Checked every time, so that a failed query is not timed as a fast answer.
        if (r.data.rowCount() != 1) {
            state.SkipWithError("query failed");
            return;
        }
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_OneRowQueryOverTcp)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A plain POSIX socket round trip of the same byte counts as the query's frames: the request
// out, as many bytes back as its answer, nothing decoded on either side.
void BM_BareSocketRoundTrip(benchmark::State &state)
{
    app();
    testutil::TestAccountSet set(kPassword);
    ResultSet rs;
    QString error;
    // Run straight on the engine, because only the length of the real result's frame is needed.
    set.engine().query(oneRowQuery().sql, &rs, &error);
    DataReply reply;
    reply.ok = true;
    reply.data = rs;
    const QByteArray request = encodeFrame({QStringLiteral("DATA"),
                                            QString::fromLatin1(oneRowQuery().serialize().toBase64()),
                                            QStringLiteral("1")});
    const QByteArray answer = encodeFrame({QStringLiteral("RESULT"),
                                           QString::fromLatin1(reply.serialize().toBase64()),
                                           QStringLiteral("1")});
    PosixEchoPeer peer(request.size(), answer);
    const int fd = PosixEchoPeer::connectTo(peer.port());
    if (fd < 0) {
        state.SkipWithError("no connection");
        return;
    }
    // Exactly one answer long, so no completed trip leaves bytes behind for the next.
    std::vector<char> in(size_t(answer.size()));
    for (auto _ : state) {
        if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL)
                != request.size()
            || !PosixEchoPeer::readExactly(fd, in.data(), answer.size())) {
            // Breaks instead of returning, so that the descriptor is closed before peer is
            // destroyed and joins its thread.
            state.SkipWithError("round trip failed");
            break;
        }
    }
    ::close(fd);
    state.counters["request_bytes"] = double(request.size());
    state.counters["answer_bytes"] = double(answer.size());
}
BENCHMARK(BM_BareSocketRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
