#pragma once
// The updater's program file and the hand-over to it at start-up.

#include <QString>

namespace zarvo::shell {

// Copies zarvoutmp over zarvou (overwriting) and deletes zarvoutmp; nothing when it is absent.
// false when a zarvoutmp exists but could not be put in place (it is then kept).
bool replaceUpdater(const QString &programFolder);

// Starts zarvou with the update code and "AUTO"; false when it could not be started.
bool startUpdater(const QString &programFolder, const QString &updateCode);

} // namespace zarvo::shell
