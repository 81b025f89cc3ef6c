#include "localstore.h"

#include "platform/schema/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <sys/stat.h>

namespace zarvo::pos {

namespace {

// While another connection holds the lock, SQLite keeps retrying for up to five seconds before a
// call fails as busy.
constexpr int kBusyTimeoutMs = 5000;

// SQLite keeps one message per connection and the next call may overwrite it, so callers read it
// before they reset, finalize or close. A null handle gives a fixed text instead.
QString lastError(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("沒有打開離線文件");
}

// Files of the store are the till's own: mode 0600, also the -wal/-shm that SQLite makes.
void restrictMode(const QString &path)
{
    ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR);
}

// Puts an empty file with the private mode in place before SQLite writes any data to it; SQLite
// takes a zero-length file as an empty database. Truncate wipes whatever the path held, so callers
// check or remove it first.
bool touchPrivate(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    f.close();
    restrictMode(path);
    return true;
}

// The declared type wins over the stored one: a "numeric(18,4)" column holding the integer 5 is
// still Real. Matching is by substring and in this order. The storage class of a value decides
// only when the declaration matches nothing, as for an expression, and a NULL then counts as Text.
FieldType typeOf(const char *declared, int storage)
{
    const QString d = QString::fromLatin1(declared ? declared : "").toLower();
    if (d.contains(QLatin1String("int")))
        return FieldType::Integer;
    if (d.contains(QLatin1String("numeric")) || d.contains(QLatin1String("real"))
        || d.contains(QLatin1String("float")) || d.contains(QLatin1String("double")))
        return FieldType::Real;
    if (d.contains(QLatin1String("char")) || d.contains(QLatin1String("text")))
        return FieldType::Text;
    switch (storage) {
    case SQLITE_INTEGER: return FieldType::Integer;
    case SQLITE_FLOAT: return FieldType::Real;
    case SQLITE_BLOB: return FieldType::Blob;
    default: return FieldType::Text;
    }
}

// Only character types have a width: "varchar(20)" gives 20, while "numeric(10,2)" and a plain
// "text" give 0.
int widthOf(const char *declared)
{
    const QString d = QString::fromLatin1(declared ? declared : "");
    const int open = d.indexOf(QLatin1Char('('));
    const int close = d.indexOf(QLatin1Char(')'));
    if (!d.contains(QLatin1String("char"), Qt::CaseInsensitive) || open < 0 || close < open)
        return 0;
    return d.mid(open + 1, close - open - 1).toInt();
}

// On failure SQLite usually still hands back a handle that carries the message, so the text is
// read first, then the handle is closed and nulled. A caller has nothing to release after a false
// answer.
bool openFile(const QString &path, int flags, sqlite3 **db, QString *error)
{
    *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), db, flags, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = lastError(*db);
        sqlite3_close(*db);
        *db = nullptr;
        return false;
    }
    sqlite3_busy_timeout(*db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(*db, 1);
    return true;
}

// Copies into "<target>.part" and renames it at the end, so a copy that fails halfway leaves the
// old target as it was. A leftover .part from an earlier run is dropped first.
bool backupBetween(sqlite3 *source, const QString &target, QString *error)
{
    const QString temp = target + QStringLiteral(".part");
    QFile::remove(temp);
    if (!touchPrivate(temp, error))
        return false;
    sqlite3 *dest = nullptr;
    if (!openFile(temp, SQLITE_OPEN_READWRITE, &dest, error)) {
        QFile::remove(temp);
        return false;
    }
    sqlite3_backup *backup = sqlite3_backup_init(dest, "main", source, "main");
    int rc = SQLITE_ERROR;
    if (backup) {
        // -1 copies all remaining pages in a single step, so a finished copy answers SQLITE_DONE
        // at once and any other code counts as failure.
        rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok && error)
        *error = lastError(dest);
    // The copy ships as one file: no WAL left behind.
    if (ok)
        sqlite3_exec(dest, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_close(dest);
    if (!ok) {
        QFile::remove(temp);
        return false;
    }
    QString removeError;
    // The target goes together with its -wal and -shm, since an old log must not be applied to the
    // new file. It also has to be gone before the rename, because QFile::rename does not
    // overwrite.
    if (!LocalStore::removeStore(target, &removeError) || !QFile::rename(temp, target)) {
        if (error)
            *error = removeError.isEmpty() ? QStringLiteral("無法寫入 ") + target : removeError;
        QFile::remove(temp);
        return false;
    }
    restrictMode(target);
    return true;
}

} // namespace

LocalStore::~LocalStore() { close(); }

// Takes the maximum, so the order of the scripts does not matter here; with no scripts the answer
// is 0.
int LocalStore::programVersion()
{
    int highest = 0;
    for (const schema::Script &s : schema::scripts(QStringLiteral("posstore")))
        highest = std::max(highest, s.number);
    return highest;
}

bool LocalStore::create(const QString &path, QString *error)
{
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("文件已存在: ") + path;
        return false;
    }
    if (!touchPrivate(path, error))
        return false;
    LocalStore store;
    if (!openFile(path, SQLITE_OPEN_READWRITE, &store.m_db, error)) {
        QFile::remove(path);
        return false;
    }
    store.m_path = path;
    // A new file has user_version 0, so upgrade() runs each script numbered above 0.
    const bool ok = store.upgrade(error);
    // The connection is closed before the half-made file is removed on failure.
    store.close();
    if (!ok)
        QFile::remove(path);
    return ok;
}

// A store already open in this object is closed first, even if the new path then proves missing.
// After each later failure the object is left closed.
bool LocalStore::open(const QString &path, QString *error)
{
    close();
    if (!QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("離線文件不存在: ") + path;
        return false;
    }
    restrictMode(path);
    if (!openFile(path, SQLITE_OPEN_READWRITE, &m_db, error))
        return false;
    m_path = path;
    QString e;
    ResultSet mode;
    if (!run(QStringLiteral("PRAGMA journal_mode=WAL"), &mode, &e)
        || !run(QStringLiteral("PRAGMA synchronous=FULL"), nullptr, &e)
        // A store of a million barcodes: reads from the mapped file and a larger page cache
        // instead of a system call per page.
        || !run(QStringLiteral("PRAGMA mmap_size=268435456"), nullptr, &e)
        || !run(QStringLiteral("PRAGMA cache_size=-32768"), nullptr, &e)) {
        if (error)
            *error = e;
        close();
        return false;
    }
    for (const char *suffix : {"-wal", "-shm"})
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            restrictMode(path + QLatin1String(suffix));
    const int version = userVersion();
    const int program = programVersion();
    // A store at version 7 under a program at version 5 is refused unchanged, as this program has
    // no scripts that describe it.
    if (version > program) {
        if (error)
            *error = QStringLiteral("離線文件的版本(%1)比本程序的版本(%2)新，請更新POS程序!")
                         .arg(version)
                         .arg(program);
        close();
        return false;
    }
    if (version < program && !upgrade(error)) {
        close();
        return false;
    }
    return true;
}

// The descriptions are keyed by statement address, so both maps are emptied together: a later
// statement could get a freed address and would pick up the wrong columns.
void LocalStore::clearCache()
{
    m_described.clear();
    for (sqlite3_stmt *stmt : std::as_const(m_cache))
        sqlite3_finalize(stmt);
    m_cache.clear();
}

// Statements are finalized before the connection goes, and an open transaction is rolled back, not
// committed. Calling it on a closed store does nothing; m_path keeps its last value.
void LocalStore::close()
{
    clearCache();
    if (m_db) {
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

int LocalStore::userVersion() const
{
    if (!m_db)
        return -1;
    sqlite3_stmt *stmt = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(m_db, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return version;
}

// Joins the pending scripts into one text: from version 3 with scripts up to 5, it runs 4 and 5
// and then sets user_version to 5. The version is written in the same transaction as the tables,
// so a failure undoes both. `to` takes the number of the last script joined, so the list has to
// come in ascending order.
bool LocalStore::upgrade(QString *error)
{
    const int from = userVersion();
    int to = from;
    QString sql;
    for (const schema::Script &s : schema::scripts(QStringLiteral("posstore"))) {
        if (s.number <= from)
            continue;
        sql += s.sql + QStringLiteral(";\n");
        to = s.number;
    }
    if (to == from)
        return true;
    sql += QStringLiteral("PRAGMA user_version=%1;").arg(to);
    return runAtomic(sql, error);
}

namespace {

// SQLite counts parameters from 1 and the list from 0. Surplus values are ignored, and in a text
// of several statements each one is bound from the start of the same list.
void bindValues(sqlite3_stmt *stmt, const QVariantList &binds)
{
    const int parameters = sqlite3_bind_parameter_count(stmt);
    for (int i = 0; i < parameters && i < binds.size(); ++i) {
        const QVariant &v = binds.at(i);
        if (v.isNull() || !v.isValid()) {
            sqlite3_bind_null(stmt, i + 1);
        } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
            sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
        } else if (v.typeId() == QMetaType::Double) {
            sqlite3_bind_double(stmt, i + 1, v.toDouble());
        } else {
            const QByteArray bytes = v.toString().toUtf8();
            // `bytes` dies at the end of this block, before the statement is stepped, so
            // SQLITE_TRANSIENT makes SQLite take its own copy.
            sqlite3_bind_text(stmt, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        }
    }
}

} // namespace

// Meant for statements that return no rows: a step that yields a row is not SQLITE_DONE and ends
// the loop as a failure. `next` gets the same list each time with the previous values still in it,
// so it has to overwrite them. Rows done before a failure stay unless the caller rolls back.
bool LocalStore::runEach(const QString &sql, const std::function<bool(QVariantList &)> &next, QString *error)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (!m_db || sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK) {
        if (error)
            *error = lastError(m_db);
        return false;
    }
    QVariantList binds;
    bool ok = true;
    while (ok && next(binds)) {
        bindValues(stmt, binds);
        ok = sqlite3_step(stmt) == SQLITE_DONE;
        if (!ok && error)
            *error = lastError(m_db);
        sqlite3_reset(stmt);
        // A reset keeps the bound values, so they are cleared too; a shorter list then leaves
        // nulls instead of the previous row's values.
        sqlite3_clear_bindings(stmt);
    }
    sqlite3_finalize(stmt);
    return ok;
}

// Walks the text with `tail`, running one statement per round, or takes the cached statement for
// exactly this text. A failure stops there: earlier statements keep their effect unless a
// transaction is rolled back, and `out` is not touched.
bool LocalStore::run(const QString &sql, const QVariantList &binds, ResultSet *out, QString *error)
{
    if (!m_db) {
        if (error)
            *error = lastError(nullptr);
        return false;
    }
    // A statement run before is found by its text without converting it again.
    sqlite3_stmt *known = m_cache.value(sql, nullptr);
    const QByteArray text = known ? QByteArray() : sql.toUtf8();
    const char *tail = text.constData();
    const char *end = tail + text.size();
    ResultSet result;
    bool haveResult = false;
    // With a cached statement `text` is empty, so tail equals end and the loop ends after one
    // round.
    while (known || tail < end) {
        sqlite3_stmt *stmt = nullptr;
        bool cached = false;
        if (known) {
            stmt = known;
            known = nullptr;
            cached = true;
        }
        if (!stmt) {
            const char *next = nullptr;
            if (sqlite3_prepare_v3(m_db, tail, int(end - tail), SQLITE_PREPARE_PERSISTENT, &stmt, &next)
                != SQLITE_OK) {
                if (error)
                    *error = lastError(m_db);
                return false;
            }
            // Only a text that is a single statement can be cached by its text: "SELECT 1; "
            // qualifies, "SELECT 1; SELECT 2" does not.
            const bool whole = tail == text.constData()
                               && QByteArray(next, int(end - next)).trimmed().isEmpty();
            tail = next;
            if (!stmt)
                continue;   // blanks or a lone ";"
            // Only reads are kept: a cached statement must not hold anything between calls.
            if (whole && sqlite3_stmt_readonly(stmt) && sqlite3_column_count(stmt) > 0) {
                // A full cache is dropped as a whole. The statement just prepared is not in it
                // yet, so it survives.
                if (m_cache.size() >= 64)
                    clearCache();
                m_cache.insert(sql, stmt);
                cached = true;
            }
        }
        // A cached statement is rewound for its next use, and the others are freed. Each way out
        // after this point has to call it.
        auto done = [&] {
            if (cached)
                sqlite3_reset(stmt);
            else
                sqlite3_finalize(stmt);
        };
        bindValues(stmt, binds);
        const int columns = sqlite3_column_count(stmt);
        ResultSet current;
        int rc;
        bool described = false;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            // Columns are described only once a row is there, because the storage class that
            // typeOf() may need belongs to the current row.
            if (!described) {
                const auto kept = cached ? m_described.constFind(stmt) : m_described.constEnd();
                if (kept != m_described.constEnd()) {
                    current.columns = kept.value();
                } else {
                    bool allDeclared = true;
                    for (int c = 0; c < columns; ++c) {
                        ResultColumn col;
                        col.name = QString::fromUtf8(sqlite3_column_name(stmt, c));
                        const char *decl = sqlite3_column_decltype(stmt, c);
                        allDeclared = allDeclared && decl;
                        col.declaredType = QString::fromLatin1(decl ? decl : "");
                        col.type = typeOf(decl, sqlite3_column_type(stmt, c));
                        col.width = widthOf(decl);
                        current.columns.append(col);
                    }
                    // Columns typed by their table keep their description; expressions are typed
                    // by each answer's first row.
                    if (cached && allDeclared)
                        m_described.insert(stmt, current.columns);
                }
                described = true;
            }
            QVector<QVariant> row(columns);
            for (int c = 0; c < columns; ++c) {
                // A NULL leaves the QVariant invalid, which bindValues() turns back into NULL.
                // Text and blobs are copied, since SQLite's pointers last only until the next
                // step.
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_NULL: break;
                case SQLITE_INTEGER: row[c] = qlonglong(sqlite3_column_int64(stmt, c)); break;
                case SQLITE_FLOAT: row[c] = sqlite3_column_double(stmt, c); break;
                case SQLITE_BLOB:
                    row[c] = QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, c)),
                                        sqlite3_column_bytes(stmt, c));
                    break;
                default:
                    row[c] = QString::fromUtf8(
                        reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                        sqlite3_column_bytes(stmt, c));
                }
            }
            current.rows.append(row);
        }
        if (rc != SQLITE_DONE) {
            if (error)
                *error = lastError(m_db);
            done();
            return false;
        }
        if (columns > 0) {
            // No row came, but the caller still gets the column names and types. There is no value
            // to look at, so an expression counts as Text.
            if (!described)
                for (int c = 0; c < columns; ++c) {
                    ResultColumn col;
                    col.name = QString::fromUtf8(sqlite3_column_name(stmt, c));
                    const char *decl = sqlite3_column_decltype(stmt, c);
                    col.declaredType = QString::fromLatin1(decl ? decl : "");
                    col.type = typeOf(decl, SQLITE_TEXT);
                    col.width = widthOf(decl);
                    current.columns.append(col);
                }
            // A later statement with columns replaces this result and one without leaves it:
            // "SELECT 1; DELETE FROM t" still answers with the SELECT.
            result = std::move(current);
            haveResult = true;
        }
        done();
    }
    if (out && haveResult)
        *out = std::move(result);
    else if (out)
        *out = ResultSet();
    return true;
}

// If a transaction is already open, begin() fails and returns before the rollback, so the caller's
// transaction is left alone. A failed commit is rolled back as well.
bool LocalStore::runAtomic(const QString &sql, QString *error)
{
    if (!begin(error))
        return false;
    if (!run(sql, nullptr, error) || !commit(error)) {
        rollback();
        return false;
    }
    return true;
}

// Asks SQLite instead of keeping a flag, because SQLite can end a transaction by itself after some
// errors.
bool LocalStore::inTransaction() const { return m_db && !sqlite3_get_autocommit(m_db); }

bool LocalStore::begin(QString *error)
{
    if (inTransaction()) {
        if (error)
            *error = QStringLiteral("已有未完成的離線事務");
        return false;
    }
    // IMMEDIATE takes the write lock now, so a clash with another writer shows up here and not
    // halfway through the work.
    return run(QStringLiteral("BEGIN IMMEDIATE"), nullptr, error);
}

bool LocalStore::commit(QString *error)
{
    if (!inTransaction())
        return true;
    return run(QStringLiteral("COMMIT"), nullptr, error);
}

void LocalStore::rollback()
{
    if (inTransaction())
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool LocalStore::backupTo(const QString &target, QString *error)
{
    if (!m_db) {
        if (error)
            *error = lastError(nullptr);
        return false;
    }
    return backupBetween(m_db, target, error);
}

bool LocalStore::copyStore(const QString &source, const QString &target, QString *error)
{
    if (!QFileInfo::exists(source)) {
        if (error)
            *error = QStringLiteral("文件不存在: ") + source;
        return false;
    }
    sqlite3 *db = nullptr;
    if (!openFile(source, SQLITE_OPEN_READONLY, &db, error))
        return false;
    const bool ok = backupBetween(db, target, error);
    sqlite3_close(db);
    return ok;
}

// Files that are already missing count as removed. It stops at the first file that cannot be
// deleted, leaving those after it in place.
bool LocalStore::removeStore(const QString &path, QString *error)
{
    for (const QString &file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        if (QFileInfo::exists(file) && !QFile::remove(file)) {
            if (error)
                *error = QStringLiteral("無法刪除 ") + file;
            return false;
        }
    }
    return true;
}

// An existing store is left untouched, whatever its version; open() deals with that. `copied`
// turns true only after the whole copy succeeded, and a failed copy leaves no store file, so the
// next start tries again.
bool prepareStoreFile(const QString &folder, bool *copied, QString *error)
{
    if (copied)
        *copied = false;
    const QDir dir(folder);
    const QString store = dir.filePath(QLatin1String(kStoreFile));
    if (QFileInfo::exists(store))
        return true;
    const QString clean = dir.filePath(QLatin1String(kCleanStoreFile));
    // A -wal or -shm without its store belongs to an older file: never replay it onto the copy.
    if (!LocalStore::removeStore(store, error))
        return false;
    if (!LocalStore::copyStore(clean, store, error))
        return false;
    if (copied)
        *copied = true;
    return true;
}

} // namespace zarvo::pos
