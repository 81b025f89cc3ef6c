/*
 * Runs the updater's whole pass over a temporary folder with a callback in place of the real
 * program start, so a test can see whether, and in what state, something would be launched.
 * prepare() leaves a signed archive; RunUpdate() then has to get the lock, install, and give up
 * the lock before it launches, if the code calls for a launch. The programs' side of the same lock
 * is tested through enterProgramFolder().
 */
#include "common/runninglock.h"
#include "updater/updatearchive.h"
#include "updater/updaterun.h"
#include "updater/updatesign.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zarvo::update;

namespace {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A program folder with a signed update waiting in it.
void prepare(const QString &folder, const QByteArray &archive)
{
    // Each call makes a new key pair and writes its public half, so a second call in the same
    // folder gives a matching set again.
    const auto [pub, sec] = MakeSigningKeys();
    writeBytes(folder + QStringLiteral("/update.pub"), pub);
    writeBytes(folder + QStringLiteral("/update"), archive);
    writeBytes(folder + QStringLiteral("/update.sig"), SignFile(folder + QStringLiteral("/update"), sec));
}

} // namespace

class TestUpdateRun : public QObject {
    Q_OBJECT

private slots:
    void languageDigitByLocale()
    {
        QCOMPARE(languageDigit(QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China)),
                 QStringLiteral("0"));
        QCOMPARE(languageDigit(QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan)),
                 QStringLiteral("1"));
        QCOMPARE(languageDigit(QLocale(QLocale::English, QLocale::UnitedStates)), QStringLiteral("1"));
    }

    void codeDecidesTheRestart_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("started");
        // Both codes install the update; the code settles only whether the program starts
        // afterwards.
        QTest::newRow("3") << "3" << true;
        QTest::newRow("99") << "99" << false;
    }
    void codeDecidesTheRestart()
    {
        QFETCH(QString, code);
        QFETCH(bool, started);
        QTemporaryDir tmp;
        prepare(tmp.path(), PackUpdateEntries({{"zarvoc", "new shell"}}));
        QStringList launched;
        bool lockFreeAtLaunch = false;
        const UpdateRun run = RunUpdate(tmp.path(), code, QStringLiteral("1"), false,
                                        [&](const QString &program, const QString &) {
                                            // Takes the lock as the new shell would at its start.
                                            // If the updater still held its exclusive lock here,
                                            // this would fail and a real shell would be turned
                                            // away.
                                            zarvo::RunningLock shell;
                                            lockFreeAtLaunch = shell.acquire(
                                                tmp.path(), zarvo::RunningLock::Mode::Shared);
                                            launched << program;
                                            return true;
                                        });
        QVERIFY2(run.ok, qPrintable(run.message));
        QCOMPARE(run.caption, QStringLiteral("解壓文件:1"));
        QCOMPARE(run.started, started);
        QCOMPARE(launched.size(), started ? 1 : 0);
        if (started) {
            QCOMPARE(launched.first(), tmp.filePath(QStringLiteral("zarvoc")));
            QVERIFY(lockFreeAtLaunch);
        }
    }

    // The shell and the till at their start: run, or say an update runs, or hand a cut-off install
    // to the updater (here a script in its place that leaves a mark).
    void programStartGate()
    {
        QTemporaryDir tmp;
        using zarvo::ProgramStart;
        {
            // Each scope ends with its locks released, so the next case starts from a free folder.
            zarvo::RunningLock program;
            QCOMPARE(zarvo::enterProgramFolder(program, tmp.path()), ProgramStart::Run);
            QVERIFY(program.held());
            zarvo::RunningLock updater;
            QVERIFY(!updater.acquire(tmp.path(), zarvo::RunningLock::Mode::Exclusive));
        }
        {
            zarvo::RunningLock updater;
            QVERIFY(updater.acquire(tmp.path(), zarvo::RunningLock::Mode::Exclusive));
            zarvo::RunningLock program;
            QCOMPARE(zarvo::enterProgramFolder(program, tmp.path()), ProgramStart::UpdateRunning);
            QVERIFY(!program.held());
        }
        // No lock is held now; the journal alone has to give UpdateCutOff.
        writeBytes(tmp.filePath(QStringLiteral(".update-journal")), "1\n");
        // The mark goes to the working directory, so the test also proves that the updater is
        // started with the program folder as its own.
        writeBytes(tmp.filePath(QStringLiteral("zarvou")), "#!/bin/sh\ntouch \"$PWD/started\"\n");
        QFile::setPermissions(tmp.filePath(QStringLiteral("zarvou")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        zarvo::RunningLock program;
        QCOMPARE(zarvo::enterProgramFolder(program, tmp.path()), ProgramStart::UpdateCutOff);
        // The program must not keep its shared lock, or the updater it has just started could not
        // get the exclusive one.
        QVERIFY(!program.held());
        // Polls, because the script runs in a process of its own and may not have made the mark
        // yet.
        QTRY_VERIFY(QFile::exists(tmp.filePath(QStringLiteral("started"))));
    }

    void runningProgramOrForeignArchiveStopsTheRun()
    {
        QTemporaryDir tmp;
        prepare(tmp.path(), PackUpdateEntries({{"zarvoc", "new shell"}}));
        int launches = 0;
        const auto launch = [&](const QString &, const QString &) { return ++launches > 0; };
        {
            zarvo::RunningLock shell;
            QVERIFY(shell.acquire(tmp.path(), zarvo::RunningLock::Mode::Shared));
            const UpdateRun run = RunUpdate(tmp.path(), QStringLiteral("3"), QStringLiteral("1"), false, launch);
            QVERIFY(run.blocked);
            QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("zarvoc"))));
        }
        // Properly signed but with other letters in the header, so it passes the signature check
        // and is refused with -1 on unpacking. Code 3 would start the shell, yet launches stays 0.
        prepare(tmp.path(), QByteArray("\x03zip\x01\0\0\0\0", 9));
        const UpdateRun run = RunUpdate(tmp.path(), QStringLiteral("3"), QStringLiteral("1"), false, launch);
        QVERIFY(!run.ok);
        QCOMPARE(run.caption, QStringLiteral("解壓文件:-1"));
        QCOMPARE(launches, 0);
    }
};

QTEST_GUILESS_MAIN(TestUpdateRun)
#include "test_updaterun.moc"
