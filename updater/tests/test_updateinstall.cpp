/*
 * Installs signed updates into a temporary program folder and checks that nothing from an archive
 * reaches the folder unless its signature fits the update.pub lying there. Each install test
 * starts from prepare(), may spoil part of what it wrote, and then looks at verified, error and
 * the files after InstallUpdate(). The last test is about the lock that keeps the updater and
 * running programs apart, with a second process as the running program.
 */
#include "common/runninglock.h"
#include "updater/updateinstall.h"
#include "updater/updatesign.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace zarvo::update;

namespace {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestUpdateInstall : public QObject {
    Q_OBJECT

    QPair<QByteArray, QByteArray> keys = MakeSigningKeys();

    // A program folder with the installed key, an old file and a signed update beside it.
    QString prepare(QTemporaryDir &tmp, const QByteArray &signingKey)
    {
        const QDir dir(tmp.path());
        // The installed key is keys.first whatever signingKey is, so a key from another pair
        // yields a signature that is well formed but does not fit.
        writeBytes(dir.filePath(QStringLiteral("update.pub")), keys.first);
        writeBytes(dir.filePath(QStringLiteral("a.txt")), "old");
        const QString archive = dir.filePath(QStringLiteral("update"));
        writeBytes(archive, PackUpdateEntries({{"a.txt", "new"}, {"zarvoc", "prog"}}));
        // Signing comes after the archive is written, because the signature covers the file as it
        // then is.
        writeBytes(dir.filePath(QStringLiteral("update.sig")), SignFile(archive, signingKey));
        writeBytes(dir.filePath(QStringLiteral("update.part")), "partial");
        return tmp.path();
    }

private slots:
    void signedUpdateInstalls()
    {
        QTemporaryDir tmp;
        const QString folder = prepare(tmp, keys.second);
        const InstallResult r = InstallUpdate(folder);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QVERIFY(r.verified);
        QCOMPARE(r.unpacked, 2);
        QCOMPARE(readBytes(folder + QStringLiteral("/a.txt")), QByteArray("new"));
    }

    void badOrMissingSignatureInstallsNothing_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("other key") << 0;
        QTest::newRow("no signature") << 1;
        QTest::newRow("archive changed") << 2;
        QTest::newRow("no installed key") << 3;
    }
    void badOrMissingSignatureInstallsNothing()
    {
        QFETCH(int, fault);
        QTemporaryDir tmp;
        const QString folder = prepare(tmp, fault == 0 ? MakeSigningKeys().second : keys.second);
        const QDir dir(folder);
        if (fault == 1)
            QFile::remove(dir.filePath(QStringLiteral("update.sig")));
        if (fault == 2)
            writeBytes(dir.filePath(QStringLiteral("update")),
                       PackUpdateEntries({{"a.txt", "evil"}, {"zarvoc", "prog"}}));
        if (fault == 3)
            QFile::remove(dir.filePath(QStringLiteral("update.pub")));
        const InstallResult r = InstallUpdate(folder);
        QVERIFY(!r.verified);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(readBytes(dir.filePath(QStringLiteral("a.txt"))), QByteArray("old"));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("zarvoc"))));
        // A refused update may not stay waiting in the folder; the unfinished download goes with
        // it.
        for (const char *gone : {"update", "update.part", "update.sig"})
            QVERIFY2(!QFile::exists(dir.filePath(QLatin1String(gone))), gone);
    }

    void brokenSignedArchiveLeavesFolder()
    {
        QTemporaryDir tmp;
        const QString folder = prepare(tmp, keys.second);
        const QString archive = folder + QStringLiteral("/update");
        // Nine header bytes, the last four giving a list length of 8, then a.txt|99 with no data
        // behind it. Signing it anew below gets it past the signature check, so the failure comes
        // from unpacking, and verified and error are both set.
        writeBytes(archive, QByteArray("\x03kwb\x01\x08\0\0\0a.txt|99", 17));
        writeBytes(folder + QStringLiteral("/update.sig"), SignFile(archive, keys.second));
        const InstallResult r = InstallUpdate(folder);
        QVERIFY(r.verified);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(readBytes(folder + QStringLiteral("/a.txt")), QByteArray("old"));
    }

    void runningProgramBlocksTheUpdater()
    {
        QTemporaryDir tmp;
        // The pipe makes the parent wait until the child has tried for its lock; without it the
        // checks could run too early.
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t child = ::fork();
        if (child == 0) {
            zarvo::RunningLock shell;
            const char ok = shell.acquire(tmp.path(), zarvo::RunningLock::Mode::Shared) ? 'y' : 'n';
            (void)!::write(ready[1], &ok, 1);
            ::pause();
            ::_exit(0);
        }
        char ok = 0;
        QCOMPARE(::read(ready[0], &ok, 1), ssize_t(1));
        QCOMPARE(ok, 'y');
        // Shared locks go together. This one is released again so that the child's alone is what
        // stops the exclusive lock.
        zarvo::RunningLock second;
        QVERIFY(second.acquire(tmp.path(), zarvo::RunningLock::Mode::Shared));
        second.release();
        zarvo::RunningLock updater;
        QVERIFY(!updater.acquire(tmp.path(), zarvo::RunningLock::Mode::Exclusive));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // SIGKILL lets the child clean nothing up, so the lock must end with its process, and
        // waitpid() has made sure that the process is gone.
        QVERIFY(updater.acquire(tmp.path(), zarvo::RunningLock::Mode::Exclusive));
        zarvo::RunningLock late;
        // The two objects live in one process and still exclude each other.
        QVERIFY(!late.acquire(tmp.path(), zarvo::RunningLock::Mode::Shared));
        ::close(ready[0]);
        ::close(ready[1]);
    }
};

QTEST_GUILESS_MAIN(TestUpdateInstall)
#include "test_updateinstall.moc"
