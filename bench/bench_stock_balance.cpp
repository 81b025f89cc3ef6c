// SYS_CBKS (the cost recomputation and the read of its answer) and the balance check ("select * from
// V_CHECKKC") on the engine in process, over N document lines of all seven moving kinds, beside
// the true limit: a bare prepared statement reading the same lines in the recomputation's order
// (style, date, number, line) through V_MOVE. SYS_CBKS reads V_MOVE as it lies and sorts in memory.
//
// The data (made once per size by the SQL below, on a bare connection): 2,000 styles of one
// colour each; N lines spread evenly over receipts, purchase returns, sales, sales returns,
// stocktake, transfers (01 -> 02) and bills, 100 lines a document, dated over 2025; the stock
// rows are then set to the movements' sums, so that the check finds every row balanced. The stock
// triggers are dropped while the lines go in and re-created as they were.
//
//   ./bench_stock_balance --benchmark_filter=...   (each case runs once: seconds, not micro)

#include "platform/server/engine.h"
#include "platform/server/stockbalance.h"
#include "platform/testutil/testaccountset.h"

#include <QMap>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

constexpr int kStyles = 2000;
constexpr int kPerDocument = 100;

struct Kind {
    const char *head, *lines, *prefix;
};
const Kind kKinds[] = {{"D8101", "D8101A", "R"}, {"D8102", "D8102A", "P"}, {"D8201", "D8201A", "S"},
                       {"D8202", "D8202A", "T"}, {"D8301", "D8301A", "K"}, {"D8303", "D8303A", "M"},
                       {"D712", "D712A", "B"}};

bool exec(sqlite3 *db, const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        fprintf(stderr, "%s\n", error ? error : "?");
        sqlite3_free(error);
        return false;
    }
    return true;
}

QString fillSql(int lines)
{
    QString sql = QStringLiteral(
        "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
        "INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, M_ID, CHECK_KC, DJ) "
        "SELECT 'K' || i, 'K' || i, 'style ' || i, '01', 1, 10 FROM c;\n"
        "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) SELECT K_ID || '01', K_ID, '01' FROM D1800 "
        "WHERE K_ID LIKE 'K%';\n").arg(kStyles - 1);
    const int per = lines / 7;
    for (const Kind &k : kKinds) {
        const QString seq = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c "
                                           "WHERE i < %1) ").arg(per - 1);
        const QString noid = QStringLiteral("'%1' || (i / %2)").arg(QLatin1String(k.prefix)).arg(kPerDocument);
        const QString date = QStringLiteral("date('2025-01-01', '+' || ((i / %1) % 365) || ' days')").arg(kPerDocument);
        const QString head = QLatin1String(k.head);
        if (head == QLatin1String("D712")) {
            sql += seq + QStringLiteral("INSERT INTO D712 (NOID, CK_ID, BDATE) SELECT %1, '01', %2 || ' 10:00:00' "
                                        "FROM c WHERE i % %3 = 0;\n").arg(noid, date).arg(kPerDocument);
            sql += seq + QStringLiteral("INSERT INTO D712A (NOID, WL_ID, CK_ID, S0, S1, DJ, MONEY) SELECT %1, "
                                        "'K' || (i % %2) || '01', '01', 1, CASE WHEN i % 10 = 0 THEN -2 ELSE i % 2 END, "
                                        "10, 20 FROM c;\n").arg(noid).arg(kStyles);
            continue;
        }
        const bool transfer = head == QLatin1String("D8303");
        sql += seq + QStringLiteral("INSERT INTO %1 (NOID, T, CK_ID%2, BDATE) SELECT %3, 1, '01'%4, %5 "
                                    "FROM c WHERE i % %6 = 0;\n")
                         .arg(head, transfer ? QStringLiteral(", CK_ID_IN") : QString(), noid,
                              transfer ? QStringLiteral(", '02'") : QString(), date)
                         .arg(kPerDocument);
        const bool stocktake = head == QLatin1String("D8301");
        sql += seq + QStringLiteral("INSERT INTO %1 (NOID, WL_ID, K_ID, COL_ID, CK_ID%2, S0, S1, S2, DJ, MONEY) "
                                    "SELECT %3, 'K' || (i % %4) || '01', 'K' || (i % %4), '01', '01'%5, "
                                    "%6, i % 3, 1, 10, 10 * (1 + i % 3 + 1) FROM c;\n")
                       .arg(QLatin1String(k.lines), transfer ? QStringLiteral(", CK_ID_IN") : QString(), noid)
                       .arg(kStyles)
                       .arg(transfer ? QStringLiteral(", '02'") : QString(),
                            stocktake ? QStringLiteral("CASE WHEN i % 2 = 0 THEN -1 ELSE 1 END")
                                      : QStringLiteral("1"));
    }
    QString sums, cols;
    for (int i = 0; i < 10; ++i) {
        cols += QStringLiteral(", K%1").arg(i);
        sums += QStringLiteral(", sum(Q%1)").arg(i);
    }
    sql += QStringLiteral("INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC%1) SELECT WL_ID, CK_ID, 1%2 "
                          "FROM V_MOVE GROUP BY WL_ID, CK_ID;\n").arg(cols, sums);
    return sql;
}

// One account set per size, made on first use.
struct Fixture {
    std::unique_ptr<zarvo::testutil::TestAccountSet> set;
    sqlite3 *bare = nullptr;
};

Fixture &fixture(int lines)
{
    static QMap<int, Fixture *> made;
    if (Fixture *f = made.value(lines))
        return *f;
    auto *f = new Fixture;
    f->set = std::make_unique<zarvo::testutil::TestAccountSet>(QStringLiteral("bench-pw"));
    sqlite3_open(f->set->path().toUtf8().constData(), &f->bare);
    sqlite3_busy_timeout(f->bare, 10000);
    // The triggers go while the lines go in, and come back as they were.
    QStringList triggers;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(f->bare, "SELECT name, sql FROM sqlite_master WHERE type = 'trigger'", -1, &st, nullptr);
    QStringList names;
    while (sqlite3_step(st) == SQLITE_ROW) {
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        triggers << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
    }
    sqlite3_finalize(st);
    QString batch = QStringLiteral("BEGIN;\n");
    for (const QString &n : names)
        batch += QStringLiteral("DROP TRIGGER \"%1\";\n").arg(n);
    batch += fillSql(lines);
    for (const QString &t : triggers)
        batch += t + QStringLiteral(";\n");
    batch += QStringLiteral("COMMIT;");
    if (!exec(f->bare, batch))
        fprintf(stderr, "fill failed\n");
    made.insert(lines, f);
    return *f;
}

void BM_BareOrderedRead(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(f.bare, "SELECT K_ID, BDATE, Q, MONEY FROM V_MOVE ORDER BY K_ID, BDATE, NOID, LINE",
                       -1, &st, nullptr);
    for (auto _ : state) {
        sqlite3_reset(st);
        double sum = 0;
        long rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            sum += sqlite3_column_double(st, 3);
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        state.counters["rows"] = double(rows);
    }
    sqlite3_finalize(st);
}

void BM_SysCbks(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    for (auto _ : state) {
        const QString answer = zarvo::recomputeCosts(f.set->engine());
        zarvo::ResultSet rows;
        QString error;
        if (answer != QLatin1String("Y")
            || !f.set->engine().query(zarvo::costNegativeRowsSql(), &rows, &error)) {
            state.SkipWithError("SYS_CBKS failed");
            break;
        }
        state.counters["negative_rows"] = rows.rowCount();
    }
}

// The same again over the lines it has just costed (runs after BM_SysCbks): the usual case of a
// recomputation after a few changes, where nearly every line keeps its cost.
void BM_SysCbksAgain(benchmark::State &state)
{
    BM_SysCbks(state);
}

void BM_BalanceCheck(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    for (auto _ : state) {
        zarvo::ResultSet rows;
        QString error;
        if (!f.set->engine().query(QStringLiteral("select *  from V_CHECKKC"), &rows, &error)) {
            state.SkipWithError("V_CHECKKC failed");
            break;
        }
        state.counters["rows"] = rows.rowCount();
    }
}

} // namespace

BENCHMARK(BM_BareOrderedRead)->Arg(1000000)->Arg(2000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SysCbks)->Arg(1000000)->Arg(2000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SysCbksAgain)->Arg(2000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BalanceCheck)->Arg(1000000)->Arg(2000000)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
