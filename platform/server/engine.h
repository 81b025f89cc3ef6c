#pragma once
// The database engine behind the server module. Only the server module talks to it.
// SQLite is the embedded default; the interface is kept narrow so that another engine
// (PostgreSQL) can stand behind it.
//
// Threads: one Engine object is used by one thread at a time; the server module serialises the
// calls on an account set. The helper functions every engine gives to SQL (getdate(),
// raiserror(text)) and the schema hooks it honours (the stock check before COMMIT, key names in
// error texts) are documented in engine/sqlfunctions.h.

#include "protocol.h"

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

    // Runs a query (possibly several statements, the last one giving rows) into `out`.
    virtual bool query(const QString &sql, ResultSet *out, QString *error) = 0;
};

std::unique_ptr<Engine> makeSqliteEngine();

} // namespace zarvo
