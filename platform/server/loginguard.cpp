/*
 * Counts failed logins per user and host pair, per user and per host, and derives delays and
 * temporary locks from them. failed raises the three counts and returns the delay to apply;
 * succeeded clears the pair and user counts and notes the time of the good login, which lockedOut
 * and trusted weigh against the counts. One mutex covers the limits and all maps; expired and
 * prune don't take it, so their callers must hold it.
 */
#include "loginguard.h"

#include <algorithm>

namespace zarvo {

namespace {

// Entries kept at most; a guesser with ever new names must not fill the memory.
constexpr qsizetype kMaxEntries = 100000;

// Upper case makes spellings of a name share one count.
QString pairKey(const QString &user, const QString &host)
{
    return user.toUpper() + QLatin1Char('\n') + host;
}

} // namespace

void LoginGuard::setLimits(const LoginGuardLimits &limits)
{
    QMutexLocker lock(&m_mutex);
    m_limits = limits;
}

// Both tests matter: a lock set under a longer lockTime still runs to its end after setLimits
// shortens it.
bool LoginGuard::expired(const Count &c, Clock::time_point now) const
{
    return now >= c.lockedUntil && now - c.last >= m_limits.lockTime;
}

void LoginGuard::prune(Clock::time_point now)
{
    // Below the limit this costs one size check. The second pass stops as soon as there is room.
    auto pruneCounts = [&](QHash<QString, Count> &counts) {
        if (counts.size() < kMaxEntries)
            return;
        for (auto it = counts.begin(); it != counts.end();)
            it = expired(it.value(), now) ? counts.erase(it) : std::next(it);
        // Still full of live guesses: the ones below the first delay are the least telling.
        for (auto it = counts.begin(); counts.size() >= kMaxEntries && it != counts.end();)
            it = it->failures <= m_limits.freeFailures ? counts.erase(it) : std::next(it);
    };
    pruneCounts(m_pairs);
    pruneCounts(m_users);
    pruneCounts(m_hosts);
    if (m_good.size() >= kMaxEntries) {
        for (auto it = m_good.begin(); it != m_good.end();)
            it = now - it.value() >= m_limits.trustTime ? m_good.erase(it) : std::next(it);
    }
}

bool LoginGuard::lockedOut(const QString &user, const QString &host)
{
    QMutexLocker lock(&m_mutex);
    const Clock::time_point now = Clock::now();
    auto pair = m_pairs.constFind(pairKey(user, host));
    if (pair != m_pairs.constEnd() && now < pair->lockedUntil)
        return true;
    // A lock on the user spares a host where that user logged in within trustTime; a lock on the
    // pair, tested first, has no such exception.
    auto u = m_users.constFind(user.toUpper());
    if (u == m_users.constEnd() || now >= u->lockedUntil)
        return false;
    auto good = m_good.constFind(pairKey(user, host));
    return good == m_good.constEnd() || now - good.value() >= m_limits.trustTime;
}

bool LoginGuard::trusted(const QString &host)
{
    QMutexLocker lock(&m_mutex);
    const Clock::time_point now = Clock::now();
    auto good = m_good.constFind(QLatin1Char('\n') + host);
    if (good != m_good.constEnd() && now - good.value() < m_limits.trustTime)
        return true;
    // A host without a live count passes, as does one within the free failures.
    auto h = m_hosts.constFind(host);
    return h == m_hosts.constEnd() || expired(h.value(), now)
           || h->failures <= m_limits.freeFailures;
}

std::chrono::milliseconds LoginGuard::failed(const QString &user, const QString &host,
                                             int *failures)
{
    QMutexLocker lock(&m_mutex);
    const Clock::time_point now = Clock::now();
    prune(now);
    auto count = [&](Count &c, int lockAt) {
        if (expired(c, now))
            c = Count();
        ++c.failures;
        c.last = now;
        // Failures during a lock don't extend it. The count survives the lock until it expires, so
        // one more failure soon after locks again. A lockAt of 0, used for hosts, never locks.
        if (lockAt > 0 && c.failures >= lockAt && now >= c.lockedUntil)
            c.lockedUntil = now + m_limits.lockTime;
        return c.failures;
    };
    const int n = count(m_pairs[pairKey(user, host)], m_limits.lockFailures);
    count(m_users[user.toUpper()], m_limits.userLockFailures);
    count(m_hosts[host], 0);
    if (failures)
        *failures = n;
    if (n <= m_limits.freeFailures)
        return std::chrono::milliseconds(0);
    // With 3 free failures and a first delay of 1 s, the 4th failure gives 1 s and the 6th 4 s, up
    // to maxDelay. The cap of 20 keeps the shift within 64 bits.
    const int doublings = std::min(n - m_limits.freeFailures - 1, 20);
    const std::chrono::milliseconds delay = m_limits.firstDelay * (qint64(1) << doublings);
    return std::min(delay, m_limits.maxDelay);
}

// The host's failure count stays and only ages out.
void LoginGuard::succeeded(const QString &user, const QString &host)
{
    QMutexLocker lock(&m_mutex);
    const Clock::time_point now = Clock::now();
    prune(now);
    m_pairs.remove(pairKey(user, host));
    m_users.remove(user.toUpper());
    m_good.insert(pairKey(user, host), now);
    m_good.insert(QLatin1Char('\n') + host, now);
}

} // namespace zarvo
