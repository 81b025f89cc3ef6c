#pragma once
// The till's local store: the SQLite file ZARVOZ in the program folder, with its clean copy
// ZARVOZBACK beside it. Both are made by the build from the numbered local-store scripts; the
// program creates no table. Opening checks PRAGMA user_version: an older store gets the newer
// scripts in one transaction, a newer one is refused. The store runs in WAL mode with full
// synchronisation, so a committed offline bill survives a power cut; files are mode 0600.
//
// One object belongs to one thread at a time.

#include "platform/server/protocol.h"

#include <QHash>
#include <QVariantList>
#include <QString>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace zarvo::pos {

inline constexpr const char *kStoreFile = "ZARVOZ";
inline constexpr const char *kCleanStoreFile = "ZARVOZBACK";

class LocalStore {
public:
    LocalStore() = default;
    ~LocalStore();
    LocalStore(const LocalStore &) = delete;
    LocalStore &operator=(const LocalStore &) = delete;

    // Highest local-store script number of this program.
    static int programVersion();

    // Makes a new store at `path` from the scripts (the build's tool); fails when it exists.
    static bool create(const QString &path, QString *error);

    // Opens an existing store: WAL, synchronous FULL, version check and upgrade.
    bool open(const QString &path, QString *error);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    int userVersion() const;

    // Runs every statement of `sql`; the rows of the last statement that gives columns land in
    // `out` (may be null). No transaction of its own: inside one when the caller opened it.
    bool run(const QString &sql, ResultSet *out, QString *error) { return run(sql, {}, out, error); }
    // The same with values bound to the statements' parameters ("?1", "?2" ...).
    bool run(const QString &sql, const QVariantList &binds, ResultSet *out, QString *error);
    bool query(const QString &sql, ResultSet *out, QString *error) { return run(sql, out, error); }
    // One statement prepared once and run for every set of values `next` fills (until it answers
    // false); stops at the first failing row. No transaction of its own.
    bool runEach(const QString &sql, const std::function<bool(QVariantList &)> &next, QString *error);
    // The statements in one transaction of their own: all or nothing.
    bool runAtomic(const QString &sql, QString *error);

    bool inTransaction() const;
    bool begin(QString *error);
    bool commit(QString *error);
    void rollback();

    // A consistent copy of the open store through SQLite's backup API (mode 0600).
    bool backupTo(const QString &target, QString *error);

    // Copies one store file to another through the backup API (the target is replaced).
    static bool copyStore(const QString &source, const QString &target, QString *error);
    // Removes `path` and its -wal and -shm files.
    static bool removeStore(const QString &path, QString *error);

private:
    bool upgrade(QString *error);
    void clearCache();

    sqlite3 *m_db = nullptr;
    // Single statements keep their prepared form (the till repeats the same look-ups).
    QHash<QString, sqlite3_stmt *> m_cache;
    QHash<sqlite3_stmt *, QVector<ResultColumn>> m_described;
    QString m_path;
};

// The start of the program: <folder>/ZARVOZ, copied from ZARVOZBACK when missing (with its stale
// -wal/-shm removed first). `copied` tells whether the copy was made (the caller logs it).
bool prepareStoreFile(const QString &folder, bool *copied, QString *error);

} // namespace zarvo::pos
