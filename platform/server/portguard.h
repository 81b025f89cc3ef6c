#pragma once
// What the data and message ports allow their peers: how many connections, how long without a
// log-in or without a frame, how many unsent answer bytes. Used by the ports on the server's
// thread only (dmserver_net.cpp).

#include "dmserver.h"

#include <QHash>
#include <QString>

namespace zarvo {

class PortGuard {
public:
    void setLimits(const PortLimits &limits);
    const PortLimits &limits() const { return m_limits; }

    // Connections in all: the setting, kept below what the open-file limit leaves (each
    // connection holds two descriptors, a session's own database connection three more).
    int maxConnections() const { return m_maxConnections; }

    // A new connection from `host`: true when it may stay (then counted until release()); else
    // *why says which cap it met.
    bool admit(const QString &host, QString *why);
    void release(const QString &host);
    bool full() const { return m_total >= m_maxConnections; }

private:
    PortLimits m_limits;
    int m_maxConnections = 1;
    int m_total = 0;
    QHash<QString, int> m_perHost;
};

// The peer's address as logs and caps name it ("::ffff:" of a mapped IPv4 address dropped).
QString peerHost(const QString &address);

} // namespace zarvo
