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

// Refused while a server holds the folder's lock (zarvod.lock). The target's -wal, -shm and
// -journal files go before the rename.
RestoreResult RestoreAccountSet(const QString &backupFile, const QString &password,
                                const QString &targetFolder, const QString &name);

} // namespace zarvo::update
