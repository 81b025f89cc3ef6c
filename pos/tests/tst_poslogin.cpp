// The till's log-in without windows: online over loopback and in process (",1"), offline
// against the local store, the terminal registration, the repair, the single-instance lock.

#include "posfixture.h"

#include "pos/core/instancelock.h"
#include "pos/core/poslogin.h"
#include "pos/core/sysglobal.h"
#include "platform/kemo/dataset.h"
#include "platform/kemo/utils.h"
#include "platform/server/dmserver.h"
#include "platform/server/tests/serverthread.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace zarvo;
using namespace zarvo::pos;
using namespace postest;

namespace {

// Port 0 makes the system pick a free port. The listener closes when the function returns, so a
// connection to that number is refused. Use it at once, since another program may be given the
// port later.
quint16 deadPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

} // namespace

// Drives PosLogin, TerminalRegistration and the repair functions against one account set that the
// tests share. Network log-ins go to a server in its own thread, single-machine log-ins to a
// TDmServer created on demand over the same data folder. The log-in state is global to the
// process, so init() puts back the flags, the messages and the terminal key before each test. It
// does not put back the data channel or the database rows: a test that switches the channel ends
// with useTcpServer(), and those that need certain local rows clear the tables first.
class TestPosLogin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void onlineNetwork();
    void onlineSingleMachine();
    void refusals_data();
    void refusals();
    void serverPorts();
    void offline();
    void registrationProposals_data();
    void registrationProposals();
    void registerNewTerminal();
    void rebindContinuesBillNumbers();
    void clearingKeepsUnuploaded();
    void repair();
    void singleInstance();

private:
    // Log-in text in the form host,port. It is built at each call because the port is known only
    // once the server listens.
    QString server() const { return QStringLiteral("127.0.0.1,%1").arg(m_server->dataPort()); }
    void setKey(const QString &key);
    qlonglong local(const QString &sql);
    QVariant remote(const QString &sql);

    std::unique_ptr<PosFolder> m_folder;
    std::unique_ptr<testing::ServerThread> m_server;
    // Null until a single-machine log-in asks for it through the hook set in initTestCase.
    std::unique_ptr<TDmServer> m_inProcess;
    std::unique_ptr<TFrm_Sys_Global> m_global;
    // Built on *m_global, and declared after it so that it is destroyed before it.
    std::unique_ptr<PosLogin> m_login;
    // Number of times the log-in wanted to set the computer's clock; the hook counts and changes
    // nothing.
    int m_clockSet = 0;
};

void TestPosLogin::initTestCase()
{
    catchMessages();
    m_folder = std::make_unique<PosFolder>();
    QString error;
    QVERIFY2(m_folder->makeAccountSet(&error), qPrintable(error));
    // Needs the account set made just above, as it serves that data folder.
    m_server = std::make_unique<testing::ServerThread>(m_folder->file(QStringLiteral("data")));
    QVERIFY(m_server->isListening());
    zarvo::IniFile ini(m_folder->path("ZARVO.DLL"));
    // The port a log-in falls back to; the first half of serverPorts() depends on it.
    ini.writeInteger(QStringLiteral("Login"), QStringLiteral("DATAPORT"), m_server->dataPort());
    m_global = std::make_unique<TFrm_Sys_Global>(m_folder->home());
    QVERIFY(m_global->ConnectLocalDb(true, &error));
    m_login = std::make_unique<PosLogin>(*m_global, m_folder->home());
    // Created at the first request and reused afterwards. The log-in gets a plain pointer;
    // m_inProcess stays the owner.
    m_login->inProcessServer = [this] {
        if (!m_inProcess) {
            m_inProcess = std::make_unique<TDmServer>();
            m_inProcess->setDataDir(m_folder->file(QStringLiteral("data")));
        }
        return m_inProcess.get();
    };
    m_login->setSystemClock = [this](const QDateTime &) { ++m_clockSet; };
}

// Qt Test calls this before each test function and before each data row, so a row never sees the
// flags or messages of the one before.
void TestPosLogin::init()
{
    messages().clear();
    nextAnswer() = QLatin1Char('y');
    g_net() = false;
    ftj() = 0;
    ftjlogin() = false;
    // K101 is the key of terminal 101. Other tests write NEWKEY, OTHER or a generated key into the
    // same settings file.
    setKey(QStringLiteral("K101"));
}

// The key decides which terminal the next log-in finds: K101 gives terminal 101, K104 the disabled
// one, and a key without a row leads to NeedsRegistration.
void TestPosLogin::setKey(const QString &key)
{
    zarvo::IniFile ini(m_folder->path("ZARVO.DLL"));
    ini.writeString(QStringLiteral("POS"), QStringLiteral("macaddress"), key);
}

// First field of the first row as a number. A failed query or an empty result gives -1, which
// cannot be mistaken for a count of 0.
qlonglong TestPosLogin::local(const QString &sql)
{
    Dataset d;
    if (!m_global->openLocal(d, sql) || d.isEmpty())
        return -1;
    return d.value(0, d.field(0).name).toLongLong();
}

// Reads the account set's database file with an engine of its own, past the server and the data
// channel, so it shows what was really stored. Without a row the result is an invalid QVariant,
// which converts to 0 or an empty string.
QVariant TestPosLogin::remote(const QString &sql)
{
    auto engine = makeSqliteEngine();
    QString e;
    engine->open(m_folder->file(QStringLiteral("data/CL.db")), &e);
    ResultSet r;
    if (!engine->query(sql, &r, &e) || r.rowCount() == 0)
        return {};
    return r.rows.at(0).at(0);
}

void TestPosLogin::onlineNetwork()
{
    // init() has set K101, so the terminal and warehouse checked below come from the row of
    // terminal 101.
    const LoginAnswer a = m_login->login(server(), QStringLiteral("01"), QStringLiteral("pw01"), false);
    QCOMPARE(int(a.outcome), int(LoginAnswer::LoggedIn));
    QCOMPARE(a.session.terminalId, QStringLiteral("101"));
    QCOMPARE(a.session.terminalName, QStringLiteral("一號機"));
    QCOMPARE(a.session.warehouseId, QStringLiteral("02"));
    QCOMPARE(a.session.warehouseName, QStringLiteral("門市"));
    QVERIFY(a.session.shiftEnabled);
    QVERIFY(a.session.loggedInOnline);
    QVERIFY(!a.session.loginGuid.isEmpty());
    QCOMPARE(a.param, QStringLiteral("1,1,1,1,1,1,1,1"));
    QVERIFY(ftjlogin());
    QVERIFY(!TFrm_Sys_Global::isOffline());
    QCOMPARE(G_DBTCP().port(), int(m_server->dataPort()));
    // The clock follows the server; the dates agree, so the computer's clock stays.
    QVERIFY(qAbs(zarvo::now().secsTo(QDateTime::currentDateTime())) <= 2);
    QCOMPARE(m_clockSet, 0);
    const zarvo::IniFile ini(m_folder->path("ZARVO.DLL"));
    QCOMPARE(ini.readString(QStringLiteral("POS"), QStringLiteral("POSID")), QStringLiteral("101 一號機"));
    QCOMPARE(ini.readString(QStringLiteral("POS"), QStringLiteral("DB")), QString());
    // A network log-in writes no log-in row of its own (the server did).
    const qlonglong before = remote(QStringLiteral("SELECT count(*) FROM SYS_LOG_LOGIN")).toLongLong();
    m_login->writeLoginLog(QStringLiteral("01"), a.session.loginGuid, false);
    QCOMPARE(remote(QStringLiteral("SELECT count(*) FROM SYS_LOG_LOGIN")).toLongLong(), before);
}

void TestPosLogin::onlineSingleMachine()
{
    const LoginAnswer a = m_login->login(QStringLiteral("whatever,1"), QStringLiteral("01"),
                                         QStringLiteral("pw01"), false);
    QCOMPARE(int(a.outcome), int(LoginAnswer::LoggedIn));
    QVERIFY(g_net());
    QCOMPARE(G_Server().get(), QStringLiteral("127.0.0.1"));
    QVERIFY(m_inProcess);
    // Unlike the network log-in, this one has to write its log-in row itself. remote() can see it
    // because the in-process server works on the same data folder.
    m_login->writeLoginLog(QStringLiteral("01"), a.session.loginGuid, false);
    QCOMPARE(remote(QStringLiteral("SELECT computer FROM SYS_LOG_LOGIN WHERE guid=")
                    + quoted(a.session.loginGuid)).toString(),
             posComputerName());
    // Only the date is compared, since the time of day differs from run to run.
    QVERIFY(remote(QStringLiteral("SELECT begindate FROM SYS_LOG_LOGIN WHERE guid=")
                   + quoted(a.session.loginGuid)).toString().startsWith(QDate::currentDate().toString(Qt::ISODate)));
    // init() resets the flag but not the data channel, which would otherwise stay on the
    // in-process server for the tests that follow.
    g_net() = false;
    useTcpServer();
}

void TestPosLogin::refusals_data()
{
    QTest::addColumn<QString>("serverText");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("message");
    const QString s = QStringLiteral("127.0.0.1,%1");   // port filled in
    QTest::newRow("wrong password") << s << "01" << "nope" << "K101" << "用戶或密碼錯誤,請重新輸入!";
    QTest::newRow("no sell right") << s << "02" << "pw02" << "K101" << "您沒有收銀的權限!請與系統管理員聯系!";
    QTest::newRow("disabled terminal") << s << "01" << "pw01" << "K104" << "該終端機已被停用!請聯系管理員!";
    // The user is one blank, not an empty string: blanks alone count as no user.
    QTest::newRow("no user") << s << " " << "pw01" << "K101" << "請輸入用戶號";
    QTest::newRow("no server") << "" << "01" << "pw01" << "K101" << "請輸入服務器名稱或IP地址!";
    QTest::newRow("server down") << "dead" << "01" << "pw01" << "K101" << "連接服務器失敗!";
}

void TestPosLogin::refusals()
{
    QFETCH(QString, serverText);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, key);
    QFETCH(QString, message);
    setKey(key);
    // The data rows cannot know the ports, so their text is a marker: "dead" becomes a port nobody
    // listens on, an empty text stays empty, and anything else becomes the running server.
    if (serverText == QLatin1String("dead"))
        serverText = QStringLiteral("127.0.0.1,%1").arg(deadPort());
    else if (!serverText.isEmpty())
        serverText = server();
    // A connection left open by an earlier row must not answer for this one, least of all for
    // "server down".
    G_DBTCP().disconnect();
    const LoginAnswer a = m_login->login(serverText, user, password, false);
    QCOMPARE(int(a.outcome), int(LoginAnswer::Refused));
    QCOMPARE(a.message, message);
    QCOMPARE(messages().size(), 1);
    QCOMPARE(messages().first().kind, 5);
    // A refusal must not switch the till to offline by itself, not even when the server cannot be
    // reached.
    QVERIFY(!TFrm_Sys_Global::isOffline());
}

void TestPosLogin::serverPorts()
{
    // A port part of 80 keeps the configured data port.
    G_DBTCP().disconnect();
    LoginAnswer a = m_login->login(QStringLiteral("127.0.0.1,80"), QStringLiteral("01"),
                                   QStringLiteral("pw01"), false);
    QCOMPARE(int(a.outcome), int(LoginAnswer::LoggedIn));
    QCOMPARE(G_DBTCP().port(), int(m_server->dataPort()));

    // 8700 replaces it: a server module listening there answers.
    QThread thread;
    // Lives in the second thread, so the functions invoked on it run there. The server is thus
    // created, listens and is deleted in the thread whose event loop serves it, while the log-in
    // blocks the test's thread. The blocking calls also keep the captured references valid.
    QObject holder;
    holder.moveToThread(&thread);
    thread.start();
    TDmServer *fixed = nullptr;
    bool listening = false;
    QMetaObject::invokeMethod(&holder, [&] {
        fixed = new TDmServer;
        fixed->setDataDir(m_folder->file(QStringLiteral("data")));
        QString e;
        listening = fixed->listen(8700, 0, &e);
    }, Qt::BlockingQueuedConnection);
    // If another program holds port 8700, a log-in there would prove nothing, so this part is left
    // out.
    if (listening) {
        a = m_login->login(QStringLiteral("127.0.0.1,8700"), QStringLiteral("01"), QStringLiteral("pw01"), false);
        QCOMPARE(int(a.outcome), int(LoginAnswer::LoggedIn));
        QCOMPARE(G_DBTCP().port(), 8700);
        // Closed while the server still exists, so that later tests do not find a channel to port
        // 8700.
        G_DBTCP().disconnect();
    }
    // Deleted in its own thread, and before quit(): once the event loop has ended, a blocking call
    // to it would never return.
    QMetaObject::invokeMethod(&holder, [&] { delete fixed; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    // QSKIP returns from the function, so it must come after the server and the thread have been
    // cleaned up.
    if (!listening)
        QSKIP("port 8700 is in use on this computer");
}

// Goes through the offline refusals first, each with the local store or the key changed just
// enough to cause it, then the successful log-in. The last argument of login() asks for the
// offline way.
void TestPosLogin::offline()
{
    QString e;
    QVERIFY(m_global->store().runAtomic(
        QStringLiteral("DELETE FROM SYS_USER;DELETE FROM SYS_CO;DELETE FROM D701;DELETE FROM D1007;"), &e));
    // Nothing synchronised yet.
    LoginAnswer a = m_login->login(QString(), QStringLiteral("01"), QStringLiteral("pw01"), true);
    QCOMPARE(a.message, QStringLiteral("系統無離線數據!原因：1、您至少與服務器進行一次同步數據!2、最后一次與服務器同步不成功!"));

    // From here the store holds users and the row of terminal 101 with key K101, so the refusals
    // below come from password, right, key or terminal state and no longer from missing data.
    QVERIFY(m_global->store().runAtomic(PosFolder::syncedRowsSql(QStringLiteral("K101")), &e));
    a = m_login->login(QString(), QStringLiteral("01"), QStringLiteral("wrong"), true);
    QCOMPARE(a.message, QStringLiteral("用戶或密碼錯誤,請重新輸入!"));
    a = m_login->login(QString(), QStringLiteral("03"), QStringLiteral("pw03"), true);
    QCOMPARE(a.message, QStringLiteral("您沒有收銀的權限!請與系統管理員聯系!"));

    // Another computer's terminal row, or a disabled one: no selling offline.
    setKey(QStringLiteral("OTHER"));
    a = m_login->login(QString(), QStringLiteral("01"), QStringLiteral("pw01"), true);
    QCOMPARE(int(a.outcome), int(LoginAnswer::Refused));
    QVERIFY(a.message.contains(QStringLiteral("終端")));
    setKey(QStringLiteral("K101"));
    QVERIFY(m_global->store().runAtomic(QStringLiteral("UPDATE D701 SET T=1"), &e));
    a = m_login->login(QString(), QStringLiteral("01"), QStringLiteral("pw01"), true);
    QCOMPARE(a.message, QStringLiteral("該終端機已被停用!請聯系管理員!"));
    // The terminal must be enabled again, or the log-in below would be refused as well.
    QVERIFY(m_global->store().runAtomic(QStringLiteral("UPDATE D701 SET T=0"), &e));

    // The way in: no server is asked, the log-in row is written locally.
    resetDataChannel();
    a = m_login->login(QString(), QStringLiteral("01"), QStringLiteral("pw01"), true);
    QCOMPARE(int(a.outcome), int(LoginAnswer::LoggedIn));
    QCOMPARE(a.session.terminalId, QStringLiteral("101"));
    QCOMPARE(a.session.warehouseName, QStringLiteral("門市"));
    QVERIFY(!a.session.loggedInOnline);
    QVERIFY(TFrm_Sys_Global::isOffline());
    QVERIFY(!ftjlogin());
    m_global->setOfflineAllowed(true);   // as InitAfterLogin sets it from the parameters
    m_login->writeLoginLog(QStringLiteral("01"), a.session.loginGuid, true);
    QCOMPARE(local(QStringLiteral("SELECT count(*) FROM SYS_LOG_LOGIN WHERE guid=") + quoted(a.session.loginGuid)), 1);
    // Undoes resetDataChannel() for the tests that follow.
    useTcpServer();
}

// Each row gives SQL that changes a fresh account set, and the number to be proposed: the largest
// number plus one, but at least 100. So 104 gives 105, 099 gives 100, and an empty table gives 100
// too. Empty SQL leaves the account set as it is made.
void TestPosLogin::registrationProposals_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("proposal");
    QTest::newRow("empty table") << "DELETE FROM D701" << "100";
    QTest::newRow("largest 099") << "DELETE FROM D701;INSERT INTO D701 (ZD_ID, ZD_KEY, CK_ID) VALUES ('099','K099','02')" << "100";
    QTest::newRow("largest 104") << "" << "105";
}

void TestPosLogin::registrationProposals()
{
    QFETCH(QString, rows);
    QFETCH(QString, proposal);
    QString e;
    // A separate account set in folder p, so that emptying D701 does not touch the one the other
    // tests share.
    QVERIFY(PosFolder::makeAccountSet(m_folder->file(QStringLiteral("p")), &e, rows));
    m_server->run([](TDmServer &) {});
    testing::ServerThread other(m_folder->file(QStringLiteral("p")));
    zarvo::IniFile ini(m_folder->path("ZARVO.DLL"));
    // Without this the channel could still be the one to m_server, whose terminals would give
    // another proposal.
    G_DBTCP().disconnect();
    setKey(QStringLiteral("NEWKEY"));
    const LoginAnswer a = m_login->login(QStringLiteral("127.0.0.1,%1").arg(other.dataPort()),
                                         QStringLiteral("01"), QStringLiteral("pw01"), false);
    QCOMPARE(int(a.outcome), int(LoginAnswer::NeedsRegistration));
    QCOMPARE(a.warehouses.rowCount(), 2);
    TerminalRegistration reg(*m_global, m_folder->home());
    QVERIFY(reg.prepare(a.warehouses));
    QCOMPARE(reg.proposedNumber(), proposal);
    // The second server goes away at the end of this function, so the channel to it is closed
    // first.
    G_DBTCP().disconnect();
    // The next data row makes its account set in the same folder and must not find the old tables.
    QFile::remove(m_folder->file(QStringLiteral("p/CL.db")));
}

// Registers terminal 105 from an unknown key, checks what was written on the server and in the
// settings, and logs in with the new key. The row is deleted at the end because the account set is
// shared.
void TestPosLogin::registerNewTerminal()
{
    setKey(QStringLiteral("NEWKEY"));
    LoginAnswer a = m_login->login(server(), QStringLiteral("01"), QStringLiteral("pw01"), false);
    QCOMPARE(int(a.outcome), int(LoginAnswer::NeedsRegistration));
    TerminalRegistration reg(*m_global, m_folder->home());
    QVERIFY(reg.prepare(a.warehouses));
    QCOMPARE(reg.terminals().rowCount(), 2);

    // Checks before anything is written.
    QCOMPARE(reg.registerTerminal(QStringLiteral("12"), QStringLiteral("x"), QString(), QStringLiteral("02"), false),
             TerminalRegistration::Invalid);
    QCOMPARE(lastMessage(), QStringLiteral("編號必須是一個三位的數字!"));
    QCOMPARE(reg.registerTerminal(QStringLiteral("105"), QStringLiteral("x"), QString(), QString(), false),
             TerminalRegistration::Invalid);
    QCOMPARE(lastMessage(), QStringLiteral("您必須指定一個終端倉庫!"));
    // Number 101 is taken. Without a key it is refused as existing, and with the wrong key K999
    // below as a mismatch; the terminal's own key would bind it again, as
    // rebindContinuesBillNumbers() shows.
    QCOMPARE(reg.registerTerminal(QStringLiteral("101"), QStringLiteral("x"), QString(), QStringLiteral("02"), false),
             TerminalRegistration::Invalid);
    QVERIFY(lastMessage().startsWith(QStringLiteral("已存在的終端編號!")));
    QCOMPARE(reg.registerTerminal(QStringLiteral("101"), QStringLiteral("x"), QStringLiteral("K999"), QStringLiteral("02"), false),
             TerminalRegistration::Invalid);
    QCOMPARE(lastMessage(), QStringLiteral("錄入的驗證碼不符，請重新錄入!"));

    nextAnswer() = QLatin1Char('n');
    QCOMPARE(reg.registerTerminal(QStringLiteral("105"), QStringLiteral("5號收銀機"), QString(), QStringLiteral("01"), true),
             TerminalRegistration::Registered);
    // A generated key is the terminal number followed by 24 upper-case hex digits, 27 characters
    // in all.
    static const QRegularExpression keyForm(QStringLiteral("^105[0-9A-F]{24}$"));
    QVERIFY2(keyForm.match(reg.terminalKey()).hasMatch(), qPrintable(reg.terminalKey()));
    QCOMPARE(remote(QStringLiteral("SELECT ZD_KEY FROM D701 WHERE ZD_ID='105'")).toString(), reg.terminalKey());
    QCOMPARE(remote(QStringLiteral("SELECT DB FROM D701 WHERE ZD_ID='105'")).toInt(), 1);
    const zarvo::IniFile ini(m_folder->path("ZARVO.DLL"));
    QCOMPARE(ini.readString(QStringLiteral("POS"), QStringLiteral("macaddress")), reg.terminalKey());
    // A terminal without bills starts its sequence at 10000000; compare the rebinding test, where
    // it goes on from the last bill.
    QCOMPARE(ini.readString(QStringLiteral("POS"), QStringLiteral("POSNOID")), QStringLiteral("10000000"));
    // The next log-in matches the key.
    a = m_login->login(server(), QStringLiteral("01"), QStringLiteral("pw01"), false);
    QCOMPARE(int(a.outcome), int(LoginAnswer::LoggedIn));
    QCOMPARE(a.session.terminalId, QStringLiteral("105"));
    QCOMPARE(a.session.warehouseId, QStringLiteral("01"));
    // Takes the new row out again, so that 104 is the largest number once more. "Y" is the answer
    // for success.
    QCOMPARE(ExecSql(ErrorDisplay::ByCaller, QStringLiteral("d711"), QString(), QString(),
                     QStringLiteral("DELETE FROM D701 WHERE ZD_ID='105'")),
             QStringLiteral("Y"));
}

// A reinstalled till has lost its key but takes its old number back by entering that key. It must
// go on after its last bill, or it would issue numbers that already exist.
void TestPosLogin::rebindContinuesBillNumbers()
{
    // A bill number is the terminal number and an eight-digit sequence: 10110000041 is 101 and
    // 10000041, so the next is 10000042. The bill of terminal 102 has the higher sequence 10000077
    // and must not count.
    QCOMPARE(ExecSql(ErrorDisplay::ByCaller, QStringLiteral("720"), QString(), QString(),
                     QStringLiteral("INSERT INTO D712 (NOID, CK_ID, ZD_ID) VALUES ('10110000041','02','101');"
                                    "INSERT INTO D712 (NOID, CK_ID, ZD_ID) VALUES ('10210000077','02','102')")),
             QStringLiteral("Y"));
    setKey(QStringLiteral("REINSTALLED"));
    const LoginAnswer a = m_login->login(server(), QStringLiteral("01"), QStringLiteral("pw01"), false);
    QCOMPARE(int(a.outcome), int(LoginAnswer::NeedsRegistration));
    TerminalRegistration reg(*m_global, m_folder->home());
    QVERIFY(reg.prepare(a.warehouses));
    const qlonglong rows = remote(QStringLiteral("SELECT count(*) FROM D701")).toLongLong();
    nextAnswer() = QLatin1Char('n');
    // The blanks around the key are accepted. The name "ignored" and the final false are not taken
    // over: the name and shift flag checked below come from the existing row.
    QCOMPARE(reg.registerTerminal(QStringLiteral("101"), QStringLiteral("ignored"), QStringLiteral(" K101 "),
                                  QStringLiteral("01"), false),
             TerminalRegistration::Rebound);
    QCOMPARE(reg.terminalKey(), QStringLiteral("K101"));
    QVERIFY(reg.shiftFlag());
    QCOMPARE(reg.terminalName(), QStringLiteral("一號機"));
    QCOMPARE(reg.nextBillSeq(), 10000042);
    // Binding again uses the old row; none is added.
    QCOMPARE(remote(QStringLiteral("SELECT count(*) FROM D701")).toLongLong(), rows);
    const zarvo::IniFile ini(m_folder->path("ZARVO.DLL"));
    QCOMPARE(ini.readString(QStringLiteral("POS"), QStringLiteral("POSNOID")), QStringLiteral("10000042"));
    QCOMPARE(ini.readString(QStringLiteral("POS"), QStringLiteral("macaddress")), QStringLiteral("K101"));
}

void TestPosLogin::clearingKeepsUnuploaded()
{
    QString e;
    // One bill and one hand-over have T 0 and one of each has T 1, so the checks below can tell
    // rows kept from rows cleared. The old rows go first because other tests use the same store.
    QVERIFY(m_global->store().runAtomic(
        QStringLiteral("DELETE FROM D712;DELETE FROM D712A;DELETE FROM D703;DELETE FROM SYS_USER;DELETE FROM SYS_CO;"
                       "DELETE FROM D701;DELETE FROM D1007;")
            + PosFolder::syncedRowsSql(QStringLiteral("K101"))
            + QStringLiteral("INSERT INTO D712 (NOID, T) VALUES ('10110000001', 0), ('10110000002', 1);"
                             "INSERT INTO D712A (NOID, WL_ID) VALUES ('10110000001', 'A'), ('10110000002', 'B');"
                             "INSERT INTO D703 (ZD_ID, T) VALUES ('101', 0), ('101', 1);"
                             "INSERT INTO DB_INFO (ZD_ID) VALUES ('101');"),
        &e));
    int bills = 0, handOvers = 0;
    QVERIFY(TerminalRegistration::clearOfflineData(*m_global, &bills, &handOvers));
    QCOMPARE(bills, 1);
    QCOMPARE(handOvers, 1);
    QCOMPARE(local(QStringLiteral("SELECT count(*) FROM D712")), 1);
    // The total above is also 1, so the bill that stayed is 10110000001, the one with T 0.
    QCOMPARE(local(QStringLiteral("SELECT count(*) FROM D712 WHERE T=0")), 1);
    // The detail rows are cleared along with their bill; one of the two is left.
    QCOMPARE(local(QStringLiteral("SELECT count(*) FROM D712A")), 1);
    QCOMPARE(local(QStringLiteral("SELECT count(*) FROM D703")), 1);
    // These tables are emptied completely; nothing in them waits for an upload.
    for (const char *table : {"SYS_USER", "SYS_CO", "D701", "D1007", "DB_INFO"})
        QCOMPARE(local(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))), 0);
}

// Covers the right to repair, the count of rows still to be uploaded, a repair that fails and one
// that succeeds. It leaves an empty local store behind.
void TestPosLogin::repair()
{
    // Right 17 is needed.
    QVERIFY(!m_login->checkRepairRight(server(), QStringLiteral("03"), QStringLiteral("pw03")));
    QCOMPARE(lastMessage(), QStringLiteral("您沒有【離線數據庫修復】的權限!請與系統管理員聯系!"));
    // A wrong password gives a message of its own, different from the one for a missing right.
    QVERIFY(!m_login->checkRepairRight(server(), QStringLiteral("01"), QStringLiteral("bad")));
    QVERIFY(lastMessage().startsWith(QStringLiteral("【離線數據庫修復】需要權限的驗證")));
    QVERIFY(m_login->checkRepairRight(server(), QStringLiteral("01"), QStringLiteral("pw01")));

    QString e;
    QVERIFY(m_global->store().runAtomic(QStringLiteral("DELETE FROM D712;DELETE FROM D703;"
                                                       "INSERT INTO D712 (NOID, T) VALUES ('10110000003', 0);"
                                                       "INSERT INTO D703 (ZD_ID, T) VALUES ('101', 0);"),
                                        &e));
    const RepairCounts counts = pendingUploads(*m_global);
    QCOMPARE(counts.bills, 1);
    QCOMPARE(counts.handOvers, 1);

    // A backup that cannot be written: nothing is replaced.
    const QDateTime start = QDateTime::currentDateTime();
    QStringList blockers;
    // The backup is named after the store's path and the time to the second. Directories take the
    // names from one second before start to five after: for 12:00:10 those ending in 120009 to
    // 120015. The repair has to fall into that span to fail. The inner x keeps each directory from
    // being empty, so it cannot simply be replaced.
    for (int s = -1; s < 6; ++s) {
        const QString path = m_global->storePath() + start.addSecs(s).toString(QStringLiteral("yyyyMMddhhmmss"));
        QDir().mkpath(path + QStringLiteral("/x"));
        blockers << path;
    }
    QVERIFY(!repairLocalStore(*m_global));
    QCOMPARE(messages().last().kind, 4);
    // Must be gone before the second attempt, which may well want one of the same names.
    for (const QString &b : blockers)
        QDir(b).removeRecursively();
    // Connects anew so that the count shows what is in the store after the failed attempt: the one
    // bill must still be there.
    QVERIFY(m_global->ConnectLocalDb(true, &e));
    QCOMPARE(local(QStringLiteral("SELECT count(*) FROM D712")), 1);

    // The repair: dated backup with the rows, a clean store.
    QString backup;
    QVERIFY(repairLocalStore(*m_global, &backup));
    QCOMPARE(lastMessage(), QStringLiteral("替換文件成功! 系統將自動關閉，請重新運行!"));
    // The store's file has been replaced, so the repair leaves the connection closed, and the test
    // has to connect again to look inside.
    QVERIFY(!m_global->isLocalDbConnected());
    {
        // In a block of its own, so that the backup is closed again before the new store is
        // opened.
        LocalStore saved;
        QVERIFY(saved.open(backup, &e));
        ResultSet r;
        QVERIFY(saved.query(QStringLiteral("SELECT count(*) FROM D712"), &r, &e));
        QCOMPARE(r.rows.at(0).at(0).toLongLong(), 1);
    }
    QVERIFY(m_global->ConnectLocalDb(true, &e));
    QCOMPARE(local(QStringLiteral("SELECT count(*) FROM D712")), 0);
    // The users are gone as well, so an offline log-in is impossible until the next
    // synchronisation.
    QCOMPARE(local(QStringLiteral("SELECT count(*) FROM SYS_USER")), 0);
}

// Uses a real second process, because the point is what happens to the lock when its holder is
// killed without a chance to release it.
void TestPosLogin::singleInstance()
{
    // The child names the lock file itself while the parent's locks use the default path; this
    // check makes sure that both mean the same file.
    QCOMPARE(instanceLockPath(), m_folder->file(QStringLiteral("ZARVO_CLIENT.lock")));
    // The child reports through this pipe once it has tried the lock. Without waiting for that,
    // the parent could get there first.
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        SingleInstanceLock lock(m_folder->file(QStringLiteral("ZARVO_CLIENT.lock")));
        const char c = lock.acquire() ? '1' : '0';
        (void)::write(ready[1], &c, 1);
        // The child must neither release the lock nor return into the test run, so it sleeps until
        // it is killed.
        for (;;)
            ::pause();
    }
    char c = 0;
    // Blocks until the child has written its result; '1' means that it holds the lock.
    QCOMPARE(::read(ready[0], &c, 1), ssize_t(1));
    QCOMPARE(c, '1');
    SingleInstanceLock second;
    QVERIFY(!second.acquire());   // a second till on this computer
    ::kill(child, SIGKILL);       // the first one dies hard
    ::waitpid(child, nullptr, 0);
    // Tried after waitpid() has returned, when the child has ended and its files are closed. The
    // same object may try again after a refusal.
    QVERIFY(second.acquire());    // its lock went with it
    // The lock also has to hold between two objects in one process, which a POSIX record lock,
    // owned by the process, would not ensure.
    SingleInstanceLock third;
    QVERIFY(!third.acquire());
    ::close(ready[0]);
    ::close(ready[1]);
}

QTEST_MAIN(TestPosLogin)
#include "tst_poslogin.moc"
