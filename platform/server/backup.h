#pragma once
// Backups of an account set: a consistent copy made with SQLite's online backup (one read
// transaction, so writers go on), packed into a zip with one entry "<name>.db" (deflate; AES-256
// when a password is given), synced and renamed into place, the raw copy dropped.
//
//   EXEC SYS_BACKUP @path='<folder/name>'[,@psw='<password>']
//     The in-process server module's backup for the single-machine shell: writes <path>.zip,
//     then adds the SYS_BACK row (server time, the zip's name) and answers one row RESULT 'Y';
//     a failure fails the call with its reason and writes no row. Refused on the ports (a client
//     must not name files on the server).

#include <QDate>
#include <QString>
#include <QStringList>

namespace zarvo {

class TDmServer;

// Copies `database` into `target` + ".zip" (entry `entryName`), all or nothing: on failure no
// zip and no raw copy are left. `zipFile` receives the zip's name.
bool backupDatabase(const QString &database, const QString &target, const QString &entryName,
                    const QString &password, QString *zipFile, QString *error);

// The backups of `folder` as the pruning sees them: names "YYYYMMDD.zip" only, in name order.
QStringList datedBackups(const QString &folder);
// Keeps the newest `keep` dated backups of `folder` (0 keeps all); answers the names deleted.
QStringList pruneBackups(const QString &folder, int keep);

// Adds SYS_BACK to `server`'s procedures.
void registerBackupProcedure(TDmServer &server);

} // namespace zarvo
