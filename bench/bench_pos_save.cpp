// Saving a till's bill of 20 lines with a member, against the true limit: a bare prepared
// transaction inserting the same head and lines into plain tables (same journal and synchronous
// settings, statements prepared once, values bound). Online through the server module in process
// on an account set of 100,000 styles (target: at most 2 times the bare one); offline into the
// local store (target: at most 2 times the bare one on a store file). 50 tills saving over
// loopback for 10 s against one bare prepared writer's rate (target: at least half), with every
// acknowledged bill checked: stored once, stock moved by its lines.
// Every save is timed alone; median_us is the median of 200 saves after 20 warm-up saves.

#include "savetimer.h"

#include "platform/server/channel.h"
#include "platform/server/dmserver.h"
#include "platform/server/tests/serverthread.h"
#include "platform/testutil/testaccountset.h"
#include "pos/core/bill.h"
#include "pos/core/settlement.h"
#include "pos/core/sysglobal.h"

#include "common/frame.h"
#include "platform/kemo/globals.h"
#include "platform/server/engine/password.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace zarvo;
using namespace zarvo::pos;

namespace {

// The account set is made with this text, and the admin log-ins send it through md5Text. The two
// must agree, or the log-in does not answer with its one row and the benchmark is skipped.
const QString kPassword = QStringLiteral("bench-pw");
// The four benchmarks that time single saves are registered for 20 + 200 = 220 iterations and hand
// this count to their SaveTimer, so both places must go on using the same constants.
constexpr int kWarmUp = 20;
constexpr int kMeasured = 200;
// Shared by the seeding and the bill: styles P000000 to P000019 get a colour and stock, and the
// bill sells just those twenty.
constexpr int kLines = 20;

QCoreApplication *app()
{
    // QCoreApplication keeps references to argc and argv for as long as it lives, so these are
    // static. The object made below is not deleted.
    static int argc = 1;
    static char name[] = "bench_pos_save";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    return QCoreApplication::instance();
}

// 100,000 styles; the bill's 20 goods colours with stock that may go negative; a member.
bool fillAccountSet(const QString &path, int styles)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    // arg() fills the lowest-numbered marker first, so the three calls go to %1, %2 and %3, and
    // the %06d of printf stays as it is. For 100,000 styles %1 is 99999, because the recursion
    // starts at 0. %2 becomes 000020; comparing as text works among the P styles because their
    // digits are padded to one width.
    const QByteArray sql =
        QStringLiteral(
            "BEGIN; WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
            "INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, DW_NAME, M_ID, PP_ID, WL_YS, CHECK_KC, TMI, "
            "KC, DJ, MONEY, USER_ID) SELECT printf('P%06d', I), printf('P%06d', I), 'bench', 'pc', "
            "'01', '001', 1, 1, 2, 0, 30, 0, 'admin' FROM N;"
            "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) SELECT K_ID || '01', K_ID, '01' FROM D1800 "
            "WHERE K_ID < 'P%2';"
            "INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K2) SELECT WL_ID, '02', 1, 1000000 FROM "
            "D1801 WHERE WL_ID LIKE 'P%';"
            "DELETE FROM SYS_STOCK_TOUCH;"
            "INSERT INTO D702 (VIPID, VIPNAME, VIPF, VIPM) VALUES ('V001', 'bench', 0, 0);"
            "UPDATE SYS_CO SET CK_END_DATE = '%3'; COMMIT;")
            .arg(styles - 1)
            .arg(kLines, 6, 10, QLatin1Char('0'))
            .arg(QDate::currentDate().addDays(-3).toString(Qt::ISODate))
            .toUtf8();
    // sqlite3_exec stops at the first statement that fails. The transaction is then still open and
    // closing the connection rolls it back, so none of these rows stay behind.
    const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

TPosBill bill()
{
    TPosBill b;
    b.memberCard = QStringLiteral("V001");
    for (int i = 0; i < kLines; ++i) {
        BillLine l;
        l.wlId = QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
        l.dwId = QStringLiteral("01");
        // Quantities run 1, 2, 3 and start again. Twenty lines make six rounds of 6 and then 1 +
        // 2, so a bill sells 39 pieces.
        l.sl = 1 + i % 3;
        l.odj = l.sj = Decimal::fromInt(100 + i);
        l.omoney = l.smoney = Decimal::fromInt((100 + i) * (1 + i % 3));
        // Index 2 goes with column K2, which the seeding fills and the stock check of the fifty
        // tills reads.
        l.mIndex = 2;
        l.vipf = true;
        b.lines.append(l);
    }
    return b;
}

// Fixed figures, not summed from the lines. The bare head insert repeats them: 2000 in S1 and S6,
// 0 in the other five.
const QStringList kFigures{QStringLiteral("2000"), QStringLiteral("0"), QStringLiteral("0"),
                           QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("2000"),
                           QStringLiteral("0")};

BillSqlContext context(const QString &noid, bool online)
{
    BillSqlContext c;
    c.billNo = noid;
    // The warehouse for which the seeding made stock; the stock check asks for the same one.
    c.warehouse = QStringLiteral("02");
    c.terminal = noid.left(3);
    c.user = QStringLiteral("01");
    c.date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    c.online = online;
    c.pointAmount = 10;
    return c;
}

// Three digits of terminal and eight of number fill the eleven characters of NOID: noid(207, 3) is
// 20710000003. Adding 10000000 keeps the second part at eight digits while n is below 90,000,000.
QString noid(int terminal, int n)
{
    return QStringLiteral("%1%2").arg(terminal, 3, 10, QLatin1Char('0')).arg(10000000 + n);
}

// The bare side: plain tables of the head's and the lines' columns, prepared once, bound values.
class BareBillWriter {
public:
    // An early return leaves m_ok false. The benchmarks do not ask isValid(): a statement that was
    // not prepared stays null, its step fails and save() answers false, which ends the run with an
    // error.
    BareBillWriter(const QString &path, bool fullSync)
    {
        if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK)
            return;
        sqlite3_busy_timeout(m_db, 10000);
        // WAL mode is recorded in the database file, but synchronous belongs to the connection and
        // has to be set at each open. Without fullSync the connection keeps SQLite's default.
        const QByteArray setup =
            QByteArray("PRAGMA journal_mode=WAL;") + (fullSync ? "PRAGMA synchronous=FULL;" : "")
            + "CREATE TABLE IF NOT EXISTS B712 (NOID VARCHAR(11) PRIMARY KEY, CK_ID VARCHAR(4), "
              "ZD_ID VARCHAR(6), CLASSID VARCHAR(2), VIPID VARCHAR(30), VIPZK NUMERIC, YW_ID "
              "VARCHAR(4), BDATE VARCHAR(19), USER_ID VARCHAR(12), S1 NUMERIC, S2 NUMERIC, S3 "
              "NUMERIC, S4 NUMERIC, S5 NUMERIC, S6 NUMERIC, S7 NUMERIC, NOTE VARCHAR(100), VIPF "
              "NUMERIC);"
              "CREATE TABLE IF NOT EXISTS B712A (NOID VARCHAR(11), WL_ID VARCHAR(20), XH INTEGER, "
              "CK_ID VARCHAR(4), S2 INTEGER, SJ NUMERIC, SMONEY NUMERIC, ODJ NUMERIC, OMONEY "
              "NUMERIC, ZK NUMERIC, G SMALLINT, FLAG1 SMALLINT, FLAG2 SMALLINT, FLAG3 SMALLINT, "
              "NOTE VARCHAR(50), VIPF SMALLINT);"
              "CREATE INDEX IF NOT EXISTS IX_B712A_NOID ON B712A (NOID);";
        if (sqlite3_exec(m_db, setup.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return;
        // The tables must exist by now, since SQLite compiles a statement against the schema.
        // BEGIN IMMEDIATE takes the write lock at once, so any wait for it falls on the begin and
        // not on the first insert.
        m_ok = prepare("BEGIN IMMEDIATE", &m_begin) && prepare("COMMIT", &m_commit)
               && prepare("INSERT INTO B712 VALUES (?1, '02', ?2, '1', 'V001', 1, NULL, ?3, '01', "
                          "?4, 0, 0, 0, 0, ?4, 0, NULL, ?5)",
                          &m_head)
               && prepare("INSERT INTO B712A VALUES (?1, ?2, 1, '02', ?3, ?4, ?5, ?4, ?5, 1, 0, 0, "
                          "0, 0, '', 1)",
                          &m_line);
    }
    ~BareBillWriter()
    {
        // Statements go before the connection, because sqlite3_close refuses while any are left.
        // Finalizing a null one does nothing, so a half-built writer is cleared the same way.
        for (sqlite3_stmt *st : {m_begin, m_commit, m_head, m_line})
            sqlite3_finalize(st);
        sqlite3_close(m_db);
    }
    bool isValid() const { return m_ok; }
    bool save(const QString &noid, const TPosBill &b)
    {
        const QByteArray n = noid.toUtf8(), t = noid.left(3).toUtf8();
        const QByteArray d = QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8();
        if (!step(m_begin))
            return false;
        // SQLITE_TRANSIENT makes SQLite copy the text at the bind; wl below lives for one line
        // only.
        sqlite3_bind_text(m_head, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(m_head, 2, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(m_head, 3, d.constData(), int(d.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(m_head, 4, 2000);
        sqlite3_bind_int(m_head, 5, 200);
        bool ok = step(m_head);
        for (const BillLine &l : b.lines) {
            const QByteArray wl = (l.wlId + l.dwId).toUtf8();
            sqlite3_bind_text(m_line, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(m_line, 2, wl.constData(), int(wl.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(m_line, 3, l.sl);
            sqlite3_bind_double(m_line, 4, l.sj.toDouble());
            sqlite3_bind_double(m_line, 5, l.smoney.toDouble());
            // After a failure ok stays false and the remaining lines are not stepped.
            ok = ok && step(m_line);
        }
        // The commit stands first so that it runs even after a failed insert; an open transaction
        // would make the next BEGIN fail. The answer is still false then.
        return step(m_commit) && ok;
    }

private:
    bool prepare(const char *sql, sqlite3_stmt **st)
    {
        return sqlite3_prepare_v2(m_db, sql, -1, st, nullptr) == SQLITE_OK;
    }
    static bool step(sqlite3_stmt *st)
    {
        // None of these statements returns rows, so SQLITE_DONE is their one good result. The
        // reset makes the statement ready for the next save.
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        return rc == SQLITE_DONE;
    }
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_begin = nullptr, *m_commit = nullptr, *m_head = nullptr, *m_line = nullptr;
    bool m_ok = false;
};

struct OnlineSet {
    testutil::TestAccountSet set{kPassword};
    bool ok = false;
    OnlineSet() { ok = set.isValid() && fillAccountSet(set.path(), 100000); }
};

// Built anew for each bill, because the context carries the number and the current time. Only the
// server text of the batch is sent.
DataRequest billRequest(const QString &noid, const TPosBill &b)
{
    DataRequest save;
    save.call = QStringLiteral("ExecSql");
    save.key = QStringLiteral("720");
    save.docNo = noid;
    save.op = QStringLiteral("Add");
    save.sql = BuildBillSql(b, kFigures, context(noid, true)).server;
    return save;
}

void BM_BillOnlineInProcess(benchmark::State &state)
{
    app();
    // Declared before the server and the channel, so the account set is destroyed after them.
    OnlineSet s;
    if (!s.ok) {
        state.SkipWithError("account set not made");
        return;
    }
    TDmServer server;
    server.setDataDir(s.set.folder());
    InProcessChannel channel(server);
    DataRequest login;
    login.call = QStringLiteral("ThrGetLogin");
    login.args = {QStringLiteral("admin"), md5Text(kPassword), QStringLiteral("test"), QString()};
    if (channel.call(login, 0).data.rowCount() != 1) {
        state.SkipWithError("log-in failed");
        return;
    }
    const TPosBill b = bill();
    zarvo::bench::SaveTimer timer(state, kWarmUp);
    int n = 0;
    for (auto _ : state) {
        // Built outside the timed call, so the making of the SQL is not measured. The 220 saves
        // take the numbers 10110000000 to 10110000219.
        const DataRequest save = billRequest(noid(101, n++), b);
        QString answer;
        if (!timer.time([&] {
                // Kept outside the lambda so that a refusal can be reported with the text the
                // server gave.
                answer = channel.call(save, 0).answer;
                return answer == QLatin1String("Y");
            })) {
            state.SkipWithError(qPrintable(answer));
            return;
        }
    }
}
BENCHMARK(BM_BillOnlineInProcess)->Iterations(kWarmUp + kMeasured)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BareBillTransaction(benchmark::State &state)
{
    // Declared first, so the writer closes its database before the folder is removed.
    QTemporaryDir dir;
    BareBillWriter w(dir.filePath(QStringLiteral("bare.db")), false);
    const TPosBill b = bill();
    zarvo::bench::SaveTimer timer(state, kWarmUp);
    int n = 0;
    for (auto _ : state)
        if (!timer.time([&] { return w.save(noid(101, n++), b); })) {
            state.SkipWithError("bare save failed");
            return;
        }
}
BENCHMARK(BM_BareBillTransaction)->Iterations(kWarmUp + kMeasured)->UseManualTime()->Unit(benchmark::kMicrosecond);

QString storeFolder()
{
    QTemporaryDir *dir = new QTemporaryDir;   // lives for the run
    QFile::copy(QStringLiteral(ZARVO_BIN_DIR "/ZARVOZBACK"), dir->filePath(QStringLiteral("ZARVOZBACK")));
    // QFile::copy carries over the source's permissions, so the copy is made writable for its
    // owner before it is opened as a store.
    QFile::setPermissions(dir->filePath(QStringLiteral("ZARVOZBACK")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return dir->path();
}

void BM_BillOfflineLocalStore(benchmark::State &state)
{
    app();
    TFrm_Sys_Global global(storeFolder());
    if (!global.ConnectLocalDb(true)) {
        state.SkipWithError("store not opened");
        return;
    }
    global.setOfflineAllowed(true);
    // This setting outlives the function: 1 for offline work, and 0 again at the end for whatever
    // runs next.
    ftj() = 1;
    const TPosBill b = bill();
    zarvo::bench::SaveTimer timer(state, kWarmUp);
    int n = 0;
    for (auto _ : state) {
        const QString no = noid(101, n++);
        // Left untimed, as on the online side. The offline save needs both texts of the batch,
        // server and local.
        const BillBatch batch = BuildBillSql(b, kFigures, context(no, false));
        QString answer;
        if (!timer.time([&] {
                answer = global.ExecDualSql(QStringLiteral("720"), no, QStringLiteral("Add"),
                                            batch.server, 1, false, false, QStringLiteral("1"),
                                            batch.local);
                return answer == QLatin1String("Y");
            })) {
            state.SkipWithError(qPrintable(answer));
            return;
        }
    }
    ftj() = 0;
}
BENCHMARK(BM_BillOfflineLocalStore)->Iterations(kWarmUp + kMeasured)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BareBillOnStoreFile(benchmark::State &state)
{
    const QString folder = storeFolder();
    // The copy takes over the write permission set in storeFolder(). The bare tables then go into
    // a file that already holds the store's content.
    QFile::copy(QDir(folder).filePath(QStringLiteral("ZARVOZBACK")), QDir(folder).filePath(QStringLiteral("bare")));
    BareBillWriter w(QDir(folder).filePath(QStringLiteral("bare")), true);
    const TPosBill b = bill();
    zarvo::bench::SaveTimer timer(state, kWarmUp);
    int n = 0;
    for (auto _ : state)
        if (!timer.time([&] { return w.save(noid(101, n++), b); })) {
            state.SkipWithError("bare save failed");
            return;
        }
}
BENCHMARK(BM_BareBillOnStoreFile)->Iterations(kWarmUp + kMeasured)->UseManualTime()->Unit(benchmark::kMicrosecond);

constexpr int kTills = 50;
constexpr int kSeconds = 10;

void BM_FiftyTillsOverLoopback(benchmark::State &state)
{
    app();
    OnlineSet s;
    if (!s.ok) {
        state.SkipWithError("account set not made");
        return;
    }
    testing::ServerThread server(s.set.folder());
    const TPosBill b = bill();
    qint64 perBill = 0;
    for (const BillLine &l : b.lines)
        perBill += l.sl;
    for (auto _ : state) {
        std::atomic<long> acked{0};
        std::atomic<bool> failed{false};
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        // A plain value shared by the threads: it is written before go is set and read only after
        // go was seen, and that order makes the reads valid.
        std::chrono::steady_clock::time_point stop;
        std::vector<std::thread> tills;
        for (int t = 0; t < kTills; ++t)
            tills.emplace_back([&, t] {
                TcpCommandClient client(QStringLiteral("127.0.0.1"), server.dataPort());
                TcpChannel channel(client);
                DataRequest login;
                login.call = QStringLiteral("ThrGetLogin");
                login.args = {QStringLiteral("admin"), md5Text(kPassword), QStringLiteral("test"), QString()};
                if (channel.call(login, 60000).data.rowCount() != 1)
                    failed = true;
                // Counted after a failed log-in too, or the main thread would wait forever for the
                // fiftieth till. The save loop then does not start, because failed is set.
                ++ready;
                while (!go)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                // The clock is read between saves, so one begun just before stop still completes
                // and counts. A failure in one till ends the others after their current save.
                for (int n = 0; !failed && std::chrono::steady_clock::now() < stop; ++n) {
                    // Prefixes 200 to 249 keep the tills' numbers apart and let the checks below
                    // find them by NOID >= '200'.
                    if (channel.call(billRequest(noid(200 + t, n), b), 30000).answer != QLatin1String("Y")) {
                        failed = true;
                        return;
                    }
                    ++acked;
                }
            });
        while (ready < kTills)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto start = std::chrono::steady_clock::now();
        // Must be set before go: a till reading the default value would take the time as over and
        // save nothing.
        stop = start + std::chrono::seconds(kSeconds);
        go = true;
        for (std::thread &t : tills)
            t.join();
        // Taken after the joins, so saves that ran past stop are covered by the time as well as by
        // the count.
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        if (failed) {
            state.SkipWithError("a save failed");
            return;
        }
        // Every acknowledged bill once, its lines once, the stock moved by exactly them.
        const qint64 bills = s.set.scalar(QStringLiteral("SELECT COUNT(*) FROM D712 WHERE NOID >= '200'")).toLongLong();
        const qint64 lines = s.set.scalar(QStringLiteral("SELECT COUNT(*) FROM D712A WHERE NOID >= '200'")).toLongLong();
        const qint64 moved = s.set.scalar(QStringLiteral("SELECT SUM(1000000 - K2) FROM D1802 WHERE WL_ID LIKE 'P%' AND CK_ID = '02'")).toLongLong();
        if (bills != acked || lines != acked * kLines || moved != acked * perBill) {
            state.SkipWithError("stored bills differ from the acknowledged ones");
            return;
        }
        state.counters["bills_per_s"] = double(acked) / took.count();
        state.counters["acked"] = double(acked);
    }
}
// One iteration only: a second pass would offer the same numbers again and count the bills of the
// first.
BENCHMARK(BM_FiftyTillsOverLoopback)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_BareWriterRate(benchmark::State &state)
{
    QTemporaryDir dir;
    BareBillWriter w(dir.filePath(QStringLiteral("bare.db")), false);
    const TPosBill b = bill();
    for (auto _ : state) {
        // Doubles as the next bill number, so the primary key does not repeat within the run.
        long saved = 0;
        const auto start = std::chrono::steady_clock::now();
        const auto stop = start + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < stop) {
            if (!w.save(noid(101, int(saved)), b)) {
                state.SkipWithError("bare save failed");
                return;
            }
            ++saved;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        state.counters["bills_per_s"] = double(saved) / took.count();
    }
}
// One iteration here too, since saved would start again at 0 while the table keeps its rows.
BENCHMARK(BM_BareWriterRate)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
