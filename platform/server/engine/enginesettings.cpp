/*
 * Turns the installation's engine texts into checked settings, then picks the account set's
 * location and the engine from them.
 */
#include "platform/server/engine.h"

#include <QDir>

namespace zarvo {

QString EngineSettings::location(const QString &dataDir, const QString &name) const
{
    if (isPostgres())
        return name.toLower();   // an unquoted name in PostgreSQL folds to lower case
    // "Shop" in /data gives /data/Shop.db, its case kept.
    return QDir(dataDir).filePath(name + QStringLiteral(".db"));
}

bool engineSettingsFrom(const QString &engine, const QString &connection, const QString &poolSize,
                        EngineSettings *out, QString *error)
{
    // Filled locally and copied to *out after the last check, so a refusal leaves the caller's
    // settings as they were.
    EngineSettings s;
    s.engine = engine.trimmed().toLower();
    if (s.engine.isEmpty())
        s.engine = QStringLiteral("sqlite");
    if (s.engine != u"sqlite" && s.engine != u"postgresql") {
        *error = QStringLiteral("Engine: \"%1\" is not known (sqlite or postgresql)").arg(engine.left(40));
        return false;
    }
    s.connection = connection.trimmed();
    if (s.isPostgres() && !checkPostgresConnection(s.connection, error))
        return false;
    // Blank keeps the default of 8, while 0, 1001 or "ten" is refused. SQLite settings are checked
    // too, though makeEngine() passes the size to PostgreSQL only.
    if (!poolSize.trimmed().isEmpty()) {
        bool ok = false;
        s.poolSize = poolSize.trimmed().toInt(&ok);
        if (!ok || s.poolSize < 1 || s.poolSize > 1000) {
            *error = QStringLiteral("PoolSize: a number from 1 to 1000");
            return false;
        }
    }
    *out = s;
    return true;
}

std::unique_ptr<Engine> makeEngine(const EngineSettings &settings, SessionScope scope)
{
    if (settings.isPostgres())
        return makePostgresEngine(settings.connection, scope, settings.poolSize);
    return makeSqliteEngine(scope);
}

} // namespace zarvo
