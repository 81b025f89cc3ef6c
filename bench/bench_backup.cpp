// Backing up an account set (online copy, zip, optional AES-256) against the true limit: a plain
// copy of the file plus a zlib deflate of it at the same level (6), side by side in one run.
// The set's size in MB: ZARVO_BENCH_BACKUP_MB (default 1024).

#include "platform/server/backup.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

QTemporaryDir &folder()
{
    // One folder for the source, the copies and the backups; being static it lasts until the
    // process ends and is then removed with its content.
    static QTemporaryDir dir;
    return dir;
}

// A database of about `mb` MB of half-compressible rows (hex text), made once.
QString database()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    const int mb = qEnvironmentVariableIntValue("ZARVO_BENCH_BACKUP_MB") > 0
                       ? qEnvironmentVariableIntValue("ZARVO_BENCH_BACKUP_MB")
                       : 1024;
    path = folder().filePath(QStringLiteral("SET.db"));
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE T (ID integer PRIMARY KEY, V text);",
                 nullptr, nullptr, nullptr);
    // A row's text is 980 characters, 480 of hex from 240 random bytes and 500 of zero-padded
    // number, so 1000 bytes per row leaves a little for overhead. 1024 MB gives 1,073,741 rows.
    const qint64 rows = qint64(mb) * 1024 * 1024 / 1000;
    const QByteArray fill = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<"
                            + QByteArray::number(rows)
                            + ") INSERT INTO T (V) SELECT hex(randomblob(240)) || "
                              "printf('%0500d', i) FROM n";
    sqlite3_exec(db, fill.constData(), nullptr, nullptr, nullptr);
    // Moves the rows from the write-ahead log into SET.db itself, because the baseline copies that
    // one file and the MB counter reads its size.
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

void syncPath(const QString &path)
{
    // fsync works on the file, not on the descriptor that wrote it, so a fresh read-only one is
    // enough.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    ::fsync(fd);
    ::close(fd);
}

// Baseline: copy the file, then deflate it (level 6) into a second file, both synced.
void BM_PlainCopyPlusDeflate(benchmark::State &state)
{
    // Called before the loop, so making the database is not timed.
    const QString source = database();
    const QString copy = folder().filePath(QStringLiteral("copy.db"));
    const QString packed = folder().filePath(QStringLiteral("copy.gz"));
    QByteArray in(1 << 20, Qt::Uninitialized);
    QByteArray out(1 << 20, Qt::Uninitialized);
    for (auto _ : state) {
        // QFile::copy does not overwrite, so a copy left behind would make it fail.
        QFile::remove(copy);
        QFile::copy(source, copy);
        syncPath(copy);
        QFile from(copy);
        from.open(QIODevice::ReadOnly);
        QFile to(packed);
        to.open(QIODevice::WriteOnly | QIODevice::Truncate);
        z_stream z = {};
        // Negative window bits give a raw deflate stream without a zlib or gzip header, the form
        // zip entries hold. The zeroed z_stream selects zlib's default allocator.
        deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        for (;;) {
            const qint64 n = from.read(in.data(), in.size());
            z.next_in = reinterpret_cast<Bytef *>(in.data());
            z.avail_in = uInt(n);
            // A read of 0 bytes is the end of the file; Z_FINISH then makes deflate write out what
            // it still holds.
            const int flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
            // A completely filled output buffer may mean more is waiting, so deflate runs again.
            // Once space is left over, the input is used up and the next read may overwrite it.
            do {
                z.next_out = reinterpret_cast<Bytef *>(out.data());
                z.avail_out = uInt(out.size());
                deflate(&z, flush);
                to.write(out.constData(), out.size() - z.avail_out);
            } while (z.avail_out == 0);
            if (n == 0)
                break;
        }
        deflateEnd(&z);
        // Closing hands QFile's own buffer to the system; a sync before it would miss those bytes.
        to.close();
        syncPath(packed);
        QFile::remove(copy);
    }
    state.counters["MB"] = double(QFileInfo(source).size()) / (1 << 20);
}

// Shared by both backup benchmarks, which differ only in the password.
void backup(benchmark::State &state, const QString &password)
{
    const QString source = database();
    const QString target = folder().filePath(QStringLiteral("20260101"));
    for (auto _ : state) {
        QString zip, error;
        if (!zarvo::backupDatabase(source, target, QStringLiteral("SET.db"), password, &zip, &error))
            state.SkipWithError(error.toUtf8().constData());
    }
    state.counters["MB"] = double(QFileInfo(source).size()) / (1 << 20);
}

void BM_Backup(benchmark::State &state) { backup(state, QString()); }
void BM_BackupAes256(benchmark::State &state) { backup(state, QStringLiteral("bench-pw")); }

} // namespace

// One fixed pass each, instead of letting the library repeat a run over a file of this size.
BENCHMARK(BM_PlainCopyPlusDeflate)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BackupAes256)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
