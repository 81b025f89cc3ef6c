/*
 * Holds process-wide state behind accessor functions and derives the server-based clock and a
 * user's data scope. The clock functions share one offset: setServerTime stores it,
 * clearServerTime zeroes it, and now and today add it to the local clock when called. The other
 * globals come from macros for plain, atomic and guarded values, read and assigned through the
 * returned reference. rightsScope stands apart and works from its arguments alone.
 */
#include "globals.h"

#include "utils.h"


namespace zarvo {

namespace {
// Milliseconds to add to the local clock, positive when the server is ahead; 0 means local time.
std::atomic<qint64> &clockOffset()
{
    static std::atomic<qint64> offset{0};
    return offset;
}
} // namespace

void setServerTime(const QDateTime &serverNow)
{
    // msecsTo gives 0 for an invalid time, which would wipe an offset learned earlier, so such a
    // call changes nothing.
    if (!serverNow.isValid())
        return;
    // With the local clock at 10:00:00 and the server at 10:00:05 this stores 5000. Changing the
    // computer's clock afterwards shifts now() by the same amount until this runs again.
    clockOffset() = QDateTime::currentDateTime().msecsTo(serverNow);
}

void clearServerTime() { clockOffset() = 0; }

qint64 serverClockOffsetMs() { return clockOffset().load(); }

QDateTime now() { return QDateTime::currentDateTime().addMSecs(clockOffset().load()); }

// Can differ from the local date: local 23:59 with an offset of 120000 already gives the next day.
QDate today() { return now().date(); }

} // namespace zarvo

QString rightsScope(const QString &readerAll, const QString &readerBm, const QString &readerMe,
                    const QString &userId)
{
    const QString user = zarvo::escapeQuotes(userId);
    // The widest right is tested first, so a user with several columns at "1" gets the broadest
    // scope.
    if (readerAll.trimmed() == "1")
        return QStringLiteral("All");
    if (readerBm.trimmed() == "1")
        return " (sys_user.user_id in (select bm_id from GetUserGrant('" + user + "')))";
    if (readerMe.trimmed() == "1")
        return " (sys_user.user_id='" + user + "')";
    return {};
}

// The value is built on the first call and has no lock, so threads must not share it.
#define ZARVO_GLOBAL(Type, name, init) \
    Type &name()                       \
    {                                  \
        static Type value = init;      \
        return value;                  \
    }
// Single loads and stores are atomic, but a test followed by a store is two steps.
#define ZARVO_ATOMIC(Type, name, init)        \
    std::atomic<Type> &name()                 \
    {                                         \
        static std::atomic<Type> value{init}; \
        return value;                         \
    }
#define ZARVO_SHARED(name)              \
    zarvo::GuardedText &name()           \
    {                                   \
        static zarvo::GuardedText value; \
        return value;                   \
    }

Trecord &G_record()
{
    static Trecord record;
    return record;
}

ZARVO_SHARED(G_Pwd)
ZARVO_SHARED(G_MacAdd)
ZARVO_ATOMIC(bool, floginflag, false)
ZARVO_GLOBAL(QString, G_BM, {})
ZARVO_GLOBAL(int, G_QJMONTH, 0)
ZARVO_GLOBAL(bool, G_Report, false)

ZARVO_ATOMIC(bool, g_net, true)
ZARVO_SHARED(G_Server)
ZARVO_ATOMIC(int, G_SocketConnPort, 8601)
ZARVO_ATOMIC(int, G_IndyTcpPort, 0)
ZARVO_ATOMIC(bool, g_jx, false)
ZARVO_ATOMIC(int, ftj, 0)
ZARVO_ATOMIC(bool, ftjlogin, false)

ZARVO_GLOBAL(QString, G_CheckPXLN, QStringLiteral("3"))
ZARVO_GLOBAL(bool, G_CKCOUNT_R, false)
ZARVO_GLOBAL(bool, G_CKCOUNT_W, false)
ZARVO_GLOBAL(bool, G_CKCOUNT_C, false)
ZARVO_GLOBAL(bool, G_CHKCK, false)
ZARVO_GLOBAL(QString, G_ckid, {})
ZARVO_GLOBAL(QString, G_CkName, {})
ZARVO_GLOBAL(bool, G_SK, false)
ZARVO_GLOBAL(QString, G_SKSTR, QStringLiteral("1"))
ZARVO_GLOBAL(QString, G_PriceFormat, QStringLiteral("0.00"))
ZARVO_GLOBAL(QString, G_AmountFormat, QStringLiteral("0.00"))
ZARVO_GLOBAL(QString, G_QtyFormat, {})
ZARVO_GLOBAL(int, G_CM, 9)
ZARVO_GLOBAL(QDate, G_JTdate, {})

ZARVO_GLOBAL(QString, G_CoName, {})
ZARVO_GLOBAL(QString, G_inifielname, {})
ZARVO_GLOBAL(bool, G_Debug, false)
ZARVO_GLOBAL(bool, G_Lang, false)
ZARVO_GLOBAL(int, G_LCOUNT, 0)
ZARVO_GLOBAL(bool, G_INILOCAONTM, false)
ZARVO_GLOBAL(int, dbgridehshowmodal, 9)
ZARVO_GLOBAL(bool, gcopyadd, false)
ZARVO_GLOBAL(bool, gdelete, false)

// Company parameters: the values of an empty list (fifty "1" items).
ZARVO_GLOBAL(bool, GPARAM0, true)
ZARVO_GLOBAL(bool, GPARAM1, true)
ZARVO_GLOBAL(int, GPARAM2, 6)
ZARVO_GLOBAL(bool, GPARAM4, true)
ZARVO_GLOBAL(bool, GPARAM5, true)
ZARVO_GLOBAL(int, GPARAM6, 4)
ZARVO_GLOBAL(bool, GPARAM7, true)
ZARVO_GLOBAL(QString, GPARAM11, QStringLiteral("1"))
ZARVO_GLOBAL(int, GPARAM19, 1)
ZARVO_GLOBAL(int, GPARAM20, 1)
ZARVO_GLOBAL(bool, GPARAM22, true)
ZARVO_GLOBAL(QString, GPARAM23, QStringLiteral("1"))
ZARVO_GLOBAL(bool, GPARAM24, false)
ZARVO_GLOBAL(bool, GPARAM25, true)
ZARVO_GLOBAL(QString, GPARAM26, QStringLiteral("SJ"))
ZARVO_GLOBAL(bool, GPARAM28, false)
ZARVO_GLOBAL(int, GPARAM29, 0)
ZARVO_GLOBAL(bool, G_CHECKDATE, true)
ZARVO_GLOBAL(bool, GKH1, true)
ZARVO_GLOBAL(bool, GKH2, true)
ZARVO_GLOBAL(bool, GKH3, true)
ZARVO_GLOBAL(bool, GKH4_1, true)
ZARVO_GLOBAL(bool, GKH4_2, true)
ZARVO_GLOBAL(bool, GKH4_3, true)
ZARVO_GLOBAL(bool, GKH4_4, true)
