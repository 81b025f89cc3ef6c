#pragma once
// The till's daily log: <program folder>/log/POS<YYYYMMDD>.TXT in code page 950 (the date from
// zarvo::today()). Writing errors are ignored: the log never stops a sale.

#include <QString>

namespace zarvo::pos {

QString posLogPath(const QString &programFolder);
// Appends the time "yyyy-MM-dd hh:mm:ss", CR LF, and `text` (the caller ends its lines).
void appendPosLog(const QString &programFolder, const QString &text);

} // namespace zarvo::pos
