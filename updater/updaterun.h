#pragma once
// One update run as the updater window drives it: the in-use probe, the signed install, the
// database script, then the shell started again (not for code "99").

#include <QLocale>
#include <QString>

#include <functional>

namespace zarvo::update {

// "0" for Chinese in Simplified script, otherwise "1".
QString languageDigit(const QLocale &locale = QLocale::system());

struct UpdateRun {
    bool ok = false;
    bool blocked = false;      // a program holds the folder: box "系統提示" with message
    bool started = false;      // the shell was started (the window then closes)
    QString caption;           // "解壓文件:" + count
    QString message;
};

// Starts a program; false when it could not be started.
using Launcher = std::function<bool(const QString &program, const QString &folder)>;

// At the updater's start, under the exclusive in-use lock: an install cut off mid-swap (its journal
// is still there) is undone, leftovers of one cut off after its commit are removed; true when one
// was undone.
bool FinishInterruptedUpdate(const QString &programFolder);

UpdateRun RunUpdate(const QString &programFolder, const QString &code, const QString &net,
                    bool serverHere, const Launcher &launch);

} // namespace zarvo::update
