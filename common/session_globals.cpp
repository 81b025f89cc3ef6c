/*
 * Holds values shared between threads: texts are copied in and out under a mutex, time stamps are
 * single atomic numbers. Each accessor returns a function-local static that is built on its first
 * call, so the order in which source files are initialised does not matter.
 */
#include "common/session_globals.h"

#include <QMutexLocker>

namespace zarvo {

QString GuardedText::get() const
{
    QMutexLocker locker(&m_mutex);
    return m_text;
}

void GuardedText::set(const QString &text)
{
    QMutexLocker locker(&m_mutex);
    m_text = text;
}

QDateTime AtomicDateTime::get() const
{
    // Loaded once, so the test and the conversion see the same number. Any negative number reads
    // as "not set", times before 1970 included.
    const qint64 ms = m_ms.load();
    return ms < 0 ? QDateTime() : QDateTime::fromMSecsSinceEpoch(ms);
}

void AtomicDateTime::set(const QDateTime &when)
{
    m_ms.store(when.isValid() ? when.toMSecsSinceEpoch() : -1);
}

void AtomicDateTime::touch()
{
    m_ms.store(QDateTime::currentMSecsSinceEpoch());
}

namespace {

GuardedText &announcementKeyText()
{
    static GuardedText key;
    // GuardedText has no constructor for a text, so a second static sets the default. It runs
    // once, before any caller gets the reference, and cannot overwrite a key set later.
    static const bool initialised = [] {
        key.set(QStringLiteral("QWEDT"));
        return true;
    }();
    (void)initialised;
    return key;
}

} // namespace

QString announcementKey()
{
    return announcementKeyText().get();
}

void setAnnouncementKey(const QString &key)
{
    announcementKeyText().set(key);
}

} // namespace zarvo

#define ZARVO_COMMON_TEXT(name)         \
    zarvo::GuardedText &name()          \
    {                                   \
        static zarvo::GuardedText text; \
        return text;                    \
    }

ZARVO_COMMON_TEXT(G_UserId)
ZARVO_COMMON_TEXT(G_UserName)
ZARVO_COMMON_TEXT(G_DbName)
ZARVO_COMMON_TEXT(G_VER)
ZARVO_COMMON_TEXT(G_POS)
ZARVO_COMMON_TEXT(G_guid)

zarvo::AtomicDateTime &G_JMPTIME()
{
    static zarvo::AtomicDateTime when;
    return when;
}

zarvo::AtomicDateTime &msg_JMPTIME()
{
    static zarvo::AtomicDateTime when;
    return when;
}

std::atomic<int> &G_ConnectionLost()
{
    static std::atomic<int> flag{0};
    return flag;
}

zarvo::SqlTextRichTag &G_SqlTextRich()
{
    static zarvo::SqlTextRichTag tag;
    return tag;
}
