/*
 * Asks the server for the day's database backup when one is due, records the archive and prunes
 * old ones. The BACK section of the settings file is the memory between runs: AutoBackup compares
 * its date with today and writes the new date and archive name only after the server has
 * confirmed. The return value concerns the upload, not the backup: it is true when uploading is
 * switched on and an archive name is known.
 */
#include "autobackup.h"

#include "mailsettings.h"

#include "common/dispinfo.h"
#include "common/inifile.h"
#include "common/sqlliteral.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/server/backup.h"

#include <QDir>
#include <QFileInfo>

namespace zarvo::shell {

namespace {

const QString kSection = QStringLiteral("BACK");

} // namespace

QString backupFailedText()
{
    return QStringLiteral("數據庫備份錯誤!備份文件夾不存在(誤刪除/重裝系統)或不可寫入 都會造成備份錯誤!");
}

// The path is kept exactly as read because the date is appended to it directly. The defaults given
// here leave both backup and upload off.
BackupSettings loadBackupSettings(const QString &settingsPath)
{
    IniFile ini(settingsPath);
    BackupSettings s;
    s.enabled = ini.readBool(kSection, QStringLiteral("backflase"), false);
    s.path = ini.readString(kSection, QStringLiteral("BACKPATH"), QString());
    s.bdate = ini.readString(kSection, QStringLiteral("bdate"), QString()).trimmed();
    s.password = ini.readString(kSection, QStringLiteral("backpsw"), QString()).trimmed();
    s.ftpFileName = ini.readString(kSection, QStringLiteral("FTPFILENAME"), QString());
    s.keep = ini.readInteger(kSection, QStringLiteral("df"), 3);
    s.upload = ini.readBool(kSection, QStringLiteral("update"), false);
    s.uploadUrl = ini.readString(kSection, QStringLiteral("UploadUrl"), QString()).trimmed();
    s.uploadUser = ini.readString(kSection, QStringLiteral("UploadUser"), QString()).trimmed();
    s.uploadPassword = unwrapSecret(ini.readString(kSection, QStringLiteral("UploadPassword"),
                                                   QString()));
    return s;
}

bool AutoBackup(const QString &settingsPath)
{
    BackupSettings s = loadBackupSettings(settingsPath);
    const QString today = zarvo::today().toString(QStringLiteral("yyyyMMdd"));
    if (s.enabled && !s.path.isEmpty() && s.bdate != today) {
        const QString name = s.path + today;
        DataRequest request;
        request.call = QStringLiteral("opensql");
        request.key = QStringLiteral("999");
        request.sql = QStringLiteral("EXEC SYS_BACKUP @path=") + quoted(name);
        if (!s.password.isEmpty())
            request.sql += QStringLiteral(",@psw=") + quoted(s.password);
        bool transportFailed = false;
        const DataReply reply = callServer(request, LongExecTimeoutMs, &transportFailed);
        // Success needs all three: an accepted reply, at least one row and Y in its first cell.
        const bool ok = reply.ok && !reply.data.rows.isEmpty()
                        && reply.data.rows.first().value(0).toString() == QLatin1String("Y");
        if (!ok) {
            if (!reply.answer.isEmpty())
                qWarning("zarvoc: backup failed: %s", qPrintable(reply.answer));
            DISPINFO(backupFailedText(), 5);
            // The stored bdate is still the old one, so the next call tries again.
            return false;
        }
        // Recorded only now: the zip is whole and in place.
        IniFile ini(settingsPath);
        s.ftpFileName = name + QStringLiteral(".zip");
        ini.writeString(kSection, QStringLiteral("FTPFILENAME"), s.ftpFileName);
        ini.writeString(kSection, QStringLiteral("bdate"), today);
        // BACKPATH is a prefix: the folder is the part before its last separator.
        const QString folder = QFileInfo(name).absolutePath();
        pruneBackups(folder, s.keep);
    }
    // An archive recorded by an earlier run counts as well, so this can be true when no backup was
    // due.
    return s.upload && !s.ftpFileName.isEmpty();
}

} // namespace zarvo::shell
