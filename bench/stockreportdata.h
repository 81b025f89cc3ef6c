/*
 * Builds the account set that the report benchmarks read, and opens two ways into it. On the first
 * call for a line count, data() fills a set with the script from dataSql(); later calls hand back
 * the same StockData, whether the build worked or failed. A benchmark checks its error first, then
 * steps statements on the bare connection with stepAll(), or calls useServer() to log in through
 * the in-process server. sizes() gives a benchmark its two line counts.
 */
#pragma once
// A year of document lines (10 a document: 40% sales, 20% bills, 25% receipts, 5% each sales
// returns, purchase returns and transfers, all approved, dated over 2026) over 5,000 styles in two
// colours and 20 warehouses, with about 200,000 stock rows, made once per size for the report
// benchmarks; the stock triggers are dropped first (the reports read the lines). With the server
// module in process behind the framework's data path, and a bare read-only SQLite connection.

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

namespace benchdata {

// data() creates the account set with this password and useServer() logs in with its MD5, so both
// must use the same constant.
inline const QString kPassword = QStringLiteral("bench-pw");

// QApplication keeps references to argc and argv, so they are static and outlive the call. The
// object is made on the first call and is never deleted.
inline QApplication &app()
{
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    static QApplication *a = new QApplication(argc, argv);
    return *a;
}

// Master rows, every stock row with an opening of 5 in size 1, and `lines` document lines, 10
// per document: 40% sales, 20% bills, 25% receipts, 5% each sales returns, purchase returns and
// transfers, dated over 2026, approved. The stock triggers are dropped first: the reports read
// the lines, and moving the stock rows would only slow the making.
inline QString dataSql(int lines)
{
    // Whole documents only: 25 lines give 2 documents and so 20 lines.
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

// Members are destroyed in reverse order, so the server goes before the account set whose folder
// it was given.
struct StockData {
    std::unique_ptr<zarvo::testutil::TestAccountSet> set;
    // Null until useServer() fills it; data() alone does not start a server.
    std::unique_ptr<zarvo::TDmServer> server;
    sqlite3 *bare = nullptr;
    // Empty when the build worked. Otherwise the build stopped early and bare is still null.
    QString error;
};

inline StockData &data(int lines)
{
    static std::map<int, std::unique_ptr<StockData>> sets;
    auto &slot = sets[lines];
    // The slot is filled before the build starts, so a failed build is kept too: later calls
    // return its error and do not try again.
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
    // One script, in this order: triggers go before the rows they would fire on, and ANALYZE comes
    // last so that the planner's statistics describe the full tables.
    const QString answer = d.set->run(drop + dataSql(lines) + QStringLiteral("ANALYZE;"));
    if (answer != QLatin1String("Y")) {
        d.error = answer;
        return d;
    }
    // Opened only after the rows are in. SQLite takes the file name as UTF-8.
    sqlite3_open_v2(d.set->path().toUtf8().constData(), &d.bare, SQLITE_OPEN_READONLY, nullptr);
    return d;
}

// Needs a StockData that data() built without error, as it reads the set's folder and path. The
// data folder and the channel are set before the log-in, which goes through them. False when the
// log-in is refused.
inline bool useServer(StockData &d)
{
    d.server = std::make_unique<zarvo::TDmServer>();
    d.server->setDataDir(d.set->folder());
    zarvo::setDataChannel(std::make_shared<zarvo::InProcessChannel>(*d.server));
    // Every message box is answered at once, so none can stop a benchmark to wait for a user.
    zarvo::setMessageBoxHandler([](const QString &, int, const QString &) { return QLatin1Char('y'); });
    zarvo::Dataset login;
    if (!ThrGetLogin(login, QStringLiteral("admin"), GetMD5(kPassword),
                     QFileInfo(d.set->path()).completeBaseName(), QString()))
        return false;
    G_UserId() = QStringLiteral("admin");
    G_CHKCK() = false;
    return true;
}

// Fetches every column of every row, so the time includes decoding the values and not just finding
// the rows. Any step result but SQLITE_ROW ends the loop, an error as well as the end of the rows.
inline qint64 stepAll(sqlite3_stmt *st)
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
    // Makes the statement ready to run again in the next iteration; its bound values stay.
    sqlite3_reset(st);
    return rows;
}

inline int largeSize()
{
    // The function gives 0 for a variable that is unset or not a number, which selects the
    // default.
    const int n = qEnvironmentVariableIntValue("ZARVO_BENCH_LINES");
    return n > 0 ? n : 2000000;
}

inline void sizes(benchmark::internal::Benchmark *b)
{
    // With ZARVO_BENCH_LINES=100000 the runs use 50,000 and 100,000 lines. The iteration count is
    // fixed at three, and wall time is what gets reported against.
    b->Arg(largeSize() / 2)->Arg(largeSize())->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}

} // namespace benchdata
