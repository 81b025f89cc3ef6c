#pragma once
// Test environment of the window tests: a fresh account set with the sample rows, the server
// module in process, a logged-in administrator, and message boxes answered and recorded.

#include "common/dispinfo.h"
#include "common/session_globals.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/server/channel.h"
#include "platform/server/dmserver.h"
#include "platform/testutil/testaccountset.h"

#include <QDir>
#include <QFileInfo>
#include <QVector>

#include <memory>

namespace zarvo::uitest {

struct Shown {
    QString text;
    int kind = 0;
};

class UiTestEnv {
public:
    QString error;
    QVector<Shown> shown;
    QChar answer = QLatin1Char('y');   // what every box answers

    bool start()
    {
        m_set = std::make_unique<zarvo::testutil::TestAccountSet>(QStringLiteral("ui-test-pw"));
        if (!m_set->isValid()) {
            error = m_set->error();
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
        if (!ThrGetLogin(ds, QStringLiteral("admin"), GetMD5(QStringLiteral("ui-test-pw")), db,
                         QString())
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
    QString run(const QString &batch) { return m_set->run(batch); }

    // Texts shown since the last call, and clears them.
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
    std::unique_ptr<zarvo::testutil::TestAccountSet> m_set;
    std::unique_ptr<zarvo::TDmServer> m_server;
    std::shared_ptr<zarvo::DataChannel> m_channel;
};

} // namespace zarvo::uitest
