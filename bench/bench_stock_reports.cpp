// The stock reports over a year of document lines and about 200,000 stock rows (5,000 styles in
// two colours, 20 warehouses): the movement summary 253 by style over the last month (its
// opening over every earlier movement) and the stock query 255 in summary mode, each through the
// window's data path in process (the call text the dialog builds, opensql, the server module,
// SYS_ZM), beside the bare query (the same rows and grouping in one hand-written SELECT through
// the SQLite C library, prepared once, values bound, in the same process). Sizes 1,000,000 and
// 2,000,000 lines (ZARVO_BENCH_LINES overrides the larger).
#include "modules/trade/windows/stockreportsql.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/server/channel.h"
#include "platform/server/dmserver.h"
#include "platform/testutil/testaccountset.h"

#include <QApplication>
#include <QFileInfo>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>

namespace {

const QString kPassword = QStringLiteral("bench-pw");

QApplication &app()
{
    static int argc = 1;
    static char name[] = "bench_stock_reports";
    static char *argv[] = {name, nullptr};
    static QApplication *a = new QApplication(argc, argv);
    return *a;
}

// Master rows, every stock row with an opening of 5 in size 1, and `lines` document lines, 10
// per document: 40% sales, 20% bills, 25% receipts, 5% each sales returns, purchase returns and
// transfers, dated over 2026, approved. The stock triggers are dropped first: the reports read
// the lines, and moving the stock rows would only slow the making.
QString dataSql(int lines)
{
    const int docs = lines / 10;
    return QStringLiteral(
               "CREATE TEMP TABLE N (I INTEGER PRIMARY KEY);"
               "WITH RECURSIVE C(I) AS (SELECT 0 UNION ALL SELECT I+1 FROM C WHERE I < {COUNT}) "
               "INSERT INTO N SELECT I FROM C;"
               "INSERT INTO D1007 (CK_ID, CK_NAME) SELECT printf('W%02d', I), 'WH' || I FROM N WHERE I < 20;"
               "INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, DW_NAME, M_ID, PP_ID, TMI, DJ, PFJ) "
               "SELECT printf('K%04d', I), printf('K%04d', I), 'STYLE' || I, 'PC', '01', '001', 2, 20, 50 "
               "FROM N WHERE I < 5000;"
               "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) SELECT printf('K%04d', N.I) || C.COL_ID, "
               "printf('K%04d', N.I), C.COL_ID FROM N, D1005 C WHERE N.I < 5000 AND C.COL_ID IN ('01', '02');"
               "INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, B1, K1, BEGIN_MONEY) SELECT W.WL_ID, H.CK_ID, 1, 5, "
               "5, 100 FROM D1801 W, D1007 H WHERE H.CK_ID LIKE 'W%';"
               "INSERT INTO D1102 (KH_GYS_ID, KG_NAME) VALUES ('C001', 'CUST');"
               "INSERT INTO D1103 (KH_GYS_ID, KG_NAME) VALUES ('V01', 'SUP');"
               "CREATE TEMP TABLE H AS SELECT I, CASE WHEN I % 20 < 8 THEN 'S' WHEN I % 20 < 12 THEN 'B' "
               "WHEN I % 20 < 17 THEN 'R' WHEN I % 20 = 17 THEN 'Q' WHEN I % 20 = 18 THEN 'P' ELSE 'T' END "
               "AS KIND, printf('N%09d', I) AS NOID, date('2026-01-01', '+' || (I % 365) || ' days') AS BDATE, "
               "printf('W%02d', I % 20) AS CK, printf('W%02d', (I + 1) % 20) AS CKIN FROM N WHERE I < {DOCS};"
               "INSERT INTO D8201 (NOID, T, KH_GYS_ID, CK_ID, BDATE, JY_ID) SELECT NOID, 1, 'C001', CK, BDATE, "
               "'1' FROM H WHERE KIND = 'S';"
               "INSERT INTO D8202 (NOID, T, KH_GYS_ID, CK_ID, BDATE, JY_ID) SELECT NOID, 1, 'C001', CK, BDATE, "
               "'1' FROM H WHERE KIND = 'Q';"
               "INSERT INTO D8101 (NOID, T, KH_GYS_ID, CK_ID, BDATE, JY_ID) SELECT NOID, 1, 'V01', CK, BDATE, "
               "'1' FROM H WHERE KIND = 'R';"
               "INSERT INTO D8102 (NOID, T, KH_GYS_ID, CK_ID, BDATE, JY_ID) SELECT NOID, 1, 'V01', CK, BDATE, "
               "'0' FROM H WHERE KIND = 'P';"
               "INSERT INTO D8303 (NOID, T, CK_ID, CK_ID_IN, BDATE, Y) SELECT NOID, 1, CK, CKIN, BDATE, 1 "
               "FROM H WHERE KIND = 'T';"
               "INSERT INTO D712 (NOID, CK_ID, ZD_ID, BDATE, F) SELECT NOID, CK, '001', BDATE || ' 12:00:00', 1 "
               "FROM H WHERE KIND = 'B';"
               "CREATE TEMP TABLE L AS SELECT H.KIND, H.NOID, H.CK, H.CKIN, printf('K%04d', (H.I * 7 + J.I) % 5000) "
               "AS K, CASE WHEN (H.I + J.I) % 2 = 0 THEN '01' ELSE '02' END AS C, 1 + (H.I + J.I) % 3 AS Q "
               "FROM H, N J WHERE J.I < 10;"
               "INSERT INTO D8201A (NOID, WL_ID, K_ID, COL_ID, CK_ID, S1, SJ, SMONEY, DJ, MONEY) SELECT NOID, "
               "K || C, K, C, CK, Q, 45, 45 * Q, 20, 20 * Q FROM L WHERE KIND = 'S';"
               "INSERT INTO D8202A (NOID, WL_ID, K_ID, COL_ID, CK_ID, S1, SJ, SMONEY, DJ, MONEY) SELECT NOID, "
               "K || C, K, C, CK, Q, 45, 45 * Q, 20, 20 * Q FROM L WHERE KIND = 'Q';"
               "INSERT INTO D8101A (NOID, WL_ID, K_ID, COL_ID, CK_ID, S1, DJ, MONEY) SELECT NOID, K || C, K, C, "
               "CK, Q, 20, 20 * Q FROM L WHERE KIND = 'R';"
               "INSERT INTO D8102A (NOID, WL_ID, K_ID, COL_ID, CK_ID, S1, SJ, SMONEY, DJ, MONEY) SELECT NOID, "
               "K || C, K, C, CK, Q, 20, 20 * Q, 20, 20 * Q FROM L WHERE KIND = 'P';"
               "INSERT INTO D8303A (NOID, WL_ID, K_ID, COL_ID, CK_ID, CK_ID_IN, S1, Y1, DJ, MONEY) SELECT NOID, "
               "K || C, K, C, CK, CKIN, Q, Q, 20, 20 * Q FROM L WHERE KIND = 'T';"
               "INSERT INTO D712A (NOID, WL_ID, CK_ID, S1, SJ, SMONEY, DJ, MONEY) SELECT NOID, K || C, CK, Q, "
               "48, 48 * Q, 20, 20 * Q FROM L WHERE KIND = 'B';"
               "DROP TABLE L; DROP TABLE H; DROP TABLE N;")
        .replace(QStringLiteral("{COUNT}"), QString::number(qMax(docs, 5000)))
        .replace(QStringLiteral("{DOCS}"), QString::number(docs));
}

struct StockData {
    std::unique_ptr<zarvo::testutil::TestAccountSet> set;
    std::unique_ptr<zarvo::TDmServer> server;
    sqlite3 *bare = nullptr;
    QString error;
};

StockData &data(int lines)
{
    static std::map<int, std::unique_ptr<StockData>> sets;
    auto &slot = sets[lines];
    if (slot)
        return *slot;
    slot = std::make_unique<StockData>();
    StockData &d = *slot;
    app();
    d.set = std::make_unique<zarvo::testutil::TestAccountSet>(kPassword);
    if (!d.set->isValid()) {
        d.error = d.set->error();
        return d;
    }
    zarvo::ResultSet triggers;
    QString error;
    d.set->engine().query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='trigger'"), &triggers,
                          &error);
    QString drop;
    for (const auto &row : triggers.rows)
        drop += QStringLiteral("DROP TRIGGER \"") + row.at(0).toString() + QStringLiteral("\";");
    const QString answer = d.set->run(drop + dataSql(lines) + QStringLiteral("ANALYZE;"));
    if (answer != QLatin1String("Y")) {
        d.error = answer;
        return d;
    }
    sqlite3_open_v2(d.set->path().toUtf8().constData(), &d.bare, SQLITE_OPEN_READONLY, nullptr);
    return d;
}

bool useServer(StockData &d)
{
    d.server = std::make_unique<zarvo::TDmServer>();
    d.server->setDataDir(d.set->folder());
    zarvo::setDataChannel(std::make_shared<zarvo::InProcessChannel>(*d.server));
    zarvo::setMessageBoxHandler([](const QString &, int, const QString &) { return QLatin1Char('y'); });
    zarvo::Dataset login;
    if (!ThrGetLogin(login, QStringLiteral("admin"), GetMD5(kPassword),
                     QFileInfo(d.set->path()).completeBaseName(), QString()))
        return false;
    G_UserId() = QStringLiteral("admin");
    G_CHKCK() = false;
    return true;
}

qint64 stepAll(sqlite3_stmt *st)
{
    qint64 rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            else
                benchmark::DoNotOptimize(sqlite3_column_double(st, c));
        }
        ++rows;
    }
    sqlite3_reset(st);
    return rows;
}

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

int largeSize()
{
    const int n = qEnvironmentVariableIntValue("ZARVO_BENCH_LINES");
    return n > 0 ? n : 2000000;
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(largeSize() / 2)->Arg(largeSize())->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}

BENCHMARK(BM_Movement253_LastMonth_Window)->Apply(sizes);
BENCHMARK(BM_Movement253_LastMonth_Bare)->Apply(sizes);
BENCHMARK(BM_Stock255_Summary_Window)->Apply(sizes);
BENCHMARK(BM_Stock255_Summary_Bare)->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
