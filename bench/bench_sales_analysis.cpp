// The sales ranking 281 over the last month and the business analysis 282 daily by style over 31
// days, through the windows' data path in process (the SELECT or SYS_JD call the window builds,
// opensql, the server module), each beside the bare queries in the same run: for 281 the seven
// lists as plain hand-written GROUP BY statements (prepared once, values bound), for 282 the plain
// (style, day) GROUP BY of the same lines. Sizes 1,000,000 and 2,000,000 lines.
#include "stockreportdata.h"

#include "modules/trade/windows/businessanalysis.h"
#include "modules/trade/windows/salesranking.h"

namespace {

using namespace benchdata;

// Times one read as a report window makes it, for a call text built beforehand. It logs in to the
// data set of the asked size, repeats opensql with the given key, and then puts the program-wide
// channel and message handler back for the next benchmark.
void runWindowPath(benchmark::State &state, const QString &key, const QString &sql)
{
    StockData &d = data(int(state.range(0)));
    // The error is tested first, so no log-in is tried on a data set that couldn't be made. An
    // empty d.error at this point therefore means that useServer failed.
    if (!d.error.isEmpty() || !useServer(d)) {
        state.SkipWithError(qPrintable(d.error.isEmpty() ? QStringLiteral("log-in") : d.error));
        return;
    }
    zarvo::Dataset ds;
    for (auto _ : state) {
        if (!opensql(ds, key, sql)) {
            state.SkipWithError("read refused");
            // Leaves the loop without returning, so the channel and the handler are still reset
            // below.
            break;
        }
    }
    // Taken from the last read, as ds is used again in each iteration.
    state.counters["rows"] = double(ds.rowCount());
    zarvo::resetDataChannel();
    zarvo::setMessageBoxHandler({});
}

// The period's approved sales, returns and counted bill lines, with goods and brand.
#define LINES                                                                                          \
    "SELECT H.CK_ID AS CK_ID, NULL AS VIPID, W.K_ID AS K_ID, S.CLASS_ID AS CLASS_ID, P.PP_NAME AS PP, "  \
    "W.COL_ID AS COL_ID, (A.S0+A.S1+A.S2+A.S3+A.S4+A.S5+A.S6+A.S7+A.S8+A.S9) AS SL, A.SMONEY AS M "      \
    "FROM D8201A A JOIN D8201 H ON H.NOID = A.NOID JOIN D1801 W ON W.WL_ID = A.WL_ID JOIN D1800 S ON "  \
    "S.K_ID = W.K_ID LEFT JOIN D1009 P ON P.PP_ID = S.PP_ID WHERE H.T = 1 AND H.BDATE >= ?1 AND "      \
    "H.BDATE < ?2 UNION ALL SELECT H.CK_ID, NULL, W.K_ID, S.CLASS_ID, P.PP_NAME, W.COL_ID, "           \
    "-(A.S0+A.S1+A.S2+A.S3+A.S4+A.S5+A.S6+A.S7+A.S8+A.S9), -A.SMONEY FROM D8202A A JOIN D8202 H ON "   \
    "H.NOID = A.NOID JOIN D1801 W ON W.WL_ID = A.WL_ID JOIN D1800 S ON S.K_ID = W.K_ID LEFT JOIN "      \
    "D1009 P ON P.PP_ID = S.PP_ID WHERE H.T = 1 AND H.BDATE >= ?1 AND H.BDATE < ?2 UNION ALL SELECT "  \
    "H.CK_ID, H.VIPID, W.K_ID, S.CLASS_ID, P.PP_NAME, W.COL_ID, "                                      \
    "(A.S0+A.S1+A.S2+A.S3+A.S4+A.S5+A.S6+A.S7+A.S8+A.S9), A.SMONEY FROM D712A A JOIN D712 H ON "        \
    "H.NOID = A.NOID JOIN D1801 W ON W.WL_ID = A.WL_ID JOIN D1800 S ON S.K_ID = W.K_ID LEFT JOIN "      \
    "D1009 P ON P.PP_ID = S.PP_ID WHERE H.F = 1 AND H.BDATE >= ?1 AND H.BDATE < ?2"

// LINES is a macro so that its text joins the neighbouring literals at compile time. Returns enter
// it negated, so a style with 5 pieces sold and 2 returned sums to 3. The first two branches give
// VIPID as NULL, so the list by VIPID is made of D712 lines alone. ?1 and ?2 are numbered
// parameters: each may occur many times in a statement but is bound once. The two plain stock
// lists, entries 6 and 7 counted from 0, have no parameters.
const char *const kBareLists[] = {
    "SELECT K_ID, SUM(SL), SUM(M) FROM (" LINES ") GROUP BY K_ID ORDER BY SUM(SL) DESC, K_ID",
    "SELECT CK_ID, SUM(SL), SUM(M) FROM (" LINES ") GROUP BY CK_ID ORDER BY SUM(SL) DESC, CK_ID",
    "SELECT CLASS_ID, SUM(SL), SUM(M) FROM (" LINES ") GROUP BY CLASS_ID ORDER BY SUM(SL) DESC",
    "SELECT COL_ID, SUM(SL), SUM(M) FROM (" LINES ") GROUP BY COL_ID ORDER BY SUM(SL) DESC",
    "SELECT PP, SUM(SL), SUM(M) FROM (" LINES ") GROUP BY PP ORDER BY SUM(SL) DESC",
    "SELECT VIPID, SUM(SL), SUM(M) FROM (" LINES ") WHERE VIPID IS NOT NULL GROUP BY VIPID ORDER BY SUM(SL) DESC",
    // the stock of each list's members over the warehouses
    "SELECT K.CK_ID, SUM(K.K0+K.K1+K.K2+K.K3+K.K4+K.K5+K.K6+K.K7+K.K8+K.K9) FROM D1802 K GROUP BY K.CK_ID",
    "SELECT S.CLASS_ID, P.PP_NAME, W.COL_ID, SUM(K.K0+K.K1+K.K2+K.K3+K.K4+K.K5+K.K6+K.K7+K.K8+K.K9) FROM D1802 K "
    "JOIN D1801 W ON W.WL_ID = K.WL_ID JOIN D1800 S ON S.K_ID = W.K_ID LEFT JOIN D1009 P ON P.PP_ID = S.PP_ID "
    "GROUP BY S.CLASS_ID, P.PP_NAME, W.COL_ID",
    // stock per style, and the styles in stock without a sale
    "SELECT W.K_ID, SUM(K.K0+K.K1+K.K2+K.K3+K.K4+K.K5+K.K6+K.K7+K.K8+K.K9) FROM D1802 K JOIN D1801 W ON "
    "W.WL_ID = K.WL_ID WHERE W.K_ID NOT IN (SELECT K_ID FROM (" LINES ")) GROUP BY W.K_ID ORDER BY 2 DESC",
};

// The plain (style, day) GROUP BY of the sales, returns and bill lines (any state).
const char *const kBareDaily =
    "SELECT K_ID, DAY, SUM(SL) FROM (SELECT A.K_ID AS K_ID, substr(H.BDATE,1,10) AS DAY, "
    "A.S0+A.S1+A.S2+A.S3+A.S4+A.S5+A.S6+A.S7+A.S8+A.S9 AS SL FROM D8201A A JOIN D8201 H ON H.NOID = A.NOID "
    "WHERE H.BDATE >= ?1 AND H.BDATE < ?2 UNION ALL SELECT A.K_ID, substr(H.BDATE,1,10), "
    "-(A.S0+A.S1+A.S2+A.S3+A.S4+A.S5+A.S6+A.S7+A.S8+A.S9) FROM D8202A A JOIN D8202 H ON H.NOID = A.NOID "
    "WHERE H.BDATE >= ?1 AND H.BDATE < ?2 UNION ALL SELECT W.K_ID, substr(H.BDATE,1,10), "
    "A.S0+A.S1+A.S2+A.S3+A.S4+A.S5+A.S6+A.S7+A.S8+A.S9 FROM D712A A JOIN D712 H ON H.NOID = A.NOID "
    "JOIN D1801 W ON W.WL_ID = A.WL_ID WHERE H.BDATE >= ?1 AND H.BDATE < ?2) GROUP BY K_ID, DAY";

// Prepares and binds every statement once, then runs them all one after another in each iteration,
// so the time is the sum for the whole set and includes no SQL parsing.
void runBare(benchmark::State &state, std::initializer_list<const char *> sqls)
{
    StockData &d = data(int(state.range(0)));
    if (!d.error.isEmpty() || !d.bare) {
        state.SkipWithError(qPrintable(d.error));
        return;
    }
    std::vector<sqlite3_stmt *> statements;
    for (const char *sql : sqls) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(d.bare, sql, -1, &st, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(d.bare));
            return;
        }
        // The bounds are compared as text and the upper one is excluded, so a bill at "2026-12-31
        // 18:30:00" still counts while one dated "2027-01-01" doesn't. SQLITE_STATIC suits
        // literals, which outlive the statement. For the statements without parameters these binds
        // return an error code that is ignored, and nothing is changed.
        sqlite3_bind_text(st, 1, "2026-12-01", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, "2027-01-01", -1, SQLITE_STATIC);
        statements.push_back(st);
    }
    qint64 rows = 0;
    for (auto _ : state) {
        // Set back to 0 in each iteration, so the counter shows the rows of one run through the
        // statements and doesn't grow with the number of iterations.
        rows = 0;
        for (sqlite3_stmt *st : statements)
            rows += stepAll(st);
    }
    state.counters["rows"] = double(rows);
    // The statements belong to this function, but the connection d.bare belongs to the data set
    // and stays open.
    for (sqlite3_stmt *st : statements)
        sqlite3_finalize(st);
}

void BM_Ranking281_Month_Window(benchmark::State &s)
{
    zarvo::trade::RankingChoice c;
    // The same month that runBare binds, given here by its first and last day where the bare side
    // uses 1 January as an excluded end. A change to one needs the same change to the other, or
    // the pair no longer reads the same lines.
    c.period = {QDate(2026, 12, 1), QDate(2026, 12, 31)};
    c.userId = QStringLiteral("admin");
    // The SQL text is built here, before the timed loop, so the figure covers the read and not the
    // building.
    runWindowPath(s, QStringLiteral("281"), zarvo::trade::rankingSql(c));
}
void BM_Ranking281_Month_Bare(benchmark::State &s)
{
    // The entries are named one by one, so a list added to kBareLists isn't measured until it is
    // added here too.
    runBare(s, {kBareLists[0], kBareLists[1], kBareLists[2], kBareLists[3], kBareLists[4], kBareLists[5],
                kBareLists[6], kBareLists[7], kBareLists[8]});
}
void BM_Analysis282_DailyByStyle_Window(benchmark::State &s)
{
    zarvo::trade::AnalysisChoice c;
    c.period = {QDate(2026, 12, 1), QDate(2026, 12, 31)};
    c.userId = QStringLiteral("admin");
    runWindowPath(s, QStringLiteral("282"), zarvo::trade::analysisCall(c));
}
void BM_Analysis282_DailyByStyle_Bare(benchmark::State &s)
{
    // One statement is enough here, because the daily analysis is compared with a single grouping
    // by style and day.
    runBare(s, {kBareDaily});
}

// sizes supplies the line count that both runners read through state.range(0). Each window
// benchmark and its bare partner need the same sizes, or their times can't be set side by side.
BENCHMARK(BM_Ranking281_Month_Window)->Apply(sizes);
BENCHMARK(BM_Ranking281_Month_Bare)->Apply(sizes);
BENCHMARK(BM_Analysis282_DailyByStyle_Window)->Apply(sizes);
BENCHMARK(BM_Analysis282_DailyByStyle_Bare)->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
