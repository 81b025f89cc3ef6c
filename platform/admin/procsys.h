#pragma once
// The administration package (package number 900), entered through ProcSys like the module
// packages: users, their rights per module, and the log-in log.

#include "platform/kemo/globals.h"

#include <QVector>
#include <QWidget>

namespace zarvo::package {
struct ModuleWindow;
}

namespace zarvo::admin {

// Module numbers of the package's windows (rows of sys_modul with the rights' dll_id 900).
constexpr int kUsersModule = 902;      // 用戶資料
constexpr int kRightsModule = 903;     // 用戶權限
constexpr int kLoginLogModule = 904;   // 登錄日誌

const QVector<zarvo::package::ModuleWindow> &adminModules();

} // namespace zarvo::admin

namespace Func {
void ProcSys(const Trecord &record, QWidget *mainForm);
}
using Func::ProcSys;
