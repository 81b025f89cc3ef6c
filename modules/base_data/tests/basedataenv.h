#pragma once
// Fixture of the base-data window tests: the shared window-test fixture (fresh account set with
// the sample rows, server module in process, logged-in administrator, message boxes answered
// and recorded, a program folder of its own) plus a category, so that the sample styles are
// listed, and the base-data switches the tests start from.

#include "platform/kemo/ui/testsupport/uitestfixture.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace zarvo::basedatatest
{

class Env : public zarvo::testutil::UiTestEnv
{
public:
    using Shown = zarvo::testutil::UiShown;

    bool start()
    {
        zarvo::testutil::UiTestOptions options;
        options.password = QStringLiteral("bd-test-pw");
        options.extraSql = QStringLiteral(
            "INSERT INTO D1004 (CLASS_ID, CLASS_NAME, OID) VALUES ('01', '上衣', 'Z');\n"
            "UPDATE D1800 SET CLASS_ID = '01';");
        if (!UiTestEnv::start(options))
            return false;
        GKH1() = false;
        GKH2() = false;
        GKH3() = true;
        GKH4_1() = GKH4_2() = GKH4_3() = GKH4_4() = true;
        GPARAM28() = false;
        return true;
    }
};

inline Trecord record(int module, bool cost = true)
{
    return zarvo::testutil::uiRecord(module, cost);
}

// Runs `f` once a modal dialog is showing.
inline void whenModal(std::function<void()> f)
{
    zarvo::testutil::whenModalShowing([f = std::move(f)](QWidget *) { f(); });
}

} // namespace zarvo::basedatatest
