#include "posmainform.h"

#include "posdialogs.h"

#include "pos/core/posapp.h"
#include "pos/core/poslog.h"

#include "common/dispinfo.h"
#include "common/frame.h"
#include "common/inifile.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/guard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

namespace zarvo::pos {

TMainForm::TMainForm(PosApp &app, QWidget *parent) : QMainWindow(parent), m_app(app)
{
    setObjectName(QStringLiteral("MainForm"));
    auto *central = new QWidget(this);
    auto *grid = new QGridLayout(central);
    Lbl_Welcome = new QLabel(central);
    Lbl_Welcome->setObjectName(QStringLiteral("Lbl_Welcome"));
    QFont big = Lbl_Welcome->font();
    big.setPointSize(18);
    Lbl_Welcome->setFont(big);
    Lbl_Terminal = new QLabel(central);
    Lbl_Warehouse = new QLabel(central);
    Lbl_Cashier = new QLabel(central);
    Lbl_Online = new QLabel(QStringLiteral("連線"), central);
    Lbl_Online->setStyleSheet(QStringLiteral("color:#1b7f1b;font-weight:bold;"));
    Lbl_Offline = new QLabel(QStringLiteral("離線"), central);
    Lbl_Offline->setStyleSheet(QStringLiteral("color:#c62828;font-weight:bold;"));
    Lbl_Version = new QLabel(central);
    grid->addWidget(Lbl_Welcome, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("終端："), central), 1, 0);
    grid->addWidget(Lbl_Terminal, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("倉庫："), central), 2, 0);
    grid->addWidget(Lbl_Warehouse, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("收銀員："), central), 3, 0);
    grid->addWidget(Lbl_Cashier, 3, 1);
    grid->addWidget(Lbl_Online, 1, 3);
    grid->addWidget(Lbl_Offline, 1, 3);
    grid->addWidget(Lbl_Version, 4, 3);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(2, 1);
    setCentralWidget(central);
    LogView = new QTextEdit(this);
    LogView->hide();
    Lbl_Offline->hide();
    LockTimer = new QTimer(this);
    LockTimer->setInterval(1000);
    connect(LockTimer, &QTimer::timeout, this, &TMainForm::idleTick);
    connect(&m_app, &PosApp::onlineChanged, this, &TMainForm::setOnline);
    ui::setUnhandledErrorHandler(
        [this](const QString &className, const QString &message) { AppException(className, message); });
    if (QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableSize());
}

TMainForm::~TMainForm() { ui::setUnhandledErrorHandler({}); }

void TMainForm::setOnline(bool online)
{
    Lbl_Online->setVisible(online);
    Lbl_Offline->setVisible(!online);
}

bool TMainForm::ShowLogin()
{
    tlogin dialog(m_app, this);
    const bool ok = runLogin ? runLogin(dialog) : dialog.exec() == QDialog::Accepted;
    if (!ok)
        return false;
    showSession();
    return true;
}

void TMainForm::showSession()
{
    const PosSettings &s = m_app.settings();
    const PosSession &session = m_app.session();
    setWindowTitle(s.title);
    Lbl_Welcome->setText(s.welcome);
    Lbl_Terminal->setText(session.terminalId + QLatin1Char(' ') + session.terminalName);
    Lbl_Warehouse->setText(session.warehouseName);
    Lbl_Cashier->setText(G_UserId().get() + QLatin1Char(' ') + G_UserName().get());
    if (!m_app.versionText().isEmpty())
        Lbl_Version->setText(QStringLiteral("版本：") + m_app.versionText());
    setOnline(ftj().load() != 1);
    IdleSeconds = 0;
    if (s.lockSeconds != 0)
        LockTimer->start();
}

void TMainForm::idleTick()
{
    const int lock = m_app.settings().lockSeconds;
    if (lock <= 0) {
        LockTimer->stop();
        return;
    }
    if (IdleSeconds >= lock) {
        IdleSeconds = 0;
        LockTimer->stop();
        if (lockScreen)
            lockScreen();
        IdleSeconds = 0;
        LockTimer->start();
        return;
    }
    ++IdleSeconds;
}

void TMainForm::logOut()
{
    if (billHasLines && billHasLines()) {
        DISPINFO(QStringLiteral("當前還有未處理的銷售業務!請處理后再登出"), 5);
        return;
    }
    m_app.logOut();
    LockTimer->stop();
    if (!ShowLogin())
        close();
}

void TMainForm::keyPressEvent(QKeyEvent *event)
{
    IdleSeconds = 0;
    if (event->key() == Qt::Key_F2) {
        ui::guarded([this] { logOut(); });
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!m_closed) {
        m_closed = true;
        if (isVisible()) {
            IniFile ini(settingsPath(m_app.programFolder()));
            ini.writeString(QStringLiteral("POS"), QStringLiteral("CKNAME"), m_app.session().warehouseName);
            ini.writeBool(QStringLiteral("POS"), QStringLiteral("FORMCOLOR"), m_app.settings().formColor);
            ini.writeBool(QStringLiteral("POS"), QStringLiteral("toolvisible"), m_app.settings().toolVisible);
            ini.writeString(QStringLiteral("POS"), QStringLiteral("FM_COLOR"), m_app.settings().panelColor);
            ini.writeString(QStringLiteral("POS"), QStringLiteral("FB_COLOR"), m_app.settings().highlightColor);
        }
        ui::setUnhandledErrorHandler({});
        LockTimer->stop();
        m_app.closing();
    }
    event->accept();
}

void TMainForm::AppException(const QString &className, const QString &message)
{
    const QString line = QString(32, QLatin1Char('-'));
    LogView->append(QString::number(LogView->property("tag").toLongLong()) + QLatin1Char('\r') + line
                    + QStringLiteral(" ERROR ") + line
                    + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                    + QLatin1Char('\r') + className + QStringLiteral("\r\n") + message);
    if (className.contains(QLatin1String("SocketError"))
        || className.contains(QLatin1String("EIdConnClosedGracefully"))) {
        QCoreApplication::processEvents();
        TcpCommandClient &client = G_IDTcpClient();
        if (client.connected()) {
            try {
                client.sendAll(encodeFrame({QStringLiteral("CLOSE")}));
            } catch (const std::exception &) {
            }
            client.disconnect();
        }
        QCoreApplication::processEvents();
        return;
    }
    try {
        // Only this program's own window goes into the picture.
        const QString folder = QDir(m_app.programFolder()).filePath(QStringLiteral("log"));
        QDir().mkpath(folder);
        grab().save(QDir(folder).filePath(QStringLiteral("Err.jpg")), "JPG");
        appendPosLog(m_app.programFolder(), QStringLiteral("Mainform\r\nErrmsg:【") + className
                                                + QStringLiteral("】") + message + QStringLiteral("\r\n"));
    } catch (...) {
    }
}

} // namespace zarvo::pos
