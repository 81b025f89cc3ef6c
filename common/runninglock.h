#pragma once
// The in-use lock of a program folder: every running program holds a shared flock on its
// ".running" file; the updater installs only while it holds it exclusively.

#include <QString>

namespace zarvo {

class RunningLock {
public:
    enum class Mode { Shared, Exclusive };
    RunningLock() = default;
    ~RunningLock() { release(); }
    RunningLock(const RunningLock &) = delete;
    RunningLock &operator=(const RunningLock &) = delete;

    // Takes the lock at once, without waiting; false when another holder stands in the way.
    bool acquire(const QString &programFolder, Mode mode);
    void release();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace zarvo
