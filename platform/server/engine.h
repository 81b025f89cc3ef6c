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

#include <memory>

namespace zarvo {

class Engine {
public:
    virtual ~Engine() = default;

    virtual bool open(const QString &location, QString *error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual QString dialect() const = 0;   // "sqlite"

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
};

// `scope`: what the data calls' SQL may do to the connection (engine/sessionscope.h).
std::unique_ptr<Engine> makeSqliteEngine(SessionScope scope = SessionScope::None);

} // namespace zarvo
