#pragma once
// The few services of the common helpers that the framework uses, in one place.

#include <QByteArray>
#include <QString>

#include <functional>

namespace zarvo::kemo {

// DISPINFO(text, kind).
QString showMessage(const QString &text, int kind);
// The silent abort of the checks.
[[noreturn]] void silentAbort();
// Code page 950 bytes of a text.
QByteArray toCodePage950(const QString &text);
// The request size into the tag of G_SqlTextRich, the answer size into that of G_DBTCP.
void setSizeTags(qint64 requestBytes, qint64 answerBytes);

// Runs `work` on a worker thread while a local event loop keeps the GUI thread alive (the wait
// window shows after a short delay). `work` must own everything it touches: after `guardMs`
// the caller gives up and the worker ends on its own. True when the work finished.
bool runPumping(std::function<void()> work, int guardMs);

} // namespace zarvo::kemo
