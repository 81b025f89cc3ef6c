#pragma once
// Framework globals. Each one is a function that returns a reference to a function-local
// static, so there is no start-up order to worry about:  G_ckid() = "01";  if (G_SK()) ...
// The globals that the keep-alive and receive threads read or write are std::atomic (scalars)
// or zarvo::GuardedText (texts, copied under a lock); the others belong to the GUI thread.
// G_UserId, G_UserName, G_DbName, G_VER, G_POS, G_guid, G_JMPTIME, msg_JMPTIME and
// G_SqlTextRich live in common/session_globals.h.

#include <QDate>
#include <QDateTime>
#include <QString>

#include "common/session_globals.h"

#include <atomic>

namespace zarvo {

// Server clock. After a network log-in the shell gives the server's time; from then on today()
// and now() follow the server (local clock plus the offset), whether or not the computer's
// clock could be set. Safe from any thread.
void setServerTime(const QDateTime &serverNow);
void clearServerTime();
qint64 serverClockOffsetMs();
QDateTime now();
QDate today();

} // namespace zarvo

// Rights part of the module call record (TQsRecord).
struct TQsRecord {
    bool New = false;       // `new` (a keyword in C++)
    bool modify = false;
    bool deleted = false;
    bool printed = false;
    bool excel = false;
    bool ot2 = false;
    bool ot1 = false;       // cost visibility
    bool ot3 = false;
    QString scope;          // "All" or " (sys_user.user_id ...)" (leading blank)
};

// The module call record. Only the fields that this system sets are kept.
struct Trecord {
    QString moduleText;     // module number as text: the module key of the window's data calls
    QString Param2, Param3, Param4, Param5, Param6;
    TQsRecord rights;
    quint8 flags[4] = {0, 0, 0, 0};   // [2] debug mode, [3] single-machine installation
    qint32 moduleNo = 0;              // the packages switch on this
    QString moduleText2;              // module number as text again

    bool debugFlag() const { return flags[2] != 0; }
    bool singleMachineFlag() const { return flags[3] != 0; }
};

// Data scope of a rights row: "All", the GetUserGrant condition or the own-user condition;
// "" when none of the three reader columns is "1" (no right to run the module).
QString rightsScope(const QString &readerAll, const QString &readerBm, const QString &readerMe,
                    const QString &userId);

Trecord &G_record();

// Session and user
zarvo::GuardedText &G_Pwd();          // MD5 text of the password
zarvo::GuardedText &G_MacAdd();       // terminal key ("" in the shell)
std::atomic<bool> &floginflag();     // a user is logged in
QString &G_BM();
int &G_QJMONTH();
bool &G_Report();

// Installation, server and channels
std::atomic<bool> &g_net();          // true: single-machine (server module in process)
zarvo::GuardedText &G_Server();
std::atomic<int> &G_SocketConnPort();   // data port, 8601
std::atomic<int> &G_IndyTcpPort();      // message port; 2 switches the message channel off
std::atomic<bool> &g_jx();              // re-resolve the server after a lost connection
std::atomic<int> &ftj();                // point of sale: 1 while working offline
std::atomic<bool> &ftjlogin();          // point of sale: the log-in was made online

// Account set, warehouses, approval, number formats, period
QString &G_CheckPXLN();      // edition code ("3")
bool &G_CKCOUNT_R();         // the user works in one warehouse only
bool &G_CKCOUNT_W();         // document entry locks the warehouse
bool &G_CKCOUNT_C();         // only one warehouse exists
bool &G_CHKCK();             // per-user warehouse rights in force
QString &G_ckid();
QString &G_CkName();
bool &G_SK();                // approval in use
QString &G_SKSTR();          // T of new documents: "0" or "1"
QString &G_PriceFormat();    // "0.00"
QString &G_AmountFormat();
QString &G_QtyFormat();
int &G_CM();                 // highest size slot in use, 0..9
QDate &G_JTdate();           // first day of the open stock period

// User interface and settings
QString &G_CoName();         // application title
QString &G_inifielname();    // name of the second INI file
bool &G_Debug();
bool &G_Lang();
int &G_LCOUNT();
bool &G_INILOCAONTM();
int &dbgridehshowmodal();
bool &gcopyadd();
bool &gdelete();

// Company parameters (filled by LoadParams, params.h)
bool &GPARAM0();
bool &GPARAM1();
int &GPARAM2();
bool &GPARAM4();
bool &GPARAM5();
int &GPARAM6();
bool &GPARAM7();
QString &GPARAM11();
int &GPARAM19();
int &GPARAM20();
bool &GPARAM22();
QString &GPARAM23();
bool &GPARAM24();
bool &GPARAM25();
QString &GPARAM26();
bool &GPARAM28();
int &GPARAM29();
bool &G_CHECKDATE();
bool &GKH1();
bool &GKH2();
bool &GKH3();
bool &GKH4_1();
bool &GKH4_2();
bool &GKH4_3();
bool &GKH4_4();
