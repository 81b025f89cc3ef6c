// Document saves through the server module in process, against the true limit: the bare
// prepared writer of bare_sqlite.h storing the same head and lines (targets: a 20-line save at
// most 2 times the bare one, a 200-line save at most 3 times; a 20-line save as fast with 1,000,000
// stock rows as with none, within 1.3 times).
// Every save is timed alone; the counter median_us is the median of 200 saves after 20 warm-up
// saves. The lines touch existing stock rows of distinct goods (a first receipt made them), so
// the save writes no other rows; its checks for missing goods colours, stock rows and barcodes
// are part of its cost. A purchase receipt, as the entry window writes it (documentbatch.h).
// Concurrent saves: 50 clients over loopback TCP saving 20-line documents for a few seconds,
// against one bare prepared writer (one thread, one connection, one transaction per document);
// target: at least half of the bare writer's documents per second.

#include "bare_sqlite.h"
#include "savetimer.h"

#include "platform/server/channel.h"
#include "platform/server/tests/serverthread.h"

#include "common/frame.h"
#include "platform/server/dmserver.h"
#include "platform/server/engine/password.h"
#include "platform/testutil/documentbatch.h"
#include "platform/testutil/testaccountset.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace zarvo;

namespace {

const QString kPassword = QStringLiteral("bench-pw");
constexpr int kWarmUp = 20;
constexpr int kMeasured = 200;

// Goods colours G000 01, G000 02, G001 01 ... : `goods` of them, half as many styles.
QString stylesSql(int goods)
{
    QString sql;
    for (int i = 0; i < (goods + 1) / 2; ++i)
        sql += QStringLiteral("INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, DW_NAME, M_ID, PP_ID, "
                              "WL_YS, CHECK_KC, TMI, KC, DJ, MONEY, USER_ID) VALUES ('G%1', 'G%1', "
                              "'bench', 'pc', '01', '001', 1, 0, 2, 0, 0, 0, 'admin');\n")
                   .arg(i, 3, 10, QLatin1Char('0'));
    return sql;
}

testutil::Document receipt(const QString &noid, int lines)
{
    testutil::Document doc;
    doc.noid = noid;
    doc.ckId = QStringLiteral("01");
    doc.partner = QStringLiteral("S01");
    for (int l = 0; l < lines; ++l) {
        testutil::DocumentLine line;
        line.kId = QStringLiteral("G%1").arg(l / 2, 3, 10, QLatin1Char('0'));
        line.colId = l % 2 ? QStringLiteral("02") : QStringLiteral("01");
        line.qty = {1 + l % 3, 2, 0, 1};
        line.price = QStringLiteral("12.50");
        doc.lines.append(line);
    }
    return doc;
}

QString noid(int n)
{
    return QStringLiteral("B%1").arg(n, 9, 10, QLatin1Char('0'));
}

// Stock rows of other goods, straight into the file (the triggers note them; the note is
// emptied as a batch's end would).
bool fillStock(const QString &path, int rows)
{
    if (rows == 0)
        return true;
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    const QByteArray sql =
        QStringLiteral("BEGIN; WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N "
                       "WHERE I < %1) INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K0) SELECT "
                       "'F' || I, '01', 0, 5 FROM N; DELETE FROM SYS_STOCK_TOUCH; COMMIT;")
            .arg(rows)
            .toUtf8();
    const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

DataRequest saveRequest(const testutil::Document &doc)
{
    DataRequest save;
    save.call = QStringLiteral("ExecSql");
    save.key = QStringLiteral("201");
    save.docNo = doc.noid;
    save.op = QStringLiteral("Add");
    save.sql = testutil::saveBatch(testutil::DocumentKind::PurchaseReceipt, doc, false);
    return save;
}

// Arguments: lines per document, stock rows of other goods.
void BM_SaveThroughServerModule(benchmark::State &state)
{
    const int lines = int(state.range(0));
    testutil::TestAccountSet set(kPassword);
    if (!set.isValid() || set.run(stylesSql(lines)) != QLatin1String("Y")
        || set.run(saveRequest(receipt(QStringLiteral("FIRST"), lines)).sql)
               != QLatin1String("Y")
        || !fillStock(set.path(), int(state.range(1)))) {
        state.SkipWithError("account set not made");
        return;
    }
    TDmServer server;
    server.setDataDir(set.folder());
    InProcessChannel channel(server);
    DataRequest login;
    login.call = QStringLiteral("ThrGetLogin");
    login.args = {QStringLiteral("admin"), md5Text(kPassword), QStringLiteral("test"), QString()};
    if (channel.call(login, 0).data.rowCount() != 1) {
        state.SkipWithError("log-in failed");
        return;
    }
    zarvo::bench::SaveTimer timer(state, kWarmUp);
    int n = 0;
    for (auto _ : state) {
        const DataRequest save = saveRequest(receipt(noid(n++), lines));
        QString answer;
        if (!timer.time([&] {
                answer = channel.call(save, 0).answer;
                return answer == QLatin1String("Y");
            })) {
            state.SkipWithError(qPrintable(answer));
            return;
        }
    }
}
BENCHMARK(BM_SaveThroughServerModule)
    ->ArgNames({"lines", "stock_rows"})
    ->Args({20, 0})
    ->Args({20, 100000})
    ->Args({20, 1000000})
    ->Args({200, 0})
    ->Iterations(kWarmUp + kMeasured)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The same head and lines, bound into prepared statements on plain tables.
void BM_BarePreparedTransaction(benchmark::State &state)
{
    const int lines = int(state.range(0));
    QTemporaryDir dir;
    zarvo::bench::BarePreparedWriter writer(dir.filePath(QStringLiteral("bare.db")));
    if (!writer.isValid()) {
        state.SkipWithError(qPrintable(writer.error()));
        return;
    }
    zarvo::bench::SaveTimer timer(state, kWarmUp);
    int n = 0;
    for (auto _ : state) {
        const testutil::Document doc = receipt(noid(n++), lines);
        if (!timer.time([&] { return writer.save(doc); })) {
            state.SkipWithError(qPrintable(writer.error()));
            return;
        }
    }
}
BENCHMARK(BM_BarePreparedTransaction)
    ->ArgName("lines")
    ->Arg(20)
    ->Arg(200)
    ->Iterations(kWarmUp + kMeasured)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// For reference only, not the target's baseline: the same rows as SQL text through sqlite3_exec
// (every statement compiled again, as a plain client does).
void BM_BareTextTransaction(benchmark::State &state)
{
    const int lines = int(state.range(0));
    QTemporaryDir dir;
    zarvo::bench::BarePreparedWriter tables(dir.filePath(QStringLiteral("bare.db")));
    sqlite3 *db = nullptr;
    sqlite3_open(dir.filePath(QStringLiteral("bare.db")).toUtf8().constData(), &db);
    zarvo::bench::SaveTimer timer(state, kWarmUp);
    int n = 0;
    for (auto _ : state) {
        const testutil::Document doc = receipt(noid(n++), lines);
        QStringList sql{QStringLiteral("BEGIN IMMEDIATE")};
        sql << QStringLiteral("INSERT INTO D8101 (T, NOID, KH_GYS_ID, CK_ID, BDATE, SEND_ID, "
                              "send_no, YW_ID, JY_ID, USER_ID, NOTE, TOLMONEY) VALUES ('1', '%1', "
                              "'S01', '01', '2026-01-05', '01', '', '01', '1', 'admin', '', '0')")
                   .arg(doc.noid);
        for (const testutil::DocumentLine &l : doc.lines) {
            sql << QStringLiteral("INSERT INTO D8101A (NOID, WL_ID, K_ID, COL_ID, CK_ID, S0, S1, "
                                  "S2, S3, S4, S5, S6, S7, S8, S9, DJ, MONEY, NOTE) VALUES ('%1', "
                                  "'%2', '%3', '%4', '01', '%5', '%6', '%7', '%8', '0', '0', '0', "
                                  "'0', '0', '0', '12.50', '%9', '')")
                       .arg(doc.noid, l.wlId(), l.kId, l.colId)
                       .arg(l.qty.value(0))
                       .arg(l.qty.value(1))
                       .arg(l.qty.value(2))
                       .arg(l.qty.value(3))
                       .arg(l.total() * 12.5, 0, 'f', 2);
        }
        sql << QStringLiteral("COMMIT");
        const QByteArray text = sql.join(QStringLiteral(";\n")).toUtf8();
        if (!timer.time([&] {
                return sqlite3_exec(db, text.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
            })) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
    }
    sqlite3_close(db);
}
BENCHMARK(BM_BareTextTransaction)
    ->ArgName("lines")
    ->Arg(20)
    ->Iterations(kWarmUp + kMeasured)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

constexpr int kClients = 50;
constexpr int kConcurrentSeconds = 5;

void BM_ConcurrentSavesOverTcp(benchmark::State &state)
{
    static int argc = 1;
    static char name[] = "bench_server";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    testutil::TestAccountSet set(kPassword);
    if (!set.isValid() || set.run(stylesSql(20)) != QLatin1String("Y")
        || set.run(saveRequest(receipt(QStringLiteral("FIRST"), 20)).sql) != QLatin1String("Y")) {
        state.SkipWithError("account set not made");
        return;
    }
    testing::ServerThread server(set.folder());
    for (auto _ : state) {
        std::atomic<long> saved{0};
        std::atomic<bool> failed{false};
        std::atomic<int> loggedIn{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> clients;
        std::chrono::steady_clock::time_point stop;
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&, c] {
                TcpCommandClient client(QStringLiteral("127.0.0.1"), server.dataPort());
                TcpChannel channel(client);
                DataRequest login;
                login.call = QStringLiteral("ThrGetLogin");
                login.args = {QStringLiteral("admin"), md5Text(kPassword), QStringLiteral("test"),
                              QString()};
                if (channel.call(login, 60000).data.rowCount() != 1)
                    failed = true;
                ++loggedIn;
                while (!go)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                for (int n = 0; !failed && std::chrono::steady_clock::now() < stop; ++n) {
                    const DataRequest save = saveRequest(
                        receipt(QStringLiteral("C%1%2").arg(c, 2, 10, QLatin1Char('0'))
                                    .arg(n, 7, 10, QLatin1Char('0')),
                                20));
                    if (channel.call(save, 30000).answer != QLatin1String("Y")) {
                        failed = true;
                        return;
                    }
                    ++saved;
                }
            });
        }
        // The log-ins (slow hashes) first; the clock runs for the saves alone.
        while (loggedIn < kClients)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto start = std::chrono::steady_clock::now();
        stop = start + std::chrono::seconds(kConcurrentSeconds);
        go = true;
        for (std::thread &t : clients)
            t.join();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        if (failed) {
            state.SkipWithError("a save failed");
            return;
        }
        state.counters["docs_per_s"] = double(saved) / took.count();
    }
}
BENCHMARK(BM_ConcurrentSavesOverTcp)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_BarePreparedWriterRate(benchmark::State &state)
{
    QTemporaryDir dir;
    zarvo::bench::BarePreparedWriter writer(dir.filePath(QStringLiteral("bare.db")));
    for (auto _ : state) {
        long saved = 0;
        const auto start = std::chrono::steady_clock::now();
        const auto stop = start + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < stop) {
            if (!writer.save(receipt(noid(int(saved)), 20))) {
                state.SkipWithError(qPrintable(writer.error()));
                return;
            }
            ++saved;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        state.counters["docs_per_s"] = double(saved) / took.count();
    }
}
BENCHMARK(BM_BarePreparedWriterRate)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
