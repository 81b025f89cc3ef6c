#pragma once
// Framework globals that the command sender reads and writes. They sit here, below the
// framework, so that the common helpers can use them; the framework uses these, it does not
// keep copies.
//
// Thread safety: the keep-alive and receive threads touch these, so every one is safe from any
// thread. Texts are copied under a lock (GuardedText), time stamps and counters are atomics.
// Each global is a function returning a reference to a function-local static:
//     G_UserId() = "01";   QString id = G_UserId();   G_JMPTIME().touch();

#include <QDateTime>
#include <QMutex>
#include <QString>

#include <atomic>

namespace zarvo {

// A text shared between threads: reads give a copy taken under a lock.
class GuardedText {
public:
    GuardedText() = default;
    GuardedText(const GuardedText &) = delete;
    GuardedText &operator=(const GuardedText &) = delete;

    QString get() const;
    void set(const QString &text);
    operator QString() const { return get(); }
    GuardedText &operator=(const QString &text) { set(text); return *this; }
    bool isEmpty() const { return get().isEmpty(); }

private:
    mutable QMutex m_mutex;
    QString m_text;
};

// A date-time shared between threads, kept as milliseconds since the epoch (local clock).
// Invalid (never set) is -1.
class AtomicDateTime {
public:
    AtomicDateTime() = default;
    AtomicDateTime(const AtomicDateTime &) = delete;
    AtomicDateTime &operator=(const AtomicDateTime &) = delete;

    QDateTime get() const;
    void set(const QDateTime &when);
    void touch();                     // set to QDateTime::currentDateTime()
    qint64 msecsSinceEpoch() const { return m_ms.load(); }
    operator QDateTime() const { return get(); }
    AtomicDateTime &operator=(const QDateTime &when) { set(when); return *this; }

private:
    std::atomic<qint64> m_ms{-1};
};

// The log view's tag: the size of the last frame or data request, when a log view is set.
struct SqlTextRichTag {
    std::atomic<bool> isSet{false};   // the program has a log view
    std::atomic<qint64> tag{0};       // its integer tag
};

// The key under which the adapter text of the log-in announcement is enciphered. A setting of
// the program may change it; the default is the announcement key of the original system.
QString announcementKey();
void setAnnouncementKey(const QString &key);

} // namespace zarvo

zarvo::AtomicDateTime &G_JMPTIME();    // last command other than "00" that TCPsend was asked for
zarvo::AtomicDateTime &msg_JMPTIME();  // last "00"
zarvo::GuardedText &G_UserId();
zarvo::GuardedText &G_UserName();
zarvo::GuardedText &G_DbName();
zarvo::GuardedText &G_VER();
zarvo::GuardedText &G_POS();           // "" in the shell, "*" at the point of sale
zarvo::GuardedText &G_guid();
std::atomic<int> &G_ConnectionLost();  // a failed send sets it to 1
zarvo::SqlTextRichTag &G_SqlTextRich();
