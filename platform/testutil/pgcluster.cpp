/*
 * Gives tests access to a running PostgreSQL cluster through a key=value state file. pgCluster
 * parses that file and exports its password file to the process environment, and pgSettings then
 * turns the result into engine settings. The connection string carries no password file from here,
 * so pgCluster has to run before an engine connects. freshDatabaseName and pgClusterScript stand
 * apart from that path.
 */
#include "platform/testutil/pgcluster.h"

#include <QFile>
#include <QProcess>
#include <QUuid>

namespace zarvo::testutil {

bool pgCluster(PgCluster *out, QString *error, const QString &stateFile)
{
    const QString path = stateFile.isEmpty() ? qEnvironmentVariable("ZARVO_PG_STATE") : stateFile;
    if (path.isEmpty()) {
        *error = QStringLiteral("ZARVO_PG_STATE is not set: run the test through ctest "
                                "(the pg_cluster fixture starts PostgreSQL)");
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("PostgreSQL did not start (no %1): see pg_cluster_start").arg(path);
        return false;
    }
    PgCluster c;
    c.stateFile = path;
    // Only the first '=' splits a line, so PG_CONNECTION='host=h port=5' keeps "host=h port=5"
    // whole as its value once the quotes are off.
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        QString value = line.mid(eq + 1);
        if (value.startsWith(u'\'') && value.endsWith(u'\''))
            value = value.mid(1, value.size() - 2);
        const QString key = line.left(eq);
        if (key == u"PG_CONNECTION")
            c.connection = value;
        else if (key == u"PG_PASSFILE")
            c.passFile = value;
        else if (key == u"PG_PORT")
            c.port = value.toInt();
    }
    // The port is not required: without PG_PORT, or with text that is no number, it stays 0.
    if (c.connection.isEmpty() || c.passFile.isEmpty()) {
        *error = QStringLiteral("%1 is incomplete").arg(path);
        return false;
    }
    // libpq reads PGPASSFILE from the environment, so this affects the whole process. `out` is
    // written only on success.
    qputenv("PGPASSFILE", QFile::encodeName(c.passFile));
    *out = c;
    return true;
}

EngineSettings pgSettings(const PgCluster &cluster)
{
    EngineSettings s;
    s.engine = QStringLiteral("postgresql");
    s.connection = cluster.connection;
    s.poolSize = 8;
    return s;
}

QString freshDatabaseName()
{
    // Twenty of the id's 32 hex digits make a 22-character name that starts with a letter and
    // needs no quoting in PostgreSQL.
    return QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
}

bool pgClusterScript(const QString &action, const QString &stateFile, QString *error)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"),
            {qEnvironmentVariable("ZARVO_SOURCE_DIR") + QStringLiteral("/scripts/pgcluster.sh"),
             action, stateFile});
    // waitForFinished is also false when bash could not be started or two minutes have passed.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAll());
        return false;
    }
    return true;
}

} // namespace zarvo::testutil
