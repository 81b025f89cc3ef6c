#pragma once
// The database engine behind the server module. Only the server module talks to it.
// SQLite is the embedded default; the interface is kept narrow so that another engine
// (PostgreSQL) can stand behind it.
//
// Threads: an Engine object may be called from several threads; its calls run one at a time on
// its one connection. The helper functions every engine gives to SQL (getdate(),
// raiserror(text)) and the schema hooks it honours (the stock check before COMMIT, key names in
// error texts) are documented in engine/sqlfunctions.h.

#include "protocol.h"
#include "engine/sessionscope.h"

#include <functional>
#include <memory>

namespace zarvo {

// A prepared statement of a procedure written in C++ (Engine::runTransaction); its parameters
// are ?1 .. ?n. One object belongs to the transaction that prepared it.
class Statement {
public:
    virtual ~Statement() = default;
    virtual void bind(int index, double value) = 0;
    virtual void bind(int index, qint64 value) = 0;
    virtual void bind(int index, const QString &value) = 0;
    // Runs it: true while it gives a row (read with the column functions); false at its end or
    // on failure, error() then tells which. reset() before the next run.
    virtual bool next() = 0;
    virtual void reset() = 0;
    virtual qint64 integer(int column) const = 0;
    virtual double real(int column) const = 0;
    virtual QString text(int column) const = 0;
    virtual QString error() const = 0;
};
using PrepareStatement = std::function<std::unique_ptr<Statement>(const QString &sql, QString *error)>;

class Engine {
public:
    virtual ~Engine() = default;

    virtual bool open(const QString &location, QString *error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual QString dialect() const = 0;   // "sqlite" or "postgresql"

    // Runs several statements separated by ";" in one transaction: "Y", or the engine's error
    // text and nothing written.
    virtual QString runBatch(const QString &sql) = 0;

    // The same answer as runBatch, but the batch may share one transaction, and so one commit,
    // with the batches that other threads hand in meanwhile: each runs in its own savepoint with
    // its own stock check; one that fails is rolled back alone; every answer waits for the
    // shared COMMIT. A batch that creates or uses temporary objects runs alone.
    virtual QString runGroupedBatch(const QString &sql) = 0;

    // Runs a query (possibly several statements, the last one giving rows) into `out`.
    virtual bool query(const QString &sql, ResultSet *out, QString *error) = 0;

    // Runs `work` in one transaction, with the statements it prepares: committed (after the
    // stock check) when it answers "Y", else rolled back with its answer. For procedures that
    // walk many rows in C++; the statements must not outlive `work`.
    virtual QString runTransaction(const std::function<QString(const PrepareStatement &prepare)> &work) = 0;
};

// `scope`: what the data calls' SQL may do to the connection (engine/sessionscope.h).
std::unique_ptr<Engine> makeSqliteEngine(SessionScope scope = SessionScope::None);

// PostgreSQL (engine/postgresengine.cpp): open() takes the account set's database name.
// `connection` holds libpq's keywords (host, port, user, service, sslmode ...) without dbname
// and password: the password comes from libpq's password file or service file.
std::unique_ptr<Engine> makePostgresEngine(const QString &connection,
                                           SessionScope scope = SessionScope::None,
                                           int poolSize = 8);
// Refuses settings libpq cannot read, a password and a dbname, with a clear text.
bool checkPostgresConnection(const QString &connection, QString *error);
// Creates the database `name` on the server unless it exists (through database "postgres").
bool createPostgresDatabase(const QString &connection, const QString &name, QString *error);

// The databases of the server that hold an account set (a SYS_SCHEMA table).
QStringList postgresAccountSets(const QString &connection, QString *error);

// Which engine an installation uses: [server] Engine=sqlite|postgresql, Connection (libpq
// keywords), PoolSize (connections per account set).
struct EngineSettings {
    QString engine = QStringLiteral("sqlite");
    QString connection;
    int poolSize = 8;

    bool isPostgres() const { return engine == QLatin1String("postgresql"); }
    // SQLite: the file <dataDir>/<name>.db; PostgreSQL: the database named in lower case.
    QString location(const QString &dataDir, const QString &name) const;
};
// false with a clear text for an unknown engine or unreadable connection settings.
bool engineSettingsFrom(const QString &engine, const QString &connection, const QString &poolSize,
                        EngineSettings *out, QString *error);
std::unique_ptr<Engine> makeEngine(const EngineSettings &settings,
                                   SessionScope scope = SessionScope::None);

} // namespace zarvo
