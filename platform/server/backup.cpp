/*
 * Turns a live SQLite database into a finished zip in stages: its pages are copied into a
 * standalone raw file, that file is streamed into a ".part" archive, and the archive takes its
 * final name only once it is complete and synced. The stages return false with the reason in
 * *error, so they chain with && and the first failure decides the text. The registered procedure
 * runs this path inside the call and then records the result through the session's engine. Listing
 * and pruning dated zips is separate: making a backup deletes no older dated ones.
 */
#include "backup.h"

#include "dmserver.h"
#include "engine.h"

#include "common/sqlliteral.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <archive.h>
#include <archive_entry.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace zarvo {

namespace {

// Same level as a plain deflate of the file, so the cost compares.
constexpr const char *kCompressionLevel = "zip:compression-level=6";

// A failed open leaves the handle null when SQLite could not even allocate it, and then there is
// no handle to ask for a message.
QString sqliteText(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// Needs a non-null `error`. The message text belongs to the handle, so each failure path reads it
// before closing.
bool copyDatabase(const QString &source, const QString &target, QString *error)
{
    sqlite3 *from = nullptr;
    sqlite3 *to = nullptr;
    // A failed open can still hand back a handle that must be closed, and closing null does
    // nothing, so this fits every exit, including the one where `to` was never opened.
    auto closeBoth = [&] {
        sqlite3_close_v2(from);
        sqlite3_close_v2(to);
    };
    if (sqlite3_open_v2(source.toUtf8().constData(), &from, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        *error = QStringLiteral("帳套打開失敗: ") + sqliteText(from);
        closeBoth();
        return false;
    }
    // Waits up to 10 seconds for a lock on the source instead of failing at the first busy answer.
    sqlite3_busy_timeout(from, 10000);
    if (sqlite3_open_v2(target.toUtf8().constData(), &to,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        *error = QStringLiteral("備份文件不可寫入: ") + sqliteText(to);
        closeBoth();
        return false;
    }
    // The raw copy is transient (only the zip is synced): no journal, no syncs of its own.
    sqlite3_exec(to, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    // One step: the whole copy is one read transaction of the source.
    sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
    // Starts as an error so that a null backup object takes the same failure branch as a failed
    // step.
    int rc = SQLITE_ERROR;
    if (backup) {
        rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
    }
    // A full copy ends with SQLITE_DONE; SQLITE_OK would mean pages remain. Backup errors are
    // stored in the destination handle, hence the text from `to`.
    if (rc != SQLITE_DONE) {
        *error = QStringLiteral("數據庫備份錯誤: ") + sqliteText(to);
        closeBoth();
        return false;
    }
    // The copy stands alone: no write-ahead log beside it.
    char *message = nullptr;
    // The page copy brings the source's journal mode along in the file header, so a WAL source
    // gives a WAL copy until this switches it.
    if (sqlite3_exec(to, "PRAGMA journal_mode=DELETE", nullptr, nullptr, &message) != SQLITE_OK) {
        *error = QStringLiteral("數據庫備份錯誤: ") + QString::fromUtf8(message ? message : "");
        sqlite3_free(message);
        closeBoth();
        return false;
    }
    closeBoth();
    return true;
}

// Lets every early return in packFile release the archive, whether or not it was opened.
struct ArchiveFree {
    void operator()(archive *a) const { archive_write_free(a); }
};

QString archiveText(archive *a)
{
    const char *text = archive_error_string(a);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("zip error");
}

// Also used on a directory, which cannot be opened for writing; a read-only descriptor is enough
// for fsync.
bool syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Streams `raw` into a one-entry archive at `zip`. On failure it may leave a partial file there,
// which backupDatabase removes.
bool packFile(const QString &raw, const QString &zip, const QString &entryName,
              const QString &password, QString *error)
{
    QFile in(raw);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    std::unique_ptr<archive, ArchiveFree> a(archive_write_new());
    // The format comes first because the "zip:" options are addressed to that format's writer.
    if (!a || archive_write_set_format_zip(a.get()) != ARCHIVE_OK
        || archive_write_set_options(a.get(), kCompressionLevel) != ARCHIVE_OK) {
        *error = archiveText(a.get());
        return false;
    }
    // An empty password gives a plain archive. If encryption cannot be set up, the function fails
    // before any output is opened, so it never falls back to an unencrypted zip.
    if (!password.isEmpty()
        && (archive_write_set_options(a.get(), "zip:encryption=aes256") != ARCHIVE_OK
            || archive_write_set_passphrase(a.get(), password.toUtf8().constData())
                   != ARCHIVE_OK)) {
        *error = archiveText(a.get());
        return false;
    }
    // Large writes, and no padding of the last block.
    archive_write_set_bytes_per_block(a.get(), 1 << 20);
    archive_write_set_bytes_in_last_block(a.get(), 1);
    if (archive_write_open_filename(a.get(), QFile::encodeName(zip).constData()) != ARCHIVE_OK) {
        *error = archiveText(a.get());
        return false;
    }
    archive_entry *entry = archive_entry_new();
    archive_entry_set_pathname_utf8(entry, entryName.toUtf8().constData());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    // The size is declared ahead of the data, so the raw file must already be complete and
    // unchanging.
    archive_entry_set_size(entry, in.size());
    archive_entry_set_mtime(entry, QFileInfo(raw).lastModified().toSecsSinceEpoch(), 0);
    // The result is kept in a variable so that the entry is freed on both outcomes.
    const bool headerOk = archive_write_header(a.get(), entry) == ARCHIVE_OK;
    archive_entry_free(entry);
    if (!headerOk) {
        *error = archiveText(a.get());
        return false;
    }
    // One buffer of 1 MiB serves the whole file: 2.5 MiB arrives as reads of 1048576, 1048576 and
    // 524288 bytes, then 0 ends the loop.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0) {
            *error = in.errorString();
            return false;
        }
        if (n == 0)
            break;
        if (archive_write_data(a.get(), buffer.constData(), size_t(n)) != n) {
            *error = archiveText(a.get());
            return false;
        }
    }
    // Closing writes the zip's central directory, without which the archive is unreadable. It is
    // called explicitly because the deleter would discard the result, and it must precede the
    // sync.
    if (archive_write_close(a.get()) != ARCHIVE_OK) {
        *error = archiveText(a.get());
        return false;
    }
    if (!syncFile(zip)) {
        *error = QStringLiteral("備份文件寫入失敗: ") + zip;
        return false;
    }
    return true;
}

DataReply refused(const QString &text)
{
    DataReply reply;
    reply.ok = false;
    reply.answer = text;
    return reply;
}

} // namespace

// With target "/b/day1" the raw copy is "/b/day1", the archive grows as "/b/day1.zip.part" and
// ends as "/b/day1.zip". `zipFile` may be null and is set only on success; `error` may not be
// null.
bool backupDatabase(const QString &database, const QString &target, const QString &entryName,
                    const QString &password, QString *zipFile, QString *error)
{
    const QString raw = target;
    const QString zip = target + QStringLiteral(".zip");
    const QString part = zip + QStringLiteral(".part");
    // Clears what an interrupted run may have left, so the copy starts from a new file.
    QFile::remove(raw);
    QFile::remove(part);
    bool ok = copyDatabase(database, raw, error) && packFile(raw, part, entryName, password, error);
    if (ok) {
        // QFile::rename does not overwrite, so an earlier zip of this name has to go first; it
        // stays until the new archive is complete.
        QFile::remove(zip);
        if (!QFile::rename(part, zip)) {
            *error = QStringLiteral("備份文件改名失敗: ") + zip;
            ok = false;
        } else {
            // Syncing the folder makes the rename itself durable. The result is not used, since
            // the zip is already in place.
            syncFile(QFileInfo(zip).absolutePath());
        }
    }
    // The raw copy is unencrypted even when a password is set, so it goes on success and failure
    // alike.
    QFile::remove(raw);
    QFile::remove(raw + QStringLiteral("-journal"));
    if (!ok)
        QFile::remove(part);
    else if (zipFile)
        *zipFile = zip;
    return ok;
}

QStringList datedBackups(const QString &folder)
{
    static const QRegularExpression dated(QStringLiteral("^[0-9]{8}\\.zip$"));
    QStringList names;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QString &name : entries)
        if (dated.match(name).hasMatch())
            names << name;
    // Names of eight digits have a fixed width, so text order is date order; pruneBackups relies
    // on the oldest coming first.
    std::sort(names.begin(), names.end());
    return names;
}

// With 5 dated zips and keep = 3, indexes 0 and 1 are deleted. Zero or a negative `keep` deletes
// nothing, and a file that cannot be removed is left out of the answer.
QStringList pruneBackups(const QString &folder, int keep)
{
    QStringList deleted;
    const QStringList names = datedBackups(folder);
    if (keep <= 0 || names.size() <= keep)
        return deleted;
    for (int i = 0; i < names.size() - keep; ++i)
        if (QFile::remove(QDir(folder).filePath(names.at(i))))
            deleted << names.at(i);
    return deleted;
}

void registerBackupProcedure(TDmServer &server)
{
    // The callback keeps this pointer, so it may run only while the server exists.
    TDmServer *owner = &server;
    server.registerProcedure(QStringLiteral("SYS_BACKUP"), [owner](ProcedureCall &call) {
        if (!call.session.inProcess)
            return refused(QStringLiteral("SYS_BACKUP: 僅限單機版"));
        const QString target = call.value(QStringLiteral("@path")).trimmed();
        // A relative path would depend on the process's working directory, so only absolute ones
        // pass.
        if (target.isEmpty() || QDir::isRelativePath(target))
            return refused(QStringLiteral("備份文件名無效: ") + target);
        const QString database = owner->accountSetPath(call.session.dbName);
        if (database.isEmpty())
            return refused(QStringLiteral("帳套名稱無效: ") + call.session.dbName);
        QString zip;
        QString error;
        // The entry inside the zip carries the database's own file name, not the name in @path.
        // The password is passed untrimmed, unlike the path.
        if (!backupDatabase(database, target, QFileInfo(database).fileName(),
                            call.value(QStringLiteral("@psw")), &zip, &error))
            return refused(error);
        // Runs only after the zip is in place, so no row is written for a failed backup. An answer
        // other than "Y" is passed back as the refusal text.
        const QString answer = call.engine.runBatch(
            QStringLiteral("insert into sys_back (bdate, path) values (getdate(), ") + quoted(zip)
            + QLatin1Char(')'));
        if (answer != QLatin1String("Y"))
            return refused(answer);
        DataReply reply;
        reply.ok = true;
        reply.answer = QStringLiteral("Y");
        reply.data.columns = {ResultColumn{QStringLiteral("RESULT"), FieldType::Text, 1, {}}};
        reply.data.rows = {{QVariant(QStringLiteral("Y"))}};
        return reply;
    });
}

} // namespace zarvo
