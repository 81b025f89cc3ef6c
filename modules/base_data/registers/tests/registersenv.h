#pragma once
// Fixture of the register window tests: a fresh account set with the sample rows, the server
// module in process behind a channel that keeps the batches it passed on, a logged-in
// administrator, and message boxes answered and recorded.

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/server/channel.h"
#include "platform/server/dmserver.h"
#include "platform/testutil/testaccountset.h"

#include "platform/kemo/ui/basedialog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace zarvo::registerstest
{

// Passes every call to the server module and keeps the ExecSql batches.
class KeepingChannel : public zarvo::DataChannel
{
public:
    explicit KeepingChannel(zarvo::TDmServer &server) : m_inner(server) {}
    zarvo::DataReply call(const zarvo::DataRequest &request, int timeoutMs) override
    {
        if (request.call.compare(QLatin1String("ExecSql"), Qt::CaseInsensitive) == 0) {
            QMutexLocker lock(&m_mutex);
            m_batches << request.sql;
        }
        return m_inner.call(request, timeoutMs);
    }
    bool isNetwork() const override { return false; }
    QStringList takeBatches()
    {
        QMutexLocker lock(&m_mutex);
        QStringList out = m_batches;
        m_batches.clear();
        return out;
    }

private:
    zarvo::InProcessChannel m_inner;
    QMutex m_mutex;
    QStringList m_batches;
};

class Env
{
public:
    struct Shown {
        QString text;
        int kind = 0;
    };
    QString error;
    QVector<Shown> shown;
    QChar answer = QLatin1Char('y');

    bool start()
    {
        qputenv("ZARVO_HOME", m_home.path().toUtf8());
        m_set = std::make_unique<zarvo::testutil::TestAccountSet>(QStringLiteral("reg-test-pw"));
        if (!m_set->isValid()) {
            error = m_set->error();
            return false;
        }
        m_server = std::make_unique<zarvo::TDmServer>();
        m_server->setDataDir(m_set->folder());
        m_channel = std::make_shared<KeepingChannel>(*m_server);
        zarvo::setDataChannel(m_channel);
        zarvo::setMessageBoxHandler([this](const QString &text, int kind, const QString &) {
            shown.append({text, kind});
            return answer;
        });
        zarvo::Dataset ds;
        const QString db = QFileInfo(m_set->path()).completeBaseName();
        if (!ThrGetLogin(ds, QStringLiteral("admin"), GetMD5(QStringLiteral("reg-test-pw")), db,
                         QString()) ||
            ds.rowCount() != 1) {
            error = QStringLiteral("log-in refused");
            return false;
        }
        G_UserId() = QStringLiteral("admin");
        G_UserName() = QStringLiteral("管理員");
        G_ckid() = QStringLiteral("01");
        G_SKSTR() = QStringLiteral("0");
        G_CM() = 4;
        return true;
    }

    void stop()
    {
        zarvo::resetDataChannel();
        m_channel.reset();
        m_server.reset();
        m_set.reset();
        zarvo::setMessageBoxHandler({});
    }

    QVariant scalar(const QString &sql) { return m_set->scalar(sql); }
    QString run(const QString &batch) { return m_set->run(batch); }
    QStringList takeBatches() { return m_channel->takeBatches(); }
    QStringList takeShown()
    {
        QStringList out;
        for (const Shown &s : shown)
            out << s.text;
        shown.clear();
        return out;
    }

    static QString outputFolder()
    {
        QString dir = qEnvironmentVariable("ZARVO_TEST_OUTPUT");
        if (dir.isEmpty())
            dir = QDir::tempPath() + QStringLiteral("/zarvo-test-output");
        QDir().mkpath(dir);
        return dir;
    }

private:
    QTemporaryDir m_home;
    std::unique_ptr<zarvo::testutil::TestAccountSet> m_set;
    std::unique_ptr<zarvo::TDmServer> m_server;
    std::shared_ptr<KeepingChannel> m_channel;
};

inline Trecord record(int module)
{
    Trecord r;
    r.moduleText = QString::number(module);
    r.moduleText2 = r.moduleText;
    r.moduleNo = module;
    r.rights.New = r.rights.modify = r.rights.deleted = r.rights.printed = r.rights.excel = true;
    r.rights.scope = QStringLiteral("All");
    return r;
}

// Runs `f` once `dialog` is showing (data calls run local event loops before the dialog's own
// modal loop starts, so a plain zero timer could fire too early).
inline void whenModal(QWidget *dialog, std::function<void()> f)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, dialog, f = std::move(f)] {
        if (!dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        f();
    });
    timer->start();
}

// Presses OK on the next modal base dialog that opens (a list's filter shown from InitForm).
inline void acceptNextModal()
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        auto *dialog =
            qobject_cast<zarvo::ui::TFrm_Base_Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        dialog->ClickOk();
    });
    timer->start();
}

} // namespace zarvo::registerstest
