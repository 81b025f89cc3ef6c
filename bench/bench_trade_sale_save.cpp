// A sale of 200 lines saved through the sales entry's save path (line check, batch building,
// ExecSql to the server module in process, with the database's stock triggers, the stock check
// and the repricing statement), beside a bare SQLite transaction of one prepared statement with
// bound values inserting the same 200 line rows into a plain table of the same columns, with the
// engine's durability (WAL, default synchronous). Target: under 5 times the bare transaction.

#include "windowsession.h"

#include "modules/trade/windows/salesdocs.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/server/channel.h"
#include "platform/server/dmserver.h"
#include "platform/testutil/testaccountset.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// One set of goods lines is saved again and again in two ways: through the sales entry form into
// an account set, and by bound inserts into a bare SQLite file. The window side opens a session,
// fills one form and leaves the repeated saves to saveEachIteration, then counts the stored lines.
// The bare side converts its values beforehand and times only the transaction. The line count must
// be even, because styleRows makes half as many styles, each for two colours.
constexpr int kLines = 200;
const QString kPassword = QStringLiteral("bench-pw");

// 100 styles in two colours that may go below zero: every round sells the same goods.
QString styleRows()
{
    // The form needs these two rows: it later names '01' as the sender and '0001' as the
    // salesperson.
    QString sql = QStringLiteral(
        "INSERT INTO D1011 (SEND_ID, SEND_NAME) VALUES ('01', '快遞');"
        "INSERT INTO D1101 (YW_ID, YW_NAME) VALUES ('0001', '張三');");
    for (int s = 0; s < kLines / 2; ++s) {
        // One arg call fills each %1, padded to three digits, so style 7 becomes K007 in both its
        // code columns and in its name. The prices 39 and 12.5 are the ones the bare insert
        // repeats.
        sql += QStringLiteral("INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, DW_NAME, M_ID, CHECK_KC, "
                              "TMI, USER_ID, CGJ, PFJ, DJ) VALUES ('K%1', 'K%1', '款%1', '件', "
                              "'01', 1, 2, 'admin', 12.5, 39, 12.5);")
                   .arg(s, 3, 10, QLatin1Char('0'));
    }
    return sql;
}

using Line = zarvo::bench::GoodsLine;

// Both benchmarks draw their lines from here, so their goods and quantities cannot drift apart.
QVector<Line> saleLines()
{
    return zarvo::bench::twoColourLines(kLines);
}

// Times repeated saves of one filled form. The set, server and message text are declared first, so
// they outlive the form that works through them.
void BM_SaleSaveThroughWindow(benchmark::State &state)
{
    zarvo::testutil::TestAccountSet set(kPassword);
    zarvo::TDmServer server;
    QString shown;
    if (!zarvo::bench::startWindowSession(state, set, server, kPassword, styleRows(), shown))
        return;

    const zarvo::trade::TradeDocSpec &kind = zarvo::trade::tradeDocSpec(zarvo::trade::TradeDoc::Sale);
    zarvo::Dataset list;
    // The condition 1=0 yields the columns without a row, which is enough as the list behind a new
    // document.
    opensql(list, QStringLiteral("211"),
            zarvo::trade::withWarehouseRights(zarvo::trade::docHeadQuery(kind), false, {})
                + QStringLiteral(" WHERE 1=0"));
    TF3211_1 entry;
    entry.SetModuleKey(QStringLiteral("211"));
    // The values are read by position, so the empty strings must stay to hold their places. Module
    // key and parameters are set before InitForm.
    entry.SetBodyParam(QStringList{
        zarvo::trade::docHeadQuery(kind), zarvo::trade::docLineQuery(kind),
        QStringLiteral("delete from d8201 Where NOID=%S"), QStringLiteral("NOID"),
        QStringLiteral("wl_id"), QString(), QString(), QString(), QString(),
        QStringLiteral("S0,S1,S2,S3,S4,S5,S6,S7,S8,S9,STOT,ZK"), QStringLiteral("dj,sj,ODJ"),
        QStringLiteral("money,smoney,OMONEY")});
    entry.InitForm(zarvo::ui::ModeAdd, &list);
    // Filled after InitForm has put the form into add mode. The sender and salesperson exist only
    // because styleRows inserted them.
    entry.KH_GYS_ID->setText(QStringLiteral("C01"));
    entry.YW_ID->setText(QStringLiteral("0001"));
    entry.SEND_ID->setText(QStringLiteral("01"));
    // The unit price is 39 * 0.85 = 33.15. A line of 3 pieces gets OMONEY 117 and SMONEY 99.45.
    // MONEY is left unset here, and the check after the saves relies on that.
    zarvo::bench::appendEntryLines(entry.AdoQry_Main(), saleLines(), [](zarvo::Dataset &d, const Line &l) {
        d.setFieldValue(QStringLiteral("ODJ"), QStringLiteral("39"));
        d.setFieldValue(QStringLiteral("ZK"), QStringLiteral("0.85"));
        d.setFieldValue(QStringLiteral("SJ"), QStringLiteral("33.15"));
        d.setFieldValue(QStringLiteral("OMONEY"), QString::number(l.total() * 39));
        d.setFieldValue(QStringLiteral("SMONEY"),
                        zarvo::trade::lineAmount(l.total(), zarvo::Decimal::fromDouble(33.15))
                            .toString());
    });
    const int n = zarvo::bench::saveEachIteration(state, entry, QLatin1Char('S'), shown);
    // Counts only lines whose MONEY is above zero, so it shows both that the lines arrived and
    // that repricing filled their cost. Three saves must leave 600 such lines. It runs after the
    // loop and adds nothing to the timing.
    if (set.scalar(QStringLiteral("SELECT COUNT(*) FROM D8201A WHERE MONEY > 0")).toInt()
        != n * kLines)
        state.SkipWithError("lines missing or not repriced");
    zarvo::bench::endWindowSession();
}
// Real time is measured because a save also waits for the disk, which processor time would leave
// out.
BENCHMARK(BM_SaleSaveThroughWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 200 line rows in one transaction: one prepared INSERT with bound values, into a
// plain table of D8201A's columns without triggers.
void BM_BarePreparedTransaction200(benchmark::State &state)
{
    QTemporaryDir dir;
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("bare.db"))).constData(), &db);
    // Only the journal mode is set; synchronous keeps its default, so a commit costs what it does
    // under the engine's settings.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE D8201A (NOID VARCHAR(12) NOT NULL, WL_ID VARCHAR(20), K_ID "
                 "VARCHAR(17), COL_ID VARCHAR(3), CK_ID VARCHAR(4), S0 INTEGER, S1 INTEGER, S2 "
                 "INTEGER, S3 INTEGER, S4 INTEGER, S5 INTEGER, S6 INTEGER, S7 INTEGER, S8 "
                 "INTEGER, S9 INTEGER, SJ NUMERIC(18,4), SMONEY NUMERIC(18,4), ZK NUMERIC(18,4), "
                 "ODJ NUMERIC(18,4), OMONEY NUMERIC(18,4), NOTE VARCHAR(100), DJ NUMERIC(18,4), "
                 "MONEY NUMERIC(18,4));"
                 "CREATE INDEX IX_D8201A_NOID ON D8201A (NOID);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    // Constant columns stand in the SQL text and twelve values are bound: 1 to 4 the keys, 5 to 9
    // the quantities S0 to S4, then SMONEY, OMONEY and MONEY. The bind numbers below depend on
    // this order.
    sqlite3_prepare_v2(db,
                       "INSERT INTO D8201A (NOID, WL_ID, K_ID, COL_ID, CK_ID, S0, S1, S2, S3, S4, "
                       "S5, S6, S7, S8, S9, SJ, SMONEY, ZK, ODJ, OMONEY, NOTE, DJ, MONEY) VALUES "
                       "(?, ?, ?, ?, '01', ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 33.15, ?, 0.85, 39, ?, "
                       "'', 12.5, ?)",
                       -1, &insert, nullptr);
    // Holds the texts as UTF-8 before timing starts. The rows own the bytes that the statement
    // merely points at, so they must outlive the loop.
    struct Row {
        QByteArray wl, k, col;
        int qty[5];
        int total;
    };
    QVector<Row> rows;
    for (const Line &l : saleLines())
        rows.append({(l.kId + l.colId).toUtf8(), l.kId.toUtf8(), l.colId.toUtf8(),
                     {l.qty[0], l.qty[1], l.qty[2], l.qty[3], l.qty[4]}, l.total()});
    int n = 0;
    for (auto _ : state) {
        // Formatting the document number is kept off the clock. The numbers run S000000000,
        // S000000001 and so on, so no two rounds share one.
        state.PauseTiming();
        const QByteArray noid = QStringLiteral("S%1").arg(n++, 9, 10, QLatin1Char('0')).toUtf8();
        state.ResumeTiming();
        // IMMEDIATE takes the write lock at the start and not at the first insert. One transaction
        // for the 200 rows means one commit per round.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const Row &r : rows) {
            sqlite3_bind_text(insert, 1, noid.constData(), noid.size(), SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, r.wl.constData(), r.wl.size(), SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, r.k.constData(), r.k.size(), SQLITE_STATIC);
            sqlite3_bind_text(insert, 4, r.col.constData(), r.col.size(), SQLITE_STATIC);
            for (int i = 0; i < 5; ++i)
                sqlite3_bind_int(insert, 5 + i, r.qty[i]);
            // A line of 3 pieces binds 99.45, 117 and 37.5, from the prices 33.15, 39 and 12.5.
            sqlite3_bind_double(insert, 10, r.total * 33.15);
            sqlite3_bind_int(insert, 11, r.total * 39);
            sqlite3_bind_double(insert, 12, r.total * 12.5);
            if (sqlite3_step(insert) != SQLITE_DONE) {
                state.SkipWithError(sqlite3_errmsg(db));
                break;
            }
            // A statement that has been stepped must be reset before new values can be bound to
            // it.
            sqlite3_reset(insert);
        }
        // The commit is inside the timed part, so the round includes the cost of making its rows
        // durable.
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
    }
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(insert);
    sqlite3_close(db);
}
BENCHMARK(BM_BarePreparedTransaction200)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return zarvo::bench::runWindowBenchmarks(argc, argv);
}
