/*
 * Runs update scripts against real SQLite account sets in a temporary program folder and reads the
 * tables back to see what took effect. RunUpdateScript() decides from the NET value and from
 * whether the server is here if the script runs or is just deleted, then takes the account sets in
 * turn. A set gets the whole script or none of it, and sets that have it are passed over in a
 * later run. The script file outlives a run only if that run failed.
 */
#include "common/machinename.h"
#include "platform/server/engine.h"
#include "platform/server/engine/accountset.h"
#include "updater/updatescript.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zarvo;
using namespace zarvo::update;
using Outcome = ScriptRun::Outcome;

Q_DECLARE_METATYPE(Outcome)

namespace {

void writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Errors come back as numbers the tests' data does not yield: -100 when the set does not open, -1
// when the query fails or has no row, so a missing table reads as -1.
int scalar(const QString &set, const QString &sql)
{
    auto engine = makeSqliteEngine();
    QString error;
    if (!engine->open(set, &error))
        return -100;
    ResultSet rs;
    if (!engine->query(sql, &rs, &error) || rs.rowCount() == 0)
        return -1;
    return rs.rows[0][0].toInt();
}

// Asks the catalogue, so a missing table counts as 0 where a query on the table itself would fail.
int tableCount(const QString &set, const char *table)
{
    return scalar(set, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = '%1'")
                           .arg(QLatin1String(table)));
}

// Mixes the forms the splitter must take: statements with and without a semicolon, GO in capitals
// and in small letters with blanks round it, and a last statement with no GO. A full run leaves 1
// + 2 = 3 as the sum of A.
const QByteArray goodScript = "CREATE TABLE T_UPD (A integer);\nGO\n"
                              "INSERT INTO T_UPD (A) VALUES (1)\n  go  \n"
                              "INSERT INTO T_UPD (A) VALUES (2);\n";

} // namespace

class TestUpdateScript : public QObject {
    Q_OBJECT

    // A program folder with two account sets in data/.
    QStringList makeInstallation(const QTemporaryDir &tmp)
    {
        // The sets are looked for in data when there is no zarvod.ini. The paths are returned in
        // the order shop1, shop2, on which tests using sets[0] and sets[1] depend.
        QDir(tmp.path()).mkpath(QStringLiteral("data"));
        QStringList sets;
        for (const char *name : {"shop1", "shop2"}) {
            const QString path = tmp.filePath(QStringLiteral("data/%1.db").arg(QLatin1String(name)));
            QString error;
            if (!createAccountSet(path, QStringLiteral("admin-pw"), &error))
                qWarning() << error;
            sets << path;
        }
        return sets;
    }

private slots:
    void splitsAtGoLines()
    {
        QCOMPARE(SplitScript(QString::fromUtf8(goodScript)),
                 QStringList({QStringLiteral("CREATE TABLE T_UPD (A integer)"),
                              QStringLiteral("INSERT INTO T_UPD (A) VALUES (1)"),
                              QStringLiteral("INSERT INTO T_UPD (A) VALUES (2)")}));
        // GO splits only when alone on its line: not inside a literal, and not as the start of
        // GOAL or GOTO.
        QCOMPARE(SplitScript(QStringLiteral("SELECT 'GO' AS GOAL\nGOTO\n")).size(), 1);
    }

    void runOrDeleteRule_data()
    {
        QTest::addColumn<QString>("net");
        QTest::addColumn<bool>("serverHere");
        QTest::addColumn<bool>("script");
        QTest::addColumn<Outcome>("outcome");
        // NET 1 runs the script wherever the server is, 0 only on the server's computer. With 2 or
        // an empty value it is deleted unrun, even with the server here.
        QTest::newRow("one machine") << "1" << false << true << Outcome::Ran;
        QTest::newRow("one machine, server too") << "1" << true << true << Outcome::Ran;
        QTest::newRow("server computer") << "0" << true << true << Outcome::Ran;
        QTest::newRow("network client") << "0" << false << true << Outcome::Deleted;
        QTest::newRow("other NET") << "2" << true << true << Outcome::Deleted;
        QTest::newRow("no NET") << "" << true << true << Outcome::Deleted;
        QTest::newRow("no script") << "1" << true << false << Outcome::NoScript;
    }
    void runOrDeleteRule()
    {
        QFETCH(QString, net);
        QFETCH(bool, serverHere);
        QFETCH(bool, script);
        QFETCH(Outcome, outcome);
        QTemporaryDir tmp;
        const QStringList sets = makeInstallation(tmp);
        if (script)
            writeText(tmp.filePath(QStringLiteral("update.sql")), goodScript);
        const ScriptRun run = RunUpdateScript(tmp.path(), net, serverHere);
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
        QCOMPARE(run.outcome, outcome);
        QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("update.sql"))));
        // The sum is 3 when the script ran. Otherwise T_UPD was never created, the query fails and
        // scalar() gives -1.
        for (const QString &set : sets)
            QCOMPARE(scalar(set, QStringLiteral("SELECT SUM(A) + 0 FROM T_UPD")), outcome == Outcome::Ran ? 3 : -1);
    }

    void uSqlWinsAndBothGo()
    {
        QTemporaryDir tmp;
        const QStringList sets = makeInstallation(tmp);
        writeText(tmp.filePath(QStringLiteral("u.sql")), "CREATE TABLE T_U (A integer)");
        writeText(tmp.filePath(QStringLiteral("update.sql")), "CREATE TABLE T_UPDATE (A integer)");
        // u.sql is run and update.sql is deleted unrun, so a later start cannot pick it up.
        QCOMPARE(RunUpdateScript(tmp.path(), QStringLiteral("1"), false).outcome, Outcome::Ran);
        QCOMPARE(tableCount(sets[0], "T_U"), 1);
        QCOMPARE(tableCount(sets[0], "T_UPDATE"), 0);
        QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("u.sql"))));
        QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("update.sql"))));
    }

    // zarvod.ini says where the account sets are and in which engine; an engine not known
    // (or a database server out of reach) runs nothing and keeps the script.
    void zarvodIniLeadsTheRunner_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("runs");
        QTest::newRow("DataDir") << QByteArray("[server]\nDataDir=sets\n") << true;
        QTest::newRow("Engine sqlite") << QByteArray("[server]\nDataDir=sets\nEngine=SQLite\n") << true;
        QTest::newRow("Engine unknown") << QByteArray("[server]\nDataDir=sets\nEngine=oracle\n") << false;
        // PostgreSQL: the account sets are on the server, none of the files is touched.
        QTest::newRow("Engine postgresql, no server")
            << QByteArray("[server]\nDataDir=sets\nEngine=postgresql\n"
                          "Connection=host=127.0.0.1 port=1 connect_timeout=2\n") << false;
    }
    void zarvodIniLeadsTheRunner()
    {
        // In the PostgreSQL row nothing is expected to listen on port 1, so the connection fails,
        // and connect_timeout bounds the wait.
        QFETCH(QByteArray, ini);
        QFETCH(bool, runs);
        QTemporaryDir tmp;
        // DataDir replaces the data folder and does not add to it: the sets made here must stay
        // untouched in each row.
        const QStringList inData = makeInstallation(tmp);
        QDir(tmp.path()).mkpath(QStringLiteral("sets"));
        const QString set = tmp.filePath(QStringLiteral("sets/main.db"));
        QString error;
        QVERIFY2(createAccountSet(set, QStringLiteral("admin-pw"), &error), qPrintable(error));
        writeText(tmp.filePath(QStringLiteral("zarvod.ini")), ini);
        writeText(tmp.filePath(QStringLiteral("update.sql")), goodScript);
        const ScriptRun run = RunUpdateScript(tmp.path(), QStringLiteral("1"), false);
        QCOMPARE(run.outcome, runs ? Outcome::Ran : Outcome::Failed);
        QCOMPARE(run.applied, runs ? QStringList {set} : QStringList());
        QCOMPARE(tableCount(set, "T_UPD"), runs ? 1 : 0);
        QCOMPARE(tableCount(inData.first(), "T_UPD"), 0);
        QCOMPARE(QFile::exists(tmp.filePath(QStringLiteral("update.sql"))), !runs);
    }

    void failingMiddleStatementKeepsSetAndScript()
    {
        QTemporaryDir tmp;
        const QStringList sets = makeInstallation(tmp);
        const QString script = tmp.filePath(QStringLiteral("update.sql"));
        // The first statement works and the second fails. T_UPD missing afterwards shows that the
        // first was rolled back, CREATE TABLE included.
        writeText(script, "CREATE TABLE T_UPD (A integer)\nGO\nINSERT INTO NO_SUCH (A) VALUES (1)\n"
                          "GO\nINSERT INTO T_UPD (A) VALUES (1)\n");
        const ScriptRun run = RunUpdateScript(tmp.path(), QStringLiteral("1"), false);
        QCOMPARE(run.outcome, Outcome::Failed);
        QVERIFY(run.error.contains(QStringLiteral("shop1")));
        QVERIFY(run.applied.isEmpty());
        QVERIFY(QFile::exists(script));
        for (const QString &set : sets) {
            QCOMPARE(tableCount(set, "T_UPD"), 0);
            // The table that records scripts exists but has no row, so a later run will not skip
            // the set.
            QCOMPARE(scalar(set, QStringLiteral("SELECT COUNT(*) FROM SYS_UPDATE_SCRIPT")), 0);
        }
        QFile log(tmp.filePath(QStringLiteral("log/upsql.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("NO_SUCH"));
    }

    // shop2 fails (it has the table already): shop1 keeps the script's work, and once shop2 is
    // mended the next run skips shop1 and runs on shop2 only; a third run skips both.
    void rerunSkipsSetsThatHaveIt()
    {
        QTemporaryDir tmp;
        const QStringList sets = makeInstallation(tmp);
        const QString script = tmp.filePath(QStringLiteral("update.sql"));
        // runBatch() answers Y on success; a set that does not open gives its error text instead,
        // so one comparison covers both.
        const auto runSql = [](const QString &set, const QString &sql) {
            auto engine = makeSqliteEngine();
            QString error;
            return engine->open(set, &error) ? engine->runBatch(sql) : error;
        };
        // The table already there makes the script's CREATE TABLE fail in shop2, after shop1 has
        // been finished.
        QCOMPARE(runSql(sets[1], QStringLiteral("CREATE TABLE T_UPD (A integer)")), QStringLiteral("Y"));
        writeText(script, goodScript);
        const ScriptRun first = RunUpdateScript(tmp.path(), QStringLiteral("1"), false);
        QCOMPARE(first.outcome, Outcome::Failed);
        QCOMPARE(first.applied, QStringList{sets[0]});
        QVERIFY(QFile::exists(script));

        QCOMPARE(runSql(sets[1], QStringLiteral("DROP TABLE T_UPD")), QStringLiteral("Y"));
        const ScriptRun second = RunUpdateScript(tmp.path(), QStringLiteral("1"), false);
        QCOMPARE(second.outcome, Outcome::Ran);
        QCOMPARE(second.skipped, QStringList{sets[0]});
        QCOMPARE(second.applied, QStringList{sets[1]});

        // The second run succeeded and deleted the script, so the same one is written again.
        writeText(script, goodScript);
        const ScriptRun third = RunUpdateScript(tmp.path(), QStringLiteral("1"), false);
        QCOMPARE(third.outcome, Outcome::Ran);
        QCOMPARE(third.skipped, sets);
        // A run that skips both sets still counts as Ran, and the sum stays 3; repeated inserts
        // would give 6.
        for (const QString &set : sets)
            QCOMPARE(scalar(set, QStringLiteral("SELECT SUM(A) FROM T_UPD")), 3);
    }

    void serverNameIsHeldOnce()
    {
        // The process id keeps test runs going on at the same time from taking each other's name.
        const QString name = QStringLiteral("Zarvo Test %1").arg(QCoreApplication::applicationPid());
        MachineName first(name);
        QVERIFY(first.claim());
        // first is still alive and holds the name, so a second claim fails even within the same
        // process.
        MachineName second(name);
        QVERIFY(!second.claim());
    }
};

QTEST_GUILESS_MAIN(TestUpdateScript)
#include "test_updatescript.moc"
