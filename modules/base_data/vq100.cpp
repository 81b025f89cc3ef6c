#include "vq100.h"

#include "platform/admin/packageentry.h"

const zarvo::package::ModuleTable &VQ100Modules()
{
    static const zarvo::package::ModuleTable table = {
        // zarvo::package::mdiWindow<TF3nnn>(nnn),
    };
    return table;
}

void VQProc1(const Trecord &record, QWidget *mainForm)
{
    zarvo::package::openModule(VQ100Modules(), record, mainForm,
                               zarvo::package::UnknownModule::Message);
}
