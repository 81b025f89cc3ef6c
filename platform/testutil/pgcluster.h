#pragma once
// The PostgreSQL cluster of the tests (scripts/pgcluster.sh, started as a CTest fixture): its
// state file comes in ZARVO_PG_STATE. A test that needs it fails when it is missing: no skip.

#include "platform/server/engine.h"

#include <QString>

namespace zarvo::testutil {

struct PgCluster {
    QString connection;   // libpq keywords: host, port, user
    QString passFile;     // libpq's password file (PGPASSFILE is set to it)
    QString stateFile;
    int port = 0;
};

// Reads the state file named by ZARVO_PG_STATE (or `stateFile`); false with the reason.
bool pgCluster(PgCluster *out, QString *error, const QString &stateFile = QString());
EngineSettings pgSettings(const PgCluster &cluster);
// A database name no other test uses.
QString freshDatabaseName();
// Runs scripts/pgcluster.sh ACTION STATE; false with its output.
bool pgClusterScript(const QString &action, const QString &stateFile, QString *error);

} // namespace zarvo::testutil
