/*
 * Forwards the zarvo::kemo calls to the shared message, abort and code page 950 functions, and
 * keeps a call's byte counts as tags on G_SqlTextRich and G_DBTCP.
 */
#include "internal/bridge.h"

#include "common/cp950.h"
#include "common/dispinfo.h"
#include "common/frame.h"
#include "common/session_globals.h"
#include "common/silentabort.h"
#include "dataaccess.h"

namespace zarvo::kemo {

QString showMessage(const QString &text, int kind) { return DISPINFO(text, kind); }

void silentAbort() { abortSilently(); }

QByteArray toCodePage950(const QString &text) { return toCp950(text); }

void setSizeTags(qint64 requestBytes, qint64 answerBytes)
{
    G_SqlTextRich().tag = requestBytes;
    G_DBTCP().setTag(answerBytes);
}

} // namespace zarvo::kemo
