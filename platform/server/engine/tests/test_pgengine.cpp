// The PostgreSQL engine against the test cluster (the pg_cluster fixture): the same batches give
// the same answers as on SQLite, the statements that would outlive a batch are refused, the
// settings keep passwords out, and a server that goes away and comes back is served again.

#include "platform/server/engine.h"
#include "platform/server/engine/accountset.h"
#include "platform/testutil/pgcluster.h"
#include "platform/testutil/testaccountset.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace zarvo;
using namespace zarvo::testutil;

class TestPgEngine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sameAnswersAsSqlite_data();
    void sameAnswersAsSqlite();
    void codesIgnoreCase_data();
    void codesIgnoreCase();
    void refusedStatements_data();
    void refusedStatements();
    void temporaryObjectsStayWithTheirSession();
    void helperFunctions();
    void columnsTypesAndWidths();
    void concurrentSavesAllLand();
    void preparedStatementsInOneTransaction();
    void schemaRunsOnce();
    void settingsKeepPasswordsOut_data();
    void settingsKeepPasswordsOut();
    void connectionFailuresInClearWords();
    void servesAgainAfterAnOutage();

private:
    PgCluster m_cluster;
    std::unique_ptr<TestAccountSet> m_pg;
    std::unique_ptr<TestAccountSet> m_sqlite;
};

void TestPgEngine::initTestCase()
{
    QString error;
    QVERIFY2(pgCluster(&m_cluster, &error), qPrintable(error));
}

void TestPgEngine::init()
{
    m_pg = std::make_unique<TestAccountSet>(pgSettings(m_cluster), QStringLiteral("pg-test"));
    QVERIFY2(m_pg->isValid(), qPrintable(m_pg->error()));
    m_sqlite = std::make_unique<TestAccountSet>(QStringLiteral("pg-test"));
    QVERIFY2(m_sqlite->isValid(), qPrintable(m_sqlite->error()));
}

void TestPgEngine::cleanup()
{
    m_pg.reset();
    m_sqlite.reset();
}

void TestPgEngine::sameAnswersAsSqlite_data()
{
    QTest::addColumn<QString>("batch");
    QTest::addColumn<QString>("answer");   // "" : compare only
    QTest::newRow("ok") << QStringLiteral(
        "INSERT INTO D1007 (CK_ID, CK_NAME, OID) VALUES ('03', 'a;b', 'Z');"
        "UPDATE D1007 SET CK_NAME = 'x' WHERE CK_ID = '03'") << "Y";
    QTest::newRow("raised") << QStringLiteral(
        "INSERT INTO D1007 (CK_ID, CK_NAME, OID) VALUES ('03', 'x', 'Z');"
        "SELECT raiserror('顏色的名稱已存在,不可錄入重復顏色!') WHERE EXISTS "
        "(SELECT 1 FROM D1007 WHERE CK_ID = '03')") << "顏色的名稱已存在,不可錄入重復顏色!";
    QTest::newRow("duplicate key") << QStringLiteral(
        "INSERT INTO D1007 (CK_ID, CK_NAME, OID) VALUES ('01', 'x', 'Z')")
        << "Violation of PRIMARY KEY constraint 'PK_D1007'. UNIQUE constraint failed: D1007.CK_ID";
    QTest::newRow("duplicate code in another case") << QStringLiteral(
        "INSERT INTO D1103 (KH_GYS_ID, KG_NAME) VALUES ('s01', 'x')")
        << "Violation of PRIMARY KEY constraint 'PK_D1103'. UNIQUE constraint failed: D1103.KH_GYS_ID";
    QTest::newRow("transaction statement") << QStringLiteral("DELETE FROM D1007; COMMIT")
        << "A batch may not begin or end transactions nor attach databases";
    QTest::newRow("portable dialect") << QStringLiteral(
        "INSERT INTO D1007 (CK_ID, CK_NAME, OID) SELECT '04', coalesce(NULL, 'n') || 'm', 'Z' "
        "WHERE NOT EXISTS (SELECT 1 FROM D1007 WHERE CK_ID = '04');"
        "UPDATE D1007 SET CK_NOTE = CAST(2 AS varchar(10)) || substr(getdate(), 1, 4) "
        "WHERE CK_ID IN (SELECT CK_ID FROM D1007 ORDER BY CK_ID LIMIT 1)") << "Y";
}

void TestPgEngine::sameAnswersAsSqlite()
{
    QFETCH(QString, batch);
    QFETCH(QString, answer);
    const QString pg = m_pg->run(batch);
    const QString lite = m_sqlite->run(batch);
    QCOMPARE(pg, lite);
    if (!answer.isEmpty())
        QCOMPARE(pg, answer);
    // Nothing of a refused batch stays.
    const QString count = QStringLiteral("SELECT count(*) FROM D1007");
    QCOMPARE(m_pg->scalar(count).toInt(), m_sqlite->scalar(count).toInt());
}

void TestPgEngine::codesIgnoreCase_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("equal") << QStringLiteral("SELECT count(*) FROM D1103 WHERE KH_GYS_ID = 's01'");
    QTest::newRow("like") << QStringLiteral("SELECT count(*) FROM D1800 WHERE K_ID LIKE 'a%'");
    QTest::newRow("in") << QStringLiteral("SELECT count(*) FROM D1800 WHERE K_ID IN ('a100', 'b200')");
    QTest::newRow("join") << QStringLiteral(
        "SELECT count(*) FROM D1800 S JOIN D1006 G ON G.M_ID = S.M_ID WHERE S.PP_ID = '001'");
}

void TestPgEngine::codesIgnoreCase()
{
    QFETCH(QString, sql);
    const int lite = m_sqlite->scalar(sql).toInt();
    QVERIFY(lite > 0);
    QCOMPARE(m_pg->scalar(sql).toInt(), lite);
}

void TestPgEngine::refusedStatements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("holds");
    QTest::newRow("begin") << QStringLiteral("BEGIN; DELETE FROM D1007") << "transactions";
    QTest::newRow("rollback") << QStringLiteral("DELETE FROM D1007; ROLLBACK") << "transactions";
    QTest::newRow("set") << QStringLiteral("SET lock_timeout = 0") << "數據請求不能設定連接參數";
    QTest::newRow("set local") << QStringLiteral("SET LOCAL work_mem = '1GB'") << "數據請求不能設定";
    QTest::newRow("reset") << QStringLiteral("RESET ALL") << "數據請求不能設定";
    QTest::newRow("set role") << QStringLiteral("SET ROLE postgres") << "數據請求不能設定";
    QTest::newRow("search_path") << QStringLiteral("SELECT set_config('search_path', 'x', false)")
                                 << "數據請求不能設定";
    QTest::newRow("discard") << QStringLiteral("DISCARD ALL") << "數據請求不能設定";
    QTest::newRow("temp table") << QStringLiteral("CREATE TEMP TABLE T1 (A integer)")
                                << "共用連接上不能建立臨時對象";
    QTest::newRow("unterminated") << QStringLiteral("SELECT 'a; COMMIT") << "不完整";
}

void TestPgEngine::refusedStatements()
{
    QFETCH(QString, sql);
    QFETCH(QString, holds);
    auto engine = makePostgresEngine(m_cluster.connection, SessionScope::Shared);
    QString error;
    QVERIFY2(engine->open(m_pg->path(), &error), qPrintable(error));
    const QString answer = engine->runBatch(sql);
    QVERIFY2(answer.contains(holds), qPrintable(answer));
    QVERIFY(!engine->query(sql, nullptr, &error));
    QVERIFY2(error.contains(holds), qPrintable(error));
    QCOMPARE(m_pg->scalar(QStringLiteral("SELECT count(*) FROM D1007")).toInt(), 2);
    // A literal or a comment that only looks like one is no statement.
    QCOMPARE(engine->runBatch(QStringLiteral(
                 "UPDATE D1007 SET CK_NOTE = 'SET x; COMMIT' WHERE CK_ID = '01' -- ; ROLLBACK\n"
                 "/* BEGIN; */")),
             QStringLiteral("Y"));
}

void TestPgEngine::temporaryObjectsStayWithTheirSession()
{
    auto own = makePostgresEngine(m_cluster.connection, SessionScope::Private);
    QString error;
    QVERIFY2(own->open(m_pg->path(), &error), qPrintable(error));
    QCOMPARE(own->runBatch(QStringLiteral("CREATE TEMP TABLE T1 (A integer); "
                                          "INSERT INTO T1 VALUES (7)")),
             QStringLiteral("Y"));
    ResultSet rs;
    QVERIFY2(own->query(QStringLiteral("SELECT A FROM T1"), &rs, &error), qPrintable(error));
    QCOMPARE(rs.rows.value(0).value(0).toInt(), 7);
    // Still no settings on a session's own connection.
    QVERIFY(own->runBatch(QStringLiteral("SET search_path = public")).contains(u"數據請求不能設定"));
    // The shared pool never sees it.
    auto shared = makePostgresEngine(m_cluster.connection, SessionScope::Shared);
    QVERIFY(shared->open(m_pg->path(), &error));
    QVERIFY(!shared->query(QStringLiteral("SELECT A FROM T1"), &rs, &error));
}

void TestPgEngine::helperFunctions()
{
    const QString now = m_pg->scalar(QStringLiteral("SELECT getdate()")).toString();
    QVERIFY2(QDateTime::fromString(now, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid(),
             qPrintable(now));
    const QString days = QStringLiteral("SELECT adddays('2024-02-28 10:00:00', 1)");
    QCOMPARE(m_pg->scalar(days).toString(), QStringLiteral("2024-02-29"));
    QCOMPARE(m_pg->scalar(days).toString(), m_sqlite->scalar(days).toString());
    QVERIFY(!m_pg->scalar(QStringLiteral("SELECT adddays('no date', 1)")).isValid());
    const QString grant = QStringLiteral("SELECT count(*) FROM GetUserGrant('ADMIN')");
    QCOMPARE(m_pg->scalar(grant).toInt(), m_sqlite->scalar(grant).toInt());
}

void TestPgEngine::columnsTypesAndWidths()
{
    ResultSet rs;
    QString error;
    QVERIFY2(m_pg->engine().query(QStringLiteral("SELECT CK_NAME, KC, DJ, CK_ID FROM D1007 "
                                                 "CROSS JOIN D1800 WHERE K_ID = 'A100' "
                                                 "ORDER BY CK_ID"),
                                  &rs, &error),
             qPrintable(error));
    QCOMPARE(rs.rowCount(), 2);
    QCOMPARE(rs.indexOf(QStringLiteral("Ck_Name")), 0);
    QCOMPARE(rs.columns.at(0).width, 16);
    QCOMPARE(rs.columns.at(1).type, FieldType::Integer);
    QCOMPARE(rs.columns.at(2).type, FieldType::Real);
    QCOMPARE(rs.value(0, QStringLiteral("ck_id")).toString(), QStringLiteral("01"));
    QCOMPARE(rs.value(1, QStringLiteral("CK_NAME")).toString(), QStringLiteral("門市"));
}

void TestPgEngine::concurrentSavesAllLand()
{
    auto engine = makePostgresEngine(m_cluster.connection, SessionScope::Shared, 8);
    QString error;
    QVERIFY2(engine->open(m_pg->path(), &error), qPrintable(error));
    constexpr int kThreads = 16;
    constexpr int kEach = 20;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const QString batch = QStringLiteral(
                    "INSERT INTO D1102 (KH_GYS_ID, KG_NAME) VALUES ('K%1_%2', 'x');"
                    "UPDATE D1800 SET KC = KC + 1 WHERE K_ID = 'A100'").arg(t).arg(i);
                if (engine->runGroupedBatch(batch) != u"Y")
                    ++failures;
            }
        });
    }
    for (std::thread &th : threads)
        th.join();
    QCOMPARE(failures.load(), 0);
    QCOMPARE(m_pg->scalar(QStringLiteral("SELECT count(*) FROM D1102 WHERE KH_GYS_ID LIKE 'k%'"))
                 .toInt(),
             kThreads * kEach);
    QCOMPARE(m_pg->scalar(QStringLiteral("SELECT KC FROM D1800 WHERE K_ID = 'A100'")).toInt(),
             kThreads * kEach);
}

void TestPgEngine::preparedStatementsInOneTransaction()
{
    auto work = [](const QString &answer) {
        return [answer](const PrepareStatement &prepare) -> QString {
            QString error;
            auto update = prepare(QStringLiteral("UPDATE D1800 SET DJ = ?1, MONEY = round(?2 * ?1, 2) "
                                                 "WHERE K_ID = ?3"), &error);
            auto read = prepare(QStringLiteral("SELECT K_ID, DJ FROM D1800 WHERE K_ID LIKE ?1 "
                                               "ORDER BY K_ID"), &error);
            if (!update || !read)
                return error;
            update->bind(1, 2.5);
            update->bind(2, qint64(3));
            update->bind(3, QStringLiteral("a100"));
            if (update->next() || !update->error().isEmpty())
                return update->error();
            read->bind(1, QStringLiteral("A%"));
            if (!read->next() || read->text(0) != u"A100" || read->real(1) != 2.5)
                return QStringLiteral("read back wrong: ") + read->error();
            return answer;
        };
    };
    for (TestAccountSet *set : {m_pg.get(), m_sqlite.get()}) {
        QCOMPARE(set->engine().runTransaction(work(QStringLiteral("stop"))), QStringLiteral("stop"));
        QCOMPARE(set->styleCost(QStringLiteral("A100")), 0.0);
        QCOMPARE(set->engine().runTransaction(work(QStringLiteral("Y"))), QStringLiteral("Y"));
        QCOMPARE(set->styleCost(QStringLiteral("A100")), 2.5);
        QCOMPARE(set->styleMoney(QStringLiteral("A100")), 7.5);
    }
}

void TestPgEngine::schemaRunsOnce()
{
    const QString count = QStringLiteral("SELECT count(*) FROM SYS_SCHEMA");
    const int scripts = m_pg->scalar(count).toInt();
    QVERIFY(scripts >= 5);
    QString error;
    QVERIFY2(createAccountSet(pgSettings(m_cluster), m_pg->path(), QString(), &error),
             qPrintable(error));
    QCOMPARE(m_pg->scalar(count).toInt(), scripts);
    QCOMPARE(m_pg->scalar(QStringLiteral("SELECT count(*) FROM sys_modul")).toInt(),
             m_sqlite->scalar(QStringLiteral("SELECT count(*) FROM sys_modul")).toInt());
}

void TestPgEngine::settingsKeepPasswordsOut_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("holds");   // "" : accepted
    QTest::newRow("sqlite") << "sqlite" << "" << "";
    QTest::newRow("postgresql") << "PostgreSQL" << "host=db1 port=5432 user=zarvo" << "";
    QTest::newRow("service") << "postgresql" << "service=zarvo" << "";
    QTest::newRow("password") << "postgresql" << "host=db1 password=secret" << "password file";
    QTest::newRow("dbname") << "postgresql" << "host=db1 dbname=x" << "dbname";
    QTest::newRow("unreadable") << "postgresql" << "host=db1 port" << "Connection:";
    QTest::newRow("unknown engine") << "oracle" << "" << "not known";
}

void TestPgEngine::settingsKeepPasswordsOut()
{
    QFETCH(QString, engine);
    QFETCH(QString, connection);
    QFETCH(QString, holds);
    EngineSettings s;
    QString error;
    const bool ok = engineSettingsFrom(engine, connection, QString(), &s, &error);
    QCOMPARE(ok, holds.isEmpty());
    if (!ok) {
        QVERIFY2(error.contains(holds), qPrintable(error));
        QVERIFY(!error.contains(u"secret"));
    }
}

void TestPgEngine::connectionFailuresInClearWords()
{
    QString error;
    auto nobody = makePostgresEngine(QStringLiteral("host=127.0.0.1 port=1 user=zarvo"));
    QVERIFY(!nobody->open(QStringLiteral("x"), &error));
    QVERIFY2(error.contains(u"資料庫伺服器無法連線"), qPrintable(error));

    auto missing = makePostgresEngine(m_cluster.connection);
    QVERIFY(!missing->open(QStringLiteral("no_such_set"), &error));
    QVERIFY2(error.contains(u"帳套不存在"), qPrintable(error));

    // A password file with the wrong password.
    QTemporaryDir dir;
    const QString wrong = dir.filePath(QStringLiteral("pgpass"));
    QFile f(wrong);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("127.0.0.1:%1:*:zarvo:not-it\n").arg(m_cluster.port).toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    qputenv("PGPASSFILE", QFile::encodeName(wrong));
    auto refused = makePostgresEngine(m_cluster.connection);
    const bool opened = refused->open(m_pg->path(), &error);
    qputenv("PGPASSFILE", QFile::encodeName(m_cluster.passFile));
    QVERIFY(!opened);
    QVERIFY2(error.contains(u"資料庫伺服器拒絕登入"), qPrintable(error));
    QVERIFY(!error.contains(u"not-it"));
}

void TestPgEngine::servesAgainAfterAnOutage()
{
    // A cluster of its own: stopping the shared one would fail the other tests.
    QTemporaryDir dir;
    const QString state = dir.filePath(QStringLiteral("own.state"));
    QString error;
    QVERIFY2(pgClusterScript(QStringLiteral("start"), state, &error), qPrintable(error));
    PgCluster own;
    QVERIFY2(pgCluster(&own, &error, state), qPrintable(error));
    {
        TestAccountSet set(pgSettings(own), QStringLiteral("pw"));
        QVERIFY2(set.isValid(), qPrintable(set.error()));
        auto engine = makePostgresEngine(own.connection, SessionScope::Shared, 4);
        QVERIFY(engine->open(set.path(), &error));
        const QString save = QStringLiteral("UPDATE D1800 SET KC = KC + 1 WHERE K_ID = 'A100'");
        QCOMPARE(engine->runBatch(save), QStringLiteral("Y"));
        QVERIFY2(pgClusterScript(QStringLiteral("pause"), state, &error), qPrintable(error));
        const QString down = engine->runBatch(save);
        QVERIFY2(down.contains(u"資料庫伺服器"), qPrintable(down));
        QVERIFY2(pgClusterScript(QStringLiteral("resume"), state, &error), qPrintable(error));
        QCOMPARE(engine->runBatch(save), QStringLiteral("Y"));
        QCOMPARE(set.scalar(QStringLiteral("SELECT KC FROM D1800 WHERE K_ID = 'A100'")).toInt(), 2);
    }
    pgCluster(&m_cluster, &error);   // PGPASSFILE back to the shared cluster's
    QVERIFY2(pgClusterScript(QStringLiteral("stop"), state, &error), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestPgEngine)
#include "test_pgengine.moc"
