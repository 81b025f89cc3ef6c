/*
 * Opens the windows of the retail package by module number. VQProc7 passes the call record and the
 * package's table to the framework's openModule, which runs the matching entry; a number not in
 * the table ends in a message. Adding a window means adding a line to the table.
 */
#include "vq700.h"

#include "common/dispinfo.h"
#include "platform/admin/packageentry.h"
#include "platform/kemo/ui/sysmsg.h"
#include "windows/posregisters.h"
#include "windows/possalesreports.h"
#include "windows/tf3701.h"
#include "windows/tf3704.h"
#include "windows/tf3719.h"

namespace
{
// 781: the framework's one message window, reused on every call.
zarvo::package::ModuleWindow messageWindow(int moduleNo)
{
    return {moduleNo, [moduleNo](const Trecord &, QWidget *mainForm) {
                // A reference to the shared pointer, so a window created here is the one found on
                // the next call. QPointer turns null when the window is destroyed, and then a new
                // one is made.
                QPointer<zarvo::ui::TFrm_SYS_Msg> &window = zarvo::ui::frm_sys_msg();
                if (!window)
                    window = new zarvo::ui::TFrm_SYS_Msg(mainForm);
                zarvo::package::setWindowTag(window, moduleNo);
                window->InitForm(nullptr);
                window->show();
                window->raise();
                window->activateWindow();
            }};
}
} // namespace

const zarvo::package::ModuleTable &VQ700Modules()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const zarvo::package::ModuleTable table = {
        // zarvo::package::mdiWindow<TF3nnn>(nnn),
        zarvo::package::mdiWindow<TF3701>(701),
        zarvo::package::mdiWindow<TF3704>(704),
        zarvo::package::mdiWindow<TF3711>(711),
        zarvo::package::mdiWindow<tF3712>(712),
        zarvo::package::mdiWindow<TF3718>(718),
        zarvo::package::mdiWindow<TF3719>(719),
        zarvo::package::mdiWindow<TF3721>(721),
        zarvo::package::mdiWindow<TF3722>(722),
        zarvo::package::mdiWindow<TF3731>(731),
        messageWindow(781),
    };
    return table;
}

void VQProc7(const Trecord &record, QWidget *mainForm)
{
    // This package says so as a warning (kind 5).
    if (!zarvo::package::openModule(VQ700Modules(), record, mainForm,
                                    zarvo::package::UnknownModule::Ignore))
        DISPINFO(QStringLiteral("模塊未制作") + QString::number(record.moduleNo), 5);
}
