#pragma once
// The server module: holds the account-set databases and answers the data calls, in process
// (single-machine installation) or on the data and message ports (zarvod).

#include "engine.h"
#include "protocol.h"

#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

namespace zarvo {

class LoginGuard;

class Engine;

// One per connection, or one per in-process caller. Data calls other than the log-in and the
// version query are answered only once `loggedIn` is true.
struct Session {
    quint64 id = 0;
    bool loggedIn = false;
    bool inProcess = false; // in-process caller: an account set that cannot open answers ERRID
    QString userId;         // set by a successful log-in only
    QString userName;
    QString dbName;         // account set the session logged in to
    QString version;
    QString adapters;       // deciphered adapter text of the announcement
    QString posMark;        // "" back office, "*" point of sale
    QString guid;
    QString peer;           // "127.0.0.1:51234", "" in process
    QString announcedUser;  // "user id user name" of "Connect"/"RECONNECT" (shown, not trusted)
    QString announcedDb;    // "database version" of the announcement
    QString loginLogGuid;   // SYS_LOG_LOGIN row the server opened for this session, "" none
    qint64 answerDelayMs = 0;   // set by a refused network log-in: the port holds the answer
};

// What the data and message ports allow a peer (defaults as zarvod serves).
struct PortLimits {
    int maxConnections = 0;            // in all; 0: as the open-file limit allows (at most 4096)
    int maxConnectionsPerPeer = 64;    // from one address; 0: no cap of its own
    int loginTimeoutMs = 15000;        // a connection not logged in by then is closed
    int idleTimeoutMs = 120000;        // a logged-in one that sends nothing (not even "00")
    qint64 pauseReadingBytes = 4 * 1024 * 1024;   // unsent answers above: not read until drained
    qint64 dropBytes = 64 * 1024 * 1024;          // unsent answers above: closed
    int stalledWriteMs = 60000;        // unsent answers not taken at all for this long: closed
};

// Texts of the server module's own refusals (the callers may compare with them).
QString notLoggedInText();          // a data call before the log-in
QString unknownProcedureText(const QString &name);

// A C++ implementation of a stored procedure, run for "EXEC name @a=v,@b='x'" through opensql.
// The parameters keep their order; quoted values arrive unquoted (doubled quotes undone).
struct ProcedureCall {
    Engine &engine;
    const Session &session;
    QString name;
    QVector<QPair<QString, QString>> params;   // ("@a", "v")
    QString value(const QString &param) const;  // without regard to case, "" when absent
};
using Procedure = std::function<DataReply(ProcedureCall &call)>;

// Parses "EXEC name @a=v,@b='x'" (also "EXECUTE", any case); false when `sql` is no such call.
bool parseExecCall(const QString &sql, QString *name, QVector<QPair<QString, QString>> *params,
                   QString *error);

class TDmServer : public QObject {
    Q_OBJECT
public:
    explicit TDmServer(QObject *parent = nullptr);
    ~TDmServer() override;

    // Account sets are files <dataDir>/<name>.db; a name is letters, digits and "_" only.
    void setDataDir(const QString &dir);
    QString dataDir() const;
    static bool isValidAccountSetName(const QString &name);
    QString accountSetPath(const QString &name) const;   // "" for an invalid name
    QStringList accountSets() const;                      // names of the files in the data dir
    // The engine behind the account sets (default SQLite files). On PostgreSQL an account set
    // is the database of its name (in lower case) on the server the settings name.
    void setEngineSettings(const EngineSettings &settings);
    EngineSettings engineSettings() const;

    // Answer of "version"/"getintipadd": the newest version text, "" when none is configured.
    void setNewestVersion(const QString &text);
    // Key under which the adapter text of an announcement is enciphered.
    void setAnnouncementKey(const QString &key);
    // Longest packed frame accepted on the ports; a longer one closes that connection.
    void setMaxFrameBytes(qint64 bytes);
    qint64 maxFrameBytes() const;

    // Caps and time-outs of the ports; set before listen().
    void setPortLimits(const PortLimits &limits);
    PortLimits portLimits() const;
    // Address the ports listen on ("" or "*": all addresses); false for no address.
    bool setListenAddress(const QString &address);

    // Procedures by name (without regard to case); a later registration replaces an earlier one.
    void registerProcedure(const QString &name, Procedure procedure);
    // The guard of failed log-ins, for procedures that check a password as a log-in does.
    LoginGuard &loginGuard();

    // A fresh session with its own id (in-process callers; the ports make their own).
    Session newSession(bool inProcess);

    // Answers one data call (see DataRequest::call) for `session`. Thread-safe: calls on one
    // account set run one at a time; `session` must not be used by two threads at once.
    DataReply handle(Session &session, const DataRequest &request);

    // Ends a session ("CLOSE", a lost connection): closes its log-in log row, drops its locks and
    // its log-in.
    void endSession(Session &session);

    // Network installation: listens on the data and message ports (0: any free port).
    bool listen(quint16 dataPort, quint16 msgPort, QString *error);
    void stopListening();
    quint16 dataPort() const;   // the ports actually listened on, 0 when not listening
    quint16 msgPort() const;
    int connectionCount() const;
    // The sessions of the open connections, in the order they came (on the server's thread).
    QVector<Session> connectedSessions() const;

    bool isDbOpen() const;
    void closeDb();

signals:
    void connectionCountChanged(int count);
    // A successful log-in to `accountSet` (emitted on the calling thread).
    void loggedIn(const QString &accountSet);
    // A refused log-in or a connection the ports closed or refused: peer, user and reason, never
    // a password or its digest (emitted on the thread that saw it).
    void securityEvent(const QString &text);

private:
    struct Private;
    std::unique_ptr<Private> d;
    friend class TDmServerConnection;
};

} // namespace zarvo
