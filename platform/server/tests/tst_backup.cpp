// Backups: the zip of a consistent copy (with and without password, while another connection
// writes), SYS_BACKUP of the in-process server, pruning, zarvod's daily backup at log-in.

#include "platform/server/backup.h"
#include "platform/server/backup_daily.h"
#include "platform/server/dmserver.h"
#include "platform/server/engine.h"
#include "platform/server/engine/password.h"
#include "platform/testutil/testaccountset.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <archive.h>
#include <archive_entry.h>
#include <sqlite3.h>

#include <atomic>
#include <thread>

using namespace zarvo;

namespace {

const QString kAdminPassword = QStringLiteral("backup-admin-pw");

// Unpacks the zip's entries into `folder`; answers their names, or an error text.
QStringList unpack(const QString &zip, const QString &password, const QString &folder,
                   QString *error)
{
    // Names read before a failure are still returned, so callers check `error` as well as the
    // list. `error` is never cleared here and has to be empty on entry.
    QStringList names;
    archive *a = archive_read_new();
    archive_read_support_format_zip(a);
    if (!password.isEmpty())
        archive_read_add_passphrase(a, password.toUtf8().constData());
    if (archive_read_open_filename(a, QFile::encodeName(zip).constData(), 65536) != ARCHIVE_OK) {
        *error = QString::fromLocal8Bit(archive_error_string(a));
        archive_read_free(a);
        return names;
    }
    archive_entry *entry = nullptr;
    int rc;
    while ((rc = archive_read_next_header(a, &entry)) == ARCHIVE_OK) {
        const QString name = QString::fromUtf8(archive_entry_pathname_utf8(entry));
        names << name;
        QFile out(QDir(folder).filePath(name));
        if (!out.open(QIODevice::WriteOnly)) {
            *error = out.errorString();
            break;
        }
        char buffer[65536];
        la_ssize_t n;
        // Reads in pieces of up to 64 KiB until 0 marks the end of the entry. A negative count is
        // an error, and it is where a bad passphrase can surface after the header was read without
        // trouble.
        while ((n = archive_read_data(a, buffer, sizeof buffer)) > 0)
            out.write(buffer, n);
        if (n < 0) {
            *error = QString::fromLocal8Bit(archive_error_string(a));
            break;
        }
    }
    // After a break out of the loop rc is still ARCHIVE_OK and the error is already set; this
    // covers the case where reading a header itself failed.
    if (rc != ARCHIVE_EOF && rc != ARCHIVE_OK && error->isEmpty())
        *error = QString::fromLocal8Bit(archive_error_string(a));
    archive_read_free(a);
    return names;
}

// Opens the file with an engine of its own, so the unpacked copy is tested as a database
// independent of any server. A failed open gives an invalid value and a failed query its error
// text, both of which make the callers' comparisons fail with a visible value.
QVariant scalarOf(const QString &database, const QString &sql)
{
    auto engine = makeSqliteEngine();
    QString error;
    if (!engine->open(database, &error))
        return {};
    ResultSet rows;
    if (!engine->query(sql, &rows, &error) || rows.rows.isEmpty())
        return error;
    return rows.rows.first().value(0);
}

DataRequest call(const QString &name, const QString &sql = {}, const QStringList &args = {})
{
    DataRequest r;
    r.call = name;
    r.sql = sql;
    r.args = args;
    return r;
}

// QVERIFY returns only from this helper: a failure is recorded, but the calling test runs on.
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

// Qt Test runs the private slots in order of declaration; a slot ending in _data supplies the rows
// for the test of the same name, which then runs once per row.
class TestBackup : public QObject {
    Q_OBJECT

private slots:
    void zipHoldsTheAccountSet_data();
    void zipHoldsTheAccountSet();
    void copyWhileAnotherConnectionWrites();
    void unwritableFolderLeavesNothing();
    void procedureOfTheSingleMachineServer();
    void pruning_data();
    void pruning();
    void dailyBackupAtFirstLogin();
};

void TestBackup::zipHoldsTheAccountSet_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << QString();
    // Non-ASCII characters and a space check that both sides turn the password into the same
    // bytes; unpack passes it as UTF-8.
    QTest::newRow("aes-256") << QStringLiteral("密碼 pw");
}

void TestBackup::zipHoldsTheAccountSet()
{
    QFETCH(QString, password);
    testutil::TestAccountSet set(kAdminPassword);
    QVERIFY2(set.isValid(), qPrintable(set.error()));
    const qlonglong goods = set.scalar(QStringLiteral("SELECT COUNT(*) FROM D1800")).toLongLong();
    // Without goods in the source, the comparison of counts at the end would also hold for an
    // empty table.
    QVERIFY(goods > 0);
    QTemporaryDir out;
    QString zip, error;
    const QString target = out.filePath(QStringLiteral("20260101"));
    QVERIFY2(backupDatabase(set.path(), target, QStringLiteral("DEMO.db"), password, &zip, &error),
             qPrintable(error));
    QCOMPARE(zip, target + QStringLiteral(".zip"));
    QVERIFY(!QFile::exists(target));   // the raw copy is gone
    // Nothing but the zip may remain, which also rules out leftover side files of the raw copy.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("20260101.zip")});

    QTemporaryDir unpacked;
    const QStringList names = unpack(zip, password, unpacked.path(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The entry carries the name given as an argument, not the name of the source file.
    QCOMPARE(names, QStringList{QStringLiteral("DEMO.db")});
    const QString copy = unpacked.filePath(QStringLiteral("DEMO.db"));
    QCOMPARE(scalarOf(copy, QStringLiteral("PRAGMA integrity_check")).toString(),
             QStringLiteral("ok"));
    QCOMPARE(scalarOf(copy, QStringLiteral("SELECT COUNT(*) FROM D1800")).toLongLong(), goods);
    if (!password.isEmpty()) {
        // A separate folder keeps these failed attempts from overwriting the good copy. A wrong
        // password and a missing one must each end in an error.
        QTemporaryDir other;
        QString wrong;
        unpack(zip, QStringLiteral("wrong"), other.path(), &wrong);
        QVERIFY(!wrong.isEmpty());
        QString none;
        unpack(zip, QString(), other.path(), &none);
        QVERIFY(!none.isEmpty());
    }
}

void TestBackup::copyWhileAnotherConnectionWrites()
{
    testutil::TestAccountSet set(kAdminPassword);
    QVERIFY2(set.isValid(), qPrintable(set.error()));
    QCOMPARE(set.run(QStringLiteral("CREATE TABLE T_LOAD (N integer, PAD text)")),
             QStringLiteral("Y"));
    // 200 rows of 2000 characters make about 400,000 characters, so the table spans many database
    // pages while it is copied.
    const QString pad = QString(2000, QLatin1Char('x'));
    for (int i = 0; i < 200; ++i)
        QCOMPARE(set.run(QStringLiteral("INSERT INTO T_LOAD VALUES (%1, '%2')").arg(i).arg(pad)),
                 QStringLiteral("Y"));
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    // Uses the SQLite API directly, on a connection of its own. The busy timeout lets an insert
    // wait up to five seconds for a lock, and only inserts that succeeded are counted.
    std::thread writer([&] {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(set.path().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 5000);
        const QByteArray sql = "INSERT INTO T_LOAD VALUES (1, '" + pad.toLatin1() + "')";
        while (!stop) {
            if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
                ++written;
        }
        sqlite3_close_v2(db);
    });
    // The backup starts only once the writer is demonstrably at work.
    while (written < 20)
        QThread::msleep(1);
    QTemporaryDir out;
    QString zip, error;
    const int before = written;
    // The result is kept and checked after the join: a failing QVERIFY here would return with the
    // thread still joinable, and its destructor would end the whole process.
    const bool ok = backupDatabase(set.path(), out.filePath(QStringLiteral("copy")),
                                   QStringLiteral("X.db"), QString(), &zip, &error);
    // Taken before the writer is told to stop, so it counts only inserts made while the backup
    // ran.
    const int during = written - before;
    stop = true;
    writer.join();
    QVERIFY2(ok, qPrintable(error));
    QVERIFY(during > 0);   // the writer went on
    QTemporaryDir unpacked;
    unpack(zip, QString(), unpacked.path(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString copy = unpacked.filePath(QStringLiteral("X.db"));
    QCOMPARE(scalarOf(copy, QStringLiteral("PRAGMA integrity_check")).toString(),
             QStringLiteral("ok"));
    const qlonglong rows = scalarOf(copy, QStringLiteral("SELECT COUNT(*) FROM T_LOAD")).toLongLong();
    // The copy is a state between start and end: with 20 inserts counted beforehand it holds at
    // least 220 rows. An insert committed but not yet counted can only raise the number, so the
    // lower bound stands.
    QVERIFY(rows >= 200 + before);
    // The writer has been joined, so `written` is final here.
    QVERIFY(rows <= 200 + written);
}

void TestBackup::unwritableFolderLeavesNothing()
{
    testutil::TestAccountSet set(kAdminPassword);
    QVERIFY2(set.isValid(), qPrintable(set.error()));
    QTemporaryDir out;
    // A "folder" that is a file cannot be written into, also by root.
    const QString notAFolder = out.filePath(QStringLiteral("back"));
    touch(notAFolder);
    QString zip, error;
    // Two ways to fail: the parent is a plain file, or the parent doesn't exist.
    for (const QString &target : {notAFolder + QStringLiteral("/20260101"),
                                  out.filePath(QStringLiteral("missing/20260101"))}) {
        // Emptied each time, so that the message checked below belongs to this target and not to
        // the previous one.
        error.clear();
        QVERIFY(!backupDatabase(set.path(), target, QStringLiteral("X.db"), QString(), &zip,
                                &error));
        QVERIFY(!error.isEmpty());
    }
    // The missing parent was not created either, and no partial copy or zip is left behind.
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("back")});
}

void TestBackup::procedureOfTheSingleMachineServer()
{
    QTemporaryDir data;
    QString error;
    testutil::TestAccountSet set(kAdminPassword);
    QVERIFY2(set.isValid(), qPrintable(set.error()));
    // The file name matters: the login below names the set DEMO, and the zip entry is expected as
    // DEMO.db.
    QVERIFY(QFile::copy(set.path(), data.filePath(QStringLiteral("DEMO.db"))));
    TDmServer server;
    server.setDataDir(data.path());
    registerBackupProcedure(server);
    // true makes this a session of the machine itself; the one made with false further down stands
    // for a client of the ports.
    Session local = server.newSession(true);
    const DataRequest login = call(QStringLiteral("ThrGetLogin"), {},
                                   {QStringLiteral("admin"), md5Text(kAdminPassword),
                                    QStringLiteral("DEMO"), QString()});
    QVERIFY(server.handle(local, login).ok);
    QVERIFY(local.loggedIn);

    QTemporaryDir out;
    const QString name = out.filePath(QStringLiteral("20260102"));
    DataReply reply = server.handle(
        local, call(QStringLiteral("opensql"),
                    QStringLiteral("EXEC SYS_BACKUP @path='%1',@psw='p''w'").arg(name)));
    QVERIFY2(reply.ok, qPrintable(reply.answer));
    QCOMPARE(reply.data.rows.value(0).value(0).toString(), QStringLiteral("Y"));
    QTemporaryDir unpacked;
    QCOMPARE(unpack(name + ".zip", QStringLiteral("p'w"), unpacked.path(), &error),
             QStringList{QStringLiteral("DEMO.db")});
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // A successful backup is recorded in the account set, with the full path including the .zip
    // ending that the server added.
    reply = server.handle(local, call(QStringLiteral("opensql"),
                                      QStringLiteral("SELECT PATH FROM SYS_BACK")));
    QCOMPARE(reply.data.rows.size(), 1);
    QCOMPARE(reply.data.rows.at(0).value(0).toString(), name + QStringLiteral(".zip"));

    // A failed backup writes no row.
    reply = server.handle(local, call(QStringLiteral("opensql"),
                                      QStringLiteral("EXEC SYS_BACKUP @path='%1'")
                                          .arg(out.filePath(QStringLiteral("no/such/x")))));
    QVERIFY(!reply.ok);
    reply = server.handle(local, call(QStringLiteral("opensql"),
                                      QStringLiteral("SELECT COUNT(*) FROM SYS_BACK")));
    // Still the one row of the first backup.
    QCOMPARE(reply.data.rows.at(0).value(0).toLongLong(), 1);

    // A client of the ports names no files on the server.
    Session remote = server.newSession(false);
    // The login succeeds, so the refusal that follows is not due to a session without a user.
    QVERIFY(server.handle(remote, login).ok);
    reply = server.handle(remote, call(QStringLiteral("opensql"),
                                       QStringLiteral("EXEC SYS_BACKUP @path='%1'")
                                           .arg(out.filePath(QStringLiteral("20260103")))));
    QVERIFY(!reply.ok);
    QVERIFY(!QFile::exists(out.filePath(QStringLiteral("20260103.zip"))));
    server.endSession(remote);
    server.closeDb();
}

void TestBackup::pruning_data()
{
    QTest::addColumn<int>("keep");
    QTest::addColumn<QStringList>("left");
    const QStringList all = {QStringLiteral("20250101.zip"), QStringLiteral("20250102.zip"),
                             QStringLiteral("20250103.zip"), QStringLiteral("20250104.zip"),
                             QStringLiteral("20250105.zip")};
    QTest::newRow("df 0 keeps all") << 0 << all;
    // Three of five are kept, the newest: mid(2) drops 20250101 and 20250102.
    QTest::newRow("df 3") << 3 << all.mid(2);
    QTest::newRow("df 9") << 9 << all;
}

void TestBackup::pruning()
{
    QFETCH(int, keep);
    QFETCH(QStringList, left);
    QTemporaryDir folder;
    // Created out of order, so that a listing in creation order would delete the wrong ones.
    for (const char *name : {"20250104.zip", "20250101.zip", "20250105.zip", "20250103.zip",
                             "20250102.zip", "2x.txt", "20250106.txt", "2025010.zip"})
        touch(folder.filePath(QString::fromLatin1(name)));
    pruneBackups(folder.path(), keep);
    // The listing is expected in ascending date order. The files with another ending or only seven
    // digits must neither appear nor count: if 20250106.txt counted, keeping three would also
    // delete 20250103.zip.
    QCOMPARE(datedBackups(folder.path()), left);
    for (const char *user : {"2x.txt", "20250106.txt", "2025010.zip"})
        QVERIFY(QFile::exists(folder.filePath(QString::fromLatin1(user))));
}

void TestBackup::dailyBackupAtFirstLogin()
{
    QTemporaryDir data;
    testutil::TestAccountSet set(kAdminPassword);
    QVERIFY2(set.isValid(), qPrintable(set.error()));
    QVERIFY(QFile::copy(set.path(), data.filePath(QStringLiteral("SHOP1.db"))));
    TDmServer server;
    server.setDataDir(data.path());
    QTemporaryDir out;
    DailyBackupSettings settings;
    settings.enabled = true;
    settings.folder = out.path();
    settings.keep = 2;
    DailyBackup daily(server, settings);
    // Attached before the login, so the signal can't be missed.
    QSignalSpy done(&daily, &DailyBackup::finished);
    // Two old backups of the set: the new one makes three, the oldest goes.
    QVERIFY(QDir().mkpath(out.filePath(QStringLiteral("SHOP1"))));
    touch(out.filePath(QStringLiteral("SHOP1/20000101.zip")));
    touch(out.filePath(QStringLiteral("SHOP1/20000102.zip")));

    const DataRequest login = call(QStringLiteral("ThrGetLogin"), {},
                                   {QStringLiteral("admin"), md5Text(kAdminPassword),
                                    QStringLiteral("shop1"), QString()});
    Session first = server.newSession(false);
    QVERIFY(server.handle(first, login).ok);
    // wait() runs the event loop, which this test otherwise doesn't do, for at most 20 seconds.
    QVERIFY(done.wait(20000));
    QCOMPARE(done.at(0).at(1).toBool(), true);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + ".zip";
    // Three dated files with keep = 2: 20000101.zip goes, while 20000102.zip and today's stay.
    QCOMPARE(datedBackups(out.filePath(QStringLiteral("SHOP1"))),
             (QStringList{QStringLiteral("20000102.zip"), today}));
    DataReply rows = server.handle(first, call(QStringLiteral("opensql"),
                                               QStringLiteral("SELECT PATH FROM SYS_BACK")));
    QCOMPARE(rows.data.rows.size(), 1);

    // A second login on the same day must not start another backup.
    Session second = server.newSession(false);
    QVERIFY(server.handle(second, login).ok);
    QCoreApplication::processEvents();
    daily.waitForDone();
    QVERIFY(!done.wait(300));
    // Checked in addition to the wait, because a signal delivered by processEvents or waitForDone
    // would have arrived before that wait began.
    QCOMPARE(done.size(), 1);
    server.endSession(first);
    server.endSession(second);
    server.closeDb();
}

// Creates a QCoreApplication without a GUI, which the event loop behind the signal spy needs.
QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
