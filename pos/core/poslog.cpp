/*
 * Builds the log path from today's date on each call, so the first entry after midnight goes to a
 * new file.
 */
#include "poslog.h"

#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"

#include <QDir>

namespace zarvo::pos {

QString posLogPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("log/POS")
                                        + zarvo::today().toString(QStringLiteral("yyyyMMdd"))
                                        + QStringLiteral(".TXT"));
}

void appendPosLog(const QString &programFolder, const QString &text)
{
    const QString path = posLogPath(programFolder);
    // NewTxt has to succeed before anything is appended; otherwise the entry is dropped silently.
    if (!NewTxt(path))
        return;
    AppendTxt(path, zarvo::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                        + QStringLiteral("\r\n") + text);
}

} // namespace zarvo::pos
