#pragma once
// Fixture of the base-data window tests: a fresh account set with the sample rows (plus a
// category, so that the sample styles are listed), the server module in process, a logged-in
// administrator, message boxes answered and recorded, and a program folder of its own.

#include "common/dispinfo.h"
#include "common/session_globals.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/server/channel.h"
#include "platform/server/dmserver.h"
#include "platform/testutil/testaccountset.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QVector>

#include <functional>
#include <memory>

namespace zarvo::basedatatest
{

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
        m_set = std::make_unique<zarvo::testutil::TestAccountSet>(QStringLiteral("bd-test-pw"));
        if (!m_set->isValid()) {
            error = m_set->error();
            return false;
        }
        const QString extra = m_set->run(QStringLiteral(
            "INSERT INTO D1004 (CLASS_ID, CLASS_NAME, OID) VALUES ('01', '上衣', 'Z');\n"
            "UPDATE D1800 SET CLASS_ID = '01';"));
        if (extra != QLatin1String("Y")) {
            error = extra;
            return false;
        }
        m_server = std::make_unique<zarvo::TDmServer>();
        m_server->setDataDir(m_set->folder());
        m_channel = std::make_shared<zarvo::InProcessChannel>(*m_server);
        zarvo::setDataChannel(m_channel);
        zarvo::setMessageBoxHandler([this](const QString &text, int kind, const QString &) {
            shown.append({text, kind});
            return answer;
        });
        zarvo::Dataset ds;
        const QString db = QFileInfo(m_set->path()).completeBaseName();
        if (!ThrGetLogin(ds, QStringLiteral("admin"), GetMD5(QStringLiteral("bd-test-pw")), db,
                         QString()) ||
            ds.rowCount() != 1) {
            error = QStringLiteral("log-in refused");
            return false;
        }
        G_UserId() = QStringLiteral("admin");
        G_UserName() = QStringLiteral("管理員");
        G_CoName() = QStringLiteral("測試公司");
        G_CM() = 4;
        GKH1() = false;
        GKH2() = false;
        GKH3() = true;
        GKH4_1() = GKH4_2() = GKH4_3() = GKH4_4() = true;
        GPARAM28() = false;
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

    zarvo::testutil::TestAccountSet &set() { return *m_set; }
    QVariant scalar(const QString &sql) { return m_set->scalar(sql); }
    int count(const QString &sql) { return m_set->scalar(sql).toInt(); }
    QString run(const QString &batch) { return m_set->run(batch); }

    QStringList takeShown()
    {
        QStringList out;
        for (const Shown &s : shown)
            out << QString::number(s.kind) + QLatin1Char(':') + s.text;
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
    std::shared_ptr<zarvo::DataChannel> m_channel;
};

inline Trecord record(int module, bool cost = true)
{
    Trecord r;
    r.moduleText = QString::number(module);
    r.moduleNo = module;
    r.moduleText2 = r.moduleText;
    r.rights.New = r.rights.modify = r.rights.deleted = r.rights.printed = r.rights.excel = true;
    r.rights.ot1 = cost;
    r.rights.scope = QStringLiteral("All");
    return r;
}

// Runs `f` once a modal dialog is showing (data calls run local event loops of their own, so
// a plain zero timer could fire while the dialog is still being filled).
inline void whenModal(std::function<void()> f)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, f = std::move(f)] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        f();
    });
    timer->start();
}

} // namespace zarvo::basedatatest
