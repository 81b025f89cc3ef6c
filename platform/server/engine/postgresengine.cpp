// The PostgreSQL engine: one database per account set on a PostgreSQL server, through libpq.
//
// Connections: a pool per account set (the shared engine) so that saves of different clients
// run at once; PostgreSQL groups their commits itself, so runGroupedBatch is runBatch. A
// session's own engine (temporary objects) keeps one connection for its life. A shared
// connection goes back to the pool only after DISCARD ALL. Connection settings are libpq's
// keywords; the password comes from libpq's password or service file, never from us.
//
// Batches: "BEGIN; <text>; <stock check>; COMMIT" in one round trip at READ COMMITTED. The text
// is scanned first (pgtext.h): statements that would end the transaction or change the
// connection for later callers are refused. A deadlock or serialization failure runs the batch
// once more, then answers with a text holding "鎖". A lost connection answers a clear text; the
// next call connects again, so zarvod serves again once the server is back.

#include "platform/server/engine.h"
#include "platform/server/engine/pgtext.h"

#include <libpq-fe.h>

#include <QStringList>

#include <chrono>
#include <functional>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include <poll.h>

namespace zarvo {

namespace {

constexpr char kLost[] = "資料庫伺服器連線中斷";

// Prefers the server's bare message, without severity or detail. With no result, or a result
// without that field, it takes the connection's own text.
QString resultError(const PGresult *res, const PGconn *conn)
{
    const char *primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (primary && *primary)
        return QString::fromUtf8(primary);
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

QString sqlState(const PGresult *res)
{
    const char *s = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    return s ? QString::fromLatin1(s) : QString();
}

// The failures after which the same batch may succeed if run again: deadlock, serialization
// failure, and a lock not granted within the lock_timeout set in kOptions.
bool busyState(const QString &state)
{
    return state == u"40P01" || state == u"40001" || state == u"55P03";
}

QString busyText(const QString &message)
{
    return QStringLiteral("資料庫已被鎖定 (%1)").arg(message);
}

// Sorted by the English wording of the message, since a failed connect leaves no result to take an
// SQLSTATE from. Both "does not exist" and "database" are required, so that a missing role is not
// ordinarily answered as a missing account set.
QString connectError(PGconn *conn)
{
    const QString message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    if (message.contains(QLatin1String("password authentication failed"))
        || message.contains(QLatin1String("no password supplied")))
        return QStringLiteral("資料庫伺服器拒絕登入 (%1)").arg(message);
    if (message.contains(QLatin1String("does not exist")) && message.contains(QLatin1String("database")))
        return QStringLiteral("帳套不存在 (%1)").arg(message);
    return QStringLiteral("資料庫伺服器無法連線 (%1)").arg(message);
}

// Type numbers of PostgreSQL's built-in types, the same in every database. citext comes from an
// extension and gets its number per database, so it is looked up at connect and kept in
// Connection.
enum : unsigned {
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26,
    kFloat4 = 700, kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kNumeric = 1700,
};

struct Connection {
    PGconn *conn = nullptr;
    // 0 when the database has no citext type.
    unsigned citextOid = 0;
    bool discarding = false;   // DISCARD ALL sent, its answer not read yet
};

// Reads the answer of the DISCARD ALL sent when the connection went back to the pool.
bool discarded(Connection *c)
{
    // Must run before the connection is used again: libpq takes no new command until PQgetResult
    // has returned null. False means the session was not reset, and acquire then drops the
    // connection.
    if (!c->discarding)
        return true;
    c->discarding = false;
    bool ok = true;
    while (PGresult *r = PQgetResult(c->conn)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            ok = false;
        PQclear(r);
    }
    return ok;
}

// Settings the engine needs on every connection; the reset values of the session, so that
// DISCARD ALL keeps them.
const char kOptions[] = "-c default_transaction_isolation=read\\ committed -c lock_timeout=10s";

// "?1 .. ?n" outside literals and quoted names as PostgreSQL's "$1 .. $n".
QByteArray dollarParameters(const QString &sql)
{
    QString out;
    out.reserve(sql.size());
    // The quote character that is open, or null outside quotes.
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            // A doubled quote closes here and opens again at the next character, so '?1 it''s ?2'
            // stays untouched.
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?' && i + 1 < sql.size() && sql.at(i + 1).isDigit()) {
            // Only the "?" is replaced; the digits are copied by the following rounds, so ?12
            // becomes $12. A "?" without a digit after it stays as an operator would need it.
            out += u'$';
            continue;
        }
        out += c;
    }
    return out.toUtf8();
}

// A statement of runTransaction: sent with its values (typed by what was bound) at its first
// next(), its rows read from the answer.
class PgStatement final : public Statement {
public:
    // Borrows the connection, which runTransaction gives back to the pool after its work; the
    // statement may not be run after that.
    PgStatement(PGconn *conn, QByteArray sql) : m_conn(conn), m_sql(std::move(sql)) {}
    ~PgStatement() override { PQclear(m_result); }

    // 17 significant digits are enough to give the same double back: 0.1 is sent as
    // 0.10000000000000001.
    void bind(int index, double value) override
    {
        set(index, QByteArray::number(value, 'g', 17), kNumeric);
    }
    void bind(int index, qint64 value) override { set(index, QByteArray::number(value), kInt8); }
    // Untyped, as a literal: against a citext code it is read as citext (a "text" value would
    // turn the comparison into a case-sensitive one).
    void bind(int index, const QString &value) override { set(index, value.toUtf8(), 0); }
    // The first call sends the statement and later calls only step through its rows. False means
    // the rows are used up, the command gives no rows, or it failed; error() has the text of a
    // failure. A failed result is kept, so calling again does not send the statement again.
    bool next() override
    {
        if (!m_result) {
            std::vector<const char *> values(m_values.size());
            // The pointers lead into m_values, which must not change until PQexecParams returns.
            // An index that was skipped in binding goes out as empty text, not as NULL, because
            // constData() gives no null pointer.
            for (size_t i = 0; i < m_values.size(); ++i)
                values[i] = m_values[i].constData();
            // The last argument asks for results as text, which is why integer() and real() parse
            // strings.
            m_result = PQexecParams(m_conn, m_sql.constData(), int(m_values.size()), m_types.data(),
                                    values.data(), nullptr, nullptr, 0);
            const ExecStatusType status = PQresultStatus(m_result);
            if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
                m_error = resultError(m_result, m_conn);
                return false;
            }
            m_row = -1;
        }
        if (PQresultStatus(m_result) != PGRES_TUPLES_OK)
            return false;
        return ++m_row < PQntuples(m_result);
    }
    // Drops the rows but keeps the bound values, so the next call of next() runs the statement
    // again with whatever was rebound in between.
    void reset() override
    {
        PQclear(m_result);
        m_result = nullptr;
        m_row = -1;
    }
    // Valid only after next() returned true. libpq gives an empty string for NULL, which reads as
    // 0.
    qint64 integer(int column) const override
    {
        return strtoll(PQgetvalue(m_result, m_row, column), nullptr, 10);
    }
    double real(int column) const override
    {
        return strtod(PQgetvalue(m_result, m_row, column), nullptr);
    }
    QString text(int column) const override
    {
        return QString::fromUtf8(PQgetvalue(m_result, m_row, column),
                                 PQgetlength(m_result, m_row, column));
    }
    QString error() const override { return m_error; }

private:
    void set(int index, QByteArray value, unsigned type)
    {
        // Indexes count from 1 as in "?1"; lower ones are ignored.
        if (index < 1)
            return;
        // Parameters may be bound in any order: binding 3 first makes three entries, with 1 and 2
        // still empty and untyped.
        if (size_t(index) > m_values.size()) {
            m_values.resize(size_t(index));
            m_types.resize(size_t(index), 0);
        }
        m_values[size_t(index) - 1] = std::move(value);
        m_types[size_t(index) - 1] = type;
    }

    PGconn *m_conn;
    QByteArray m_sql;
    std::vector<QByteArray> m_values;
    std::vector<Oid> m_types;
    PGresult *m_result = nullptr;
    int m_row = -1;
    QString m_error;
};

// Lends connections to the calling threads: a call takes one with acquire, does its round trips
// without holding m_mutex, and returns it with release. The mutex guards the pool, its count and
// the flags, not the connections, which belong to one caller at a time. It is not recursive and
// connect locks it, so connect must be called with it free.
class PostgresEngine final : public Engine {
public:
    // A Private engine has exactly one connection, as temporary objects live on the connection
    // that made them. Other scopes get at least one, even for a pool size of 0.
    PostgresEngine(const QString &connection, SessionScope scope, int poolSize)
        : m_connection(connection.toUtf8()), m_scope(scope),
          m_poolSize(scope == SessionScope::Private ? 1 : std::max(1, poolSize))
    {
    }
    ~PostgresEngine() override { close(); }

    bool open(const QString &location, QString *error) override;
    void close() override;
    bool isOpen() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_open;
    }
    QString dialect() const override { return QStringLiteral("postgresql"); }
    QString runBatch(const QString &sql) override;
    QString runGroupedBatch(const QString &sql) override { return runBatch(sql); }
    bool query(const QString &sql, ResultSet *out, QString *error) override;
    QString runTransaction(const std::function<QString(const PrepareStatement &)> &work) override;

private:
    // The caller owns the connection until it passes it to release, once. On null the error is set
    // and there is nothing to release.
    Connection *acquire(QString *error);
    void release(Connection *c, bool broken);
    Connection *connect(QString *error);
    bool run(const QString &sql, ResultSet *rows, QString *error, bool *busy);
    QString duplicateText(Connection *c, const QByteArray &constraint, const QString &message);
    ResultSet toResultSet(const PGresult *res, unsigned citextOid);

    const QByteArray m_connection;
    const SessionScope m_scope;
    const int m_poolSize;
    QByteArray m_database;
    mutable std::mutex m_mutex;
    std::condition_variable m_free;
    // Used as a stack: the connection returned last is lent first.
    std::vector<Connection *> m_idle;
    int m_count = 0;    // connections made and not yet finished
    bool m_open = false;
    // Whether the database has the view v_stock_short. Set by connect, and again by run after a
    // batch that names the view.
    bool m_stockCheck = false;
};

// Makes a connection without counting it; m_count is the business of open and acquire.
Connection *PostgresEngine::connect(QString *error)
{
    // The order matters. libpq expands the first dbname as a connection string, and a later value
    // for the same keyword replaces an earlier one, so the account set's database and our options
    // win over those in the string.
    const char *keys[] = {"dbname", "dbname", "options", "application_name", "client_encoding",
                          "connect_timeout", nullptr};
    const char *values[] = {m_connection.constData(), m_database.constData(), kOptions, "zarvod",
                            "UTF8", "10", nullptr};
    // The caller's connect_timeout wins over ours.
    const bool ownTimeout = m_connection.contains("connect_timeout");
    // A null key ends the list, which works only while connect_timeout is the last entry.
    if (ownTimeout)
        keys[5] = nullptr;
    PGconn *conn = PQconnectdbParams(keys, values, 1);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        if (error)
            *error = conn ? connectError(conn) : QStringLiteral("資料庫伺服器無法連線");
        // A failed connection still holds memory and must be finished; PQfinish accepts null.
        PQfinish(conn);
        return nullptr;
    }
    // Notices (IF NOT EXISTS, skipped drops) would go to standard error.
    PQsetNoticeProcessor(conn, [](void *, const char *) {}, nullptr);
    auto *c = new Connection;
    c->conn = conn;
    // One round trip for both answers. A missing citext comes back as NULL, read as an empty
    // string and so as 0.
    PGresult *res = PQexec(conn, "SELECT (SELECT oid FROM pg_type WHERE typname = 'citext' LIMIT 1), "
                                 "to_regclass('v_stock_short') IS NOT NULL");
    if (PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == 1) {
        c->citextOid = unsigned(strtoul(PQgetvalue(res, 0, 0), nullptr, 10));
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stockCheck = PQgetvalue(res, 0, 1)[0] == 't';
    }
    PQclear(res);
    return c;
}

bool PostgresEngine::open(const QString &location, QString *error)
{
    close();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_database = location.toUtf8();
    }
    // Called before the lock is taken, since connect locks the mutex itself. On failure the engine
    // stays closed.
    Connection *c = connect(error);
    if (!c)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_idle.push_back(c);
    m_count = 1;
    m_open = true;
    return true;
}

void PostgresEngine::close()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_open = false;
    // Connections in use are finished when they come back.
    for (Connection *c : m_idle) {
        discarded(c);
        PQfinish(c->conn);
        delete c;
        --m_count;
    }
    m_idle.clear();
}

// A pooled connection the server closed while it lay idle (a restart) reads as readable.
bool stillConnected(PGconn *conn)
{
    // PQstatus tells only what libpq saw last, so a good status still needs the look at the socket
    // below.
    if (PQstatus(conn) != CONNECTION_OK)
        return false;
    // A timeout of 0 makes this a look without waiting. The answer to DISCARD ALL must have been
    // read before, or it would make the socket readable too; acquire therefore calls discarded
    // first.
    pollfd p{PQsocket(conn), POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) {
        // Reading finds out which it is: a closed connection turns the status bad, while a mere
        // notice is consumed and the connection stays usable.
        PQconsumeInput(conn);
        while (PGresult *r = PQgetResult(conn))
            PQclear(r);
        return PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) == PQTRANS_IDLE;
    }
    return true;
}

// Lends an idle connection, makes a new one while the pool has room, or waits for release. The
// wait has no time limit, so a thread must not call this while it holds a connection: in a pool of
// one it would wait for itself.
Connection *PostgresEngine::acquire(QString *error)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (!m_open) {
            *error = QStringLiteral("The account set is not open");
            return nullptr;
        }
        if (!m_idle.empty()) {
            Connection *c = m_idle.back();
            m_idle.pop_back();
            // Reading the DISCARD ALL answer may wait for the server, and other threads must be
            // able to use the pool meanwhile.
            lock.unlock();
            if (discarded(c) && stillConnected(c->conn))
                return c;
            PQfinish(c->conn);
            delete c;
            lock.lock();
            // The dead connection's place is free again and the loop goes on. After a server
            // restart this empties the idle list one by one and then connects anew.
            --m_count;
            continue;
        }
        if (m_count < m_poolSize) {
            // Counted before the lock is let go, so that threads connecting at the same time
            // cannot exceed m_poolSize.
            ++m_count;
            lock.unlock();
            Connection *c = connect(error);
            if (c)
                return c;
            lock.lock();
            --m_count;
            // The place reserved above is free again, and a waiting thread may try it.
            m_free.notify_one();
            return nullptr;
        }
        m_free.wait(lock);
    }
}

void PostgresEngine::release(Connection *c, bool broken)
{
    // An open transaction would pass its locks and changes to the next user, and DISCARD ALL
    // cannot run inside one. Such a connection is finished instead of pooled.
    if (!broken && PQtransactionStatus(c->conn) != PQTRANS_IDLE)
        broken = true;
    // Sent now, its answer read by the next user: the round trip overlaps the caller's reply.
    if (!broken && m_scope != SessionScope::Private) {
        broken = !PQsendQuery(c->conn, "DISCARD ALL");
        c->discarding = !broken;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (broken || !m_open) {
        PQfinish(c->conn);
        delete c;
        --m_count;
    } else {
        m_idle.push_back(c);
    }
    // Whether the connection was pooled or finished, one waiter can now go on, with it or with its
    // place.
    m_free.notify_one();
}

ResultSet PostgresEngine::toResultSet(const PGresult *res, unsigned citextOid)
{
    ResultSet out;
    const int columns = PQnfields(res);
    const int rows = PQntuples(res);
    out.columns.resize(columns);
    std::vector<unsigned> types(columns);
    for (int i = 0; i < columns; ++i) {
        ResultColumn &col = out.columns[i];
        col.name = QString::fromUtf8(PQfname(res, i));
        const unsigned t = PQftype(res, i);
        types[i] = t;
        // The type modifier holds the declared length or precision plus 4, and is -1 when none was
        // declared.
        const int mod = PQfmod(res, i);
        switch (t) {
        case kBool: case kInt2: case kInt4: case kInt8: case kOid:
            col.type = FieldType::Integer;
            col.declaredType = QStringLiteral("integer");
            break;
        case kFloat4: case kFloat8:
            col.type = FieldType::Real;
            col.declaredType = QStringLiteral("double precision");
            break;
        case kNumeric:
            col.type = FieldType::Real;
            // numeric(12,2) has the modifier 786438; less 4 that is 786434, whose high half is 12
            // and low half is 2.
            col.declaredType = mod >= 4 ? QStringLiteral("numeric(%1,%2)")
                                              .arg((mod - 4) >> 16).arg((mod - 4) & 0xffff)
                                        : QStringLiteral("numeric");
            break;
        case kBytea:
            col.type = FieldType::Blob;
            col.declaredType = QStringLiteral("bytea");
            break;
        case kVarchar: case kBpchar:
            col.type = FieldType::Text;
            // varchar(20) has the modifier 24 and gives width 20; without a declared length the
            // width is 0.
            col.width = mod > 4 ? mod - 4 : 0;
            col.declaredType = col.width ? QStringLiteral("varchar(%1)").arg(col.width)
                                         : QStringLiteral("varchar");
            break;
        default:
            col.type = FieldType::Text;
            col.declaredType = t == citextOid && citextOid ? QStringLiteral("citext")
                                                           : QStringLiteral("text");
            break;
        }
    }
    out.rows.resize(rows);
    for (int r = 0; r < rows; ++r) {
        QVector<QVariant> &row = out.rows[r];
        row.resize(columns);
        for (int i = 0; i < columns; ++i) {
            // NULL stays an invalid QVariant, distinct from 0 and from empty text.
            if (PQgetisnull(res, r, i))
                continue;
            const char *v = PQgetvalue(res, r, i);
            const int len = PQgetlength(res, r, i);
            switch (types[i]) {
            case kBool:
                row[i] = QVariant(qlonglong(v[0] == 't' ? 1 : 0));
                break;
            case kInt2: case kInt4: case kInt8: case kOid:
                row[i] = QVariant(qlonglong(strtoll(v, nullptr, 10)));
                break;
            case kFloat4: case kFloat8: case kNumeric:
                row[i] = QVariant(strtod(v, nullptr));
                break;
            case kBytea: {
                size_t n = 0;
                // libpq allocates the decoded bytes; QByteArray copies them before they are freed.
                unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &n);
                row[i] = QVariant(QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(n)));
                PQfreemem(bytes);
                break;
            }
            default:
                row[i] = QVariant(QString::fromUtf8(v, len));
                break;
            }
        }
    }
    return out;
}

// Rewrites a duplicate-key error with the table and columns that SYS_CONSTRAINT lists for the
// constraint. It sends a query of its own, so the failed transaction must have been rolled back
// first. Unless exactly one row is found, the server's message is returned unchanged.
QString PostgresEngine::duplicateText(Connection *c, const QByteArray &constraint,
                                      const QString &message)
{
    const char *params[] = {constraint.constData()};
    PGresult *names = PQexecParams(c->conn,
                                   "SELECT TABLE_NAME, COLUMNS, CONSTRAINT_NAME FROM SYS_CONSTRAINT "
                                   "WHERE lower(CONSTRAINT_NAME) = lower($1)",
                                   1, nullptr, params, nullptr, nullptr, 0);
    QString answer = message;
    if (PQresultStatus(names) == PGRES_TUPLES_OK && PQntuples(names) == 1) {
        const QString table = QString::fromUtf8(PQgetvalue(names, 0, 0));
        const QString name = QString::fromUtf8(PQgetvalue(names, 0, 2));
        QStringList columns;
        // The columns are stored as one comma-separated text: table T with "A, B" gives "T.A,
        // T.B".
        for (const QString &col : QString::fromUtf8(PQgetvalue(names, 0, 1)).split(u','))
            columns << table + u'.' + col.trimmed();
        const QString kind = name.startsWith(QLatin1String("PK_"), Qt::CaseInsensitive)
            ? QStringLiteral("PRIMARY KEY") : QStringLiteral("UNIQUE KEY");
        // The same words as the SQLite engine's answer.
        answer = QStringLiteral("Violation of %1 constraint '%2'. UNIQUE constraint failed: %3")
                     .arg(kind, name, columns.join(QLatin1String(", ")));
    }
    PQclear(names);
    return answer;
}

// Runs one text in its own transaction. A refused text never reaches the server. `rows`, which may
// be null, receives the result of the caller's last statement, and *busy tells the caller that a
// second try makes sense.
bool PostgresEngine::run(const QString &sql, ResultSet *rows, QString *error, bool *busy)
{
    *busy = false;
    const pg::TextCheck check = pg::checkText(sql, m_scope);
    if (!check.refused.isEmpty()) {
        *error = check.refused;
        return false;
    }
    Connection *c = acquire(error);
    if (!c)
        return false;
    bool stockCheck;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        stockCheck = m_stockCheck;
    }
    // The line break before the closing ";" ends a "--" comment on the caller's last line, which
    // would otherwise swallow the COMMIT. The stock check stands before COMMIT, so an error raised
    // there undoes the whole batch.
    QByteArray text = "BEGIN;\n";
    text += sql.toUtf8();
    text += stockCheck ? "\n;SELECT raiserror(MSG) FROM V_STOCK_SHORT LIMIT 1;"
                         "DELETE FROM SYS_STOCK_TOUCH;COMMIT"
                       : "\n;COMMIT";
    if (!PQsendQuery(c->conn, text.constData())) {
        *error = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(kLost),
                                               QString::fromUtf8(PQerrorMessage(c->conn)).trimmed());
        release(c, true);
        return false;
    }
    // Result 0 is BEGIN, 1..n the caller's statements, then ours.
    int index = 0;
    bool ok = true;
    QString message;
    QByteArray duplicate;
    // Read until null even after an error, as the connection takes no other command before that.
    // For "SELECT 1; SELECT 2" the count is 2, so the result at index 2 is kept and those of the
    // stock check and COMMIT are passed over.
    while (PGresult *res = PQgetResult(c->conn)) {
        const ExecStatusType status = PQresultStatus(res);
        if (status == PGRES_FATAL_ERROR || status == PGRES_BAD_RESPONSE
            || status == PGRES_NONFATAL_ERROR) {
            // The first error is the one reported.
            if (ok) {
                ok = false;
                const QString state = sqlState(res);
                if (busyState(state)) {
                    *busy = true;
                    message = busyText(resultError(res, c->conn));
                } else if (state == u"23505") {
                    // Its key's name is looked up once the results are read.
                    message = resultError(res, c->conn);
                    // Copied into the byte array, since PQclear frees the field.
                    if (const char *name = PQresultErrorField(res, PG_DIAG_CONSTRAINT_NAME))
                        duplicate = name;
                } else {
                    message = resultError(res, c->conn);
                }
            }
        } else if (ok && rows && index == check.statements && status == PGRES_TUPLES_OK) {
            *rows = toResultSet(res, c->citextOid);
        }
        ++index;
        PQclear(res);
    }
    const bool lost = PQstatus(c->conn) != CONNECTION_OK;
    // The connection may break after the server has committed. The callers repeat only when *busy
    // is set, so a loss alone does not run the batch twice.
    if (lost) {
        *error = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(kLost),
                                               ok ? QString::fromUtf8(PQerrorMessage(c->conn)).trimmed()
                                                  : message);
        release(c, true);
        return false;
    }
    if (!ok) {
        // The server skips the rest of the text after an error, the COMMIT included, and leaves
        // the transaction failed. Without the ROLLBACK, duplicateText could not query and release
        // would throw the connection away.
        if (PQtransactionStatus(c->conn) != PQTRANS_IDLE)
            PQclear(PQexec(c->conn, "ROLLBACK"));
        *error = duplicate.isEmpty() ? message : duplicateText(c, duplicate, message);
        release(c, false);
        return false;
    }
    // Released before the look below takes a connection again, which a pool of one could not give
    // otherwise.
    release(c, false);
    if (sql.contains(QLatin1String("V_STOCK_SHORT"), Qt::CaseInsensitive)) {
        // The schema may have brought the stock check: look again.
        QString ignored;
        if (Connection *again = acquire(&ignored)) {
            PGresult *res = PQexec(again->conn, "SELECT to_regclass('v_stock_short') IS NOT NULL");
            if (PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == 1) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_stockCheck = PQgetvalue(res, 0, 0)[0] == 't';
            }
            PQclear(res);
            release(again, false);
        }
    }
    return true;
}

// Answers "Y" or the error text. Only a busy failure gets a second attempt; its transaction was
// rolled back, so nothing is applied twice.
QString PostgresEngine::runBatch(const QString &sql)
{
    QString error;
    bool busy = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (run(sql, nullptr, &error, &busy))
            return QStringLiteral("Y");
        if (!busy)
            break;
    }
    return error;
}

// Goes the same way as runBatch, so a query's changes are committed too. `out` is written only on
// success.
bool PostgresEngine::query(const QString &sql, ResultSet *out, QString *error)
{
    ResultSet rows;
    QString message;
    bool busy = false;
    bool ok = false;
    for (int attempt = 0; attempt < 2 && !ok; ++attempt) {
        ok = run(sql, &rows, &message, &busy);
        if (!busy)
            break;
    }
    if (!ok) {
        if (error)
            *error = message;
        return false;
    }
    if (out)
        *out = std::move(rows);
    return true;
}

// Gives `work` a maker of statements on one connection and commits when it answers "Y"; any other
// answer rolls back and is returned. Unlike runBatch it does not try again when busy. The
// statements do not pass checkText, so `work` must leave the beginning and end of the transaction
// to this method, and must not call the engine's other batch methods on a pool of one.
QString PostgresEngine::runTransaction(const std::function<QString(const PrepareStatement &)> &work)
{
    QString error;
    Connection *c = acquire(&error);
    if (!c)
        return error;
    // For several statements PQexec returns the last result, or the failed one, as the server
    // stops there; one status therefore covers them all.
    auto simple = [&](const char *sql) {
        PGresult *res = PQexec(c->conn, sql);
        const ExecStatusType status = PQresultStatus(res);
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!ok)
            error = resultError(res, c->conn);
        PQclear(res);
        return ok;
    };
    if (!simple("BEGIN")) {
        release(c, PQstatus(c->conn) != CONNECTION_OK);
        return error;
    }
    const PrepareStatement prepare = [c](const QString &sql, QString *) {
        // Nothing is sent yet, so a mistake in the SQL shows at the statement's first next(), not
        // here.
        return std::unique_ptr<Statement>(new PgStatement(c->conn, dollarParameters(sql)));
    };
    QString answer = work(prepare);
    bool ok = answer == QLatin1String("Y");
    bool stockCheck;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        stockCheck = m_stockCheck;
    }
    if (ok && stockCheck
        && !simple("SELECT raiserror(MSG) FROM V_STOCK_SHORT LIMIT 1; DELETE FROM SYS_STOCK_TOUCH")) {
        answer = error;
        ok = false;
    }
    if (ok && !simple("COMMIT")) {
        answer = error;
        ok = false;
    }
    // The answer was taken from `error` before this, so a failing ROLLBACK cannot replace the
    // message that matters.
    if (!ok && PQtransactionStatus(c->conn) != PQTRANS_IDLE)
        simple("ROLLBACK");
    const bool lost = PQstatus(c->conn) != CONNECTION_OK;
    release(c, lost);
    if (lost)
        return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(kLost), answer);
    return ok ? QStringLiteral("Y") : answer;
}

} // namespace

// Only parses the settings and does not connect. A dbname is refused as connect puts the account
// set's own in its place.
bool checkPostgresConnection(const QString &connection, QString *error)
{
    char *message = nullptr;
    const QByteArray text = connection.toUtf8();
    PQconninfoOption *options = PQconninfoParse(text.constData(), &message);
    if (!options) {
        *error = QStringLiteral("Connection: %1")
                     .arg(message ? QString::fromUtf8(message).trimmed() : QStringLiteral("not readable"));
        PQfreemem(message);
        return false;
    }
    bool ok = true;
    // The list holds the keywords libpq knows; those absent from the text have a null value.
    for (PQconninfoOption *o = options; o->keyword; ++o) {
        if (!o->val)
            continue;
        if (qstrcmp(o->keyword, "password") == 0) {
            *error = QStringLiteral("Connection: no password here; libpq's password file "
                                    "(~/.pgpass, PGPASSFILE) or service file gives it");
            ok = false;
        } else if (qstrcmp(o->keyword, "dbname") == 0) {
            *error = QStringLiteral("Connection: no dbname; each account set is the database "
                                    "of its name");
            ok = false;
        }
    }
    PQconninfoFree(options);
    return ok;
}

// Succeeds without a change when the database is there already. It connects to "postgres", as the
// database to be made cannot be connected to yet.
bool createPostgresDatabase(const QString &connection, const QString &name, QString *error)
{
    const QByteArray conn = connection.toUtf8();
    const char *keys[] = {"dbname", "dbname", "client_encoding", "connect_timeout", nullptr};
    const char *values[] = {conn.constData(), "postgres", "UTF8", "10", nullptr};
    PGconn *c = PQconnectdbParams(keys, values, 1);
    if (!c || PQstatus(c) != CONNECTION_OK) {
        *error = c ? connectError(c) : QStringLiteral("資料庫伺服器無法連線");
        PQfinish(c);
        return false;
    }
    const QByteArray db = name.toUtf8();
    const char *params[] = {db.constData()};
    PGresult *res = PQexecParams(c, "SELECT 1 FROM pg_database WHERE datname = $1", 1, nullptr,
                                 params, nullptr, nullptr, 0);
    bool ok = PQresultStatus(res) == PGRES_TUPLES_OK;
    const bool exists = ok && PQntuples(res) > 0;
    if (!ok)
        *error = resultError(res, c);
    PQclear(res);
    if (ok && !exists) {
        // A name cannot be passed as a parameter in CREATE DATABASE, so it is quoted, which also
        // keeps its case: Books becomes "Books".
        char *ident = PQescapeIdentifier(c, db.constData(), size_t(db.size()));
        // template0 allows an encoding other than that of the server's default template.
        const QByteArray create = QByteArray("CREATE DATABASE ") + ident
            + " TEMPLATE template0 ENCODING 'UTF8'";
        PQfreemem(ident);
        res = PQexec(c, create.constData());
        ok = PQresultStatus(res) == PGRES_COMMAND_OK;
        if (!ok)
            *error = resultError(res, c);
        PQclear(res);
    }
    PQfinish(c);
    return ok;
}

// Lists the databases first, then connects to one after another to look for sys_schema. A database
// that cannot be reached in the second step is left out without an error; *error is set only when
// the first connection or the listing fails.
QStringList postgresAccountSets(const QString &connection, QString *error)
{
    const QByteArray conn = connection.toUtf8();
    auto connectTo = [&](const char *db) {
        const char *keys[] = {"dbname", "dbname", "client_encoding", "connect_timeout", nullptr};
        const char *values[] = {conn.constData(), db, "UTF8", "10", nullptr};
        return PQconnectdbParams(keys, values, 1);
    };
    QStringList names;
    PGconn *c = connectTo("postgres");
    if (!c || PQstatus(c) != CONNECTION_OK) {
        *error = c ? connectError(c) : QStringLiteral("資料庫伺服器無法連線");
        PQfinish(c);
        return names;
    }
    PGresult *res = PQexec(c, "SELECT datname FROM pg_database WHERE datallowconn AND NOT "
                              "datistemplate AND datname <> 'postgres' ORDER BY datname");
    QList<QByteArray> candidates;
    if (PQresultStatus(res) == PGRES_TUPLES_OK) {
        for (int r = 0; r < PQntuples(res); ++r)
            candidates << QByteArray(PQgetvalue(res, r, 0));
    } else {
        *error = resultError(res, c);
    }
    PQclear(res);
    PQfinish(c);
    // Only the databases that hold an account set: never put a schema into someone else's.
    for (const QByteArray &db : std::as_const(candidates)) {
        PGconn *one = connectTo(db.constData());
        if (one && PQstatus(one) == CONNECTION_OK) {
            PGresult *r = PQexec(one, "SELECT to_regclass('sys_schema') IS NOT NULL");
            if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1
                && PQgetvalue(r, 0, 0)[0] == 't')
                names << QString::fromUtf8(db);
            PQclear(r);
        }
        PQfinish(one);
    }
    return names;
}

// The engine comes back closed: until open() succeeds, its calls answer that the account set is
// not open.
std::unique_ptr<Engine> makePostgresEngine(const QString &connection, SessionScope scope,
                                           int poolSize)
{
    return std::make_unique<PostgresEngine>(connection, scope, poolSize);
}

} // namespace zarvo
