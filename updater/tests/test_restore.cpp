/*
 * Checks RestoreAccountSet on real SQLite account sets. makeSet stores a number in a small table
 * and marker reads it back, so a test can tell which set lies under a name after a restore or a
 * refusal. The refusals are checked twice over, by the answer and by what is left in the target
 * folder.
 */
#include "platform/server/backup.h"
#include "platform/server/engine.h"
#include "platform/server/engine/accountset.h"
#include "updater/restore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace zarvo;
using namespace zarvo::update;

namespace {

// Returns -1 when the set cannot be opened, has no T_MARK or holds no row, so marks must not be
// negative. The && and || chain stops at the first failure, before rs is read.
int marker(const QString &set)
{
    auto engine = makeSqliteEngine();
    QString error;
    ResultSet rs;
    if (!engine->open(set, &error)
        || !engine->query(QStringLiteral("SELECT A FROM T_MARK"), &rs, &error) || rs.rowCount() == 0)
        return -1;
    return rs.rows[0][0].toInt();
}

// Returns an empty string on success and the error text otherwise, so QCOMPARE with QString()
// prints the reason.
QString makeSet(const QString &path, int mark)
{
    QString error;
    if (!createAccountSet(path, QStringLiteral("admin-pw"), &error))
        return error;
    auto engine = makeSqliteEngine();
    if (!engine->open(path, &error))
        return error;
    const QString answer = engine->runBatch(
        QStringLiteral("CREATE TABLE T_MARK (A integer); INSERT INTO T_MARK (A) VALUES (%1)").arg(mark));
    // The batch answers "Y" when it went through; any other text is its error.
    return answer == u"Y" ? QString() : answer;
}

const QString notABackup = QStringLiteral(
    "打開備份文件的邏輯名稱有誤!請確認該文件是否有效的MSSQL備份文件(或不同的版本)!");

} // namespace

class TestRestore : public QObject {
    Q_OBJECT

private slots:
    void restoresBackupZipOverFreeSet()
    {
        QTemporaryDir tmp;
        const QString source = tmp.filePath(QStringLiteral("live.db"));
        QCOMPARE(makeSet(source, 42), QString());
        QString zip;
        QString error;
        QVERIFY2(backupDatabase(source, tmp.filePath(QStringLiteral("20260101")), QStringLiteral("live.db"),
                                QStringLiteral("zip-pw"), &zip, &error),
                 qPrintable(error));
        const QString target = tmp.filePath(QStringLiteral("data"));
        QDir().mkpath(target);
        // An older set of that name, with a stale journal beside it, is replaced.
        QCOMPARE(makeSet(target + QStringLiteral("/shop.db"), 1), QString());
        // SQLite looks for a journal of this name beside a database, so one left from the replaced
        // set must not stay next to the new file.
        QFile stale(target + QStringLiteral("/shop.db-journal"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();

        // A wrong password gives the same message as a file that is no backup, and the old set
        // with mark 1 must still be there afterwards.
        QCOMPARE(RestoreAccountSet(zip, QStringLiteral("wrong"), target, QStringLiteral("shop")).message,
                 notABackup);
        QCOMPARE(marker(target + QStringLiteral("/shop.db")), 1);

        // The folder is given with a closing slash here and without one above; both forms must
        // work.
        const RestoreResult r = RestoreAccountSet(zip, QStringLiteral("zip-pw"), target + u'/',
                                                  QStringLiteral("shop"));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.message, QStringLiteral("還原完成!"));
        QVERIFY(!QFile::exists(target + QStringLiteral("/shop.db-journal")));
        QCOMPARE(marker(target + QStringLiteral("/shop.db")), 42);
        // Hidden files are listed too, so no working copy may stay behind.
        QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("shop.db")});
    }

    void refusesBusyFolderNonBackupAndBadNames()
    {
        QTemporaryDir tmp;
        const QString source = tmp.filePath(QStringLiteral("plain.db"));
        QCOMPARE(makeSet(source, 7), QString());
        const QString target = tmp.filePath(QStringLiteral("data"));
        QDir().mkpath(target);

        const QByteArray lock = QFile::encodeName(target + QStringLiteral("/zarvod.lock"));
        const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // A flock belongs to the open file, not to the process, so this one also blocks a second
        // open made within the same test.
        QVERIFY(::flock(fd, LOCK_EX | LOCK_NB) == 0);
        QVERIFY(!RestoreAccountSet(source, QString(), target, QStringLiteral("shop")).ok);
        QVERIFY(!QFile::exists(target + QStringLiteral("/shop.db")));
        ::close(fd);

        QFile junk(tmp.filePath(QStringLiteral("notes.txt")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not an account set at all");
        junk.close();
        QCOMPARE(RestoreAccountSet(junk.fileName(), QString(), target, QStringLiteral("shop")).message,
                 notABackup);
        // A path step, a blank and a dot are refused, while the underscore in "shop_2" below is
        // accepted.
        for (const char *bad : {"../shop", "a b", "shop.db"})
            QVERIFY(!RestoreAccountSet(source, QString(), target, QLatin1String(bad)).ok);
        QCOMPARE(RestoreAccountSet(QString(), QString(), target, QStringLiteral("shop")).message,
                 QStringLiteral("請選擇備份的文件!"));
        // After all the refusals only the lock file made by the test is in the folder.
        QCOMPARE(QDir(target).entryList(QDir::Files), QStringList{QStringLiteral("zarvod.lock")});

        // A plain account-set file restores too, once the server is gone.
        QVERIFY(RestoreAccountSet(source, QString(), target, QStringLiteral("shop_2")).ok);
        QCOMPARE(marker(target + QStringLiteral("/shop_2.db")), 7);
    }
};

QTEST_GUILESS_MAIN(TestRestore)
#include "test_restore.moc"
