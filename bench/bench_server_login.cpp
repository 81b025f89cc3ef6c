// A real user's log-in and one-row query over loopback TCP, on a new connection each time, while
// 40 connections guess passwords (a fresh user name each try, so that no guess is held back and
// every one costs a full hash check), side by side with the same without guessing (target: at
// most 2 times). The reference: the same work bare, one argon2id check and one prepared SELECT.

#include "platform/server/channel.h"
#include "platform/server/engine/password.h"
#include "platform/server/tests/serverthread.h"
#include "platform/testutil/testaccountset.h"

#include "common/frame.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <sodium.h>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace zarvo;

namespace {

// Measures how long a real user waits for a log-in and a query while other threads keep the server
// checking wrong passwords. In the server benchmark a first log-in comes before the guessing
// threads start; they run through the timed loop and share two atomics with it, one that stops
// them and one that counts their answers. The other benchmark does the hash check and the SELECT
// directly, which gives the cost without server, socket or guessing.
const QString kPassword = QStringLiteral("bench-login-pw");

// Qt allows one application object per process, so an existing one is reused. Qt goes on referring
// to argc and argv, which is why they are static.
QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "bench_server_login";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *a = QCoreApplication::instance()
                                     ? QCoreApplication::instance()
                                     : new QCoreApplication(argc, argv);
    return *a;
}

DataRequest loginRequest(const QString &user, const QString &password)
{
    DataRequest r;
    r.call = QStringLiteral("ThrGetLogin");
    // The password travels as its md5 text, the same text that BM_BareHashCheckAndQuery checks
    // against the stored hash.
    r.args = {user, md5Text(password), QStringLiteral("test"), QString()};
    return r;
}

QByteArray dataFrame(const DataRequest &r)
{
    return encodeFrame({QStringLiteral("DATA"), QString::fromLatin1(r.serialize().toBase64()),
                        QStringLiteral("1")});
}

// One guessing connection from `from` on a plain socket: a wrong log-in, its answer, again; a new
// connection whenever the server closes one.
void guess(quint16 port, const char *from, int id, const std::atomic<bool> &stop,
           std::atomic<long> &tries)
{
    // Lives across reconnects: with id in the name, guesser 3 sends G3_0, G3_1 and so on, and no
    // name comes twice in a run.
    long n = 0;
    while (!stop) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A blocked recv gives up after 200 ms, so the loops can look at stop even when no answer
        // comes.
        timeval tv{0, 200000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        if (::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0
            || ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
            ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        FrameDecoder decoder;
        bool open = true;
        while (open && !stop) {
            const QByteArray frame = dataFrame(
                loginRequest(QStringLiteral("G%1_%2").arg(id).arg(n++), QStringLiteral("guess")));
            if (::send(fd, frame.constData(), size_t(frame.size()), MSG_NOSIGNAL) != frame.size())
                break;
            QStringList fields;
            while (!stop) {
                // Buffered bytes are tried before the socket is read, since a frame may arrive in
                // pieces. Any whole frame counts as one answered guess; its content is not looked
                // at.
                const FrameDecoder::Result r = decoder.next(&fields);
                if (r == FrameDecoder::Result::Frame) {
                    ++tries;
                    break;
                }
                if (r == FrameDecoder::Result::Error) {
                    open = false;
                    break;
                }
                char buffer[65536];
                const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
                // Zero means the server closed the connection. EAGAIN is the 200 ms timeout and
                // EINTR a signal, so both keep the connection and wait on.
                if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
                    open = false;
                    break;
                }
                if (got > 0)
                    decoder.append(buffer, got);
            }
        }
        ::close(fd);
    }
}

void BM_RealUserLoginAndQuery(benchmark::State &state)
{
    app();
    const int guessers = int(state.range(0));
    testutil::TestAccountSet set(kPassword);
    testing::ServerThread server(set.folder());
    DataRequest query;
    query.call = QStringLiteral("opensql");
    query.key = QStringLiteral("100");
    query.sql = QStringLiteral("SELECT CK_ID, CK_NAME FROM D1007 WHERE CK_ID='01'");
    // Each call opens its own connection, so connecting is part of the measured time. The query
    // goes out only after a log-in that returned one row.
    auto realUser = [&] {
        TcpCommandClient client(QStringLiteral("127.0.0.1"), server.dataPort());
        TcpChannel channel(client);
        return channel.call(loginRequest(QStringLiteral("admin"), kPassword), 30000)
                       .data.rowCount()
                   == 1
               && channel.call(query, 10000).data.rowCount() == 1;
    };
    if (!realUser()) {   // the real user's address has logged in before
        state.SkipWithError("log-in failed");
        return;
    }
    // The threads hold references to both atomics, so every path from their start on must reach
    // the joins.
    std::atomic<bool> stop{false};
    std::atomic<long> tries{0};
    std::vector<std::thread> threads;
    static const char *addresses[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};
    // With 40 guessers each address carries 10; guesser 5 takes addresses[1], 127.0.0.3.
    for (int i = 0; i < guessers; ++i)
        threads.emplace_back(guess, server.dataPort(), addresses[i % 4], i, std::cref(stop),
                             std::ref(tries));
    if (guessers > 0)
        std::this_thread::sleep_for(std::chrono::seconds(2));   // the guessing in full swing
    // Answers from the two seconds of start-up are taken off the rate: 500 before and 800 at the
    // end over 3 s give 100 per second.
    const long triesBefore = tries;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!realUser()) {
            // Leaves the loop without returning, because destroying a thread that is still
            // joinable ends the program.
            state.SkipWithError("real user refused");
            break;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stop = true;
    for (auto &t : threads)
        t.join();
    state.counters["guesses_per_s"] = seconds > 0 ? double(tries - triesBefore) / seconds : 0;
}
// Real time, because the caller mostly waits on the socket and its own CPU time would miss the
// server's work.
BENCHMARK(BM_RealUserLoginAndQuery)
    ->Arg(0)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(30);

// The bare work of the same: one argon2id check of the stored hash and one prepared SELECT on the
// account set, no server and no socket.
void BM_BareHashCheckAndQuery(benchmark::State &state)
{
    app();
    testutil::TestAccountSet set(kPassword);
    const QByteArray stored = set.scalar(QStringLiteral("SELECT PASSWORD FROM SYS_USER WHERE "
                                                        "USER_ID='admin'"))
                                  .toString()
                                  .toLatin1();
    const QByteArray secret = md5Text(kPassword).toLatin1();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(set.path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT CK_ID, CK_NAME FROM D1007 WHERE CK_ID=?1", -1, &st, nullptr);
    for (auto _ : state) {
        // Returns 0 on a match. The cost settings come from the stored string itself.
        if (crypto_pwhash_str_verify(stored.constData(), secret.constData(),
                                     quint64(secret.size()))
            != 0) {
            state.SkipWithError("hash check failed");
            break;
        }
        sqlite3_bind_text(st, 1, "01", 2, SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            ++rows;
        // Makes the statement ready to run again from its first row; without it the next bind
        // would fail.
        sqlite3_reset(st);
        benchmark::DoNotOptimize(rows);
    }
    // The statement goes before the connection: sqlite3_close refuses while one is still open.
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_BareHashCheckAndQuery)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

} // namespace
