// The SQLite engine: one database file per account set.
//
// Connection: WAL journal, foreign keys on, a busy time-out of 10 s, the helper functions of
// sqlfunctions.h. Threads: every call holds the engine's mutex, so calls from several threads
// run one at a time on the one connection, opened without SQLite's own connection mutex.
//
// Grouped commits: SQLite has one writer and a commit costs a sync of the journal, so batches
// handed in by several threads at once are run by one of them (the leader) in one IMMEDIATE
// transaction, each in a savepoint of its own with its own stock check, and committed together;
// a batch that fails is rolled back to its savepoint alone. Nobody is answered before the COMMIT.
// Should the transaction itself be lost (an I/O error, a failed COMMIT), every batch of the group
// runs again alone, so that each gets its own true answer. A batch that creates or uses
// temporary objects never joins a group.
//
// Batches: the text is cut into statements by sqlite3_prepare_v2 itself (the tail loop), so a ";"
// inside a literal, a comment or a trigger body is no statement end. The whole batch runs in one
// IMMEDIATE transaction; before COMMIT the schema's stock check hook runs (see sqlfunctions.h).
// Statements that recur from save to save with other literals are prepared once per shape (see
// insertcache.h): preparing them anew compiles the tables' triggers each time.
// BEGIN/COMMIT/ROLLBACK and ATTACH/DETACH are refused inside a batch or a query: a batch may not
// end its own transaction, and SQL text from the data calls may not create or open other files.

#include "platform/server/engine.h"
#include "platform/server/engine/insertcache.h"
#include "platform/server/engine/sessionscope.h"
#include "platform/server/engine/sqlfunctions.h"

#include <QHash>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace zarvo {

namespace {

constexpr int kBusyTimeoutMs = 10000;

// SQLite's memory statistics take a global mutex on every allocation, and nothing here reads
// them. Set before SQLite starts (a library loaded later than that leaves the setting alone).
const int kNoMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
constexpr int kStatementCacheSize = 48;
constexpr int kShapeCacheSize = 96;
constexpr size_t kMaxGroup = 64;
// Rows per statement when consecutive inserts of one shape are joined (largest first): a few
// shapes per table, each prepared once.
constexpr size_t kRowsPerInsert[] = {32, 8, 2, 1};
// The savepoint of a grouped batch; the batches themselves may not name it.
constexpr char kGroupSavepoint[] = "zarvo_grouped_batch";

// A batch that names temporary objects (CREATE TEMP ..., temp.x) runs alone.
bool mentionsTemp(const QByteArray &utf8)
{
    if (!utf8.toLower().contains("temp"))
        return false;
    static const QRegularExpression word(QStringLiteral("\\btemp(orary)?\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return word.match(QString::fromUtf8(utf8)).hasMatch();
}

FieldType typeFromDeclared(const QString &declared, bool *known)
{
    const QString t = declared.toUpper();
    *known = true;
    if (t.contains(QLatin1String("INT")))
        return FieldType::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT"))
        || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("DATE"))
        || t.contains(QLatin1String("TIME")))
        return FieldType::Text;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA"))
        || t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("NUM"))
        || t.contains(QLatin1String("DEC")) || t.contains(QLatin1String("MONEY")))
        return FieldType::Real;
    if (t.contains(QLatin1String("BLOB")) || t.contains(QLatin1String("BINARY")))
        return FieldType::Blob;
    *known = false;
    return FieldType::Text;
}

int widthFromDeclared(const QString &declared)
{
    static const QRegularExpression re(QStringLiteral("CHAR\\s*\\(\\s*(\\d+)\\s*\\)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(declared);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

FieldType typeFromValue(int sqliteType)
{
    switch (sqliteType) {
    case SQLITE_INTEGER:
        return FieldType::Integer;
    case SQLITE_FLOAT:
        return FieldType::Real;
    case SQLITE_BLOB:
        return FieldType::Blob;
    default:
        return FieldType::Text;
    }
}

QVariant columnValue(sqlite3_stmt *st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_BLOB: {
        const void *p = sqlite3_column_blob(st, i);
        return QVariant(QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(st, i)));
    }
    case SQLITE_NULL:
        return QVariant();
    default: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(st, i)));
    }
    }
}

bool onlySpace(const char *p, const char *end)
{
    for (; p < end; ++p) {
        if (!(*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == ';'))
            return false;
    }
    return true;
}

class SqliteEngine final : public Engine {
public:
    explicit SqliteEngine(SessionScope scope) : m_scope(scope) {}
    ~SqliteEngine() override { close(); }

    bool open(const QString &location, QString *error) override;
    void close() override;
    bool isOpen() const override { return m_db != nullptr; }
    QString dialect() const override { return QStringLiteral("sqlite"); }
    QString runBatch(const QString &sql) override;
    QString runGroupedBatch(const QString &sql) override;
    bool query(const QString &sql, ResultSet *out, QString *error) override;
    QString runTransaction(const std::function<QString(const PrepareStatement &)> &work) override;

private:
    struct Grouped {
        QByteArray utf8;
        QString answer;
        bool done = false;
    };
    void closeLocked();
    QString runBatchLocked(const QByteArray &utf8);
    void runGroup(const std::vector<Grouped *> &group);
    bool hasTempObjects();

    static int authorize(void *self, int action, const char *arg1, const char *arg2,
                         const char *database, const char *);
    sqlite3_stmt *internalStatement(const char *sql);
    bool exec(const char *sql);
    bool runText(const QByteArray &utf8, ResultSet *rows, QString *error);
    bool runStatement(sqlite3_stmt *st, ResultSet *rows, QString *error);
    sqlite3_stmt *shapeStatement(const QByteArray &shape);
    sqlite3_stmt *shapeStatement(const QByteArray &key, const QByteArray &shape);
    static void bindValues(sqlite3_stmt *st, const std::vector<sqlite::SqlValue> &values,
                           int offset);
    sqlite3_stmt *rowsStatement(const QByteArray &shape, int valuesPerRow, size_t rows);
    bool runRows(const sqlite::ParameterizedInsert &first,
                 const std::vector<sqlite::ParameterizedInsert> &following, QString *error);
    bool stockCheck(QString *error);
    QString errorText(int rc);
    QString translateUnique(const QString &message);
    void clearCache();
    void rollback();

    const SessionScope m_scope;
    QString m_refusedScope;      // why the authorizer refused a statement of the session scope
    sqlite3 *m_db = nullptr;
    sqlite::FunctionState m_functions;
    QHash<QByteArray, sqlite3_stmt *> m_cache;       // single-statement texts of callers
    QHash<QByteArray, sqlite3_stmt *> m_shapes;      // inserts with their literals as parameters
    std::string m_shapeScratch;                      // where an insert's shape is built
    QHash<QByteArray, sqlite3_stmt *> m_internal;    // our own statements
    bool m_guard = false;        // authorizer refuses transaction statements and ATTACH
    bool m_refusedStatement = false;
    bool m_grouping = false;     // authorizer refuses temporary objects (noted in m_usedTemp)
    bool m_usedTemp = false;

    std::mutex m_mutex;                  // held by every call on the connection
    std::mutex m_queueMutex;             // the batches waiting for a group
    std::condition_variable m_queueDone;
    std::vector<Grouped *> m_queue;
    bool m_leading = false;              // a leader runs a group now
};

int SqliteEngine::authorize(void *self, int action, const char *arg1, const char *arg2,
                            const char *database, const char *)
{
    auto *engine = static_cast<SqliteEngine *>(self);
    if (!engine->m_guard)
        return SQLITE_OK;
    // Savepoints nest inside the batch's transaction and stay allowed, but for the one that
    // holds a grouped batch.
    if (action == SQLITE_TRANSACTION || action == SQLITE_ATTACH || action == SQLITE_DETACH
        || (action == SQLITE_SAVEPOINT && arg2 && qstricmp(arg2, kGroupSavepoint) == 0)) {
        engine->m_refusedStatement = true;
        return SQLITE_DENY;
    }
    if (engine->m_scope != SessionScope::None) {
        if (action == SQLITE_PRAGMA && !sqlite::pragmaAllowedInDataCall(arg1, arg2)) {
            engine->m_refusedScope = refusedPragmaText(QString::fromUtf8(arg1));
            return SQLITE_DENY;
        }
        if (engine->m_scope == SessionScope::Shared
            && sqlite::createsTemporaryObject(action, database)) {
            engine->m_refusedScope = refusedTemporaryObjectText();
            return SQLITE_DENY;
        }
    }
    if (engine->m_grouping) {
        const bool temp = action == SQLITE_CREATE_TEMP_INDEX
            || action == SQLITE_CREATE_TEMP_TABLE || action == SQLITE_CREATE_TEMP_TRIGGER
            || action == SQLITE_CREATE_TEMP_VIEW || action == SQLITE_DROP_TEMP_INDEX
            || action == SQLITE_DROP_TEMP_TABLE || action == SQLITE_DROP_TEMP_TRIGGER
            || action == SQLITE_DROP_TEMP_VIEW || (database && qstricmp(database, "temp") == 0);
        if (temp) {
            engine->m_usedTemp = true;
            return SQLITE_DENY;
        }
    }
    return SQLITE_OK;
}

bool SqliteEngine::open(const QString &location, QString *error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    closeLocked();
    const QByteArray path = location.toUtf8();
    // The engine's mutex serialises every use of the connection: SQLite's own is not needed.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = QStringLiteral("Cannot open %1: %2")
                         .arg(location,
                              m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                   : QString::fromUtf8(sqlite3_errstr(rc)));
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    sqlite::registerFunctions(m_db, &m_functions);
    sqlite3_set_authorizer(m_db, &SqliteEngine::authorize, this);
    // journal_mode answers a row; the others answer nothing.
    const char *setup[] = {"PRAGMA journal_mode=WAL", "PRAGMA foreign_keys=ON"};
    for (const char *s : setup) {
        if (!exec(s)) {
            if (error)
                *error = QStringLiteral("Cannot set up %1: %2")
                             .arg(location, QString::fromUtf8(sqlite3_errmsg(m_db)));
            closeLocked();
            return false;
        }
    }
    return true;
}

void SqliteEngine::clearCache()
{
    for (sqlite3_stmt *st : std::as_const(m_cache))
        sqlite3_finalize(st);
    m_cache.clear();
}

sqlite3_stmt *SqliteEngine::shapeStatement(const QByteArray &shape)
{
    return shapeStatement(shape, shape);
}

// Prepared once and kept under `key`; a full cache is emptied first, so a statement from an
// earlier call may be gone: fetch it again rather than hold it.
sqlite3_stmt *SqliteEngine::shapeStatement(const QByteArray &key, const QByteArray &shape)
{
    auto it = m_shapes.constFind(key);
    if (it != m_shapes.constEnd())
        return it.value();
    sqlite3_stmt *st = nullptr;
    const char *rest = nullptr;
    if (sqlite3_prepare_v3(m_db, shape.constData(), int(shape.size()), SQLITE_PREPARE_PERSISTENT,
                           &st, &rest)
            != SQLITE_OK
        || !st || !onlySpace(rest, shape.constData() + shape.size())
        || sqlite3_column_count(st) != 0) {
        sqlite3_finalize(st);
        return nullptr;
    }
    if (m_shapes.size() >= kShapeCacheSize) {
        for (sqlite3_stmt *old : std::as_const(m_shapes))
            sqlite3_finalize(old);
        m_shapes.clear();
    }
    m_shapes.insert(key, st);
    return st;
}

void SqliteEngine::close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    closeLocked();
}

void SqliteEngine::closeLocked()
{
    if (!m_db)
        return;
    clearCache();
    for (sqlite3_stmt *st : std::as_const(m_shapes))
        sqlite3_finalize(st);
    m_shapes.clear();
    for (sqlite3_stmt *st : std::as_const(m_internal))
        sqlite3_finalize(st);
    m_internal.clear();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

sqlite3_stmt *SqliteEngine::internalStatement(const char *sql)
{
    const QByteArray key = QByteArray::fromRawData(sql, qsizetype(qstrlen(sql)));
    auto it = m_internal.constFind(key);
    if (it != m_internal.constEnd()) {
        sqlite3_reset(it.value());
        return it.value();
    }
    sqlite3_stmt *st = nullptr;
    const bool guard = m_guard;
    m_guard = false;
    const int rc = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    m_guard = guard;
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        return nullptr;
    }
    m_internal.insert(QByteArray(sql), st);
    return st;
}

bool SqliteEngine::exec(const char *sql)
{
    sqlite3_stmt *st = internalStatement(sql);
    if (!st)
        return false;
    // A step may prepare the statement again after a schema change: not under the guard.
    const bool guard = m_guard;
    m_guard = false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    sqlite3_reset(st);
    m_guard = guard;
    return rc == SQLITE_DONE;
}

void SqliteEngine::rollback()
{
    if (!sqlite3_get_autocommit(m_db))
        exec("ROLLBACK");
}

QString SqliteEngine::translateUnique(const QString &message)
{
    // "UNIQUE constraint failed: D1802.WL_ID, D1802.CK_ID"
    static const QLatin1String prefix("UNIQUE constraint failed: ");
    if (!message.startsWith(prefix))
        return message;
    QString table;
    QStringList columns;
    const QStringList parts = message.mid(prefix.size()).split(QLatin1Char(','));
    for (const QString &part : parts) {
        const QString p = part.trimmed();
        const int dot = p.indexOf(QLatin1Char('.'));
        if (dot < 0)
            return message;
        table = p.left(dot);
        columns.append(p.mid(dot + 1).toUpper());
    }
    sqlite3_stmt *st = internalStatement(
        "SELECT COLUMNS, CONSTRAINT_NAME FROM SYS_CONSTRAINT WHERE upper(TABLE_NAME) = upper(?1)");
    if (!st)
        return message;
    const QByteArray t = table.toUtf8();
    sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    QString name;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList keyColumns;
        const QString cols = columnValue(st, 0).toString();
        for (const QString &c : cols.split(QLatin1Char(',')))
            keyColumns.append(c.trimmed().toUpper());
        if (keyColumns == columns) {
            name = columnValue(st, 1).toString();
            break;
        }
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (name.isEmpty())
        return message;
    const QString kind = name.startsWith(QLatin1String("PK_"), Qt::CaseInsensitive)
        ? QStringLiteral("PRIMARY KEY") : QStringLiteral("UNIQUE KEY");
    return QStringLiteral("Violation of %1 constraint '%2'. %3").arg(kind, name, message);
}

QString SqliteEngine::errorText(int rc)
{
    if (m_functions.raised)
        return m_functions.raisedText;
    if (m_refusedStatement)
        return QStringLiteral("A batch may not begin or end transactions nor attach databases");
    if (!m_refusedScope.isEmpty())
        return m_refusedScope;
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return QStringLiteral("資料庫已被鎖定 (%1)").arg(message);
    // The engine's own English reaches users: our text first.
    if (primary == SQLITE_FULL)
        return QStringLiteral("磁碟空間不足 (%1)").arg(message);
    if (primary == SQLITE_READONLY)
        return QStringLiteral("資料庫唯讀 (%1)").arg(message);
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        return translateUnique(message);
    return message;
}

bool SqliteEngine::runStatement(sqlite3_stmt *st, ResultSet *rows, QString *error)
{
    const int columnCount = sqlite3_column_count(st);
    ResultSet result;
    QVector<bool> typeKnown;
    if (columnCount > 0 && rows) {
        result.columns.resize(columnCount);
        typeKnown.resize(columnCount);
        for (int i = 0; i < columnCount; ++i) {
            ResultColumn &c = result.columns[i];
            c.name = QString::fromUtf8(sqlite3_column_name(st, i));
            c.declaredType = QString::fromUtf8(sqlite3_column_decltype(st, i));
            bool known = false;
            c.type = typeFromDeclared(c.declaredType, &known);
            typeKnown[i] = known;
            c.width = widthFromDeclared(c.declaredType);
        }
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (!rows || columnCount == 0)
            continue;
        QVector<QVariant> row(columnCount);
        for (int i = 0; i < columnCount; ++i) {
            row[i] = columnValue(st, i);
            if (!typeKnown.at(i) && row.at(i).isValid()) {
                result.columns[i].type = typeFromValue(sqlite3_column_type(st, i));
                typeKnown[i] = true;
            }
        }
        result.rows.append(row);
    }
    if (rc != SQLITE_DONE) {
        if (error)
            *error = errorText(rc);
        sqlite3_reset(st);
        return false;
    }
    sqlite3_reset(st);
    if (rows && columnCount > 0)
        *rows = std::move(result);
    return true;
}

void SqliteEngine::bindValues(sqlite3_stmt *st, const std::vector<sqlite::SqlValue> &values,
                              int offset)
{
    using Kind = sqlite::SqlValue::Kind;
    for (size_t i = 0; i < values.size(); ++i) {
        const sqlite::SqlValue &v = values[i];
        const int n = offset + int(i) + 1;
        switch (v.kind) {
        case Kind::Null:
            sqlite3_bind_null(st, n);
            break;
        case Kind::Integer:
            sqlite3_bind_int64(st, n, v.integer);
            break;
        case Kind::Real:
            sqlite3_bind_double(st, n, v.real);
            break;
        case Kind::Text:
            // The text stays with the caller until the bindings are cleared.
            sqlite3_bind_text(st, n, v.text, v.size, SQLITE_STATIC);
            break;
        }
    }
}

// "INSERT INTO t (a,b) VALUES (?1,?2)" for `rows` rows: "... VALUES (?1,?2),(?3,?4),...".
QByteArray rowsShape(const QByteArray &shape, int valuesPerRow, size_t rows)
{
    const qsizetype at = shape.indexOf(" VALUES (");
    QByteArray out = shape.left(at + 8);
    out.reserve(out.size() + qsizetype(rows) * valuesPerRow * 6);
    int n = 0;
    char digits[16];
    for (size_t r = 0; r < rows; ++r) {
        out += r ? ",(" : "(";
        for (int i = 0; i < valuesPerRow; ++i) {
            if (i)
                out += ',';
            const int len = std::snprintf(digits, sizeof digits, "?%d", ++n);
            out.append(digits, len);
        }
        out += ')';
    }
    return out;
}

// The statement of `rows` rows of a shape, prepared once: kept under the shape and the row count.
sqlite3_stmt *SqliteEngine::rowsStatement(const QByteArray &shape, int valuesPerRow, size_t rows)
{
    QByteArray key = shape;
    key += '#';
    key += QByteArray::number(qulonglong(rows));
    auto it = m_shapes.constFind(key);
    if (it != m_shapes.constEnd())
        return it.value();
    return shapeStatement(key, rowsShape(shape, valuesPerRow, rows));
}

bool SqliteEngine::runRows(const sqlite::ParameterizedInsert &first,
                           const std::vector<sqlite::ParameterizedInsert> &following,
                           QString *error)
{
    const size_t total = following.size() + 1;
    const int perRow = int(first.values.size());
    const auto valuesOf = [&](size_t i) -> const std::vector<sqlite::SqlValue> & {
        return i == 0 ? first.values : following[i - 1].values;
    };
    size_t done = 0;
    while (done < total) {
        size_t rows = 1;
        for (size_t size : kRowsPerInsert) {
            if (size <= total - done) {
                rows = size;
                break;
            }
        }
        sqlite3_stmt *st = rows > 1 ? rowsStatement(first.shape, perRow, rows) : nullptr;
        if (!st) {
            rows = 1;
            st = shapeStatement(first.shape);
        }
        if (!st) {
            if (error)
                *error = errorText(sqlite3_errcode(m_db));
            return false;
        }
        for (size_t r = 0; r < rows; ++r)
            bindValues(st, valuesOf(done + r), int(r) * perRow);
        const bool ok = runStatement(st, nullptr, error);
        sqlite3_clear_bindings(st);
        if (!ok)
            return false;
        done += rows;
    }
    return true;
}

bool SqliteEngine::runText(const QByteArray &utf8, ResultSet *rows, QString *error)
{
    const char *tail = utf8.constData();
    const char *end = tail + utf8.size();
    m_functions.raised = false;
    m_refusedStatement = false;
    m_refusedScope.clear();
    m_guard = true;
    // A single statement that callers send again and again is kept prepared.
    auto cached = m_cache.constFind(utf8);
    if (cached != m_cache.constEnd()) {
        const bool ok = runStatement(cached.value(), rows, error);
        m_guard = false;
        return ok;
    }
    bool first = true;
    while (tail < end) {
        sqlite::ParameterizedInsert insert;
        const bool isInsert = sqlite::parameterizeInsert(tail, end, &insert, &m_shapeScratch);
        sqlite3_stmt *shaped = nullptr;
        if (isInsert && !rows && (shaped = shapeStatement(insert.shape))) {
            // The lines of a document: the inserts of one shape that follow each other go in
            // as statements of several rows (each row's triggers still fire, in order, before
            // the next row), which saves starting a statement and its triggers per line.
            std::vector<sqlite::ParameterizedInsert> following;
            const char *next = insert.end;
            while (following.size() + 1 < kRowsPerInsert[0]) {
                sqlite::ParameterizedInsert row;
                row.shape = insert.shape;   // shared, and kept when the shape is the same
                if (!sqlite::parameterizeInsert(next, end, &row, &m_shapeScratch)
                    || row.shape != insert.shape)
                    break;
                next = row.end;
                following.push_back(std::move(row));
            }
            first = false;
            tail = next;
            if (!runRows(insert, following, error)) {
                m_guard = false;
                return false;
            }
            continue;
        }
        if ((isInsert || (!rows && sqlite::parameterizeTexts(tail, end, &insert)))
            && (shaped = shapeStatement(insert.shape))) {
            bindValues(shaped, insert.values, 0);
            const bool ok = runStatement(shaped, rows, error);
            sqlite3_clear_bindings(shaped);
            first = false;
            tail = insert.end;
            if (!ok) {
                m_guard = false;
                return false;
            }
            continue;
        }
        sqlite3_stmt *st = nullptr;
        const char *next = nullptr;
        const int rc = sqlite3_prepare_v2(m_db, tail, int(end - tail), &st, &next);
        if (rc != SQLITE_OK) {
            if (error)
                *error = errorText(rc);
            sqlite3_finalize(st);
            m_guard = false;
            return false;
        }
        const bool whole = first && onlySpace(next, end);
        first = false;
        tail = next;
        if (!st)
            continue;   // blanks or a comment
        const bool ok = runStatement(st, rows, error);
        if (whole && ok) {
            if (m_cache.size() >= kStatementCacheSize)
                clearCache();
            m_cache.insert(utf8, st);
        } else {
            sqlite3_finalize(st);
        }
        if (!ok) {
            m_guard = false;
            return false;
        }
    }
    m_guard = false;
    return true;
}

bool SqliteEngine::stockCheck(QString *error)
{
    sqlite3_stmt *check = internalStatement("SELECT MSG FROM V_STOCK_SHORT LIMIT 1");
    if (!check) {
        // A database without the stock logic has nothing to check; one whose check is broken
        // must not commit unchecked movements.
        const QString reason = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_stmt *logic = internalStatement(
            "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'SYS_STOCK_TOUCH'");
        if (!logic)
            return true;
        const bool hasLogic = sqlite3_step(logic) == SQLITE_ROW;
        sqlite3_reset(logic);
        if (!hasLogic)
            return true;
        *error = QStringLiteral("庫存檢查無法執行: ") + reason;
        return false;
    }
    const int rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        *error = columnValue(check, 0).toString();
        sqlite3_reset(check);
        return false;
    }
    sqlite3_reset(check);
    if (rc != SQLITE_DONE) {
        *error = errorText(rc);
        return false;
    }
    if (!exec("DELETE FROM SYS_STOCK_TOUCH")) {
        *error = errorText(sqlite3_errcode(m_db));
        return false;
    }
    return true;
}

namespace {

class SqliteStatement final : public Statement {
public:
    SqliteStatement(sqlite3 *db, sqlite3_stmt *st) : m_db(db), m_st(st) {}
    ~SqliteStatement() override { sqlite3_finalize(m_st); }
    void bind(int index, double value) override { sqlite3_bind_double(m_st, index, value); }
    void bind(int index, qint64 value) override { sqlite3_bind_int64(m_st, index, value); }
    void bind(int index, const QString &value) override
    {
        const QByteArray utf8 = value.toUtf8();
        sqlite3_bind_text(m_st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    bool next() override
    {
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    void reset() override { sqlite3_reset(m_st); }
    qint64 integer(int column) const override { return sqlite3_column_int64(m_st, column); }
    double real(int column) const override { return sqlite3_column_double(m_st, column); }
    QString text(int column) const override
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_st, column)),
                                 sqlite3_column_bytes(m_st, column));
    }
    QString error() const override { return m_error; }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_st;
    QString m_error;
};

} // namespace

QString SqliteEngine::runTransaction(const std::function<QString(const PrepareStatement &)> &work)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db)
        return QStringLiteral("The account set is not open");
    m_functions.raised = false;
    if (!exec("BEGIN IMMEDIATE"))
        return errorText(sqlite3_errcode(m_db));
    const sqlite3_int64 changesBefore = sqlite3_total_changes64(m_db);
    const PrepareStatement prepare = [this](const QString &sql, QString *error) {
        std::unique_ptr<Statement> out;
        sqlite3_stmt *st = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK
            || !st) {
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_finalize(st);
            return out;
        }
        out = std::make_unique<SqliteStatement>(m_db, st);
        return out;
    };
    QString answer = work(prepare);
    bool ok = answer == QLatin1String("Y");
    if (ok && sqlite3_total_changes64(m_db) != changesBefore)
        ok = stockCheck(&answer);
    if (ok && !exec("COMMIT")) {
        answer = errorText(sqlite3_errcode(m_db));
        ok = false;
    }
    if (!ok) {
        rollback();
        return answer;
    }
    return QStringLiteral("Y");
}

QString SqliteEngine::runBatch(const QString &sql)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return runBatchLocked(sql.toUtf8());
}

QString SqliteEngine::runBatchLocked(const QByteArray &utf8)
{
    if (!m_db)
        return QStringLiteral("The account set is not open");
    m_functions.raised = false;
    m_refusedStatement = false;
    if (!exec("BEGIN IMMEDIATE"))
        return errorText(sqlite3_errcode(m_db));
    const sqlite3_int64 changesBefore = sqlite3_total_changes64(m_db);
    QString error;
    bool ok = runText(utf8, nullptr, &error);
    if (ok && sqlite3_total_changes64(m_db) != changesBefore)
        ok = stockCheck(&error);
    if (ok && !exec("COMMIT")) {
        error = errorText(sqlite3_errcode(m_db));
        ok = false;
    }
    if (!ok) {
        rollback();
        return error;
    }
    return QStringLiteral("Y");
}

QString SqliteEngine::runGroupedBatch(const QString &sql)
{
    Grouped me;
    me.utf8 = sql.toUtf8();
    std::unique_lock<std::mutex> queue(m_queueMutex);
    m_queue.push_back(&me);
    for (;;) {
        if (me.done)
            return me.answer;
        if (m_leading) {
            m_queueDone.wait(queue);
            continue;
        }
        // Lead: take what waits (this batch among it), run it, answer everyone in it.
        m_leading = true;
        std::vector<Grouped *> group;
        const size_t n = std::min(m_queue.size(), kMaxGroup);
        group.assign(m_queue.begin(), m_queue.begin() + qsizetype(n));
        m_queue.erase(m_queue.begin(), m_queue.begin() + qsizetype(n));
        queue.unlock();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            runGroup(group);
        }
        queue.lock();
        for (Grouped *g : group)
            g->done = true;
        m_leading = false;
        m_queueDone.notify_all();
    }
}

bool SqliteEngine::hasTempObjects()
{
    sqlite3_stmt *st = internalStatement("SELECT 1 FROM temp.sqlite_master LIMIT 1");
    if (!st)
        return true;
    const bool any = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_reset(st);
    return any;
}

void SqliteEngine::runGroup(const std::vector<Grouped *> &group)
{
    if (!m_db) {
        for (Grouped *g : group)
            g->answer = QStringLiteral("The account set is not open");
        return;
    }
    std::vector<Grouped *> alone;      // run each in its own transaction after the group
    std::vector<Grouped *> together;
    const bool tempAround = group.size() > 1 && hasTempObjects();
    for (Grouped *g : group) {
        if (group.size() == 1 || tempAround || mentionsTemp(g->utf8))
            alone.push_back(g);
        else
            together.push_back(g);
    }
    if (together.size() == 1) {
        alone.insert(alone.begin(), together.front());
        together.clear();
    }
    if (!together.empty()) {
        const QByteArray savepoint = QByteArray("SAVEPOINT ") + kGroupSavepoint;
        const QByteArray release = QByteArray("RELEASE ") + kGroupSavepoint;
        const QByteArray undo = QByteArray("ROLLBACK TO ") + kGroupSavepoint;
        bool lost = !exec("BEGIN IMMEDIATE");
        std::vector<Grouped *> committed;
        for (size_t i = 0; i < together.size() && !lost; ++i) {
            Grouped *g = together[i];
            m_functions.raised = false;
            m_refusedStatement = false;
            m_usedTemp = false;
            if (!exec(savepoint.constData())) {
                lost = true;
                break;
            }
            const sqlite3_int64 changesBefore = sqlite3_total_changes64(m_db);
            QString error;
            m_grouping = true;
            bool ok = runText(g->utf8, nullptr, &error);
            m_grouping = false;
            if (ok && sqlite3_total_changes64(m_db) != changesBefore)
                ok = stockCheck(&error);
            if (sqlite3_get_autocommit(m_db)) {
                lost = true;   // SQLite rolled the whole transaction back
                break;
            }
            if (ok) {
                if (!exec(release.constData())) {
                    lost = true;
                    break;
                }
                g->answer = QStringLiteral("Y");
                committed.push_back(g);
                continue;
            }
            if (!exec(undo.constData()) || !exec(release.constData())) {
                lost = true;
                break;
            }
            if (m_usedTemp)
                alone.push_back(g);
            else
                g->answer = error;
        }
        if (!lost && !exec("COMMIT"))
            lost = true;
        if (lost) {
            rollback();
            for (Grouped *g : together) {
                if (std::find(alone.begin(), alone.end(), g) == alone.end())
                    alone.push_back(g);
            }
        }
    }
    for (Grouped *g : alone)
        g->answer = runBatchLocked(g->utf8);
}

bool SqliteEngine::query(const QString &sql, ResultSet *out, QString *error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) {
        if (error)
            *error = QStringLiteral("The account set is not open");
        return false;
    }
    m_functions.raised = false;
    m_refusedStatement = false;
    const QByteArray utf8 = sql.toUtf8();
    // A query sent before that only reads: the read transaction of its own step is the one that
    // BEGIN ... COMMIT would give it, and nothing can need the stock check.
    auto cached = m_cache.constFind(utf8);
    if (cached != m_cache.constEnd() && sqlite3_stmt_readonly(cached.value())
        && sqlite3_get_autocommit(m_db)) {
        ResultSet rows;
        QString message;
        if (!runText(utf8, &rows, &message)) {
            if (error)
                *error = message;
            return false;
        }
        if (out)
            *out = std::move(rows);
        return true;
    }
    if (!exec("BEGIN")) {
        if (error)
            *error = errorText(sqlite3_errcode(m_db));
        return false;
    }
    const sqlite3_int64 changesBefore = sqlite3_total_changes64(m_db);
    ResultSet rows;
    QString message;
    bool ok = runText(utf8, &rows, &message);
    if (ok && sqlite3_total_changes64(m_db) != changesBefore)
        ok = stockCheck(&message);
    if (ok && !exec("COMMIT")) {
        message = errorText(sqlite3_errcode(m_db));
        ok = false;
    }
    if (!ok) {
        rollback();
        if (error)
            *error = message;
        return false;
    }
    if (out)
        *out = std::move(rows);
    return true;
}

} // namespace

std::unique_ptr<Engine> makeSqliteEngine(SessionScope scope)
{
    return std::make_unique<SqliteEngine>(scope);
}

} // namespace zarvo
