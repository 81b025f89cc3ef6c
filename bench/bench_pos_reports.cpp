// The point-of-sale sales summary by terminal over 1,000,000 bill lines (100,000 counted bills of
// ten lines, 20 terminals and warehouses, 2,000 styles, dated over 2026) through the report's
// statement (the SELECT the dialog builds from the shipped grouping rows, opensql, the server
// module in process), beside a bare SQLite GROUP BY of the same lines joined with their heads
// (prepared once, values bound, through the SQLite C library in the same process).
// ZARVO_BENCH_LINES overrides the number of lines.
#include "modules/retail/windows/possalesreportsql.h"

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

#include <memory>

namespace {

const QString kPassword = QStringLiteral("bench-pw");

// Fills a temporary table N with whole numbers from 0 and derives all other rows from it by
// arithmetic, so each run gets the same data. The {COUNT} and {BILLS} marks are used because
// QString::arg could take the printf formats, such as %02d, for its own places. ANALYZE at the end
// gives SQLite's planner statistics on the loaded tables.
QString dataSql(int lines)
{
    // Whole bills of ten lines, a remainder being dropped: 25 lines give 2 bills. N still reaches
    // at least 2000, because the styles need that many numbers however few bills there are. As an
    // example, bill 1 is dated 2026-01-02 on terminal T01; its fourth line (J.I = 3) has goods
    // K001001, quantity 1 + 4 % 3 = 2, SMONEY 96 and MONEY 40.
    const int bills = lines / 10;
    return QStringLiteral(
               "CREATE TEMP TABLE N (I INTEGER PRIMARY KEY);"
               "WITH RECURSIVE C(I) AS (SELECT 0 UNION ALL SELECT I+1 FROM C WHERE I < {COUNT}) "
               "INSERT INTO N SELECT I FROM C;"
               "INSERT INTO D1007 (CK_ID, CK_NAME) SELECT printf('W%02d', I), 'WH' || I FROM N WHERE I < 20;"
               "INSERT INTO D701 (ZD_ID, ZD_NAME, ZD_KEY, CK_ID) SELECT printf('T%02d', I), 'TILL' || I, "
               "'KEY' || I, printf('W%02d', I) FROM N WHERE I < 20;"
               "INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, DW_NAME, M_ID, PP_ID, TMI, DJ, PFJ) "
               "SELECT printf('K%04d', I), printf('K%04d', I), 'STYLE' || I, 'PC', '01', '001', 2, 20, 50 "
               "FROM N WHERE I < 2000;"
               "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) SELECT printf('K%04d01', I), printf('K%04d', I), '01' "
               "FROM N WHERE I < 2000;"
               "INSERT INTO D712 (NOID, CK_ID, ZD_ID, CLASSID, BDATE, USER_ID, F) SELECT printf('B%09d', I), "
               "printf('W%02d', I % 20), printf('T%02d', I % 20), '1', date('2026-01-01', '+' || (I % 365) || "
               "' days') || ' 12:00:00', 'admin', 1 FROM N WHERE I < {BILLS};"
               "INSERT INTO D712A (NOID, WL_ID, XH, CK_ID, S1, SJ, SMONEY, ODJ, OMONEY, DJ, MONEY) "
               "SELECT printf('B%09d', H.I), printf('K%04d01', (H.I * 7 + J.I) % 2000), J.I + 1, "
               "printf('W%02d', H.I % 20), 1 + (H.I + J.I) % 3, 48, 48 * (1 + (H.I + J.I) % 3), 50, "
               "50 * (1 + (H.I + J.I) % 3), 20, 20 * (1 + (H.I + J.I) % 3) FROM N H, N J "
               "WHERE H.I < {BILLS} AND J.I < 10;"
               "DROP TABLE N; ANALYZE;")
        .replace(QStringLiteral("{COUNT}"), QString::number(qMax(bills, 2000)))
        .replace(QStringLiteral("{BILLS}"), QString::number(bills));
}

struct PosData {
    std::unique_ptr<zarvo::testutil::TestAccountSet> set;
    std::unique_ptr<zarvo::TDmServer> server;
    sqlite3 *bare = nullptr;
    QString error;
};

int lines()
{
    // An unset, unreadable, zero or negative value falls back to the default.
    const int n = qEnvironmentVariableIntValue("ZARVO_BENCH_LINES");
    return n > 0 ? n : 1000000;
}

// Builds the data on the first call and returns the same object afterwards. The pointer is set
// before the work starts, so a failed set-up is not tried again: each benchmark finds the same
// error text and skips.
PosData &data()
{
    static PosData *d = nullptr;
    if (d)
        return *d;
    d = new PosData;
    // QApplication keeps references to argc and argv for its whole life, so they are static. It is
    // created here because BENCHMARK_MAIN supplies the main function.
    static int argc = 1;
    static char name[] = "bench_pos_reports";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
    d->set = std::make_unique<zarvo::testutil::TestAccountSet>(kPassword);
    if (!d->set->isValid()) {
        d->error = d->set->error();
        return *d;
    }
    // The triggers are dropped in the same batch, ahead of the inserts, so that they neither slow
    // the load nor alter the rows.
    zarvo::ResultSet triggers;
    QString error;
    d->set->engine().query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='trigger'"), &triggers,
                           &error);
    QString drop;
    for (const auto &row : triggers.rows)
        drop += QStringLiteral("DROP TRIGGER \"") + row.at(0).toString() + QStringLiteral("\";");
    const QString answer = d->set->run(drop + dataSql(lines()));
    if (answer != QLatin1String("Y")) {
        d->error = answer;
        return *d;
    }
    // A second, read-only connection to the same file: the bare query reads the very rows the
    // report reads.
    sqlite3_open_v2(d->set->path().toUtf8().constData(), &d->bare, SQLITE_OPEN_READONLY, nullptr);
    d->server = std::make_unique<zarvo::TDmServer>();
    d->server->setDataDir(d->set->folder());
    // Installed before the log-in so that it, like the later queries, reaches the server object in
    // this process.
    zarvo::setDataChannel(std::make_shared<zarvo::InProcessChannel>(*d->server));
    // Answers each message with 'y', so that a run does not depend on anybody at the screen.
    zarvo::setMessageBoxHandler([](const QString &, int, const QString &) { return QLatin1Char('y'); });
    zarvo::Dataset login;
    if (!ThrGetLogin(login, QStringLiteral("admin"), GetMD5(kPassword),
                     QFileInfo(d->set->path()).completeBaseName(), QString()))
        d->error = QStringLiteral("log-in");
    G_CHKCK() = false;
    return *d;
}

void BM_PosSummary_ByTerminal_Report(benchmark::State &state)
{
    PosData &d = data();
    if (!d.error.isEmpty()) {
        state.SkipWithError(qPrintable(d.error));
        return;
    }
    // Reading the grouping rows and building the statement happen once, ahead of the loop; the
    // timed part is opensql alone, including the filling of the dataset.
    zarvo::Dataset meta;
    opensql(meta, QStringLiteral("722"), zarvo::retail::posGroupRowsSql());
    const QVector<zarvo::retail::PosGroupRow> rows = zarvo::retail::posGroupRowsFrom(meta.toResultSet());
    zarvo::retail::PosSalesChoice c;
    c.period = {QDate(2026, 1, 1), QDate(2026, 12, 31)};
    c.userId = QStringLiteral("admin");
    const QString sql = zarvo::retail::posSummarySql(c, rows, 1, zarvo::retail::PosPeriod::None, false, 4);
    zarvo::Dataset ds;
    for (auto _ : state) {
        if (!opensql(ds, QStringLiteral("722"), sql)) {
            state.SkipWithError("read refused");
            break;
        }
    }
    state.counters["rows"] = double(ds.rowCount());
}

// The same lines with their heads, goods and tag prices, summed by terminal.
const char *kBare =
    "SELECT H.ZD_ID, SUM(A.S0+A.S1+A.S2+A.S3+A.S4+A.S5+A.S6+A.S7+A.S8+A.S9), "
    "SUM(S.PFJ*(A.S0+A.S1+A.S2+A.S3+A.S4+A.S5+A.S6+A.S7+A.S8+A.S9)), SUM(A.SMONEY), SUM(A.SMONEY-A.MONEY) "
    "FROM D712A A JOIN D712 H ON H.NOID = A.NOID JOIN D1801 W ON W.WL_ID = A.WL_ID "
    "JOIN D1800 S ON S.K_ID = W.K_ID WHERE H.F = 1 AND H.BDATE >= ?1 AND H.BDATE < ?2 GROUP BY H.ZD_ID";

// Compiling and binding stay outside the loop, so a pass is the stepping through the groups and
// the reading of their columns.
void BM_PosSummary_ByTerminal_Bare(benchmark::State &state)
{
    PosData &d = data();
    if (!d.error.isEmpty() || !d.bare) {
        state.SkipWithError(qPrintable(d.error));
        return;
    }
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(d.bare, kBare, -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(d.bare));
        return;
    }
    // BDATE holds text with a time, and "2026-12-31 12:00:00" sorts after "2026-12-31". The upper
    // bound is therefore the next day, excluded, which keeps the last day's bills. Literals
    // outlive the statement, so SQLITE_STATIC needs no copy.
    sqlite3_bind_text(st, 1, "2026-01-01", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, "2027-01-01", -1, SQLITE_STATIC);
    qint64 rows = 0;
    for (auto _ : state) {
        // Counted afresh in each pass, so the counter shows the groups of one run and not the sum
        // of three.
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Each column is fetched and kept from being optimized away. The terminal is read as a
            // number too, text such as T05 giving 0; only the reading matters here.
            for (int c = 0; c < 5; ++c)
                benchmark::DoNotOptimize(sqlite3_column_double(st, c));
            ++rows;
        }
        // Rewinds the statement for the next pass; the two bound dates survive a reset.
        sqlite3_reset(st);
    }
    state.counters["rows"] = double(rows);
    sqlite3_finalize(st);
}

// Three fixed passes, reported by wall-clock time instead of the thread's processor time.
BENCHMARK(BM_PosSummary_ByTerminal_Report)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PosSummary_ByTerminal_Bare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
