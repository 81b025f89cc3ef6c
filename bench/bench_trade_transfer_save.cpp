// A transfer of 200 lines saved through the entry window's save path (line checks, batch
// building, ExecSql to the server module in process, with the database's stock triggers of both
// warehouses, the repricing and the stock check), beside a bare SQLite transaction that inserts
// the same head and 200 line rows into plain tables of the same columns, every statement
// prepared once and every value bound, same WAL journal (target: at most 5 times the bare one).

#include "windowsession.h"

#include "modules/trade/windows/transfersql.h"
#include "modules/trade/windows/u3217_1.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/server/channel.h"
#include "platform/server/dmserver.h"
#include "platform/testutil/testaccountset.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// The same transfer from warehouse 01 to 02 is timed at three depths: through the entry form and
// server, as a finished SQL batch run by the engine, and as bound inserts into plain tables. The
// first less the second is roughly the share of the form and the data call; the second against the
// third shows what triggers, checks and repricing add. All three take their lines from
// transferLines. The line count must be even, as the styles are half of it.
constexpr int kLines = 200;
const QString kPassword = QStringLiteral("bench-pw");

// 100 styles in two colours: 200 goods colours, negative stock allowed so that repeated
// transfers out of 01 never run short.
QString styleRows()
{
    QString sql;
    for (int s = 0; s < kLines / 2; ++s) {
        // The single arg call fills each %1 with the padded number, so style 42 is K042 in both
        // code columns. The prices 39 and 12.5 return in the bare rows.
        sql += QStringLiteral("INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, DW_NAME, M_ID, CHECK_KC, "
                              "TMI, USER_ID, PFJ, DJ) VALUES ('K%1', 'K%1', '款%1', '件', '01', 1, 2, "
                              "'admin', 39, 12.5);")
                   .arg(s, 3, 10, QLatin1Char('0'));
    }
    return sql;
}

using Line = zarvo::bench::GoodsLine;

// The common source of lines for the three benchmarks; a change here changes them together and
// keeps them comparable.
QVector<Line> transferLines()
{
    return zarvo::bench::twoColourLines(kLines);
}

// Times repeated saves of one filled form. The form is declared after the set and the server, so
// it is destroyed before them.
void BM_TransferSaveThroughWindow(benchmark::State &state)
{
    zarvo::testutil::TestAccountSet set(kPassword);
    zarvo::TDmServer server;
    QString shown;
    if (!zarvo::bench::startWindowSession(state, set, server, kPassword, styleRows(), shown))
        return;

    zarvo::Dataset list;
    // The marker is cut out here and the condition 1=0 added, which gives the list its columns
    // without a row. The form below gets the head query with its marker still in place.
    opensql(list, QStringLiteral("217"),
            zarvo::trade::transferHeadQuery().replace(QStringLiteral("/*cb*/"), QString())
                + QStringLiteral(" WHERE 1=0"));
    TF3217_1 entry;
    entry.SetModuleKey(QStringLiteral("217"));
    // Read by position, so the empty strings hold places and must not be dropped. The field lists
    // add Y0 to Y9 and YTOT to the S columns.
    entry.SetBodyParam(QStringList{
        zarvo::trade::transferHeadQuery(), zarvo::trade::transferLineQuery(),
        QStringLiteral("delete from D8303 Where (noid=%s)"), QStringLiteral("NOID"),
        QStringLiteral("wl_id"), QString(), QString(), QString(), QString(),
        QStringLiteral("S0,S1,S2,S3,S4,S5,S6,S7,S8,S9,STOT,Y0,Y1,Y2,Y3,Y4,Y5,Y6,Y7,Y8,Y9,YTOT"),
        QStringLiteral("dj,sj"), QStringLiteral("money,smoney")});
    entry.InitForm(zarvo::ui::ModeAdd, &list);
    // Only the receiving warehouse is typed in, after InitForm has put the form into add mode.
    entry.CK_ID_IN->setText(QStringLiteral("02"));
    // The unit price is 39 without a discount, so a line of 3 pieces gets SMONEY 117.
    zarvo::bench::appendEntryLines(entry.AdoQry_Main(), transferLines(), [](zarvo::Dataset &d, const Line &l) {
        d.setFieldValue(QStringLiteral("SJ"), QStringLiteral("39"));
        d.setFieldValue(QStringLiteral("SMONEY"), QString::number(l.total() * 39));
    });
    const int n = zarvo::bench::saveEachIteration(state, entry, QLatin1Char('T'), shown);
    // Each save must leave 200 lines, so four saves leave 800. The count runs after the loop,
    // outside the timing, and marks the run as failed when it differs.
    if (set.scalar(QStringLiteral("SELECT COUNT(*) FROM D8303A")).toInt() != n * kLines)
        state.SkipWithError("lines missing");
    zarvo::bench::endWindowSession();
}
BENCHMARK(BM_TransferSaveThroughWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The batch the window builds, run straight by the engine: the database's share (both stock
// rows per line, the stock check, missing rows, repricing) without the window and the data call.
void BM_TransferBatchThroughEngine(benchmark::State &state)
{
    zarvo::testutil::TestAccountSet set(kPassword);
    if (!set.isValid() || set.run(styleRows()) != QLatin1String("Y")) {
        state.SkipWithError("account set");
        return;
    }
    // The quantities and amounts become text once, before the loop, because the batch builder
    // takes strings. Only the first five sizes are filled; the others keep their defaults.
    QVector<zarvo::trade::TransferLine> lines;
    for (const Line &l : transferLines()) {
        zarvo::trade::TransferLine t;
        t.kId = l.kId;
        t.colId = l.colId;
        for (int i = 0; i < 5; ++i)
            t.qty[i] = QString::number(l.qty[i]);
        t.price = QStringLiteral("39");
        t.money = QString::number(l.total() * 39);
        lines << t;
    }
    int n = 0;
    for (auto _ : state) {
        // The clock stands still while the head is filled and the batch text is built, so the
        // figure covers only its execution.
        state.PauseTiming();
        zarvo::trade::TransferHead h;
        h.mode = QStringLiteral("Add");
        // Every round adds a new document, T000000000 first, so each batch carries a number of its
        // own.
        h.noid = QStringLiteral("T%1").arg(n++, 9, 10, QLatin1Char('0'));
        h.state = QStringLiteral("0");
        h.warehouse = QStringLiteral("01");
        h.warehouseIn = QStringLiteral("02");
        h.bdate = QDate::currentDate().toString(Qt::ISODate);   // inside the open stock period
        h.userId = QStringLiteral("admin");
        const QString sql = zarvo::trade::transferSaveBatch(h, lines);
        state.ResumeTiming();
        const QString answer = set.run(sql);
        // Y means success. Another answer is the error text; it goes into the report, and the
        // break ends the loop, which SkipWithError does not do by itself.
        if (answer != QLatin1String("Y")) {
            state.SkipWithError(qPrintable(answer));
            break;
        }
    }
}
BENCHMARK(BM_TransferBatchThroughEngine)->Unit(benchmark::kMillisecond)->UseRealTime();

// The head and the 200 line rows of the same 31 columns in one transaction, into plain tables
// without triggers: prepared once, values bound.
void BM_BarePreparedTransaction200(benchmark::State &state)
{
    QTemporaryDir dir;
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("bare.db"))).constData(), &db);
    // A locked database is retried for up to ten seconds before a statement fails as busy.
    sqlite3_busy_timeout(db, 10000);
    // The journal mode comes first, before the tables are created. The line table keeps an index
    // on NOID, so the bare side also pays for index upkeep.
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL;"
                 "CREATE TABLE D8303 (NOID VARCHAR(12) PRIMARY KEY, T SMALLINT, CK_ID VARCHAR(4), "
                 "CK_ID_IN VARCHAR(4), BDATE VARCHAR(10), STRPARAM1 VARCHAR(16), USER_ID "
                 "VARCHAR(12), NOTE VARCHAR(100));"
                 "CREATE TABLE D8303A (NOID VARCHAR(12) NOT NULL, WL_ID VARCHAR(20), K_ID "
                 "VARCHAR(17), COL_ID VARCHAR(3), CK_ID VARCHAR(4), CK_ID_IN VARCHAR(4), S0 "
                 "INTEGER, S1 INTEGER, S2 INTEGER, S3 INTEGER, S4 INTEGER, S5 INTEGER, S6 INTEGER, "
                 "S7 INTEGER, S8 INTEGER, S9 INTEGER, DJ NUMERIC(18,4), MONEY NUMERIC(18,4), SJ "
                 "NUMERIC(18,4), SMONEY NUMERIC(18,4), NOTE VARCHAR(100), Y0 INTEGER, Y1 INTEGER, "
                 "Y2 INTEGER, Y3 INTEGER, Y4 INTEGER, Y5 INTEGER, Y6 INTEGER, Y7 INTEGER, Y8 "
                 "INTEGER, Y9 INTEGER);"
                 "CREATE INDEX IX_D8303A_NOID ON D8303A (NOID);",
                 nullptr, nullptr, nullptr);
    // Null at the start, so one test after the four prepares can find a statement that failed.
    sqlite3_stmt *begin = nullptr, *commit = nullptr, *head = nullptr, *line = nullptr;
    sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    // Only the document number changes between rounds; the other head values stand in the text.
    sqlite3_prepare_v2(db,
                       "INSERT INTO D8303 (NOID, T, CK_ID, CK_ID_IN, BDATE, STRPARAM1, USER_ID, "
                       "NOTE) VALUES (?1, 0, '01', '02', '2026-01-05', '', 'admin', '')",
                       -1, &head, nullptr);
    // The insert names no columns, so parameter n is column n of the CREATE TABLE: 1 to 6 keys, 7
    // to 16 S0 to S9, 17 to 20 prices and amounts, 21 the note, 22 to 31 Y0 to Y9. A column added
    // or moved there shifts the binds below.
    QString sql = QStringLiteral("INSERT INTO D8303A VALUES (?1");
    for (int i = 2; i <= 31; ++i)
        sql += QStringLiteral(", ?") + QString::number(i);
    sql += QLatin1Char(')');
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &line, nullptr);
    if (!begin || !commit || !head || !line) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    // Owns the UTF-8 text that the binds only point at, converted once before timing.
    struct Row {
        QByteArray wl, k, col;
        int qty[5];
        int total;
    };
    QVector<Row> rows;
    for (const Line &l : transferLines())
        rows.append({(l.kId + l.colId).toUtf8(), l.kId.toUtf8(), l.colId.toUtf8(),
                     {l.qty[0], l.qty[1], l.qty[2], l.qty[3], l.qty[4]}, l.total()});
    // Runs a statement that returns no rows and reports whether it finished. The reset happens on
    // failure too, so the statement can be bound and run again.
    auto run = [](sqlite3_stmt *st) {
        const bool ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
        return ok;
    };
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray noid = QStringLiteral("T%1").arg(n++, 9, 10, QLatin1Char('0')).toUtf8();
        state.ResumeTiming();
        // One flag carries the outcome through the round: after the first failure the later steps
        // are skipped, and the commit with them. The open transaction is then rolled back when the
        // connection closes.
        bool ok = run(begin);
        sqlite3_bind_text(head, 1, noid.constData(), noid.size(), SQLITE_STATIC);
        ok = ok && run(head);
        for (const Row &r : rows) {
            if (!ok)
                break;
            // Bindings survive a reset, yet each row binds its 31 values again, so the figure
            // includes the full cost of binding.
            sqlite3_bind_text(line, 1, noid.constData(), noid.size(), SQLITE_STATIC);
            sqlite3_bind_text(line, 2, r.wl.constData(), r.wl.size(), SQLITE_STATIC);
            sqlite3_bind_text(line, 3, r.k.constData(), r.k.size(), SQLITE_STATIC);
            sqlite3_bind_text(line, 4, r.col.constData(), r.col.size(), SQLITE_STATIC);
            sqlite3_bind_text(line, 5, "01", 2, SQLITE_STATIC);
            sqlite3_bind_text(line, 6, "02", 2, SQLITE_STATIC);
            // Five sizes carry quantities, in parameters 7 to 11; 12 to 16 get zero.
            for (int i = 0; i < 10; ++i)
                sqlite3_bind_int(line, 7 + i, i < 5 ? r.qty[i] : 0);
            sqlite3_bind_double(line, 17, 12.5);
            // For a line of 3 pieces this is 37.5 at the cost of 12.5, and parameter 20 gets 117
            // at the price of 39.
            sqlite3_bind_double(line, 18, r.total * 12.5);
            sqlite3_bind_double(line, 19, 39);
            sqlite3_bind_double(line, 20, r.total * 39.0);
            sqlite3_bind_text(line, 21, "", 0, SQLITE_STATIC);
            for (int i = 0; i < 10; ++i)
                sqlite3_bind_int(line, 22 + i, 0);
            ok = run(line);
        }
        // The commit belongs to the timed round, since writing the journal is part of what the
        // window's save also pays for.
        ok = ok && run(commit);
        if (!ok) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
    }
    // The four statements are released before the close, which SQLite refuses while one remains.
    for (sqlite3_stmt *st : {begin, commit, head, line})
        sqlite3_finalize(st);
    sqlite3_close(db);
}
// Measured in real time like the other two, so that waiting for the disk counts in each of them.
BENCHMARK(BM_BarePreparedTransaction200)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Hands over the arguments only; the three benchmarks were registered during static
// initialisation.
int main(int argc, char **argv)
{
    return zarvo::bench::runWindowBenchmarks(argc, argv);
}
