#pragma once
// One till per computer: an flock lock file that the kernel releases when its process dies, so
// a till killed hard does not block the next start. The file is ZARVO_CLIENT.lock under /tmp,
// or under ZARVO_HOME when that is set (tests run side by side).

#include <QString>

namespace zarvo::pos {

QString instanceLockPath();
QString secondInstanceText();   // the refusal shown to a second start

class SingleInstanceLock {
public:
    explicit SingleInstanceLock(const QString &path = instanceLockPath());
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

    // true when this process now holds the lock; false while another process holds it.
    bool acquire();
    bool held() const { return m_fd >= 0; }
    void release();

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace zarvo::pos
