#pragma once
// Code page 950 (Traditional Chinese, Big5 with the Windows extensions) at the boundaries where the
// system stores or sends bytes: settings files, command frames, templates, logs.
//
// Characters that code page 950 cannot hold become "?" (0x3F), as the Windows conversion does.
// Byte sequences that are not code page 950 decode to U+FFFD, one per bad byte.
// Both functions are safe on any thread.

#include <QByteArray>
#include <QString>

QByteArray toCp950(const QString &text);
QString fromCp950(const QByteArray &bytes);
