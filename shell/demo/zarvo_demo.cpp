// zarvo-demo <program folder>: makes the demo installation of scripts/run.sh when there is none:
// the settings file, the account-set file and the account set DEMO with a little sample data
// (demo_00_base.sql), through the server module's own calls.
//
// Demo passwords (for the demo only, set here and printed at the end):
//   admin  demo-admin   administrator
//   01     demo01       店長 (every right)
//   11     demo11       收銀員 (till, retail modules)

#include "shell/accountsets.h"
#include "shell/shellsettings.h"

#include "common/inifile.h"
#include "platform/admin/adminprocedures.h"
#include "platform/server/dmserver.h"
#include "platform/server/engine/accountset.h"
#include "platform/server/engine/password.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

using namespace zarvo;

namespace {

// The texts are UTF-8 and the password is plain; it is hashed with md5Text where the server
// expects the hash.
struct DemoUser {
    const char *id;
    const char *password;
    const char *role;
};

// The administrator must stay first: main takes kUsers[0] both to create the account set and to
// log in.
constexpr DemoUser kUsers[] = {{"admin", "demo-admin", "administrator"},
                               {"01", "demo01", "店長"},
                               {"11", "demo11", "收銀員"}};

// Returns the exit code 1, so that main can report and leave in one statement.
int fail(const QString &text)
{
    QTextStream(stderr) << "zarvo-demo: " << text << Qt::endl;
    return 1;
}

// Hands the request straight to the server object in this process. It does not judge the reply;
// each caller tests the part that matters for its call.
DataReply call(TDmServer &server, Session &session, const QString &name, const QString &sql,
               const QStringList &args = {})
{
    DataRequest request;
    request.call = name;
    request.key = QStringLiteral("100");
    request.sql = sql;
    request.args = args;
    return server.handle(session, request);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2)
        return fail(QStringLiteral("usage: zarvo-demo <program folder>"));
    const QDir home(args.at(1));
    // Creates the program folder too when it is missing, and has to come before createAccountSet
    // writes into data.
    QDir().mkpath(home.filePath(QStringLiteral("data")));

    const QString settings = shell::settingsFilePath(home.path());
    // Each of the two files is written only when absent, so a repeated run keeps settings that
    // were changed by hand.
    if (!QFile::exists(settings)) {
        IniFile ini(settings);
        ini.writeString(QStringLiteral("sys"), QStringLiteral("APP_Title"),
                        QStringLiteral("雲杉服飾 演示"));
        ini.writeInteger(QStringLiteral("sys"), QStringLiteral("NET"), 1);
        ini.writeInteger(QStringLiteral("sys"), QStringLiteral("update"), 0);
    }
    const QString accountSets = shell::accountSetFilePath(home.path());
    if (!QFile::exists(accountSets)) {
        QString error;
        // The name DEMO here, the file data/DEMO.db and the account set named at the log-in below
        // must agree.
        if (!shell::writeAccountSets(accountSets,
                                     {{QStringLiteral("01"), QStringLiteral("演示帳套"),
                                       QStringLiteral("DEMO"), QStringLiteral("3"),
                                       QStringLiteral("8388608")}},
                                     &error))
            return fail(error);
    }
    const QString file = home.filePath(QStringLiteral("data/DEMO.db"));
    // An existing database ends the run with success before any sample row is added, so existing
    // data is not touched.
    if (QFile::exists(file)) {
        QTextStream(stdout) << "zarvo-demo: the demo account set exists: " << file << Qt::endl;
        return 0;
    }
    QString error;
    // Takes the plain password, whereas the log-in further down passes its md5Text.
    if (!createAccountSet(file, QString::fromUtf8(kUsers[0].password), &error))
        return fail(error);

    TDmServer server;
    server.setDataDir(home.filePath(QStringLiteral("data")));
    admin::registerAdminProcedures(server);
    Session session = server.newSession(true);
    const DataReply login = call(server, session, QStringLiteral("ThrGetLogin"), {},
                                 {adminUserId(), md5Text(QString::fromUtf8(kUsers[0].password)),
                                  QStringLiteral("DEMO"), QString()});
    // Asks for a good reply, exactly one row and a session marked as logged in, because all later
    // calls run on this session.
    if (!login.ok || login.data.rowCount() != 1 || !session.loggedIn)
        return fail(QStringLiteral("the administrator cannot log in: ") + login.answer);

    // Each package adds its sample rows as its own demo_*.sql, run in name order.
    QStringList files = QDir(QStringLiteral(":/demo")).entryList(
        {QStringLiteral("demo_*.sql")}, QDir::Files, QDir::Name);
    // Listing a resource folder that does not exist gives an empty list and no error, so without
    // this test a program built without the samples would seem to succeed.
    if (files.isEmpty())
        return fail(QStringLiteral("the sample rows are missing"));
    // A file may build on rows of those sorted before it, so the name of a new one decides its
    // place. Each goes to the server whole, as one ExecSql, and the first answer other than "Y"
    // ends the run.
    for (const QString &name : files) {
        QFile rows(QStringLiteral(":/demo/") + name);
        if (!rows.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("the sample rows cannot be read: ") + name);
        const DataReply saved = call(server, session, QStringLiteral("ExecSql"),
                                     QString::fromUtf8(rows.readAll()));
        if (saved.answer != QLatin1String("Y"))
            return fail(QStringLiteral("the sample rows of ") + name
                        + QStringLiteral(" were refused: ") + saved.answer);
    }
    // Runs after the sample files. The administrator is passed over, having received its password
    // when the account set was created.
    for (const DemoUser &user : kUsers) {
        if (QLatin1String(user.id) == adminUserId())
            continue;
        // The two-argument form of arg fills both places in one pass, so a "%" sequence within the
        // first value is not replaced again.
        const DataReply set = call(server, session, QStringLiteral("opensql"),
                                   QStringLiteral("EXEC SYS_SETPWD @user_id='%1',@pwd='%2'")
                                       .arg(QLatin1String(user.id),
                                            md5Text(QString::fromUtf8(user.password))));
        if (!set.ok)
            return fail(QStringLiteral("password of ") + QLatin1String(user.id) + ": " + set.answer);
    }
    server.endSession(session);
    QTextStream out(stdout);
    out << "zarvo-demo: demo account set made: " << file << Qt::endl;
    out << "  demo users (user / password): ";
    for (const DemoUser &user : kUsers)
        out << user.id << " / " << user.password << " (" << QString::fromUtf8(user.role) << ")  ";
    out << Qt::endl;
    return 0;
}
