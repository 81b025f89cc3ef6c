/*
 * Carries the till from start to exit: InitSystem loads the settings into process-wide globals and
 * opens the local store, InitAfterLogin turns a log-in answer into the running session, and logOut
 * or closing takes it down. g_net() picks the route: when true the server module lives in this
 * process, when false a TCP link is used and a keep-alive thread is started for it. InitSystem has
 * to come first, because the later steps read g_net() and m_settings.
 */
#include "posapp.h"

#include "poslog.h"

#include "common/cp950.h"
#include "common/frame.h"
#include "common/sqlliteral.h"
#include "platform/admin/adminprocedures.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/server/dmserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace zarvo::pos {

namespace {

// A template file of the program folder in code page 950; false when it is missing.
bool readTemplate(const QString &folder, const QString &name, QString *out)
{
    QFile f(QDir(folder).filePath(name));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *out = fromCp950(f.readAll());
    return true;
}

} // namespace

PosApp::PosApp(const QString &programFolder, QObject *parent)
    : QObject(parent), m_folder(programFolder),
      m_global(std::make_unique<TFrm_Sys_Global>(programFolder))
{
    connect(m_global.get(), &TFrm_Sys_Global::onlineChanged, this, &PosApp::onlineChanged);
    G_POS() = QStringLiteral("*");
    floginflag() = false;
}

// The thread works on *m_global, so it is stopped before the members go. resetDataChannel runs
// while m_server still exists, since ~QObject deletes that child after this body.
PosApp::~PosApp()
{
    if (m_keepAlive)
        m_keepAlive->stop();
    resetDataChannel();
}

bool PosApp::InitSystem(const std::function<void(int, const QString &)> &step, QString *error)
{
    auto show = [&](int n, const QString &text) {
        if (step)
            step(n, text);
    };
    show(1, QStringLiteral("配置參數!"));
    G_Debug() = false;
    // The && stops at the first missing file, so the detail template is read only when both others
    // were found.
    if (readTemplate(m_folder, QStringLiteral("POSTOP"), &templateTop)
        && readTemplate(m_folder, QStringLiteral("POSEND"), &templateEnd))
        readTemplate(m_folder, QStringLiteral("POSDE"), &templateDetail);
    m_settings = readPosSettings(m_folder);
    G_CoName() = m_settings.title;
    g_net() = m_settings.net == 1;
    G_Debug() = m_settings.debug == 846;
    G_record().flags[2] = G_Debug() ? 1 : 0;
    G_record().flags[3] = g_net() ? 1 : 0;
    G_inifielname() = m_settings.iniFileName;
    m_global->setOfflineTimeout(m_settings.offlineTimeout);
    GPARAM19() = m_settings.amountDecimals;
    GPARAM20() = m_settings.roundingRule;
    show(2, QStringLiteral("配置文件!"));
    show(3, QStringLiteral("加載主題文件!"));
    show(4, QStringLiteral("檢查最新版本信息!"));
    const int n = getfilever(QCoreApplication::applicationFilePath());
    const QString digits = QString::number(n);
    m_version = QString::number(n / 100) + QLatin1Char('.') + digits.mid(1, 2);
    G_VER() = m_version;
    show(5, QStringLiteral("正在啟動數據,請稍等..."));
    QString e;
    if (!m_global->ConnectLocalDb(true, &e)) {
        if (error)
            *error = e;
        return false;
    }
    if (g_net()) {
        show(5, m_settings.connMode == 0 ? QStringLiteral("首次啟動數據庫,請等待幾秒鐘..")
                                        : QStringLiteral("正在鏈接數據庫,請等待幾秒鐘.."));
        ensureServer();
        show(7, QStringLiteral("啟動服務程序"));
    }
    show(10, QStringLiteral("裝入完成!"));
    return true;
}

// The QPointer turns null if the server is destroyed, and the next call then builds a new one;
// otherwise repeated calls return the same server.
TDmServer *PosApp::ensureServer()
{
    if (m_server)
        return m_server;
    m_server = new TDmServer(this);
    m_server->setDataDir(QDir(m_folder).filePath(QStringLiteral("data")));
    zarvo::admin::registerAdminProcedures(*m_server);
    return m_server;
}

// Both values are used when InitAfterLogin creates the thread, so a call after that does not reach
// the running thread.
void PosApp::setKeepAliveTiming(int intervalMs, TThread_Net::Clock clock)
{
    m_keepAliveInterval = intervalMs;
    m_clock = std::move(clock);
}

void PosApp::InitAfterLogin(const LoginAnswer &answer)
{
    // This replaces the whole session, so the company parameters and the amount format must be
    // laid on top of it afterwards.
    m_session = answer.session;
    applyCompanyParams(m_session, answer.param);
    m_session.amountFormat = amountFormatOf(m_settings.amountDecimals);
    m_global->setOfflineAllowed(m_session.offlineAllowed);
    G_CHECKDATE() = m_session.checkDate;
    GPARAM11() = m_session.param11;
    GPARAM29() = m_session.cardDigits;
    G_ckid() = m_session.warehouseId;
    G_CkName() = m_session.warehouseName;
    // A failed connect switches to offline mode instead of undoing the log-in, and the keep-alive
    // thread is started all the same.
    if (!g_net() && !TFrm_Sys_Global::isOffline()) {
        if (!sendConnect())
            m_global->setOffline(true);
        // Started once, at the first online log-in of a network installation.
        if (!m_keepAlive) {
            m_keepAlive = std::make_unique<TThread_Net>(*m_global, m_keepAliveInterval, m_clock);
            m_keepAlive->start();
        }
    }
    emit onlineChanged(!TFrm_Sys_Global::isOffline());
    floginflag() = true;
}

// Clearing the guid at the end makes a second call do nothing, as when closing() follows logOut().
// An online network session is skipped here; offline the till's own time is written, otherwise the
// database's getdate().
void PosApp::CloseLoginLog()
{
    const bool offline = TFrm_Sys_Global::isOffline();
    if (m_session.loginGuid.isEmpty() || !(g_net() || offline))
        return;
    const QString time =
        offline ? quoted(zarvo::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
                : QStringLiteral("getdate()");
    m_global->ExecDualSql(QStringLiteral("211"), QStringLiteral("E"), QString(),
                          QStringLiteral("update sys_log_login set guid=null,enddate=") + time
                              + QStringLiteral(" where guid=") + quoted(m_session.loginGuid),
                          0, false, false, offline ? QStringLiteral("1") : QStringLiteral("0"));
    m_session.loginGuid.clear();
}

void PosApp::sendClose()
{
    TcpCommandClient &client = G_DBTCP();
    // Held from the check to the disconnect, so no other holder of this lock can send in between.
    // A failed send is swallowed and the link is dropped anyway.
    auto lock = client.lock();
    if (!client.connected())
        return;
    try {
        client.sendAll(encodeFrame({QStringLiteral("CLOSE")}));
    } catch (const std::exception &) {
    }
    client.disconnect();
}

void PosApp::logOut()
{
    floginflag() = false;
    sendClose();
    CloseLoginLog();
}

void PosApp::closing()
{
    // The log entry is closed first, while ftj() and the connection are still as the session left
    // them.
    CloseLoginLog();
    floginflag() = false;
    ftj() = 1;
    sendClose();
    if (m_keepAlive)
        m_keepAlive->stop();
}

} // namespace zarvo::pos
