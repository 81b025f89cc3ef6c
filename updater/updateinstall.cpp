/*
 * Gates unpacking behind the signature check: the archive reaches UnpackUpdateFile only once
 * VerifyFileWith has accepted it, and a refusal comes back as text in the result rather than as an
 * exception.
 */
#include "updater/updateinstall.h"
#include "updater/updatesign.h"

#include <QDir>
#include <QFile>

namespace zarvo::update {

InstallResult InstallUpdate(const QString &programFolder, const SwapHook &hook)
{
    const QDir dir(programFolder);
    const QString archive = dir.filePath(QStringLiteral("update"));
    InstallResult result;
    if (!QFile::exists(archive)) {
        result.error = QStringLiteral("No update was downloaded");
        return result;
    }
    QString why;
    if (!VerifyFileWith(archive, dir.filePath(QStringLiteral("update.sig")),
                        dir.filePath(QStringLiteral("update.pub")), &why)) {
        // update.pub is left in place, because the next download is checked against it.
        for (const char *name : {"update", "update.part", "update.sig"})
            QFile::remove(dir.filePath(QLatin1String(name)));
        result.error = why;
        return result;
    }
    result.verified = true;
    try {
        result.unpacked = UnpackUpdateFile(programFolder, archive, hook);
    } catch (const std::exception &e) {
        // verified is already true here, so a failed unpack shows only in error.
        result.error = QString::fromStdString(e.what());
    }
    return result;
}

} // namespace zarvo::update
