// Filling the client dataset from a query of 50,000 rows of 20 columns through opensql (server
// module in process), with and without the grid model on top. Reported per run: the time, and
// the heap bytes per row that the filled dataset (and grid) hold.
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/dataset.h"
#include "platform/kemo/datasetmodel.h"
#include "platform/kemo/utils.h"
#include "platform/server/dmserver.h"
#include "platform/testutil/testaccountset.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>

#include <cstdio>
#include <malloc.h>
#include <memory>

namespace {

constexpr int kRows = 50000;
const QString kQuery = QStringLiteral("SELECT * FROM BENCH_ROWS ORDER BY ID");

struct Fixture {
    std::unique_ptr<zarvo::testutil::TestAccountSet> set;
    std::unique_ptr<zarvo::TDmServer> server;
    bool ok = false;
};

Fixture &fixture()
{
    static Fixture f;
    if (f.set)
        return f;
    f.set = std::make_unique<zarvo::testutil::TestAccountSet>(QStringLiteral("bench-pw"), false);
    if (!f.set->isValid()) {
        std::fprintf(stderr, "account set: %s\n", qPrintable(f.set->error()));
        return f;
    }
    // 20 columns: an id, 9 texts, 5 integers (quantities), 5 amounts.
    const QString batch = QStringLiteral(
        "CREATE TABLE BENCH_ROWS (ID integer PRIMARY KEY, NOID varchar(12), K_ID varchar(20), "
        "COL_ID varchar(4), WL_NAME varchar(40), CK_ID varchar(6), KH_ID varchar(10), "
        "USER_ID varchar(12), BDATE varchar(10), MEMO varchar(40), S0 int, S1 int, S2 int, "
        "S3 int, S4 int, PRICE numeric(18,2), MONEY numeric(18,2), COST numeric(18,4), "
        "DISCOUNT numeric(6,2), TAX numeric(18,2));"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO BENCH_ROWS SELECT i, 'NO' || (100000 + i), 'K' || (i % 997), "
        "'0' || (i % 9), '樣品名稱' || (i % 1000), '0' || (i % 5), 'C' || (i % 77), 'admin', "
        "'2026-01-' || (10 + i % 18), '備註文字', i % 3, i % 5, i % 7, i % 11, i % 13, "
        "(i % 500) + 0.99, ((i % 500) + 0.99) * (i % 7), (i % 300) * 0.3333, 0.85, "
        "(i % 50) * 0.05 FROM n")
                              .arg(kRows);
    const QString answer = f.set->run(batch);
    if (answer != QLatin1String("Y")) {
        std::fprintf(stderr, "rows: %s\n", qPrintable(answer));
        return f;
    }
    f.server = std::make_unique<zarvo::TDmServer>();
    f.server->setDataDir(f.set->folder());
    zarvo::useInProcessServer(f.server.get());
    zarvo::Dataset login;
    f.ok = ThrGetLogin(login, QStringLiteral("admin"), GetMD5(QStringLiteral("bench-pw")),
                       QFileInfo(f.set->path()).completeBaseName(), QString())
           && login.rowCount() == 1;
    if (!f.ok)
        std::fprintf(stderr, "log-in failed\n");
    return f;
}

// Heap bytes in use (glibc): what the filled dataset holds once the query's own copies are gone.
qint64 heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

void reportMemory(benchmark::State &state, qint64 bytes)
{
    state.counters["rows"] = kRows;
    state.counters["bytes_per_row"] = double(bytes) / kRows;
}

// The query alone: opensql into a dataset.
void BM_OpenSql(benchmark::State &state)
{
    if (!fixture().ok) {
        state.SkipWithError("no account set");
        return;
    }
    qint64 memory = 0;
    for (auto _ : state) {
        const qint64 before = heapBytes();
        zarvo::Dataset ds;
        if (!opensql(ds, QStringLiteral("100"), kQuery) || ds.rowCount() != kRows) {
            state.SkipWithError("query failed");
            return;
        }
        memory = heapBytes() - before;
        benchmark::DoNotOptimize(ds.rowCount());
    }
    reportMemory(state, memory);
}

// The query, then the grid: a model and a table view on it, laid out and painted once, with the
// footer sums of the five amount columns.
void BM_OpenSqlIntoGrid(benchmark::State &state)
{
    if (!fixture().ok) {
        state.SkipWithError("no account set");
        return;
    }
    QTableView view;
    view.resize(1200, 700);
    qint64 memory = 0;
    for (auto _ : state) {
        const qint64 before = heapBytes();
        zarvo::Dataset ds;
        if (!opensql(ds, QStringLiteral("100"), kQuery) || ds.rowCount() != kRows) {
            state.SkipWithError("query failed");
            return;
        }
        for (const char *name : {"PRICE", "MONEY", "COST", "DISCOUNT", "TAX"})
            ds.setDisplayFormat(QString::fromLatin1(name), QStringLiteral("#,##0.00"));
        zarvo::DatasetModel model(&ds);
        view.setModel(&model);
        view.grab();   // lays out and paints the visible part
        QString footer;
        for (int c = 15; c < 20; ++c)
            footer += model.sumText(c);
        benchmark::DoNotOptimize(footer);
        memory = heapBytes() - before;
        view.setModel(nullptr);
    }
    reportMemory(state, memory);
}

// For comparison: reading every cell's display text once (a full scroll through the grid).
void BM_ModelEveryCell(benchmark::State &state)
{
    if (!fixture().ok) {
        state.SkipWithError("no account set");
        return;
    }
    zarvo::Dataset ds;
    opensql(ds, QStringLiteral("100"), kQuery);
    for (const char *name : {"PRICE", "MONEY", "COST", "DISCOUNT", "TAX"})
        ds.setDisplayFormat(QString::fromLatin1(name), QStringLiteral("#,##0.00"));
    zarvo::DatasetModel model(&ds);
    for (auto _ : state) {
        qint64 chars = 0;
        for (int r = 0; r < model.rowCount(); ++r) {
            for (int c = 0; c < model.columnCount(); ++c)
                chars += model.data(model.index(r, c)).toString().size();
        }
        benchmark::DoNotOptimize(chars);
    }
    state.counters["cells"] = double(model.rowCount()) * model.columnCount();
}

} // namespace

BENCHMARK(BM_OpenSql)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenSqlIntoGrid)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ModelEveryCell)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    zarvo::resetDataChannel();
    return 0;
}
