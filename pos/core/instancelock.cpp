/*
 * Holds an flock on a shared file for as long as this object keeps its descriptor open. acquire
 * never waits, and release leaves the file in place.
 */
#include "instancelock.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarvo::pos {

QString instanceLockPath()
{
    const QByteArray home = qgetenv("ZARVO_HOME");
    const QString dir = home.isEmpty() ? QStringLiteral("/tmp") : QString::fromLocal8Bit(home);
    return QDir(dir).filePath(QStringLiteral("ZARVO_CLIENT.lock"));
}

QString secondInstanceText()
{
    return QStringLiteral("系統已經運行，同一臺電腦不可以同時運行兩個POS系統!");
}

SingleInstanceLock::SingleInstanceLock(const QString &path) : m_path(path) {}

SingleInstanceLock::~SingleInstanceLock() { release(); }

bool SingleInstanceLock::acquire()
{
    // A second open in this process would conflict with its own lock, so a held lock is answered
    // here.
    if (m_fd >= 0)
        return true;
    const QByteArray name = QFile::encodeName(m_path);
    // Readable by every user so that a till of another user on this computer finds it too.
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // Another user's file cannot be opened for writing, but flock also works on a read-only
    // descriptor.
    if (fd < 0)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void SingleInstanceLock::release()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace zarvo::pos
