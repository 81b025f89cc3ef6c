#pragma once
// One connection on the data or message port (see dmserver_net.cpp).

#include "dmserver.h"

#include "common/frame.h"

#include <QObject>
#include <QStringList>
#include <QVector>

#include <chrono>
#include <memory>
#include <mutex>

class QTcpSocket;

namespace zarvo {

class TDmServerConnection : public QObject {
    Q_OBJECT
public:
    TDmServerConnection(TDmServer *server, QTcpSocket *socket, bool messagePort);
    ~TDmServerConnection() override;

private:
    friend class TDmServer;

    void onReadyRead();
    void onDisconnected();
    void processPending();
    void handleFrame(const QStringList &fields);
    void unpackInPool(QByteArray body);
    void finishUnpack(bool ok, const QStringList &fields, const QString &error);
    void startDataCall(const QString &payload, const QString &callNumber);
    void finishDataCall(const QByteArray &unsent, const Session &session);
    void writeResult(const DataReply &reply, const QString &callNumber);
    void closeConnection();
    void finish();
    // Caps and time-outs (portguard.h): answers queued, progress, the sweep's checks.
    void queueAnswer(const QByteArray &frame);
    void onBytesWritten();
    bool readingPaused();
    void dropConnection(const QString &reason);
    void sweep(std::chrono::steady_clock::time_point now);
    void finishCall(const QByteArray &unsent);
    bool takeQuietEnd();
    // Message port (messaging.cpp): the announcement's check, GETUSER and MSG.
    void verifyMessageSession();
    bool handleMessageCommand(const QString &command, const QStringList &fields);

    TDmServer *m_server;
    QTcpSocket *m_socket;
    bool m_messagePort;
    FrameDecoder m_decoder;
    std::unique_ptr<Session> m_session;   // touched on the server's thread only
    int m_answerFd = -1;      // a duplicate of the socket's descriptor, for the pool's answers
    bool m_busy = false;      // a data call of this session runs in the pool
    bool m_closing = false;
    bool m_finished = false;
    bool m_msgVerified = false;   // message port: announced by a logged-in data session's user
    QString m_host;               // peer address, as the caps count it
    std::chrono::steady_clock::time_point m_since;        // connected
    std::chrono::steady_clock::time_point m_lastFrame;    // last frame or heartbeat read
    std::chrono::steady_clock::time_point m_writeWait{};  // unsent answers without progress since
    bool m_readPaused = false;    // unsent answers above the pause mark
    // A call that leaves the session as it was and has sent its whole answer ends here instead
    // of waking this thread; the thread takes the end up when it next looks at the connection
    // (takeQuietEnd). Once it has looked meanwhile (`wanted`), the end is posted as usual.
    struct QuietEnd {
        std::mutex mutex;
        bool ended = false;
        bool wanted = false;
        std::chrono::steady_clock::time_point at;
    };
    std::shared_ptr<QuietEnd> m_quietEnd = std::make_shared<QuietEnd>();
};

} // namespace zarvo
