/*
 * Maps the administration package's module numbers to MDI windows and passes each call record to
 * openModule, which shows a message for a number the table lacks.
 */
#include "procsys.h"

#include "adminwindows.h"
#include "packageentry.h"

namespace zarvo::admin {

const package::ModuleTable &adminModules()
{
    static const package::ModuleTable table = {
        package::mdiWindow<TFrmSysUser>(kUsersModule),
        package::mdiWindow<TFrmSysUserRight>(kRightsModule),
        package::mdiWindow<TFrmSysLoginLog>(kLoginLogModule),
    };
    return table;
}

} // namespace zarvo::admin

void Func::ProcSys(const Trecord &record, QWidget *mainForm)
{
    zarvo::package::openModule(zarvo::admin::adminModules(), record, mainForm);
}
