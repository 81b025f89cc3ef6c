/*
 * Builds the main window of the shell and runs its session from log-in to closing. InitAfterLogin
 * takes over the module and rights rows, builds the menus and the tool panel once, enables them by
 * rights and, in the network edition, starts the message channel. A click on a menu item or button
 * arrives in MenuClick, which checks the rights row, fills the global record and calls the package
 * entry registered for the row's dll_id. LogOff and closeEvent take this down in a fixed order:
 * channels first, then windows and the log-in record. A true g_net() means the single-machine
 * edition throughout.
 */
#include "mainform.h"

#include "accountsets.h"
#include "autobackup.h"
#include "chat.h"
#include "favourites.h"
#include "personalsettings.h"
#include "uploaddb.h"
#include "platform/kemo/ui/resourcelibrary.h"

#include "common/adapter.h"
#include "common/cipher.h"
#include "common/dispinfo.h"
#include "common/frame.h"
#include "common/session_globals.h"
#include "common/silentabort.h"
#include "modules/base_data/vq100.h"
#include "modules/retail/vq700.h"
#include "modules/settlement/vq_cw.h"
#include "modules/trade/vq200.h"
#include "platform/admin/adminprocedures.h"
#include "platform/admin/packageentry.h"
#include "platform/admin/procsys.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/params.h"
#include "platform/kemo/ui/guard.h"
#include "platform/kemo/ui/setpassword.h"
#include "platform/kemo/ui/splash.h"
#include "common/inifile.h"
#include "platform/kemo/utils.h"
#include "platform/server/backup.h"
#include "platform/server/dmserver.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QScrollArea>
#include <QStatusBar>
#include <QTextEdit>
#include <QStorageInfo>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace zarvo::shell {

namespace {

// Dynamic property with the module number on menu actions, tool buttons and section pages; rights
// and favourites find their items through it.
const char *const kTag = "tag";

QString rightText(const zarvo::Dataset &rights, int row, const char *column)
{
    const int index = rights.fieldIndex(QLatin1String(column));
    // A missing column and a NULL both give empty text, so the callers treat either as a right
    // that is not granted.
    if (index < 0)
        return {};
    const QVariant value = rights.value(row, index);
    return value.isNull() ? QString() : value.toString();
}

int rightsRowOf(const zarvo::Dataset &rights, int moduleNo)
{
    const int column = rights.fieldIndex(QStringLiteral("MOD_ID"));
    if (column < 0)
        return -1;
    for (int row = 0; row < rights.rowCount(); ++row) {
        bool ok = false;
        // Compared as numbers, so " 0901 " matches 901. Text that is no number is skipped, and the
        // first matching row wins.
        const int id = rights.value(row, column).toString().trimmed().toInt(&ok);
        if (ok && id == moduleNo)
            return row;
    }
    return -1;
}

bool rowHasReadRight(const zarvo::Dataset &rights, int row)
{
    // The row test comes first: rightsRowOf answers -1 for an unknown module, which must not reach
    // the dataset.
    return row >= 0
           && hasReadRight(rightText(rights, row, "Reader_all"), rightText(rights, row, "Reader_bm"),
                           rightText(rights, row, "Reader_me"));
}

// Restores the cursor and the redrawing of the child area on every path out of MenuClick.
class ClickGuard {
public:
    // Without freezing the pointer stays null, and the destructor then only resets the cursor.
    ClickGuard(QMdiArea *area, bool freeze) : m_area(freeze ? area : nullptr)
    {
        if (m_area)
            m_area->setUpdatesEnabled(false);
    }
    ~ClickGuard()
    {
        if (m_area) {
            m_area->setUpdatesEnabled(true);
            m_area->update();
        }
        // Empties the whole cursor stack, since a module that left by an exception may have set
        // several wait cursors without restoring them.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }

private:
    // Turns null by itself if the area is destroyed while the module runs.
    QPointer<QMdiArea> m_area;
};

} // namespace

QString dataScope(const zarvo::Dataset &rights)
{
    // Works on the current row, so the caller must set it first, as MenuClick does.
    if (rights.isEmpty() || rights.currentRow() < 0)
        return {};
    const int row = rights.currentRow();
    return rightsScope(rightText(rights, row, "Reader_all"), rightText(rights, row, "Reader_bm"),
                       rightText(rights, row, "Reader_me"), G_UserId());
}

TFrm_sys_Global::TFrm_sys_Global(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Frm_sys_Global"));
    setWindowTitle(QStringLiteral("系統日誌"));
    auto *layout = new QVBoxLayout(this);
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setReadOnly(true);
    RichEdit1->setProperty(kTag, 100);
    layout->addWidget(RichEdit1);
    resize(640, 400);
}

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MDIArea"));
    m_mdi->setViewMode(QMdiArea::SubWindowView);
    setCentralWidget(m_mdi);

    m_fileMenu = menuBar()->addMenu(QStringLiteral("文件(&0)"));
    m_fileMenu->setObjectName(QStringLiteral("N_File"));
    // `slot` is a pointer to a member function without arguments. The call runs inside
    // ui::guarded, as do the other entries that do real work.
    auto item = [this](const char *text, QKeySequence key, auto slot) {
        QAction *action = m_fileMenu->addAction(QString::fromUtf8(text));
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, [this, slot] { ui::guarded([this, slot] { (this->*slot)(); }); });
        return action;
    };
    item("&0 幫    助", QKeySequence(Qt::Key_F1), &TMainForm::openHelp);
    m_logOff = item("&1 登    出", QKeySequence(Qt::CTRL | Qt::Key_L), &TMainForm::LogOff);
    item("&2 密碼更改", QKeySequence(Qt::CTRL | Qt::Key_K), &TMainForm::changePassword);
    item("&3 個性設定", QKeySequence(Qt::CTRL | Qt::Key_G), &TMainForm::openSettings);
    item("&4 計 算 器", QKeySequence(Qt::CTRL | Qt::Key_H), &TMainForm::startCalculator);
    item("&5 留    言", QKeySequence(Qt::CTRL | Qt::Key_S), &TMainForm::sendMessage);
    m_online = m_fileMenu->addAction(QStringLiteral("&6 在    線"));
    m_online->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(m_online, &QAction::triggered, this, [] {
        ui::guarded([] {
            // The item is also disabled after a log-in without a message channel; this test covers
            // the single-machine edition if it is triggered earlier.
            if (g_net()) {
                DISPINFO(QStringLiteral("此功能僅提供給網絡版!"), 5);
                return;
            }
            openOnlineUsers();
        });
    });
    item("&7 主    題", QKeySequence(Qt::CTRL | Qt::Key_I), &TMainForm::openThemes);
    item("&8 關    於", QKeySequence(), &TMainForm::showAbout);
    m_updateAction = m_fileMenu->addAction(QStringLiteral("&U 更    新"));
    connect(m_updateAction, &QAction::triggered, this, [this] {
        // The updater is started without arguments; the shell makes way for it.
        QProcess::startDetached(QDir(m_folder).filePath(QStringLiteral("zarvou")), {}, m_folder);
        close();
    });
    QAction *quit = m_fileMenu->addAction(QStringLiteral("&9 退    出"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, &QWidget::close);
    // Hidden: rolls the tool panel up or down.
    QAction *roll = new QAction(QStringLiteral("收縮工具"), this);
    // Belongs to the window and to no menu, so it is reached by its shortcut alone; fileAction
    // looks through the window's own actions to find it.
    roll->setObjectName(QStringLiteral("RollToolPanel"));
    roll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    // isHidden() is false while the panel is shown, so the negation asks for rolling up, and the
    // next press brings it back.
    connect(roll, &QAction::triggered, this, [this] { setToolPanelRolledUp(!m_dock->isHidden()); });
    addAction(roll);

    m_linkImage = new QLabel(this);
    m_linkImage->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal; eventFilter handles the mouse release for this label and for
    // the chat panel.
    m_linkImage->installEventFilter(this);
    menuBar()->setCornerWidget(m_linkImage, Qt::TopRightCorner);

    m_dock = new QDockWidget(QStringLiteral("功能導航"), this);
    m_dock->setObjectName(QStringLiteral("ButtonBarDock"));
    m_dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetClosable);
    m_buttonBar = new QToolBox(m_dock);
    m_buttonBar->setObjectName(QStringLiteral("ButtonBar"));
    m_favourites = new QWidget(m_buttonBar);
    m_favourites->setObjectName(QStringLiteral("Favourites"));
    auto *favouritesLayout = new QVBoxLayout(m_favourites);
    favouritesLayout->setContentsMargins(5, 4, 4, 4);
    favouritesLayout->setSpacing(10);
    favouritesLayout->setAlignment(Qt::AlignTop);
    m_favourites->setToolTip(QStringLiteral("鼠標右鍵進行常用設定"));
    m_favourites->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_favourites, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        QAction *edit = menu.addAction(QStringLiteral("常用設定"));
        if (menu.exec(m_favourites->mapToGlobal(at)) == edit)
            ui::guarded([this] { openFavouritesEditor(); });
    });
    // The favourites are page 0. The loops over module sections therefore start at 1, and nothing
    // may be inserted before this page.
    m_buttonBar->addItem(m_favourites, QStringLiteral("常用功能"));
    m_buttonBar->setItemToolTip(0, QStringLiteral("鼠標右鍵進行常用設定"));
    connect(m_buttonBar, &QToolBox::currentChanged, this, &TMainForm::setActiveSection);
    m_dock->setWidget(m_buttonBar);
    m_dock->setMinimumWidth(180);
    addDockWidget(Qt::LeftDockWidgetArea, m_dock);

    m_netPanel = new QLabel(this);
    m_netPanel->setObjectName(QStringLiteral("NetStatus"));
    m_accountPanel = new QLabel(this);
    m_accountPanel->setObjectName(QStringLiteral("AccountSetPanel"));
    m_mainPanel = new QLabel(this);
    m_mainPanel->setObjectName(QStringLiteral("MainPanel"));
    m_hintPanel = new QLabel(this);
    m_hintPanel->setObjectName(QStringLiteral("HintPanel"));
    m_hintPanel->setMinimumWidth(160);
    m_chatPanel = new QLabel(QStringLiteral("點擊QQ咨詢"), this);
    m_chatPanel->setObjectName(QStringLiteral("ChatPanel"));
    m_chatPanel->setCursor(Qt::PointingHandCursor);
    m_chatPanel->installEventFilter(this);
    statusBar()->addWidget(m_hintPanel);
    statusBar()->addWidget(m_netPanel);
    statusBar()->addWidget(m_chatPanel);
    statusBar()->addWidget(m_accountPanel);
    // The stretch of 1 gives this panel the width the others leave over.
    statusBar()->addWidget(m_mainPanel, 1);

    // Disk arrival: the mounted volumes, every 2 s.
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        m_volumes.insert(volume.rootPath());
    auto *volumes = new QTimer(this);
    connect(volumes, &QTimer::timeout, this, &TMainForm::pollVolumes);
    volumes->start(2000);
    m_mdi->setViewMode(QMdiArea::TabbedView);
    m_mdi->setTabsClosable(true);
    m_mdi->setTabsMovable(true);
    m_mdi->setDocumentMode(true);

    // Keyed by the dll_id of the rights rows, not by module number; setPackageEntry replaces or
    // adds an entry.
    m_entries.insert(900, [](const Trecord &r, QWidget *w) { ProcSys(r, w); });
    m_entries.insert(100, [](const Trecord &r, QWidget *w) { VQProc1(r, w); });
    m_entries.insert(200, [](const Trecord &r, QWidget *w) { VQProc2(r, w); });
    m_entries.insert(600, [](const Trecord &r, QWidget *w) { VQProc6(r, w); });
    m_entries.insert(700, [](const Trecord &r, QWidget *w) { VQProc7(r, w); });
}

TMainForm::~TMainForm()
{
    // The receiver works on m_queue and the keep-alive calls back into this window, so both stop
    // before anything they use is torn down.
    stopChannelThreads();
    // Module windows go before the server module that their data calls might still use.
    closeAllModuleWindows();
    if (m_dmServer) {
        // The data access must let go of the server before it is deleted, or it would keep a
        // dangling pointer.
        useInProcessServer(nullptr);
        delete m_dmServer;
        m_dmServer = nullptr;
    }
}

void TMainForm::setSettings(const ShellSettings &settings, const QString &programFolder)
{
    m_settings = settings;
    m_folder = programFolder;
    setChatSettingsFile(settingsFilePath(programFolder));
}

QString TMainForm::userSettingsPath() const
{
    // The global name wins once it is filled; until then the name from the shell settings is used.
    return userSettingsFilePath(m_folder, G_inifielname().isEmpty() ? m_settings.appIniFile
                                                                    : G_inifielname());
}

void TMainForm::setLogo(const QPixmap &picture)
{
    m_logo = picture;
    if (picture.isNull()) {
        m_mdi->setBackground(QBrush(QColor(0x6d, 0x8f, 0xbf)));
        return;
    }
    // The picture is fitted into 600 x 400 and centred on a coloured canvas. An 800 x 800 logo
    // shrinks to 400 x 400 and is drawn at (400, 200).
    QPixmap canvas(1200, 800);
    canvas.fill(QColor(0x6d, 0x8f, 0xbf));
    {
        // The inner block ends the painter before the canvas is turned into a brush.
        QPainter painter(&canvas);
        const QPixmap scaled = picture.scaled(600, 400, Qt::KeepAspectRatio);
        painter.drawPixmap((canvas.width() - scaled.width()) / 2,
                           (canvas.height() - scaled.height()) / 2, scaled);
    }
    m_mdi->setBackground(QBrush(canvas));
}

void TMainForm::setLinkImage(const QPixmap &picture, const QString &address)
{
    if (!picture.isNull())
        m_linkImage->setPixmap(picture.scaledToHeight(20, Qt::SmoothTransformation));
    // An empty address keeps the former one, while a null picture hides the label.
    if (!address.isEmpty())
        m_linkAddress = address;
    m_linkImage->setToolTip(m_linkAddress);
    m_linkImage->setVisible(!picture.isNull());
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_chatPanel && event->type() == QEvent::MouseButtonRelease) {
        // Only web addresses; none is built in.
        const QUrl url(IniFile(settingsFilePath(m_folder))
                           .readString(QStringLiteral("SYS"), QStringLiteral("SupportChatUrl"), QString())
                           .trimmed());
        if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
            QDesktopServices::openUrl(url);
        // The release is used up here even when no usable address is set.
        return true;
    }
    if (watched == m_linkImage && event->type() == QEvent::MouseButtonRelease
        && !m_linkAddress.isEmpty()) {
        // Only web addresses: the setting must not start programs or open local files.
        const QUrl url = QUrl::fromUserInput(m_linkAddress);
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            QDesktopServices::openUrl(url);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::setToolPanelRolledUp(bool rolledUp)
{
    m_dock->setVisible(!rolledUp);
}

QString TMainForm::dataFolder() const
{
    return QDir(m_folder).filePath(QStringLiteral("data"));
}

TDmServer *TMainForm::ensureDmServer()
{
    // Created at the first request and shared from then on; later changes of folder or ports do
    // not reach an existing module.
    if (m_dmServer)
        return m_dmServer;
    m_dmServer = new TDmServer(this);
    m_dmServer->setDataDir(dataFolder());
    m_dmServer->setNewestVersion(QString());
    zarvo::admin::registerAdminProcedures(*m_dmServer);
    registerBackupProcedure(*m_dmServer);
    // The channel listeners of the single-machine installation, for the point of sale of this
    // computer; a port in use leaves the shell working in process.
    QString error;
    // A failure is only logged, and the module is returned all the same.
    if (!m_dmServer->listen(quint16(m_settings.dataPort), quint16(m_settings.msgPort), &error))
        qWarning("zarvoc: the server module does not listen: %s", qPrintable(error));
    return m_dmServer;
}

// ---- after log-in --------------------------------------------------------------------------------

void TMainForm::InitAfterLogin(const QString &accountSetName, const QString &loginGuid,
                               const QString &param, const zarvo::Dataset &modules,
                               const zarvo::Dataset &rights, const QString &accountSetVersion)
{
    m_mayShow = true;
    m_loginGuid = loginGuid;
    LoadParams(param);
    // A copy, so the rights stay valid for later menu clicks after the caller's dataset is gone.
    m_rights.copyFrom(rights);
    // The report right hangs on the "modify" column of module 901; without such a row it is off.
    const int row901 = rightsRowOf(m_rights, 901);
    G_Report() = row901 >= 0 && rightText(m_rights, row901, "modify").trimmed() == QLatin1String("1");

    // Menus survive a log-off. A second user gets the same items, and EnableByRights alone adapts
    // them to the new rights, so it must run after every log-in.
    if (!m_menuBuilt)
        BuildMenu(modules);
    EnableByRights();

    m_accountPanel->setText(QStringLiteral("帳套【") + accountSetName + QStringLiteral("】"));
    QPalette palette = m_accountPanel->palette();
    palette.setColor(QPalette::WindowText, accountSetColour(accountSetVersion));
    m_accountPanel->setPalette(palette);
    const bool single = g_net();
    m_mainPanel->setText(QStringLiteral("進銷存期間【") + G_JTdate().toString(QStringLiteral("yyyy-MM"))
                         + QStringLiteral("】") + QStringLiteral("登錄") + QStringLiteral("【")
                         + G_UserId() + QLatin1Char('/') + G_UserName() + QStringLiteral("】")
                         + QStringLiteral("服務器")
                         + (single ? QStringLiteral("【單機版】")
                                   : QStringLiteral("【") + G_Server() + QStringLiteral("】"))
                         + QStringLiteral("版本") + QStringLiteral("【") + G_CheckPXLN()
                         + QLatin1Char('.') + G_VER() + QStringLiteral("】"));

    // A channel tag of 2 rules out messages even in the network edition.
    const bool messageChannel = !single && G_IDTcpClient().tag() != 2;
    m_online->setEnabled(messageChannel);
    if (messageChannel) {
        G_IDTcpClient().setPort(G_IndyTcpPort());
        G_IDTcpClient().setHost(G_Server());
        G_POS() = QString();
        // A new identifier for each log-in, set before the announcement below sends it.
        G_guid() = GetnewCName();
        try {
            TCPsend(G_DBTCP(), QStringLiteral("Connect"), G_UserId() + QLatin1Char(' ') + G_UserName(),
                    G_DbName() + QLatin1Char(' ') + G_VER(), QString::number(G_IDTcpClient().tag()),
                    EnCryptStr(GetAdapterAddress(0), announcementKey()), QString(), G_guid());
        } catch (const SilentAbort &) {
            // The keep-alive announces again once the channel is back.
        }
        // Queue, receiver and keep-alive are created once and reused after a log-off, which stops
        // the threads but keeps the objects.
        if (!m_queue) {
            m_queue = new ReceiveQueue(this);
            m_queue->onUser = showOnlineUsers;
            m_queue->onMsg = showReceivedMessage;
        }
        if (!m_receiver)
            m_receiver = std::make_unique<MessageReceiver>(G_IDTcpClient(), *m_queue);
        if (!m_keepAlive) {
            m_keepAlive = std::make_unique<KeepAlive>(G_DBTCP(), G_IDTcpClient());
            // A status call may still wait in the event queue when the window is destroyed; the
            // guarded pointer then reads null and the call does nothing.
            QPointer<TMainForm> self(this);
            m_keepAlive->onStatus = [self](bool lost, const QString &text) {
                // Queued on the application object so that the labels are changed in the user
                // interface thread, whichever thread reports the status.
                QMetaObject::invokeMethod(qApp, [self, lost, text] {
                    if (!self)
                        return;
                    QPalette palette = self->m_netPanel->palette();
                    palette.setColor(QPalette::WindowText, lost ? Qt::blue : Qt::black);
                    self->m_netPanel->setPalette(palette);
                    self->m_netPanel->setText(text);
                }, Qt::QueuedConnection);
            };
            // Brings the receiver back when the message client has connected again. This is why
            // stopChannelThreads stops the keep-alive first.
            m_keepAlive->onMessageClientConnected = [this] { m_receiver->ensureRunning(); };
        }
        // Started after both callbacks are set, so no report is lost and none meets a half-filled
        // object.
        m_keepAlive->start();
        deliverWaitingMessages(*m_queue, G_UserId());
    }
    // Tells closeEvent that a log-in record may be open; it stays set after a log-off.
    m_loggedInOnce = true;
    floginflag() = true;
    if (single) {
        const QString settingsPath = settingsFilePath(m_folder);
        if (AutoBackup(settingsPath)) {
            auto *upload = new TFrm_SYS_UpdateDB(loadBackupSettings(settingsPath));
            // Nobody keeps a pointer to this window, so it deletes itself when closed.
            upload->setAttribute(Qt::WA_DeleteOnClose);
            upload->show();
            upload->start();
        }
    }
}

// ---- menu ------------------------------------------------------------------------------------------

void TMainForm::BuildMenu(const zarvo::Dataset &modules)
{
    m_menuBuilt = true;
    ResourceLibrary library;
    if (!library.load(ResourceLibrary::defaultPath(m_folder)))
        return;
    QVector<ModuleRow> rows;
    for (int row = 0; row < modules.rowCount(); ++row) {
        // A column that the dataset lacks gives empty text instead of an invalid index.
        auto text = [&](const char *column) {
            const int index = modules.fieldIndex(QLatin1String(column));
            return index < 0 ? QString() : modules.value(row, index).toString().trimmed();
        };
        rows.append({text("mod_id"), text("main_id"), modules.value(row, QStringLiteral("chs_name"))
                                                        .toString(),
                     text("Hint")});
    }
    const QVector<MenuNode> tree = buildMenuTree(rows);
    // Position in the menu bar, counted from 1 because the File menu is 0. With the File menu
    // alone, size is 1 and the first section is appended; the next has k = 2 and size 2 and is
    // appended too. Menus already behind File would be pushed to the right.
    int k = 1;
    for (const MenuNode &top : tree) {
        auto *section = new QWidget(m_buttonBar);
        auto *layout = new QVBoxLayout(section);
        layout->setContentsMargins(30, 4, 4, 4);
        layout->setSpacing(10);
        layout->setAlignment(Qt::AlignTop);
        auto *scroll = new QScrollArea(m_buttonBar);
        scroll->setWidget(section);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setProperty(kTag, top.modId.toInt());
        m_buttonBar->addItem(scroll, QIcon(), top.buttonText);

        auto *menu = new QMenu(top.caption, this);
        menu->menuAction()->setProperty(kTag, top.modId.toInt());
        const QList<QAction *> bar = menuBar()->actions();
        if (k < bar.size())
            menuBar()->insertMenu(bar.at(k), menu);
        else
            menuBar()->addMenu(menu);
        // EnableByRights walks the menus through this list.
        m_topActions.append(menu->menuAction());
        addSubMenu(menu, top.children, section, library);
        ++k;
    }
    // Gives the new pages their icons and margins, which depend on the page that is open now.
    setActiveSection(m_buttonBar->currentIndex());
    library.release();
}

void TMainForm::addSubMenu(QMenu *parent, const QVector<MenuNode> &children, QWidget *section,
                           ResourceLibrary &library)
{
    // Calls itself for submenus but passes the same section on, so the tool panel shows all levels
    // as one flat column while the menu keeps its nesting.
    for (const MenuNode &node : children) {
        if (node.separator) {
            parent->addSeparator();
            continue;
        }
        const int moduleNo = node.modId.toInt();
        auto *button = new QToolButton(section);
        button->setText(node.buttonText);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setProperty(kTag, moduleNo);
        button->setToolTip(node.hint);
        button->setStyleSheet(QStringLiteral("QToolButton{padding:3px; text-align:left;}"));
        section->layout()->addWidget(button);

        QAction *action = nullptr;
        if (!node.children.isEmpty()) {
            QMenu *sub = parent->addMenu(node.caption);
            action = sub->menuAction();
            addSubMenu(sub, node.children, section, library);
            // The button of a group serves as a heading. The property tells EnableByRights and
            // LoadFavourites to leave it out, whatever rights its number has.
            button->setEnabled(false);
            button->setProperty("hasChildren", true);
        } else {
            action = parent->addAction(node.caption);
            connect(action, &QAction::triggered, this,
                    [this, moduleNo] { ui::guarded([this, moduleNo] { MenuClick(moduleNo); }); });
            // Icons are named by module: "242" asks for "I242".
            button->setIcon(library.icon(QLatin1Char('I') + node.modId));
            connect(button, &QToolButton::clicked, this,
                    [this, moduleNo] { ui::guarded([this, moduleNo] { MenuClick(moduleNo); }); });
        }
        action->setProperty(kTag, moduleNo);
        action->setStatusTip(node.hint);
        // When a module occurs twice, moduleAction answers with the first item.
        if (!m_moduleActions.contains(moduleNo))
            m_moduleActions.insert(moduleNo, action);
    }
}

void TMainForm::setActiveSection(int index)
{
    ResourceLibrary library;
    library.load(ResourceLibrary::defaultPath(m_folder));
    // With page 2 open, page 1 gets "S2", page 2 gets "S0" and page 3 gets "S4".
    for (int i = 1; i < m_buttonBar->count(); ++i) {
        // The active section shows image 0 and margin 10, the others image k + 1 and margin 30.
        m_buttonBar->setItemIcon(i, library.icon(QStringLiteral("S%1").arg(i == index ? 0 : i + 1)));
        if (auto *scroll = qobject_cast<QScrollArea *>(m_buttonBar->widget(i)))
            if (QWidget *section = scroll->widget())
                if (QLayout *layout = section->layout())
                    layout->setContentsMargins(i == index ? 10 : 30, 4, 4, 4);
    }
}

void TMainForm::EnableByRights()
{
    for (QAction *top : std::as_const(m_topActions)) {
        if (!top->menu())
            continue;
        // Reaches the direct items of each top menu, where a submenu counts as one item by its own
        // number. Deeper items are not switched here; MenuClick checks their rights when they are
        // chosen.
        for (QAction *item : top->menu()->actions()) {
            if (item->isSeparator())
                continue;
            const int row = rightsRowOf(m_rights, item->property(kTag).toInt());
            item->setEnabled(rowHasReadRight(m_rights, row));
        }
    }
    for (int i = 1; i < m_buttonBar->count(); ++i) {
        QWidget *page = m_buttonBar->widget(i);
        // The search is recursive because the buttons sit in the section widget inside the scroll
        // area.
        for (QToolButton *button : page->findChildren<QToolButton *>()) {
            if (button->property("hasChildren").toBool()) {
                button->setEnabled(false);
                continue;
            }
            const int row = rightsRowOf(m_rights, button->property(kTag).toInt());
            button->setEnabled(rowHasReadRight(m_rights, row));
        }
    }
}

// Null for a module that has no menu item.
QAction *TMainForm::moduleAction(int moduleNo) const { return m_moduleActions.value(moduleNo); }

QList<QAction *> TMainForm::topLevelActions() const { return m_topActions.toList(); }

void TMainForm::setPackageEntry(int dllId, PackageEntry entry)
{
    m_entries.insert(dllId, std::move(entry));
}

void TMainForm::MenuClick(int moduleNo)
{
    // A module has one window at most through this path: a second click brings the open one
    // forward without calling the package or touching the global record.
    if (QMdiSubWindow *open = package::findModuleWindow(this, moduleNo)) {
        if (open->isMinimized())
            open->showNormal();
        m_mdi->setActiveSubWindow(open);
        open->raise();
        return;
    }
    const int row = rightsRowOf(m_rights, moduleNo);
    // Checked here although items are disabled by rights, because the call can also come from a
    // nested item or another caller.
    if (m_rights.isEmpty() || row < 0) {
        DISPINFO(QStringLiteral("無此模塊權限記錄!"), 5);
        return;
    }
    // dataScope below reads the current row.
    m_rights.setCurrentRow(row);
    const int dllId = rightText(m_rights, row, "dll_id").trimmed().toInt();
    const QString scope = dataScope(m_rights);
    // An empty scope means that none of the three reader columns grants anything.
    if (scope.isEmpty()) {
        DISPINFO(QStringLiteral("您沒有權限運行此模塊!"), 5);
        return;
    }
    // A right counts only when the column holds exactly "1" after trimming; NULL, empty and a
    // missing column all mean no.
    auto one = [&](const char *column) {
        return rightText(m_rights, row, column).trimmed() == QLatin1String("1");
    };
    // The global record is filled completely before the call, so nothing of the module opened
    // before remains in these fields.
    Trecord &record = G_record();
    record.rights.New = one("new");
    record.rights.modify = one("modify");
    record.rights.deleted = one("deleted");
    record.rights.printed = one("printed");
    record.rights.excel = one("excel");
    record.rights.ot2 = one("ot2");
    record.rights.ot1 = one("ot1");
    record.rights.ot3 = one("ot3");
    record.rights.scope = scope;
    const QString text = QString::number(moduleNo);
    record.moduleText = text;
    record.Param2 = rightText(m_rights, row, "Param2");
    record.Param3 = rightText(m_rights, row, "Param3");
    record.Param4 = rightText(m_rights, row, "Param4");
    record.Param5 = rightText(m_rights, row, "Param5");
    record.Param6 = rightText(m_rights, row, "Param6");
    record.moduleText2 = text;
    record.moduleNo = moduleNo;

    // For these modules the child area is not frozen, so it keeps painting while they run.
    static const QList<int> modal = {242, 781, 901, 931, 932};
    {
        // Its scope ends right after the entry returns, so redrawing is on again before the
        // queries below.
        ClickGuard guard(m_mdi, !modal.contains(moduleNo));
        PackageEntry entry;
        // Package 900 runs in every edition, the others only when the edition is "3". With dll_id
        // 200 and edition "2" the entry stays empty and nothing opens.
        if (dllId == 900 || G_CheckPXLN() == QLatin1String("3"))
            entry = m_entries.value(dllId);
        if (entry) {
            ++m_packageCalls;
            // The entry gets a copy: a module that leads to another MenuClick would otherwise see
            // its own rights overwritten in the global record.
            const Trecord copy = record;
            entry(copy, this);
        }
    }
    if (moduleNo == 242) {
        zarvo::Dataset co;
        // Module 242 may have moved the period end, so the global date is read again. left(10)
        // cuts "2024-05-31 00:00:00" down to the date that the ISO format expects; after a failed
        // query the old date stays.
        if (opensql(co, QStringLiteral("100"), QStringLiteral("SELECT CK_END_DATE FROM SYS_CO")))
            G_JTdate() = QDate::fromString(co.text(QStringLiteral("CK_END_DATE")).left(10),
                                           Qt::ISODate);
    } else if (moduleNo == 901) {
        zarvo::Dataset co;
        // The same for module 901 and the global parameters.
        if (opensql(co, QStringLiteral("100"), QStringLiteral("SELECT param FROM SYS_CO")))
            LoadParams(co.text(QStringLiteral("param")));
    }
}

// ---- log-off and closing ---------------------------------------------------------------------------

void TMainForm::stopChannelThreads()
{
    // The order matters: a keep-alive that still runs could start the receiver again.
    if (m_keepAlive)
        m_keepAlive->stop();
    if (m_receiver)
        m_receiver->stop();
}

void TMainForm::closeChannels()
{
    // The threads use the same two clients, so they must be at rest before CLOSE goes out and the
    // connections end.
    stopChannelThreads();
    for (TcpCommandClient *client : {&G_IDTcpClient(), &G_DBTCP()}) {
        if (!client->connected())
            continue;
        // A failed farewell is ignored, and the client is disconnected all the same.
        try {
            TCPsend(*client, QStringLiteral("CLOSE"));
        } catch (const SilentAbort &) {
        }
        client->disconnect();
    }
}

void TMainForm::closeAllModuleWindows()
{
    closeChatWindows();
    // The destructor also comes through here, hence the test.
    if (!m_mdi)
        return;
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    // Newest first, so a window opened from another goes before it. The list is a copy, and
    // deleting windows does not disturb the loop.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QMdiSubWindow *window = *it;
        window->close();
        delete window;   // closing may be refused by a window with unsaved input: log-off wins
    }
}

void TMainForm::CloseLoginLog()
{
    // The record is written only through the server module in this process with its database open,
    // so this must run before closeDb().
    if (m_loginGuid.isEmpty() || !m_dmServer || !m_dmServer->isDbOpen())
        return;
    // The guid finds the row of this session; the update stamps the end time and clears the guid.
    ExecSql(ErrorDisplay::ByCaller, QString(), QString(), QStringLiteral("PASS"),
            QStringLiteral("update sys_log_login set guid=null,enddate=getdate() where guid=")
                + quoted(m_loginGuid));
    // A log-off followed by closing the window therefore does not write the end a second time.
    m_loginGuid.clear();
}

void TMainForm::LogOff()
{
    // The log-in dialog below runs its own event loop, in which a second log-off could be
    // triggered.
    if (m_loggingOff)
        return;
    m_loggingOff = true;
    m_logOff->setEnabled(false);
    floginflag() = false;
    // Messages stop before the windows go, and the log-in record is closed last because module
    // windows may still use the database while closing.
    closeChannels();
    closeAllModuleWindows();
    if (g_net())
        CloseLoginLog();
    // Without a hook this counts as a refused log-in, and the shell closes.
    const bool loggedIn = showLoginHook ? showLoginHook() : false;
    m_logOff->setEnabled(true);
    m_loggingOff = false;
    if (!loggedIn) {
        // The database goes first; CloseLoginLog in closeEvent then finds it closed and does
        // nothing.
        if (m_dmServer)
            m_dmServer->closeDb();
        close();
    }
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    floginflag() = false;
    // The installed handler captures this window, so it must be gone before the window is.
    ui::setUnhandledErrorHandler({});
    closeChannels();
    // Skipped when nobody has logged in, as there is no record to close.
    if (m_loggedInOnce && g_net())
        CloseLoginLog();
    closeAllModuleWindows();
    // Without a program folder there is no path for the user's settings.
    if (!m_folder.isEmpty())
        writeSkinVisible(userSettingsPath(), !m_dock->isVisible());
    event->accept();
}

// ---- favourites and the File menu --------------------------------------------------------------

QAction *TMainForm::fileAction(const QString &text) const
{
    for (QAction *action : m_fileMenu->actions())
        if (action->text() == text)
            return action;
    for (QAction *action : actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

void TMainForm::LoadFavourites(const zarvo::Dataset &rows)
{
    QLayout *layout = m_favourites->layout();
    // Old buttons go first, so a dataset without the expected columns leaves the page empty. Only
    // direct children are taken, which are the buttons added below.
    for (QToolButton *old : m_favourites->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly)) {
        layout->removeWidget(old);
        delete old;
    }
    const int idCol = rows.fieldIndex(QStringLiteral("mod_id"));
    const int tickCol = rows.fieldIndex(QStringLiteral("t"));
    if (idCol < 0 || tickCol < 0)
        return;
    for (int row = 0; row < rows.rowCount(); ++row) {
        // "t" is the tick of the editor; rows with 0 or NULL are not favourites.
        if (rows.value(row, tickCol).toInt() == 0)
            continue;
        const int moduleNo = rows.value(row, idCol).toString().trimmed().toInt();
        for (int i = 1; i < m_buttonBar->count(); ++i) {
            // The section buttons are the source of text, icon and enabled state, so this must run
            // after BuildMenu and EnableByRights.
            for (QToolButton *source : m_buttonBar->widget(i)->findChildren<QToolButton *>()) {
                // Only items the user may open: no rights row, no favourite.
                if (source->property(kTag).toInt() != moduleNo
                    || source->property("hasChildren").toBool() || !source->isEnabled())
                    continue;
                auto *button = new QToolButton(m_favourites);
                button->setText(source->text());
                button->setIcon(source->icon());
                button->setToolTip(source->toolTip());
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                button->setAutoRaise(true);
                button->setProperty(kTag, moduleNo);
                button->setStyleSheet(source->styleSheet());
                connect(button, &QToolButton::clicked, this,
                        [this, moduleNo] { ui::guarded([this, moduleNo] { MenuClick(moduleNo); }); });
                layout->addWidget(button);
            }
        }
    }
}

void TMainForm::openFavouritesEditor()
{
    m_hintPanel->setFocus();
    // Created at the first use and kept; Prepare refreshes it before each showing.
    if (!m_cy)
        m_cy = new tfrm_cy(this);
    m_cy->Prepare(G_record());
    if (m_cy->exec() != QDialog::Accepted)
        return;
    // The favourites are read back from the database after the editor was accepted, so the page
    // shows what is stored.
    zarvo::Dataset rows;
    if (opensql(rows, QStringLiteral("211"), favouritesEditorSql(G_UserId())))
        LoadFavourites(rows);
}

void TMainForm::changePassword()
{
    ui::tset_password dialog;
    dialog.SetUserId(G_UserId());
    dialog.exec();
}

void TMainForm::openHelp()
{
    const QString file = QDir(m_folder).filePath(QStringLiteral("help/index.html"));
    if (QFileInfo::exists(file))
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void TMainForm::startCalculator()
{
    if (m_calc && m_calc->state() != QProcess::NotRunning)
        return;   // ours still runs
    const QString setting = IniFile(settingsFilePath(m_folder))
                                .readString(QStringLiteral("SYS"), QStringLiteral("Calculator"), QString());
    // Quotes keep a path with spaces together: "C:/My Tools/calc.exe" -s gives the program and one
    // argument.
    QStringList words = QProcess::splitCommand(setting);
    if (words.isEmpty()) {
        DISPINFO(QStringLiteral("未設定計算器"), 5);
        return;
    }
    // The former process has ended by now, or there was none; deleting null is harmless.
    delete m_calc;
    // As a child of the window, a calculator still running is killed when the window is destroyed.
    m_calc = new QProcess(this);
    const QString program = words.takeFirst();
    m_calc->start(program, words);
}

void TMainForm::openSettings()
{
    tfrm_set dialog(this);
    dialog.LoadSettings(settingsFilePath(m_folder));
    dialog.exec();
}

void TMainForm::openThemes()
{
    TFrm_skin dialog(m_folder, userSettingsPath(), this);
    dialog.ListSkins();
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString sheet;
    // A skin that cannot be read leaves the present style in place.
    if (readSkin(QDir(m_folder).filePath(dialog.chosen()), &sheet))
        qApp->setStyleSheet(sheet);   // every window, also those opened later
}

void TMainForm::sendMessage()
{
    TFrm_SendMail dialog(this);
    dialog.initsql(m_reporter.logView ? m_reporter.logView->toPlainText() : QString());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A send function set in the reporter takes precedence; otherwise the settings are loaded
    // afresh for this message.
    if (m_reporter.send)
        m_reporter.send(dialog.subject(), dialog.files(), dialog.text());
    else
        TThread_email::post(loadMailSettings(settingsFilePath(m_folder)), dialog.subject(),
                            dialog.files(), dialog.text());
}

void TMainForm::showAbout()
{
    QDialog box(this, Qt::Dialog | Qt::FramelessWindowHint);
    box.setObjectName(QStringLiteral("AboutBox"));
    auto *about = new ui::TFrm_Sys_Loading(ui::ResourceLibrary::defaultPath(m_folder), &box);
    // Turns the start window into a plain child, so that it appears inside the box. Changing the
    // flags hides a widget, hence the explicit show() further down.
    about->setWindowFlags(Qt::Widget);
    about->move(0, 0);
    about->ShowAbout(G_CheckPXLN() + QLatin1Char('.') + G_VER());
    box.setFixedSize(about->size());
    about->show();
    box.exec();
}

void TMainForm::DeviceChanged(bool arrived)
{
    if (arrived && g_net()) {
        QPalette palette = m_chatPanel->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        m_chatPanel->setPalette(palette);
    }
}

void TMainForm::pollVolumes()
{
    QSet<QString> now;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        now.insert(volume.rootPath());
    // Set differences against the last poll: from {C, D} to {C, E} both are true, and only the
    // arrival is reported.
    const bool arrived = !(now - m_volumes).isEmpty();
    const bool removed = !(m_volumes - now).isEmpty();
    // Stored before the report, so the next poll compares with this state.
    m_volumes = now;
    if (arrived)
        DeviceChanged(true);
    else if (removed)
        DeviceChanged(false);
}

void TMainForm::installErrorHandler()
{
    // The paths are copied here, so setSettings must have run before.
    m_reporter.programFolder = m_folder;
    m_reporter.settingsPath = settingsFilePath(m_folder);
    ui::setUnhandledErrorHandler([this](const QString &className, const QString &message) {
        m_reporter.AppException(className, message);
    });
}

bool TMainForm::event(QEvent *event)
{
    // Hints go to the first panel, not over the whole status bar.
    if (event->type() == QEvent::StatusTip) {
        // The hints come from the status tips set in addSubMenu; answering true keeps QMainWindow
        // from showing them itself.
        m_hintPanel->setText(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

} // namespace zarvo::shell
