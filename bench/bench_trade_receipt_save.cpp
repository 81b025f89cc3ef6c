// A purchase receipt of 200 lines saved through the entry window's save path (line check, batch
// building, ExecSql to the server module in process, with the database's stock triggers and
// checks), beside the bare prepared writer of bare_sqlite.h storing the head and the same 200 line
// rows (target: under 5 times the bare transaction). The text form of the bare rows through
// sqlite3_exec stands beside it for reference only.

#include "bare_sqlite.h"
#include "windowsession.h"

#include "modules/trade/windows/receiptsql.h"
#include "modules/trade/windows/u3201_1.h"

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
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Must stay even: styleRows makes kLines / 2 styles, and each has two colours.
constexpr int kLines = 200;
// The account set is created with this password and the window session is started with the same
// one, so both must use this constant.
const QString kPassword = QStringLiteral("bench-pw");

// 100 styles in two colours: 200 goods colours.
QString styleRows()
{
    // The sender 01 and the person 0001 are the codes that the window case later types into the
    // receipt's head.
    QString sql = QStringLiteral(
        "INSERT INTO D1011 (SEND_ID, SEND_NAME) VALUES ('01', '快遞');"
        "INSERT INTO D1101 (YW_ID, YW_NAME) VALUES ('0001', '張三');");
    for (int s = 0; s < kLines / 2; ++s) {
        // One arg call fills every %1 in the text, so the number, its parent number and the name
        // share the same three digits, from K000 to K099.
        sql += QStringLiteral("INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, DW_NAME, M_ID, CHECK_KC, "
                              "TMI, USER_ID, CGJ) VALUES ('K%1', 'K%1', '款%1', '件', '01', 0, 2, "
                              "'admin', 12.5);")
                   .arg(s, 3, 10, QLatin1Char('0'));
    }
    return sql;
}

using Line = zarvo::bench::GoodsLine;

// All four cases take their lines from here, so their times compare the same 200 rows.
QVector<Line> receiptLines()
{
    return zarvo::bench::twoColourLines(kLines);
}

void BM_ReceiptSaveThroughWindow(benchmark::State &state)
{
    // The account set, the server and the list dataset are declared before the entry window, so
    // they are destroyed after it.
    zarvo::testutil::TestAccountSet set(kPassword);
    zarvo::TDmServer server;
    QString shown;
    if (!zarvo::bench::startWindowSession(state, set, server, kPassword, styleRows(), shown))
        return;

    // The list row structure, as the list hands it to its entry.
    zarvo::Dataset list;
    // The condition is never true, so the dataset opens with all the columns of the head query but
    // no rows.
    opensql(list, QStringLiteral("201"),
            zarvo::trade::receiptHeadQuery() + QStringLiteral(" WHERE 1=0"));
    TF3201_1 entry;
    entry.SetModuleKey(QStringLiteral("201"));
    // The parameters go by position: the four empty strings hold places 6 to 9, so that the
    // quantity, price and amount columns land in places 10 to 12.
    entry.SetBodyParam(QStringList{
        zarvo::trade::receiptHeadQuery(), zarvo::trade::receiptLineQuery(),
        QStringLiteral("delete from d8101 Where NOID=%S"), QStringLiteral("NOID"),
        QStringLiteral("wl_id"), QString(), QString(), QString(), QString(),
        QStringLiteral("S0,S1,S2,S3,S4,S5,S6,S7,S8,S9,STOT"), QStringLiteral("dj,sj"),
        QStringLiteral("money,smoney")});
    entry.InitForm(zarvo::ui::ModeAdd, &list);
    entry.KH_GYS_ID->setText(QStringLiteral("S01"));
    entry.YW_ID->setText(QStringLiteral("0001"));
    entry.SEND_ID->setText(QStringLiteral("01"));
    // The callback adds the selling price and its amount to each line. The amount goes through
    // lineAmount in Decimal and not through double arithmetic.
    zarvo::bench::appendEntryLines(entry.AdoQry_Main(), receiptLines(), [](zarvo::Dataset &d, const Line &l) {
        d.setFieldValue(QStringLiteral("SJ"), QStringLiteral("12.5"));
        d.setFieldValue(QStringLiteral("SMONEY"),
                        zarvo::trade::lineAmount(l.total(), zarvo::Decimal::fromDouble(12.5))
                            .toString());
    });
    const int n = zarvo::bench::saveEachIteration(state, entry, QLatin1Char('R'), shown);
    // The account set is new, so its line count must be the number of saves times 200: 600 after 3
    // saves. This catches receipts that were saved with lines missing.
    if (set.scalar(QStringLiteral("SELECT COUNT(*) FROM D8101A")).toInt() != n * kLines)
        state.SkipWithError("lines missing");
    // Called while the account set and the server still exist; both are locals and go when the
    // function returns.
    zarvo::bench::endWindowSession();
}
// Real time is what counts here, since a save also waits for the disk and CPU time would leave
// that out.
BENCHMARK(BM_ReceiptSaveThroughWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The batch the window builds, run straight by the engine: the database's own share (triggers,
// stock check, missing rows) without the window and the data call.
void BM_ReceiptBatchThroughEngine(benchmark::State &state)
{
    zarvo::testutil::TestAccountSet set(kPassword);
    // The styles must be in before the first receipt; run answers Y only on success.
    if (!set.isValid() || set.run(styleRows()) != QLatin1String("Y")) {
        state.SkipWithError("account set");
        return;
    }
    // The lines are turned into text once, before the loop, because they are the same for every
    // receipt; only the head changes.
    QVector<zarvo::trade::ReceiptLine> lines;
    for (const Line &l : receiptLines()) {
        zarvo::trade::ReceiptLine r;
        r.kId = l.kId;
        r.colId = l.colId;
        for (int i = 0; i < 5; ++i)
            r.qty[i] = QString::number(l.qty[i]);
        r.price = QStringLiteral("12.5");
        // QString::number keeps six significant digits, so 3 pieces give 37.5 and 4 give 50
        // exactly; an amount needing more digits would be rounded.
        r.money = QString::number(l.total() * 12.5);
        lines << r;
    }
    int n = 0;
    for (auto _ : state) {
        // Building the head and the batch text is left out of the time, so that only the engine's
        // run of the batch is measured.
        state.PauseTiming();
        zarvo::trade::ReceiptHead h;
        h.mode = QStringLiteral("Add");
        // The counter gives each receipt a number of its own, R000000000, R000000001 and so on, so
        // that no save meets an earlier document.
        h.noid = QStringLiteral("R%1").arg(n++, 9, 10, QLatin1Char('0'));
        h.state = QStringLiteral("0");
        h.supplier = QStringLiteral("S01");
        h.warehouse = QStringLiteral("01");
        h.bdate = QDate::currentDate().toString(Qt::ISODate);   // inside the open stock period
        h.jyId = QStringLiteral("1");
        h.userId = QStringLiteral("admin");
        const QString sql = zarvo::trade::receiptSaveBatch(h, lines, {}, false);
        state.ResumeTiming();
        const QString answer = set.run(sql);
        if (answer != QLatin1String("Y")) {
            state.SkipWithError(qPrintable(answer));
            break;
        }
    }
}
BENCHMARK(BM_ReceiptBatchThroughEngine)->Unit(benchmark::kMillisecond)->UseRealTime();

// The head and the same 200 line rows, bound into prepared statements on plain tables.
void BM_BarePreparedTransaction200(benchmark::State &state)
{
    // The directory is declared before the writer, so the writer is destroyed first and the
    // directory is removed after it.
    QTemporaryDir dir;
    zarvo::bench::BarePreparedWriter writer(dir.filePath(QStringLiteral("bare.db")));
    if (!writer.isValid()) {
        state.SkipWithError(qPrintable(writer.error()));
        return;
    }
    // The document is filled once and reused; each iteration changes only its number.
    zarvo::testutil::Document doc;
    doc.ckId = QStringLiteral("01");
    doc.partner = QStringLiteral("S01");
    for (const Line &l : receiptLines()) {
        zarvo::testutil::DocumentLine line;
        line.kId = l.kId;
        line.colId = l.colId;
        line.qty = {l.qty[0], l.qty[1], l.qty[2], l.qty[3], l.qty[4]};
        line.price = QStringLiteral("12.5");
        doc.lines.append(line);
    }
    int n = 0;
    for (auto _ : state) {
        doc.noid = QStringLiteral("R%1").arg(n++, 9, 10, QLatin1Char('0'));
        // Nothing is paused in this loop, so making the number is timed along with the save, at a
        // tiny cost beside 200 inserts.
        if (!writer.save(doc)) {
            state.SkipWithError(qPrintable(writer.error()));
            return;
        }
    }
}
BENCHMARK(BM_BarePreparedTransaction200)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference only: the same 200 line rows as SQL text through sqlite3_exec.
void BM_BareSqliteTransaction200(benchmark::State &state)
{
    QTemporaryDir dir;
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("bare.db"))).constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // The values arrive below as quoted text, and the INTEGER and NUMERIC columns convert them on
    // insert. The index on NOID is updated with each line, so its upkeep is part of the time. No
    // head row is stored in this case.
    sqlite3_exec(db,
                 "CREATE TABLE D8101A (NOID VARCHAR(12) NOT NULL, WL_ID VARCHAR(20), K_ID "
                 "VARCHAR(17), COL_ID VARCHAR(3), CK_ID VARCHAR(4), S0 INTEGER, S1 INTEGER, S2 "
                 "INTEGER, S3 INTEGER, S4 INTEGER, S5 INTEGER, S6 INTEGER, S7 INTEGER, S8 "
                 "INTEGER, S9 INTEGER, DJ NUMERIC(18,4), MONEY NUMERIC(18,4), NOTE VARCHAR(100));"
                 "CREATE INDEX IX_D8101A_NOID ON D8101A (NOID);",
                 nullptr, nullptr, nullptr);
    const QVector<Line> rows = receiptLines();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString noid = QStringLiteral("R%1").arg(n++, 9, 10, QLatin1Char('0'));
        QString sql = QStringLiteral("BEGIN IMMEDIATE;\n");
        for (const Line &l : rows) {
            // The first arg call fills %1 to %4 together, then each later call fills the lowest
            // number left, so the calls must keep the order of the numbers. Qt reads %10 as place
            // ten, not as %1 followed by a zero. WL_ID is the style number followed by the colour.
            sql += QStringLiteral("INSERT INTO D8101A VALUES ('%1', '%2', '%3', '%4', '01', '%5', "
                                  "'%6', '%7', '%8', '%9', '0', '0', '0', '0', '0', '12.5', '%10', "
                                  "'');\n")
                       .arg(noid, l.kId + l.colId, l.kId, l.colId)
                       .arg(l.qty[0])
                       .arg(l.qty[1])
                       .arg(l.qty[2])
                       .arg(l.qty[3])
                       .arg(l.qty[4])
                       .arg(l.total() * 12.5);
        }
        sql += QStringLiteral("COMMIT;");
        // The UTF-8 text is ready before timing resumes, so the time covers SQLite's parsing and
        // running of the 200 statements but not the making of the text.
        const QByteArray text = sql.toUtf8();
        state.ResumeTiming();
        if (sqlite3_exec(db, text.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            // The message must be read before the connection closes. A failed statement leaves the
            // transaction open, so the loop ends here, and closing the connection rolls it back.
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
    }
    sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteTransaction200)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The entry window needs Qt's application object before any widget is made, so the start goes
    // through this helper in place of BENCHMARK_MAIN.
    return zarvo::bench::runWindowBenchmarks(argc, argv);
}
