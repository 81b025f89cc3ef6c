#pragma once
// The server module: holds the account-set databases and answers the data calls, in process
// (single-machine installation) or on the data and message ports (zarvod).

#include "protocol.h"

#include <QObject>
#include <QString>

#include <memory>

namespace zarvo {

// One per connection, or one per in-process caller. Data calls other than the log-in are
// answered only once `loggedIn` is true.
struct Session {
    quint64 id = 0;
    bool loggedIn = false;
    QString userId;
    QString userName;
    QString dbName;     // account set the session logged in to
    QString version;
    QString adapters;   // deciphered adapter text of the announcement
    QString posMark;    // "" back office, "*" point of sale
    QString guid;
    QString peer;       // "127.0.0.1:51234", "" in process
};

class TDmServer : public QObject {
    Q_OBJECT
public:
    explicit TDmServer(QObject *parent = nullptr);
    ~TDmServer() override;

    // Account sets are files <dataDir>/<name>.db; a name is letters, digits and "_" only.
    void setDataDir(const QString &dir);
    QString dataDir() const;

    // Answers one data call (see DataRequest::call) for `session`.
    DataReply handle(Session &session, const DataRequest &request);

    // Network installation: listens on the data and message ports.
    bool listen(quint16 dataPort, quint16 msgPort, QString *error);
    void stopListening();

    bool isDbOpen() const;
    void closeDb();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zarvo
