#pragma once
// A server module listening on free loopback ports, on a thread of its own, so that a test or a
// benchmark can call it over TCP with blocking clients from its own thread.

#include "platform/server/dmserver.h"

#include <QThread>

namespace zarvo::testing {

class ServerThread {
public:
    explicit ServerThread(const QString &dataDir)
    {
        m_holder.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_holder,
            [&] {
                m_server = new TDmServer;
                m_server->setDataDir(dataDir);
                m_listening = m_server->listen(0, 0, &m_error);
                m_dataPort = m_server->dataPort();
                m_msgPort = m_server->msgPort();
            },
            Qt::BlockingQueuedConnection);
    }
    ~ServerThread()
    {
        QMetaObject::invokeMethod(
            &m_holder,
            [&] {
                delete m_server;
                m_server = nullptr;
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    ServerThread(const ServerThread &) = delete;
    ServerThread &operator=(const ServerThread &) = delete;

    bool isListening() const { return m_listening; }
    QString error() const { return m_error; }
    quint16 dataPort() const { return m_dataPort; }
    quint16 msgPort() const { return m_msgPort; }
    // Runs `f` with the server on its own thread and waits for it.
    template <typename F> void run(F f)
    {
        QMetaObject::invokeMethod(
            &m_holder,
            [&] {
                if (m_server)
                    f(*m_server);
            },
            Qt::BlockingQueuedConnection);
    }

private:
    QThread m_thread;
    QObject m_holder;
    TDmServer *m_server = nullptr;
    bool m_listening = false;
    QString m_error;
    quint16 m_dataPort = 0;
    quint16 m_msgPort = 0;
};

} // namespace zarvo::testing
