// The receivables ledger summary (SYS_YS @PARAM=0) over 500 customers, a year of documents on
// account (sales on account and sales returns settled by offset) and receipts, for March: through
// the window's path in process (the command the filter builds, OpenSqlPage, the server module,
// the procedure) beside the bare aggregate (the same sums per customer, hand-written, prepared
// once through the SQLite C library in the same process). Sizes: 200,000 documents with 50,000
// receipts, and half of each.
#include "modules/settlement/windows/settlementsql.h"

#include "windowsession.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>

namespace {

const QString kPassword = QStringLiteral("bench-pw");

// 500 customers with an opening balance; `docs` heads (90% sales on account, 10% returns by
// offset) and `receipts` receipts, dated over 2026. No lines: the ledger reads the heads.
QString dataSql(int docs, int receipts)
{
    return QStringLiteral(
               "CREATE TEMP TABLE N (I INTEGER PRIMARY KEY);"
               "WITH RECURSIVE C(I) AS (SELECT 0 UNION ALL SELECT I+1 FROM C WHERE I < {COUNT}) "
               "INSERT INTO N SELECT I FROM C;"
               "INSERT INTO D1102 (KH_GYS_ID, KG_NAME, BEGIN_MONEY) SELECT printf('C%03d', I), "
               "'CUST' || I, I % 7 * 10 FROM N WHERE I < 500;"
               "INSERT INTO D8201 (NOID, T, KH_GYS_ID, CK_ID, BDATE, YW_ID, JY_ID, TOLMONEY) "
               "SELECT printf('S%09d', I), 1, printf('C%03d', I % 500), '01', date('2026-01-01', "
               "'+' || (I % 365) || ' days'), '01', '2', 100 + I % 50 FROM N WHERE I < {DOCS} AND "
               "I % 10 <> 9;"
               "INSERT INTO D8202 (NOID, T, KH_GYS_ID, CK_ID, BDATE, YW_ID, JY_ID, TOLMONEY) "
               "SELECT printf('Q%09d', I), 1, printf('C%03d', I % 500), '01', date('2026-01-01', "
               "'+' || (I % 365) || ' days'), '01', '0', 20 + I % 10 FROM N WHERE I < {DOCS} AND "
               "I % 10 = 9;"
               "INSERT INTO D631 (T, NOID, KH_GYS_ID, JY_KM, KM_ID, JY_ID, MONEY, BDATE, USER_ID) "
               "SELECT 1, printf('R%09d', I), printf('C%03d', I % 500), I % 3, '1001', '1', 50 + "
               "I % 30, date('2026-01-01', '+' || (I % 365) || ' days'), 'admin' FROM N WHERE I < "
               "{RECEIPTS};"
               "DROP TABLE N;")
        .replace(QStringLiteral("{COUNT}"), QString::number(qMax(docs, receipts)))
        .replace(QStringLiteral("{DOCS}"), QString::number(docs))
        .replace(QStringLiteral("{RECEIPTS}"), QString::number(receipts));
}

struct LedgerData {
    std::unique_ptr<zarvo::testutil::TestAccountSet> set;
    std::unique_ptr<zarvo::TDmServer> server;
    sqlite3 *bare = nullptr;
    QString shown;
    bool ok = false;
};

// One account set per size, made once; the window session started on first use.
LedgerData &data(benchmark::State &state, int docs)
{
    static std::map<int, std::unique_ptr<LedgerData>> sets;
    auto &slot = sets[docs];
    if (slot)
        return *slot;
    slot = std::make_unique<LedgerData>();
    LedgerData &d = *slot;
    d.set = std::make_unique<zarvo::testutil::TestAccountSet>(kPassword);
    d.server = std::make_unique<zarvo::TDmServer>();
    d.ok = zarvo::bench::startWindowSession(state, *d.set, *d.server, kPassword,
                                            dataSql(docs, docs / 4), d.shown);
    if (d.ok)
        sqlite3_open_v2(d.set->path().toUtf8().constData(), &d.bare, SQLITE_OPEN_READONLY,
                        nullptr);
    return d;
}

// The same sums per customer: opening at the start, debits − offsets and credits of the range.
const char *kBareSummary =
    "SELECT P.KH_GYS_ID, P.KG_NAME, round(P.BEGIN_MONEY + coalesce(S.PA, 0), 2) AS A, "
    "round(coalesce(S.RB, 0), 2) AS B, round(coalesce(S.RC, 0), 2) AS C FROM D1102 P LEFT JOIN "
    "(SELECT KH_GYS_ID, SUM(PA) AS PA, SUM(RB) AS RB, SUM(RC) AS RC FROM ("
    "SELECT KH_GYS_ID, CASE WHEN BDATE < ?1 THEN TOLMONEY ELSE 0 END AS PA, CASE WHEN BDATE >= ?1 "
    "THEN TOLMONEY ELSE 0 END AS RB, 0 AS RC FROM D8201 WHERE JY_ID = '2' AND BDATE < ?2 "
    "UNION ALL SELECT KH_GYS_ID, CASE WHEN BDATE < ?1 THEN -TOLMONEY ELSE 0 END, CASE WHEN BDATE "
    ">= ?1 THEN -TOLMONEY ELSE 0 END, 0 FROM D8202 WHERE JY_ID = '0' AND BDATE < ?2 "
    "UNION ALL SELECT KH_GYS_ID, CASE WHEN BDATE < ?1 THEN -MONEY ELSE 0 END, 0, CASE WHEN BDATE "
    ">= ?1 THEN MONEY ELSE 0 END FROM D631 WHERE BDATE < ?2) GROUP BY KH_GYS_ID) S ON "
    "S.KH_GYS_ID = P.KH_GYS_ID ORDER BY P.KH_GYS_ID";

void BM_LedgerSummary_Window(benchmark::State &state)
{
    LedgerData &d = data(state, int(state.range(0)));
    if (!d.ok)
        return;
    zarvo::settlement::SettlementReportChoice c;
    c.from = QDate(2026, 3, 1);
    c.to = QDate(2026, 3, 31);
    const QString sql = zarvo::settlement::ledgerCommand(zarvo::settlement::receivables(), 0, c);
    zarvo::Dataset ds;
    for (auto _ : state) {
        if (!OpenSqlPage(ds, QStringLiteral("633"), sql, 0, 0, QString(), QString())) {
            state.SkipWithError(qPrintable(d.shown));
            break;
        }
    }
    state.counters["rows"] = double(ds.rowCount());
}

void BM_LedgerSummary_Bare(benchmark::State &state)
{
    LedgerData &d = data(state, int(state.range(0)));
    if (!d.ok || !d.bare)
        return;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(d.bare, kBareSummary, -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(d.bare));
        return;
    }
    sqlite3_bind_text(st, 1, "2026-03-01", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, "2026-04-01", -1, SQLITE_STATIC);
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        sqlite3_reset(st);
    }
    state.counters["rows"] = double(rows);
    sqlite3_finalize(st);
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_LedgerSummary_Window)->Apply(sizes);
BENCHMARK(BM_LedgerSummary_Bare)->Apply(sizes);

} // namespace

int main(int argc, char **argv)
{
    return zarvo::bench::runWindowBenchmarks(argc, argv);
}
