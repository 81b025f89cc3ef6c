// The demo maker of the README's first command: a demo installation with sample data and the
// documented demo users, made once.

#include "shell/accountsets.h"

#include "platform/server/engine.h"
#include "platform/server/engine/password.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestShellDemo : public QObject {
    Q_OBJECT

private slots:
    void makesTheDemoOnce();
};

void TestShellDemo::makesTheDemoOnce()
{
    QTemporaryDir home;
    for (int run = 0; run < 2; ++run) {
        QProcess demo;
        demo.start(QStringLiteral(ZARVO_DEMO_PATH), {home.path()});
        QVERIFY(demo.waitForFinished(120000));
        QVERIFY2(demo.exitCode() == 0, demo.readAllStandardError().constData());
    }
    QVector<zarvo::shell::AccountSetEntry> sets;
    QString error;
    QVERIFY(zarvo::shell::readAccountSets(zarvo::shell::accountSetFilePath(home.path()), &sets,
                                          &error));
    QCOMPARE(sets.size(), 1);
    QCOMPARE(sets.at(0).databaseName, QStringLiteral("DEMO"));
    QVERIFY(QFile::exists(home.filePath(QStringLiteral("ZARVO.DLL"))));

    auto engine = zarvo::makeSqliteEngine();
    QVERIFY2(engine->open(home.filePath(QStringLiteral("data/DEMO.db")), &error), qPrintable(error));
    auto count = [&](const char *sql) {
        zarvo::ResultSet rows;
        QString e;
        if (!engine->query(QString::fromUtf8(sql), &rows, &e))
            return -1;
        return rows.value(0, QStringLiteral("N")).toInt();
    };
    QCOMPARE(count("SELECT COUNT(*) AS N FROM D1007"), 2);
    QCOMPARE(count("SELECT COUNT(*) AS N FROM D1006"), 1);
    QVERIFY(count("SELECT COUNT(*) AS N FROM D1005") >= 2);
    QCOMPARE(count("SELECT COUNT(*) AS N FROM D1009"), 1);
    QVERIFY(count("SELECT COUNT(*) AS N FROM D1800") >= 3);
    QVERIFY(count("SELECT COUNT(*) AS N FROM D1802 WHERE K0 + K1 + K2 + K3 + K4 > 0") >= 6);
    QCOMPARE(count("SELECT COUNT(*) AS N FROM D1103"), 1);
    QCOMPARE(count("SELECT COUNT(*) AS N FROM D1102"), 1);
    QCOMPARE(count("SELECT COUNT(*) AS N FROM D1101"), 1);
    QVERIFY(count("SELECT COUNT(*) AS N FROM D1010 WHERE JY_ID IN ('11', '12')") == 2);
    QCOMPARE(count("SELECT COUNT(*) AS N FROM SYS_USER WHERE USER_ID='11' AND POS=1"), 1);
    // The style totals follow the stock rows.
    QCOMPARE(count("SELECT COUNT(*) AS N FROM D1800 WHERE KC <> (SELECT SUM(K0 + K1 + K2 + K3 "
                   "+ K4) FROM D1802 INNER JOIN D1801 ON D1801.WL_ID = D1802.WL_ID WHERE "
                   "D1801.K_ID = D1800.K_ID)"),
             0);
    // The documented demo passwords, stored as the server's hash.
    const struct { const char *user, *password; } users[] = {
        {"admin", "demo-admin"}, {"01", "demo01"}, {"11", "demo11"}};
    for (const auto &u : users) {
        zarvo::ResultSet rows;
        QVERIFY(engine->query(QStringLiteral("SELECT PASSWORD FROM SYS_USER WHERE USER_ID='%1'")
                                  .arg(QLatin1String(u.user)),
                              &rows, &error));
        QVERIFY2(zarvo::verifyPasswordMd5(rows.value(0, QStringLiteral("PASSWORD")).toString(),
                                          zarvo::md5Text(QLatin1String(u.password))),
                 u.user);
    }
    // The shop's administrator has every right the administrator has.
    QCOMPARE(count("SELECT COUNT(*) AS N FROM SYS_USER_RIGHT WHERE USER_ID='01'"),
             count("SELECT COUNT(*) AS N FROM SYS_USER_RIGHT WHERE USER_ID='admin'"));
}

QTEST_GUILESS_MAIN(TestShellDemo)
#include "tst_shelldemo.moc"
