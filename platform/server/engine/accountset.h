#pragma once
// Creating an account set: one SQLite file (or one PostgreSQL database) with the schema, the
// shipped rows and the administrator's password.

#include "platform/server/engine.h"

#include <QString>

namespace zarvo {

// The administrator's user id in every account set.
QString adminUserId();

// Creates the account set at `path`, or moves an existing one forward: runs the schema scripts not
// yet recorded in SYS_SCHEMA, and gives the administrator `adminPassword` when it has none yet.
// All of it in one transaction. A second call changes nothing. There is no built-in password: an
// empty `adminPassword` is refused when the administrator has no password yet.
bool createAccountSet(const QString &path, const QString &adminPassword, QString *error);
// The same on the installation's engine; `location` as EngineSettings::location gives it (on
// PostgreSQL the database is made first when missing).
bool createAccountSet(const EngineSettings &settings, const QString &location,
                      const QString &adminPassword, QString *error);

} // namespace zarvo
