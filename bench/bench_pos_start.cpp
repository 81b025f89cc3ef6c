// The till on a local store of 100,000 styles and 1,000,000 barcodes: its start to the ready main
// window after an offline log-in beside a bare Qt program that opens one window and the same
// store; a scan to the priced line beside the bare barcode query; one more scan on a bill of 200
// lines through the cashier screen beside the model alone. Each pair in one run.

#include "pos/core/instancelock.h"
#include "pos/core/posapp.h"
#include "pos/core/tillinput.h"
#include "pos/store/localstore.h"
#include "pos/ui/posdialogs.h"
#include "pos/ui/posmainform.h"

#include "common/dispinfo.h"
#include "common/inifile.h"
#include "platform/kemo/ui/splash.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/utils.h"
#include "platform/server/channel.h"
#include "platform/server/dmserver.h"
#include "platform/server/engine/password.h"
#include "platform/testutil/testaccountset.h"

#include <QFileInfo>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

QTemporaryDir &folder()
{
    // Made at the first call and shared by all callers; the folder is removed when the static is
    // destroyed at the end of the program.
    static QTemporaryDir dir;
    return dir;
}

void exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    // qFatal ends the program with SQLite's message, so callers need no check of their own.
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        qFatal("bench_pos_start: %s", error);
    }
}

// The program folder: ZARVOZ filled once, ZARVO.DLL of a network till with this terminal's key.
void prepare()
{
    // The benchmarks on the filled store each call this first, since a filter on the command line
    // may pick any one of them. The first call pays for the fill and later ones return at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    const QDir dir(folder().path());
    qputenv("ZARVO_HOME", dir.path().toLocal8Bit());
    QFile::copy(QStringLiteral(ZARVO_BIN_DIR "/ZARVOZBACK"), dir.filePath(QStringLiteral("ZARVOZBACK")));
    QFile::copy(QStringLiteral(ZARVO_BIN_DIR "/zarvores.dll"), dir.filePath(QStringLiteral("zarvores.dll")));
    QString error;
    // The working store is made from the file copied above, so that copy has to come first.
    if (!zarvo::pos::LocalStore::copyStore(dir.filePath(QStringLiteral("ZARVOZBACK")),
                                           dir.filePath(QStringLiteral("ZARVOZ")), &error))
        qFatal("bench_pos_start: %s", qPrintable(error));
    zarvo::IniFile ini(dir.filePath(QStringLiteral("ZARVO.DLL")));
    ini.writeInteger(QStringLiteral("sys"), QStringLiteral("NET"), 0);
    // The same text as ZD_KEY in the D701 row written below; change both together.
    ini.writeString(QStringLiteral("POS"), QStringLiteral("macaddress"), QStringLiteral("K101"));

    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("ZARVOZ"))).constData(), &db);
    exec(db, "PRAGMA journal_mode=WAL; BEGIN");
    sqlite3_stmt *style = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO D1800 (K_ID, WL_NAME, M_ID, PYM, PFJ) VALUES (?, ?, '01', ?, 199)",
                       -1, &style, nullptr);
    sqlite3_stmt *code = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO D1809 (WL_ID, K_ID, M_INDEX, TM) VALUES (?, ?, ?, ?)", -1, &code,
                       nullptr);
    sqlite3_stmt *colour = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) VALUES (?, ?, ?)", -1, &colour, nullptr);
    sqlite3_stmt *stock = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO D1802 (WL_ID, K0, K1, K2, K3, K4) VALUES (?, 5, 5, 5, 5, 5)", -1,
                       &stock, nullptr);
    // M_ID 01 is what each style is given, and its five names match the five values of m in the
    // loop. COL_ID 00 and 01 match the two values of c.
    exec(db, "INSERT INTO D1006 (M_ID, M_NAME, M0, M1, M2, M3, M4) VALUES ('01', '五碼', 'S', 'M', 'L', 'XL', 'XXL');"
             "INSERT INTO VD1005 (COL_ID, COL_NAME, S) VALUES ('00', '黑', 'B'), ('01', '白', 'W');");
    char k[32], w[32], t[40], c2[8];
    for (int s = 0; s < 100000; ++s) {
        // Each key extends the one before: s = 7 gives K000007, c = 1 gives K00000701 and m = 3
        // gives the barcode K000007013. The scans on this store build their codes by the same
        // pattern, so a change here must be made there too.
        snprintf(k, sizeof k, "K%06d", s);
        // The buffers are overwritten in later rounds, so SQLite has to copy them at the bind. The
        // two literals last as long as the program and are bound without a copy.
        sqlite3_bind_text(style, 1, k, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(style, 2, "樣品款式", -1, SQLITE_STATIC);
        sqlite3_bind_text(style, 3, "YPKS", -1, SQLITE_STATIC);
        sqlite3_step(style);
        sqlite3_reset(style);
        for (int c = 0; c < 2; ++c) {
            snprintf(w, sizeof w, "%s%02d", k, c);
            snprintf(c2, sizeof c2, "%02d", c);
            sqlite3_bind_text(colour, 1, w, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(colour, 2, k, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(colour, 3, c2, -1, SQLITE_TRANSIENT);
            sqlite3_step(colour);
            sqlite3_reset(colour);
            sqlite3_bind_text(stock, 1, w, -1, SQLITE_TRANSIENT);
            sqlite3_step(stock);
            sqlite3_reset(stock);
            for (int m = 0; m < 5; ++m) {
                snprintf(t, sizeof t, "%s%d", w, m);
                sqlite3_bind_text(code, 1, w, -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(code, 2, k, -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(code, 3, m);
                sqlite3_bind_text(code, 4, t, -1, SQLITE_TRANSIENT);
                sqlite3_step(code);
                sqlite3_reset(code);
            }
        }
    }
    sqlite3_finalize(style);
    sqlite3_finalize(code);
    sqlite3_finalize(colour);
    sqlite3_finalize(stock);
    // The stored form is a hash of the md5 text, not of the password itself. The log-ins below
    // type 01 and pw01, so they must stay in step with this row.
    const QString hash = zarvo::hashPasswordMd5(zarvo::md5Text(QStringLiteral("pw01")));
    const QByteArray rows =
        QStringLiteral("INSERT INTO SYS_USER (USER_ID, USER_NAME, PASSWORD, T, pos_qs) VALUES "
                       "('01', '收銀甲', '%1', 1, '11111111111111111');"
                       "INSERT INTO SYS_CO (PARAM) VALUES ('1,1,1,1,1,1,1,1');"
                       "INSERT INTO D701 (CK_ID, ZD_ID, ZD_NAME, ZD_KEY, db, T) VALUES ('02', '101', '一號機', 'K101', 0, 0);"
                       "INSERT INTO D1007 (CK_ID, CK_NAME) VALUES ('02', '門市');COMMIT;")
            .arg(hash)
            .toUtf8();
    exec(db, rows.constData());
    // Has to follow the COMMIT. It moves the logged pages into the database file and cuts the log
    // to zero length, so the first benchmark does not start with the whole fill still in the WAL.
    exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
}

void BM_TillStartToReady(benchmark::State &state)
{
    prepare();
    const QString home = folder().path();
    // Answers y at once, because nobody is there to click a box on the off-screen display. The
    // handler is taken out again after the loop.
    zarvo::setMessageBoxHandler([](const QString &, int, const QString &) { return QChar('y'); });
    for (auto _ : state) {
        // Declared first in the round, so it is destroyed last, after the window and the
        // application object. Destroying them is part of the measured round as well.
        zarvo::pos::SingleInstanceLock lock;
        if (!lock.acquire())
            state.SkipWithError("another till holds the lock");
        auto *splash = new zarvo::ui::TFrm_Sys_Loading(home + QStringLiteral("/zarvores.dll"), nullptr,
                                                      QStringLiteral("load_pos"), QSize(450, 300));
        splash->show();
        zarvo::pos::PosApp app(home);
        zarvo::pos::TMainForm main(app);
        QString error;
        // The callback holds the plain splash pointer, so the splash may be deleted only after
        // InitSystem has returned.
        if (!app.InitSystem([splash](int n, const QString &t) { splash->SetStep(n, t); }, &error))
            state.SkipWithError(qPrintable(error));
        delete splash;
        bool ready = false;
        // Types the log-in in place of a person. The form is created before its edits are used,
        // and one pass of events lets the dialog paint, so that its cost is counted.
        main.runLogin = [&](zarvo::pos::tlogin &dialog) {
            dialog.show();
            dialog.EnsureFormCreated();
            QCoreApplication::processEvents();
            dialog.usercode->setText(QStringLiteral("01"));
            dialog.userpassword->setText(QStringLiteral("pw01"));
            ready = dialog.login(true);
            return ready;
        };
        if (!main.ShowLogin())
            state.SkipWithError("the offline log-in was refused");
        main.show();
        // Painting happens through events; without this pass the round would end before the window
        // is drawn.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(main.Lbl_Terminal->text());
        main.close();
    }
    zarvo::setMessageBoxHandler({});
}
// A fixed count, as each round is a whole start; the bare window runs the same five.
BENCHMARK(BM_TillStartToReady)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BareQtWindowAndStore(benchmark::State &state)
{
    prepare();
    const QByteArray path = QFile::encodeName(folder().filePath(QStringLiteral("ZARVOZ")));
    for (auto _ : state) {
        QMainWindow window;
        // The window is the parent and deletes the label.
        auto *label = new QLabel(&window);
        window.setCentralWidget(label);
        sqlite3 *db = nullptr;
        // Without the create flag a missing store is an error and not a new empty file.
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL");
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT ZD_ID FROM D701", -1, &stmt, nullptr);
        // The text is copied into a QString here because SQLite's pointer is no longer valid after
        // the finalize.
        if (sqlite3_step(stmt) == SQLITE_ROW)
            label->setText(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))));
        sqlite3_finalize(stmt);
        window.show();
        QCoreApplication::processEvents();
        sqlite3_close(db);
        benchmark::DoNotOptimize(label->text());
    }
}
BENCHMARK(BM_BareQtWindowAndStore)->Unit(benchmark::kMillisecond)->Iterations(5);


// Scan to line: the typed barcode to the priced line and refreshed totals, offline on the same
// store, beside the bare prepared query of that barcode's D1809 row (same file, same pragmas). The
// store's look-up copy is filled by its triggers while prepare() writes the six tables.
void BM_ScanToLineOffline(benchmark::State &state)
{
    prepare();
    ftj() = 1;
    zarvo::pos::TFrm_Sys_Global global(folder().path());
    QString error;
    if (!global.ConnectLocalDb(true, &error))
        state.SkipWithError(qPrintable(error));
    zarvo::pos::PosSession session;
    // No log-in runs here, so the session is filled by hand with the same rights text as the
    // stored user's pos_qs.
    session.rights = QStringLiteral("11111111111111111");
    zarvo::pos::TPosBill bill;
    bill.setRounding(1, 2);
    zarvo::pos::TTillInput input(bill, session, global);
    int n = 0;
    for (auto _ : state) {
        char code[40];
        // 7919 shares no factor with 100,000, so 100,000 scans in a row hit different styles, far
        // apart from one to the next. For n = 3 the code is K023757013: style 23757, colour 01,
        // size 3.
        snprintf(code, sizeof code, "K%06d%02d%d", (n * 7919) % 100000, n % 2, n % 5);
        ++n;
        const zarvo::pos::InputResult r = input.enter(QString::fromLatin1(code));
        if (!r.changed)
            state.SkipWithError("the barcode was not found");
        // The totals belong to the measured scan; DoNotOptimize keeps the compiler from dropping
        // the unused result.
        benchmark::DoNotOptimize(bill.totals());
        // Emptied once it passes 50 lines, so the cost of the totals stays bounded however many
        // iterations the library chooses.
        if (bill.lines.size() > 50)
            bill.ResetBill();
    }
    ftj() = 0;
}
// Each repetition calls the function again, with a new bill and n back at 0, on the store filled
// once.
BENCHMARK(BM_ScanToLineOffline)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BareBarcodeQuery(benchmark::State &state)
{
    prepare();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(folder().filePath(QStringLiteral("ZARVOZ"))).constData(), &db,
                    SQLITE_OPEN_READWRITE, nullptr);
    // mmap_size is in bytes, here 256 MiB. A negative cache_size counts in KiB, so the cache is 32
    // MiB.
    exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA mmap_size=268435456; "
             "PRAGMA cache_size=-32768");
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT WL_ID, K_ID, M_INDEX, TM FROM D1809 WHERE TM=?", -1, &stmt, nullptr);
    int n = 0;
    for (auto _ : state) {
        char code[40];
        // The same codes in the same order as the offline scan, so both look up the same rows.
        snprintf(code, sizeof code, "K%06d%02d%d", (n * 7919) % 100000, n % 2, n % 5);
        ++n;
        sqlite3_bind_text(stmt, 1, code, -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) != SQLITE_ROW)
            state.SkipWithError("no row");
        // Read before the reset, which makes the pointer invalid.
        benchmark::DoNotOptimize(sqlite3_column_text(stmt, 0));
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}
// The same scan online, through the server module in this process (reported beside the others).
void BM_ScanToLineOnline(benchmark::State &state)
{
    zarvo::testutil::TestAccountSet set(QStringLiteral("pw"));
    // One barcode at M_INDEX 0 with 9 pieces in K0, in warehouse 02, which the session below has
    // to name as well.
    const QString rows = QStringLiteral(
        "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) VALUES ('A10001', 'A100', '01');"
        "INSERT INTO D1809 (WL_ID, M_INDEX, K_ID, TM) VALUES ('A10001', 0, 'A100', 'A100B1');"
        "INSERT INTO D1802 (WL_ID, CK_ID, K0) VALUES ('A10001', '02', 9);");
    if (!set.isValid() || set.run(rows) != QLatin1String("Y"))
        state.SkipWithError("no account set");
    zarvo::TDmServer server;
    server.setDataDir(QFileInfo(set.path()).absolutePath());
    // Set for the whole process while it refers to the local server, so it is reset at the end,
    // before that server is destroyed.
    zarvo::setDataChannel(std::make_shared<zarvo::InProcessChannel>(server));
    zarvo::Dataset login;
    ThrGetLogin(login, QStringLiteral("admin"), GetMD5(QStringLiteral("pw")), QStringLiteral("test"), QString());
    ftj() = 0;
    zarvo::pos::TFrm_Sys_Global global(folder().path());
    QString error;
    global.ConnectLocalDb(true, &error);
    zarvo::pos::PosSession session;
    session.rights = QStringLiteral("11111111111111111");
    session.warehouseId = QStringLiteral("02");
    zarvo::pos::TPosBill bill;
    bill.setRounding(1, 2);
    zarvo::pos::TTillInput input(bill, session, global);
    for (auto _ : state) {
        // The same barcode in each round, unlike the offline scan with its spread of styles.
        if (!input.enter(QStringLiteral("A100B1")).changed)
            state.SkipWithError("the barcode was not found online");
        benchmark::DoNotOptimize(bill.totals());
        if (bill.lines.size() > 50)
            bill.ResetBill();
    }
    zarvo::resetDataChannel();
}
BENCHMARK(BM_ScanToLineOnline)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The library runs benchmarks in the order of registration, so this one follows the online scan
// although it is defined before it.
BENCHMARK(BM_BareBarcodeQuery)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A bill of 200 lines: one more scan through the cashier screen (the typed barcode and Enter as
// key events: model, grid, totals, the repaint off-screen) beside the same scan on the model
// alone, offline on the same store. The added line is taken away untimed after each round.
void fillBill(zarvo::pos::TTillInput &input, int n)
{
    // Uses numbers 0 to n - 1 in the pattern of the timed scans. It works on the input object
    // alone, so a caller with a window has to refresh it afterwards.
    for (int i = 0; i < n; ++i) {
        char code[40];
        snprintf(code, sizeof code, "K%06d%02d%d", (i * 7919) % 100000, i % 2, i % 5);
        input.enter(QString::fromLatin1(code));
    }
}

void BM_ScanBill200Window(benchmark::State &state)
{
    prepare();
    const QString home = folder().path();
    zarvo::setMessageBoxHandler([](const QString &, int, const QString &) { return QChar('y'); });
    zarvo::pos::PosApp app(home);
    zarvo::pos::TMainForm main(app);
    QString error;
    if (!app.InitSystem([](int, const QString &) {}, &error))
        state.SkipWithError(qPrintable(error));
    main.runLogin = [&](zarvo::pos::tlogin &dialog) {
        dialog.show();
        dialog.EnsureFormCreated();
        dialog.usercode->setText(QStringLiteral("01"));
        dialog.userpassword->setText(QStringLiteral("pw01"));
        return dialog.login(true);
    };
    if (!main.ShowLogin())
        state.SkipWithError("the offline log-in was refused");
    // A fixed size gives each repetition the same area to paint.
    main.resize(1024, 768);
    main.show();
    fillBill(main.input(), 200);
    // Brings the grid and the totals up to the 200 lines and paints them before the clock runs, so
    // the first timed scan does not pay for it.
    main.refreshBill();
    QCoreApplication::processEvents();
    // Starts beyond the 200 numbers of fillBill. Up to n = 99,999 each scan brings a style that is
    // not yet on the bill, as the check for 201 lines expects a new line. The first code is
    // K075700000.
    int n = 300;
    for (auto _ : state) {
        char code[40];
        snprintf(code, sizeof code, "K%06d%02d%d", (n * 7919) % 100000, n % 2, n % 5);
        ++n;
        QLineEdit *line = main.inputLine();
        line->setText(QString::fromLatin1(code));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // sendEvent returns after the key was handled, so the scan is done before the paint pass
        // below.
        QCoreApplication::sendEvent(line, &press);
        QCoreApplication::processEvents();   // paints what changed into the off-screen store
        benchmark::DoNotOptimize(main.LAB_TOL02->text());
        state.PauseTiming();
        if (main.bill().lines.size() != 201)
            state.SkipWithError("the scan added no line");
        main.bill().lines.removeLast();
        // 199 is the index of the last of the 200 lines; 200 would be past the end after the
        // removal.
        main.bill().current = 199;
        // Drawn while the clock is paused, or the next timed round would also pay for painting the
        // removal.
        main.refreshBill();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    main.close();
    zarvo::setMessageBoxHandler({});
}
BENCHMARK(BM_ScanBill200Window)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_ScanBill200Model(benchmark::State &state)
{
    prepare();
    ftj() = 1;
    zarvo::pos::TFrm_Sys_Global global(folder().path());
    QString error;
    if (!global.ConnectLocalDb(true, &error))
        state.SkipWithError(qPrintable(error));
    zarvo::pos::PosSession session;
    session.rights = QStringLiteral("11111111111111111");
    zarvo::pos::TPosBill bill;
    bill.setRounding(1, 0);
    zarvo::pos::TTillInput input(bill, session, global);
    fillBill(input, 200);
    // The same starting number as in the window run, so both time the same sequence of barcodes.
    int n = 300;
    for (auto _ : state) {
        char code[40];
        snprintf(code, sizeof code, "K%06d%02d%d", (n * 7919) % 100000, n % 2, n % 5);
        ++n;
        input.enter(QString::fromLatin1(code));
        benchmark::DoNotOptimize(bill.totals());
        // The text of the total is measured too, although no window shows it here.
        benchmark::DoNotOptimize(bill.totalDisplayText());
        state.PauseTiming();
        if (bill.lines.size() != 201)
            state.SkipWithError("the scan added no line");
        // Back to 200 lines, untimed, so that each round adds to a bill of the same length. There
        // is no screen to refresh.
        bill.lines.removeLast();
        bill.current = 199;
        state.ResumeTiming();
    }
    ftj() = 0;
}
BENCHMARK(BM_ScanBill200Model)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must come first. A
    // value given from outside is kept, which lets the windows be shown on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The benchmarks build widgets, which need a QApplication; it lives until they have all run.
    QApplication app(argc, argv);
    // Takes the library's own flags out of the arguments, among them the filter, so it has to come
    // before the run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
