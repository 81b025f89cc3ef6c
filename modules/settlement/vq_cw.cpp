#include "vq_cw.h"

#include "platform/admin/packageentry.h"

const zarvo::package::ModuleTable &VQ_CWModules()
{
    static const zarvo::package::ModuleTable table = {
        // zarvo::package::mdiWindow<TF3nnn>(nnn),
    };
    return table;
}

void VQProc6(const Trecord &record, QWidget *mainForm)
{
    zarvo::package::openModule(VQ_CWModules(), record, mainForm,
                               zarvo::package::UnknownModule::Message);
}
