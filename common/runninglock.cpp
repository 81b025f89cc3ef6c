/*
 * Keeps programs and the updater apart through an flock on one file in the program folder. A
 * starting program takes the lock first and looks for the journal second, so no install can begin
 * between the two steps. A journal found under the lock therefore belongs to an install that did
 * not finish.
 */
#include "common/runninglock.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zarvo {

bool RunningLock::acquire(const QString &programFolder, Mode mode)
{
    // The old lock goes first, so after a failed call nothing is held.
    release();
    const QByteArray path = QFile::encodeName(QDir(programFolder).filePath(QStringLiteral(".running")));
    // Close-on-exec: a program started by the holder must not inherit the lock.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    if (::flock(fd, (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void RunningLock::release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool startUpdaterProgram(const QString &programFolder)
{
    return QProcess::startDetached(QDir(programFolder).filePath(QStringLiteral("zarvou")), {},
                                   programFolder);
}

ProgramStart enterProgramFolder(RunningLock &lock, const QString &programFolder,
                                const UpdaterStarter &startUpdater)
{
    if (!lock.acquire(programFolder, RunningLock::Mode::Shared))
        return ProgramStart::UpdateRunning;
    if (QFile::exists(QDir(programFolder).filePath(QLatin1String(kUpdateJournalName)))) {
        // The updater needs the lock exclusively and would be refused while this one is held.
        lock.release();
        if (startUpdater)
            startUpdater(programFolder);
        return ProgramStart::UpdateCutOff;
    }
    return ProgramStart::Run;
}

} // namespace zarvo
