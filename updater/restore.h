#pragma once
// Restoring an account set: from a zip of the automatic backup (its single entry, whatever its
// name) or from an account-set file, into <folder><name>.db, checked before it replaces anything.

#include <QString>

namespace zarvo::update {

struct RestoreResult {
    bool ok = false;
    QString message;   // the text shown to the user
};

// Names of account sets: letters, digits and "_".
bool isValidRestoreName(const QString &name);

// True when a zip (the automatic backup's form) rather than an account-set file.
bool isZipFile(const QString &path);

// Refused while a server holds the folder's lock (zarvod.lock) or a program of programFolder
// holds its .running (when programFolder is given). The target's -wal, -shm and -journal files go
// before the rename.
RestoreResult RestoreAccountSet(const QString &backupFile, const QString &password,
                                const QString &targetFolder, const QString &name,
                                const QString &programFolder = {});

// Deletes <targetFolder><name>.db and its -wal, -shm, -journal files under the same refusals:
// "刪除成功!" or "刪除錯誤!".
RestoreResult DropAccountSet(const QString &targetFolder, const QString &name,
                             const QString &programFolder = {});

} // namespace zarvo::update
