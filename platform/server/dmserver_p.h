#pragma once
// Inside of TDmServer, shared by the data calls (dmserver.cpp) and the ports (dmserver_net.cpp).

#include "dmserver.h"
#include "loginguard.h"
#include "portguard.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QHostAddress>
#include <QTimer>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

#include <atomic>
#include <map>
#include <memory>

class QTcpServer;

namespace zarvo {

class Engine;
class TDmServerConnection;

// One account set: its engine connection and the mutex that every call on it but the saves
// holds. The saves go to the engine without it: the engine groups the saves that arrive
// together into one commit (Engine::runGroupedBatch) and runs every call on its own.
struct AccountSet {
    QString name;   // as the file is named
    QString path;
    std::shared_ptr<Engine> engine;
    QMutex mutex;
};

struct SummaryLock {
    quint64 sessionId = 0;
    QString userId;
    QDateTime since;
};

struct TDmServer::Private {
    explicit Private(TDmServer *owner) : q(owner) {}

    static constexpr qint64 kDefaultMaxFrameBytes = 64 * 1024 * 1024;

    TDmServer *q;

    // account sets, by upper-case name
    mutable QMutex setsMutex;
    QString dataDir;
    EngineSettings engineSettings;
    std::map<QString, std::shared_ptr<AccountSet>> sets;

    mutable QMutex settingsMutex;
    QString newestVersion;
    QString announcementKey;
    QHash<QString, Procedure> procedures;   // by upper-case name
    std::atomic<qint64> maxFrameBytes{kDefaultMaxFrameBytes};

    QAtomicInteger<quint64> nextSessionId{1};

    // Sessions' own engine connections, by session id: opened by the first call that names
    // temporary objects, used by every later query and save of that session, closed with it.
    QMutex ownEnginesMutex;
    std::map<quint64, std::shared_ptr<Engine>> ownEngines;
    std::shared_ptr<Engine> ownEngine(const Session &session, const AccountSet &set,
                                      bool open, QString *error);
    void closeOwnEngine(quint64 sessionId);

    QMutex locksMutex;
    QHash<QString, SummaryLock> summaryLocks;   // "ACCOUNTSET/key"

    // ports
    QTcpServer *dataServer = nullptr;
    QTcpServer *msgServer = nullptr;
    QSet<TDmServerConnection *> connections;
    QThreadPool pool;
    // Log-ins wait for a few threads of their own, so that a guessing flood cannot take the pool
    // that serves the other calls; an address that logged in lately (or failed nothing lately)
    // has threads apart from the others, so that guesses never stand before it.
    QThreadPool loginPool;
    QThreadPool trustedLoginPool;
    LoginGuard loginGuard;
    PortGuard portGuard;        // server's thread only
    QHostAddress listenAddress{QHostAddress::Any};
    QTimer *sweepTimer = nullptr;
    void sweepConnections();
    void updateAccepting();
    void logEvent(const QString &text);
    std::atomic<int> listeningMsgPort{0};   // read by log-ins on the worker threads

    QString announcementKeyCopy() const;

    std::shared_ptr<AccountSet> accountSet(const QString &name, QString *error);

    DataReply login(Session &session, const DataRequest &request);
    static QVector<ResultColumn> loginColumns();
    bool loginRow(Engine &engine, const ResultSet &userRow, const QString &terminalKey,
                  QVector<QVariant> *row, QString *error);
    DataReply openSql(Session &session, Engine &engine, const DataRequest &request);
    DataReply execSql(Session &session, const AccountSet &set, Engine &engine,
                      const DataRequest &request);
    DataReply summaryCheck(Session &session, const AccountSet &set, const DataRequest &request);
    DataReply getNoid(Engine &engine, const DataRequest &request);
    static QString nextNumberExpression(const QString &key, const QString &series);
    DataReply userRights(Engine &engine, const DataRequest &request);

    void releaseSummaryLocks(quint64 sessionId);
    void releaseSummaryLocksAfterSave(quint64 sessionId, const QString &setName,
                                      const QString &key);
};

} // namespace zarvo
