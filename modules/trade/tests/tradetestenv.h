#pragma once
// A fresh account set for the trade window tests: sample rows plus a supplier's delivery method,
// a purchaser and a second user, the server module in process, a logged-in administrator, and
// message boxes answered and recorded.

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
#include <QStringList>

#include <memory>

namespace zarvo::tradetest {

class TradeTestEnv {
public:
    QString error;
    QStringList shown;                 // "kind:text" of every box since takeShown
    QChar answer = QLatin1Char('y');   // what every box answers

    bool start()
    {
        m_set = std::make_unique<zarvo::testutil::TestAccountSet>(QStringLiteral("trade-pw"));
        if (!m_set->isValid()) {
            error = m_set->error();
            return false;
        }
        const QString extra = QStringLiteral(
            "INSERT INTO D1011 (SEND_ID, SEND_NAME, PYM) VALUES ('01', '快遞', 'KD');"
            "INSERT INTO D1101 (YW_ID, YW_NAME, PYM) VALUES ('0001', '張三', 'ZS');"
            "INSERT INTO SYS_USER (USER_ID, USER_NAME, PASSWORD, T) "
            "VALUES ('clerk', '門市員', '', 0);"
            "INSERT INTO SYS_USER_CK (USER_ID, CK_ID, W) VALUES ('clerk', '02', 1);"
            "UPDATE D1800 SET CGJ=12.5, PFJ=39 WHERE K_ID='A100';"
            "UPDATE D1800 SET CGJ=20, PFJ=59 WHERE K_ID='B200';");
        const QString answerText = m_set->run(extra);
        if (answerText != QLatin1String("Y")) {
            error = answerText;
            return false;
        }
        m_server = std::make_unique<zarvo::TDmServer>();
        m_server->setDataDir(m_set->folder());
        m_channel = std::make_shared<zarvo::InProcessChannel>(*m_server);
        zarvo::setDataChannel(m_channel);
        zarvo::setMessageBoxHandler([this](const QString &text, int kind, const QString &) {
            shown << QString::number(kind) + QLatin1Char(':') + text;
            return answer;
        });
        zarvo::Dataset ds;
        const QString db = QFileInfo(m_set->path()).completeBaseName();
        if (!ThrGetLogin(ds, QStringLiteral("admin"), GetMD5(QStringLiteral("trade-pw")), db,
                         QString())
            || ds.rowCount() != 1) {
            error = QStringLiteral("log-in refused");
            return false;
        }
        G_UserId() = QStringLiteral("admin");
        G_UserName() = QStringLiteral("管理員");
        G_ckid() = QStringLiteral("01");
        G_CkName() = QStringLiteral("總倉");
        G_SK() = true;
        G_SKSTR() = QStringLiteral("0");
        G_CM() = 4;
        G_CHKCK() = false;
        G_CKCOUNT_W() = false;
        G_CKCOUNT_R() = false;
        G_CKCOUNT_C() = false;
        G_CHECKDATE() = false;
        GKH4_2() = false;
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

    QStringList takeShown()
    {
        QStringList out = shown;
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

} // namespace zarvo::tradetest
