// 100,000 goods rows of an .xlsx file through the whole system initialisation in process:
// reading the file, checking every cell, the staging upload in batches of 1,000 and the one
// import batch (the progress advances once a batch). Beside it the true limit: one bare
// transaction inserting the same 100,000 staging rows through a prepared statement with bound
// values, into a trigger-free table of the staging columns on a connection of its own (WAL,
// default synchronous, as the engine). A third case sends a refusing last upload batch and
// checks that the account set is as it was (counter unchanged = 1).
//
// The sheet (made once by the writer of the import templates): 100,000 rows over 5,000 styles,
// 7 colours, 20 warehouses, 30 categories, 10 brands and 5 size groups, 1 to 3 pieces in two
// size slots, unit cost 10 to 19.
//
//   ./bench_sysinit            (each case runs once: seconds, not micro)

#include "modules/trade/windows/sysinit.h"
#include "platform/server/engine.h"
#include "platform/sheet/sheetreader.h"
#include "platform/sheet/sheettemplate.h"
#include "platform/testutil/testaccountset.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

// BM_GoodsImport expects exactly this many rows back from the sheet, so the count drives both the
// data and the check.
constexpr int kRows = 100000;

// All three cases share one instance: the sheet and rows are read only, while the account set
// keeps whatever an earlier case stored in it.
struct Fixture {
    std::unique_ptr<zarvo::testutil::TestAccountSet> set;
    QTemporaryDir dir;
    QString sheet;
    QVector<QStringList> rows;   // the same rows as the sheet's data
};

Fixture &fixture()
{
    // The static initialiser runs once, on the first call. Each case calls fixture() before its
    // timing loop, so building the rows and writing the sheet are not measured.
    static Fixture *f = [] {
        auto *fx = new Fixture;
        fx->set = std::make_unique<zarvo::testutil::TestAccountSet>(QStringLiteral("bench-pw"));
        fx->sheet = fx->dir.filePath(QStringLiteral("imp_cl.xlsx"));
        // Style, name, brand, category and size group all come from i % 5000, so the 20 rows of
        // one style agree with each other. Row 5003 is style ST00003 in warehouse 3, colour 5, 3
        // pieces in the first slot, 1 in the second, cost 13. As 5000 % 20 is 0, a style stays in
        // one warehouse; as 5000 % 7 is 2, it passes through all 7 colours and repeats them, so
        // the import meets the same style, colour and warehouse more than once.
        for (int i = 0; i < kRows; ++i) {
            // Cells not assigned below stay empty strings, which the bare case stores as NULL.
            QStringList r(zarvo::trade::kGoodsColumns);
            r[0] = QStringLiteral("倉庫%1").arg(i % 20);
            r[1] = QStringLiteral("ST%1").arg(i % 5000, 5, 10, QLatin1Char('0'));
            r[2] = QStringLiteral("商品 %1").arg(i % 5000);
            r[3] = QStringLiteral("品牌%1").arg(i % 5000 % 10);
            r[4] = QStringLiteral("件");
            r[5] = QStringLiteral("類別%1").arg(i % 5000 % 30);
            r[9] = QStringLiteral("顏色%1").arg(i % 7);
            r[10] = QStringLiteral("尺碼組%1").arg(i % 5000 % 5);
            r[11] = QString::number(1 + i % 3);
            r[12] = QString::number(i % 2);
            r[21] = QString::number(10 + i % 10);
            r[22] = QStringLiteral("20");
            r[23] = QStringLiteral("59");
            fx->rows << r;
        }
        QString error;
        if (!zarvo::sheet::writeTextSheet(fx->sheet, zarvo::trade::goodsTemplateCaptions(), fx->rows, &error))
            fprintf(stderr, "sheet: %s\n", qPrintable(error));
        return fx;
    }();
    return *f;
}

// Gives each name found by the list query a code made from its kind and its row position, so the
// codes depend on the order in which the query returns the names.
zarvo::trade::ImportCodes codeLists(zarvo::Engine &engine)
{
    using namespace zarvo::trade;
    ImportCodes codes;
    // Pairs each kind with the list it fills, so that one loop serves all five. The pointers lead
    // into the local codes and are used only before it is returned.
    const std::pair<CodeKind, QVector<CodeEntry> *> lists[] = {
        {CodeKind::Category, &codes.categories}, {CodeKind::Brand, &codes.brands},
        {CodeKind::Colour, &codes.colours},       {CodeKind::Warehouse, &codes.warehouses},
        {CodeKind::SizeGroup, &codes.sizeGroups}};
    for (const auto &l : lists) {
        zarvo::ResultSet rs;
        QString error;
        engine.query(codeListSql(l.first), &rs, &error);
        for (int r = 0; r < rs.rowCount(); ++r) {
            const QString code = generatedCode(l.first, r);
            // The generated code fills both the first and the third field, with the name between
            // them.
            l.second->append({code, rs.rows.at(r).value(0).toString(), code});
        }
    }
    return codes;
}

void BM_BareStagingInsert(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString path = f.dir.filePath(QStringLiteral("bare.db"));
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // The file lies in the shared fixture directory, so the table may exist already if this case
    // runs again in the same process; hence IF NOT EXISTS here and the DELETE in the loop. The
    // cells are bound as text, and the INTEGER and NUMERIC columns turn number text into numbers.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE IF NOT EXISTS IMP (A TEXT, B TEXT, C TEXT, D TEXT, "
                     "E TEXT, F TEXT, G TEXT, dyear TEXT, djj TEXT, col_id TEXT, H TEXT, I TEXT, J INTEGER, "
                     "K INTEGER, L INTEGER, M INTEGER, N INTEGER, O INTEGER, P INTEGER, Q INTEGER, R INTEGER, "
                     "S INTEGER, T NUMERIC, U NUMERIC, V NUMERIC, w TEXT, x TEXT, vipf TEXT, check_kc TEXT)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr;
    QString sql = QStringLiteral("INSERT INTO IMP VALUES (");
    // Builds ?1 to ?29, one for each column of IMP.
    for (int i = 1; i <= 29; ++i)
        sql += (i > 1 ? QStringLiteral(",?") : QStringLiteral("?")) + QString::number(i);
    sql += QLatin1Char(')');
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &ins, nullptr);
    for (auto _ : state) {
        sqlite3_exec(db, "DELETE FROM IMP", nullptr, nullptr, nullptr);
        // One transaction around all rows means one commit for the lot, instead of one for each
        // insert.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const QStringList &r : f.rows) {
            // A statement that has been stepped must be reset before it can be bound again. Reset
            // keeps the old bindings, but all 29 are set anew for each row.
            sqlite3_reset(ins);
            int p = 1;
            // 28 cells fill 29 parameters because the pinyin column slips in before cell 3: cell 2
            // goes to ?3, the empty text to ?4, cell 3 to ?5 and cell 27 to ?29. p therefore runs
            // one ahead from there on.
            for (int c = 0; c < 28; ++c) {
                if (c == 3) {
                    sqlite3_bind_text(ins, p++, "", 0, SQLITE_STATIC);   // the pinyin column
                }
                const QByteArray v = r.value(c).toUtf8();
                if (v.isEmpty())
                    sqlite3_bind_null(ins, p++);
                else
                    sqlite3_bind_text(ins, p++, v.constData(), int(v.size()), SQLITE_TRANSIENT);
            }
            sqlite3_step(ins);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.counters["rows"] = kRows;
    sqlite3_finalize(ins);
    sqlite3_close(db);
}

void BM_GoodsImport(benchmark::State &state)
{
    Fixture &f = fixture();
    zarvo::Engine &engine = f.set->engine();
    for (auto _ : state) {
        zarvo::sheet::SheetData sheet;
        QString error;
        if (!zarvo::sheet::readFirstSheet(f.sheet, &sheet, &error, zarvo::trade::kLastXlsxRow + 1, 29)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        const QVector<QStringList> rows = zarvo::trade::goodsDataRows(sheet.rows, zarvo::trade::kLastXlsxRow);
        // A short read or a complaint from the cell check ends the case, so that a time is not
        // reported for a smaller import.
        if (rows.size() != kRows || !zarvo::trade::checkGoodsRows(rows).isEmpty()) {
            state.SkipWithError("sheet rows");
            break;
        }
        int progress = 0;
        for (const QString &batch : zarvo::trade::stagingBatches(rows)) {
            if (engine.runBatch(batch) != QLatin1String("Y")) {
                state.SkipWithError("upload");
                break;
            }
            ++progress;
        }
        // codeLists runs as an argument here, after the upload loop, so its queries see the
        // database as the upload left it.
        const QString answer =
            engine.runBatch(zarvo::trade::goodsImportBatch(codeLists(engine), QStringLiteral("admin"), QDate(2026, 5, 1)));
        if (answer != QLatin1String("Y")) {
            state.SkipWithError(qPrintable(answer));
            break;
        }
        state.counters["progress_steps"] = progress;
        state.counters["styles"] = f.set->scalar(QStringLiteral("SELECT COUNT(*) FROM D1800")).toDouble();
        state.counters["stock_rows"] = f.set->scalar(QStringLiteral("SELECT COUNT(*) FROM D1802")).toDouble();
        // Counts the rows that the balance check lists; 0 means that it found nothing to report.
        state.counters["unbalanced"] = f.set->scalar(QStringLiteral("SELECT COUNT(*) FROM V_CHECKKC")).toDouble();
    }
}

void BM_RefusedLastBatch(benchmark::State &state)
{
    Fixture &f = fixture();
    zarvo::Engine &engine = f.set->engine();
    // One text holds the number of styles, their summed stock and the number of stock rows; the
    // bars keep 1 and 23 apart from 12 and 3. If D1800 had no rows, sum(KC) would be NULL and ||
    // would make the whole text NULL, so the comparison relies on goods being there, as they are
    // after BM_GoodsImport.
    const QString probe = QStringLiteral("SELECT (SELECT COUNT(*) FROM D1800) || '|' || (SELECT sum(KC) FROM D1800) "
                                         "|| '|' || (SELECT COUNT(*) FROM D1802)");
    for (auto _ : state) {
        const QString before = f.set->scalar(probe).toString();
        QStringList batches = zarvo::trade::stagingBatches(f.rows);
        // Only the last batch is made to fail, so the batches before it have already been accepted
        // when the refusal comes. With 1,000 rows a batch, that is 99 of 100.
        batches.last() += QStringLiteral("SELECT raiserror('refused');\n");
        bool refused = false;
        for (const QString &b : batches) {
            if (engine.runBatch(b) != QLatin1String("Y")) {
                engine.runBatch(zarvo::trade::stagingClearSql());   // as the window does
                refused = true;
                break;
            }
        }
        // All three must hold: the refusal came, the probe reads as before, and the staging table
        // is empty. Without the first, a run that was never refused could count as unchanged.
        const bool same = refused && f.set->scalar(probe).toString() == before
                          && f.set->scalar(QStringLiteral("SELECT COUNT(*) FROM D1801IMP")).toInt() == 0;
        state.counters["unchanged"] = same ? 1 : 0;
    }
}

} // namespace

// Cases run in the order of registration, so the refused upload meets an account set that already
// holds the imported goods. One iteration each, because the import changes the shared account set
// and a second pass would start from different data.
BENCHMARK(BM_BareStagingInsert)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoodsImport)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefusedLastBatch)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
