// A purchase receipt of 20 lines saved as one batch: through the engine (stock triggers, the
// end-of-batch stock check) and, for comparison, as a bare SQLite transaction running the same
// statements on the same tables without triggers. Both sides run the batch's checks for missing
// goods colours, stock rows and barcodes (the barcode view costs the most of them), so the ratio
// shows what the triggers and the stock check add to the same statements. The bare side prepares
// every statement anew, as a plain client does; the engine keeps them prepared per shape, so the
// engine may come out ahead. The speed target compares with a transaction of the rows alone:
// bench_server_save.cpp.

#include "platform/schema/schema.h"
#include "platform/server/engine/sqlfunctions.h"
#include "platform/testutil/documentbatch.h"
#include "platform/testutil/testaccountset.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace zarvo;
using namespace zarvo::testutil;

namespace {

// Ten more styles in two colours each: the receipt's twenty goods colours.
QString benchStylesSql()
{
    QString sql;
    for (int i = 0; i < 10; ++i)
        sql += QStringLiteral("INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, DW_NAME, M_ID, PP_ID, "
                              "WL_YS, CHECK_KC, TMI, KC, DJ, MONEY, USER_ID) VALUES ('K%1', 'K%1', "
                              "'bench', 'pc', '01', '001', 1, 0, 2, 0, 0, 0, 'admin');\n")
                   .arg(i);
    return sql;
}

Document receipt(int number)
{
    Document doc;
    doc.noid = QStringLiteral("B%1").arg(number, 8, 10, QLatin1Char('0'));
    doc.ckId = QStringLiteral("01");
    doc.partner = QStringLiteral("S01");
    for (int i = 0; i < 20; ++i) {
        DocumentLine line;
        line.kId = QStringLiteral("K%1").arg(i / 2);
        line.colId = i % 2 ? QStringLiteral("02") : QStringLiteral("01");
        line.qty = {1, 2, 3, 2, 1};
        line.price = QStringLiteral("12.5");
        doc.lines.append(line);
    }
    return doc;
}

void throughEngine(benchmark::State &state)
{
    TestAccountSet set(QStringLiteral("bench"));
    if (!set.isValid() || set.run(benchStylesSql()) != QLatin1String("Y")) {
        state.SkipWithError("account set not made");
        return;
    }
    int number = 0;
    for (auto _ : state) {
        const QString batch = saveBatch(DocumentKind::PurchaseReceipt, receipt(++number), false);
        if (set.run(batch) != QLatin1String("Y")) {
            state.SkipWithError("save refused");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

bool bareExec(sqlite3 *db, const QByteArray &sql)
{
    const char *tail = sql.constData();
    const char *end = tail + sql.size();
    while (tail < end) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, tail, int(end - tail), &st, &tail) != SQLITE_OK)
            return false;
        if (!st)
            continue;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            return false;
    }
    return true;
}

// The same tables and views, no triggers, the same connection settings, the same statements.
void bareSqlite(benchmark::State &state)
{
    QTemporaryDir dir;
    sqlite3 *db = nullptr;
    const QByteArray path = dir.filePath(QStringLiteral("bare.db")).toUtf8();
    if (sqlite3_open(path.constData(), &db) != SQLITE_OK) {
        state.SkipWithError("no database");
        return;
    }
    sqlite3_busy_timeout(db, 10000);
    sqlite::FunctionState functions;
    sqlite::registerFunctions(db, &functions);
    QByteArray schema = "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;";
    for (const schema::Script &script : schema::scripts(QStringLiteral("sqlite"))) {
        // tables, shipped rows and views; none of the trigger scripts
        if (script.sql.contains(QLatin1String("CREATE TRIGGER"), Qt::CaseInsensitive))
            continue;
        schema += script.sql.toUtf8() + ";\n";
    }
    schema += TestAccountSet::sampleRowsSql().toUtf8() + benchStylesSql().toUtf8();
    if (!bareExec(db, schema)) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    int number = 0;
    for (auto _ : state) {
        const QString batch = saveBatch(DocumentKind::PurchaseReceipt, receipt(++number), false);
        if (!bareExec(db, "BEGIN IMMEDIATE") || !bareExec(db, batch.toUtf8())
            || !bareExec(db, "COMMIT")) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    sqlite3_close(db);
}

} // namespace

BENCHMARK(throughEngine)->Name("document_save_20_lines/engine")->Unit(benchmark::kMicrosecond);
BENCHMARK(bareSqlite)->Name("document_save_20_lines/bare_sqlite")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
