#pragma once
// A machine-wide name held by one process at a time (an abstract local socket): the server
// program holds "Zarvo Server" so that the updater can tell it runs on this computer.

#include <QString>

namespace zarvo {

class MachineName {
public:
    explicit MachineName(const QString &name) : m_name(name) {}
    ~MachineName();
    MachineName(const MachineName &) = delete;
    MachineName &operator=(const MachineName &) = delete;

    // Takes the name; false when another process holds it (the name then stays with it).
    bool claim();
    bool held() const { return m_fd >= 0; }

private:
    QString m_name;
    int m_fd = -1;
};

inline QString serverMachineName() { return QStringLiteral("Zarvo Server"); }

} // namespace zarvo
