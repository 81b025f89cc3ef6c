#pragma once
// Every event entry of the base windows (slots, key handlers, focus-out checks, actions) runs
// through guarded(): the silent abort of a refused check ends the handler quietly; any other
// exception goes to the application's handler (the shell logs it and offers an error report).

#include <QString>

#include <exception>
#include <functional>

namespace zarvo::ui {

// className: the exception's type as the log shows it; message: its text.
using UnhandledErrorHandler = std::function<void(const QString &className, const QString &message)>;

// Installs the application's handler; an empty handler restores the default (a warning on the
// console and an error box, DISPINFO kind 4).
void setUnhandledErrorHandler(UnhandledErrorHandler handler);

// Hands an exception to the application's handler.
void reportUnhandled(std::exception_ptr error);

// Runs `f`. true when it ended normally; false after a silent abort (nothing shown) or after
// another exception (reported).
bool guarded(const std::function<void()> &f);

// The silent abort, raised after a check has shown its message.
[[noreturn]] void abortAction();

} // namespace zarvo::ui
