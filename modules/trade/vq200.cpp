/*
 * Links module numbers to the window classes that serve them and opens the one a record asks for.
 * VQProc2 reads moduleNo, turns away three of the numbers when a warehouse-count flag is set, and
 * hands the rest to openModule together with the shared table. A new window therefore needs a row
 * in that table before it can be reached from here.
 */
#include "vq200.h"

#include "platform/admin/packageentry.h"

#include "common/dispinfo.h"
#include "windows/salesdocs.h"
#include "windows/stocktakewindows.h"
#include "windows/u3201.h"
#include "windows/detailreports.h"
#include "windows/summaryreports.h"
#include "windows/u3217.h"
#include "windows/u3219.h"
#include "windows/u3242.h"
#include "windows/u3299.h"
#include "windows/stockmovereports.h"
#include "windows/stockquery.h"
#include "windows/annualreports.h"
#include "windows/salesranking.h"
#include "windows/salesprogress.h"
#include "windows/businessanalysis.h"
#include "windows/u3241.h"
#include "windows/vqcks01.h"
#include "windows/vqsys_co.h"

const zarvo::package::ModuleTable &VQ200Modules()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The number in parentheses is the module key; for the TF classes it is the class
    // number less 3000, so TF3217 has 217, while 901 and 932 follow no such pattern.
    static const zarvo::package::ModuleTable table = {
        // zarvo::package::mdiWindow<TF3nnn>(nnn),
        zarvo::package::mdiWindow<TF3201>(201),
        zarvo::package::mdiWindow<TF3202>(202),
        zarvo::package::mdiWindow<TF3211>(211),
        zarvo::package::mdiWindow<TF3212>(212),
        zarvo::package::mdiWindow<TF3215>(215),
        zarvo::package::mdiWindow<TF3203>(203),
        zarvo::package::mdiWindow<TF3204>(204),
        zarvo::package::mdiWindow<TF3213>(213),
        zarvo::package::mdiWindow<TF3214>(214),
        zarvo::package::mdiWindow<TF3217>(217),
        zarvo::package::mdiWindow<TF3218>(218),
        zarvo::package::mdiWindow<TF3219>(219),
        zarvo::package::mdiWindow<TF3235>(235),
        zarvo::package::modalWindow<TF3242>(242),
        zarvo::package::mdiWindow<TF3252>(252),
        zarvo::package::mdiWindow<TF3253>(253),
        zarvo::package::mdiWindow<TF3254>(254),
        zarvo::package::mdiWindow<TF3255>(255),
        zarvo::package::mdiWindow<TF3256>(256),
        zarvo::package::mdiWindow<TF3263>(263),
        zarvo::package::mdiWindow<TF3273>(273),
        zarvo::package::mdiWindow<TF3281>(281),
        zarvo::package::mdiWindow<TF3282>(282),
        zarvo::package::mdiWindow<TF3283>(283),
        zarvo::package::mdiWindow<TF3299>(299),
        zarvo::package::mdiWindow<TF3241>(241),
        zarvo::package::modalWindow<Tvqsys_co>(901),
        zarvo::package::modalWindow<TVQCKS01>(932),
    };
    return table;
}

void VQProc2(const Trecord &record, QWidget *mainForm)
{
    const int moduleNo = record.moduleNo;
    // The checks come before openModule so that a refused request opens no window.
    if ((moduleNo == 217 || moduleNo == 219) && G_CKCOUNT_C()) {
        DISPINFO(QStringLiteral("系統檢測到您只登記一個倉庫,調拔功能必須存在多個倉庫方可使用!"), 5);
        return;
    }
    // Either flag refuses 256, whereas 217 and 219 look at G_CKCOUNT_C alone.
    if (moduleNo == 256 && (G_CKCOUNT_C() || G_CKCOUNT_R())) {
        DISPINFO(QStringLiteral("倉庫分布功能必須要有讀取兩個倉庫以上的權限才能執行!"), 5);
        return;
    }
    zarvo::package::openModule(VQ200Modules(), record, mainForm,
                               zarvo::package::UnknownModule::Ignore);
}
