/*
 * Moves an account set forward in one step: reads which scripts SYS_SCHEMA records, gathers the
 * others and the administrator's password into one text, and hands that to runBatch() as a single
 * transaction. An empty password or a failed hash is refused before the batch runs, so neither
 * leaves half a schema behind. When no script is pending and the administrator has a password, no
 * batch runs.
 */
#include "platform/server/engine/accountset.h"

#include "common/sqlliteral.h"
#include "platform/schema/schema.h"

#include <QSet>
#include "platform/server/engine.h"
#include "platform/server/engine/password.h"

namespace zarvo {

namespace {

// Which scripts the account set has run (empty for a new file).
bool recordedScripts(Engine &engine, QSet<int> *numbers, QString *error)
{
    ResultSet rs;
    // The catalogue is asked first because selecting from a missing SYS_SCHEMA would fail; a new
    // account set then succeeds with no numbers.
    const QString exists = engine.dialect() == QLatin1String("postgresql")
        ? QStringLiteral("SELECT 1 WHERE to_regclass('sys_schema') IS NOT NULL")
        : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                         "AND upper(name) = 'SYS_SCHEMA'");
    if (!engine.query(exists, &rs, error))
        return false;
    if (rs.rowCount() == 0)
        return true;
    if (!engine.query(QStringLiteral("SELECT NUMBER FROM SYS_SCHEMA"), &rs, error))
        return false;
    for (const QVector<QVariant> &row : std::as_const(rs.rows))
        numbers->insert(row.at(0).toInt());
    return true;
}

} // namespace

QString adminUserId()
{
    return QStringLiteral("admin");
}

bool createAccountSet(const QString &path, const QString &adminPassword, QString *error)
{
    return createAccountSet(EngineSettings(), path, adminPassword, error);
}

bool createAccountSet(const EngineSettings &settings, const QString &location,
                      const QString &adminPassword, QString *error)
{
    // Errors are collected here because `error` may be null.
    QString message;
    // The database is made outside the batch's transaction, so a later failure can leave it empty;
    // the next call finds no SYS_SCHEMA there and starts with the first script.
    if (settings.isPostgres() && !createPostgresDatabase(settings.connection, location, &message)) {
        if (error)
            *error = message;
        return false;
    }
    std::unique_ptr<Engine> engine = makeEngine(settings);
    const QString &path = location;
    if (!engine->open(path, &message)) {
        if (error)
            *error = message;
        return false;
    }
    QSet<int> done;
    if (!recordedScripts(*engine, &done, &message)) {
        if (error)
            *error = message;
        return false;
    }

    QString batch = QStringLiteral(
        "CREATE TABLE IF NOT EXISTS SYS_SCHEMA (NUMBER INTEGER NOT NULL PRIMARY KEY, "
        "NAME VARCHAR(100) NOT NULL, APPLIED VARCHAR(19) NOT NULL);\n");
    const QVector<schema::Script> scripts = schema::scripts(engine->dialect());
    if (scripts.isEmpty()) {
        if (error)
            *error = QStringLiteral("No schema scripts for %1").arg(engine->dialect());
        return false;
    }
    int pending = 0;
    for (const schema::Script &script : scripts) {
        if (done.contains(script.number))
            continue;
        ++pending;
        // Appended directly, not through arg(), so a %1 inside a script survives. With scripts 1
        // to 3 and 1 and 2 recorded, only script 3 and its SYS_SCHEMA row are added.
        batch += script.sql;
        batch += QStringLiteral(";\nINSERT INTO SYS_SCHEMA (NUMBER, NAME, APPLIED) "
                                "VALUES (%1, %2, getdate());\n")
                     .arg(script.number)
                     .arg(quoted(script.name));
    }

    // The administrator gets the caller's password only while it has none.
    bool needsPassword = true;
    // A failed query leaves needsPassword true. That cannot replace an existing password, since
    // the UPDATE below touches only an empty one.
    ResultSet admin;
    if (engine->query(QStringLiteral("SELECT PASSWORD FROM SYS_USER WHERE USER_ID = %1")
                          .arg(quoted(adminUserId())),
                      &admin, &message)) {
        needsPassword = admin.rowCount() == 0 || admin.rows.at(0).at(0).toString().isEmpty();
    }   // else: no SYS_USER yet, a new account set
    if (needsPassword) {
        if (adminPassword.isEmpty()) {
            if (error)
                *error = QStringLiteral("The administrator's password must not be empty");
            return false;
        }
        const QString hash = hashPasswordMd5(md5Text(adminPassword));
        // An empty hash must not be stored: the next call would read it as no password.
        if (hash.isEmpty()) {
            if (error)
                *error = QStringLiteral("The password could not be hashed");
            return false;
        }
        const QString id = quoted(adminUserId());
        // Placed after the scripts, which may create the table or ship the row. The two-argument
        // arg() fills both markers in one pass, so a % in the hash is not taken for a marker.
        batch += QStringLiteral(
                     "INSERT INTO SYS_USER (USER_ID, USER_NAME, T) SELECT %1, %1, 1 "
                     "WHERE NOT EXISTS (SELECT 1 FROM SYS_USER WHERE USER_ID = %1);\n"
                     "UPDATE SYS_USER SET PASSWORD = %2 WHERE USER_ID = %1 "
                     "AND (PASSWORD IS NULL OR PASSWORD = '');\n")
                     .arg(id, quoted(hash));
    } else if (pending == 0) {
        return true;   // nothing to do
    }
    const QString answer = engine->runBatch(batch);
    if (answer != QLatin1String("Y")) {
        if (error)
            *error = answer;
        return false;
    }
    return true;
}

} // namespace zarvo
