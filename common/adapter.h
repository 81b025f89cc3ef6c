#pragma once
// The network adapter text of the log-in announcements: per adapter, in the order the system
// lists them, its hardware address as upper-case hex digits followed by "-". Loopback and the
// address 00-53-45-00-00-00 are left out. Safe on any thread.

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <functional>
#include <optional>

// Index is not used. "" when the adapter list cannot be had or holds more than eight adapters.
QString GetAdapterAddress(int Index);
// One adapter's piece: hex digits and "-"; "" for 005345000000; "-" for an empty address.
QString MacToHex(const quint8 *Bytes, int Count);

namespace zarvo {

// Hardware addresses of the adapters in kernel order (loopback already left out), or nullopt
// when the system call failed.
using AdapterSource = std::function<std::optional<QVector<QByteArray>>()>;
std::optional<QVector<QByteArray>> systemAdapterAddresses();
// Replaces the system's list (tests). An empty function brings the system's list back.
void setAdapterSource(AdapterSource source);

constexpr int kMaxAdapters = 8;   // the list holds at most eight adapters

} // namespace zarvo
