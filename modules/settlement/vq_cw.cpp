/*
 * Ties module numbers to the windows that serve them: VQProc6 has the record's number looked up in
 * the table and the window opened, and a number without an entry ends in a message instead.
 */
#include "vq_cw.h"

#include "platform/admin/packageentry.h"

#include "common/dispinfo.h"

#include "windows/openingbalances.h"
#include "windows/receipts.h"
#include "windows/settlementreports.h"

const zarvo::package::ModuleTable &VQ_CWModules()
{
    // Static, so the table is built once, on the first call, and the returned reference stays
    // valid.
    static const zarvo::package::ModuleTable table = {
        zarvo::package::mdiWindow<TIW628>(628),
        zarvo::package::mdiWindow<TIW629>(629),
        zarvo::package::mdiWindow<TIW631>(631),
        zarvo::package::mdiWindow<TIW631M>(632),
        zarvo::package::mdiWindow<TIW631G>(633),
        zarvo::package::mdiWindow<TIW641>(641),
        zarvo::package::mdiWindow<TIW641M>(642),
        zarvo::package::mdiWindow<TIW641G>(643),
    };
    return table;
}

void VQProc6(const Trecord &record, QWidget *mainForm)
{
    // This package says so as a warning (kind 5).
    if (!zarvo::package::openModule(VQ_CWModules(), record, mainForm,
                                    zarvo::package::UnknownModule::Ignore))
        DISPINFO(QStringLiteral("模塊未制作") + QString::number(record.moduleNo), 5);
}
