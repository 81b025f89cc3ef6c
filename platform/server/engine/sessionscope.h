#pragma once
// What SQL text of the data calls may do to the engine connection it runs on.
//
// A connection's settings (PRAGMAs) and its temporary objects (tables, views, triggers, indexes)
// change how every later statement on that connection runs. The server module's shared
// connection serves every session, so there a data call may neither set a PRAGMA nor create a
// temporary object; a session that uses temporary objects gets a connection of its own (see
// TDmServer), where it may create them, still without setting PRAGMAs, and which closes with it.

#include <QString>

namespace zarvo {

enum class SessionScope {
    None,      // tools, the updater, tests: only the batch rules of the engine apply
    Shared,    // serves every session: no behaviour-changing PRAGMA, no temporary object
    Private,   // one session's own connection: no behaviour-changing PRAGMA
};

namespace sqlite {

// A PRAGMA that data calls may run: reading a setting (no value given) of the listed ones, or one
// of the listing and checking PRAGMAs (table_info(X), integrity_check, ...). `value` is what
// follows "=" or stands in brackets, nullptr when none.
bool pragmaAllowedInDataCall(const char *name, const char *value);

// The authorizer action creates a temporary object (CREATE TEMP ..., CREATE ... temp.x).
bool createsTemporaryObject(int action, const char *database);

// The text names temporary objects ("temp", "temporary" as a word, also in temp.x); such calls
// are the ones that need a session's own connection.
bool mentionsTemporaryObjects(const QString &sql);

} // namespace sqlite

QString refusedPragmaText(const QString &name);
QString refusedTemporaryObjectText();

} // namespace zarvo
