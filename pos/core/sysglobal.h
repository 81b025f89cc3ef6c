#pragma once
// The till's dual data path: every statement goes to the server or to the local store, and a
// failure of the channel (never a refusal of the server) switches the till offline.
//
//   ExecDualSql      a statement or batch; mode "1"/"2" local, "3" server only, other server
//                    with a local fallback when offline selling is allowed
//   OpenDualSql      a read into a dataset, locally when offline or forced
//   ExecLocalBatchSql statements into one open local transaction (the synchronisation)
//
// A server batch is never rerun on the local store: a caller whose statement may fall back
// passes its local form. Runs on the main thread; the offline flag (ftj) is also written by the
// keep-alive thread and is read once per decision.

#include "pos/store/localstore.h"

#include <QObject>
#include <QString>

#include <atomic>

namespace zarvo {
class Dataset;
}

namespace zarvo::pos {

// Refusal of a statement that cannot be saved offline; callers look for "關閉離線功能".
QString offlineRefusalText();

class TFrm_Sys_Global : public QObject {
    Q_OBJECT
public:
    // `programFolder`: where ZARVOZ, ZARVOZBACK and log/ are.
    explicit TFrm_Sys_Global(const QString &programFolder, QObject *parent = nullptr);
    ~TFrm_Sys_Global() override;

    // Connects (prepares ZARVOZ from ZARVOZBACK when missing, logged) or disconnects the store.
    bool ConnectLocalDb(bool connect, QString *error = nullptr);
    bool isLocalDbConnected() const { return m_store.isOpen(); }
    LocalStore &store() { return m_store; }
    QString programFolder() const { return m_folder; }
    QString storePath() const;

    // Item 7 of the company parameters (set after the log-in); false before it.
    void setOfflineAllowed(bool allowed) { m_offlineAllowed = allowed; }
    bool offlineAllowed() const { return m_offlineAllowed; }
    // POS NUM3: seconds after which an unanswered server statement counts as offline.
    void setOfflineTimeout(int seconds) { m_timeout = seconds > 0 ? seconds : 3; }
    int offlineTimeout() const { return m_timeout; }
    // The time-out of a batch that may not fall back (stored value): the framework's batch
    // time-out unless lowered (tests), seconds. setBatchCall(true) makes the next calls use it.
    void setBatchTimeout(int seconds) { m_batchTimeout = seconds > 0 ? seconds : 120; }
    int batchTimeout() const { return m_batchTimeout; }
    void setBatchCall(bool batch) { m_batchCall = batch; }
    // The last server statement got no answer (channel failure or time-out).
    bool lastCallUnanswered() const { return m_unanswered; }

    QString ExecDualSql(const QString &code, const QString &docNo, const QString &op,
                        const QString &sql, int ignored, bool flag1, bool flag2,
                        const QString &mode, const QString &localSql = {});
    bool OpenDualSql(Dataset &dataset, const QString &sql, bool forceLocal,
                     const QString &offlineStatement = {}, const QString &localSql = {});
    QString ExecLocalBatchSql(const QString &sql, bool finish);

    // A local read (the log-in dialog's counters and checks); false on error.
    bool openLocal(Dataset &dataset, const QString &sql, QString *error = nullptr);
    // The same with values bound to the statement's parameters.
    bool openLocal(Dataset &dataset, const QString &sql, const QVariantList &binds, QString *error);

    // Switches offline (flag and labels); any thread. `online` true only from the keep-alive.
    void setOffline(bool offline);
    static bool isOffline();

signals:
    // Emitted on this object's thread whenever the offline flag may have changed.
    void onlineChanged(bool online);

private:
    QString runLocal(const QString &sql);
    void logStatement(const QString &code, const QString &docNo, const QString &op,
                      const QString &sql);

    QString m_folder;
    LocalStore m_store;
    std::atomic<bool> m_offlineAllowed{false};
    int m_timeout = 3;
    int m_batchTimeout = 120;
    bool m_batchCall = false;
    bool m_unanswered = false;
};

} // namespace zarvo::pos
