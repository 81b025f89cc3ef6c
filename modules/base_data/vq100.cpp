/*
 * Maps module numbers to the windows they open and passes each request, together with this table,
 * to the shared openModule.
 */
#include "vq100.h"

#include "platform/admin/packageentry.h"
#include "windows/tf3101.h"
#include "windows/tf3103.h"
#include "windows/tf3105.h"
#include "registers/codenamelists.h"
#include "registers/codetrees.h"
#include "registers/partnerlists.h"
#include "registers/tf3107.h"
#include "registers/tf3112.h"
#include "registers/tf3122.h"

const zarvo::package::ModuleTable &VQ100Modules()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The numbers do not follow the class names: 102 opens TF3105, while 105 has an empty
    // function.
    static const zarvo::package::ModuleTable table = {
        // zarvo::package::mdiWindow<TF3nnn>(nnn),
        zarvo::package::mdiWindow<TF3101>(101),
        zarvo::package::mdiWindow<TF3105>(102),
        zarvo::package::mdiWindow<TF3103>(103),
        {105, [](const Trecord &, QWidget *) {}},   // accepted, opens nothing
        zarvo::package::mdiWindow<TF3104>(104),
        zarvo::package::mdiWindow<TF3107>(107),
        zarvo::package::mdiWindow<TF3108>(108),
        zarvo::package::mdiWindow<TF3109>(109),
        zarvo::package::mdiWindow<TF3111>(111),
        zarvo::package::mdiWindow<TF3112>(112),
        zarvo::package::mdiWindow<TF3113>(113),
        zarvo::package::mdiWindow<TF3114>(114),
        zarvo::package::mdiWindow<TF3122>(122),
        zarvo::package::mdiWindow<TF3123>(123),
        zarvo::package::mdiWindow<TF3124>(124),
    };
    return table;
}

void VQProc1(const Trecord &record, QWidget *mainForm)
{
    // Message makes a number without an entry show a message, which is why 105 needs an entry of
    // its own to stay silent.
    zarvo::package::openModule(VQ100Modules(), record, mainForm,
                               zarvo::package::UnknownModule::Message);
}
