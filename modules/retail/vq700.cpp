#include "vq700.h"

#include "platform/admin/packageentry.h"

const zarvo::package::ModuleTable &VQ700Modules()
{
    static const zarvo::package::ModuleTable table = {
        // zarvo::package::mdiWindow<TF3nnn>(nnn),
    };
    return table;
}

void VQProc7(const Trecord &record, QWidget *mainForm)
{
    zarvo::package::openModule(VQ700Modules(), record, mainForm,
                               zarvo::package::UnknownModule::Message);
}
