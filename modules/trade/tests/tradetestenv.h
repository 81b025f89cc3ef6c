#pragma once
// A fresh account set for the trade window tests: the shared window-test fixture (sample rows,
// server module in process, logged-in administrator, message boxes answered and recorded) plus
// a supplier's delivery method, a purchaser and a second user, and the trade switches the tests
// start from.

#include "platform/kemo/ui/testsupport/uitestfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace zarvo::tradetest {

class TradeTestEnv : public zarvo::testutil::UiTestEnv {
public:
    // ownHome: a program folder of the test's own (files the windows keep there).
    bool start(bool ownHome = false)
    {
        zarvo::testutil::UiTestOptions options;
        options.password = QStringLiteral("trade-pw");
        options.ownHome = ownHome;
        options.extraSql = QStringLiteral(
            "INSERT INTO D1011 (SEND_ID, SEND_NAME, PYM) VALUES ('01', '快遞', 'KD');"
            "INSERT INTO D1101 (YW_ID, YW_NAME, PYM) VALUES ('0001', '張三', 'ZS');"
            "INSERT INTO SYS_USER (USER_ID, USER_NAME, PASSWORD, T) "
            "VALUES ('clerk', '門市員', '', 0);"
            "INSERT INTO SYS_USER_CK (USER_ID, CK_ID, W) VALUES ('clerk', '02', 1);"
            "UPDATE D1800 SET CGJ=12.5, PFJ=39 WHERE K_ID='A100';"
            "UPDATE D1800 SET CGJ=20, PFJ=59 WHERE K_ID='B200';");
        if (!UiTestEnv::start(options))
            return false;
        G_SK() = true;
        G_CHKCK() = false;
        G_CKCOUNT_W() = false;
        G_CKCOUNT_R() = false;
        G_CKCOUNT_C() = false;
        G_CHECKDATE() = false;
        GKH4_2() = false;
        return true;
    }
};

} // namespace zarvo::tradetest
