// (b) A purchase receipt of 20 lines saved through the server module in process, against a bare
// SQLite transaction inserting the same rows into tables without triggers
// (target: at most 2 times the bare transaction).
// The same rows: the head and the 20 lines. The goods colours, stock rows and barcodes that the
// batch adds when missing exist from the first receipt on, so later saves write no others; the
// batch's checks for them are part of the save's cost, not rows, and the bare side runs none.
// (bench_engine_document_save.cpp runs the whole batch on both sides: another question.)

#include "platform/server/channel.h"
#include "platform/server/dmserver.h"
#include "platform/server/engine/password.h"
#include "platform/testutil/documentbatch.h"
#include "platform/testutil/testaccountset.h"

#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace zarvo;

namespace {

const QString kPassword = QStringLiteral("bench-pw");

testutil::Document receipt(int n)
{
    testutil::Document doc;
    doc.noid = QStringLiteral("B%1").arg(n, 9, 10, QLatin1Char('0'));
    doc.ckId = QStringLiteral("01");
    doc.partner = QStringLiteral("S01");
    for (int l = 0; l < 20; ++l) {
        testutil::DocumentLine line;
        line.kId = l % 2 ? QStringLiteral("A100") : QStringLiteral("B200");
        line.colId = (l / 2) % 2 ? QStringLiteral("01") : QStringLiteral("02");
        line.qty = {1 + l % 3, 2, 0, 1};
        line.price = QStringLiteral("12.50");
        doc.lines.append(line);
    }
    return doc;
}

void BM_SaveThroughServerModule(benchmark::State &state)
{
    testutil::TestAccountSet set(kPassword);
    TDmServer server;
    server.setDataDir(set.folder());
    InProcessChannel channel(server);
    DataRequest login;
    login.call = QStringLiteral("ThrGetLogin");
    login.args = {QStringLiteral("admin"), md5Text(kPassword), QStringLiteral("test"), QString()};
    if (channel.call(login, 0).data.rowCount() != 1) {
        state.SkipWithError("log-in failed");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const testutil::Document doc = receipt(n++);
        DataRequest save;
        save.call = QStringLiteral("ExecSql");
        save.key = QStringLiteral("201");
        save.docNo = doc.noid;
        save.op = QStringLiteral("Add");
        save.sql = testutil::saveBatch(testutil::DocumentKind::PurchaseReceipt, doc, false);
        state.ResumeTiming();
        const DataReply r = channel.call(save, 0);
        if (r.answer != QLatin1String("Y")) {
            state.SkipWithError(qPrintable(r.answer));
            return;
        }
    }
}
BENCHMARK(BM_SaveThroughServerModule)->Unit(benchmark::kMicrosecond);

// The same batch straight into the engine: what the server module adds on top of the engine.
void BM_SaveThroughEngineAlone(benchmark::State &state)
{
    testutil::TestAccountSet set(kPassword);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const testutil::Document doc = receipt(n++);
        const QString sql =
            testutil::saveBatch(testutil::DocumentKind::PurchaseReceipt, doc, false);
        state.ResumeTiming();
        const QString answer = set.run(sql);
        if (answer != QLatin1String("Y")) {
            state.SkipWithError(qPrintable(answer));
            return;
        }
    }
}
BENCHMARK(BM_SaveThroughEngineAlone)->Unit(benchmark::kMicrosecond);

// The rows of the same receipt, head and 20 lines, into plain tables of the same columns.
void BM_BareSqliteTransaction(benchmark::State &state)
{
    QTemporaryDir dir;
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("bare.db"))).constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE D8101 (T SMALLINT, NOID VARCHAR(12) PRIMARY KEY, KH_GYS_ID "
                 "VARCHAR(10), CK_ID VARCHAR(4), BDATE VARCHAR(19), SEND_ID VARCHAR(4), send_no "
                 "VARCHAR(20), YW_ID VARCHAR(4), JY_ID VARCHAR(2), USER_ID VARCHAR(10), NOTE "
                 "VARCHAR(100), TOLMONEY NUMERIC(18,2));"
                 "CREATE TABLE D8101A (NOID VARCHAR(12), WL_ID VARCHAR(20), K_ID VARCHAR(17), "
                 "COL_ID VARCHAR(3), CK_ID VARCHAR(4), S0 INTEGER, S1 INTEGER, S2 INTEGER, S3 "
                 "INTEGER, S4 INTEGER, S5 INTEGER, S6 INTEGER, S7 INTEGER, S8 INTEGER, S9 "
                 "INTEGER, DJ NUMERIC(18,4), MONEY NUMERIC(18,2), NOTE VARCHAR(50));"
                 "CREATE INDEX D8101A_NOID ON D8101A (NOID);",
                 nullptr, nullptr, nullptr);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const testutil::Document doc = receipt(n++);
        QStringList sql{QStringLiteral("BEGIN IMMEDIATE")};
        sql << QStringLiteral("INSERT INTO D8101 (T, NOID, KH_GYS_ID, CK_ID, BDATE, SEND_ID, "
                              "send_no, YW_ID, JY_ID, USER_ID, NOTE, TOLMONEY) VALUES ('1', '%1', "
                              "'S01', '01', '2026-01-05', '01', '', '01', '1', 'admin', '', '0')")
                   .arg(doc.noid);
        for (const testutil::DocumentLine &l : doc.lines) {
            sql << QStringLiteral("INSERT INTO D8101A (NOID, WL_ID, K_ID, COL_ID, CK_ID, S0, S1, "
                                  "S2, S3, S4, S5, S6, S7, S8, S9, DJ, MONEY, NOTE) VALUES ('%1', "
                                  "'%2', '%3', '%4', '01', '%5', '%6', '%7', '%8', '0', '0', '0', "
                                  "'0', '0', '0', '12.50', '%9', '')")
                       .arg(doc.noid, l.wlId(), l.kId, l.colId)
                       .arg(l.qty.value(0))
                       .arg(l.qty.value(1))
                       .arg(l.qty.value(2))
                       .arg(l.qty.value(3))
                       .arg(l.total() * 12.5, 0, 'f', 2);
        }
        sql << QStringLiteral("COMMIT");
        const QByteArray text = sql.join(QStringLiteral(";\n")).toUtf8();
        state.ResumeTiming();
        if (sqlite3_exec(db, text.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
    }
    sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteTransaction)->Unit(benchmark::kMicrosecond);

} // namespace
