/*
 * Brings the shell up and runs it. runMainBlock takes the running lock, makes the splash and
 * windows, lets InitSystem set them up, and then either starts the updater and ends or goes
 * through log-in to the event loop. InitSystem works in a fixed order: the settings files fill the
 * globals and the main window, NET picks the data server, and only then can the version query be
 * sent. What it learns about updates goes back through main.updateDue and main.updateCode.
 */
#include "startup.h"

#include "commandline.h"
#include "handover.h"
#include "logindialog.h"
#include "mainform.h"
#include "platform/kemo/ui/resourcelibrary.h"
#include "platform/kemo/ui/splash.h"
#include "version.h"

#include "common/adapter.h"
#include "common/dispinfo.h"
#include "common/runninglock.h"
#include "common/session_globals.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/dataop.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QThread>

namespace zarvo::shell {

QString shellProgramFolder() { return programFolder(); }

void InitSystem(TMainForm &main, TFrm_sys_Global &global, TFrm_Sys_Loading *splash,
                const QString &folder)
{
    // splash may be null; then the steps run without display.
    auto step = [splash](int n, const QString &text) {
        if (splash)
            splash->SetStep(n, text);
    };
    // 1.
    step(1, QStringLiteral("初始化參數!"));
    G_Debug() = false;
    G_Lang() = systemLanguageIsNot2052();
    // 2. The two channel clients are the framework's own objects (G_DBTCP, G_IDTcpClient).
    step(2, QStringLiteral("連接服務程序!"));
    // Starting values; in network mode the data channel may be redirected below to the last
    // server.
    G_DBTCP().setHost(QStringLiteral("127.0.0.1"));
    G_DBTCP().setPort(8601);
    G_IDTcpClient().setPort(8602);
    G_SqlTextRich().isSet = global.RichEdit1 != nullptr;
    G_SqlTextRich().tag = 100;

    // 3. ZARVO.DLL; values that cannot be read keep their defaults.
    step(3, QStringLiteral("配置參數"));
    const ShellSettings settings = loadShellSettings(settingsFilePath(folder));
    main.setSettings(settings, folder);
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationName(settings.appTitle);
    G_CoName() = settings.appTitle;
    main.setWindowTitle(settings.appTitle);
    G_inifielname() = settings.appIniFile;
    G_Debug() = settings.isDebug();
    // Only NET=1 is single-machine mode; any other number takes the network branch.
    g_net() = settings.net == 1;
    const bool firstStart = settings.connMode == 0;
    const bool checkUpdate = settings.update == 1;
    QString code = settings.updateYw;
    dbgridehshowmodal() = settings.dbgridehshowmodal;
    gcopyadd() = settings.gcopyadd;
    gdelete() = settings.gdel;
    // The log view is set before the handler is installed, so the first reported error already has
    // it.
    main.errorReporter().logView = global.RichEdit1;
    main.installErrorHandler();
    {
        // The built-in picture, replaced by LogoPngFileName when that file can be read.
        ResourceLibrary library;
        library.load(ResourceLibrary::defaultPath(folder));
        // The pixmap shares its data by reference count, so it stays valid after library is gone
        // at the end of the block.
        QPixmap logo = library.picture(QStringLiteral("LOAD"));
        if (!settings.logoPngFileName.isEmpty()) {
            const QString file = QDir(folder).filePath(settings.logoPngFileName);
            QPixmap own;
            if (QFile::exists(file) && own.load(file))
                logo = own;
        }
        main.setLogo(logo);
    }
    G_INILOCAONTM() = settings.locaOnTm;
    {
        // Unlike the logo there is no built-in substitute: without a readable file a null pixmap
        // is passed on with the link.
        QPixmap web;
        if (!settings.logoBmpWeb.isEmpty()) {
            const QString file = QDir(folder).filePath(settings.logoBmpWeb);
            if (QFile::exists(file))
                web.load(file);
        }
        main.setLinkImage(web, settings.logoBmpWebLink);
    }
    // The main window always uses the button bar, whatever MAINSKIN holds.
    const QString userFile = main.userSettingsPath();
    // Counted before the reading below: with LCOUNT=5 in the file, G_LCOUNT becomes 5 and
    // user.lcount is 6 once written.
    G_LCOUNT() = bumpStartCount(userFile);
    const UserSettings user = loadUserSettings(userFile);
    main.setToolPanelRolledUp(user.skinVisible);
    step(4, QStringLiteral("裝入必須的文件"));
    {
        QString sheet;
        if (!user.skinFile.isEmpty()) {
            QFile skin(QDir(folder).filePath(QStringLiteral("skin/") + user.skinFile));
            if (skin.open(QIODevice::ReadOnly))
                sheet = QString::fromUtf8(skin.readAll());
        }
        // Built-in skin: the default look.
        qApp->setStyleSheet(sheet);
    }
    // 4.
    QCoreApplication::processEvents();

    // 5.
    if (g_net()) {
        step(5, firstStart ? QStringLiteral("首次啟動數據庫,請等待幾秒鐘..")
                           : QStringLiteral("正在鏈接數據庫,請等待幾秒鐘.."));
        useInProcessServer(main.ensureDmServer());
        // Steps 6 and 7 only move the splash on; the server is attached above.
        step(6, QStringLiteral("啟動服務程序"));
        step(7, QStringLiteral("單機版環境設置"));
    } else {
        // Before the log-in the data channel points at the last server of the log-in dialog,
        // so that the version query reaches it. (The message receive queue belongs to the
        // message channel: chat and online users.)
        const ServerTarget last = parseServerBox(user.server);
        // An entry without a host, or one that names the single machine, keeps the starting host
        // and port.
        if (!last.host.isEmpty() && !last.singleMachine) {
            G_DBTCP().setHost(last.host);
            // A port in the server entry wins; otherwise DATAPORT counts, 8601 by default.
            G_DBTCP().setPort(last.port.value_or(settings.dataPort));
        }
        useTcpServer();
    }

    // 6. Version text.
    step(8, QStringLiteral("正在檢測版本更新....."));
    // Stays false when the check is off, or the version text or code is empty.
    main.updateDue = false;
    G_VER() = computeVersionText(folder);
    // 7.
    code = updateCode(code, G_Lang());
    // Kept because runMainBlock passes the same code to startUpdater.
    main.updateCode = code;
    // 8.
    if (checkUpdate && !G_VER().isEmpty() && !code.isEmpty()) {
        const QString info = versionQueryInfo(g_net(), GetAdapterAddress(0), GetLocalName(),
                                               G_VER());
        const QString answer = getintipadd(code, QString(), info, QStringLiteral("U"));
        main.updateDue = !answer.isEmpty() && isNewerVersion(answer, G_VER());
    }
    // 9. The wait window of long data calls is made by the data calls themselves.
    step(9, QStringLiteral("完成!準備等待客戶端登錄鏈接!"));
}

int runMainBlock(const QStringList &arguments)
{
    const QString folder = shellProgramFolder();
    // Held while the shell runs: the updater installs only when no program holds it.
    static RunningLock running;
    // Comes before anything is created, so the two early returns have nothing to free. The static
    // lock lasts until the process ends, not just this function.
    switch (enterProgramFolder(running, folder)) {
    case ProgramStart::Run:
        break;
    case ProgramStart::UpdateRunning:
        DISPINFO(QStringLiteral("系統正在更新程式,請稍後再開啟!"), 5);
        return 0;
    case ProgramStart::UpdateCutOff:   // the updater finishes the install first
        return 0;
    }
    // 1.
    auto *splash = new TFrm_Sys_Loading(ResourceLibrary::defaultPath(folder));
    splash->show();
    // 2.
    auto *main = new TMainForm;
    auto *global = new TFrm_sys_Global;
    // 3.
    splash->SetStep(0, QStringLiteral("正在檢查版本更新!"));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        main->setGeometry(screen->geometry());
    // 4.
    InitSystem(*main, *global, splash, folder);
    // 5.
    splash->hide();
    delete splash;
    // 6.
    replaceUpdater(folder);
    // 7.
    if (main->updateDue && startUpdater(folder, main->updateCode)) {
        // Reached only when the updater did start; if it cannot be started, the shell goes on to
        // the log-in instead.
        QThread::msleep(2000);
        main->close();
        delete main;
        delete global;
        return 0;
    }
    // 8.
    main->showLoginHook = [main, arguments] {
        // The hook stays in the window after its first call below, so it holds its own copy of
        // arguments.
        QString caption;
        if (!ShowLogin(main, arguments, &caption))
            return false;
        // An empty caption keeps the title from APP_Title.
        if (!caption.isEmpty()) {
            main->setWindowTitle(caption);
            QApplication::setApplicationName(caption);
        }
        return true;
    };
    if (!main->showLoginHook()) {
        main->close();
        delete main;
        delete global;
        return 0;
    }
    main->showMaximized();
    // 9.
    const int code = QApplication::exec();
    // main goes first because its error reporter points at global's RichEdit1; the early exits
    // keep the same order.
    delete main;
    delete global;
    return code;
}

} // namespace zarvo::shell
