#pragma once
// What a document window's benchmark needs before its first save: the server module in process
// on the given account set, the administrator logged in, message boxes answered "y" (their text
// kept for the error line) and the globals an entry reads.

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/server/channel.h"
#include "platform/server/dmserver.h"
#include "platform/testutil/testaccountset.h"

#include <QFileInfo>
#include <QString>

#include <benchmark/benchmark.h>

#include <memory>

namespace zarvo::bench {

// False (and the benchmark skipped) when the rows are refused or the log-in fails. `shown` must
// outlive the benchmark's saves.
inline bool startWindowSession(benchmark::State &state, testutil::TestAccountSet &set,
                               TDmServer &server, const QString &password, const QString &rows,
                               QString &shown)
{
    if (!set.isValid() || set.run(rows) != QLatin1String("Y")) {
        state.SkipWithError("account set");
        return false;
    }
    server.setDataDir(set.folder());
    setDataChannel(std::make_shared<InProcessChannel>(server));
    setMessageBoxHandler([&shown](const QString &text, int, const QString &) {
        shown = text;
        return QLatin1Char('y');
    });
    Dataset login;
    if (!ThrGetLogin(login, QStringLiteral("admin"), GetMD5(password),
                     QFileInfo(set.path()).completeBaseName(), QString())
        || login.rowCount() != 1) {
        state.SkipWithError("log-in refused");
        return false;
    }
    G_UserId() = QStringLiteral("admin");
    G_ckid() = QStringLiteral("01");
    G_SKSTR() = QStringLiteral("0");
    G_CM() = 4;
    return true;
}

} // namespace zarvo::bench
