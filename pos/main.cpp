// zarvoz: the point of sale. One per computer; splash, start-up, log-in, main window.
#include "pos/core/instancelock.h"
#include "pos/core/posapp.h"
#include "pos/ui/posmainform.h"

#include "common/dispinfo.h"
#include "platform/kemo/utils.h"
#include "platform/kemo/ui/resourcelibrary.h"
#include "platform/kemo/ui/splash.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    zarvo::pos::SingleInstanceLock lock;
    if (!lock.acquire()) {
        DISPINFO(zarvo::pos::secondInstanceText(), 5);   // "系統提示"
        return 0;
    }
    const QString folder = programFolder();
    auto *splash = new zarvo::ui::TFrm_Sys_Loading(zarvo::ui::ResourceLibrary::defaultPath(folder),
                                                  nullptr, QStringLiteral("load_pos"), QSize(450, 300));
    splash->show();
    app.processEvents();

    zarvo::pos::PosApp posApp(folder);
    zarvo::pos::TMainForm main(posApp);
    QString error;
    const bool started = posApp.InitSystem(
        [splash](int step, const QString &text) { splash->SetStep(step, text); }, &error);
    splash->hide();
    delete splash;
    if (!started) {
        DISPINFO(error, 4);
        return 1;
    }
    if (!main.ShowLogin())
        return 0;
    main.showMaximized();
    return app.exec();
}
