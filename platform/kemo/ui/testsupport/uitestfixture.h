#pragma once
// The fixture of the window tests: a fresh account set with the sample rows (plus the
// caller's own rows), the server module in process, a logged-in administrator, the session
// globals of a plain back office, a program folder of its own (ZARVO_HOME), and message boxes
// answered with `answer` and recorded in `shown`.
//
//     zarvo::testutil::UiTestEnv env;
//     QVERIFY2(env.start({.extraSql = "INSERT INTO D1011 ..."}), qPrintable(env.error));
//     ... G_SK() = true; ...          // globals of the test's own, after start()
//     env.stop();

#include "common/dispinfo.h"
#include "common/session_globals.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/testutil/testaccountset.h"

#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class QTemporaryDir;
class QWidget;

namespace zarvo {
class TDmServer;
class DataChannel;
} // namespace zarvo

namespace zarvo::testutil {

struct UiShown {
    QString text;
    int kind = 0;
};

struct UiTestOptions {
    QString password = QStringLiteral("ui-test-pw");   // the administrator's
    QString extraSql;          // a batch run on the fresh set before the server starts
    bool ownHome = true;       // ZARVO_HOME := a temporary folder (restored by stop)
};

class UiTestEnv {
public:
    UiTestEnv();
    ~UiTestEnv();
    UiTestEnv(const UiTestEnv &) = delete;
    UiTestEnv &operator=(const UiTestEnv &) = delete;

    QString error;
    QVector<UiShown> shown;
    QChar answer = QLatin1Char('y');   // what every box answers

    // Globals after start: G_UserId "admin", G_UserName "管理員", G_ckid "01", G_CkName
    // "總倉", G_SKSTR "0", G_CM 4, G_CoName "測試公司"; the rest keep their defaults.
    bool start(const UiTestOptions &options = {});
    void stop();
    bool started() const { return bool(m_server); }

    TestAccountSet &set() { return *m_set; }
    // The server module in process (a second session for tests of concurrent users).
    zarvo::TDmServer &server() { return *m_server; }
    QVariant scalar(const QString &sql) { return m_set->scalar(sql); }
    int count(const QString &sql) { return m_set->scalar(sql).toInt(); }
    QString run(const QString &batch) { return m_set->run(batch); }
    QString home() const;      // the program folder ("" without ownHome)

    // "kind:text" of the boxes shown since the last call; clears them.
    QStringList takeShown();

    // ZARVO_TEST_OUTPUT or <temp>/zarvo-test-output (screenshots), created.
    static QString outputFolder();

private:
    std::unique_ptr<QTemporaryDir> m_home;
    QByteArray m_oldHome;
    bool m_hadHome = false;
    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<zarvo::TDmServer> m_server;
    std::shared_ptr<zarvo::DataChannel> m_channel;
};

// A call record of module `module` with every right (ot1 = cost) and the scope "All".
Trecord uiRecord(const QString &module, bool cost = true);
inline Trecord uiRecord(int module, bool cost = true)
{
    return uiRecord(QString::number(module), cost);
}

// Runs `f` once `widget` is showing (data calls run local event loops before a dialog's own
// modal loop starts, so a plain zero timer could fire too early). Gives up after `timeoutMs`.
void whenShowing(QWidget *widget, std::function<void()> f, int timeoutMs = 10000);
// Runs `f` once the next modal dialog (QApplication::activeModalWidget) is showing; `f` gets
// it. For dialogs that the code under test creates itself (QInputDialog, message forms).
void whenModalShowing(std::function<void(QWidget *)> f, int timeoutMs = 10000);

} // namespace zarvo::testutil
