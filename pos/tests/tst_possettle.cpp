// Settlement and shifts against the real server module over loopback (through a small proxy
// that can hold an answer back or go away) and the real local store: the saved bills as the
// database holds them, the failures, the numbers, the stored value that credits once, and the
// shift start, hand-over and slip.

#include "posfixture.h"

#include "common/cp950.h"
#include "pos/core/devices.h"
#include "platform/kemo/utils.h"
#include "pos/core/settlement.h"
#include "pos/core/shift.h"
#include "pos/core/sysglobal.h"
#include "platform/kemo/dataset.h"
#include "platform/server/tests/serverthread.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <atomic>

using namespace zarvo;
using namespace zarvo::pos;
using namespace postest;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// Forwards loopback connections to the server; can hold back the next answer or stop.
class Proxy {
public:
    // The socket work all happens on the proxy's own thread, because the test thread sits blocked
    // inside a payment while the bytes have to move. The constructor returns only after listen(0)
    // has run there, so port() gives the real port from then on.
    explicit Proxy(quint16 upstream) : m_upstream(upstream)
    {
        m_holder.moveToThread(&m_thread);
        m_thread.start();
        run([this] { listen(0); });
    }
    // The order matters: the sockets are closed on the thread that owns them while its event loop
    // still runs. After quit() nothing would handle the queued call, and the blocking run() would
    // wait for ever.
    ~Proxy()
    {
        run([this] { stopNow(); });
        m_thread.quit();
        m_thread.wait();
    }
    quint16 port() const { return m_port; }
    // Set by the test thread and taken by the proxy thread, hence atomic. It works once: the first
    // chunk of server data to arrive swaps it back to 0.
    std::atomic<int> delayNextMs{0};
    void stop() { run([this] { stopNow(); }); }
    // Listens on the port of the first start, which stopNow() leaves in m_port, so a client set up
    // with that number reaches the server again without being told anything.
    void restart() { run([this] { listen(m_port); }); }

private:
    // Runs f on the proxy thread and waits for its end, so f may capture by reference and its
    // results can be read afterwards. Calling it from the proxy thread itself would deadlock,
    // which is why the lambdas in listen() never use it.
    template <typename F> void run(F f)
    {
        QMetaObject::invokeMethod(&m_holder, f, Qt::BlockingQueuedConnection);
    }
    void listen(quint16 port)
    {
        // With port 0 the system picks a free port, and serverPort() reads back which one. On a
        // restart the same number goes in and comes out.
        m_server = new QTcpServer(&m_holder);
        m_server->listen(QHostAddress::LocalHost, port);
        m_port = m_server->serverPort();
        QObject::connect(m_server, &QTcpServer::newConnection, &m_holder, [this] {
            while (QTcpSocket *c = m_server->nextPendingConnection()) {
                auto *up = new QTcpSocket(&m_holder);
                up->connectToHost(QHostAddress::LocalHost, m_upstream);
                // Each connection has its own buffer and its own hold flag, shared by the lambdas
                // that outlive this loop pass. Holding one connection therefore does not stop the
                // others.
                auto held = std::make_shared<QByteArray>();
                auto holding = std::make_shared<bool>(false);
                // QTcpSocket buffers what is written while it is still connecting, so a request
                // that comes in before the upstream link is ready is not lost.
                QObject::connect(c, &QTcpSocket::readyRead, up, [c, up] { up->write(c->readAll()); });
                QObject::connect(up, &QTcpSocket::readyRead, c, [this, c, up, held, holding] {
                    held->append(up->readAll());
                    // Taking the delay and clearing it is one step, so a single chunk starts a
                    // hold. Chunks that come during the hold see 0 here, are added to the same
                    // buffer and go out with it. With 3000, a chunk at 0 ms and another at 100 ms
                    // both leave at 3000 ms, in order.
                    const int ms = delayNextMs.exchange(0);
                    if (ms > 0) {
                        *holding = true;
                        // The client socket is the timer's context object, so if that socket is
                        // deleted during the hold the late write is dropped with it.
                        QTimer::singleShot(ms, c, [c, held, holding] {
                            *holding = false;
                            c->write(*held);
                            held->clear();
                        });
                    }
                    // Without a hold the buffer holds just this chunk and goes out at once; during
                    // a hold the bytes stay in it for the timer.
                    if (!*holding) {
                        c->write(*held);
                        held->clear();
                    }
                });
                // A close on either side is passed to the other, so the till sees the server go
                // away and the server sees the till go away, as on a direct connection.
                QObject::connect(c, &QTcpSocket::disconnected, up, &QTcpSocket::disconnectFromHost);
                QObject::connect(up, &QTcpSocket::disconnected, c, &QTcpSocket::disconnectFromHost);
                m_sockets << c << up;
            }
        });
    }
    // Runs on the proxy thread. Clearing m_server makes a second call harmless, as when the
    // destructor follows a stop().
    void stopNow()
    {
        if (m_server) {
            m_server->close();
            // The accepted client sockets are children of the server object and are deleted with
            // it. Their QPointers in m_sockets turn null, so the loop below skips them and aborts
            // the upstream sockets, which belong to m_holder.
            delete m_server;
            m_server = nullptr;
        }
        for (QTcpSocket *s : std::as_const(m_sockets))
            if (s)
                s->abort();
        m_sockets.clear();
    }

    quint16 m_upstream;
    quint16 m_port = 0;
    QThread m_thread;
    // Lives in m_thread and has no other job than to be the target of run() and the parent of the
    // server and upstream sockets, which puts them on that thread too.
    QObject m_holder;
    QTcpServer *m_server = nullptr;
    QList<QPointer<QTcpSocket>> m_sockets;
};

// The line total is price * sl with no discount, so list and sale figures agree: goods(B20001, 2,
// 475) comes to 950. With points false the line is marked as earning none. The item number serves
// as bar code field and key alike.
BillLine goods(const QString &wlId, qint64 sl, int price, bool points = true, int slot = 2)
{
    BillLine l;
    l.wlId = wlId;
    l.wlName = u("樣品");
    l.tm = wlId;
    l.sl = sl;
    l.odj = l.sj = Decimal::fromInt(price);
    l.omoney = l.smoney = Decimal::fromInt(price * sl);
    l.mIndex = slot;
    l.vipf = points;
    return l;
}

// A line that carries just an amount, which may be negative or zero: the redemption, rebate and
// top-up lines are built with it. No quantity, list price or size slot is set.
BillLine systemLine(const QString &wlId, int amount)
{
    BillLine l;
    l.wlId = wlId;
    l.sj = l.smoney = Decimal::fromInt(amount);
    l.g = 99;
    l.vipf = true;
    return l;
}

// Rows added to the fixture's account set, here and for the separate server program. The expected
// values below rest on them: unit cost 40 for A10001, a stock of 50 in warehouse 02, the members'
// opening points and stored value, and 2026-12-01 as the date from which the bill dates are
// counted.
const QString kExtraRows = QStringLiteral(
    "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) VALUES ('A10001', 'A100', '01'), ('B20001', 'B200', '01');\n"
    "UPDATE D1800 SET DJ = 40 WHERE K_ID = 'A100';\n"
    "UPDATE D1800 SET DJ = 25 WHERE K_ID = 'B200';\n"
    "INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K2) VALUES ('A10001', '02', 0, 50);\n"
    "INSERT INTO D702 (VIPID, VIPNAME, VIPF, VIPM) VALUES ('V001', '會員甲', 100, 500), "
    "('V002', '會員乙', 0, 1000), ('V003', '會員丙', 0, 1000);\n"
    "UPDATE SYS_CO SET CK_END_DATE = '2026-12-01';\n"
    // A hand-over the server refuses (the fixture's own rule).
    "CREATE TRIGGER TST_REFUSE_D703 BEFORE INSERT ON D703 WHEN NEW.USER_ID = '03' "
    "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;\n");

} // namespace

// The slots run in the order declared and share one server, one local store and one run of bill
// numbers. What a slot saves stays for the next ones, so new cases must not spend a balance or
// stock that a later check counts on.
class TestPosSettle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void savedBills_data();
    void savedBills();
    void practiceSavesNothing();
    void duplicateRenumbered();
    void stockShortKeepsBill();
    void serverStoppedBetweenBills();
    void zarvodStoppedBetweenBills();
    void storedValueLateAnswerCreditsOnce();
    void unwritableSettingsReuseNoNumber();
    void shiftStartAndHandOver();
    void otherCashierBlocked();
    void slipsAndRefusedHandOver();

private:
    QString server(const QString &sql);
    QString local(const QString &sql);
    SettleResult pay(const QString &cash, const QString &stored = {});
    void login();

    // The server's and the till's files lie in this folder. It is declared first, so it is
    // destroyed after the other smart pointers that work on them.
    std::unique_ptr<PosFolder> m_folder;
    std::unique_ptr<testing::ServerThread> m_server;
    std::unique_ptr<Proxy> m_proxy;
    std::unique_ptr<TFrm_Sys_Global> m_global;
    std::unique_ptr<PosDevices> m_devices;
    std::unique_ptr<BillNumbering> m_numbers;
    std::unique_ptr<TSettlement> m_settle;
    // A second connection straight to the server's database file. Checks made through it do not
    // pass the proxy or the till's own data path, so they work while the till is offline.
    std::unique_ptr<Engine> m_db;
    TcpCommandClient m_client;
    PosSession m_session;
    TPosBill m_bill;
    // The amounts the runPayment callback types in. pay() sets both; a test that calls the
    // settlement another way has to set the cash itself.
    QString m_cash, m_stored;
    // The messages the settlement and the shifts showed, oldest first; init() empties it before
    // every slot and data row.
    QStringList m_shown;
};

// The order follows the dependencies: the account set must exist before the server opens it, the
// proxy needs the server's port, the client needs the proxy's port, and the login needs the
// finished channel.
void TestPosSettle::initTestCase()
{
    catchMessages();
    m_folder = std::make_unique<PosFolder>();
    QString error;
    QVERIFY2(m_folder->makeAccountSet(&error, kExtraRows), qPrintable(error));
    m_server = std::make_unique<testing::ServerThread>(m_folder->file(u("data")));
    QVERIFY2(m_server->isListening(), qPrintable(m_server->error()));
    m_proxy = std::make_unique<Proxy>(m_server->dataPort());
    m_client.setHost(u("127.0.0.1"));
    m_client.setPort(m_proxy->port());
    g_net() = false;
    setDataChannel(std::make_shared<TcpChannel>(m_client));
    login();
    m_db = makeSqliteEngine();
    QVERIFY(m_db->open(m_folder->file(u("data/CL.db")), &error));

    m_global = std::make_unique<TFrm_Sys_Global>(m_folder->home());
    QVERIFY2(m_global->ConnectLocalDb(true, &error), qPrintable(error));
    m_global->setOfflineAllowed(true);
    m_session.terminalId = u("101");
    m_session.warehouseId = u("02");
    m_session.rights = kAllRights;
    // One point for every 10 of money: the bill of 200 earns 20 points and the one of 100 earns
    // 10.
    m_session.pointAmount = 10;
    m_devices = std::make_unique<PosDevices>(m_folder->home());
    m_numbers = std::make_unique<BillNumbering>(*m_global, m_folder->home());
    m_numbers->terminal = u("101");
    m_numbers->load();
    m_settle = std::make_unique<TSettlement>(m_bill, m_session, *m_global, *m_devices, *m_numbers);
    m_settle->userId = u("01");
    // Answers the payment step without a cashier. An empty stored-value amount becomes "0", and
    // the amounts are read at the moment of payment, so a test can change them up to then.
    m_settle->runPayment = [this](TPaymentModel &p) {
        p.setField(TPaymentModel::StoredValue, m_stored.isEmpty() ? u("0") : m_stored);
        p.setField(TPaymentModel::Cash, m_cash);
        return p.enter();
    };
    m_settle->showMessage = [this](const QString &text, int) { m_shown << text; };
}

// Logs user 01 in over whatever data channel is set. The tests that cut the connection or swap the
// channel call it again before the next online work. A failed QVERIFY here ends this helper only;
// the caller runs on, with the test marked as failed.
void TestPosSettle::login()
{
    Dataset row;
    QVERIFY(ThrGetLogin(row, u("01"), GetMD5(u("pw01")), u("CL"), u("K101")));
}

// Runs before each slot and each data row. It puts the till back online with an empty bill dated
// inside the allowed period, but leaves the bill numbers, the printer settings and the databases
// as the last test left them.
void TestPosSettle::init()
{
    ftj() = 0;
    m_bill.ResetBill();
    m_settle->billDate = u("2026-12-22 10:00:00");
    m_settle->practice = false;
    m_stored.clear();
    m_shown.clear();
    m_session.shiftEnabled = false;
}

// Runs after a failed test too, so a slot that goes offline or shortens the time-out cannot spoil
// the next one by returning early.
void TestPosSettle::cleanup()
{
    ftj() = 0;
    m_global->setBatchTimeout(120);
}

// Gives a result as one string for comparison: columns joined by "|", rows by ";", NULL as
// nothing, no rows as an empty string. An SQL error comes back as "ERR" and its text, so the
// failed comparison shows the cause.
QString TestPosSettle::server(const QString &sql)
{
    ResultSet r;
    QString e;
    if (!m_db->query(sql, &r, &e))
        return u("ERR ") + e;
    QStringList rows;
    for (const auto &row : r.rows) {
        QStringList v;
        for (const QVariant &x : row)
            v << x.toString();
        rows << v.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char(';'));
}

// The same form as server(), but read from the till's own store.
QString TestPosSettle::local(const QString &sql)
{
    ResultSet r;
    QString e;
    if (!m_global->store().query(sql, &r, &e))
        return u("ERR ") + e;
    QStringList rows;
    for (const auto &row : r.rows) {
        QStringList v;
        for (const QVariant &x : row)
            v << x.toString();
        rows << v.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char(';'));
}

// Puts the amounts where the runPayment callback finds them and presses the settle button. Leaving
// out the second argument means no stored value is used.
SettleResult TestPosSettle::pay(const QString &cash, const QString &stored)
{
    m_cash = cash;
    m_stored = stored;
    return m_settle->bsBtn01Click();
}

// Each row names a kind of bill, the connection state, the date, the expected outcome, and one
// query with its answer. The rows are not independent: members V002 and V003 and the stock carry
// over from one row to the next.
void TestPosSettle::savedBills_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("offline");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("where");    // "server" or "local"
    QTest::addColumn<QString>("check");    // %1: the bill number
    QTest::addColumn<QString>("expected");
    const QString day = u("2026-12-22 10:00:00");
    const int saved = SettleResult::Saved;
    // Stock moved once in the size slot; cost, points and the member online.
    QTest::newRow("member online") << u("member") << false << day << saved << u("server")
        << u("SELECT A.S2, A.S0, A.DJ, A.MONEY, A.VIPF, H.VIPF, M.VIPF, M.VIPM, K.K2 FROM D712A A "
             "JOIN D712 H ON H.NOID = A.NOID JOIN D702 M ON M.VIPID = H.VIPID JOIN D1802 K ON "
             "K.WL_ID = A.WL_ID AND K.CK_ID = '02' WHERE A.NOID = '%1'")
        << u("2|0|40|80|1|20|120|500|48");
    // Offline: only the bill's points; member and cost wait for the upload.
    QTest::newRow("member offline") << u("member") << true << day << saved << u("local")
        << u("SELECT H.vipf, A.S2, A.VIPF, (SELECT VIPF FROM D702 WHERE VIPID = 'V001') FROM D712 H "
             "JOIN D712A A ON A.NOID = H.NOID WHERE H.NOID = '%1'")
        << u("20|2|1|");
    // Member V002 pays 100 wholly from the stored value: 1000 - 100 leaves 900. The amount still
    // earns points, 100 / 10 = 10.
    QTest::newRow("stored value") << u("stored") << false << day << saved << u("server")
        << u("SELECT H.S4, H.S6, M.VIPM, M.VIPF FROM D712 H JOIN D702 M ON M.VIPID = H.VIPID "
             "WHERE H.NOID = '%1'")
        << u("100|0|900|10");
    // 37 days after the period's first day: refused online, saved offline.
    QTest::newRow("date online") << u("plain") << false << u("2027-01-07 10:00:00")
        << int(SettleResult::Failed) << u("server")
        << u("SELECT COUNT(*) FROM D712 WHERE NOID = '%1'") << u("0");
    QTest::newRow("date offline") << u("plain") << true << u("2027-01-07 10:00:00") << saved
        << u("local") << u("SELECT COUNT(*) FROM D712 WHERE NOID = '%1'") << u("1");
    // From 2026-12-01 to 2027-01-06 is 30 + 6 = 36 days, the last day that passes. The time
    // 23:59:59 shows that calendar days count, not hours.
    QTest::newRow("day 36 online") << u("plain") << false << u("2027-01-06 23:59:59") << saved
        << u("server") << u("SELECT COUNT(*) FROM D712 WHERE NOID = '%1'") << u("1");
    // A redemption worth more than the goods: total 0, the "Z" line takes the rest; every
    // goods row earns no points; the bill's points are the option's.
    QTest::newRow("redemption") << u("redemption") << false << day << saved << u("server")
        << u("SELECT H.S1, H.VIPF, (SELECT SMONEY FROM D712A WHERE NOID = H.NOID AND WL_ID = 'Z'), "
             "(SELECT SUM(SMONEY) FROM D712A WHERE NOID = H.NOID), (SELECT MAX(VIPF) FROM D712A "
             "WHERE NOID = H.NOID), M.VIPF FROM D712 H JOIN D702 M ON M.VIPID = H.VIPID "
             "WHERE H.NOID = '%1'")
        << u("0|-50|-30|0|0|-50");
    // The goods line is marked as earning no points. At one point per 10 the 30 would otherwise
    // give 3.
    QTest::newRow("points base 0") << u("no points") << false << day << saved << u("server")
        << u("SELECT H.VIPF, A.VIPF FROM D712 H JOIN D712A A ON A.NOID = H.NOID WHERE H.NOID = '%1'")
        << u("0|0");
    // The rebate line of 0 is not stored: of the two lines on the bill only the goods row reaches
    // the database.
    QTest::newRow("zero rebate") << u("zero rebate") << false << day << saved << u("server")
        << u("SELECT COUNT(*), SUM(CASE WHEN WL_ID = 'ZZZZZ' THEN 1 ELSE 0 END) FROM D712A "
             "WHERE NOID = '%1'")
        << u("1|0");
    // Needs the stored value row to have run before: that leaves V002 with 900, and 900 + 300 =
    // 1200. The bill itself still says 1000, so an answer of 1300 would mean the balance was taken
    // from the till and not from the server.
    QTest::newRow("top-up") << u("top-up") << false << day << saved << u("server")
        << u("SELECT H.M, H.S1, M.VIPM, A.WL_ID, A.SMONEY FROM D712 H JOIN D702 M ON "
             "M.VIPID = H.VIPID JOIN D712A A ON A.NOID = H.NOID WHERE H.NOID = '%1'")
        << u("1|300|1200|ZZZZC|300");
}

void TestPosSettle::savedBills()
{
    QFETCH(QString, kind);
    QFETCH(bool, offline);
    QFETCH(QString, date);
    QFETCH(int, state);
    QFETCH(QString, where);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    ftj() = offline ? 1 : 0;
    m_settle->billDate = date;
    const qint64 before = m_numbers->next;
    // Fills in the member as the bill on the screen knows it. The member's record in the database
    // comes from kExtraRows and may differ.
    auto member = [this](const char *card, int points, int stored) {
        m_bill.memberCard = u(card);
        m_bill.memberPoints = Decimal::fromInt(points);
        m_bill.memberStored = Decimal::fromInt(stored);
    };
    SettleResult r;
    if (kind == u("member")) {
        member("V001", 100, 500);
        // Two at 100 make 200, which earns 200 / 10 = 20 points. Online the member goes from 100
        // to 120 points, the cost is 2 * 40 = 80 and the stock goes from 50 to 48. Offline the
        // same bill changes none of these on the server.
        m_bill.lines << goods(u("A10001"), 2, 100);
        r = pay(u("200"));
    } else if (kind == u("stored")) {
        member("V002", 0, 1000);
        m_bill.lines << goods(u("B20001"), 1, 100);
        r = pay(u("0"), u("100"));
    } else if (kind == u("plain")) {
        m_bill.lines << goods(u("B20001"), 1, 10);
        r = pay(u("10"));
    } else if (kind == u("redemption")) {
        member("V003", 0, 0);
        // Goods of 30 against a redemption of -80 would come to -50. The total stops at 0 and the
        // redemption line is saved as -30, so that the lines add up to the total.
        m_bill.lines << goods(u("B20001"), 1, 30) << systemLine(kRedemptionGoods, -80);
        m_bill.redemptionPoints = Decimal::fromInt(-50);
        m_bill.redemptionAmount = Decimal::fromInt(-80);
        r = pay(u("0"));
    } else if (kind == u("no points")) {
        member("V003", 0, 0);
        m_bill.lines << goods(u("B20001"), 1, 30, false);
        r = pay(u("30"));
    } else if (kind == u("zero rebate")) {
        m_bill.lines << goods(u("B20001"), 1, 30) << systemLine(kRebateGoods, 0);
        r = pay(u("30"));
    } else if (kind == u("top-up")) {
        member("V002", 0, 1000);
        m_bill.lines << systemLine(kTopUpGoods, 300);
        m_bill.lines.last().g = 0;
        // TopUp() is called without pay(), so the cash is set here; the stored-value amount is
        // still empty from init() and counts as 0.
        m_cash = u("300");
        r = m_settle->TopUp();
    }
    QCOMPARE(int(r.state), state);
    // A refused bill returns no number to look up. The numbering has not moved on, so billNo() is
    // still the number that bill would have had, and the query must find nothing under it.
    const QString noid = r.state == SettleResult::Saved ? r.billNo : m_numbers->billNo();
    QCOMPARE(where == u("server") ? server(check.arg(noid)) : local(check.arg(noid)), expected);
    // A saved bill advances the number; a refused one keeps it and its lines.
    QCOMPARE(m_numbers->next, before + (r.state == SettleResult::Saved ? 1 : 0));
    if (r.state == SettleResult::Failed) {
        QVERIFY(!m_bill.lines.isEmpty());
        // The online date row is the one case that expects a refusal, so the message has to be the
        // one about the stock period.
        QVERIFY2(m_shown.join(u("|")).contains(u("進銷存期間")), qPrintable(m_shown.join(u("|"))));
    }
}

// Practice mode goes through the whole payment and prints, but saves no bill and uses up no
// number.
void TestPosSettle::practiceSavesNothing()
{
    m_settle->practice = true;
    m_devices->settings.printerOn = true;
    // The printer port is a path in the test folder, so a printed receipt shows up as a file
    // there.
    m_devices->settings.printerPort = m_folder->file(u("practice.txt"));
    m_devices->templateDetail = u("[品名  ][   金額]\r\n");
    m_settle->printEnabled = true;
    const qint64 before = m_numbers->next;
    const QString count = server(u("SELECT COUNT(*) FROM D712"));
    m_bill.lines << goods(u("B20001"), 1, 10);
    const SettleResult r = pay(u("10"));
    QCOMPARE(int(r.state), int(SettleResult::Practice));
    QCOMPARE(m_numbers->next, before);
    QCOMPARE(server(u("SELECT COUNT(*) FROM D712")), count);
    QCOMPARE(r.summary.due.isEmpty(), false);
    // The receipt still prints.
    QVERIFY(QFile::exists(m_folder->file(u("practice.txt"))));
    // init() resets the practice switch but not the printing ones, so they are turned off here for
    // the later slots.
    m_settle->printEnabled = false;
    m_devices->settings.printerOn = false;
}

void TestPosSettle::duplicateRenumbered()
{
    // Another till saved under this terminal's next numbers meanwhile.
    const QString taken = m_numbers->billNo();
    // With n as the next number, n and n + 5 are now taken. Stepping up by one would already
    // succeed at n + 1; the test wants the bill above the highest number in use.
    const QString higher = u("101") + QString::number(m_numbers->next + 5);
    QCOMPARE(m_db->runBatch(QStringLiteral("INSERT INTO D712 (NOID, ZD_ID) VALUES ('%1', '101'), "
                                           "('%2', '101');")
                                .arg(taken, higher)),
             u("Y"));
    m_bill.lines << goods(u("B20001"), 1, 10);
    const SettleResult r = pay(u("10"));
    QCOMPARE(int(r.state), int(SettleResult::Saved));
    QCOMPARE(r.billNo, u("101") + QString::number(m_numbers->next - 1));
    // mid(3) cuts off the terminal number 101. The bill is saved as n + 6 and the next one will be
    // n + 7.
    QCOMPARE(m_numbers->next - 1, higher.mid(3).toLongLong() + 1);
    // The goods row must carry the new number too, not the one the bill had when it was first
    // sent.
    QCOMPARE(server(QStringLiteral("SELECT COUNT(*) FROM D712A WHERE NOID = '%1'").arg(r.billNo)), u("1"));
    QVERIFY(m_shown.join(u("|")).contains(r.billNo));
}

// A refusal by the server is an answer, not a lost connection: the bill must neither be saved in
// the local store nor switch the till to offline. The lines stay on the screen and the number
// stays free.
void TestPosSettle::stockShortKeepsBill()
{
    // Read now and compared later, because the stock depends on which bills the earlier slots
    // sold. It is far below the 1000 asked for.
    const QString stock = server(u("SELECT K2 FROM D1802 WHERE WL_ID = 'A10001' AND CK_ID = '02'"));
    const qint64 before = m_numbers->next;
    m_bill.lines << goods(u("A10001"), 1000, 1);
    const SettleResult r = pay(u("1000"));
    QCOMPARE(int(r.state), int(SettleResult::Failed));
    QVERIFY2(r.message.contains(u("庫存不足")), qPrintable(r.message));
    QCOMPARE(m_bill.lines.size(), 1);
    QCOMPARE(m_numbers->next, before);
    QCOMPARE(server(u("SELECT K2 FROM D1802 WHERE WL_ID = 'A10001' AND CK_ID = '02'")), stock);
    QVERIFY(!TFrm_Sys_Global::isOffline());
}

// The link breaks after the first bill, and the second is saved by the same call without the test
// switching the till to offline: the settlement finds out by itself and falls back to the local
// store.
void TestPosSettle::serverStoppedBetweenBills()
{
    m_bill.lines << goods(u("B20001"), 1, 10);
    const SettleResult first = pay(u("10"));
    QCOMPARE(int(first.state), int(SettleResult::Saved));
    m_proxy->stop();
    m_bill.ResetBill();
    m_bill.lines << goods(u("B20001"), 2, 10);
    const SettleResult second = pay(u("20"));
    // Brought back before the checks, since a failed check returns at once and would leave the
    // later slots without a server.
    m_proxy->restart();
    QCOMPARE(int(second.state), int(SettleResult::Saved));
    QVERIFY(TFrm_Sys_Global::isOffline());
    QCOMPARE(server(QStringLiteral("SELECT COUNT(*) FROM D712 WHERE NOID = '%1'").arg(first.billNo)), u("1"));
    QCOMPARE(server(QStringLiteral("SELECT COUNT(*) FROM D712 WHERE NOID = '%1'").arg(second.billNo)), u("0"));
    QCOMPARE(local(QStringLiteral("SELECT A.S2, H.T FROM D712A A JOIN D712 H ON H.NOID = A.NOID "
                                  "WHERE H.NOID = '%1'").arg(second.billNo)),
             u("2|0"));
    // Going offline neither skips nor repeats a number: the second bill directly follows the
    // first.
    QCOMPARE(second.billNo, u("101") + QString::number(first.billNo.mid(3).toLongLong() + 1));
    login();
}

// The same break as in the slot before, but made by ending a separate server process, with the
// client connected directly and not through the proxy.
void TestPosSettle::zarvodStoppedBetweenBills()
{
    // The real server program on an account set of its own, over loopback.
    QTemporaryDir dir;
    QString error;
    QVERIFY2(PosFolder::makeAccountSet(QDir(dir.path()).filePath(u("data")), &error, kExtraRows),
             qPrintable(error));
    QFile ini(QDir(dir.path()).filePath(u("zarvod.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Port 0 lets the system choose free ports, so the test cannot clash with a running server.
    // The chosen data port is read from the program's output below.
    ini.write("[server]\nDataPort=0\nMsgPort=0\nDataDir=data\n");
    ini.close();
    QProcess zarvod;
    zarvod.setWorkingDirectory(dir.path());
    zarvod.start(QStringLiteral(ZARVOD_PATH), {u("--config"), ini.fileName()});
    QVERIFY(zarvod.waitForStarted(10000));
    static const QRegularExpression re(u("data port (\\d+)"));
    QByteArray out;
    quint16 port = 0;
    // Waits up to a minute for the port and stops early if the program ends. All output is
    // gathered, so the check after the loop can show it when no port was found.
    QDeadlineTimer deadline(60000);
    while (!port && !deadline.hasExpired() && zarvod.state() != QProcess::NotRunning) {
        zarvod.waitForReadyRead(100);
        out += zarvod.readAllStandardOutput();
        const auto m = re.match(QString::fromUtf8(out));
        if (m.hasMatch())
            port = quint16(m.captured(1).toUInt());
    }
    QVERIFY2(port, out.constData());
    TcpCommandClient client(u("127.0.0.1"), port);
    setDataChannel(std::make_shared<TcpChannel>(client));
    Dataset row;
    QVERIFY(ThrGetLogin(row, u("01"), GetMD5(u("pw01")), u("CL"), u("K101")));

    m_bill.lines << goods(u("B20001"), 1, 10);
    const SettleResult first = pay(u("10"));
    QCOMPARE(int(first.state), int(SettleResult::Saved));
    ::kill(pid_t(zarvod.processId()), SIGTERM);
    // The second bill must meet a server that is really gone, so the test waits for the process to
    // end before it pays again.
    QVERIFY(zarvod.waitForFinished(10000));
    m_bill.ResetBill();
    m_bill.lines << goods(u("B20001"), 3, 10);
    const SettleResult second = pay(u("30"));
    // The shared channel goes back in before the checks, so that a failure here does not leave the
    // later slots talking to the ended process.
    setDataChannel(std::make_shared<TcpChannel>(m_client));
    QCOMPARE(int(second.state), int(SettleResult::Saved));
    QVERIFY(TFrm_Sys_Global::isOffline());
    QCOMPARE(local(QStringLiteral("SELECT A.S2 FROM D712A A WHERE A.NOID = '%1'").arg(second.billNo)), u("3"));
    auto db = makeSqliteEngine();
    QVERIFY(db->open(QDir(dir.path()).filePath(u("data/CL.db")), &error));
    ResultSet r;
    QVERIFY(db->query(QStringLiteral("SELECT COUNT(*) FROM D712 WHERE NOID IN ('%1', '%2')")
                          .arg(first.billNo, second.billNo),
                      &r, &error));
    // Of the two numbers only the first bill is in that server's database; the second exists only
    // in the till's store.
    QCOMPARE(r.rows.at(0).at(0).toInt(), 1);
    db->close();
    ftj() = 0;
    login();
}

void TestPosSettle::storedValueLateAnswerCreditsOnce()
{
    // The answer of the save comes after the batch time-out: the till asks the server whether
    // the bill is there instead of reporting a failure (or saving it again).
    m_global->setBatchTimeout(2);
    m_bill.memberCard = u("V003");
    m_bill.memberStored = Decimal::fromInt(1000);
    m_bill.lines << goods(u("B20001"), 1, 100);
    // Set just before the payment so that the login or an earlier answer cannot use it up. Three
    // seconds is longer than the time-out of 2 set above.
    m_proxy->delayNextMs = 3000;
    const SettleResult r = pay(u("0"), u("100"));
    QVERIFY2(r.state == SettleResult::Saved, qPrintable(m_shown.join(u("|"))));
    // The call itself timed out (the dual path went offline); the server's own row decided.
    QVERIFY(TFrm_Sys_Global::isOffline());
    QCOMPARE(server(QStringLiteral("SELECT COUNT(*), MAX(S4) FROM D712 WHERE VIPID = 'V003' AND "
                                   "S4 > 0")),
             u("1|100"));
    // The balance started at 1000 and was charged once. Saving the bill a second time would leave
    // 800.
    QCOMPARE(server(u("SELECT VIPM FROM D702 WHERE VIPID = 'V003'")), u("900"));
    // The time-out ends about a second before the proxy lets the answer go. This waits out the
    // rest, so the late bytes are not still under way when the next sale starts.
    QThread::msleep(1200);
    QCoreApplication::processEvents();
    // The next sale goes on as usual.
    ftj() = 0;
    login();
    m_bill.ResetBill();
    m_bill.lines << goods(u("B20001"), 1, 10);
    QCOMPARE(int(pay(u("10")).state), int(SettleResult::Saved));
}

void TestPosSettle::unwritableSettingsReuseNoNumber()
{
    // A settings file that cannot be written (here a folder where the file should be).
    QTemporaryDir other;
    QDir(other.path()).mkdir(u("ZARVO.DLL"));
    BillNumbering numbers(*m_global, other.path());
    numbers.terminal = u("101");
    numbers.load();
    TSettlement settle(m_bill, m_session, *m_global, *m_devices, numbers);
    settle.userId = u("01");
    // The callbacks still write to this object's m_cash and m_shown, so the second settlement is
    // driven and observed like the first. pay() cannot be used, because it calls m_settle.
    settle.runPayment = m_settle->runPayment;
    settle.showMessage = m_settle->showMessage;
    settle.billDate = m_settle->billDate;
    ftj() = 1;   // offline: the number lives only here
    m_bill.lines << goods(u("B20001"), 1, 10);
    m_cash = u("10");
    const SettleResult r = settle.bsBtn01Click();
    QCOMPARE(int(r.state), int(SettleResult::Saved));
    QVERIFY(!r.numberWritten);
    QVERIFY(m_shown.join(u("|")).contains(u("系統無法將單號寫入ini文件")));
    // The next start reads the stale number and still draws a new one.
    BillNumbering next(*m_global, other.path());
    next.terminal = u("101");
    next.load();
    QVERIFY(next.billNo() > r.billNo);
    // The file never took the used number, so a fresh numbering on the same folder must get past
    // it in another way and end exactly one above the saved bill.
    QCOMPARE(next.next, r.billNo.mid(3).toLongLong() + 1);
}

void TestPosSettle::shiftStartAndHandOver()
{
    m_session.shiftEnabled = true;
    TShift shift(m_session, *m_global, *m_devices, *m_numbers);
    ShiftDialog shown;
    QString startAmount = u("200");
    // Accepts every dialog. The start amount is filled in only when a shift begins; the copy kept
    // in shown lets the checks below read the figures of the last hand-over.
    shift.runDialog = [&](ShiftDialog &d) {
        if (!d.handOver)
            d.startAmount = startAmount;
        shown = d;
        return true;
    };
    shift.showMessage = [this](const QString &t, int) { m_shown << t; };

    // No sale in the shift: empty first and last bill numbers.
    QCOMPARE(int(shift.CheckShift(u("01"))), int(TShift::Started));
    QVERIFY(shift.onShift);
    QCOMPARE(local(u("SELECT BMONEY, EMONEY, SL, NUM, S1 FROM DB_INFO")), u("200|0|0|0|0"));
    QCOMPARE(int(shift.HandOver(u("01"), true, nullptr)), int(TShift::Done));
    // Without a sale the closing cash is the start amount, and the empty bill numbers stand for a
    // shift that sold nothing.
    QCOMPARE(server(u("SELECT BNOID, ENOID, BMONEY, EMONEY FROM D703 ORDER BY NOID DESC LIMIT 1")),
             u("||200|200"));
    // The hand-over removes the open shift, which is what lets the next CheckShift() start a new
    // one.
    QCOMPARE(local(u("SELECT COUNT(*) FROM DB_INFO")), u("0"));

    // Start 200, a bill of cash 1,000 with change 50: the hand-over cash is 1150.
    QCOMPARE(int(shift.CheckShift(u("01"))), int(TShift::Started));
    const QString first = m_numbers->billNo();
    m_settle->shiftUserOk = true;
    // Two at 475 make 950; 1000 in cash gives 50 back. The drawer then holds 200 + 1000 - 50 =
    // 1150. The running shift record counts the 950 of sales alone, and the start amount is added
    // at the hand-over.
    m_bill.lines << goods(u("B20001"), 2, 475);
    const SettleResult r = pay(u("1000"));
    QCOMPARE(int(r.state), int(SettleResult::Saved));
    QCOMPARE(local(u("SELECT NUM, SL, S1, S6, S7, EMONEY FROM DB_INFO")), u("1|2|950|1000|50|950"));
    QCOMPARE(int(shift.HandOver(u("01"), true, nullptr)), int(TShift::Done));
    QCOMPARE(shown.handOverCash, u("1150.00"));
    QCOMPARE(shown.bills, u("1"));
    // One sale makes its number both the first and the last of the shift.
    QCOMPARE(server(u("SELECT BNOID, ENOID, EMONEY, NUM, SL FROM D703 ORDER BY NOID DESC LIMIT 1")),
             first + u("|") + r.billNo + u("|1150|1|2"));
    QVERIFY(local(u("SELECT T FROM DB_PAO")).contains(u("交班現金:1150.00")));
    m_session.shiftEnabled = false;
}

void TestPosSettle::otherCashierBlocked()
{
    m_session.shiftEnabled = true;
    TShift shift(m_session, *m_global, *m_devices, *m_numbers);
    shift.runDialog = [](ShiftDialog &) { return true; };
    shift.showMessage = [this](const QString &t, int) { m_shown << t; };
    QCOMPARE(int(shift.CheckShift(u("01"))), int(TShift::Started));

    // Cashier 03 logs in: refused on the status line, cannot sell or hand over.
    QString status;
    QCOMPARE(int(shift.CheckShift(u("03"), &status)), int(TShift::OtherCashier));
    QCOMPARE(status, u("現在當班為收銀員:01,且還未交班,您將不可以進行收銀!"));
    // Passes on the result of the last CheckShift(). Because 03 did not get the shift, the
    // settlement refuses to sell even though it is online and the bill is in order.
    m_settle->shiftUserOk = shift.onShift;
    QString help;
    m_settle->helpLine = [&](const QString &t) { help = t; };
    m_bill.lines << goods(u("B20001"), 1, 10);
    QCOMPARE(int(pay(u("10")).state), int(SettleResult::Refused));
    QVERIFY(help.startsWith(u("不是當班用戶不可進行收銀功能")));
    QString message;
    QCOMPARE(int(shift.HandOver(u("03"), true, &message)), int(TShift::Refused));
    QCOMPARE(message, u("當前登錄用戶不是當班狀態，請用當班登錄再進行交班"));
    // A bill on the screen stops the hand-over too.
    QCOMPARE(int(shift.HandOver(u("01"), false, &message)), int(TShift::Refused));
    QCOMPARE(message, u("當前還有未處理的銷售業務!請處理后再進行交班!"));

    // 01 logs in again and hands over.
    QCOMPARE(int(shift.CheckShift(u("01"))), int(TShift::OnShift));
    QCOMPARE(int(shift.HandOver(u("01"), true, nullptr)), int(TShift::Done));
    m_settle->shiftUserOk = true;
    // The callback holds a reference to the local variable help and must not outlive this
    // function.
    m_settle->helpLine = nullptr;
    m_session.shiftEnabled = false;
}

void TestPosSettle::slipsAndRefusedHandOver()
{
    QString e;
    // Removes the slips and any open shift of the earlier slots, so that there really is no last
    // slip to show.
    m_global->store().runAtomic(u("DELETE FROM DB_PAO; DELETE FROM DB_INFO;"), &e);
    m_session.shiftEnabled = true;
    TShift shift(m_session, *m_global, *m_devices, *m_numbers);
    shift.runDialog = [](ShiftDialog &) { return true; };
    shift.showMessage = [this](const QString &t, int) { m_shown << t; };
    QVERIFY(!shift.ShowLastSlip());
    QCOMPARE(m_shown.last(), u("無上一班交班信息!"));

    // The server refuses 03's hand-over: it stays here, not uploaded.
    const QString slipFile = m_folder->file(u("slip.txt"));
    m_devices->settings.printerOn = true;
    m_devices->settings.printerPort = slipFile;
    QCOMPARE(int(shift.CheckShift(u("03"))), int(TShift::Started));
    // The printer itself is on; this switch alone has to keep the slip from being printed.
    shift.printEnabled = false;
    // The trigger in kExtraRows rejects the record of 03. The shift still ends for the cashier:
    // the refusal is kept in lastAnswer and the record in the local store.
    QCOMPARE(int(shift.HandOver(u("03"), true, nullptr)), int(TShift::Done));
    QVERIFY(shift.lastAnswer.contains(u("refused by the test")));
    QCOMPARE(local(u("SELECT USER_ID, T FROM D703 WHERE USER_ID = '03'")), u("03|0"));
    // The print switch off: no slip printed.
    QVERIFY(!QFile::exists(slipFile));
    // The slip's text is stored at the hand-over whether or not it was printed, so it can still be
    // shown.
    QVERIFY(shift.ShowLastSlip());
    QVERIFY(m_shown.last().contains(u("前臺收銀交班憑證")));

    // Switched on: the slip prints, and the last one reprints.
    QCOMPARE(int(shift.CheckShift(u("01"))), int(TShift::Started));
    shift.printEnabled = true;
    QCOMPARE(int(shift.HandOver(u("01"), true, nullptr)), int(TShift::Done));
    QFile f(slipFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The printer receives CP950 bytes, so they are turned back into Unicode before the Chinese
    // text is compared.
    const QString printed = fromCp950(f.readAll());
    QVERIFY(printed.contains(u("收銀員:01")));
    QVERIFY(printed.contains(u("收銀員簽名:         財務簽名:")));
    f.close();
    // Deleted so that the file found after the reprint can only come from the reprint.
    QFile::remove(slipFile);
    QVERIFY(shift.ReprintLastSlip());
    QVERIFY(QFile::exists(slipFile));

    m_global->store().runAtomic(u("INSERT INTO SYS_USER (USER_ID, USER_NAME) VALUES ('01', '收銀甲'), "
                                  "('03', '收銀丙');"), &e);
    Dataset list;
    QVERIFY(shift.LoadShiftList(list));
    QVERIFY(list.rowCount() >= 1);
    m_devices->settings.printerOn = false;
    m_session.shiftEnabled = false;
}

// Gives the test a main() with an event loop but no display. The class is defined in this source
// file, so its generated meta-object code has to be included at the end.
QTEST_GUILESS_MAIN(TestPosSettle)
#include "tst_possettle.moc"
