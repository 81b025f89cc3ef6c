/*
 * Claims a name by binding a local socket to it; the kernel frees the name when the descriptor
 * closes, even after a crash.
 */
#include "common/machinename.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace zarvo {

MachineName::~MachineName()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool MachineName::claim()
{
    if (m_fd >= 0)
        return true;
    const QByteArray name = m_name.toUtf8();
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const size_t len = qMin(size_t(name.size()), sizeof(addr.sun_path) - 1);
    std::memcpy(addr.sun_path + 1, name.constData(), len);   // leading NUL: abstract namespace
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // The length covers just the leading NUL and the name, because every byte counted is part of
    // an abstract address.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), socklen_t(offsetof(sockaddr_un, sun_path) + 1 + len))
        != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

} // namespace zarvo
