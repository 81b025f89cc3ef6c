#pragma once
// The life of the till without its windows: InitSystem, InitAfterLogin, the log-in log, log-out
// and closing, the keep-alive thread and, in a single-machine installation, the server module
// in this process on the account set POSDB.

#include "keepalive.h"
#include "poslogin.h"
#include "possession.h"
#include "possettings.h"
#include "sysglobal.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace zarvo {
class TDmServer;
}

namespace zarvo::pos {

class PosApp : public QObject {
    Q_OBJECT
public:
    explicit PosApp(const QString &programFolder, QObject *parent = nullptr);
    ~PosApp() override;

    QString programFolder() const { return m_folder; }
    TFrm_Sys_Global &global() { return *m_global; }
    const PosSettings &settings() const { return m_settings; }
    // The keys the terminal settings dialog applies at once.
    PosSettings &mutableSettings() { return m_settings; }
    PosSession &session() { return m_session; }
    QString templateTop, templateEnd, templateDetail;   // POSTOP, POSEND, POSDE
    QString versionText() const { return m_version; }

    // Reads the configuration, connects the local store, starts the server module of a
    // single-machine installation. `step` shows the splash steps. false: the store cannot open
    // (the text is in *error).
    bool InitSystem(const std::function<void(int, const QString &)> &step, QString *error);

    TDmServer *ensureServer();   // single-machine: the server module in this process

    // After every successful log-in: rights, company parameters, "Connect", keep-alive.
    void InitAfterLogin(const LoginAnswer &answer);
    void CloseLoginLog();
    void logOut();        // "CLOSE", the log-in log; the caller shows the log-in again
    void closing();       // program end

    // Keep-alive settings (tests): the pause between rounds and the clock.
    void setKeepAliveTiming(int intervalMs, TThread_Net::Clock clock);
    TThread_Net *keepAlive() const { return m_keepAlive.get(); }

signals:
    void onlineChanged(bool online);

private:
    void sendClose();

    QString m_folder;
    PosSettings m_settings;
    PosSession m_session;
    QString m_version;
    std::unique_ptr<TFrm_Sys_Global> m_global;
    QPointer<TDmServer> m_server;
    std::unique_ptr<TThread_Net> m_keepAlive;
    int m_keepAliveInterval = 5000;
    TThread_Net::Clock m_clock;
};

} // namespace zarvo::pos
