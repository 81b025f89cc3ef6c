/*
 * Builds a complete in-process session for window tests and runs callbacks once a widget becomes
 * visible. start() creates the account set, then the server, the channel and the log-in, each
 * resting on the one before, and puts the reason in `error` when it returns false. stop() releases
 * them in reverse. The data channel, message box handler, session globals and ZARVO_HOME belong to
 * the whole process, so two fixtures running at once would overwrite each other.
 */
#include "uitestfixture.h"

#include "platform/server/channel.h"
#include "platform/server/dmserver.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

namespace zarvo::testutil {

UiTestEnv::UiTestEnv() = default;

UiTestEnv::~UiTestEnv()
{
    // Also cleans up after a start() that failed half-way, since start() returns without undoing
    // its earlier steps.
    stop();
}

bool UiTestEnv::start(const UiTestOptions &options)
{
    // Without this, a second start() would save the first temporary folder as the old ZARVO_HOME.
    stop();
    error.clear();
    shown.clear();
    if (options.ownHome) {
        m_home = std::make_unique<QTemporaryDir>();
        // qgetenv gives an empty array for an unset and for an empty variable alike, so the flag
        // tells stop() whether to restore or to unset.
        m_hadHome = qEnvironmentVariableIsSet("ZARVO_HOME");
        m_oldHome = qgetenv("ZARVO_HOME");
        qputenv("ZARVO_HOME", m_home->path().toUtf8());
    }
    m_set = std::make_unique<TestAccountSet>(options.password, options.sampleRows);
    if (!m_set->isValid()) {
        error = m_set->error();
        return false;
    }
    // The batch answers "Y" on success; any other answer is kept as the error text.
    if (!options.extraSql.trimmed().isEmpty()) {
        const QString answerText = m_set->run(options.extraSql);
        if (answerText != QLatin1String("Y")) {
            error = answerText;
            return false;
        }
    }
    m_server = std::make_unique<zarvo::TDmServer>();
    m_server->setDataDir(m_set->folder());
    m_channel = std::make_shared<zarvo::InProcessChannel>(*m_server);
    zarvo::setDataChannel(m_channel);
    // The handler captures `this`, so stop() must replace it before the fixture dies. `answer` is
    // read when a box comes up, so a test can change it between boxes.
    zarvo::setMessageBoxHandler([this](const QString &text, int kind, const QString &) {
        shown.append({text, kind});
        return answer;
    });
    zarvo::Dataset ds;
    // The log-in names the set by its file name without the last suffix: "x/T1.db" gives "T1".
    const QString db = QFileInfo(m_set->path()).completeBaseName();
    if (!ThrGetLogin(ds, QStringLiteral("admin"), GetMD5(options.password), db, QString())
        || ds.rowCount() != 1) {
        error = QStringLiteral("log-in refused");
        return false;
    }
    G_UserId() = QStringLiteral("admin");
    G_UserName() = QStringLiteral("管理員");
    G_ckid() = QStringLiteral("01");
    G_CkName() = QStringLiteral("總倉");
    G_SKSTR() = QStringLiteral("0");
    G_CM() = 4;
    G_CoName() = QStringLiteral("測試公司");
    return true;
}

void UiTestEnv::stop()
{
    // The process-wide channel is dropped before the server it was built on. A fixture that got no
    // further than its account set leaves the current channel alone.
    if (m_channel || m_server)
        zarvo::resetDataChannel();
    m_channel.reset();
    m_server.reset();
    m_set.reset();
    zarvo::setMessageBoxHandler({});
    // The variable is put back before the folder goes, so ZARVO_HOME does not point to a deleted
    // folder.
    if (m_home) {
        if (m_hadHome)
            qputenv("ZARVO_HOME", m_oldHome);
        else
            qunsetenv("ZARVO_HOME");
        m_home.reset();
    }
}

QString UiTestEnv::home() const
{
    return m_home ? m_home->path() : QString();
}

QStringList UiTestEnv::takeShown()
{
    QStringList out;
    for (const UiShown &s : shown)
        out << QString::number(s.kind) + QLatin1Char(':') + s.text;
    shown.clear();
    return out;
}

QString UiTestEnv::outputFolder()
{
    QString dir = qEnvironmentVariable("ZARVO_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/zarvo-test-output");
    QDir().mkpath(dir);
    return dir;
}

Trecord uiRecord(const QString &module, bool cost)
{
    Trecord r;
    r.moduleText = module;
    r.moduleNo = module.toInt();
    r.moduleText2 = module;
    r.rights.New = r.rights.modify = r.rights.deleted = r.rights.printed = r.rights.excel = true;
    r.rights.ot1 = cost;
    r.rights.scope = QStringLiteral("All");
    return r;
}

namespace {

// Returns at once; the checks run every 5 ms from the caller's event loop. The timer has no parent
// and deletes itself on success or timeout. On timeout `f` is not called and nothing is reported,
// so a test must notice that itself.
void pollUntil(std::function<QWidget *()> ready, std::function<void(QWidget *)> f, int timeoutMs)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout,
                     [timer, clock, timeoutMs, ready = std::move(ready), f = std::move(f)] {
                         QWidget *w = ready();
                         if (!w) {
                             if (clock->elapsed() > timeoutMs) {
                                 timer->stop();
                                 timer->deleteLater();
                             }
                             return;
                         }
                         // Stopped before `f` runs: `f` may start an event loop of its own, where
                         // another tick would call it a second time.
                         timer->stop();
                         timer->deleteLater();
                         f(w);
                     });
    timer->start();
}

} // namespace

void whenShowing(QWidget *widget, std::function<void()> f, int timeoutMs)
{
    // Turns null if the widget is destroyed while waiting, so the poll then runs to its timeout
    // without touching a dead pointer.
    QPointer<QWidget> guard = widget;
    pollUntil(
        [guard]() -> QWidget * { return guard && guard->isVisible() ? guard.data() : nullptr; },
        [f = std::move(f)](QWidget *) { f(); }, timeoutMs);
}

void whenModalShowing(std::function<void(QWidget *)> f, int timeoutMs)
{
    pollUntil([]() -> QWidget * {
                  QWidget *w = QApplication::activeModalWidget();
                  return w && w->isVisible() ? w : nullptr;
              },
              std::move(f), timeoutMs);
}

} // namespace zarvo::testutil
