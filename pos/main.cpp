// zarvoz: the point of sale. One per computer; splash, start-up, log-in, main window.
#include "pos/core/instancelock.h"
#include "pos/core/posapp.h"
#include "pos/ui/posmainform.h"
#include "pos/ui/tillservices.h"

#include "common/dispinfo.h"
#include "common/runninglock.h"
#include "platform/kemo/utils.h"
#include "platform/kemo/ui/resourcelibrary.h"
#include "platform/kemo/ui/qttranslations.h"
#include "platform/kemo/ui/splash.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    zarvo::ui::installQtTranslations(app);
    // Both lock objects are locals of main, so they stay in place until it returns, by whichever
    // path.
    zarvo::pos::SingleInstanceLock lock;
    if (!lock.acquire()) {
        DISPINFO(zarvo::pos::secondInstanceText(), 5);   // "系統提示"
        return 0;
    }
    const QString folder = programFolder();
    // Held while the till runs: the updater installs only when no program holds it.
    zarvo::RunningLock running;
    switch (zarvo::enterProgramFolder(running, folder)) {
    case zarvo::ProgramStart::Run:
        break;
    case zarvo::ProgramStart::UpdateRunning:
        DISPINFO(QStringLiteral("系統正在更新程式,請稍後再開啟!"), 5);
        return 0;
    case zarvo::ProgramStart::UpdateCutOff:   // the updater finishes the install first
        return 0;
    }
    auto *splash = new zarvo::ui::TFrm_Sys_Loading(zarvo::ui::ResourceLibrary::defaultPath(folder),
                                                  nullptr, QStringLiteral("load_pos"), QSize(450, 300));
    splash->show();
    // The event loop starts only at app.exec(), so pending events are handled by hand here to get
    // the splash drawn before the start-up work occupies this thread.
    app.processEvents();

    // Declared before the form that is built on it, so it is destroyed after that form.
    zarvo::pos::PosApp posApp(folder);
    zarvo::pos::TMainForm main(posApp);
    QString error;
    // The callback holds the raw splash pointer, so the splash is deleted only once InitSystem has
    // returned. The result waits in `started` so that the splash is gone before a failure message
    // appears.
    const bool started = posApp.InitSystem(
        [splash](int step, const QString &text) { splash->SetStep(step, text); }, &error);
    splash->hide();
    delete splash;
    if (!started) {
        DISPINFO(error, 4);
        return 1;
    }
    main.setActions(std::make_unique<zarvo::pos::TillServices>(main));
    if (!main.ShowLogin())
        return 0;
    main.showMaximized();
    return app.exec();
}
