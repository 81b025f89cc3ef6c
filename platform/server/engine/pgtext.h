#pragma once
// Reading the SQL text of the data calls before it goes to PostgreSQL: where its statements end
// and which of them the engine refuses.
//
// PostgreSQL runs a text of several statements as it stands, so the engine itself must find the
// statements that would end the batch's transaction (BEGIN, COMMIT, ROLLBACK, ...) or change the
// connection for later callers (SET, RESET, SET ROLE, search_path, DISCARD, LISTEN, PREPARE):
// the PostgreSQL counterparts of the PRAGMAs and ATTACH that the SQLite engine refuses.

#include "platform/server/engine/sessionscope.h"

#include <QString>

namespace zarvo::pg {

struct TextCheck {
    int statements = 0;   // statements that are not blank
    QString refused;      // why the text may not run; empty when it may
};

TextCheck checkText(const QString &sql, SessionScope scope);

} // namespace zarvo::pg
