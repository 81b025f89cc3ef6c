#pragma once
// The one way the framework's data calls reach the server module: in process (single-machine
// installation) or over the data port (network installation). Both give the same answers for
// the same calls.
//
// Wire form on the data port: the request travels as one command frame
//   "DATA" <:> base64(DataRequest::serialize()) <:> call number <:> "" ... (ten fields)
// and the server answers on the same connection with
//   "RESULT" <:> base64(DataReply::serialize()) <:> the same call number <:> "" ...
// The call number lets the client skip a late answer to a call it already gave up on.

#include "protocol.h"

#include <QMutex>
#include <QString>

#include <memory>

namespace zarvo {

class TcpCommandClient;
class TDmServer;
struct Session;

// Text of a call that never reached the database (no connection, broken connection, time-out).
// It holds none of the texts that the point of sale reads as a business refusal.
QString channelFailureText(const QString &reason);   // "網絡錯誤: " + reason
bool isChannelFailure(const QString &answer);

class DataChannel {
public:
    virtual ~DataChannel() = default;
    // Answers one data call; never throws. A failure of the channel itself answers ok = false
    // with channelFailureText(...). Safe to call from any thread; calls on one channel run one
    // at a time.
    virtual DataReply call(const DataRequest &request, int timeoutMs) = 0;
    virtual bool isNetwork() const = 0;
};

// The server module in this process, with a session of its own.
class InProcessChannel final : public DataChannel {
public:
    explicit InProcessChannel(TDmServer &server);
    ~InProcessChannel() override;   // ends the session
    DataReply call(const DataRequest &request, int timeoutMs) override;
    bool isNetwork() const override { return false; }
    bool loggedIn() const;

private:
    TDmServer &m_server;
    std::unique_ptr<Session> m_session;
    mutable QMutex m_mutex;
};

// The data port, over a command client whose host and port are set. It connects on demand
// (5000 ms) and holds the client's lock from the connection test to the answer, so that another
// sender on the same client (keep-alive) never comes in between. After a successful log-in it
// keeps the log-in's arguments and, when the server answers notLoggedInText() (the connection
// was opened anew since), logs in again once and repeats the call.
class TcpChannel final : public DataChannel {
public:
    explicit TcpChannel(TcpCommandClient &client);
    ~TcpChannel() override;
    DataReply call(const DataRequest &request, int timeoutMs) override;
    bool isNetwork() const override { return true; }
    TcpCommandClient &client() { return m_client; }
    // Logs in again with the kept log-in arguments (a keep-alive opened a new connection);
    // false without a kept log-in or when it was refused or failed.
    bool relogin(int timeoutMs);

    static constexpr int kConnectTimeoutMs = 5000;
    static constexpr int kDefaultTimeoutMs = 120000;

private:
    DataReply roundTrip(const DataRequest &request, int timeoutMs);

    TcpCommandClient &m_client;
    QMutex m_mutex;              // the remembered log-in and the call number
    quint64 m_callNumber = 0;
    std::unique_ptr<DataRequest> m_login;
};

} // namespace zarvo
