// A till process for the synchronisation tests: logs in over loopback and runs one pass on the
// given folder's local store. Once the server has answered call k it says "COMMITTED" and waits
// to be killed, so the till never learns the answer.
//   possync_till <program folder> <data port> <k>

#include "cuttingchannel.h"

#include "pos/core/sync.h"
#include "pos/core/sysglobal.h"
#include "platform/kemo/dataset.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <thread>

using namespace zarvo;
using namespace zarvo::pos;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const QString home = args.at(1);
    const int killAt = args.at(3).toInt();
    TcpCommandClient client;
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(quint16(args.at(2).toUInt()));
    g_net() = false;
    auto tcp = std::make_shared<TcpChannel>(client);
    setDataChannel(tcp);
    Dataset row;
    if (!ThrGetLogin(row, QStringLiteral("01"), GetMD5(QStringLiteral("pw01")), QStringLiteral("CL"), QStringLiteral("K101")))
        return 3;
    auto watched = std::make_shared<postest::CuttingChannel>(tcp, -1, false);
    watched->afterAnswer = [killAt](int n) {
        if (n != killAt)
            return;
        std::fputs("COMMITTED\n", stdout);
        std::fflush(stdout);
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    };
    setDataChannel(watched);
    TFrm_Sys_Global global(home);
    if (!global.ConnectLocalDb(true))
        return 4;
    global.setOfflineAllowed(true);
    TSyncPass pass(global, home);
    pass.warehouse = QStringLiteral("02");
    pass.terminal = QStringLiteral("101");
    const SyncResult r = pass.RunSync();
    std::printf("DONE %d\n", r.code);
    return 0;
}
