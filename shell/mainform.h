#pragma once
// The main window TMainForm: the MDI parent of the module windows, the module menu and the
// button bar, the status bar, MenuClick and its dispatch, log-off and closing.

#include "channels.h"
#include "errorreport.h"
#include "menumodel.h"
#include "shellsettings.h"

#include "platform/kemo/dataset.h"
#include "platform/kemo/globals.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QSet>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBox;
class QDockWidget;
class QTextEdit;

namespace zarvo {
class TDmServer;
namespace ui {
class ResourceLibrary;
}
}

namespace zarvo::shell {

using ui::ResourceLibrary;

// A package entry: (call record, main window).
using PackageEntry = std::function<void(const Trecord &record, QWidget *mainForm)>;

// The hidden global window: holds the log view of the data calls and errors.
class TFrm_sys_Global : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_sys_Global(QWidget *parent = nullptr);
    QTextEdit *RichEdit1 = nullptr;
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    QMdiArea *mdiArea() const { return m_mdi; }
    QMenu *fileMenu() const { return m_fileMenu; }
    QAction *logOffAction() const { return m_logOff; }
    QAction *onlineAction() const { return m_online; }
    QToolBox *buttonBar() const { return m_buttonBar; }
    QDockWidget *buttonDock() const { return m_dock; }
    QLabel *netStatusPanel() const { return m_netPanel; }
    QLabel *accountSetPanel() const { return m_accountPanel; }
    QLabel *mainPanel() const { return m_mainPanel; }
    QLabel *linkImage() const { return m_linkImage; }
    QLabel *hintPanel() const { return m_hintPanel; }
    QLabel *chatPanel() const { return m_chatPanel; }
    QWidget *favouritesSection() const { return m_favourites; }
    // The File menu's items by their text ("&4 計 算 器"); the hidden "收縮工具" too.
    QAction *fileAction(const QString &text) const;

    // ---- favourites ---------------------------------------------------------------------------
    // Section 0 from rows with mod_id and t: a copy of every enabled button-bar item of a ticked
    // module.
    void LoadFavourites(const zarvo::Dataset &rows);
    // "常用設定": the editor (made once), then section 0 again.
    void openFavouritesEditor();
    class tfrm_cy *favouritesEditor() const { return m_cy; }

    // ---- File menu --------------------------------------------------------------------------------
    void openHelp();
    void changePassword();
    // Starts [SYS] Calculator (program and arguments, no shell) unless ours still runs.
    void startCalculator();
    QProcess *calculator() const { return m_calc; }
    void openSettings();
    void openThemes();
    void sendMessage();
    void showAbout();
    // Single-machine installation: a newly mounted volume turns the support-chat panel black.
    void DeviceChanged(bool arrived);
    void pollVolumes();

    ErrorReporter &errorReporter() { return m_reporter; }
    // Network installation: the receive queue of the message channel (after the first log-in).
    ReceiveQueue *receiveQueue() const { return m_queue; }
    KeepAlive *keepAlive() const { return m_keepAlive.get(); }
    // Installs AppException as the application's handler of unexpected errors.
    void installErrorHandler();

    // Settings of the start-up (kept for the log-in dialog, the link image and closing).
    void setSettings(const ShellSettings &settings, const QString &programFolder);
    const ShellSettings &settings() const { return m_settings; }
    QString programFolder() const { return m_folder; }
    QString userSettingsPath() const;
    void setLogo(const QPixmap &picture);
    void setLinkImage(const QPixmap &picture, const QString &address);
    void setToolPanelRolledUp(bool rolledUp);

    // The update code and the update-due mark of the start-up.
    QString updateCode;
    bool updateDue = false;

    // The server module of a single-machine installation (owned by this window).
    TDmServer *dmServer() const { return m_dmServer; }
    // Creates it when there is none (single-machine log-in); false when it cannot be created.
    TDmServer *ensureDmServer();
    QString dataFolder() const;

    // ---- after log-in --------------------------------------------------------------------
    void InitAfterLogin(const QString &accountSetName, const QString &loginGuid,
                        const QString &param, const zarvo::Dataset &modules,
                        const zarvo::Dataset &rights, const QString &accountSetVersion);
    bool mayShow() const { return m_mayShow; }
    QString loginGuid() const { return m_loginGuid; }
    bool hasLoggedIn() const { return m_loggedInOnce; }
    const zarvo::Dataset &rights() const { return m_rights; }

    // ---- menu ---------------------------------------------------------------------------------
    // Menu and button bar from the module rows; once per process.
    void BuildMenu(const zarvo::Dataset &modules);
    bool menuBuilt() const { return m_menuBuilt; }
    // Every module item is enabled when the rights rows give a reader right.
    void EnableByRights();
    // The module items by number (menu actions and button-bar buttons carry the number as tag).
    QAction *moduleAction(int moduleNo) const;
    QList<QAction *> topLevelActions() const;

    // Opens a module as the menu does.
    void MenuClick(int moduleNo);
    // Dispatch table by package number (900 ProcSys, 100, 200, 600, 700); tests may replace one.
    void setPackageEntry(int dllId, PackageEntry entry);
    int packageCalls() const { return m_packageCalls; }

    // ---- log-off and closing ----------------------------------------------------------------------
    // Log-off: announces CLOSE, closes every module window, closes the log-in log and shows the
    // log-in dialog again (`showLogin` answers whether it logged in; empty: the real dialog).
    void LogOff();
    std::function<bool()> showLoginHook;
    void CloseLoginLog();
    void closeAllModuleWindows();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addSubMenu(QMenu *parent, const QVector<MenuNode> &children, QWidget *section,
                    ResourceLibrary &library);
    void setActiveSection(int index);
    void closeChannels();

    ShellSettings m_settings;
    QString m_folder;
    QMdiArea *m_mdi = nullptr;
    QMenu *m_fileMenu = nullptr;
    QAction *m_logOff = nullptr;
    QAction *m_online = nullptr;
    QAction *m_updateAction = nullptr;
    QDockWidget *m_dock = nullptr;
    QToolBox *m_buttonBar = nullptr;
    QLabel *m_netPanel = nullptr;
    QLabel *m_accountPanel = nullptr;
    QLabel *m_mainPanel = nullptr;
    QLabel *m_linkImage = nullptr;
    QLabel *m_hintPanel = nullptr;
    QLabel *m_chatPanel = nullptr;
    QWidget *m_favourites = nullptr;
    class tfrm_cy *m_cy = nullptr;
    QPointer<QProcess> m_calc;
    QSet<QString> m_volumes;
    ErrorReporter m_reporter;
    ReceiveQueue *m_queue = nullptr;
    std::unique_ptr<KeepAlive> m_keepAlive;
    std::unique_ptr<MessageReceiver> m_receiver;
    void stopChannelThreads();
    QString m_linkAddress;
    QPixmap m_logo;
    TDmServer *m_dmServer = nullptr;
    zarvo::Dataset m_rights;
    QHash<int, PackageEntry> m_entries;
    QHash<int, QAction *> m_moduleActions;
    QVector<QAction *> m_topActions;
    bool m_menuBuilt = false;
    bool m_mayShow = false;
    bool m_loggedInOnce = false;
    bool m_loggingOff = false;
    int m_packageCalls = 0;
    QString m_loginGuid;
};

// The data scope text of a rights row for the logged-in user.
QString dataScope(const zarvo::Dataset &rights);

} // namespace zarvo::shell
