#pragma once
// The database script an update may bring (u.sql, else update.sql in the program folder). It runs
// only on the computer that holds the account sets: NET 1 (one machine), or NET 0 where the server
// program holds its machine-wide name. Elsewhere it is deleted unrun.

#include "platform/server/engine.h"

#include <QString>
#include <QStringList>

namespace zarvo::update {

struct ScriptRun {
    enum class Outcome { NoScript, Deleted, Ran, Failed };
    Outcome outcome = Outcome::NoScript;
    QStringList applied;   // account-set files the script ran on
    QStringList skipped;   // account-set files that already had it
    QString error;         // the failure shown to the user (also in log/upsql.log)
};

// The statements of a script: the parts between lines holding only "GO".
QStringList SplitScript(const QString &script);

// The account-set files of the installation: *.db of zarvod.ini's DataDir (section "server",
// relative to the ini), by default the folder "data" of the program folder.
QStringList InstallationAccountSets(const QString &programFolder);
QString InstallationDataFolder(const QString &programFolder);

// The engine that holds the account sets: zarvod.ini's Engine (section "server"), "sqlite" by
// default, or "postgresql" with Connection and PoolSize, read as zarvod reads them. On
// PostgreSQL the account sets are the server's databases that hold one.
QString InstallationEngine(const QString &programFolder);
bool InstallationEngineSettings(const QString &programFolder, EngineSettings *out, QString *error);

// Runs the script on every account set, each moved forward to the current schema first and the
// whole script in one transaction with its record in SYS_UPDATE_SCRIPT. The first failure rolls
// that account set back, is logged, and keeps the script; success deletes u.sql and update.sql.
ScriptRun RunUpdateScript(const QString &programFolder, const QString &net, bool serverHere);

} // namespace zarvo::update
