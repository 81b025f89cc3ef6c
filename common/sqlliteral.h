#pragma once
// The one quoting of literals: 'text' with every quote doubled. Every value that reaches SQL goes
// through it, on the client and on the server.

#include <QString>

namespace zarvo {

QString quoted(const QString &text);
// The quote-doubled text without the surrounding quotes (inside a LIKE pattern, for instance).
QString escapeQuotes(const QString &text);

} // namespace zarvo
