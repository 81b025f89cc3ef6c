// The data calls of the server module, called in process on a fresh account set.

#include "platform/server/channel.h"
#include "platform/server/dmserver.h"
#include "platform/server/engine/password.h"
#include "platform/server/loginguard.h"
#include "platform/testutil/testaccountset.h"

#include <QSet>
#include <QTest>
#include <QThread>

#include <thread>

using namespace zarvo;

namespace {

// Serves two sides that must agree: init creates the account set with it, and the log-in tests
// send its hash to the server.
const QString kAdminPassword = QStringLiteral("test-admin-pw");

// Fills only call, sql and args. Calls that also need a key, a document number or an operation go
// through execSql or getNoid, or set those fields on the result as refusedBeforeLogin does.
DataRequest request(const QString &call, const QString &sql = {}, const QStringList &args = {})
{
    DataRequest r;
    r.call = call;
    r.sql = sql;
    r.args = args;
    return r;
}

// Builds an ExecSql request. The statement text alone does not decide the outcome: summaryLock
// shows key, docNo and op steering locks even when sql is empty.
DataRequest execSql(const QString &key, const QString &docNo, const QString &op,
                    const QString &sql)
{
    DataRequest r;
    r.call = QStringLiteral("ExecSql");
    r.key = key;
    r.docNo = docNo;
    r.op = op;
    r.sql = sql;
    return r;
}

// The width travels as decimal text in the only argument. Width 0 asks for the dated form, such as
// day + "0001"; a positive width asks for a padded counter, so 5 gives "00001".
DataRequest getNoid(const QString &key, int width)
{
    DataRequest r;
    r.call = QStringLiteral("GetNOID");
    r.key = key;
    r.args = {QString::number(width)};
    return r;
}

// The arguments are positional: user, password hash, account set, terminal key. The password is
// hashed with md5Text here, so callers pass plain text and must not hash it first. Leaving out the
// terminal key sends an empty fourth argument.
DataRequest loginRequest(const QString &user, const QString &password, const QString &db,
                         const QString &terminalKey = {})
{
    return request(QStringLiteral("ThrGetLogin"), {},
                   {user, md5Text(password), db, terminalKey});
}

} // namespace

// Runs data calls against a real TDmServer in the same process. Qt Test calls init and cleanup
// around each test function and each data row, so every case starts with a new account set, new
// counters and no locks or sessions. Most tests get a Session, pass DataRequest objects to handle
// and then check the reply, the session and, through m_set, the stored rows. That second path does
// not go through the server, so it shows what was really written. loginGuardRules uses a
// LoginGuard of its own instead.
class TestDmServer : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refusedBeforeLogin_data();
    void refusedBeforeLogin();
    void versionBeforeLogin();
    void login_data();
    void login();
    void loginRowColumns();
    void loginTerminal();
    void loginAccountSetMissing_data();
    void loginAccountSetMissing();
    void failedLoginLogsOut();
    void refusedBatchWritesNothing();
    void execProcedure();
    void execCallParsing_data();
    void execCallParsing();
    void noidFormat();
    void noidFromTwoThreads();
    void noidSkipsNumbersInUse_data();
    void noidSkipsNumbersInUse();
    void noidFreeUnderEightCallers();
    void summaryLock();
    void userRights();
    void networkLoginLogged();
    void loginGuardRules();

private:
    // Returns a session logged in as admin on the account set "test", made through the same log-in
    // call that the tests examine.
    Session loggedInSession();

    // Declared before the server so that it also outlives it when the members are destroyed; the
    // server works on files in this set's folder.
    std::unique_ptr<testutil::TestAccountSet> m_set;
    std::unique_ptr<TDmServer> m_server;
};

void TestDmServer::init()
{
    // The set must exist before the server is pointed at its folder. When the check fails, Qt Test
    // skips the test function, so no test meets the server pointer while it is still null.
    m_set = std::make_unique<testutil::TestAccountSet>(kAdminPassword);
    QVERIFY2(m_set->isValid(), qPrintable(m_set->error()));
    m_server = std::make_unique<TDmServer>();
    m_server->setDataDir(m_set->folder());
}

void TestDmServer::cleanup()
{
    // The server goes first, because it may still use the account set's files. Both resets do
    // nothing on a null pointer, so this also works after an init that stopped early.
    m_server.reset();
    m_set.reset();
}

// Opens an in-process session and logs in. A failure gives only a warning, since QVERIFY contains
// a plain return and cannot be used in a function with a result; the caller then gets a session
// that is not logged in and fails in its own checks.
Session TestDmServer::loggedInSession()
{
    Session s = m_server->newSession(true);
    const DataReply r = m_server->handle(s, loginRequest(QStringLiteral("admin"), kAdminPassword,
                                                         QStringLiteral("test")));
    // All three conditions are needed: a wrong password still gives an ok reply, only with no row
    // and with loggedIn left false.
    if (!r.ok || r.data.rowCount() != 1 || !s.loggedIn)
        qWarning("log-in failed: %s", qPrintable(r.answer));
    return s;
}

void TestDmServer::refusedBeforeLogin_data()
{
    QTest::addColumn<QString>("call");
    QTest::newRow("opensql") << "opensql";
    QTest::newRow("ExecSql") << "ExecSql";
    QTest::newRow("GetNOID") << "GetNOID";
    QTest::newRow("MAINGetUserRight") << "MAINGetUserRight";
    // A call name the server does not know must get the same answer as the known ones, so the
    // log-in state decides before the name matters.
    QTest::newRow("unknown") << "DropEverything";
}

void TestDmServer::refusedBeforeLogin()
{
    QFETCH(QString, call);
    Session s = m_server->newSession(true);
    // Every data row sends this same INSERT, whatever the call. Were the statement run by mistake,
    // row X1 would appear and the count at the end would be 1.
    DataRequest r = request(call, QStringLiteral("INSERT INTO D1009 (PP_ID, PP_NAME) "
                                                 "VALUES ('X1', 'x')"),
                            {QStringLiteral("admin")});
    r.key = QStringLiteral("201");
    const DataReply reply = m_server->handle(s, r);
    QVERIFY(!reply.ok);
    QCOMPARE(reply.answer, notLoggedInText());
    QCOMPARE(reply.data.rowCount(), 0);
    // Reads the table through the account set, as the session under test is not allowed to query.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT COUNT(*) FROM D1009 WHERE PP_ID='X1'")).toInt(),
             0);
}

void TestDmServer::versionBeforeLogin()
{
    // A network session, the kind that has to ask for the version before any user has logged in.
    Session s = m_server->newSession(false);
    DataReply reply = m_server->handle(s, request(QStringLiteral("version")));
    QVERIFY(reply.ok);
    // Until setNewestVersion is called the reply is ok with an empty answer, not an error.
    QCOMPARE(reply.answer, QString());
    m_server->setNewestVersion(QStringLiteral("3.105;notes"));
    reply = m_server->handle(s, request(QStringLiteral("getintipadd")));
    QVERIFY(reply.ok);
    // The text comes back whole, including the part after the semicolon; the server does not split
    // it.
    QCOMPARE(reply.answer, QStringLiteral("3.105;notes"));
    // Answering these calls must not open the session for the others.
    QVERIFY(!s.loggedIn);
}

void TestDmServer::login_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right") << "admin" << kAdminPassword << true;
    QTest::newRow("wrong password") << "admin" << "nope" << false;
    QTest::newRow("empty password") << "admin" << "" << false;
    QTest::newRow("unknown user") << "nobody" << kAdminPassword << false;
    // Spliced into a statement as text, this name would make the condition true for every user. It
    // has to be compared as one value, which matches nobody.
    QTest::newRow("quote in user") << "admin' OR '1'='1" << kAdminPassword << false;
    // The password is the right one for OLD, so this refusal comes from the state of the user row
    // and not from the password check.
    QTest::newRow("inactive user") << "OLD" << "old-pw" << false;
}

void TestDmServer::login()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    // Adds the user OLD for the "inactive user" row; the other rows are unaffected by it. The
    // stored value is built in two steps, first md5Text as the client sends it, then
    // hashPasswordMd5 over that. run answers "Y" on success.
    QCOMPARE(m_set->run(QStringLiteral("INSERT INTO SYS_USER (USER_ID, USER_NAME, PASSWORD, T) "
                                       "VALUES ('OLD', 'old', '%1', 0)")
                            .arg(hashPasswordMd5(md5Text(QStringLiteral("old-pw"))))),
             QStringLiteral("Y"));
    Session s = m_server->newSession(true);
    const DataReply reply = m_server->handle(s, loginRequest(user, password,
                                                             QStringLiteral("test")));
    // A refused log-in is still an ok reply. Callers tell the outcome from the row count: one row
    // when accepted, none when refused.
    QVERIFY2(reply.ok, qPrintable(reply.answer));
    QCOMPARE(reply.data.rowCount(), accepted ? 1 : 0);
    QCOMPARE(s.loggedIn, accepted);
    // The ERRID column is kept for an account set that cannot be opened, see
    // loginAccountSetMissing. A wrong password must not look like that.
    QCOMPARE(reply.data.indexOf(QStringLiteral("ERRID")), -1);
    // Checks the effect and not only the flag: the same session may run a query exactly when the
    // log-in was accepted.
    const DataReply after = m_server->handle(s, request(QStringLiteral("opensql"),
                                                        QStringLiteral("SELECT 1 AS X")));
    QCOMPARE(after.ok, accepted);
}

// Checks the single row of a successful log-in, which serves both the shell and the point of sale.
// User and account set are sent in upper case, while the row and the session must hold them as
// "admin" and "test".
void TestDmServer::loginRowColumns()
{
    // Changes the defaults first, so that PARAM, CK_QS and the warehouse counts below can only be
    // right if they are read from the tables. Giving admin one of the two warehouses makes the
    // total and the permitted count differ.
    QCOMPARE(m_set->run(QStringLiteral("UPDATE SYS_CO SET PARAM='1,0,6', CK_QS=1;"
                                       "INSERT INTO SYS_USER_CK (USER_ID, CK_ID, W) "
                                       "VALUES ('admin', '02', 1);")),
             QStringLiteral("Y"));
    Session s = m_server->newSession(true);
    const DataReply reply = m_server->handle(s, loginRequest(QStringLiteral("ADMIN"),
                                                             kAdminPassword,
                                                             QStringLiteral("TEST")));
    QVERIFY2(reply.ok && reply.data.rowCount() == 1, qPrintable(reply.answer));
    const ResultSet &row = reply.data;
    // Columns the shell reads from the row. The second list holds those of the point of sale; some
    // names are in both, in different case, and each must be found as written. A missing one is
    // named in the failure message.
    const QStringList shell{"CKCOUNT_R", "CKCOUNT_W", "CKCOUNT", "PriceLen", "AmountLen",
                            "QtyLen", "PARAM", "serverdate", "user_name", "CK_QS", "CK_ID",
                            "CK_name", "CK_END_DATE", "QJ_MONTH", "sk", "MSGPORT", "BM_ID"};
    const QStringList pos{"user_id", "user_name", "pos_qs", "ZD_ID", "ZD_NAME", "CK_ID",
                          "CK_NAME", "DB", "ZD_T", "ZD_KEY", "PARAM", "serverdate"};
    for (const QString &c : shell + pos)
        QVERIFY2(row.indexOf(c) >= 0, qPrintable(c));
    QCOMPARE(row.value(0, "user_id").toString(), QStringLiteral("admin"));
    QCOMPARE(row.value(0, "PARAM").toString(), QStringLiteral("1,0,6"));
    QCOMPARE(row.value(0, "CK_QS").toInt(), 1);
    QCOMPARE(row.value(0, "CKCOUNT").toInt(), 2);    // both sample warehouses
    QCOMPARE(row.value(0, "CKCOUNT_R").toInt(), 1);  // rights row for '02' only
    QCOMPARE(row.value(0, "CKCOUNT_W").toInt(), 1);
    // The user's warehouse is the one from the rights row, and its name is looked up with it.
    QCOMPARE(row.value(0, "CK_ID").toString(), QStringLiteral("02"));
    QCOMPARE(row.value(0, "CK_NAME").toString(), QStringLiteral("門市"));
    // No terminal key was sent, so the terminal columns are present but null.
    QVERIFY(row.value(0, "ZD_KEY").isNull());
    QCOMPARE(row.value(0, "MSGPORT").toInt(), 0);   // in process: no message port
    // The date arrives as text without a time zone and is read as local time. The limit of 60
    // seconds allows for a slow run while still catching a shift of an hour or more.
    const QDateTime serverDate = QDateTime::fromString(row.value(0, "serverdate").toString(),
                                                       QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY(serverDate.isValid());
    QVERIFY(qAbs(serverDate.secsTo(QDateTime::currentDateTime())) < 60);
    // The session keeps the stored spelling, not the "TEST" and "ADMIN" that were sent.
    QCOMPARE(s.dbName, QStringLiteral("test"));
    QCOMPARE(s.userId, QStringLiteral("admin"));
}

// Logs in twice on one session, first with a registered terminal key and then with an unknown one.
// In both cases the user is accepted; only the terminal columns differ.
void TestDmServer::loginTerminal()
{
    // Registers terminal 003 in warehouse 02. The key starts with zeros, so it has to stay text
    // all the way: as a number, "0034711" would become 34711 and no longer match.
    QCOMPARE(m_set->run(QStringLiteral(
                 "insert into d701(CK_ID, ZD_ID, ZD_NAME, ZD_KEY,db, BDATE, EDATE) "
                 "values ('02','003','收銀3','0034711','1',getdate(),getdate());")),
             QStringLiteral("Y"));
    Session s = m_server->newSession(true);
    DataReply reply = m_server->handle(s, loginRequest(QStringLiteral("admin"), kAdminPassword,
                                                       QStringLiteral("test"),
                                                       QStringLiteral("0034711")));
    QVERIFY2(reply.ok && reply.data.rowCount() == 1, qPrintable(reply.answer));
    QCOMPARE(reply.data.value(0, "ZD_KEY").toString(), QStringLiteral("0034711"));
    QCOMPARE(reply.data.value(0, "ZD_ID").toString(), QStringLiteral("003"));
    QCOMPARE(reply.data.value(0, "ZD_NAME").toString(), QStringLiteral("收銀3"));
    QCOMPARE(reply.data.value(0, "CK_ID").toString(), QStringLiteral("02"));
    QCOMPARE(reply.data.value(0, "CK_NAME").toString(), QStringLiteral("門市"));
    QCOMPARE(reply.data.value(0, "DB").toString(), QStringLiteral("1"));
    // A registered terminal gives a real 0 here, although the insert did not set the column. The
    // second log-in expects null instead.
    QCOMPARE(reply.data.value(0, "ZD_T").toInt(), 0);

    // A key nobody registered: a row without terminal, so the point of sale registers it.
    reply = m_server->handle(s, loginRequest(QStringLiteral("admin"), kAdminPassword,
                                             QStringLiteral("test"), QStringLiteral("0049")));
    // An unknown key does not refuse the log-in.
    QCOMPARE(reply.data.rowCount(), 1);
    QVERIFY(reply.data.value(0, "ZD_KEY").isNull());
    // Tested with isNull because toInt gives 0 for null too and could not tell this case from the
    // registered terminal above.
    QVERIFY(reply.data.value(0, "ZD_T").isNull());
}

// Names that must not open an account set, tried over both kinds of session. "../test" contains a
// path and has to be refused like a name that does not exist, even though it ends in the name of a
// real set.
void TestDmServer::loginAccountSetMissing_data()
{
    QTest::addColumn<QString>("db");
    QTest::addColumn<bool>("inProcess");
    QTest::newRow("missing, in process") << "shop2" << true;
    QTest::newRow("missing, network") << "shop2" << false;
    QTest::newRow("path, in process") << "../test" << true;
    QTest::newRow("path, network") << "../test" << false;
    QTest::newRow("empty, network") << "" << false;
}

// The same failure has two shapes. In process the reply is ok and carries one row whose first
// column is ERRID; over the network the reply is not ok and has no rows. Both leave the session
// logged out and put a message into answer.
void TestDmServer::loginAccountSetMissing()
{
    QFETCH(QString, db);
    QFETCH(bool, inProcess);
    Session s = m_server->newSession(inProcess);
    const DataReply reply = m_server->handle(s, loginRequest(QStringLiteral("admin"),
                                                             kAdminPassword, db));
    QVERIFY(!s.loggedIn);
    QVERIFY(!reply.answer.isEmpty());
    if (inProcess) {
        QVERIFY(reply.ok);
        QCOMPARE(reply.data.rowCount(), 1);
        QCOMPARE(reply.data.columns.at(0).name, QStringLiteral("ERRID"));
        // The message is given twice, in the row and in answer, and the two must not differ.
        QCOMPARE(reply.data.value(0, "ERRMSG").toString(), reply.answer);
    } else {
        QVERIFY(!reply.ok);
        QCOMPARE(reply.data.rowCount(), 0);
    }
    // Nothing was created on the way.
    QVERIFY(!QFileInfo::exists(m_set->folder() + QStringLiteral("/shop2.db")));
}

// A failed attempt on a session that is already logged in must end the earlier log-in. Otherwise
// the client would show a refusal while its calls still ran as the former user.
void TestDmServer::failedLoginLogsOut()
{
    Session s = loggedInSession();
    QVERIFY(s.loggedIn);
    m_server->handle(s, loginRequest(QStringLiteral("admin"), QStringLiteral("bad"),
                                     QStringLiteral("test")));
    QVERIFY(!s.loggedIn);
    // The next call gets the same text as on a session that never logged in.
    QCOMPARE(m_server->handle(s, request(QStringLiteral("opensql"), QStringLiteral("SELECT 1")))
                 .answer,
             notLoggedInText());
}

// Shows that a batch is all or nothing, and that the text given to raiserror reaches the client
// unchanged.
void TestDmServer::refusedBatchWritesNothing()
{
    Session s = loggedInSession();
    // The INSERT succeeds first. The SELECT then finds the X1 row that the same batch has just
    // written, so raiserror fires after a write and the server has something to undo.
    const QString batch = QStringLiteral(
        "INSERT INTO D1009 (PP_ID, PP_NAME) VALUES ('X1', 'x');"
        "SELECT raiserror('顏色的名稱已存在,不可錄入重復顏色!') WHERE EXISTS "
        "(SELECT 1 FROM D1009 WHERE PP_ID='X1');");
    DataReply reply = m_server->handle(s, execSql(QStringLiteral("104"), QStringLiteral("X1"),
                                                  QStringLiteral("Add"), batch));
    QVERIFY(!reply.ok);
    QCOMPARE(reply.answer, QStringLiteral("顏色的名稱已存在,不可錄入重復顏色!"));
    // A count of 0 means the INSERT was rolled back; without a transaction around the batch it
    // would be 1.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT COUNT(*) FROM D1009 WHERE PP_ID='X1'")).toInt(),
             0);

    // Unknown operations run like "E".
    reply = m_server->handle(s, execSql(QStringLiteral("104"), QString(), QStringLiteral("Zz"),
                                        QStringLiteral("INSERT INTO D1009 (PP_ID, PP_NAME) "
                                                       "VALUES ('X2', 'y')")));
    QVERIFY(reply.ok);
    QCOMPARE(reply.answer, QStringLiteral("Y"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT PP_NAME FROM D1009 WHERE PP_ID='X2'")),
             QVariant(QStringLiteral("y")));
}

// An EXEC statement sent through opensql goes to a procedure registered by name in the server.
// Tests the answer for an unknown name first, then what a registered handler receives.
void TestDmServer::execProcedure()
{
    Session s = loggedInSession();
    DataReply reply = m_server->handle(
        s, request(QStringLiteral("opensql"), QStringLiteral("EXEC SYS_NOPE @param=1")));
    QVERIFY(!reply.ok);
    QCOMPARE(reply.answer, unknownProcedureText(QStringLiteral("SYS_NOPE")));

    QVector<QPair<QString, QString>> seen;
    // The handler writes to a local variable by reference, so it may only be called while this
    // function runs. It stays registered until cleanup destroys the server.
    m_server->registerProcedure(QStringLiteral("SYS_ECHO"), [&](ProcedureCall &call) {
        seen = call.params;
        DataReply r;
        QString error;
        r.ok = call.engine.query(QStringLiteral("SELECT COUNT(*) AS N FROM D1007"), &r.data,
                                 &error);
        return r;
    });
    // Registered as SYS_ECHO but called as sys_echo, so names match without regard to case. The
    // quoted value starts with a blank and contains doubled quotes.
    reply = m_server->handle(s, request(QStringLiteral("opensql"),
                                        QStringLiteral("exec sys_echo @PARAM=1,@sqltext=' "
                                                       "SELECT ''a'' FROM x'")));
    QVERIFY2(reply.ok, qPrintable(reply.answer));
    // The handler's own query ran on the session's account set: D1007 has two rows in a fresh set.
    QCOMPARE(reply.data.value(0, "N").toInt(), 2);
    QCOMPARE(seen.size(), 2);
    // Parameter names keep the @ and the case in which they were sent; the call does not fold them
    // as it does the procedure name.
    QCOMPARE(seen.at(0).first, QStringLiteral("@PARAM"));
    QCOMPARE(seen.at(0).second, QStringLiteral("1"));
    // The outer quotes are gone, each doubled quote has become one, and the leading blank is kept:
    // ' SELECT ''a'' FROM x' arrives as " SELECT 'a' FROM x".
    QCOMPARE(seen.at(1).second, QStringLiteral(" SELECT 'a' FROM x"));
}

// The error column says only whether an error is expected; its text is not compared. A malformed
// call still counts as a call, so isCall stays true in those rows.
void TestDmServer::execCallParsing_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("isCall");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("no params") << "EXEC SYS_CBKS" << true << "" << QStringList();
    QTest::newRow("semicolon") << "EXEC SYS_CBKS;" << true << "" << QStringList();
    // Covers three ways to write a value: bare, quoted, and quoted with the N prefix. A blank
    // before the comma is not part of the value.
    QTest::newRow("bare and quoted") << "EXEC SYS_ZM @param=1,@BDATE='2026-01-01' ,@X=N'y'"
                                     << true << "" << QStringList{"1", "2026-01-01", "y"};
    // A comma inside quotes belongs to the value and does not start another parameter.
    QTest::newRow("comma in quotes") << "EXEC SYS_M @sqltext='a,b'" << true << ""
                                     << QStringList{"a,b"};
    QTest::newRow("open quote") << "EXEC SYS_M @sqltext='a" << true << "x" << QStringList();
    // One semicolon may end the call, but nothing may follow it. The result is an error with no
    // values, not a call that silently drops the DELETE.
    QTest::newRow("second statement") << "EXEC SYS_M @a=1; DELETE FROM D1007" << true << "x"
                                      << QStringList();
    QTest::newRow("select") << "SELECT 1" << false << "" << QStringList();
    // EXEC must be a whole word; this text merely begins with the same letters.
    QTest::newRow("exec as prefix") << "EXECUTIVE_SUMMARY" << false << "" << QStringList();
}

void TestDmServer::execCallParsing()
{
    QFETCH(QString, sql);
    QFETCH(bool, isCall);
    QFETCH(QString, error);
    QFETCH(QStringList, values);
    QString name;
    QVector<QPair<QString, QString>> params;
    QString parseError;
    QCOMPARE(parseExecCall(sql, &name, &params, &parseError), isCall);
    // For text that is not a call, only the result counts; the output variables are not looked at.
    if (!isCall)
        return;
    QCOMPARE(parseError.isEmpty(), error.isEmpty());
    QStringList got;
    for (const auto &p : params)
        got << p.second;
    // Compares the values in the order written. After an error the list must be empty, so no
    // half-read parameters are left for a caller to use.
    QCOMPARE(got, values);
}

// Draws numbers in the three forms: dated, plain with a width, and with a prefix.
void TestDmServer::noidFormat()
{
    Session s = loggedInSession();
    const QString day = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
    DataReply a = m_server->handle(s, getNoid(QStringLiteral("201"), 0));
    DataReply b = m_server->handle(s, getNoid(QStringLiteral("201"), 0));
    DataReply other = m_server->handle(s, getNoid(QStringLiteral("211"), 0));
    // Width 0 gives the day as yyMMdd and four digits. The second draw under 201 gives 0002, while
    // 211 still starts at 0001, so each key has its own counter.
    QCOMPARE(a.answer, day + QStringLiteral("0001"));
    QCOMPARE(b.answer, day + QStringLiteral("0002"));
    QCOMPARE(other.answer, day + QStringLiteral("0001"));
    DataReply card = m_server->handle(s, getNoid(QStringLiteral("701"), 5));
    QCOMPARE(card.answer, QStringLiteral("00001"));
    // A width of 13 is refused outright and not cut down to a smaller one.
    DataReply tooWide = m_server->handle(s, getNoid(QStringLiteral("701"), 13));
    QVERIFY(!tooWide.ok);
    // For this call op carries the prefix. Prefix "1001" and width 4 give "1001" + "0001"; the
    // width counts only the digits after the prefix.
    DataRequest prefixed = getNoid(QStringLiteral("122"), 4);
    prefixed.op = QStringLiteral("1001");
    QCOMPARE(m_server->handle(s, prefixed).answer, QStringLiteral("10010001"));
}

// Two clients draw 200 numbers each from the same counter at the same time. Reading and raising
// the counter must be one step, or both threads could read the same value and get the same number.
void TestDmServer::noidFromTwoThreads()
{
    constexpr int kPerThread = 200;
    QStringList numbers[2];
    // Each thread has its own channel and log-in; only the server is shared. The checks stay on
    // the main thread, so a failed log-in just returns and shows up later as a list that is too
    // short.
    auto draw = [this](QStringList *out) {
        InProcessChannel channel(*m_server);
        DataReply r = channel.call(loginRequest(QStringLiteral("admin"), kAdminPassword,
                                                QStringLiteral("test")),
                                   0);
        if (r.data.rowCount() != 1)
            return;
        for (int i = 0; i < kPerThread; ++i)
            out->append(channel.call(getNoid(QStringLiteral("235"), 0), 0).answer);
    };
    std::thread t1(draw, &numbers[0]);
    std::thread t2(draw, &numbers[1]);
    // Both threads must be joined before the first check. A failing QCOMPARE returns from the
    // function, and destroying a std::thread that is still joinable ends the program; the lists
    // may also still be growing until then.
    t1.join();
    t2.join();
    QCOMPARE(numbers[0].size(), kPerThread);
    QCOMPARE(numbers[1].size(), kPerThread);
    QSet<QString> all;
    for (const QStringList &list : numbers) {
        for (const QString &n : list) {
            // Six digits for the day and four for the counter. The text of a refused draw would
            // most likely fail here too, as the loop stores every answer unchecked.
            QCOMPARE(n.size(), 10);
            QVERIFY2(!all.contains(n), qPrintable(n));
            all.insert(n);
        }
    }
}

void TestDmServer::noidSkipsNumbersInUse_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("rows");       // the rows already there (DAY: today's series)
    QTest::addColumn<QString>("expected");
    const QString day = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
    // The simplest case: 0001 is taken although the counter has never been used, so the first draw
    // gives 0002.
    QTest::newRow("receipt imported") << "201" << 0
                                      << "INSERT INTO D8101 (NOID) VALUES ('DAY0001')" << day + "0002";
    // Only DAY0007 belongs to today's series, so the next number is 0008. The others must be
    // passed over: a letter in the counter, no counter at all, the day in the middle of a longer
    // number, and another day. Taking in '991231DAY0099' would wrongly lead to 0100.
    QTest::newRow("receipt gap and others")
        << "201" << 0
        << "INSERT INTO D8101 (NOID) VALUES ('DAY0007'), ('DAY000X'), ('DAY'), ('991231DAY0099'), "
           "('251231X')"
        << day + "0008";
    // D8101 is the table of key 201. A number found there must not move the counter of 211, whose
    // own table is D8201 as the next row shows.
    QTest::newRow("other key untouched") << "211" << 0
                                         << "INSERT INTO D8101 (NOID) VALUES ('DAY0005')"
                                         << day + "0001";
    QTest::newRow("sales") << "211" << 0 << "INSERT INTO D8201 (NOID) VALUES ('DAY0012')"
                           << day + "0013";
    QTest::newRow("member card") << "701" << 5
                                 << "INSERT INTO D702 (VIPID) VALUES ('00001'), ('00002')"
                                 << "00003";
    // The width is a minimum. With width 3 the existing '1234' still counts, and the next number
    // grows to four digits instead of starting again at 001.
    QTest::newRow("member card wider") << "701" << 3
                                       << "INSERT INTO D702 (VIPID) VALUES ('1234')" << "1235";
}

// A number a row of the key's table already has is never handed out, even when the counter
// says otherwise (an import, an older counter, two account sets merged).
void TestDmServer::noidSkipsNumbersInUse()
{
    QFETCH(QString, key);
    QFETCH(int, width);
    QFETCH(QString, rows);
    QFETCH(QString, expected);
    const QString day = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
    // Puts today's date in place of DAY. The rows are written behind the server's back, so its
    // counter knows nothing of them.
    QCOMPARE(m_set->run(QString(rows).replace(QStringLiteral("DAY"), day)), QStringLiteral("Y"));
    Session s = loggedInSession();
    DataReply r = m_server->handle(s, getNoid(key, width));
    QVERIFY2(r.ok, qPrintable(r.answer));
    QCOMPARE(r.answer, expected);
    // The next draw goes on from there.
    r = m_server->handle(s, getNoid(key, width));
    // The last three digits are enough for every data row, since each expected number has at least
    // four characters and none ends near 999. For "1235" it compares 236 with 235 + 1.
    QCOMPARE(r.answer.right(3).toInt(), expected.right(3).toInt() + 1);
}

// Joins the two rules tested before: numbers stay unique under parallel callers, and one already
// in the table is skipped even when eight callers start at once.
void TestDmServer::noidFreeUnderEightCallers()
{
    const QString day = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
    QCOMPARE(m_set->run("INSERT INTO D8101 (NOID) VALUES ('" + day + "0003')"),
             QStringLiteral("Y"));
    constexpr int kThreads = 8;
    constexpr int kPerThread = 25;
    // Sized before any thread starts, because each thread keeps a pointer to its element. Growing
    // the vector later would move the lists and leave those pointers dangling.
    QVector<QStringList> numbers(kThreads);
    auto draw = [this](QStringList *out) {
        InProcessChannel channel(*m_server);
        DataReply r = channel.call(loginRequest(QStringLiteral("admin"), kAdminPassword,
                                                QStringLiteral("test")),
                                   0);
        if (r.data.rowCount() != 1)
            return;
        for (int i = 0; i < kPerThread; ++i)
            out->append(channel.call(getNoid(QStringLiteral("201"), 0), 0).answer);
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(draw, &numbers[t]);
    // Comes before the checks for the same reasons as in noidFromTwoThreads.
    for (auto &t : threads)
        t.join();
    QSet<QString> all;
    for (const QStringList &list : numbers) {
        QCOMPARE(list.size(), kPerThread);
        for (const QString &n : list) {
            QVERIFY2(n.startsWith(day) && n.size() == 10, qPrintable(n));
            // 0003 is in the table, so the draws have to start above it; 0001 and 0002 must not be
            // used to fill the gap.
            QVERIFY2(n.right(4).toInt() > 3, qPrintable(n));
            QVERIFY2(!all.contains(n), qPrintable(n));
            all.insert(n);
        }
    }
    QCOMPARE(all.size(), kThreads * kPerThread);
}

// Follows one summary lock through its life: refused for an unsuitable entry, taken, asked for
// again, refused to another session, then released in two different ways.
void TestDmServer::summaryLock()
{
    // Both sessions belong to the same user. The refusal of b below therefore shows that the lock
    // is held by a session and not by a user.
    Session a = loggedInSession();
    Session b = loggedInSession();
    // Three entries: two with T 0 and one with T 1. The one with T 1 is the first number refused
    // in the loop below.
    QCOMPARE(m_server->handle(a, execSql(QStringLiteral("235"), QStringLiteral("E"),
                                         QStringLiteral("E"),
                                         QStringLiteral("INSERT INTO D8300 (NOID, T, CK_ID) VALUES "
                                                        "('2601050001', 0, '01'), ('1', 0, '01'), "
                                                        "('2601050002', 1, '01')")))
                 .answer,
             QStringLiteral("Y"));
    // Only an entry in counting may be summarised.
    for (const char *noid : {"2601050002", "NONE"}) {
        // An entry with the wrong state and one that does not exist get the same answer, and
        // neither attempt leaves a lock behind: the next request takes it.
        QCOMPARE(m_server->handle(a, execSql(QStringLiteral("235"), QLatin1String(noid),
                                             QStringLiteral("T"), QString()))
                     .answer,
                 QStringLiteral("該盤點錄入單已匯總!"));
    }
    const DataRequest t = execSql(QStringLiteral("235"), QStringLiteral("2601050001"),
                                  QStringLiteral("T"), QString());
    QCOMPARE(m_server->handle(a, t).answer, QStringLiteral("Y"));
    QCOMPARE(m_server->handle(a, t).answer, QStringLiteral("Y"));   // the holder may ask again
    const DataReply refused = m_server->handle(b, t);
    QVERIFY(refused.answer != QLatin1String("Y"));
    // The refusal names the user who holds the lock, so the person waiting knows whom to ask.
    QVERIFY(refused.answer.contains(QStringLiteral("admin")));
    // Another key is not held.
    QCOMPARE(m_server->handle(b, execSql(QStringLiteral("236"), QStringLiteral("1"),
                                         QStringLiteral("T"), QString()))
                 .answer,
             QStringLiteral("Y"));
    // The holder's gain/loss save under "218" ends the summary.
    QCOMPARE(m_server->handle(a, execSql(QStringLiteral("218"), QStringLiteral("N1"),
                                         QStringLiteral("Add"), QStringLiteral("SELECT 1")))
                 .answer,
             QStringLiteral("Y"));
    // The save by a used document number "N1", not the number of the locked entry, and still
    // released it. From here on b is the holder.
    QCOMPARE(m_server->handle(b, t).answer, QStringLiteral("Y"));
    // Ending the holder's session frees it too.
    QVERIFY(m_server->handle(a, t).answer != QLatin1String("Y"));
    // Ending a session has to give up its locks; otherwise a client that went away would block the
    // summary for everyone else.
    m_server->endSession(b);
    QCOMPARE(m_server->handle(a, t).answer, QStringLiteral("Y"));
}

// Reads the rights of a user by name. The name is an argument of the call and need not be that of
// the logged-in user.
void TestDmServer::userRights()
{
    Session s = loggedInSession();
    const DataReply reply = m_server->handle(
        s, request(QStringLiteral("MAINGetUserRight"), {}, {QStringLiteral("admin")}));
    QVERIFY2(reply.ok, qPrintable(reply.answer));
    // The order matters as well as the names: the loop compares position by position, ignoring
    // case, and the count rules out extra columns.
    const QStringList columns{"MOD_ID", "dll_id", "Reader_all", "Reader_bm", "Reader_me", "new",
                              "modify", "deleted", "printed", "excel", "ot1", "ot2", "ot3",
                              "Param2", "Param3", "Param4", "Param5", "Param6"};
    QCOMPARE(reply.data.columnCount(), columns.size());
    for (int i = 0; i < columns.size(); ++i)
        QCOMPARE(reply.data.columns.at(i).name.toUpper(), columns.at(i).toUpper());
    QVERIFY(reply.data.rowCount() > 0);   // the administrator has the shipped rights rows
    // Each module may appear only once. With two rows for one module, the right that applied would
    // depend on which row the client read first.
    QSet<QString> modules;
    for (int r = 0; r < reply.data.rowCount(); ++r) {
        const QString mod = reply.data.value(r, "MOD_ID").toString();
        QVERIFY2(!modules.contains(mod), qPrintable(mod));
        modules.insert(mod);
    }
    const DataReply nobody = m_server->handle(
        s, request(QStringLiteral("MAINGetUserRight"), {}, {QStringLiteral("nobody'")}));
    // A name without rights, here with a quote in it, gives an ok reply with no rows. The quote
    // must not break the statement.
    QVERIFY(nobody.ok);
    QCOMPARE(nobody.data.rowCount(), 0);
}

// A network log-in leaves a row in sys_log_login that stays open until the session ends. The
// session keeps the row's guid to find it again.
void TestDmServer::networkLoginLogged()
{
    Session s = m_server->newSession(false);
    s.peer = QStringLiteral("10.0.0.7:51234");
    const DataReply reply = m_server->handle(s, loginRequest(QStringLiteral("admin"),
                                                             kAdminPassword,
                                                             QStringLiteral("test")));
    QCOMPARE(reply.data.rowCount(), 1);
    QVERIFY(!s.loginLogGuid.isEmpty());
    const QString where = QStringLiteral(" FROM sys_log_login WHERE guid='%1'")
                              .arg(s.loginLogGuid);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT computer") + where).toString(),
             QStringLiteral("10.0.0.7"));
    QVERIFY(m_set->scalar(QStringLiteral("SELECT enddate") + where).isNull());
    // Copied before the session ends, so the lookup below does not depend on what endSession
    // leaves in that field.
    const QString guid = s.loginLogGuid;
    m_server->endSession(s);
    QVERIFY(!s.loggedIn);
    // Once the session has ended no row carries its guid any more, yet the next check finds
    // exactly one row of the user with an end date. The log-in is thus closed and not just
    // deleted.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT COUNT(*) FROM sys_log_login WHERE guid='%1'")
                               .arg(guid))
                 .toInt(),
             0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT COUNT(*) FROM sys_log_login WHERE "
                                          "user_id='admin' AND enddate IS NOT NULL"))
                 .toInt(),
             1);
}

// Counts per (user, address), the growing hold, the lock-out, the user's own threshold that
// spares an address the user logged in from, and a success that clears the count.
void TestDmServer::loginGuardRules()
{
    using std::chrono::milliseconds;
    LoginGuard guard;
    // Limits small enough to reach and wait out within the test. The order of the two thresholds
    // matters: 7 failures from one address lock that pair, 12 from anywhere lock the user.
    LoginGuardLimits limits;
    limits.firstDelay = milliseconds(100);
    limits.maxDelay = milliseconds(300);
    limits.lockFailures = 7;
    limits.lockTime = milliseconds(400);
    limits.userLockFailures = 12;
    guard.setLimits(limits);
    const QString a = QStringLiteral("10.0.0.1");
    QVector<qint64> holds;
    // The name alternates between two spellings. The hold only grows as expected if both count as
    // one user.
    for (int i = 0; i < 7; ++i)
        holds.append(guard.failed(i % 2 ? QStringLiteral("admin") : QStringLiteral("ADMIN"), a,
                                  nullptr)
                         .count());
    // Three failures cost nothing. The fourth holds for 100 ms, the fifth for twice that, and the
    // sixth would be 400 but is capped at maxDelay, 300.
    QCOMPARE(holds, (QVector<qint64>{0, 0, 0, 100, 200, 300, 300}));
    QVERIFY(guard.lockedOut(QStringLiteral("admin"), a));
    // The seventh failure locked just this user at this address. The same user elsewhere and
    // another user here can still log in.
    QVERIFY(!guard.lockedOut(QStringLiteral("admin"), QStringLiteral("10.0.0.2")));
    QVERIFY(!guard.lockedOut(QStringLiteral("clerk"), a));
    QVERIFY(!guard.trusted(a));
    QVERIFY(guard.trusted(QStringLiteral("10.0.0.2")));

    // The user alone: 12 failures from anywhere lock every address but one it logged in from.
    guard.succeeded(QStringLiteral("clerk"), QStringLiteral("10.0.1.1"));
    // Twelve different addresses with one failure each, so none comes near the limit of 7 for a
    // pair. Only the user's own count reaches its threshold.
    for (int i = 0; i < 12; ++i)
        guard.failed(QStringLiteral("clerk"), QStringLiteral("10.0.2.%1").arg(i), nullptr);
    // This address has never failed and is locked out all the same, while the one with an earlier
    // success is spared.
    QVERIFY(guard.lockedOut(QStringLiteral("clerk"), QStringLiteral("10.0.3.1")));
    QVERIFY(!guard.lockedOut(QStringLiteral("clerk"), QStringLiteral("10.0.1.1")));
    QVERIFY(guard.trusted(QStringLiteral("10.0.1.1")));
    // The success clears the user's count, which opens the other addresses again at once, without
    // waiting for lockTime.
    guard.succeeded(QStringLiteral("clerk"), QStringLiteral("10.0.1.1"));
    QVERIFY(!guard.lockedOut(QStringLiteral("clerk"), QStringLiteral("10.0.3.1")));

    // The lock-out ends; the count starts again once its last failure is that long ago.
    QTest::qWait(450);
    // The wait of 450 ms is longer than the lockTime of 400 ms.
    QVERIFY(!guard.lockedOut(QStringLiteral("admin"), a));
    int failures = 0;
    guard.failed(QStringLiteral("admin"), a, &failures);
    // The new failure counts as the first; had the old count gone on, it would be 8.
    QCOMPARE(failures, 1);
}

// Runs the tests with a QCoreApplication, so no display is needed. The include after it brings in
// the moc output, which a Q_OBJECT class defined in a .cpp file needs in order to link.
QTEST_GUILESS_MAIN(TestDmServer)
#include "tst_dmserver.moc"
