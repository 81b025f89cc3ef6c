#pragma once
// Password guessing: failed log-ins counted per (user, peer address), answered later and later,
// then refused for a while; per user alone only far above that and never against an address that
// logged in as the user within the last day, so that nobody can lock the real user out.
// Thread-safe; it only decides and counts: the ports hold a delayed answer without holding a
// worker thread.

#include <QHash>
#include <QMutex>
#include <QString>

#include <chrono>

namespace zarvo {

struct LoginGuardLimits {
    int freeFailures = 3;                        // failures answered at once
    std::chrono::milliseconds firstDelay{2000};  // the 4th failure: 2^(n-3) s from there on
    std::chrono::milliseconds maxDelay{30000};
    int lockFailures = 20;                       // then refused for `lockTime`
    std::chrono::milliseconds lockTime{15 * 60 * 1000};
    int userLockFailures = 200;                  // from any address, for the user alone
    std::chrono::milliseconds trustTime{24 * 60 * 60 * 1000};   // a good log-in vouches this long
};

class LoginGuard {
public:
    using Clock = std::chrono::steady_clock;

    void setLimits(const LoginGuardLimits &limits);

    // Before the password is checked: true when this attempt is refused unchecked (locked out).
    bool lockedOut(const QString &user, const QString &host);
    // An address that logged in lately, or failed nothing lately: its checks do not queue behind
    // a guesser's.
    bool trusted(const QString &host);
    // A refused attempt (wrong password, unknown user, locked out): how long to hold its answer.
    std::chrono::milliseconds failed(const QString &user, const QString &host, int *failures);
    // A good log-in: the user's counts are cleared, the address vouched for.
    void succeeded(const QString &user, const QString &host);

private:
    struct Count {
        int failures = 0;
        Clock::time_point last;
        Clock::time_point lockedUntil;
    };
    void prune(Clock::time_point now);
    bool expired(const Count &c, Clock::time_point now) const;

    QMutex m_mutex;
    LoginGuardLimits m_limits;
    QHash<QString, Count> m_pairs;        // "USER\nhost"
    QHash<QString, Count> m_users;        // "USER"
    QHash<QString, Count> m_hosts;        // failures of an address, for the queue order only
    QHash<QString, Clock::time_point> m_good;   // "USER\nhost" and "\nhost": last good log-in
};

} // namespace zarvo
