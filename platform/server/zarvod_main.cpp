// zarvod: the server program of a network installation. It hosts the server module on the data
// and message ports and serves every account set of its data folder.
//
//   zarvod [--config FILE]
//       serves
//   zarvod --create NAME [--admin-password-file FILE] [--config FILE]
//       creates (or moves forward) an account set, then serves; the administrator's password
//       comes from FILE or, without it, from the first line of standard input
//
// Settings (FILE, default zarvod.ini in the program folder or in $ZARVO_HOME), section "server":
//   DataPort (8601), MsgPort (8602), DataDir (folder "data" beside the settings file),
//   MaxFrameBytes (64 MiB), Engine ("sqlite" or "postgresql"), Connection (PostgreSQL: libpq's
//   keywords such as "host=db1 port=5432 user=zarvo" or "service=zarvo"; never a password, libpq
//   reads it from its password file ~/.pgpass or PGPASSFILE, or from the service file), PoolSize
//   (PostgreSQL connections per account set, 8), NewestVersion (""), AnnounceKey
//   (key of the adapter text in the log-in announcements), ListenAddress ("" all addresses),
//   MaxConnections (0: as the open-file limit allows), MaxConnectionsPerPeer (64), LoginTimeout
//   (15 s), IdleTimeout (120 s; the clients' keep-alive comes at least every 35 s). Section
//   "BACK": the daily backup of each account set (backup_daily.h).
// Refused log-ins and connections the ports refuse or close go to standard error.
// SIGTERM and SIGINT stop it cleanly (exit code 0).

#include "backup_daily.h"
#include "dmserver.h"
#include "engine/accountset.h"

#include "common/inifile.h"
#include "common/machinename.h"
#include "platform/admin/adminprocedures.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int &signalWriteFd()
{
    static int fd = -1;
    return fd;
}

void onStopSignal(int)
{
    const char byte = 1;
    const int fd = signalWriteFd();
    if (fd >= 0) {
        [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);
    }
}

QString programFolder()
{
    const QByteArray home = qgetenv("ZARVO_HOME");
    if (!home.isEmpty())
        return QString::fromLocal8Bit(home);
    return QCoreApplication::applicationDirPath();
}

bool readPassword(const QString &file, QString *password, QString *error)
{
    QByteArray line;
    if (!file.isEmpty()) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1: %2").arg(file, f.errorString());
            return false;
        }
        line = f.readLine();
    } else {
        std::string text;
        std::getline(std::cin, text);
        line = QByteArray::fromStdString(text);
    }
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    *password = QString::fromUtf8(line);
    if (password->isEmpty()) {
        *error = QStringLiteral("the administrator's password is empty");
        return false;
    }
    return true;
}

void fail(const QString &text)
{
    std::fprintf(stderr, "zarvod: %s\n", text.toLocal8Bit().constData());
}

// One zarvod per data folder: an exclusive lock on a file in it, held for the process's life (the
// system drops it when the process ends, however it ends). The back office and the till open the
// account sets through their own server modules and take no such lock.
bool lockDataFolder(const QString &dataDir, QString *error)
{
    const QByteArray path = QFile::encodeName(QDir(dataDir).filePath(QStringLiteral("zarvod.lock")));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = QStringLiteral("cannot open %1").arg(QFile::decodeName(path));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        *error = QStringLiteral("another zarvod already serves the data folder %1").arg(dataDir);
        return false;
    }
    return true;   // the descriptor stays open: it holds the lock
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zarvod"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Zarvo server: data and message ports"));
    parser.addHelpOption();
    const QCommandLineOption configOption(QStringLiteral("config"),
                                          QStringLiteral("Settings file."), QStringLiteral("FILE"));
    const QCommandLineOption createOption(QStringLiteral("create"),
                                          QStringLiteral("Create the account set NAME."),
                                          QStringLiteral("NAME"));
    const QCommandLineOption passwordOption(
        QStringLiteral("admin-password-file"),
        QStringLiteral("File whose first line is the administrator's password."),
        QStringLiteral("FILE"));
    parser.addOptions({configOption, createOption, passwordOption});
    parser.process(app);

    const QString configPath = parser.isSet(configOption)
                                   ? parser.value(configOption)
                                   : QDir(programFolder()).filePath(QStringLiteral("zarvod.ini"));
    const QString configDir = QFileInfo(configPath).absolutePath();
    zarvo::IniFile ini(configPath);
    auto setting = [&](const char *key, const QString &fallback) {
        return ini.readString(QStringLiteral("server"), QLatin1String(key), fallback);
    };
    bool ok = true;
    const int dataPort = setting("DataPort", QStringLiteral("8601")).toInt(&ok);
    if (!ok || dataPort < 0 || dataPort > 65535) {
        fail(QStringLiteral("DataPort is no port number"));
        return 2;
    }
    const int msgPort = setting("MsgPort", QStringLiteral("8602")).toInt(&ok);
    if (!ok || msgPort < 0 || msgPort > 65535) {
        fail(QStringLiteral("MsgPort is no port number"));
        return 2;
    }
    QString dataDir = setting("DataDir", QStringLiteral("data"));
    if (QDir::isRelativePath(dataDir))
        dataDir = QDir(configDir).filePath(dataDir);
    const qint64 maxFrame = setting("MaxFrameBytes", QString()).toLongLong();
    // The updater's script runner reads the same keys.
    zarvo::EngineSettings engineSettings;
    {
        QString error;
        if (!zarvo::engineSettingsFrom(setting("Engine", QStringLiteral("sqlite")),
                                       setting("Connection", QString()),
                                       setting("PoolSize", QString()), &engineSettings, &error)) {
            fail(error);
            return 2;
        }
    }

    zarvo::TDmServer server;
    server.setDataDir(dataDir);
    server.setEngineSettings(engineSettings);
    server.setNewestVersion(setting("NewestVersion", QString()));
    server.setAnnouncementKey(setting("AnnounceKey", QString()));
    zarvo::admin::registerAdminProcedures(server);
    if (maxFrame > 0)
        server.setMaxFrameBytes(maxFrame);
    if (!server.setListenAddress(setting("ListenAddress", QString()))) {
        fail(QStringLiteral("ListenAddress is no address"));
        return 2;
    }
    {
        // Each connection holds descriptors: take what the system allows this process.
        rlimit rl{};
        if (::getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur < rl.rlim_max) {
            rl.rlim_cur = rl.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &rl);
        }
        zarvo::PortLimits limits;
        // Counts and seconds (fractions allowed); false for no such number.
        auto number = [&](const char *key, double fallback, double scale, int *out) {
            bool valid = true;
            const double value = setting(key, QString::number(fallback)).toDouble(&valid);
            if (!valid || value < 0 || value * scale > 2e9) {
                fail(QStringLiteral("%1 is no number").arg(QLatin1String(key)));
                return false;
            }
            *out = int(value * scale);
            return true;
        };
        if (!number("MaxConnections", 0, 1, &limits.maxConnections)
            || !number("MaxConnectionsPerPeer", limits.maxConnectionsPerPeer, 1,
                       &limits.maxConnectionsPerPeer)
            || !number("LoginTimeout", 15, 1000, &limits.loginTimeoutMs)
            || !number("IdleTimeout", 120, 1000, &limits.idleTimeoutMs))
            return 2;
        server.setPortLimits(limits);
    }
    QObject::connect(&server, &zarvo::TDmServer::securityEvent, [](const QString &text) {
        std::fprintf(stderr, "zarvod: %s\n", text.toLocal8Bit().constData());
    });
    zarvo::DailyBackupSettings backupSettings = zarvo::readDailyBackupSettings(ini);
    if (!backupSettings.folder.isEmpty() && QDir::isRelativePath(backupSettings.folder))
        backupSettings.folder = QDir(configDir).filePath(backupSettings.folder);
    zarvo::DailyBackup dailyBackup(server, backupSettings);
    QObject::connect(&dailyBackup, &zarvo::DailyBackup::finished,
                     [](const QString &set, bool ok, const QString &text) {
                         std::fprintf(stderr, "zarvod: backup of %s %s: %s\n",
                                      set.toLocal8Bit().constData(), ok ? "written" : "failed",
                                      text.toLocal8Bit().constData());
                     });

    {
        QString error;
        if (!QDir().mkpath(dataDir)) {
            fail(QStringLiteral("cannot create %1").arg(dataDir));
            return 2;
        }
        if (!lockDataFolder(dataDir, &error)) {
            fail(error);
            return 1;
        }
    }
    // Tells the updater that the account sets live on this computer. Taken when free; a second
    // server on another folder simply goes without it.
    zarvo::MachineName machineName(zarvo::serverMachineName());
    machineName.claim();

    if (parser.isSet(createOption)) {
        const QString name = parser.value(createOption);
        if (!zarvo::TDmServer::isValidAccountSetName(name)) {
            fail(QStringLiteral("an account-set name is letters, digits and \"_\" only"));
            return 2;
        }
        QString password;
        QString error;
        if (!readPassword(parser.value(passwordOption), &password, &error)) {
            fail(error);
            return 2;
        }
        if (!QDir().mkpath(dataDir)) {
            fail(QStringLiteral("cannot create %1").arg(dataDir));
            return 2;
        }
        const QString location = engineSettings.location(dataDir, name);
        if (!zarvo::createAccountSet(engineSettings, location, password, &error)) {
            fail(error);
            return 2;
        }
    }

    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
        fail(QStringLiteral("cannot create the signal pipe"));
        return 2;
    }
    signalWriteFd() = fds[0];
    QSocketNotifier notifier(fds[1], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        char byte;
        [[maybe_unused]] ssize_t n = ::read(fds[1], &byte, 1);
        app.quit();
    });
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    QString error;
    if (!server.listen(quint16(dataPort), quint16(msgPort), &error)) {
        fail(error);
        return 1;
    }
    std::printf("zarvod: data port %u, message port %u, account sets: %s\n",
                unsigned(server.dataPort()), unsigned(server.msgPort()),
                server.accountSets().join(QLatin1Char(' ')).toLocal8Bit().constData());
    std::fflush(stdout);

    const int rc = app.exec();
    server.stopListening();
    server.closeDb();
    signalWriteFd() = -1;
    ::close(fds[0]);
    ::close(fds[1]);
    return rc;
}
