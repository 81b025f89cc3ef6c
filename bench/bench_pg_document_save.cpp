// A 20-line purchase receipt saved on PostgreSQL: through the PostgreSQL engine (the batch the
// entry window writes, the stock triggers, the end-of-batch stock check) beside the true limit, a
// bare libpq transaction storing the same head and lines into plain tables without triggers:
// statements prepared once, values bound, one transaction, the statements pipelined (one round
// trip), the same loopback TCP. Target: the engine at most 2 times the bare transaction.
// The cluster is a throw-away one (scripts/pgcluster.sh) with fsync, synchronous_commit and
// full_page_writes on. The counter median_us is the median of 200 saves after 20 warm-up saves.

#include "platform/server/engine.h"
#include "platform/testutil/documentbatch.h"
#include "platform/testutil/pgcluster.h"
#include "platform/testutil/testaccountset.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace zarvo;
using namespace zarvo::testutil;

namespace {

// These passes are run and timed like the others but left out of the median.
constexpr int kWarmUp = 20;
constexpr int kMeasured = 200;

// One cluster for the whole run.
struct Cluster {
    QTemporaryDir dir;
    PgCluster cluster;
    QString error;
    bool ok = false;
    // The error text of whichever step failed stays in the struct, and the benchmarks show it when
    // they skip.
    Cluster()
    {
        const QString state = dir.filePath(QStringLiteral("state"));
        // The path compiled in is only a default: a value already in the environment wins. It is
        // set before the first script call.
        if (qEnvironmentVariableIsEmpty("ZARVO_SOURCE_DIR"))
            qputenv("ZARVO_SOURCE_DIR", ZARVO_SOURCE_DIR_PATH);
        ok = pgClusterScript(QStringLiteral("start"), state, &error)
            && pgCluster(&cluster, &error, state);
    }
    // Runs before the members are destroyed, so the state folder still exists when the stop script
    // is given its path.
    ~Cluster()
    {
        QString ignored;
        if (ok)
            pgClusterScript(QStringLiteral("stop"), dir.filePath(QStringLiteral("state")), &ignored);
    }
};

Cluster &cluster()
{
    // Started by the first benchmark that asks and shared by the next. As a static it is
    // destroyed, and so stopped, at normal process exit.
    static Cluster c;
    return c;
}

// Keys run from G000 to G009. receipt() builds its goods keys with the same width and padding, so
// the two formats have to change together.
QString stylesSql()
{
    QString sql;
    for (int i = 0; i < 10; ++i)
        sql += QStringLiteral("INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, DW_NAME, M_ID, PP_ID, "
                              "WL_YS, CHECK_KC, TMI, KC, DJ, MONEY, USER_ID) VALUES ('G%1', 'G%1', "
                              "'bench', 'pc', '01', '001', 1, 0, 2, 0, 0, 0, 'admin');\n")
                   .arg(i, 3, 10, QLatin1Char('0'));
    return sql;
}

Document receipt(int n)
{
    Document doc;
    // The number is padded to nine digits, so 1 becomes B000000001: ten characters, within the
    // twelve of NOID. A different n gives a different key, which the primary key of the bare head
    // table requires.
    doc.noid = QStringLiteral("B%1").arg(n, 9, 10, QLatin1Char('0'));
    doc.ckId = QStringLiteral("01");
    doc.partner = QStringLiteral("S01");
    for (int l = 0; l < 20; ++l) {
        DocumentLine line;
        line.kId = QStringLiteral("G%1").arg(l / 2, 3, 10, QLatin1Char('0'));
        line.colId = l % 2 ? QStringLiteral("02") : QStringLiteral("01");
        line.qty = {1 + l % 3, 2, 0, 1};
        line.price = QStringLiteral("12.50");
        doc.lines.append(line);
    }
    return doc;
}

// Times each pass by hand and, when it goes out of scope at the end of the benchmark function,
// writes the median into the state's counters. It keeps a reference to the state, so it must not
// outlive it.
class Timer {
public:
    explicit Timer(benchmark::State &state) : m_state(state) {}
    ~Timer()
    {
        // A run that broke off during the warm-up has nothing to take a median of and gets no
        // counter.
        if (int(m_times.size()) <= kWarmUp)
            return;
        std::vector<double> measured(m_times.begin() + kWarmUp, m_times.end());
        // Puts the middle value in place without sorting the rest. Of 200 times it is the one at
        // index 100, the upper of the two middle ones; the factor 1e6 turns seconds into
        // microseconds.
        std::nth_element(measured.begin(), measured.begin() + measured.size() / 2, measured.end());
        m_state.counters["median_us"] = measured[measured.size() / 2] * 1e6;
    }
    // Only the call of f lies between the two clock readings. The time goes both to the library,
    // which needs it for UseManualTime, and to the list behind the median. The library's own
    // average therefore includes the warm-up passes.
    template <typename F> bool time(F f)
    {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = f();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        m_state.SetIterationTime(took.count());
        m_times.push_back(took.count());
        return ok;
    }

private:
    benchmark::State &m_state;
    std::vector<double> m_times;
};

void BM_PgSaveThroughEngine(benchmark::State &state)
{
    Cluster &c = cluster();
    if (!c.ok) {
        state.SkipWithError(qPrintable(c.error));
        return;
    }
    TestAccountSet set(pgSettings(c.cluster), QStringLiteral("bench"));
    if (!set.isValid() || set.run(stylesSql()) != QLatin1String("Y")) {
        state.SkipWithError("account set not made");
        return;
    }
    // A first receipt makes the stock rows, as in the SQLite benchmark.
    set.run(saveBatch(DocumentKind::PurchaseReceipt, receipt(0), false));
    Timer timer(state);
    // Number 0 went to the receipt that made the stock rows, so the loop's first one is 1.
    int n = 0;
    for (auto _ : state) {
        // Writing the batch text stays outside the timed call; only its execution is measured.
        const QString batch = saveBatch(DocumentKind::PurchaseReceipt, receipt(++n), false);
        if (!timer.time([&] { return set.run(batch) == QLatin1String("Y"); })) {
            state.SkipWithError("save refused");
            return;
        }
    }
}

// The bare side: plain tables, prepared statements, bound values, pipelined, one transaction.
class BarePgWriter {
public:
    // Each early return leaves m_ok false. If the database cannot be made, m_conn is still null,
    // which PQfinish accepts.
    explicit BarePgWriter(const QString &connection, const QString &database)
    {
        QString error;
        if (!createPostgresDatabase(connection, database, &error))
            return;
        const QByteArray conn = connection.toUtf8();
        const QByteArray db = database.toUtf8();
        // With the last argument of PQconnectdbParams set to 1, the first dbname is expanded as a
        // whole connection string. The second is taken as a plain name and, coming later,
        // overrides the database in that string.
        const char *keys[] = {"dbname", "dbname", nullptr};
        const char *values[] = {conn.constData(), db.constData(), nullptr};
        m_conn = PQconnectdbParams(keys, values, 1);
        if (PQstatus(m_conn) != CONNECTION_OK)
            return;
        // Several statements in one PQexec run as a single transaction and return one result, that
        // of the last or of the one that failed. A single status check therefore covers both
        // tables and the index.
        PGresult *r = PQexec(m_conn,
            "CREATE TABLE D8101 (T smallint, NOID varchar(12) PRIMARY KEY, KH_GYS_ID varchar(10), "
            "CK_ID varchar(4), BDATE varchar(19), SEND_ID varchar(4), send_no varchar(20), "
            "YW_ID varchar(4), JY_ID varchar(2), USER_ID varchar(10), NOTE varchar(100), "
            "TOLMONEY numeric(18,2));"
            "CREATE TABLE D8101A (NOID varchar(12), WL_ID varchar(20), K_ID varchar(17), "
            "COL_ID varchar(3), CK_ID varchar(4), S0 integer, S1 integer, S2 integer, S3 integer, "
            "S4 integer, S5 integer, S6 integer, S7 integer, S8 integer, S9 integer, "
            "DJ numeric(18,4), MONEY numeric(18,2), NOTE varchar(50));"
            "CREATE INDEX IX_D8101A_NOID ON D8101A (NOID)");
        const bool made = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        m_ok = made && prepare("head",
                               "INSERT INTO D8101 (T, NOID, KH_GYS_ID, CK_ID, BDATE, SEND_ID, "
                               "send_no, YW_ID, JY_ID, USER_ID, NOTE, TOLMONEY) VALUES ($1, $2, "
                               "$3, $4, $5, '01', '', '01', '1', 'admin', '', $6)")
            && prepare("line",
                       "INSERT INTO D8101A (NOID, WL_ID, K_ID, COL_ID, CK_ID, S0, S1, S2, S3, S4, "
                       "S5, S6, S7, S8, S9, DJ, MONEY, NOTE) VALUES ($1, $2, $3, $4, $5, $6, $7, "
                       "$8, $9, $10, $11, $12, $13, $14, $15, $16, $17, '')");
    }
    ~BarePgWriter() { PQfinish(m_conn); }
    bool isValid() const { return m_ok; }

    // Queues everything without waiting, then reads the answers in the order sent. For 20 lines
    // that is 23 statements: begin, head, twenty lines and commit.
    bool save(const Document &doc)
    {
        if (PQenterPipelineMode(m_conn) != 1)
            return false;
        int sent = 0;
        // The null lengths argument means text values, which must end in a zero byte, as a
        // QByteArray's data does. libpq copies the values while sending, so the vectors may be
        // temporary.
        auto send = [&](const char *name, const std::vector<QByteArray> &v) {
            std::vector<const char *> p(v.size());
            for (size_t i = 0; i < v.size(); ++i)
                p[i] = v[i].constData();
            ++sent;
            return PQsendQueryPrepared(m_conn, name, int(p.size()), p.data(), nullptr, nullptr, 0) == 1;
        };
        // PQsendQueryParams is used even without parameters because PQsendQuery is not allowed in
        // pipeline mode.
        bool ok = PQsendQueryParams(m_conn, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        ++sent;
        double total = 0;
        for (const DocumentLine &l : doc.lines)
            total += l.total() * l.price.toDouble();
        // Fixed notation with two decimals suits the numeric(18,2) column; the default format
        // keeps only six significant digits and would turn 12345.67 into 12345.7.
        ok = ok && send("head", {QByteArray::number(doc.state.toInt()), doc.noid.toUtf8(),
                                 doc.partner.toUtf8(), doc.ckId.toUtf8(), doc.bdate.toUtf8(),
                                 QByteArray::number(total, 'f', 2)});
        for (const DocumentLine &l : doc.lines) {
            std::vector<QByteArray> v{doc.noid.toUtf8(), l.wlId().toUtf8(), l.kId.toUtf8(),
                                      l.colId.toUtf8(), doc.ckId.toUtf8()};
            // The order of the vector is the parameter order. Four quantities fill $6 to $9 and
            // zeros follow up to $15, so that price and amount land on $16 and $17.
            for (int s = 0; s < 10; ++s)
                v.push_back(QByteArray::number(s < l.qty.size() ? l.qty.at(s) : 0));
            const double price = l.price.toDouble();
            v.push_back(QByteArray::number(price, 'f', 4));
            v.push_back(QByteArray::number(l.total() * price, 'f', 2));
            ok = ok && send("line", v);
        }
        ok = ok && PQsendQueryParams(m_conn, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        ++sent;
        // Flushes what is queued and marks the end of the pipeline, up to which the server skips
        // the remaining statements after an error.
        ok = ok && PQpipelineSync(m_conn) == 1;
        // Every statement's result, each followed by a NULL; then the sync's.
        for (int i = 0; i < sent; ++i) {
            while (PGresult *r = PQgetResult(m_conn)) {
                const ExecStatusType st = PQresultStatus(r);
                // A failure is only noted, not returned at once: the remaining results have to be
                // read before the connection can leave pipeline mode.
                if (st != PGRES_COMMAND_OK)
                    ok = false;
                PQclear(r);
            }
        }
        // The sync's result comes once and without a NULL after it, hence a single read instead of
        // a loop.
        if (PGresult *r = PQgetResult(m_conn)) {
            ok = ok && PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            PQclear(r);
        }
        PQexitPipelineMode(m_conn);
        return ok;
    }

private:
    bool prepare(const char *name, const char *sql)
    {
        // No parameter types are given, so the server infers them from the columns. The name
        // belongs to this connection, the one save() uses.
        PGresult *r = PQprepare(m_conn, name, sql, 0, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        return ok;
    }

    PGconn *m_conn = nullptr;
    bool m_ok = false;
};

void BM_PgSaveBareLibpq(benchmark::State &state)
{
    Cluster &c = cluster();
    if (!c.ok) {
        state.SkipWithError(qPrintable(c.error));
        return;
    }
    // A database of its own on the same server, so its tables D8101 and D8101A stay apart from the
    // engine's.
    BarePgWriter bare(c.cluster.connection, freshDatabaseName());
    if (!bare.isValid()) {
        state.SkipWithError("bare tables not made");
        return;
    }
    Timer timer(state);
    int n = 0;
    for (auto _ : state) {
        const Document doc = receipt(++n);
        if (!timer.time([&] { return bare.save(doc); })) {
            state.SkipWithError("bare save failed");
            return;
        }
    }
}

} // namespace

// A fixed count makes 220 passes, enough for the warm-up and the 200 measured saves. UseManualTime
// makes the library take the times that Timer reports.
BENCHMARK(BM_PgSaveThroughEngine)->UseManualTime()->Iterations(kWarmUp + kMeasured)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PgSaveBareLibpq)->UseManualTime()->Iterations(kWarmUp + kMeasured)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
