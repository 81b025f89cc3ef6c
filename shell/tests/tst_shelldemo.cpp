// The demo maker of the README's first command: a demo installation with sample data and the
// documented demo users, made once.

#include "shell/accountsets.h"

#include "platform/server/engine.h"
#include "platform/server/engine/password.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Starts the demo maker as a separate process twice on one temporary folder, then checks what is
// left there. The single test reads the account set file first, then opens the SQLite database in
// the data folder and puts the rest of its questions as SQL. Most go through a lambda that turns a
// one-number query into an int, so row counts, missing links, stock totals and rights are compared
// alike. As the database is opened after both runs, the figures show the state after a repeat.
class TestShellDemo : public QObject {
    Q_OBJECT

private slots:
    void makesTheDemoOnce();
};

void TestShellDemo::makesTheDemoOnce()
{
    QTemporaryDir home;
    // The second run gets the folder the first one filled and must end with code 0 as well. Rows
    // inserted again would show below as 4 where 2 is expected.
    for (int run = 0; run < 2; ++run) {
        QProcess demo;
        demo.start(QStringLiteral(ZARVO_DEMO_PATH), {home.path()});
        // Each run has two minutes. The wait also returns false when the program could not be
        // started, so a missing executable stops the test before an exit code is read.
        QVERIFY(demo.waitForFinished(120000));
        QVERIFY2(demo.exitCode() == 0, demo.readAllStandardError().constData());
    }
    QVector<zarvo::shell::AccountSetEntry> sets;
    QString error;
    QVERIFY(zarvo::shell::readAccountSets(zarvo::shell::accountSetFilePath(home.path()), &sets,
                                          &error));
    // One entry after two runs means the repeat did not append a second. The check also guards
    // at(0) below, because a failed QCOMPARE leaves the function.
    QCOMPARE(sets.size(), 1);
    QCOMPARE(sets.at(0).databaseName, QStringLiteral("DEMO"));
    QVERIFY(QFile::exists(home.filePath(QStringLiteral("ZARVO.DLL"))));

    auto engine = zarvo::makeSqliteEngine();
    QVERIFY2(engine->open(home.filePath(QStringLiteral("data/DEMO.db")), &error), qPrintable(error));
    // The query must name its number N. A failed query gives -1, which passes neither the
    // comparisons with 0 or more nor the lower bounds, so a missing table cannot look like an
    // empty one.
    auto count = [&](const char *sql) {
        zarvo::ResultSet rows;
        QString e;
        if (!engine->query(QString::fromUtf8(sql), &rows, &e))
            return -1;
        return rows.value(0, QStringLiteral("N")).toInt();
    };
    QCOMPARE(count("SELECT COUNT(*) AS N FROM D1007"), 2);
    QCOMPARE(count("SELECT COUNT(*) AS N FROM D1006"), 2);
    // A lower bound passes with more rows too; the exact counts around it are the ones that show a
    // doubled table.
    QVERIFY(count("SELECT COUNT(*) AS N FROM D1005") >= 4);
    QCOMPARE(count("SELECT COUNT(*) AS N FROM D1009"), 2);
    QVERIFY(count("SELECT COUNT(*) AS N FROM D1800") >= 5);
    // Counts rows with stock in the first five size columns, the same five that QTYLEN must give
    // below. A row with 0 in all five is left out, and so is one with a NULL among them, because
    // the sum is then NULL.
    QVERIFY(count("SELECT COUNT(*) AS N FROM D1802 WHERE K0 + K1 + K2 + K3 + K4 > 0") >= 6);
    QCOMPARE(count("SELECT COUNT(*) AS N FROM D1103"), 2);
    QCOMPARE(count("SELECT COUNT(*) AS N FROM D1102"), 2);
    QCOMPARE(count("SELECT COUNT(*) AS N FROM D1101"), 2);
    QVERIFY(count("SELECT COUNT(*) AS N FROM D1010 WHERE JY_ID IN ('11', '12')") == 2);
    QCOMPARE(count("SELECT COUNT(*) AS N FROM SYS_USER WHERE USER_ID='11' AND POS=1"), 1);
    // The widest size group sets the number of size columns, as its editor would.
    QCOMPARE(count("SELECT QTYLEN AS N FROM SYS_CO"), 5);
    // Every row reaches the lists, which join their links: none is left out.
    const char *unlisted[] = {
        "SELECT COUNT(*) AS N FROM D1800 WHERE NOT EXISTS (SELECT 1 FROM D1009 WHERE "
        "D1009.PP_ID = D1800.PP_ID) OR NOT EXISTS (SELECT 1 FROM D1006 WHERE D1006.M_ID = "
        "D1800.M_ID) OR NOT EXISTS (SELECT 1 FROM D1004 WHERE D1004.CLASS_ID = D1800.CLASS_ID) "
        "OR NOT EXISTS (SELECT 1 FROM SYS_USER WHERE SYS_USER.USER_ID = D1800.USER_ID)",
        "SELECT COUNT(*) AS N FROM D1005 WHERE NOT EXISTS (SELECT 1 FROM D1009 WHERE "
        "D1009.PP_ID = D1005.PP_ID)",
        "SELECT COUNT(*) AS N FROM D1101 WHERE NOT EXISTS (SELECT 1 FROM D1008 WHERE "
        "D1008.BM_ID = D1101.BM_ID)",
        "SELECT COUNT(*) AS N FROM D1102 WHERE NOT EXISTS (SELECT 1 FROM D1011 WHERE "
        "D1011.SEND_ID = D1102.SEND_ID) OR NOT EXISTS (SELECT 1 FROM D1002 WHERE "
        "D1002.ADDR_ID = D1102.ADDR_ID)",
        "SELECT COUNT(*) AS N FROM D1103 WHERE NOT EXISTS (SELECT 1 FROM D1011 WHERE "
        "D1011.SEND_ID = D1103.SEND_ID) OR NOT EXISTS (SELECT 1 FROM D1002 WHERE "
        "D1002.ADDR_ID = D1103.ADDR_ID)",
        "SELECT COUNT(*) AS N FROM D8101 WHERE NOT EXISTS (SELECT 1 FROM D1011 WHERE "
        "D1011.SEND_ID = D8101.SEND_ID) OR NOT EXISTS (SELECT 1 FROM D1101 WHERE "
        "D1101.YW_ID = D8101.YW_ID) OR NOT EXISTS (SELECT 1 FROM D1010 WHERE D1010.JY_ID = "
        "D8101.JY_ID) OR NOT EXISTS (SELECT 1 FROM SYS_USER WHERE SYS_USER.USER_ID = "
        "D8101.USER_ID)",
    };
    // In these queries a row counts when at least one of its links has no partner; a NULL link
    // counts too, since it equals nothing. The SQL text serves as the failure message.
    for (const char *sql : unlisted)
        QVERIFY2(count(sql) == 0, sql);
    // The table name is put into the text by arg(), and the temporary behind qPrintable lives
    // until the whole expression ends, so count() can still read it.
    for (const char *table : {"D1004", "D1002", "D1008", "D1011", "D1012", "D8101"})
        QVERIFY2(count(qPrintable(QStringLiteral("SELECT COUNT(*) AS N FROM %1")
                                      .arg(QLatin1String(table))))
                     >= 2,
                 table);
    // The style totals follow the stock rows (the receipts moved both).
    QCOMPARE(count("SELECT COUNT(*) AS N FROM D1800 WHERE KC <> (SELECT SUM(K0 + K1 + K2 + K3 "
                   "+ K4 + K5 + K6 + K7 + K8 + K9) FROM D1802 INNER JOIN D1801 ON D1801.WL_ID = "
                   "D1802.WL_ID WHERE D1801.K_ID = D1800.K_ID)"),
             0);
    // The documented demo passwords, stored as the server's hash.
    const struct { const char *user, *password; } users[] = {
        {"admin", "demo-admin"}, {"01", "demo01"}, {"11", "demo11"}};
    for (const auto &u : users) {
        zarvo::ResultSet rows;
        QVERIFY(engine->query(QStringLiteral("SELECT PASSWORD FROM SYS_USER WHERE USER_ID='%1'")
                                  .arg(QLatin1String(u.user)),
                              &rows, &error));
        // The check takes the MD5 text of the password, not the password itself, against the value
        // stored in the row. The user id is the failure message and tells which of the three
        // accounts failed.
        QVERIFY2(zarvo::verifyPasswordMd5(rows.value(0, QStringLiteral("PASSWORD")).toString(),
                                          zarvo::md5Text(QLatin1String(u.password))),
                 u.user);
    }
    // The shop's administrator has every right the administrator has.
    QCOMPARE(count("SELECT COUNT(*) AS N FROM SYS_USER_RIGHT WHERE USER_ID='01'"),
             count("SELECT COUNT(*) AS N FROM SYS_USER_RIGHT WHERE USER_ID='admin'"));
}

// No window is opened here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestShellDemo)
#include "tst_shelldemo.moc"
