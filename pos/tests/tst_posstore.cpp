// The local store and the dual data path: the store's start, version and copies; every branch
// of ExecDualSql/OpenDualSql against the real server module over loopback, a dead port, and the
// real local store.

#include "posfixture.h"

#include "common/cp950.h"
#include "pos/core/poslog.h"
#include "pos/core/sysglobal.h"
#include "pos/store/localstore.h"
#include "platform/kemo/dataset.h"
#include "platform/kemo/utils.h"
#include "platform/server/tests/serverthread.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTcpServer>

#include <sys/stat.h>

using namespace zarvo;
using namespace zarvo::pos;
using namespace postest;

namespace {

// The struct starts zeroed, so a path that cannot be read gives mode 0 and a comparison with 0600
// fails instead of using stray memory.
int fileMode(const QString &path)
{
    struct stat st{};
    ::stat(QFile::encodeName(path).constData(), &st);
    // Drops the file type bits: a regular file's 0100600 becomes 0600.
    return int(st.st_mode & 0777);
}

// Gets a port with no listener by letting the system pick a free one and then closing it, so a
// connection to it on this machine is refused at once instead of timing out.
quint16 deadPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    // Must be read before close(), because a QTcpServer that is not listening reports port 0.
    const quint16 port = s.serverPort();
    s.close();
    return port;
}

// Runs a query meant to give one number. A failed query or an empty result gives -1, so a test
// that expects a count of 0 also proves that the table exists.
qlonglong scalar(LocalStore &store, const QString &sql)
{
    ResultSet r;
    QString e;
    if (!store.query(sql, &r, &e) || r.rowCount() == 0)
        return -1;
    return r.rows.at(0).at(0).toLongLong();
}

} // namespace

// The tests share one account folder, one server and one local store. Qt Test calls the slots in
// the order declared, with initTestCase() once at the start and cleanup() after each test and
// after each data row of dualPath(). A test may therefore leave the till offline, the channel down
// or rows in D712 and DB_PAO, but it has to undo other changes itself.
class TestPosStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startCopiesCleanStore();
    void versions();
    void failedUpgradeLeavesNothing();
    void backupCopiesCommittedRows();
    void dualPath_data();
    void dualPath();
    void reads();
    void localBatch();
    void dailyLog();
    void cleanup();

private:
    void useChannel(bool up);

    // Members are destroyed in reverse order, so the folder goes last, after the store and the
    // server whose files lie in it.
    std::unique_ptr<PosFolder> m_folder;
    std::unique_ptr<testing::ServerThread> m_server;
    std::unique_ptr<TFrm_Sys_Global> m_global;
    TcpCommandClient m_up;
    TcpCommandClient m_down;
};

// The order matters: the server opens the data directory that makeAccountSet() fills, the log-in
// needs the server's port and an installed channel, and the local store comes last.
void TestPosStore::initTestCase()
{
    catchMessages();
    m_folder = std::make_unique<PosFolder>();
    QString error;
    QVERIFY2(m_folder->makeAccountSet(&error), qPrintable(error));
    m_server = std::make_unique<testing::ServerThread>(m_folder->file(QStringLiteral("data")));
    QVERIFY2(m_server->isListening(), qPrintable(m_server->error()));
    m_up.setHost(QStringLiteral("127.0.0.1"));
    m_up.setPort(m_server->dataPort());
    m_down.setHost(QStringLiteral("127.0.0.1"));
    // The two clients differ in the port alone, so a call through this one fails as a network
    // error and not as an answer from the server.
    m_down.setPort(deadPort());
    // The dual path falls back to the local store only in network mode; reads() turns this flag on
    // for a moment to show the other case.
    g_net() = false;
    // Log the up channel in once; it stays logged in for the whole test.
    useChannel(true);
    Dataset row;
    QVERIFY(ThrGetLogin(row, QStringLiteral("01"), GetMD5(QStringLiteral("pw01")),
                        QStringLiteral("CL"), QStringLiteral("K101")));
    QCOMPARE(row.rowCount(), 1);
    // This first connection also creates the store file, which startCopiesCleanStore() inspects
    // later.
    m_global = std::make_unique<TFrm_Sys_Global>(m_folder->home());
    QVERIFY2(m_global->ConnectLocalDb(true, &error), qPrintable(error));
}

// Replaces the channel for the whole process, so both the plain server calls and the dual path use
// it from here on.
void TestPosStore::useChannel(bool up)
{
    setDataChannel(std::make_shared<TcpChannel>(up ? m_up : m_down));
}

// Runs after each data row too, which lets dualPath() expect an exact number of D712 rows without
// looking at what earlier rows stored.
void TestPosStore::cleanup()
{
    ftj() = 0;
    m_global->setOfflineAllowed(true);
    // A test that stops halfway through a batch leaves a transaction open. It is dropped before
    // the deletes, so that they do not become part of it.
    m_global->store().rollback();
    QString e;
    m_global->store().runAtomic(QStringLiteral("DELETE FROM D712; DELETE FROM DB_PAO;"), &e);
    useChannel(true);
}

// Checks the file that initTestCase() caused to be made, then calls prepareStoreFile() directly on
// two folders of its own: one with a leftover -wal file and one with nothing in it.
void TestPosStore::startCopiesCleanStore()
{
    // The fixture's first connection found no ZARVOZ: it came from ZARVOZBACK, logged.
    const QString store = m_folder->path("ZARVOZ");
    QVERIFY(QFileInfo::exists(store));
    QCOMPARE(fileMode(store), 0600);
    // In WAL mode committed rows can still lie in this file, so it needs the same owner-only mode
    // as the store.
    QCOMPARE(fileMode(store + QStringLiteral("-wal")), 0600);
    QFile log(posLogPath(m_folder->home()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The log is written in code page 950 and has to be decoded before a search for text.
    QVERIFY(fromCp950(log.readAll()).contains(QStringLiteral("ZARVOZBACK")));
    ResultSet r;
    QString e;
    QVERIFY(m_global->store().query(QStringLiteral("PRAGMA journal_mode"), &r, &e));
    QCOMPARE(r.rows.at(0).at(0).toString(), QStringLiteral("wal"));
    QCOMPARE(scalar(m_global->store(), QStringLiteral("PRAGMA synchronous")), 2);   // FULL
    QCOMPARE(m_global->store().userVersion(), LocalStore::programVersion());
    // Shipped defaults: a bill, a hand-over and the open shift's counters start at 0.
    QVERIFY(m_global->store().runAtomic(
        QStringLiteral("INSERT INTO D712 (NOID) VALUES ('10110000001');"
                       "INSERT INTO D703 (ZD_ID) VALUES ('101');INSERT INTO DB_INFO (ZD_ID) VALUES ('101');"),
        &e));
    // The inserts above name only the key columns, so the values read here come from the table
    // definitions.
    QCOMPARE(scalar(m_global->store(), QStringLiteral("SELECT T FROM D712")), 0);
    QCOMPARE(scalar(m_global->store(), QStringLiteral("SELECT T FROM D703")), 0);
    QCOMPARE(scalar(m_global->store(), QStringLiteral("SELECT NUM+SL+S1+S7 FROM DB_INFO")), 0);
    // cleanup() empties D712 and DB_PAO but not these two tables, so they are emptied here.
    QVERIFY(m_global->store().runAtomic(QStringLiteral("DELETE FROM D703; DELETE FROM DB_INFO;"), &e));

    // A stale -wal of an older file is never replayed onto the fresh copy.
    QTemporaryDir other;
    QFile::copy(m_folder->path("ZARVOZBACK"), other.filePath(QStringLiteral("ZARVOZBACK")));
    QFile stale(other.filePath(QStringLiteral("ZARVOZ-wal")));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    // The size serves as the mark of the stale file: afterwards there may be no -wal at all, or a
    // new one of a different size, but not one of these 4096 bytes.
    stale.write(QByteArray(4096, 'x'));
    stale.close();
    bool copied = false;
    QVERIFY2(prepareStoreFile(other.path(), &copied, &e), qPrintable(e));
    QVERIFY(copied);
    QVERIFY(!QFileInfo::exists(other.filePath(QStringLiteral("ZARVOZ-wal")))
            || QFileInfo(other.filePath(QStringLiteral("ZARVOZ-wal"))).size() != 4096);
    LocalStore fresh;
    QVERIFY2(fresh.open(other.filePath(QStringLiteral("ZARVOZ")), &e), qPrintable(e));
    // A count of 0, not -1, shows that the copy opened with its tables in place and no rows.
    QCOMPARE(scalar(fresh, QStringLiteral("SELECT count(*) FROM D712")), 0);

    // Neither file: a clear refusal, no file made.
    QTemporaryDir empty;
    QVERIFY(!prepareStoreFile(empty.path(), &copied, &e));
    QVERIFY(!QFileInfo::exists(empty.filePath(QStringLiteral("ZARVOZ"))));
}

// Covers both directions of a version mismatch: a store newer than the program is refused, and an
// older one is upgraded when it is opened.
void TestPosStore::versions()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZARVOZ"));
    QString e;
    QVERIFY(LocalStore::copyStore(m_folder->path("ZARVOZBACK"), path, &e));
    {
        // The inner scope closes this store before the same file is opened again below.
        LocalStore s;
        QVERIFY(s.open(path, &e));
        QVERIFY(s.run(QStringLiteral("PRAGMA user_version=%1").arg(LocalStore::programVersion() + 1),
                      nullptr, &e));
    }
    LocalStore newer;
    QVERIFY(!newer.open(path, &e));
    QVERIFY2(e.contains(QStringLiteral("比本程序的版本")), qPrintable(e));
    // A refused open must also leave the object closed, or later calls would work on a store the
    // program does not understand.
    QVERIFY(!newer.isOpen());

    // An empty file of version 0 gets every script at once.
    const QString old = dir.filePath(QStringLiteral("OLD"));
    {
        QFile f(old);
        // Opening for writing makes a file of zero bytes, which SQLite reads as an empty database
        // with user_version 0.
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    LocalStore upgraded;
    QVERIFY2(upgraded.open(old, &e), qPrintable(e));
    QCOMPARE(upgraded.userVersion(), LocalStore::programVersion());
    QCOMPARE(scalar(upgraded, QStringLiteral("SELECT count(*) FROM D712")), 0);
}

// The upgrade has to be all or nothing. A table DB_PAO put into an empty file makes the upgrade
// fail, and the schema is then searched for a table that the upgrade would have made.
void TestPosStore::failedUpgradeLeavesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZARVOZ"));
    {
        LocalStore s;
        QString e;
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // A table in the way: the first script cannot run.
    }
    {
        // The bare engine is used because LocalStore::open() would run the upgrade scripts before
        // the obstacle is in place.
        auto engine = makeSqliteEngine();
        QString e;
        QVERIFY(engine->open(path, &e));
        QCOMPARE(engine->runBatch(QStringLiteral("CREATE TABLE DB_PAO (X int)")), QStringLiteral("Y"));
        engine->close();
    }
    LocalStore s;
    QString e;
    QVERIFY(!s.open(path, &e));
    // Again the bare engine: a LocalStore would try the upgrade again and refuse the file.
    auto engine = makeSqliteEngine();
    QVERIFY(engine->open(path, &e));
    ResultSet r;
    // sqlite_master lists the tables of the file, so 0 means that D712 was not left behind by the
    // failed upgrade.
    QVERIFY(engine->query(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='D712'"), &r, &e));
    QCOMPARE(r.rows.at(0).at(0).toLongLong(), 0);
}

// The row is committed just before the copy is made and may still be in the -wal file, so a plain
// copy of the main file could miss it. The copy must also be private and open as a normal store.
void TestPosStore::backupCopiesCommittedRows()
{
    QString e;
    QVERIFY(m_global->store().runAtomic(QStringLiteral("INSERT INTO D712 (NOID) VALUES ('10110000009')"), &e));
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("COPY"));
    QVERIFY2(m_global->store().backupTo(copy, &e), qPrintable(e));
    QCOMPARE(fileMode(copy), 0600);
    LocalStore s;
    QVERIFY(s.open(copy, &e));
    QCOMPARE(scalar(s, QStringLiteral("SELECT count(*) FROM D712 WHERE NOID='10110000009'")), 1);
}

// One row per branch: the till's state, the channel, the call and what must follow.
void TestPosStore::dualPath_data()
{
    QTest::addColumn<bool>("offline");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("channelUp");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("localSql");
    QTest::addColumn<QString>("answerPart");   // "" : the answer is "Y"
    QTest::addColumn<bool>("offlineAfter");
    QTest::addColumn<int>("localRows");        // D712 rows in the store afterwards

    // Both forms carry the same bill number but different columns, so the server form and the
    // local form can be told apart in the log.
    const QString local = QStringLiteral("INSERT INTO D712 (NOID) VALUES ('10110000001')");
    const QString server = QStringLiteral("INSERT INTO D712 (NOID, CK_ID, ZD_ID) VALUES ('10110000001','02','101')");
    // This text in the answer means that the till refused to work offline; an answer containing
    // ERROR means that a statement or the call failed.
    const QString refusal = QStringLiteral("關閉離線功能");
    QTest::newRow("offline, offline selling off, mode 2") << true << false << true << "2" << local << "" << refusal << true << 0;
    QTest::newRow("offline, offline selling off, mode 0") << true << false << true << "0" << server << local << refusal << true << 0;
    QTest::newRow("offline, mode 1 runs locally") << true << true << true << "1" << local << "" << "" << true << 1;
    // Saved on the server means no local copy: the local form is passed but must not run, hence 0
    // rows.
    QTest::newRow("online, mode 0 saved on the server") << false << true << true << "0" << server << local << "" << false << 0;
    // This row and the next two hold the main rule: an error the server itself reports is a final
    // answer. The till stays online and the local form is not tried, otherwise a rejected bill
    // would be stored locally.
    QTest::newRow("online, duplicate bill PK_D712 stays online") << false << true << true << "0" << server << local << "PK_D712" << false << 0;
    QTest::newRow("online, server syntax error stays online") << false << true << true << "0" << "INSERT INTO D712 (" << local << "incomplete" << false << 0;
    QTest::newRow("online, server error stays online") << false << true << true << "0" << "INSERT INTO NOWHERE VALUES (1)" << local << "NOWHERE" << false << 0;
    // The channel is down and a local form exists, yet mode 3 forbids its use. The till still goes
    // offline.
    QTest::newRow("network failure, mode 3: refusal, nothing local") << false << true << false << "3" << server << local << refusal << true << 0;
    QTest::newRow("network failure, offline selling off") << false << false << false << "0" << server << local << refusal << true << 0;
    QTest::newRow("network failure, local form saved") << false << true << false << "0" << server << local << "" << true << 1;
    // Without a local form the server's statement is not tried on the local store, so the answer
    // is an error and D712 stays empty.
    QTest::newRow("network failure, no local form: not rerun") << false << true << false << "0" << server << "" << "ERROR" << true << 0;
    // The first insert is valid and the second has a NULL key. The count of 0 shows that the first
    // was undone with it.
    QTest::newRow("failing local statement leaves nothing") << true << true << true << "2" << local + QStringLiteral(";INSERT INTO D712 (NOID) VALUES (NULL)") << "" << "ERROR" << true << 0;
}

// Prepares the server over the working channel, then sets the till's state from the row, makes one
// ExecDualSql() call and checks the answer, the online state, the signal and the local rows.
void TestPosStore::dualPath()
{
    QFETCH(bool, offline);
    QFETCH(bool, allowed);
    QFETCH(bool, channelUp);
    QFETCH(QString, mode);
    QFETCH(QString, sql);
    QFETCH(QString, localSql);
    QFETCH(QString, answerPart);
    QFETCH(bool, offlineAfter);
    QFETCH(int, localRows);

    // The server holds the bill for the duplicate case only.
    const bool duplicate = QByteArray(QTest::currentDataTag()).contains("PK_D712");
    m_server->run([&](TDmServer &) {});
    useChannel(true);
    // The row's name selects the preparation, so renaming the PK_D712 row would change what it
    // tests. The insert is conditional because the row before it has already saved this bill
    // number on the server; the other rows start with D712 empty there.
    QCOMPARE(ExecSql(ErrorDisplay::ByCaller, QStringLiteral("720"), QString(), QString(),
                     duplicate ? QStringLiteral("INSERT INTO D712 (NOID) SELECT '10110000001' WHERE NOT EXISTS (SELECT 1 FROM D712 WHERE NOID='10110000001')")
                               : QStringLiteral("DELETE FROM D712")),
             QStringLiteral("Y"));
    // Switched only now, since the preparation above needs the server even in rows where the
    // channel is down.
    useChannel(channelUp);
    ftj() = offline ? 1 : 0;
    m_global->setOfflineAllowed(allowed);
    QSignalSpy spy(m_global.get(), &TFrm_Sys_Global::onlineChanged);

    const QString answer = m_global->ExecDualSql(QStringLiteral("720"), QString(), QStringLiteral("Add"),
                                                 sql, 0, false, false, mode, localSql);
    if (answerPart.isEmpty())
        QCOMPARE(answer, QStringLiteral("Y"));
    else
        QVERIFY2(answer.contains(answerPart, Qt::CaseInsensitive), qPrintable(answer));
    QCOMPARE(TFrm_Sys_Global::isOffline(), offlineAfter);
    // The signal is expected only for a change of state; rows that start offline have nothing to
    // report.
    if (offlineAfter && !offline) {
        // The signal may arrive through the event loop, so up to one second is allowed for it.
        QVERIFY(spy.count() > 0 || QTest::qWaitFor([&] { return spy.count() > 0; }, 1000));
        QCOMPARE(spy.last().at(0).toBool(), false);
    }
    QCOMPARE(scalar(m_global->store(), QStringLiteral("SELECT count(*) FROM D712")), localRows);
}

// Follows OpenDualSql() through a forced local read, a server read, a read the server refuses, a
// failed channel and a single-machine installation. The steps build on each other: the D712 row
// stored first is what the fallback reads later.
void TestPosStore::reads()
{
    QString e;
    QVERIFY(m_global->store().runAtomic(QStringLiteral("INSERT INTO D712 (NOID, NOTE) VALUES ('10110000005', '本機')"), &e));
    // Forced local read while online: local rows, still online.
    Dataset d;
    QVERIFY(m_global->OpenDualSql(d, QStringLiteral("SELECT NOID, NOTE FROM D712"), true));
    QCOMPARE(d.rowCount(), 1);
    QCOMPARE(d.value(0, QStringLiteral("NOTE")).toString(), QStringLiteral("本機"));
    QVERIFY(!TFrm_Sys_Global::isOffline());

    // Online read from the server.
    Dataset s;
    QVERIFY(m_global->OpenDualSql(s, QStringLiteral("SELECT ZD_ID FROM D701 ORDER BY ZD_ID"), false));
    QCOMPARE(s.rowCount(), 2);

    // A refused read is the server's answer: false, still online, dataset untouched.
    Dataset refused;
    // The offline statement is passed along so that the empty DB_PAO below proves it was not run
    // for a mere refusal.
    QVERIFY(!m_global->OpenDualSql(refused, QStringLiteral("SELECT * FROM NOWHERE"), false,
                                   QStringLiteral("INSERT INTO DB_PAO (T) VALUES ('x')")));
    QVERIFY(!TFrm_Sys_Global::isOffline());
    QCOMPARE(scalar(m_global->store(), QStringLiteral("SELECT count(*) FROM DB_PAO")), 0);

    // The channel fails: offline, the offline statement runs, the local form is read.
    useChannel(false);
    Dataset fallback;
    // The server form and the local form name different tables. The one row returned is the bill
    // stored at the start, so the local form was the one read.
    QVERIFY(m_global->OpenDualSql(fallback, QStringLiteral("SELECT ZD_ID FROM D701"), false,
                                  QStringLiteral("INSERT INTO DB_PAO (T) VALUES ('x')"),
                                  QStringLiteral("SELECT NOID FROM D712")));
    QVERIFY(TFrm_Sys_Global::isOffline());
    QCOMPARE(fallback.rowCount(), 1);
    QCOMPARE(scalar(m_global->store(), QStringLiteral("SELECT count(*) FROM DB_PAO")), 1);

    // A single-machine installation never goes offline.
    ftj() = 0;
    // The channel is still down here, so the read fails just as before; only this flag keeps the
    // till from going offline.
    g_net() = true;
    Dataset single;
    const bool read = m_global->OpenDualSql(single, QStringLiteral("SELECT 1"), false);
    // Reset before the checks, because a failing QVERIFY returns at once and cleanup() does not
    // restore this flag.
    g_net() = false;
    QVERIFY(!read);
    QVERIFY(!TFrm_Sys_Global::isOffline());
}

// The last argument says whether to finish: false adds a statement to the open transaction,
// starting one if needed, and true commits it.
void TestPosStore::localBatch()
{
    // Finishing without an open transaction does nothing.
    QCOMPARE(m_global->ExecLocalBatchSql(QStringLiteral("garbage"), true), QStringLiteral("Y"));
    QVERIFY(!m_global->store().inTransaction());
    QCOMPARE(m_global->ExecLocalBatchSql(QStringLiteral("INSERT INTO D712 (NOID) VALUES ('1')"), false), QStringLiteral("Y"));
    QCOMPARE(m_global->ExecLocalBatchSql(QStringLiteral("INSERT INTO D712 (NOID) VALUES ('2')"), false), QStringLiteral("Y"));
    QVERIFY(m_global->store().inTransaction());
    QCOMPARE(m_global->ExecLocalBatchSql(QString(), true), QStringLiteral("Y"));
    QCOMPARE(scalar(m_global->store(), QStringLiteral("SELECT count(*) FROM D712")), 2);
    // A failing statement rolls the whole open transaction back.
    QCOMPARE(m_global->ExecLocalBatchSql(QStringLiteral("INSERT INTO D712 (NOID) VALUES ('3')"), false), QStringLiteral("Y"));
    // Number '1' was committed by the first batch, so this insert breaks the key and takes the
    // pending '3' with it. The count stays at 2.
    QCOMPARE(m_global->ExecLocalBatchSql(QStringLiteral("INSERT INTO D712 (NOID) VALUES ('1')"), false), QStringLiteral("ERROR"));
    QVERIFY(!m_global->store().inTransaction());
    QCOMPARE(scalar(m_global->store(), QStringLiteral("SELECT count(*) FROM D712")), 2);
}

// Offline, the call goes to the local store and must still leave its arguments in the log under
// the labels S1 to S4.
void TestPosStore::dailyLog()
{
    ftj() = 1;
    m_global->ExecDualSql(QStringLiteral("719"), QStringLiteral("10110000001"), QStringLiteral("Add"),
                          QStringLiteral("DELETE FROM DB_PAO WHERE T='價'"), 0, false, false,
                          QStringLiteral("2"));
    QFile log(posLogPath(m_folder->home()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    // Raw bytes are compared, not decoded text, so the code page and the CRLF line ends are
    // checked as well.
    QVERIFY(bytes.contains(toCp950(QStringLiteral("[S1]:719\r\n[S2]:10110000001\r\n[S3]:Add\r\n"
                                                  "[S4]:DELETE FROM DB_PAO WHERE T='價'\r\n"))));
    QVERIFY(QFileInfo(log).fileName().startsWith(QStringLiteral("POS")));
    QCOMPARE(QFileInfo(log).absolutePath(), QDir(m_folder->home()).filePath(QStringLiteral("log")));
}

// The class is declared in a .cpp file, so its moc output has to be included below for the signal
// and slot tables to be linked.
QTEST_MAIN(TestPosStore)
#include "tst_posstore.moc"
