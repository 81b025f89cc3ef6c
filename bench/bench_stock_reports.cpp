// The stock reports over a year of document lines and about 200,000 stock rows (5,000 styles in
// two colours, 20 warehouses): the movement summary 253 by style over the last month (its
// opening over every earlier movement) and the stock query 255 in summary mode, each through the
// window's data path in process (the call text the dialog builds, opensql, the server module,
// SYS_ZM), beside the bare query (the same rows and grouping in one hand-written SELECT through
// the SQLite C library, prepared once, values bound, in the same process). Sizes 1,000,000 and
// 2,000,000 lines (ZARVO_BENCH_LINES overrides the larger).
#include "stockreportdata.h"

#include "modules/trade/windows/stockreportsql.h"

namespace {

using namespace benchdata;

// One arm of the bare movement union: goods colour, kind, date, signed quantity and cost.
#define ARM(KIND, LINES, HEADS, SIGN, DATE, STATE)                                                  \
    "SELECT A.WL_ID AS WL_ID, " KIND " AS KIND, " DATE " AS BDATE, " SIGN                              \
    "(A.S0+A.S1+A.S2+A.S3+A.S4+A.S5+A.S6+A.S7+A.S8+A.S9) AS Q, " SIGN "A.MONEY AS M FROM " LINES       \
    " A JOIN " HEADS " H ON H.NOID = A.NOID WHERE H." STATE " = 1 AND " DATE " < ?2 "

// The bare movement summary by style: opening (stock rows + earlier movements), receipts and
// issues of the month by kind, closing; amounts by the lines' cost.
const char *kBareMoveSummary =
    "WITH MV AS (" ARM("11", "D8101A", "D8101", "", "H.BDATE", "T") " UNION ALL "
    ARM("55", "D8102A", "D8102", "-", "H.BDATE", "T") " UNION ALL "
    ARM("54", "D8201A", "D8201", "-", "H.BDATE", "T") " UNION ALL "
    ARM("14", "D8202A", "D8202", "", "H.BDATE", "T") " UNION ALL "
    ARM("53", "D8303A", "D8303", "-", "H.BDATE", "T") " UNION ALL "
    ARM("12", "D8303A", "D8303", "", "H.BDATE", "T") " UNION ALL "
    ARM("60", "D712A", "D712", "-", "substr(H.BDATE, 1, 10)", "F") "), "
    "G AS (SELECT WL_ID, sum(CASE WHEN BDATE < ?1 THEN Q ELSE 0 END) AS BQ, "
    "sum(CASE WHEN BDATE < ?1 THEN M ELSE 0 END) AS BM, "
    "sum(CASE WHEN BDATE >= ?1 AND KIND IN (11, 12, 14) THEN Q ELSE 0 END) AS IQ, "
    "sum(CASE WHEN BDATE >= ?1 AND KIND IN (11, 12, 14) THEN M ELSE 0 END) AS IM, "
    "sum(CASE WHEN BDATE >= ?1 AND KIND IN (53, 54, 55, 60) THEN -Q ELSE 0 END) AS OQ, "
    "sum(CASE WHEN BDATE >= ?1 AND KIND IN (53, 54, 55, 60) THEN -M ELSE 0 END) AS OM "
    "FROM MV GROUP BY WL_ID), "
    "ST AS (SELECT WL_ID, sum(B0+B1+B2+B3+B4+B5+B6+B7+B8+B9) AS BQ, sum(BEGIN_MONEY) AS BM FROM D1802 "
    "GROUP BY WL_ID), "
    "A AS (SELECT WL_ID, BQ, BM, 0 AS IQ, 0 AS IM, 0 AS OQ, 0 AS OM FROM ST UNION ALL "
    "SELECT WL_ID, BQ, BM, IQ, IM, OQ, OM FROM G) "
    "SELECT W.K_ID, max(S.WL_NAME), max(P.PP_NAME), max(S.DW_NAME), sum(A.BQ), sum(A.BM), sum(A.IQ), "
    "sum(A.IM), sum(A.OQ), sum(A.OM), sum(A.BQ) + sum(A.IQ) - sum(A.OQ), sum(A.BM) + sum(A.IM) - sum(A.OM) "
    "FROM A JOIN D1801 W ON W.WL_ID = A.WL_ID JOIN D1800 S ON S.K_ID = W.K_ID "
    "LEFT JOIN D1009 P ON P.PP_ID = S.PP_ID GROUP BY W.K_ID ORDER BY W.K_ID";

// The bare stock summary: the same goods colours, names and sums.
const char *kBareStockSummary =
    "SELECT D1800.K_ID, D1005.COL_ID, D1800.M_ID, D1005.COL_NAME, D1800.WL_NAME, D1800.DW_NAME, "
    "D1009.PP_NAME, SUM(K.K0), SUM(K.K1), SUM(K.K2), SUM(K.K3), SUM(K.K4), SUM(K.K5), SUM(K.K6), "
    "SUM(K.K7), SUM(K.K8), SUM(K.K9), SUM(K.K0+K.K1+K.K2+K.K3+K.K4+K.K5+K.K6+K.K7+K.K8+K.K9), D1800.PFJ, "
    "SUM((K.K0+K.K1+K.K2+K.K3+K.K4+K.K5+K.K6+K.K7+K.K8+K.K9)*D1800.PFJ), D1800.DJ, "
    "SUM((K.K0+K.K1+K.K2+K.K3+K.K4+K.K5+K.K6+K.K7+K.K8+K.K9)*D1800.DJ) "
    "FROM D1801 JOIN D1802 K ON K.WL_ID = D1801.WL_ID JOIN D1800 ON D1800.K_ID = D1801.K_ID "
    "LEFT JOIN D1009 ON D1009.PP_ID = D1800.PP_ID JOIN D1005 ON D1005.COL_ID = D1801.COL_ID "
    "GROUP BY D1800.K_ID, D1005.COL_ID, D1800.M_ID, D1800.PFJ, D1005.COL_NAME, D1009.PP_NAME, "
    "D1800.WL_NAME, D1800.DW_NAME, D1800.DJ "
    "HAVING SUM(K.K0+K.K1+K.K2+K.K3+K.K4+K.K5+K.K6+K.K7+K.K8+K.K9) > ?1 ORDER BY D1800.K_ID, D1005.COL_ID";

void runBare(benchmark::State &state, const char *sql, std::function<void(sqlite3_stmt *)> bind)
{
    StockData &d = data(int(state.range(0)));
    if (!d.error.isEmpty() || !d.bare) {
        state.SkipWithError(qPrintable(d.error));
        return;
    }
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(d.bare, sql, -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(d.bare));
        return;
    }
    bind(st);
    qint64 rows = 0;
    for (auto _ : state)
        rows = stepAll(st);
    state.counters["rows"] = double(rows);
    sqlite3_finalize(st);
}

void runWindowPath(benchmark::State &state, const QString &key, const QString &sql)
{
    StockData &d = data(int(state.range(0)));
    if (!d.error.isEmpty() || !useServer(d)) {
        state.SkipWithError(qPrintable(d.error.isEmpty() ? QStringLiteral("log-in") : d.error));
        return;
    }
    zarvo::Dataset ds;
    for (auto _ : state) {
        if (!opensql(ds, key, sql)) {
            state.SkipWithError("read refused");
            break;
        }
    }
    state.counters["rows"] = double(ds.rowCount());
    zarvo::resetDataChannel();
    zarvo::setMessageBoxHandler({});
}

void BM_Movement253_LastMonth_Window(benchmark::State &s)
{
    zarvo::trade::StockMoveChoice c;
    c.layout = 1;
    c.period = {QDate(2026, 12, 1), QDate(2026, 12, 31)};
    c.onlyMoved = false;
    runWindowPath(s, QStringLiteral("253"), zarvo::trade::stockMoveCall(c) + QStringLiteral(",@param2=1"));
}
void BM_Movement253_LastMonth_Bare(benchmark::State &s)
{
    runBare(s, kBareMoveSummary, [](sqlite3_stmt *st) {
        sqlite3_bind_text(st, 1, "2026-12-01", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, "2027-01-01", -1, SQLITE_STATIC);
    });
}
void BM_Stock255_Summary_Window(benchmark::State &s)
{
    zarvo::trade::StockQueryChoice c;
    c.summary = true;
    c.onlyStock = true;
    runWindowPath(s, QStringLiteral("255"), zarvo::trade::stockQuerySql(c));
}
void BM_Stock255_Summary_Bare(benchmark::State &s)
{
    runBare(s, kBareStockSummary, [](sqlite3_stmt *st) { sqlite3_bind_int(st, 1, 0); });
}

BENCHMARK(BM_Movement253_LastMonth_Window)->Apply(sizes);
BENCHMARK(BM_Movement253_LastMonth_Bare)->Apply(sizes);
BENCHMARK(BM_Stock255_Summary_Window)->Apply(sizes);
BENCHMARK(BM_Stock255_Summary_Bare)->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
