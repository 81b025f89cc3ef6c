// The data calls against a real account set: in process and over loopback TCP they give the same
// answers; errors are shown or left to the caller as documented; a server that does not answer
// gives false or the failure text within the time-out while the event loop keeps running.
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/dataop.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"

#include "common/dispinfo.h"
#include "common/silentabort.h"
#include "platform/server/dmserver.h"
#include "platform/testutil/testaccountset.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using zarvo::Dataset;

namespace {

// Used both to create the account set and, as GetMD5(kPassword), to log in, so the two cannot
// drift apart.
const QString kPassword = QStringLiteral("kemo-test-pw");

// One captured message box. In these tests a refused statement arrives with kind 4 and a duplicate
// found by checkDatamore with kind 5.
struct Shown {
    QString text;
    int kind = 0;
};

// Flattens a dataset into a line of field names and one line per row, so that a single QCOMPARE
// covers columns, row count and cells. Values are compared as text: a null and an empty string
// look alike, and so do the number 3 and the text "3".
QString rowsText(const Dataset &ds)
{
    QStringList lines;
    lines << ds.fieldNames().join('|');
    for (int r = 0; r < ds.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < ds.fieldCount(); ++c)
            cells << ds.value(r, c).toString();
        lines << cells.join('|');
    }
    return lines.join('\n');
}

} // namespace

// The tests share one account set and one server, and Qt Test runs them in the order of the slots.
// Rows written by one test stay for the later ones, so new checks on D1007 must not count on the
// original row count.
class TestDataAccess : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void loginAndRights();
    void sameAnswersBothWays_data();
    void sameAnswersBothWays();
    void readErrors();
    void batches();
    void numbers();
    void pagesAndApplyUpdate();
    void checkDatamoreRefuses();
    void serverDownAnswersFalse();
    void silentServerTimesOutWhileLoopRuns();
    void sizeTags();
    void channelChoiceAndServerName();

private:
    // Replaces the channel for the whole process, and the choice outlasts the test. A test
    // therefore picks its channel before its first data call; some tests end with no channel set
    // at all.
    void useInProcess() { zarvo::setDataChannel(m_inProcess); }
    void useTcp() { zarvo::setDataChannel(m_tcp); }
    bool login();

    // Members are destroyed in reverse order of declaration: first the channels, then the server
    // they were built on, last the account set whose folder the server uses. Keep this order when
    // adding members.
    std::unique_ptr<zarvo::testutil::TestAccountSet> m_set;
    std::unique_ptr<zarvo::TDmServer> m_server;
    std::shared_ptr<zarvo::DataChannel> m_inProcess;
    std::shared_ptr<zarvo::DataChannel> m_tcp;
    QString m_dbName;
    QVector<Shown> m_shown;
};

void TestDataAccess::initTestCase()
{
    m_set = std::make_unique<zarvo::testutil::TestAccountSet>(kPassword);
    QVERIFY2(m_set->isValid(), qPrintable(m_set->error()));
    m_dbName = QFileInfo(m_set->path()).completeBaseName();
    m_server = std::make_unique<zarvo::TDmServer>();
    m_server->setDataDir(m_set->folder());
    QString error;
    QVERIFY2(m_server->listen(0, 0, &error), qPrintable(error));
    G_DBTCP().setHost(QStringLiteral("127.0.0.1"));
    // listen() was asked for port 0, so the real port is known only from dataPort() once listening
    // has succeeded.
    G_DBTCP().setPort(m_server->dataPort());
    m_inProcess = std::make_shared<zarvo::InProcessChannel>(*m_server);
    m_tcp = std::make_shared<zarvo::TcpChannel>(G_DBTCP());
    // Stands in for the message box: records it and answers 'y' at once, so an unattended run does
    // not wait for a click. The lambda captures this, which is why cleanupTestCase takes the
    // handler out again.
    zarvo::setMessageBoxHandler([this](const QString &text, int kind, const QString &) {
        m_shown.append({text, kind});
        return QChar('y');
    });
    // One login over each channel before the tests start. When a check fails in initTestCase, Qt
    // Test skips the test functions, so a broken setup shows up here once and not as a failure in
    // each of them.
    useInProcess();
    QVERIFY(login());
    useTcp();
    QVERIFY(login());
}

void TestDataAccess::cleanupTestCase()
{
    // The process-wide channel is dropped before the member pointers, and both before the server
    // goes, so that no channel is left over a destroyed server. m_server is still empty if
    // initTestCase failed before creating it.
    zarvo::resetDataChannel();
    m_tcp.reset();
    m_inProcess.reset();
    G_DBTCP().disconnect();
    if (m_server)
        m_server->stopListening();
    m_server.reset();
    zarvo::setMessageBoxHandler({});
}

// Qt Test calls this before each test function and each data row, so the box counts start from
// zero. Loops over the two channels inside one test clear the list themselves where they count.
void TestDataAccess::init() { m_shown.clear(); }

bool TestDataAccess::login()
{
    Dataset ds;
    // The return value alone does not prove a login, since a wrong password also returns true,
    // with no rows. Hence the row count is checked as well.
    return ThrGetLogin(ds, QStringLiteral("admin"), GetMD5(kPassword), m_dbName, QString())
           && ds.rowCount() == 1;
}

void TestDataAccess::loginAndRights()
{
    for (bool tcp : {false, true}) {
        tcp ? useTcp() : useInProcess();
        Dataset ds;
        // True although the password is wrong: the server did answer. False is what a call gives
        // when no answer arrives, as serverDownAnswersFalse checks.
        QVERIFY(ThrGetLogin(ds, "admin", GetMD5(QStringLiteral("wrong")), m_dbName, ""));
        QCOMPARE(ds.rowCount(), 0);   // refused: no row
        QVERIFY(ThrGetLogin(ds, "admin", GetMD5(kPassword), m_dbName, ""));
        QCOMPARE(ds.rowCount(), 1);
        QVERIFY(ds.hasField("CKCOUNT_R"));
        QVERIFY(ds.hasField("serverdate"));
        Dataset rights;
        QVERIFY(MAINGetUserRight(rights, "admin"));
        QVERIFY(rights.hasField("Reader_all"));
    }
    QVERIFY(m_shown.isEmpty());
}

void TestDataAccess::sameAnswersBothWays_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("rows") << "SELECT CK_ID, CK_NAME FROM D1007 ORDER BY CK_ID";
    // An aggregate without matching rows still yields one row, with a count of 0 and a null sum.
    // In rowsText that row reads "0|", and it must come out the same over the network.
    QTest::newRow("aggregate over nothing") << "SELECT COUNT(*) AS N, SUM(KC) AS S FROM D1800 "
                                               "WHERE K_ID='none'";
    QTest::newRow("joined text") << "SELECT K_ID, WL_NAME, M_ID FROM D1800 ORDER BY K_ID";
    // Even without rows the field names have to arrive, because rowsText compares them in its
    // first line.
    QTest::newRow("no rows") << "SELECT CK_ID FROM D1007 WHERE 1=0";
    // The batch drops its table again, so the second run, over the other channel, cannot trip over
    // a kemo_t left by the first.
    QTest::newRow("batch ending in a select")
        << "CREATE TEMP TABLE kemo_t (A text); INSERT INTO kemo_t VALUES ('x'); "
           "SELECT A FROM kemo_t; DROP TABLE kemo_t";
}

void TestDataAccess::sameAnswersBothWays()
{
    QFETCH(QString, sql);
    Dataset local;
    Dataset remote;
    useInProcess();
    const bool a = opensql(local, "100", sql);
    useTcp();
    const bool b = opensql(remote, "100", sql);
    QCOMPARE(a, b);
    QCOMPARE(rowsText(remote), rowsText(local));
    // Two equal failures would pass the comparisons above. A statement refused by the database
    // shows a box, so an empty list rules that out.
    QVERIFY2(m_shown.isEmpty(), qPrintable(m_shown.value(0).text));
}

void TestDataAccess::readErrors()
{
    for (bool tcp : {false, true}) {
        tcp ? useTcp() : useInProcess();
        m_shown.clear();
        Dataset ds;
        // A successful read first, so that the dataset holds rows which the refused read below
        // could wrongly clear.
        QVERIFY(opensql(ds, "100", "SELECT CK_ID FROM D1007"));
        const int before = ds.rowCount();
        QVERIFY(!opensql(ds, "100", "SELECT * FROM no_such_table"));
        QCOMPARE(m_shown.size(), 1);            // the database's refusal is shown as an error
        QCOMPARE(m_shown[0].kind, 4);
        QVERIFY(m_shown[0].text.contains("no_such_table"));
        QCOMPARE(ds.rowCount(), before);        // the dataset as it was
        QVERIFY(!POSOpenSql(ds, "719", "SELECT * FROM no_such_table", 0, 0, "", "", true, 5));
        QCOMPARE(m_shown.size(), 1);            // the point of sale is silent
    }
}

void TestDataAccess::batches()
{
    for (bool tcp : {false, true}) {
        tcp ? useTcp() : useInProcess();
        m_shown.clear();
        // Both passes write to the same account set. With one shared key the insert of the TCP
        // pass would collide with the row from the in-process pass.
        const QString id = tcp ? "T9" : "P9";
        const QString insert = "INSERT INTO D1007 (CK_ID, CK_NAME, OID) VALUES ('" + id
                               + "', 'x', 'Z')";
        QCOMPARE(ExecSql("103", id, "Add", insert), QStringLiteral("Y"));
        QVERIFY(m_shown.isEmpty());
        // The same key again: refused, shown as an error, nothing written by the batch.
        const QString batch = "UPDATE D1007 SET CK_NAME='changed' WHERE CK_ID='01'; " + insert;
        const QString answer = ExecSql("103", id, "Add", batch);
        QVERIFY(answer != "Y");
        QVERIFY(!answer.isEmpty());
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].kind, 4);
        QCOMPARE(m_shown[0].text, answer);
        // The UPDATE comes before the refused INSERT in the batch, so the old name is still there
        // only if the whole batch was undone. The value is read through the account set, not
        // through the channel under test.
        QCOMPARE(m_set->scalar("SELECT CK_NAME FROM D1007 WHERE CK_ID='01'").toString(),
                 QStringLiteral("總倉"));
        // A caller that shows its own message gets the same answer and no box.
        const QString quiet = ExecSql(zarvo::ErrorDisplay::ByCaller, "103", id, "Add", batch);
        QCOMPARE(quiet, answer);
        QVERIFY(POSExecSql("720", id, "Add", batch, 0xFFFF, false, false, true, true, 5) != "Y");
        // Still the one box from the first refusal: neither the ByCaller call nor POSExecSql has
        // added another.
        QCOMPARE(m_shown.size(), 1);
        // A text raised by the batch comes back as the answer.
        QCOMPARE(ExecSql(zarvo::ErrorDisplay::ByCaller, "103", "", "E",
                         "SELECT raiserror('顏色的名稱已存在,不可錄入重復顏色!')"),
                 QStringLiteral("顏色的名稱已存在,不可錄入重復顏色!"));
    }
}

void TestDataAccess::numbers()
{
    useInProcess();
    const QString first = GetNOID("201", "", 0);
    QVERIFY(!first.isEmpty());
    QVERIFY(first.size() <= 12);
    useTcp();
    const QString second = GetNOID("201", "", 0);
    // The numbers are compared as text, character by character. That gives the drawing order only
    // for numbers of equal length, since "9" would sort above "10".
    QVERIFY(second > first);   // one sequence, whichever way it is drawn
    QCOMPARE(GetNOID("701", "", 6).size(), 6);
}

void TestDataAccess::pagesAndApplyUpdate()
{
    useInProcess();
    Dataset page;
    // Counting starts at zero: with one row per page and the order 01, 02, the arguments 1, 1 skip
    // "01" and return "02".
    QVERIFY(OpenSqlPage(page, "102", "SELECT CK_ID, CK_NAME FROM D1007", 1, 1, "CK_ID", ""));
    QCOMPARE(page.rowCount(), 1);
    QCOMPARE(page.text("CK_ID"), QStringLiteral("02"));
    QVERIFY(OpenSqlPage(page, "102", "SELECT CK_ID FROM D1007", 0, 0, "CK_ID", ""));
    // With 0, 0 the result is not cut to a page. The check is a lower bound because batches() has
    // left its own rows in D1007.
    QVERIFY(page.rowCount() >= 2);

    for (bool tcp : {false, true}) {
        tcp ? useTcp() : useInProcess();
        m_shown.clear();
        Dataset grid;
        // NOT_A_COLUMN exists in the result but not in the table. The first update succeeds
        // despite it because its value is unchanged; changing it later is what provokes the
        // refusal.
        QVERIFY(opensql(grid, "631",
                        "SELECT CK_ID, CK_NAME, 'x' AS NOT_A_COLUMN FROM D1007 ORDER BY CK_ID"));
        QVERIFY(grid.locate("CK_ID", "02"));
        // The name differs per channel, so the second pass makes a real change and the stored
        // value proves that this pass wrote it.
        const QString name = tcp ? "門市'T" : "門市'P";   // a quote travels as a literal
        grid.setFieldValue("CK_NAME", name);
        grid.post();
        QVERIFY(ApplyUpdate("631", "D1007", "CK_ID", grid, true));
        // A successful update settles the change log; the refused one below must leave it, so that
        // the user can correct the values and save again.
        QVERIFY(!grid.hasChanges());
        QCOMPARE(m_set->scalar("SELECT CK_NAME FROM D1007 WHERE CK_ID='02'").toString(), name);

        // Refused: reported, and the grid keeps its unsaved values.
        grid.setFieldValue("NOT_A_COLUMN", "y");   // the table has no such column
        grid.post();
        QVERIFY(!ApplyUpdate("631", "D1007", "CK_ID", grid, true));
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].kind, 4);
        QVERIFY(grid.hasChanges());
        // A table name that is not an identifier is refused before anything is sent.
        QVERIFY(!ApplyUpdate("631", "D1007; DROP TABLE D1007", "CK_ID", grid, true));
        grid.cancelUpdates();
    }
}

void TestDataAccess::checkDatamoreRefuses()
{
    Dataset lines;
    lines.addField("D8102NOID");
    for (const char *v : {"A1", "", "A2", " "}) {
        lines.append();
        lines.setFieldValue(0, QString::fromLatin1(v));
        lines.post();
    }
    checkDatamore(lines, "D8102NOID", "");   // blanks are not duplicates
    QVERIFY(m_shown.isEmpty());
    lines.append();
    // The trailing blank is deliberate: "A2 " has to count as a repeat of the "A2" already in the
    // list.
    lines.setFieldValue(0, "A2 ");
    lines.post();
    // The user has already seen the box when the exception is thrown, so SilentAbort only unwinds
    // the caller and needs no message of its own.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, checkDatamore(lines, "D8102NOID", "單號"));
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown[0].kind, 5);
    QVERIFY(m_shown[0].text.contains("A2"));
    QVERIFY(m_shown[0].text.startsWith(QStringLiteral("單號")));
}

void TestDataAccess::serverDownAnswersFalse()
{
    // A port where nothing listens.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    // The port number was read before closing, because serverPort() returns 0 once the server no
    // longer listens.
    probe.close();
    zarvo::TcpCommandClient client(QStringLiteral("127.0.0.1"), port);
    zarvo::setDataChannel(std::make_shared<zarvo::TcpChannel>(client));
    QElapsedTimer clock;
    clock.start();
    Dataset ds;
    QVERIFY(!opensql(ds, "100", "SELECT 1"));
    Dataset login;
    QVERIFY(!ThrGetLogin(login, "admin", GetMD5(kPassword), m_dbName, ""));
    QVERIFY(m_shown.isEmpty());   // a lost connection is not shown; callers say so themselves
    const QString answer = ExecSql(zarvo::ErrorDisplay::ByCaller, "", "", "E", "SELECT 1");
    QVERIFY(zarvo::isChannelFailure(answer));
    // A failure text comes back in the same string as a refusal by the database, so a lost
    // connection must not contain words that would pass for a business refusal.
    for (const char *business : {"PK_D712", "庫存不足", "進銷存期間", "鎖", "儲值卡余額不足"})
        QVERIFY(!answer.contains(QString::fromUtf8(business)));
    QCOMPARE(GetNOID("201", "", 0), QString());
    // Four calls were made on this channel, opensql, ThrGetLogin, ExecSql and GetNOID, so the
    // bound allows each one connect time-out.
    QVERIFY(clock.elapsed() < 4 * zarvo::TcpChannel::kConnectTimeoutMs);
    zarvo::resetDataChannel();
    QVERIFY(!opensql(ds, "100", "SELECT 1"));   // no channel at all
    QVERIFY(m_shown.isEmpty());
}

void TestDataAccess::silentServerTimesOutWhileLoopRuns()
{
    // A server that takes the connection and never answers.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> kept;
    connect(&silent, &QTcpServer::newConnection, this, [&] {
        // One newConnection signal can stand for several waiting connections, hence the loop. The
        // sockets are kept open and unread, so the client sees an accepted connection and then
        // silence.
        while (QTcpSocket *s = silent.nextPendingConnection())
            kept << s;
    });
    zarvo::TcpCommandClient client(QStringLiteral("127.0.0.1"), silent.serverPort());
    zarvo::setDataChannel(std::make_shared<zarvo::TcpChannel>(client));

    auto *wait = new Tfrm_sys_DataOp;
    U_DataOptionFrm() = wait;
    // A quick call does not flash the wait window.
    {
        useInProcess();
        bool flashed = false;
        QTimer probe;
        connect(&probe, &QTimer::timeout, this, [&] { flashed = flashed || wait->isVisible(); });
        // The timer can fire during the call only if the call runs the event loop, so the window
        // is also checked directly afterwards.
        probe.start(1);
        Dataset quick;
        QVERIFY(opensql(quick, "100", "SELECT CK_ID FROM D1007"));
        QVERIFY(!flashed);
        QVERIFY(!wait->isVisible());
        zarvo::setDataChannel(std::make_shared<zarvo::TcpChannel>(client));
    }
    int ticks = 0;
    bool waitShown = false;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        ++ticks;
        waitShown = waitShown || wait->isVisible();
    });
    // At 50 ms per tick, a wait of two seconds allows about 40 ticks. The check below asks for 10,
    // which leaves room for a slow machine but still fails if the call blocks the loop.
    timer.start(50);
    QElapsedTimer clock;
    clock.start();
    Dataset ds;
    QVERIFY(!POSOpenSql(ds, "719", "SELECT 1", 0, 0, "", "", true, 2));
    const qint64 elapsed = clock.elapsed();
    // The last argument of the call, 2, is the time-out in seconds. The lower bound proves that
    // the call really waited instead of failing at once, the upper one that it gave up.
    QVERIFY2(elapsed >= 1500 && elapsed < 8000, qPrintable(QString::number(elapsed)));
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));   // the loop kept running
    QVERIFY(waitShown);
    QVERIFY(!wait->isVisible());   // hidden again
    QVERIFY(m_shown.isEmpty());
    const QString answer =
        POSExecSql("720", "X", "Add", "SELECT 1", 0xFFFF, false, true, false, true, 1);
    QVERIFY(zarvo::isChannelFailure(answer));
    // The global pointer is cleared before the window is deleted, so that a later data call cannot
    // reach a destroyed form.
    U_DataOptionFrm() = nullptr;
    delete wait;
    qDeleteAll(kept);
    zarvo::resetDataChannel();
}

void TestDataAccess::sizeTags()
{
    useInProcess();
    Dataset ds;
    const QString sql = "SELECT K_ID, WL_NAME FROM D1800";
    QVERIFY(opensql(ds, "100", sql));
    QVERIFY(G_SqlTextRich().tag.load() > sql.size());
    QVERIFY(G_DBTCP().tag() > 0);
    // The size of the answer ends up in the tag of G_DBTCP even though this call went in process.
    QCOMPARE(zarvo::lastAnswerBytes(), G_DBTCP().tag());
    const qint64 total = zarvo::totalRequestBytes();
    QVERIFY(opensql(ds, "100", sql));
    QVERIFY(zarvo::totalRequestBytes() > total);
    // A data call on the network counts as traffic for the keep-alive.
    useTcp();
    // Set back by 100 seconds, so the check for less than 5 can pass only if the call itself
    // renewed the time.
    G_JMPTIME() = QDateTime::currentDateTime().addSecs(-100);
    QVERIFY(opensql(ds, "100", sql));
    QVERIFY(G_JMPTIME().get().secsTo(QDateTime::currentDateTime()) < 5);
}

void TestDataAccess::channelChoiceAndServerName()
{
    // A true flag selects the server in this process, false selects TCP.
    g_net() = true;
    zarvo::chooseDataChannel(m_server.get());
    QVERIFY(!zarvo::dataChannel()->isNetwork());
    g_net() = false;
    zarvo::chooseDataChannel(m_server.get());
    QVERIFY(zarvo::dataChannel()->isNetwork());
    QVERIFY(login());   // the new TCP channel works on G_DBTCP
    Dataset ds;
    QVERIFY(opensql(ds, "100", "SELECT CK_ID FROM D1007"));
    g_net() = true;

    // Emptied first, so that the address found afterwards must have been stored by getserver.
    G_Server() = QString();
    QCOMPARE(getserver("127.0.0.1", true), QStringLiteral("127.0.0.1"));
    QCOMPARE(G_Server().get(), QStringLiteral("127.0.0.1"));
    QCOMPARE(getserver("localhost", false), QStringLiteral("127.0.0.1"));
    QCOMPARE(getserver(QStringLiteral("重新解析"), false), QStringLiteral("127.0.0.1"));
    // An empty name gives an empty answer and must not overwrite the address stored before, even
    // with true as second argument.
    QCOMPARE(getserver("", true), QString());
    QCOMPARE(G_Server().get(), QStringLiteral("127.0.0.1"));
}

// Supplies the application object that the wait window, the timers and the sockets of these tests
// depend on.
QTEST_MAIN(TestDataAccess)
#include "tst_dataaccess.moc"
