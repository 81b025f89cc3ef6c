/*
 * Puts a backup in place as an account set and deletes account sets, both working directly on the
 * SQLite files of a folder. A restore fills a temporary file in the target folder, from a zip's
 * first entry or a plain copy, has isAccountSet open and query it, and only then renames it over
 * the target. Both operations first refuse bad names and folders in use, which they learn by
 * probing the locks that the server and the programs hold. Failures come back as a message in
 * RestoreResult, with ok left false.
 */
#include "updater/restore.h"

#include "common/runninglock.h"
#include "platform/server/engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zarvo::update {
namespace {

const QString notABackup = QStringLiteral(
    "打開備份文件的邏輯名稱有誤!請確認該文件是否有效的MSSQL備份文件(或不同的版本)!");
const QString restoreFailed =
    QStringLiteral("還原錯誤!解決辦法：1.還原前先刪除該數據庫 2.斷開所有與該數據庫的連接");

// The zip's first entry written to out; false on a wrong password or a broken zip.
bool unzipFirstEntry(const QString &zip, const QString &password, QFile &out)
{
    archive *a = archive_read_new();
    archive_read_support_format_zip(a);
    if (!password.isEmpty())
        archive_read_add_passphrase(a, password.toUtf8().constData());
    bool ok = archive_read_open_filename(a, QFile::encodeName(zip).constData(), 1 << 16) == ARCHIVE_OK;
    archive_entry *entry = nullptr;
    ok = ok && archive_read_next_header(a, &entry) == ARCHIVE_OK;
    if (ok) {
        char buf[1 << 16];
        for (;;) {
            // Decryption and unpacking happen during this read, so a wrong password or damaged
            // data can show up as a negative count after earlier blocks were already written. The
            // partial output is harmless because the caller discards its temporary file on false.
            const la_ssize_t n = archive_read_data(a, buf, sizeof buf);
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            if (out.write(buf, n) != n) {
                ok = false;
                break;
            }
        }
    }
    // Failures above only clear ok, so each path comes through here and the reader is freed once.
    archive_read_free(a);
    return ok && out.flush();
}

// Tests the 16 header bytes, closing '\0' included, before the engine sees the file: SQLite
// accepts an empty file as an empty database. The query then tells an account set from some other
// SQLite file, which would lack SYS_SCHEMA.
bool isAccountSet(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3\0", 16))
        return false;
    f.close();
    auto engine = makeSqliteEngine();
    QString error;
    if (!engine->open(path, &error))
        return false;
    ResultSet rs;
    const bool ok = engine->query(QStringLiteral("SELECT COUNT(*) FROM SYS_SCHEMA"), &rs, &error);
    engine->close();
    return ok;
}

// Probes with a shared lock that doesn't wait: it fails while another process holds the file
// exclusively, yet two probes don't disturb each other. Closing fd gives the probe's lock back. A
// lock file that can't be opened counts as no server.
bool serverHoldsFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("zarvod.lock")));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

// A program of the folder runs (it holds .running shared).
bool programRuns(const QString &programFolder)
{
    if (programFolder.isEmpty())
        return false;
    RunningLock probe;
    return !probe.acquire(programFolder, RunningLock::Mode::Exclusive);
}

} // namespace

// The four bytes start a zip's first entry. A zip without entries begins differently, so it is
// taken for a plain file and later fails the header check.
bool isZipFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("PK\x03\x04", 4);
}

// Neither '/' nor '.' can pass, so the name can't lead out of the target folder. "shop_01" passes;
// "shop-01" and an empty name don't.
bool isValidRestoreName(const QString &name)
{
    static const QRegularExpression rule(QStringLiteral("^[A-Za-z0-9_]+$"));
    return rule.match(name).hasMatch();
}

RestoreResult RestoreAccountSet(const QString &backupFile, const QString &password,
                                const QString &targetFolder, const QString &name,
                                const QString &programFolder)
{
    RestoreResult r;
    const QString source = backupFile.trimmed();
    if (source.isEmpty()) {
        r.message = QStringLiteral("請選擇備份的文件!");
        return r;
    }
    if (targetFolder.trimmed().isEmpty()) {
        r.message = QStringLiteral("請選擇還原數據庫保存的目錄!");
        return r;
    }
    if (name.trimmed().isEmpty()) {
        r.message = QStringLiteral("請指定要還原成數據庫名稱!");
        return r;
    }
    if (!isValidRestoreName(name)) {
        r.message = QStringLiteral("數據庫名稱只能由字母、數字和\"_\"組成!");
        return r;
    }
    const QDir folder(targetFolder);
    if (!folder.exists() || serverHoldsFolder(targetFolder) || programRuns(programFolder)) {
        r.message = restoreFailed;
        return r;
    }
    // Created in the target folder so that the rename below stays on one file system, where it
    // replaces the target in a single step. Until then an early return deletes the file through
    // the auto-remove.
    QTemporaryFile temp(folder.filePath(QStringLiteral(".restore-XXXXXX")));
    if (!temp.open()) {
        r.message = restoreFailed;
        return r;
    }
    bool copied = false;
    if (isZipFile(source)) {
        copied = unzipFirstEntry(source, password, temp);
    } else {
        QFile in(source);
        if (in.open(QIODevice::ReadOnly)) {
            copied = true;
            // An empty source skips the loop and counts as copied; isAccountSet then turns it
            // down.
            while (copied && !in.atEnd()) {
                const QByteArray chunk = in.read(1 << 16);
                copied = temp.write(chunk) == chunk.size();
            }
            copied = copied && temp.flush();
        }
    }
    ::fsync(temp.handle());
    temp.close();
    if (!copied || !isAccountSet(temp.fileName())) {
        r.message = notABackup;
        return r;
    }
    const QString target = folder.filePath(name + QStringLiteral(".db"));
    // These files belong to the database being replaced. Left beside the new one, SQLite could
    // take an old journal or log for its own.
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(target + QLatin1String(suffix));
    if (::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData())
        != 0) {
        r.message = restoreFailed;
        return r;
    }
    // The data now lives under the target's name, so the temporary's clean-up is switched off.
    temp.setAutoRemove(false);
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    r.ok = true;
    r.message = QStringLiteral("還原完成!");
    return r;
}

RestoreResult DropAccountSet(const QString &targetFolder, const QString &name,
                             const QString &programFolder)
{
    RestoreResult r;
    // Failure is the starting answer, so each early return below already carries its text.
    r.message = QStringLiteral("刪除錯誤!");
    const QDir folder(targetFolder);
    if (!isValidRestoreName(name) || targetFolder.trimmed().isEmpty() || !folder.exists()
        || serverHoldsFolder(targetFolder) || programRuns(programFolder))
        return r;
    const QString target = folder.filePath(name + QStringLiteral(".db"));
    // The .db goes first: if it is missing, is a folder or can't be removed, its side files stay
    // untouched.
    if (!QFileInfo(target).isFile() || !QFile::remove(target))
        return r;
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(target + QLatin1String(suffix));
    r.ok = true;
    r.message = QStringLiteral("刪除成功!");
    return r;
}

} // namespace zarvo::update
