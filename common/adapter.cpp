/*
 * Builds the adapter text from hardware addresses, which come from the kernel's interface list or
 * from a source set in its place. GetAdapterAddress() picks the source, checks the count and joins
 * the pieces that MacToHex() makes. The source is the only shared state, and a mutex guards it.
 */
#include "common/adapter.h"

#include <QMutex>
#include <QMutexLocker>

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

namespace zarvo {

namespace {

struct SourceSlot {
    QMutex mutex;
    AdapterSource source;
};

SourceSlot &sourceSlot()
{
    static SourceSlot slot;
    return slot;
}

} // namespace

std::optional<QVector<QByteArray>> systemAdapterAddresses()
{
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return std::nullopt;
    QVector<QByteArray> addresses;
    for (ifaddrs *entry = list; entry != nullptr; entry = entry->ifa_next) {
        // An interface is listed once per address family, and may have no address; only its
        // AF_PACKET entry carries the hardware address.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET)
            continue;
        if (entry->ifa_flags & IFF_LOOPBACK)
            continue;
        const auto *link = reinterpret_cast<const sockaddr_ll *>(entry->ifa_addr);
        // sll_halen can exceed the room in sll_addr, so the bound keeps the copy inside the array.
        const int length = qBound(0, int(link->sll_halen), int(sizeof(link->sll_addr)));
        addresses.append(QByteArray(reinterpret_cast<const char *>(link->sll_addr), length));
    }
    freeifaddrs(list);
    return addresses;
}

void setAdapterSource(AdapterSource source)
{
    SourceSlot &slot = sourceSlot();
    QMutexLocker locker(&slot.mutex);
    slot.source = std::move(source);
}

} // namespace zarvo

QString MacToHex(const quint8 *Bytes, int Count)
{
    QString piece;
    for (int i = 0; i < Count; ++i)
        piece += QStringLiteral("%1").arg(Bytes[i], 2, 16, QLatin1Char('0')).toUpper();
    // Returns without the hyphen too, so the adapter leaves no trace in the text.
    if (piece == QLatin1String("005345000000"))
        return QString();
    return piece + QLatin1Char('-');
}

QString GetAdapterAddress(int Index)
{
    Q_UNUSED(Index);
    // The source is copied under the lock but called after its release, so a source may itself
    // call setAdapterSource() without deadlock.
    zarvo::AdapterSource source;
    {
        zarvo::SourceSlot &slot = zarvo::sourceSlot();
        QMutexLocker locker(&slot.mutex);
        source = slot.source;
    }
    const std::optional<QVector<QByteArray>> addresses =
        source ? source() : zarvo::systemAdapterAddresses();
    // No list, no adapter, or more adapters than the list has room for: no text at all.
    if (!addresses || addresses->isEmpty() || addresses->size() > zarvo::kMaxAdapters)
        return QString();
    QString text;
    for (const QByteArray &address : *addresses)
        text += MacToHex(reinterpret_cast<const quint8 *>(address.constData()),
                         int(address.size()));
    return text;
}
