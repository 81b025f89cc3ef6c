#pragma once
// Entry of the retail back-office package VQ700: the shell hands it the call record of a chosen module.

#include "platform/kemo/globals.h"

#include <QVector>
#include <QWidget>

namespace zarvo::package {
struct ModuleWindow;
}

// Opens the module record.moduleNo as a child window of `mainForm` (or modally).
void VQProc7(const Trecord &record, QWidget *mainForm);

// The package's module table (one line per window; see platform/admin/packageentry.h).
const QVector<zarvo::package::ModuleWindow> &VQ700Modules();
