/*
 * Puts a delivered updater program in place of the old one and starts it as a process of its own.
 */
#include "handover.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdio>

namespace zarvo::shell {

bool replaceUpdater(const QString &folder)
{
    const QDir dir(folder);
    const QString delivered = dir.filePath(QStringLiteral("zarvoutmp"));
    if (!QFile::exists(delivered))
        return true;
    const QString updater = dir.filePath(QStringLiteral("zarvou"));
    const QString staging = updater + QStringLiteral(".new");
    // QFile::copy refuses to overwrite, so a staging file left by an interrupted run has to go
    // first.
    QFile::remove(staging);
    // A copy under a second name, renamed over the old file: never half a program.
    if (!QFile::copy(delivered, staging))
        return false;
    // Set before the rename, so the program is executable from the moment it has its final name.
    QFile::setPermissions(staging, QFile::permissions(delivered) | QFileDevice::ExeOwner
                                       | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    // rename() replaces an existing target in one step, whereas QFile::rename would refuse.
    if (::rename(QFile::encodeName(staging).constData(), QFile::encodeName(updater).constData())
        != 0) {
        QFile::remove(staging);
        return false;
    }
    // Deleted last, so a failure above can be retried.
    QFile::remove(delivered);
    return true;
}

bool startUpdater(const QString &folder, const QString &code)
{
    return QProcess::startDetached(QDir(folder).filePath(QStringLiteral("zarvou")),
                                   {code, QStringLiteral("AUTO")}, folder);
}

} // namespace zarvo::shell
