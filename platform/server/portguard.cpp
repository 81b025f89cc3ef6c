/*
 * Caps how many peers may stay connected, in all and per address. setLimits() derives the total
 * from the setting and the process's open-file limit. admit() counts a connection in m_total and
 * m_perHost; release() must follow once for each admitted one, with the same host text, or the
 * counts drift.
 */
#include "portguard.h"

#include <sys/resource.h>

#include <algorithm>

namespace zarvo {

namespace {

// Descriptors kept for the account sets, the logs, backups and the listening sockets.
constexpr long kReservedDescriptors = 128;
constexpr long kDescriptorsPerConnection = 5;

long descriptorLimit()
{
    rlimit rl{};
    if (::getrlimit(RLIMIT_NOFILE, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY)
        return 65536;
    return long(std::min<rlim_t>(rl.rlim_cur, 1 << 24));
}

} // namespace

QString peerHost(const QString &address)
{
    return address.startsWith(QLatin1String("::ffff:")) ? address.mid(7) : address;
}

void PortGuard::setLimits(const PortLimits &limits)
{
    m_limits = limits;
    // An open-file limit of 1024 leaves (1024 - 128) / 5 = 179 connections; a very small limit
    // still leaves 8. Without a setting the result stops at 4096.
    const long fromFiles =
        std::max(8L, (descriptorLimit() - kReservedDescriptors) / kDescriptorsPerConnection);
    m_maxConnections = int(limits.maxConnections > 0
                               ? std::min<long>(limits.maxConnections, fromFiles)
                               : std::min<long>(fromFiles, 4096));
}

bool PortGuard::admit(const QString &host, QString *why)
{
    if (m_total >= m_maxConnections) {
        *why = QStringLiteral("%1 connections in all").arg(m_maxConnections);
        return false;
    }
    int &mine = m_perHost[host];
    if (m_limits.maxConnectionsPerPeer > 0 && mine >= m_limits.maxConnectionsPerPeer) {
        *why = QStringLiteral("%1 connections from this address").arg(mine);
        if (mine == 0)
            m_perHost.remove(host);
        return false;
    }
    ++mine;
    ++m_total;
    return true;
}

void PortGuard::release(const QString &host)
{
    auto it = m_perHost.find(host);
    // An address whose count falls to 0 leaves the table, so that it does not grow with past
    // peers.
    if (it != m_perHost.end() && --it.value() <= 0)
        m_perHost.erase(it);
    m_total = std::max(0, m_total - 1);
}

} // namespace zarvo
