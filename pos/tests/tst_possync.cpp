// The synchronisation pass against the server module over loopback and the real local store:
// bills, hand-overs and log-in records reach the server once (also when an answer was lost),
// a refused bill is set aside and uploaded later, a number taken by another bill is renumbered,
// and the download replaces the local copy or, when a read fails, leaves it as it was.

#include "posfixture.h"

#include "pos/core/possettings.h"
#include "pos/core/settlement.h"
#include "pos/core/sync.h"
#include "pos/core/sysglobal.h"
#include "platform/kemo/dataset.h"
#include "platform/kemo/utils.h"
#include "platform/server/tests/serverthread.h"
#include "pos/ui/ts005.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace zarvo;
using namespace zarvo::pos;
using namespace postest;

namespace {

// Literals here are UTF-8 and many hold Chinese text, so they are decoded explicitly.
QString u(const char *s) { return QString::fromUtf8(s); }

// Between the till and the server: cuts call k before it reaches the server, or after the server
// answered it (the answer is lost), as a broken connection would.
class CuttingChannel final : public DataChannel {
public:
    // cutAt counts from 1. A value that no call number reaches, such as -1, cuts nothing and turns
    // the object into a plain counter of calls.
    CuttingChannel(std::shared_ptr<DataChannel> inner, int cutAt, bool afterCommit)
        : m_inner(std::move(inner)), m_cutAt(cutAt), m_after(afterCommit)
    {
    }
    DataReply call(const DataRequest &request, int timeoutMs) override
    {
        // Cut calls are counted too, so the number is the position of the call as the till sees
        // it.
        const int n = ++calls;
        // Lost on the way out: the inner channel is not called, so the server knows nothing of the
        // request.
        if (n == m_cutAt && !m_after)
            return cut();
        DataReply reply = m_inner->call(request, timeoutMs);
        // Lost on the way back: the server has done the work, but the till gets the same failure
        // as if it had not. This is the case in which a repeat could store a record twice.
        if (n == m_cutAt)
            return cut();
        return reply;
    }
    bool isNetwork() const override { return true; }
    int calls = 0;

private:
    // The text comes from channelFailureText(), so the caller sees a broken channel and not an
    // error reported by the server.
    static DataReply cut()
    {
        DataReply r;
        r.answer = channelFailureText(QStringLiteral("connection cut by the test"));
        return r;
    }
    std::shared_ptr<DataChannel> m_inner;
    int m_cutAt;
    bool m_after;
};

// Builds a bill line whose list and selling amounts are equal: sl 2 at price 50 gives 100, and a
// return with sl -1 gives -50.
BillLine line(const QString &wl, qint64 sl, int price, bool points = true)
{
    BillLine l;
    l.wlId = wl;
    l.sl = sl;
    l.odj = l.sj = Decimal::fromInt(price);
    l.omoney = l.smoney = Decimal::fromInt(price * sl);
    l.mIndex = 2;
    l.vipf = points;
    return l;
}

} // namespace

// The tests run in the order declared and share the server, the store and what earlier tests left
// there; init() resets only the offline flag. Each test uses bill numbers with a prefix of its
// own, 1012 to 1016, to keep its records apart. Some expected values depend on the order: member
// V001 starts with 100 points, and failedReadKeepsCopy() needs the copy that an earlier pass
// downloaded.
class TestPosSync : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void downloadAlone();
    void billsOnceWithLostAnswer();
    void refusedBillSetAside();
    void collisionRenumbered();
    void shiftsAndLoginsOnce();
    void failedReadKeepsCopy();
    void dialogShowsSetAside();
    void cutAtEveryCall();

private:
    QString server(const QString &sql);
    QString local(const QString &sql);
    void saveOffline(const QString &noid, const TPosBill &bill, const QString &date = {});

    // Declared first and so destroyed last, after the server, the store and the engine that hold
    // files in it.
    std::unique_ptr<PosFolder> m_folder;
    std::unique_ptr<testing::ServerThread> m_server;
    std::unique_ptr<TFrm_Sys_Global> m_global;
    // A second connection straight to the server's database file, used to check or change rows
    // without going through the channel under test.
    std::unique_ptr<Engine> m_db;
    TcpCommandClient m_client;
};

// Sets up the server's data first, then logs in over the channel, and opens the server's file
// directly and the local store last.
void TestPosSync::initTestCase()
{
    catchMessages();
    m_folder = std::make_unique<PosFolder>();
    QString error;
    // The two articles are set up differently on purpose: A10001 has CHECK_KC 0 and a stock of 1,
    // so a bill for 5 is refused, while B20001 has CHECK_KC 1 and can be sold from a stock of 0.
    QVERIFY2(m_folder->makeAccountSet(
                 &error,
                 u("INSERT INTO D1801 (WL_ID, K_ID, COL_ID) VALUES ('A10001', 'A100', '01'), ('B20001', 'B200', '01');"
                   "UPDATE D1800 SET DJ = 40 WHERE K_ID = 'A100';"
                   "INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K2) VALUES ('A10001', '02', 0, 1), ('B20001', '02', 1, 0);"
                   "INSERT INTO D702 (VIPID, VIPNAME, VIPF, VIPM) VALUES ('V001', '會員甲', 100, 500);"
                   "UPDATE SYS_CO SET CK_END_DATE = '2026-12-01';")),
             qPrintable(error));
    m_server = std::make_unique<testing::ServerThread>(m_folder->file(u("data")));
    QVERIFY(m_server->isListening());
    m_client.setHost(u("127.0.0.1"));
    m_client.setPort(m_server->dataPort());
    g_net() = false;
    setDataChannel(std::make_shared<TcpChannel>(m_client));
    Dataset row;
    QVERIFY(ThrGetLogin(row, u("01"), GetMD5(u("pw01")), u("CL"), u("K101")));
    m_db = makeSqliteEngine();
    QVERIFY(m_db->open(m_folder->file(u("data/CL.db")), &error));
    m_global = std::make_unique<TFrm_Sys_Global>(m_folder->home());
    QVERIFY(m_global->ConnectLocalDb(true, &error));
    m_global->setOfflineAllowed(true);
}

// A test must start online whatever the one before it left. Rows are not cleared here.
void TestPosSync::init() { ftj() = 0; }

// Returns a whole result as one string, with | between columns and ; between rows, for example
// "1|5;1|0". A failed query gives "ERR " and the reason, so the comparison fails and shows why.
QString TestPosSync::server(const QString &sql)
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

// The same format for the till's own store, so that a local and a server result can be compared
// directly.
QString TestPosSync::local(const QString &sql)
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

// Stores a bill the way an offline sale does, by running only the local half of BuildBillSql().
// Nothing is sent; the row waits with T = 0 for the next pass.
void TestPosSync::saveOffline(const QString &noid, const TPosBill &bill, const QString &date)
{
    BillSqlContext c;
    c.billNo = noid;
    c.warehouse = u("02");
    c.terminal = u("101");
    c.user = u("01");
    c.date = date.isEmpty() ? u("2026-12-20 10:00:00") : date;
    c.online = false;
    // One point for each 10 of the amount: a member's bill of 50 earns 5 points, which the checks
    // below rely on.
    c.pointAmount = 10;
    // The bill total goes into the first and the sixth field and the rest are 0.
    QStringList f{bill.totals().total.toString(), u("0"), u("0"), u("0"), u("0"), bill.totals().total.toString(), u("0")};
    QString e;
    QVERIFY2(m_global->store().runAtomic(BuildBillSql(bill, f, c).local, &e), qPrintable(e));
}

// There are no local records yet, so the pass only downloads and its summary must be empty.
void TestPosSync::downloadAlone()
{
    TSyncPass pass(*m_global, m_folder->home());
    pass.warehouse = u("02");
    pass.terminal = u("101");
    const SyncResult r = pass.RunSync();
    QVERIFY2(r.code == 0, qPrintable(r.error));
    QCOMPARE(r.summary, QString());
    // Stored value is never copied; users bring the server's hash.
    QCOMPARE(local(u("SELECT VIPF, VIPM FROM D702 WHERE VIPID = 'V001'")), u("100|0"));
    QCOMPARE(local(u("SELECT COUNT(*) FROM D1801")), u("2"));
    QCOMPARE(local(u("SELECT PASSWORD FROM SYS_USER WHERE USER_ID = '01'")),
             server(u("SELECT PASSWORD FROM SYS_USER WHERE USER_ID = '01'")));
    // Only the row of the pass's own terminal is copied.
    QCOMPARE(local(u("SELECT ZD_ID FROM D701")), u("101"));
    IniFile ini(settingsPath(m_folder->home()));
    // This entry takes a failure text when a pass fails, so success means that it is filled and
    // does not start with that text.
    QVERIFY(!ini.readString(u("POS"), u("DBDATETIME")).startsWith(u("與服務器同步失敗")));
    QVERIFY(!ini.readString(u("POS"), u("DBDATETIME")).isEmpty());
}

// One bill is already on the server while the till still has it as unsent, as after a lost answer.
// The pass has to finish all three bills and yet move stock and points once for each.
void TestPosSync::billsOnceWithLostAnswer()
{
    TPosBill member;
    member.memberCard = u("V001");
    // A sale of 2 and a return of 1 leave 50 to pay, one piece out of stock and 5 points.
    member.lines << line(u("B20001"), 2, 50) << line(u("B20001"), -1, 50);
    TPosBill rebate;
    rebate.lines << line(u("B20001"), 3, 100);
    // A rebate is a line of its own with quantity 0, a negative amount and g set to 99; it lowers
    // the total from 300 to 280 and moves no stock.
    BillLine r = line(u("ZZZZZ"), 0, 0);
    r.smoney = r.sj = Decimal::fromInt(-20);
    r.g = 99;
    rebate.lines << r;
    TPosBill redemption;
    redemption.memberCard = u("V001");
    // Redeemed points are negative. The bill's VIPF on the server must be exactly -30, so this
    // sale earns no points on top.
    redemption.redemptionPoints = Decimal::fromInt(-30);
    redemption.lines << line(u("B20001"), 1, 80);
    BillLine z = line(u("Z"), 0, 0);
    z.smoney = z.sj = Decimal::fromInt(-10);
    z.g = 99;
    redemption.lines << z;
    saveOffline(u("10120000001"), member);
    saveOffline(u("10120000002"), rebate);
    saveOffline(u("10120000003"), redemption);

    TSyncPass pass(*m_global, m_folder->home());
    pass.warehouse = u("02");
    pass.terminal = u("101");
    // The first bill reached the server on an earlier pass whose answer was lost.
    QString fingerprint;
    // The pass builds the batch and fingerprint itself, so the call below matches what it will
    // send again later.
    const QString batch = pass.billBatch(u("10120000001"), &fingerprint);
    Dataset ds;
    // Sent past the pass, so the local row keeps T = 0 and RunSync() uploads the bill a second
    // time.
    QVERIFY(POSOpenSql(ds, u("731"), u("EXEC POS_UPLOAD_BILL @noid='10120000001',") + fingerprint
                                         + u(",@batch=") + quoted(batch),
                       0, 0, {}, {}, true, 10));
    // Read after the first bill has arrived, so the difference below covers only the other two: 3
    // + 1 = 4.
    const QString stockBefore = server(u("SELECT K2 FROM D1802 WHERE WL_ID = 'B20001' AND CK_ID = '02'"));

    SyncResult res = pass.RunSync();
    QCOMPARE(res.code, 0);
    // The bill that was already there counts as uploaded, since the till now has its confirmation.
    QCOMPARE(res.summary, u("銷售單據:3"));
    QCOMPARE(server(u("SELECT NOID, T, F, TJ, VIPF FROM D712 WHERE NOID LIKE '1012%' ORDER BY NOID")),
             u("10120000001|1|1|1|5;10120000002|1|1|1|0;10120000003|1|1|1|-30"));
    QCOMPARE(server(u("SELECT COUNT(*) FROM D712A WHERE NOID LIKE '1012%'")), u("6"));
    // Stock of the second and third bills moved once here (the first's earlier).
    QCOMPARE(server(u("SELECT K2 FROM D1802 WHERE WL_ID = 'B20001' AND CK_ID = '02'")).toInt(),
             stockBefore.toInt() - 4);
    // 100 points at the start, plus 5 for the member's bill, less 30 redeemed.
    QCOMPARE(server(u("SELECT VIPF FROM D702 WHERE VIPID = 'V001'")), u("75"));
    QCOMPARE(local(u("SELECT COUNT(*) FROM D712 WHERE T = 0")), u("0"));
    // A second pass sends nothing again.
    res = pass.RunSync();
    QCOMPARE(res.summary, QString());
    QCOMPARE(server(u("SELECT COUNT(*) FROM D712 WHERE NOID LIKE '1012%'")), u("3"));
    QCOMPARE(server(u("SELECT VIPF FROM D702 WHERE VIPID = 'V001'")), u("75"));
}

// The first bill asks for 5 of an article with a stock of 1. Its refusal must not stop the second
// bill or fail the pass.
void TestPosSync::refusedBillSetAside()
{
    TPosBill shortBill;
    shortBill.lines << line(u("A10001"), 5, 10);
    TPosBill good;
    good.lines << line(u("B20001"), 1, 10);
    saveOffline(u("10130000001"), shortBill);
    saveOffline(u("10130000002"), good);
    TSyncPass pass(*m_global, m_folder->home());
    pass.warehouse = u("02");
    pass.terminal = u("101");
    SyncResult r = pass.RunSync();
    QCOMPARE(r.code, 0);
    QCOMPARE(r.setAside.size(), 1);
    QVERIFY2(r.setAside.first().startsWith(u("10130000001: ")) && r.setAside.first().contains(u("庫存不足")),
             qPrintable(r.setAside.join(u("|"))));
    QCOMPARE(server(u("SELECT COUNT(*) FROM D712 WHERE NOID = '10130000002'")), u("1"));
    // T stays 0, which is what makes the next pass try this bill again.
    QVERIFY(local(u("SELECT T, SYNC_NOTE FROM D712 WHERE NOID = '10130000001'")).startsWith(u("0|")));
    // Stock arrives: the next pass uploads it.
    QCOMPARE(m_db->runBatch(u("UPDATE D1802 SET K2 = 10 WHERE WL_ID = 'A10001' AND CK_ID = '02';")), u("Y"));
    r = pass.RunSync();
    QVERIFY(r.setAside.isEmpty());
    QCOMPARE(server(u("SELECT COUNT(*) FROM D712 WHERE NOID = '10130000001'")), u("1"));
    // Once uploaded, the bill is marked and the note with the reason is emptied.
    QCOMPARE(local(u("SELECT T, SYNC_NOTE FROM D712 WHERE NOID = '10130000001'")), u("1|"));
}

// The server already has a different bill under this number, told apart by its amount of 999. The
// till's bill must get a new number and leave the other one as it was.
void TestPosSync::collisionRenumbered()
{
    QCOMPARE(m_db->runBatch(u("INSERT INTO D712 (NOID, ZD_ID, S1, BDATE) VALUES ('10140000001', '101', 999, '2026-12-01 09:00:00');")), u("Y"));
    TPosBill bill;
    bill.lines << line(u("B20001"), 1, 10);
    saveOffline(u("10140000001"), bill);
    TSyncPass pass(*m_global, m_folder->home());
    pass.warehouse = u("02");
    pass.terminal = u("101");
    const SyncResult r = pass.RunSync();
    QCOMPARE(r.code, 0);
    QCOMPARE(r.renumbered.size(), 1);
    // An entry reads "old -> new", and this takes the part after the arrow.
    const QString now = r.renumbered.first().section(u(" -> "), 1);
    // Comparing text is enough because the old and new numbers have the same length.
    QVERIFY(now > u("10140000001"));
    // The note keeps the old number, so the printed bill can still be found.
    QCOMPARE(server(u("SELECT S1, NOTE FROM D712 WHERE NOID = '") + now + u("'")), u("10|原單號:10140000001"));
    QCOMPARE(server(u("SELECT S1 FROM D712 WHERE NOID = '10140000001'")), u("999"));
    QCOMPARE(local(u("SELECT COUNT(*) FROM D712 WHERE NOID = '10140000001'")), u("0"));
}

// Hand-overs and log-in records have no bill number to recognise a repeat by, so the same records
// are sent twice and counted on the server.
void TestPosSync::shiftsAndLoginsOnce()
{
    QString e;
    QVERIFY(m_global->store().runAtomic(
        u("INSERT INTO D703 (ZD_ID, BNOID, ENOID, CLASSID, USER_ID, BDATE, EDATE, BMONEY, EMONEY) VALUES "
          "('101', '', '', '1', '01', '2026-12-20 08:00:00', '2026-12-20 12:00:00', 100, 100),"
          "('101', '', '', '2', '01', '2026-12-20 12:00:00', '2026-12-20 18:00:00', 100, 100);"
          "INSERT INTO SYS_LOG_LOGIN (user_id, begindate, enddate, computer) VALUES "
          "('01', '2026-12-20 08:00:00', '2026-12-20 12:00:00', 'till1');"),
        &e));
    TSyncPass pass(*m_global, m_folder->home());
    pass.warehouse = u("02");
    pass.terminal = u("101");
    SyncResult r = pass.RunSync();
    QCOMPARE(r.code, 0);
    QCOMPARE(r.summary, u("上傳交班記錄:2 登錄記錄:1"));
    // Two shifts without sales: both kept (not one of them dropped by empty bill numbers).
    QCOMPARE(server(u("SELECT COUNT(*) FROM D703 WHERE ZD_ID = '101' AND BDATE LIKE '2026-12-20%'")), u("2"));
    // MAX() lets the count and the computer name come back in one row. The stored name carries a
    // prefix that marks the record as made offline.
    QCOMPARE(server(u("SELECT COUNT(*), MAX(COMPUTER) FROM SYS_LOG_LOGIN WHERE BEGINDATE = '2026-12-20 08:00:00'")),
             u("1|<離線>till1"));
    // The answers were lost: the records are sent again and not written twice.
    QVERIFY(m_global->store().runAtomic(
        u("UPDATE D703 SET T = 0; INSERT INTO SYS_LOG_LOGIN (user_id, begindate, enddate, computer) VALUES "
          "('01', '2026-12-20 08:00:00', '2026-12-20 12:00:00', 'till1');"),
        &e));
    r = pass.RunSync();
    QCOMPARE(r.code, 0);
    QCOMPARE(server(u("SELECT COUNT(*) FROM D703 WHERE ZD_ID = '101' AND BDATE LIKE '2026-12-20%'")), u("2"));
    QCOMPARE(server(u("SELECT COUNT(*) FROM SYS_LOG_LOGIN WHERE BEGINDATE = '2026-12-20 08:00:00'")), u("1"));
    QCOMPARE(local(u("SELECT COUNT(*) FROM D703 WHERE T = 0")), u("0"));
    QCOMPARE(local(u("SELECT COUNT(*) FROM SYS_LOG_LOGIN")), u("0"));
}

// The failure comes at the end of the download, when other tables have already been read. The
// local copy may be replaced only once all reads have succeeded.
void TestPosSync::failedReadKeepsCopy()
{
    // The two counts are joined as text, so "00" would mean that both tables are empty and the
    // test would prove nothing.
    const QString before = local(u("SELECT COUNT(*) FROM D1801")) + local(u("SELECT COUNT(*) FROM SYS_USER"));
    QVERIFY(before != u("00"));
    // The last read fails (its table is gone for a moment).
    QCOMPARE(m_db->runBatch(u("ALTER TABLE SYS_CO RENAME TO SYS_CO_AWAY;")), u("Y"));
    TSyncPass pass(*m_global, m_folder->home());
    pass.warehouse = u("02");
    pass.terminal = u("101");
    const SyncResult r = pass.RunSync();
    // Put back before the checks, because a failing check returns at once and later tests need
    // this table.
    QCOMPARE(m_db->runBatch(u("ALTER TABLE SYS_CO_AWAY RENAME TO SYS_CO;")), u("Y"));
    QCOMPARE(r.code, int(SyncResult::DownloadFailed));
    QCOMPARE(local(u("SELECT COUNT(*) FROM D1801")) + local(u("SELECT COUNT(*) FROM SYS_USER")), before);
    IniFile ini(settingsPath(m_folder->home()));
    QVERIFY(ini.readString(u("POS"), u("DBDATETIME")).startsWith(u("與服務器同步失敗,離線功能暫停:")));
}

// Runs the pass through its dialog. A set-aside bill is no failure of the pass, but the dialog
// must stay open so that the cashier sees it.
void TestPosSync::dialogShowsSetAside()
{
    TPosBill shortBill;
    shortBill.lines << line(u("A10001"), 500, 10);
    // 500 pieces are more than the stock left by the tests before, so the bill is refused. It
    // stays in the store as unsent during cutAtEveryCall().
    saveOffline(u("10150000001"), shortBill);
    TSyncPass pass(*m_global, m_folder->home());
    pass.warehouse = u("02");
    pass.terminal = u("101");
    TS005 d(pass);
    d.show();
    d.RunSync(false);
    // Set aside: the dialog stays with the bill and its reason; the pass itself succeeded.
    QCOMPARE(d.result.code, 0);
    QVERIFY(d.isVisible());
    QCOMPARE(d.SetAside->count(), 1);
    QVERIFY(d.SetAside->item(0)->text().startsWith(u("10150000001: ")));
    QVERIFY(d.btn_close->isEnabled());
    QString folder = qEnvironmentVariable("ZARVO_TEST_OUTPUT");
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    // Keeps a picture of the dialog, in the folder given by the environment or else in the
    // temporary one.
    d.grab().save(QDir(folder).filePath(u("pos_sync_set_aside.png")), "PNG");
    // Working offline needs the local copy, which the pass left.
    d.btn_offline->setEnabled(true);
    d.workOffline();
    QCOMPARE(d.result.code, 0);
    // The cast is needed because the dialog's own member named result hides QDialog::result().
    QCOMPARE(static_cast<QDialog &>(d).result(), kWorkOffline);
}

// Breaks the connection at each call of a pass in turn, once before the server gets the request
// and once after it has answered. Each round stores new records, runs a pass that is cut and then
// one that is not, and requires that the records arrived exactly once.
void TestPosSync::cutAtEveryCall()
{
    auto tcp = std::make_shared<TcpChannel>(m_client);
    QString e;
    TSyncPass pass(*m_global, m_folder->home());
    pass.warehouse = u("02");
    pass.terminal = u("101");
    // Counts the calls of one full pass.
    int callsOfPass = 0;
    // Two rounds share one position: rounds 0 and 1 cut call 1, rounds 2 and 3 cut call 2. The
    // bound of 40 positions is only an upper limit; the loop normally ends when k passes the
    // number of calls in a pass.
    for (int round = 0; round < 2 * 40; ++round) {
        const bool after = round % 2 == 1;
        const int k = round / 2 + 1;
        if (callsOfPass && k > callsOfPass)
            break;
        // This round's records: three bills (a member with a return, a rebate, a redemption),
        // two hand-overs, a log-in record.
        const QString base = QStringLiteral("1016%1").arg(round, 3, 10, QLatin1Char('0'));
        TPosBill member;
        member.memberCard = u("V001");
        member.lines << line(u("B20001"), 2, 50) << line(u("B20001"), -1, 50);
        TPosBill rebate;
        rebate.lines << line(u("B20001"), 3, 100);
        BillLine r = line(u("ZZZZZ"), 0, 0);
        r.smoney = r.sj = Decimal::fromInt(-20);
        r.g = 99;
        rebate.lines << r;
        TPosBill redemption;
        redemption.memberCard = u("V001");
        redemption.redemptionPoints = Decimal::fromInt(-3);
        redemption.lines << line(u("B20001"), 1, 80);
        BillLine z = line(u("Z"), 0, 0);
        z.smoney = z.sj = Decimal::fromInt(-10);
        z.g = 99;
        redemption.lines << z;
        // The round is part of the number, so round 7 stores 10160070001 to 10160070003 and can be
        // checked apart from the others.
        saveOffline(base + u("0001"), member);
        saveOffline(base + u("0002"), rebate);
        saveOffline(base + u("0003"), redemption);
        // Each round gets a minute of its own, for example 10:07 for round 7 and 11:01 for round
        // 61, so its hand-overs and log-in record can be found by time.
        const QString t = QStringLiteral("2026-12-21 %1:%2").arg(round / 60 + 10).arg(round % 60, 2, 10, QLatin1Char('0'));
        QVERIFY(m_global->store().runAtomic(
            QStringLiteral("INSERT INTO D703 (ZD_ID, BNOID, ENOID, CLASSID, USER_ID, BDATE, EDATE) VALUES "
                           "('101', '', '', '1', '01', '%1:00', '%1:30'), ('101', '', '', '2', '01', '%1:31', '%1:59');"
                           "INSERT INTO SYS_LOG_LOGIN (user_id, begindate, enddate, computer) VALUES "
                           "('01', '%1:00', '%1:59', 'till1');")
                .arg(t),
            &e));
        // Stock and points add up over the rounds, so each round compares with the values it
        // started from.
        const int stock = server(u("SELECT K2 FROM D1802 WHERE WL_ID = 'B20001' AND CK_ID = '02'")).toInt();
        const int points = server(u("SELECT VIPF FROM D702 WHERE VIPID = 'V001'")).toInt();

        auto cutting = std::make_shared<CuttingChannel>(tcp, k, after);
        setDataChannel(cutting);
        // The result is ignored, as a cut pass may fail; what counts is the state after the next
        // one.
        pass.RunSync();
        setDataChannel(tcp);
        // The same pass object is used again without cuts and has to complete whatever the broken
        // pass left half done.
        const SyncResult clean = pass.RunSync();
        QVERIFY2(clean.code == 0, qPrintable(QStringLiteral("k=%1 %2").arg(k).arg(clean.error)));
        if (!callsOfPass) {
            // The calls of a full pass, counted on a pass with nothing cut.
            auto counting = std::make_shared<CuttingChannel>(tcp, -1, false);
            setDataChannel(counting);
            pass.RunSync();
            setDataChannel(tcp);
            // The counted pass had no new records to send, so one call each is added for three
            // bills, two hand-overs and one log-in record.
            callsOfPass = counting->calls + 6;   // the six uploads of a round
        }
        const QString where = QStringLiteral(" WHERE NOID LIKE '%1%'").arg(base);
        QCOMPARE(server(u("SELECT COUNT(*) FROM D712") + where), u("3"));
        QCOMPARE(server(u("SELECT COUNT(*) FROM D712A") + where), u("6"));
        // The bills take (2 - 1) + 3 + 1 = 5 pieces.
        QCOMPARE(server(u("SELECT K2 FROM D1802 WHERE WL_ID = 'B20001' AND CK_ID = '02'")).toInt(), stock - 5);
        // The member's bill earns 5 points and the redemption takes 3.
        QCOMPARE(server(u("SELECT VIPF FROM D702 WHERE VIPID = 'V001'")).toInt(), points + 5 - 3);
        QCOMPARE(server(QStringLiteral("SELECT COUNT(*) FROM D703 WHERE BDATE LIKE '%1%'").arg(t)), u("2"));
        QCOMPARE(server(QStringLiteral("SELECT COUNT(*) FROM SYS_LOG_LOGIN WHERE BEGINDATE = '%1:00'").arg(t)), u("1"));
        // Limited to this round's numbers because the bill set aside in dialogShowsSetAside() is
        // still waiting with T = 0.
        QCOMPARE(local(u("SELECT COUNT(*) FROM D712") + where + u(" AND T = 0")), u("0"));
        QCOMPARE(local(u("SELECT COUNT(*) FROM D703 WHERE T = 0")), u("0"));
        QCOMPARE(local(u("SELECT COUNT(*) FROM SYS_LOG_LOGIN")), u("0"));
        // Uploaded bills are marked, not deleted, so all three remain in the store under their own
        // numbers, none lost or renumbered.
        QCOMPARE(local(u("SELECT COUNT(*) FROM D712") + where), u("3"));
    }
    // Shows that the count was really taken: the six uploads alone would mean that the counting
    // pass made no calls.
    QVERIFY(callsOfPass > 6);
}

QTEST_MAIN(TestPosSync)
#include "tst_possync.moc"
