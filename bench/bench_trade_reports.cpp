// The sales reports over a year of document lines (all kinds; 20 warehouses, 2,000 styles, 500
// customers), made once by SQL per size: the sales summary by customer over a month and the
// sales detail by customer over a week through the windows' data path in process (the SQL the
// filters build, OpenSqlPage, the server module, SYS_M), each beside the bare query (the same
// lines, names and grouping in one hand-written SELECT through the SQLite C library, prepared
// once, in the same process); the year-long summary too. Sizes 1,000,000 and 2,000,000 lines
// (ZARVO_BENCH_LINES overrides the larger). And the export of a 100,000-row report beside
// libxlsxwriter writing the same cells bare.
#include "modules/trade/windows/tradereports.h"

#include "windowsession.h"

#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/gridexport.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <map>
#include <memory>

namespace {

// Each report benchmark asks data() for a database of the wanted size, which is made on the first
// request and shared from then on. The window side then logs in to a fresh in-process server and
// reads through OpenSqlPage, while the bare side steps one prepared statement over a read-only
// connection to the same file. Making rows, logging in and building SQL stay outside the timed
// loops. The export pair works apart from this, on one shared in-memory dataset. The password
// below creates the account set and also logs in to it, so both uses must agree.
const QString kPassword = QStringLiteral("bench-pw");

// Master rows and `lines` document lines, 10 per document: 45% sales, 20% bills, 25% receipts,
// 5% sales returns, 5% purchase returns, dated over 2026. The stock triggers are dropped first:
// the reports read lines, and a year of stock movement would only slow the making.
QString dataSql(int lines)
{
    const int docs = lines / 10;
    // Kind, warehouse and customer all come from I. Both 20 and 500 are multiples of 20, so a
    // warehouse or customer number also fixes the kind: W00 to W08 hold sales and W18 holds sales
    // returns. A filter on one warehouse would therefore read one kind of document. N must reach
    // at least 2,000 even for a small run, because the styles are cut from it too. The braces keep
    // the two replaced counts apart from the percent signs of printf and modulo in the SQL.
    return QStringLiteral(
               "CREATE TEMP TABLE N (I INTEGER PRIMARY KEY);"
               "WITH RECURSIVE C(I) AS (SELECT 0 UNION ALL SELECT I+1 FROM C WHERE I < {COUNT}) "
               "INSERT INTO N SELECT I FROM C;"
               "INSERT INTO D1007 (CK_ID, CK_NAME) SELECT printf('W%02d', I), 'WH' || I FROM N "
               "WHERE I < 20;"
               "INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, DW_NAME, M_ID, PP_ID, TMI, DJ, PFJ) "
               "SELECT printf('K%04d', I), printf('K%04d', I), 'STYLE' || I, 'PC', '01', '001', 2, "
               "20, 50 FROM N WHERE I < 2000;"
               "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) SELECT printf('K%04d01', I), "
               "printf('K%04d', I), '01' FROM N WHERE I < 2000;"
               "INSERT INTO D1102 (KH_GYS_ID, KG_NAME) SELECT printf('C%03d', I), 'CUST' || I FROM "
               "N WHERE I < 500;"
               "INSERT INTO D1103 (KH_GYS_ID, KG_NAME) SELECT printf('V%02d', I), 'SUP' || I FROM N "
               "WHERE I < 50;"
               "INSERT INTO D702 (VIPID, VIPNAME) SELECT printf('M%03d', I), 'MEM' || I FROM N "
               "WHERE I < 500;"
               "INSERT INTO D1101 (YW_ID, YW_NAME) VALUES ('01', 'SALES');"
               // heads: kind by I % 20
               "CREATE TEMP TABLE H AS SELECT I, CASE WHEN I % 20 < 9 THEN 'S' WHEN I % 20 < 13 "
               "THEN 'B' WHEN I % 20 < 18 THEN 'R' WHEN I % 20 = 18 THEN 'Q' ELSE 'P' END AS KIND, "
               "printf('N%09d', I) AS NOID, date('2026-01-01', '+' || (I % 365) || ' days') AS "
               "BDATE, printf('W%02d', I % 20) AS CK, CASE WHEN I % 3 = 0 THEN '2' ELSE '1' END AS "
               "JY FROM N WHERE I < {DOCS};"
               "INSERT INTO D8201 (NOID, T, KH_GYS_ID, CK_ID, BDATE, YW_ID, JY_ID) SELECT NOID, 1, "
               "printf('C%03d', I % 500), CK, BDATE, '01', JY FROM H WHERE KIND = 'S';"
               "INSERT INTO D8202 (NOID, T, KH_GYS_ID, CK_ID, BDATE, YW_ID, JY_ID) SELECT NOID, 1, "
               "printf('C%03d', I % 500), CK, BDATE, '01', CASE WHEN JY = '2' THEN '0' ELSE '1' END "
               "FROM H WHERE KIND = 'Q';"
               "INSERT INTO D8101 (NOID, T, KH_GYS_ID, CK_ID, BDATE, YW_ID, JY_ID) SELECT NOID, 1, "
               "printf('V%02d', I % 50), CK, BDATE, '01', JY FROM H WHERE KIND = 'R';"
               "INSERT INTO D8102 (NOID, T, KH_GYS_ID, CK_ID, BDATE, YW_ID, JY_ID) SELECT NOID, 1, "
               "printf('V%02d', I % 50), CK, BDATE, '01', '0' FROM H WHERE KIND = 'P';"
               "INSERT INTO D712 (NOID, CK_ID, ZD_ID, BDATE, VIPID, YW_ID, F) SELECT NOID, CK, "
               "'001', BDATE || ' 12:00:00', CASE WHEN I % 2 = 0 THEN printf('M%03d', I % 500) END, "
               "'01', 1 FROM H WHERE KIND = 'B';"
               "CREATE TEMP TABLE L AS SELECT H.KIND, H.NOID, H.CK, printf('K%04d', (H.I * 7 + "
               "J.I) % 2000) AS K, 1 + (H.I + J.I) % 3 AS Q FROM H, N J WHERE J.I < 10;"
               "INSERT INTO D8201A (NOID, WL_ID, K_ID, COL_ID, CK_ID, S1, SJ, SMONEY, ODJ, OMONEY, "
               "DJ, MONEY) SELECT NOID, K || '01', K, '01', CK, Q, 45, 45 * Q, 50, 50 * Q, 20, 20 * "
               "Q FROM L WHERE KIND = 'S';"
               "INSERT INTO D8202A (NOID, WL_ID, K_ID, COL_ID, CK_ID, S1, SJ, SMONEY, DJ, MONEY) "
               "SELECT NOID, K || '01', K, '01', CK, Q, 45, 45 * Q, 20, 20 * Q FROM L WHERE KIND = "
               "'Q';"
               "INSERT INTO D8101A (NOID, WL_ID, K_ID, COL_ID, CK_ID, S1, DJ, MONEY) SELECT NOID, K "
               "|| '01', K, '01', CK, Q, 20, 20 * Q FROM L WHERE KIND = 'R';"
               "INSERT INTO D8102A (NOID, WL_ID, K_ID, COL_ID, CK_ID, S1, SJ, SMONEY, DJ, MONEY) "
               "SELECT NOID, K || '01', K, '01', CK, Q, 20, 20 * Q, 20, 20 * Q FROM L WHERE KIND = "
               "'P';"
               "INSERT INTO D712A (NOID, WL_ID, CK_ID, S1, SJ, SMONEY, ODJ, OMONEY, DJ, MONEY) "
               "SELECT NOID, K || '01', CK, Q, 48, 48 * Q, 50, 50 * Q, 20, 20 * Q FROM L WHERE KIND "
               "= 'B';"
               "DROP TABLE L; DROP TABLE H; DROP TABLE N;")
        .replace(QStringLiteral("{COUNT}"), QString::number(qMax(docs, 2000)))
        .replace(QStringLiteral("{DOCS}"), QString::number(docs));
}

// What one size needs for the life of the process. An empty error means the rows were made. After
// a failure bare stays null, because data() returns before opening it. The server is declared
// after the set, so it is destroyed first, while the database still exists.
struct ReportData {
    std::unique_ptr<zarvo::testutil::TestAccountSet> set;
    std::unique_ptr<zarvo::TDmServer> server;
    sqlite3 *bare = nullptr;
    QString error;
};

// One account set per size, made once, logged in on first use.
ReportData &data(int lines)
{
    static std::map<int, std::unique_ptr<ReportData>> sets;
    // Entries of a std::map do not move when others are added, so the references handed out stay
    // valid while further sizes are made.
    auto &slot = sets[lines];
    if (slot)
        return *slot;
    // The slot is filled before the work starts, so a failed set is remembered with its error and
    // reported again, not built a second time.
    slot = std::make_unique<ReportData>();
    ReportData &d = *slot;
    d.set = std::make_unique<zarvo::testutil::TestAccountSet>(kPassword);
    if (!d.set->isValid()) {
        d.error = d.set->error();
        return d;
    }
    zarvo::ResultSet triggers;
    QString error;
    d.set->engine().query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='trigger'"),
                          &triggers, &error);
    QString drop;
    // The names are put in double quotes so that they are read as identifiers whatever characters
    // they hold. The drops go first in the same batch as the inserts, so no row is written while a
    // trigger still stands.
    for (const auto &row : triggers.rows)
        drop += QStringLiteral("DROP TRIGGER \"") + row.at(0).toString() + QStringLiteral("\";");
    // A run answers Y on success. Other answers are kept as the error text that the benchmarks
    // show.
    const QString answer = d.set->run(drop + dataSql(lines));
    if (answer != QLatin1String("Y")) {
        d.error = answer;
        return d;
    }
    // Opened only after the rows are written. This is a second connection to the same file, so
    // both sides of a comparison read identical data, and the read-only flag keeps the bare side
    // from changing it.
    sqlite3_open_v2(d.set->path().toUtf8().constData(), &d.bare, SQLITE_OPEN_READONLY, nullptr);
    return d;
}

// Gives the data a new server and logs in, replacing the server of an earlier run. logInInProcess
// returns an empty text on success, so a text means failure and the caller must not read.
bool useServer(ReportData &d)
{
    d.server = std::make_unique<zarvo::TDmServer>();
    if (!zarvo::bench::logInInProcess(*d.set, *d.server, kPassword).isEmpty())
        return false;
    // These settings are global to the process and are written after the log-in. The 4 matches the
    // last argument that runWindowPath gives summarySql, so change the two together.
    G_CHKCK() = false;
    G_CM() = 4;
    return true;
}

zarvo::trade::ReportChoice sales(const QDate &from, const QDate &to)
{
    zarvo::trade::ReportChoice c;
    c.side = zarvo::trade::ReportSide::Sales;
    // Both days belong to the period, unlike the bounds of the bare queries, where the end is the
    // first day left out.
    c.period = {from, to};
    c.userId = QStringLiteral("admin");
    return c;
}

// Reads the grouping rows of the summary through opensql, so it needs the session that useServer
// has set up. It runs before the timed loop.
QVector<zarvo::trade::GroupRow> summaryRows()
{
    zarvo::Dataset ds;
    opensql(ds, QStringLiteral("214"), zarvo::trade::groupRowsSql(QStringLiteral("214")));
    return zarvo::trade::groupRowsFrom(ds.toResultSet());
}

// Runs a prepared statement to its end, reading every column as the dataset would.
qint64 stepAll(sqlite3_stmt *st)
{
    qint64 rows = 0;
    // The loop ends on the first result that is not a row. The rows counter is therefore the
    // figure to compare with the window side when judging that both read the same amount.
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) {
            // The type is asked before the value is fetched, because fetching may convert the
            // column. Integers, reals and nulls take the double branch, where a null reads as 0.
            // DoNotOptimize keeps the compiler from removing reads whose results nobody uses.
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            else
                benchmark::DoNotOptimize(sqlite3_column_double(st, c));
        }
        ++rows;
    }
    // Reset makes the statement ready for the next iteration and leaves the bound dates in place,
    // so they are bound just once.
    sqlite3_reset(st);
    return rows;
}

// The bare summary by customer: the same sales, returns and bills, names and grouping.
const char *kBareSummary =
    "SELECT KG_NAME, SUM(Q), SUM(DP), SUM(M), SUM(L) FROM ("
    "SELECT D1102.KG_NAME, A.S0+A.S1+A.S2+A.S3+A.S4+A.S5+A.S6+A.S7+A.S8+A.S9 AS Q, "
    "D1800.PFJ*(A.S0+A.S1+A.S2+A.S3+A.S4+A.S5+A.S6+A.S7+A.S8+A.S9) AS DP, A.SMONEY AS M, "
    "A.SMONEY-A.MONEY AS L FROM D8201A A JOIN D8201 H ON A.NOID = H.NOID AND H.T = 1 AND "
    "H.BDATE >= ?1 AND H.BDATE < ?2 JOIN D1801 ON A.WL_ID = D1801.WL_ID JOIN D1800 ON D1801.K_ID "
    "= D1800.K_ID JOIN D1101 ON H.YW_ID = D1101.YW_ID JOIN D1102 ON H.KH_GYS_ID = D1102.KH_GYS_ID "
    "JOIN D1007 ON H.CK_ID = D1007.CK_ID JOIN D1005 ON D1801.COL_ID = D1005.COL_ID "
    "UNION ALL SELECT D1102.KG_NAME, 0-(A.S0+A.S1+A.S2+A.S3+A.S4+A.S5+A.S6+A.S7+A.S8+A.S9), "
    "D1800.PFJ*(0-(A.S0+A.S1+A.S2+A.S3+A.S4+A.S5+A.S6+A.S7+A.S8+A.S9)), 0-A.SMONEY, "
    "A.MONEY-A.SMONEY FROM D8202A A JOIN D8202 H ON A.NOID = H.NOID AND H.T = 1 AND H.BDATE >= "
    "?1 AND H.BDATE < ?2 JOIN D1801 ON A.WL_ID = D1801.WL_ID JOIN D1800 ON D1801.K_ID = "
    "D1800.K_ID JOIN D1101 ON H.YW_ID = D1101.YW_ID JOIN D1102 ON H.KH_GYS_ID = D1102.KH_GYS_ID "
    "JOIN D1007 ON H.CK_ID = D1007.CK_ID JOIN D1005 ON D1801.COL_ID = D1005.COL_ID "
    "UNION ALL SELECT D702.VIPNAME, A.S0+A.S1+A.S2+A.S3+A.S4+A.S5+A.S6+A.S7+A.S8+A.S9, "
    "D1800.PFJ*(A.S0+A.S1+A.S2+A.S3+A.S4+A.S5+A.S6+A.S7+A.S8+A.S9), A.SMONEY, A.SMONEY-A.MONEY "
    "FROM D712A A JOIN D1801 ON A.WL_ID = D1801.WL_ID JOIN D1800 ON D1801.K_ID = D1800.K_ID "
    "JOIN D1005 ON D1801.COL_ID = D1005.COL_ID JOIN D712 H ON A.NOID = H.NOID AND H.F = 1 AND "
    "H.BDATE >= ?1 AND H.BDATE < ?2 JOIN D1007 ON H.CK_ID = D1007.CK_ID LEFT JOIN D702 ON "
    "H.VIPID = D702.VIPID) GROUP BY KG_NAME";

// The bare detail by customer: the same lines and names, sorted as the report groups them.
const char *kBareDetail =
    "SELECT * FROM (SELECT 10 AS T, H.BDATE, H.NOID, D1800.M_ID, D1800.K_ID, D1800.WL_NAME, "
    "D1800.DW_NAME, D1005.COL_NAME, A.S0, A.S1, A.S2, A.S3, A.S4, A.S5, A.S6, A.S7, A.S8, A.S9, "
    "A.ODJ, A.OMONEY, A.ZK, A.SJ, A.SMONEY, D1102.KH_GYS_ID AS oid, D1102.KG_NAME AS oname FROM "
    "D1801 JOIN D8201A A ON D1801.WL_ID = A.WL_ID JOIN D1800 ON D1801.K_ID = D1800.K_ID JOIN "
    "D1009 ON D1800.PP_ID = D1009.PP_ID JOIN D1005 ON D1801.COL_ID = D1005.COL_ID JOIN D8201 H "
    "ON A.NOID = H.NOID AND H.T = 1 AND H.BDATE >= ?1 AND H.BDATE < ?2 JOIN D1102 ON "
    "H.KH_GYS_ID = D1102.KH_GYS_ID JOIN D1007 ON H.CK_ID = D1007.CK_ID JOIN D1101 ON H.YW_ID = "
    "D1101.YW_ID "
    "UNION ALL SELECT 12, H.BDATE, H.NOID, D1800.M_ID, D1800.K_ID, D1800.WL_NAME, D1800.DW_NAME, "
    "D1005.COL_NAME, 0-A.S0, 0-A.S1, 0-A.S2, 0-A.S3, 0-A.S4, 0-A.S5, 0-A.S6, 0-A.S7, 0-A.S8, "
    "0-A.S9, A.SJ, 0-A.SMONEY, 1.0, A.SJ, 0-A.SMONEY, D1102.KH_GYS_ID, D1102.KG_NAME FROM D1801 "
    "JOIN D8202A A ON D1801.WL_ID = A.WL_ID JOIN D1800 ON D1801.K_ID = D1800.K_ID JOIN D1009 ON "
    "D1800.PP_ID = D1009.PP_ID JOIN D1005 ON D1801.COL_ID = D1005.COL_ID JOIN D8202 H ON A.NOID "
    "= H.NOID AND H.T = 1 AND H.BDATE >= ?1 AND H.BDATE < ?2 JOIN D1102 ON H.KH_GYS_ID = "
    "D1102.KH_GYS_ID JOIN D1007 ON H.CK_ID = D1007.CK_ID JOIN D1101 ON H.YW_ID = D1101.YW_ID "
    "UNION ALL SELECT 11, H.BDATE, H.NOID, D1800.M_ID, D1800.K_ID, D1800.WL_NAME, "
    "D1800.DW_NAME, D1005.COL_NAME, A.S0, A.S1, A.S2, A.S3, A.S4, A.S5, A.S6, A.S7, A.S8, A.S9, "
    "A.ODJ, A.OMONEY, A.ZK, A.SJ, A.SMONEY, coalesce(D702.VIPID, '<空>'), "
    "coalesce(D702.VIPNAME, '') FROM D1801 JOIN D712A A ON D1801.WL_ID = A.WL_ID JOIN D1800 ON "
    "D1801.K_ID = D1800.K_ID JOIN D1009 ON D1800.PP_ID = D1009.PP_ID JOIN D1005 ON "
    "D1801.COL_ID = D1005.COL_ID JOIN D712 H ON A.NOID = H.NOID AND H.F = 1 AND H.BDATE >= ?1 "
    "AND H.BDATE < ?2 JOIN D1007 ON H.CK_ID = D1007.CK_ID LEFT JOIN D1101 ON H.YW_ID = "
    "D1101.YW_ID LEFT JOIN D702 ON H.VIPID = D702.VIPID) ORDER BY oid, BDATE, NOID";

// Takes its lower date as included and its upper date as excluded. Bills carry a time of day, and
// text order puts '2026-03-31 12:00:00' after '2026-03-31' but before '2026-04-01', so an upper
// bound on the last day itself would lose that day's bills.
void runBare(benchmark::State &state, const char *sql, const char *from, const char *to)
{
    ReportData &d = data(int(state.range(0)));
    if (!d.error.isEmpty() || !d.bare) {
        state.SkipWithError(qPrintable(d.error));
        return;
    }
    // Prepared outside the timed loop, so the figure covers stepping and reading but no parsing or
    // planning.
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(d.bare, sql, -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(d.bare));
        return;
    }
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so the text must outlive the
    // statement; the callers pass string literals. The numbered parameters ?1 and ?2 recur in each
    // branch of the union, and one bind fills every occurrence.
    sqlite3_bind_text(st, 1, from, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, to, -1, SQLITE_STATIC);
    qint64 rows = 0;
    for (auto _ : state)
        rows = stepAll(st);
    // The count of the last iteration, reported under the same name as on the window side so that
    // the two can be set side by side.
    state.counters["rows"] = double(rows);
    sqlite3_finalize(st);
}

// Runs one report through the window's read path. The key names the module and detail chooses
// which SQL is built; both days of the period are included.
void runWindowPath(benchmark::State &state, const QString &key, bool detail, const QDate &from,
                   const QDate &to)
{
    ReportData &d = data(int(state.range(0)));
    // The log-in is tried only when the rows were made. An empty error at this point therefore
    // means that the log-in failed, and the message says so.
    if (!d.error.isEmpty() || !useServer(d)) {
        state.SkipWithError(qPrintable(d.error.isEmpty() ? QStringLiteral("log-in") : d.error));
        return;
    }
    const zarvo::trade::ReportChoice c = sales(from, to);
    // The SQL is built once before the loop, so the timing covers the read alone. The summary
    // needs its grouping rows first, and those come through the session just opened.
    const QString sql = detail ? zarvo::trade::detailCommand(c, 1)
                               : zarvo::trade::summarySql(c, summaryRows(), QLatin1Char('A'),
                                                          zarvo::trade::SummaryPeriod::None,
                                                          false, 4);
    // One dataset is filled again in each iteration and still holds the last result when its rows
    // are counted below.
    zarvo::Dataset ds;
    for (auto _ : state) {
        if (!OpenSqlPage(ds, key, sql, 0, 0, QString(), QString())) {
            // SkipWithError only marks the run as failed and does not leave the loop, so the break
            // is needed.
            state.SkipWithError("read refused");
            break;
        }
    }
    state.counters["rows"] = double(ds.rowCount());
    // A refused read also gets here, since the break leaves only the loop, so a session that was
    // opened is ended either way.
    zarvo::bench::endWindowSession();
}

void BM_Summary214_Month_Window(benchmark::State &s)
{
    // The whole of March, 31 days. With 1,000,000 lines there are 100,000 documents over 365 days,
    // so each day holds 273 or 274 of them.
    runWindowPath(s, QStringLiteral("214"), false, QDate(2026, 3, 1), QDate(2026, 3, 31));
}
void BM_Summary214_Month_Bare(benchmark::State &s)
{
    // The same days as the window run, with the end moved to the day after. Returns count as
    // negative: two pieces sold at 45 and costed at 20 give money 90 and margin 50, and the same
    // two returned give -90 and -50. Bills without a member stay in through the left join and form
    // one group with a null name.
    runBare(s, kBareSummary, "2026-03-01", "2026-04-01");
}
void BM_Detail213_Week_Window(benchmark::State &s)
{
    // Seven days, 2 to 8 March, as a detail report returns one row per document line and not one
    // per customer.
    runWindowPath(s, QStringLiteral("213"), true, QDate(2026, 3, 2), QDate(2026, 3, 8));
}
void BM_Detail213_Week_Bare(benchmark::State &s)
{
    // The end date 9 March is excluded, which leaves the same seven days. The sort by customer,
    // date and number is part of the timed work.
    runBare(s, kBareDetail, "2026-03-02", "2026-03-09");
}
void BM_Summary214_Year_Window(benchmark::State &s)
{
    runWindowPath(s, QStringLiteral("214"), false, QDate(2026, 1, 1), QDate(2026, 12, 31));
}
void BM_Summary214_Year_Bare(benchmark::State &s)
{
    runBare(s, kBareSummary, "2026-01-01", "2027-01-01");
}

int largeSize()
{
    // An unset or non-numeric variable reads as 0, so one test covers those cases and negative
    // numbers. The registrations below call this during static initialisation, so the variable
    // must be set before the process starts.
    const int n = qEnvironmentVariableIntValue("ZARVO_BENCH_LINES");
    return n > 0 ? n : 2000000;
}

// Registers half the large size and then the full one, so an override of 1,000,000 also runs
// 500,000. Each argument comes back as state.range(0) and picks the data set. Real time is used so
// that waiting counts as well as processor time.
void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(largeSize() / 2)->Arg(largeSize())->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Summary214_Month_Window)->Apply(sizes);
BENCHMARK(BM_Summary214_Month_Bare)->Apply(sizes);
BENCHMARK(BM_Detail213_Week_Window)->Apply(sizes);
BENCHMARK(BM_Detail213_Week_Bare)->Apply(sizes);
// The year-long runs are fixed at three iterations in place of the library's own choice, which
// bounds their total time.
BENCHMARK(BM_Summary214_Year_Window)->Apply(sizes)->Iterations(3);
BENCHMARK(BM_Summary214_Year_Bare)->Apply(sizes)->Iterations(3);

// ---- export ------------------------------------------------------------------------------------

constexpr int kExportRows = 100000;

// Both export benchmarks share these rows. Whichever runs first makes them, before its timed loop.
// The dataset is never deleted, so it outlives each grid that points at it.
zarvo::Dataset &exportRows()
{
    static zarvo::Dataset *ds = [] {
        auto *d = new zarvo::Dataset;
        zarvo::ResultSet rs;
        // The four text columns must come before the three numeric ones, because the bare export
        // tells the types apart by column position.
        for (const char *c : {"客戶", "款號", "品名", "顏色"})
            rs.columns.append({QString::fromUtf8(c), zarvo::FieldType::Text, 20, {}});
        for (const char *c : {"數量", "金額", "毛利"})
            rs.columns.append({QString::fromUtf8(c), zarvo::FieldType::Real, 0, {}});
        rs.rows.reserve(kExportRows);
        // The figures follow from the row number: row 13 has 13 % 7 = 6, so quantity 6, amount 273
        // and margin 153. One row in seven holds zeros.
        for (int r = 0; r < kExportRows; ++r) {
            rs.rows.append({QStringLiteral("CUST%1").arg(r % 500), QStringLiteral("K%1").arg(r % 2000),
                            QStringLiteral("STYLE%1").arg(r % 2000), QStringLiteral("黑"),
                            double(r % 7), 45.5 * (r % 7), 25.5 * (r % 7)});
        }
        d->load(std::move(rs));
        return d;
    }();
    return *ds;
}

void BM_Export100k_Grid(benchmark::State &state)
{
    zarvo::ui::TDBGridEh grid;
    // The grid is bound before the loop, so only the export is timed. Each iteration writes over
    // the same file, and the temporary directory removes it at the end.
    grid.SetDataset(&exportRows());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.xlsx"));
    for (auto _ : state) {
        QString error;
        if (!zarvo::ui::ExportGridToXlsx(grid, path, QStringLiteral("銷售匯總表"), {}, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
}

// The same cells through libxlsxwriter: title, column titles, texts and numbers.
void BM_Export100k_Bare(benchmark::State &state)
{
    zarvo::Dataset &ds = exportRows();
    QTemporaryDir dir;
    // The encoded path is kept in a variable so that its characters stay alive for each
    // workbook_new in the loop.
    const QByteArray path = dir.filePath(QStringLiteral("bare.xlsx")).toUtf8();
    for (auto _ : state) {
        lxw_workbook *wb = workbook_new(path.constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
        lxw_format *bold = workbook_add_format(wb);
        format_set_bold(bold);
        worksheet_write_string(ws, 0, 0, "銷售匯總表", bold);
        for (int c = 0; c < ds.fieldCount(); ++c)
            worksheet_write_string(ws, 1, lxw_col_t(c), ds.field(c).name.toUtf8().constData(),
                                   bold);
        // Data starts two rows down, below the title in row 0 and the column titles in row 1. The
        // last of the 100,000 rows therefore lands on index 100,001.
        for (int r = 0; r < ds.rowCount(); ++r) {
            for (int c = 0; c < ds.fieldCount(); ++c) {
                const QVariant &v = ds.value(r, c);
                // Columns 0 to 3 are text and the rest numbers, in the order exportRows appends
                // them. A column added there moves this limit.
                if (c < 4)
                    worksheet_write_string(ws, lxw_row_t(r + 2), lxw_col_t(c),
                                           v.toString().toUtf8().constData(), nullptr);
                else
                    worksheet_write_number(ws, lxw_row_t(r + 2), lxw_col_t(c), v.toDouble(),
                                           nullptr);
            }
        }
        // Closing writes the file and frees the workbook with its sheet and format, so it belongs
        // to the timed work and must run once for each workbook_new.
        workbook_close(wb);
    }
}

BENCHMARK(BM_Export100k_Grid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Export100k_Bare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

// The benchmarks registered themselves before main began, so only the arguments remain to be
// passed on.
int main(int argc, char **argv)
{
    return zarvo::bench::runWindowBenchmarks(argc, argv);
}
