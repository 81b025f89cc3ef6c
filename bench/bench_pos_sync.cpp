// The till's synchronisation pass, each side run once at full size:
// - download: 100,000 styles (one colour each, this warehouse's stock) and 1,000,000 barcodes read
//   from the server module in process and rewritten into the local store in one transaction,
//   beside a bare transaction on a store file (same WAL and synchronous=FULL) deleting the old
//   rows and inserting the same rows into the same tables through statements prepared once with
//   bound values (target: at most 2 times the bare one; the download's time includes its reads);
// - upload: 1,000 offline bills of 5 lines with a member sent by the pass, beside saving the same
//   bills online through the same server module (target: at most 2 times the online saves).

#include "platform/server/channel.h"
#include "platform/server/dmserver.h"
#include "platform/testutil/testaccountset.h"
#include "pos/core/bill.h"
#include "pos/core/settlement.h"
#include "pos/core/sync.h"
#include "pos/core/sysglobal.h"

#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/server/engine/password.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

using namespace zarvo;
using namespace zarvo::pos;

namespace {

// Used twice: the account set is made with it in plain form, and the log-in sends its md5Text
// hash.
const QString kPassword = QStringLiteral("bench-pw");
constexpr int kStyles = 100000;
constexpr int kSizes = 10;   // barcodes per colour: 1,000,000 in all
constexpr int kBills = 1000;
constexpr int kLines = 5;

// Makes the Qt application on the first call and hands out the same one afterwards, so each
// benchmark can call this first whatever order or filter is chosen. argc and argv are static
// because QCoreApplication keeps references to them for its whole life.
QCoreApplication *app()
{
    static int argc = 1;
    static char name[] = "bench_pos_sync";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    return QCoreApplication::instance();
}

// Pads to six digits, so 123 gives P000123. It must stay in step with printf('P%06d', I) in
// fillAccountSet, or the bills would name styles that the account set lacks.
QString styleId(int i) { return QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')); }

// Styles with one colour each, stock in warehouse 02, kSizes barcodes per colour, a member.
bool fillAccountSet(const QString &path, int styles)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    // The inserts build on each other, so their order matters: colours are read from D1800, stock
    // and barcodes from D1801. Both recursions start at 0, hence the "- 1" below: 100,000 styles
    // run from P000000 to P099999 and 10 sizes from 0 to 9. Style P000123 gets the colour row
    // P00012301 and, for size 7, the barcode P000123017. arg() fills the lowest-numbered marker
    // first, so the three values go to %1, %2 and %3 and %06d is left for SQLite's printf.
    const QByteArray sql =
        QStringLiteral(
            "BEGIN; WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
            "INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, DW_NAME, M_ID, PP_ID, WL_YS, CHECK_KC, TMI, "
            "KC, DJ, MONEY, USER_ID) SELECT printf('P%06d', I), printf('P%06d', I), 'bench', 'pc', "
            "'01', '001', 1, 1, 2, 0, 30, 0, 'admin' FROM N;"
            "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) SELECT K_ID || '01', K_ID, '01' FROM D1800 "
            "WHERE K_ID LIKE 'P%';"
            "INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K2) SELECT WL_ID, '02', 1, 1000000 FROM "
            "D1801 WHERE WL_ID LIKE 'P%';"
            "WITH RECURSIVE M(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM M WHERE I < %2) "
            "INSERT INTO D1809 (WL_ID, M_INDEX, K_ID, TM) SELECT WL_ID, I, K_ID, WL_ID || I FROM "
            "D1801, M WHERE WL_ID LIKE 'P%';"
            "DELETE FROM SYS_STOCK_TOUCH;"
            "INSERT INTO D702 (VIPID, VIPNAME, VIPF, VIPM) VALUES ('V001', 'bench', 0, 0);"
            "UPDATE SYS_CO SET CK_END_DATE = '%3'; COMMIT;")
            .arg(styles - 1)
            .arg(kSizes - 1)
            .arg(QDate::currentDate().addDays(-3).toString(Qt::ISODate))
            .toUtf8();
    // sqlite3_exec stops at the first failing statement, so COMMIT is not reached and closing the
    // connection rolls the whole fill back.
    const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Puts a private copy of the store file into the caller's temporary folder and returns that
// folder's path. The caller's QTemporaryDir owns the copy, so it must outlive whatever has the
// store open.
QString storeFolder(QTemporaryDir &dir)
{
    QFile::copy(QStringLiteral(ZARVO_BIN_DIR "/ZARVOZBACK"), dir.filePath(QStringLiteral("ZARVOZBACK")));
    // QFile::copy carries the source's permissions over, so a read-only source would give a store
    // that can't be written.
    QFile::setPermissions(dir.filePath(QStringLiteral("ZARVOZBACK")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return dir.path();
}

// The account set, its server module in process as the till's channel, logged in.
struct Online {
    // The member order matters: the channel is built on the server, and the server works in the
    // folder of the set, so destruction in reverse order takes each one down before what it rests
    // on.
    testutil::TestAccountSet set{kPassword};
    TDmServer server;
    std::shared_ptr<InProcessChannel> channel;
    QString error;
    explicit Online(int styles)
    {
        // On this path the channel stays null, so users of Online must look at error before they
        // touch channel.
        if (!set.isValid() || !fillAccountSet(set.path(), styles)) {
            error = QStringLiteral("account set not made");
            return;
        }
        server.setDataDir(set.folder());
        channel = std::make_shared<InProcessChannel>(server);
        DataRequest login;
        login.call = QStringLiteral("ThrGetLogin");
        login.args = {QStringLiteral("admin"), md5Text(kPassword), QStringLiteral("test"), QString()};
        // A log-in counts as successful when exactly one row comes back. The channel becomes the
        // program's data channel only after that, so a failed log-in leaves it uninstalled.
        if (channel->call(login, 0).data.rowCount() != 1)
            error = QStringLiteral("log-in failed");
        else
            setDataChannel(channel);
    }
    // Runs before the members are destroyed, so the program-wide channel is dropped while the
    // server still exists.
    ~Online() { resetDataChannel(); }
};

void BM_SyncDownloadRewrite(benchmark::State &state)
{
    app();
    Online online(kStyles);
    // Declared before global, and so destroyed after it: the store is let go before its folder is
    // deleted.
    QTemporaryDir dir;
    TFrm_Sys_Global global(storeFolder(dir));
    if (!online.error.isEmpty() || !global.ConnectLocalDb(true)) {
        state.SkipWithError(online.error.isEmpty() ? "store not opened" : qPrintable(online.error));
        return;
    }
    global.setOfflineAllowed(true);
    TSyncPass pass(global, dir.path());
    pass.warehouse = QStringLiteral("02");
    pass.terminal = QStringLiteral("101");
    pass.timeoutSeconds = 600;
    for (auto _ : state) {
        SyncResult r;
        // The clock covers the download alone. Filling the account set, logging in and opening the
        // store have already happened, and the row check comes after the loop.
        const auto start = std::chrono::steady_clock::now();
        const bool ok = pass.download(r);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        if (!ok) {
            state.SkipWithError(qPrintable(r.error));
            return;
        }
    }
    // Guards the figure: a pass that reports success but leaves rows out would look fast. The
    // local store must hold 100,000 styles and 100,000 * 10 = 1,000,000 barcodes, or the run is
    // marked as failed.
    ResultSet rows;
    QString e;
    if (!global.store().query(QStringLiteral("SELECT (SELECT COUNT(*) FROM D1800), (SELECT COUNT(*) FROM D1809)"), &rows, &e)
        || rows.rows.isEmpty() || rows.rows[0][0].toInt() != kStyles || rows.rows[0][1].toInt() != kStyles * kSizes) {
        state.SkipWithError("the local copy lacks rows");
        return;
    }
    state.counters["styles"] = kStyles;
    state.counters["barcodes"] = kStyles * kSizes;
}
// UseManualTime makes the library report what SetIterationTime was given instead of the time of
// the whole loop body. One iteration is fixed so that the library doesn't repeat the full-size run
// to gather time.
BENCHMARK(BM_SyncDownloadRewrite)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The bare side: the same tables of a store file, the old rows deleted, the same rows inserted.
void BM_BareStoreRewrite(benchmark::State &state)
{
    QTemporaryDir dir;
    storeFolder(dir);
    sqlite3 *db = nullptr;
    // A negative cache_size is in KiB, so this allows 32 MiB of page cache. journal_mode and
    // synchronous set the cost of the commit and must match the till's store for the comparison to
    // mean anything.
    if (sqlite3_open(dir.filePath(QStringLiteral("ZARVOZBACK")).toUtf8().constData(), &db) != SQLITE_OK
        || sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA cache_size=-32768;",
                        nullptr, nullptr, nullptr) != SQLITE_OK) {
        state.SkipWithError("store file not opened");
        sqlite3_close(db);
        return;
    }
    // All four start as null because the chain below stops at the first statement that fails to
    // prepare. sqlite3_finalize does nothing with null, so the clean-up at the end fits both
    // cases.
    sqlite3_stmt *style = nullptr, *colour = nullptr, *stock = nullptr, *code = nullptr;
    const bool prepared =
        sqlite3_prepare_v2(db, "INSERT INTO D1800 (K_ID, WL_NAME, M_ID, PP, PFJ) VALUES (?1, 'bench', '01', '樣品牌', 0)", -1, &style, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) VALUES (?1, ?2, '01')", -1, &colour, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "INSERT INTO D1802 (WL_ID, K2) VALUES (?1, 1000000)", -1, &stock, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "INSERT INTO D1809 (WL_ID, M_INDEX, K_ID, TM) VALUES (?1, ?2, ?3, ?4)", -1, &code, nullptr) == SQLITE_OK;
    // Runs one insert and readies the statement for the next row. The reset keeps the bound
    // values, so each row has to bind its own before stepping. An insert returns no rows, so
    // SQLITE_DONE is its one good result.
    auto step = [](sqlite3_stmt *st) {
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        return rc == SQLITE_DONE;
    };
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // A failed prepare isn't reported before the loop: it makes ok false here, which skips the
        // deletes, the inserts and the commit, and sqlite3_errmsg below still describes that
        // prepare.
        bool ok = prepared
                  && sqlite3_exec(db, "BEGIN; DELETE FROM D1800; DELETE FROM D1801; DELETE FROM D1802; DELETE FROM D1809;",
                                  nullptr, nullptr, nullptr) == SQLITE_OK;
        for (int i = 0; ok && i < kStyles; ++i) {
            const QByteArray k = styleId(i).toUtf8(), wl = k + "01";
            // SQLITE_TRANSIENT makes SQLite take its own copy of the text. k, wl and tm end with
            // their loop pass, while the bindings last until they are replaced.
            sqlite3_bind_text(style, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(colour, 1, wl.constData(), int(wl.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(colour, 2, k.constData(), int(k.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(stock, 1, wl.constData(), int(wl.size()), SQLITE_TRANSIENT);
            ok = step(style) && step(colour) && step(stock);
            for (int m = 0; ok && m < kSizes; ++m) {
                const QByteArray tm = wl + QByteArray::number(m);
                sqlite3_bind_text(code, 1, wl.constData(), int(wl.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int(code, 2, m);
                sqlite3_bind_text(code, 3, k.constData(), int(k.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(code, 4, tm.constData(), int(tm.size()), SQLITE_TRANSIENT);
                ok = step(code);
            }
        }
        // The commit lies inside the measured time, since with synchronous=FULL the wait for the
        // disk is part of the cost. After a failed insert it is skipped, and closing the
        // connection rolls the rewrite back.
        ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        if (!ok) {
            state.SkipWithError(sqlite3_errmsg(db));
            // A break, not a return, so that the statements are finalized and the connection
            // closed below.
            break;
        }
    }
    for (sqlite3_stmt *st : {style, colour, stock, code})
        sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_BareStoreRewrite)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Makes the same bill for the same n, so the upload and the online saves carry equal goods and
// amounts. The card V001 is the member that fillAccountSet inserts.
TPosBill bill(int n)
{
    TPosBill b;
    b.memberCard = QStringLiteral("V001");
    for (int i = 0; i < kLines; ++i) {
        BillLine l;
        l.wlId = styleId((n * kLines + i) % 1000) + QStringLiteral("01");
        l.sl = 1 + i % 3;
        l.odj = l.sj = Decimal::fromInt(100 + i);
        // Price times quantity, where quantities go 1, 2, 3, 1, 2 and prices 100 to 104. The lines
        // come to 100, 202, 306, 103 and 208, so a bill adds up to 919.
        l.omoney = l.smoney = Decimal::fromInt((100 + i) * (1 + i % 3));
        l.mIndex = 2;
        l.vipf = true;
        b.lines.append(l);
    }
    return b;
}

// Builds the statements for one bill. The upload benchmark stores the local part of an offline
// bill, and the online benchmark sends the server part of an online one.
BillBatch billSql(const QString &noid, const TPosBill &b, bool online)
{
    BillSqlContext c;
    c.billNo = noid;
    c.warehouse = QStringLiteral("02");
    // The terminal is read back from the first three characters of the number, which is where
    // noid() puts it.
    c.terminal = noid.left(3);
    c.user = QStringLiteral("01");
    c.date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    c.online = online;
    c.pointAmount = 10;
    const QString total = b.totals().total.toString();
    const QStringList f{total, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                        QStringLiteral("0"), total, QStringLiteral("0")};
    return BuildBillSql(b, f, c);
}

// Three digits of terminal and then eight of running number: terminal 101 with n = 0 gives
// 10110000001, and n = 999 gives 10110001000. Two terminals can't produce the same number, and the
// prefix lets the server's rows be counted with LIKE '101%'.
QString noid(int terminal, int n)
{
    return QStringLiteral("%1%2").arg(terminal, 3, 10, QLatin1Char('0')).arg(10000001 + n);
}

void BM_SyncUploadBills(benchmark::State &state)
{
    app();
    Online online(1000);
    QTemporaryDir dir;
    TFrm_Sys_Global global(storeFolder(dir));
    if (!online.error.isEmpty() || !global.ConnectLocalDb(true)) {
        state.SkipWithError(online.error.isEmpty() ? "store not opened" : qPrintable(online.error));
        return;
    }
    global.setOfflineAllowed(true);
    QString e;
    // The offline bills are written before the clock starts, so the measured time is that of
    // sending them. They are put in once, which is why this benchmark is held to one iteration.
    for (int n = 0; n < kBills; ++n)
        if (!global.store().runAtomic(billSql(noid(101, n), bill(n), false).local, &e)) {
            state.SkipWithError(qPrintable(e));
            return;
        }
    TSyncPass pass(global, dir.path());
    pass.warehouse = QStringLiteral("02");
    pass.terminal = QStringLiteral("101");
    for (auto _ : state) {
        SyncResult r;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = pass.upload(r);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        // Success alone isn't enough: a bill set aside or given a new number means the pass didn't
        // do the plain sending that is to be compared with the online saves.
        if (!ok || !r.setAside.isEmpty() || !r.renumbered.isEmpty()) {
            state.SkipWithError(qPrintable(r.error + r.setAside.join(QLatin1Char(' '))));
            return;
        }
    }
    // Counts on the server's side, so the pass's own report isn't the only evidence that all 1,000
    // bills arrived.
    if (online.set.scalar(QStringLiteral("SELECT COUNT(*) FROM D712 WHERE NOID LIKE '101%'")).toInt() != kBills) {
        state.SkipWithError("bills missing on the server");
        return;
    }
    // kIsRate divides by the measured time, here the manual one: 1,000 bills in 2 seconds would
    // show as 500.
    state.counters["bills_per_s"] = benchmark::Counter(kBills, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SyncUploadBills)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_SaveBillsOnline(benchmark::State &state)
{
    app();
    Online online(1000);
    if (!online.error.isEmpty()) {
        state.SkipWithError(qPrintable(online.error));
        return;
    }
    // The requests are built in advance, so the loop times the server calls and not the making of
    // the SQL.
    QVector<DataRequest> saves;
    for (int n = 0; n < kBills; ++n) {
        DataRequest save;
        save.call = QStringLiteral("ExecSql");
        save.key = QStringLiteral("720");
        save.docNo = noid(102, n);
        save.op = QStringLiteral("Add");
        save.sql = billSql(save.docNo, bill(n), true).server;
        saves << save;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const DataRequest &save : saves) {
            const QString answer = online.channel->call(save, 0).answer;
            // The answer "Y" means the save was accepted. Any other text ends the run and is shown
            // as its error, since refused bills would make the time meaningless.
            if (answer != QLatin1String("Y")) {
                state.SkipWithError(qPrintable(answer));
                return;
            }
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
    }
    state.counters["bills_per_s"] = benchmark::Counter(kBills, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SaveBillsOnline)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
BENCHMARK_MAIN();
