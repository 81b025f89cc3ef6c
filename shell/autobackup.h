#pragma once
// The single-machine installation's daily backup at the first log-in of the day (section BACK of
// ZARVO.DLL). The server module makes the zip (EXEC SYS_BACKUP); the shell keeps the date and
// the archive's name, prunes old backups and says whether the upload window is to open.

#include <QString>

namespace zarvo::shell {

struct BackupSettings {
    bool enabled = false;    // backflase
    QString path;            // BACKPATH: prefix of the file name, ends with a separator
    QString bdate;           // "YYYYMMDD" of the last backup
    QString password;        // backpsw, empty: no password
    QString ftpFileName;     // FTPFILENAME: the last archive
    int keep = 3;            // df
    bool upload = false;     // update
    // Upload of the archive (TFrm_SYS_UpdateDB): ftps://, sftp:// or https:// address, account
    // and its password (stored enciphered).
    QString uploadUrl;
    QString uploadUser;
    QString uploadPassword;
};

BackupSettings loadBackupSettings(const QString &settingsPath);

// Runs the backup when it is due; true when the upload window is to open.
bool AutoBackup(const QString &settingsPath);

// The message of a failed backup.
QString backupFailedText();

} // namespace zarvo::shell
