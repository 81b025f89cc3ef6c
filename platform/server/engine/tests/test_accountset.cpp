// Creating account sets and keeping the administrator's password.

#include "platform/server/engine.h"
#include "platform/server/engine/accountset.h"
#include "platform/server/engine/password.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zarvo;

// Checks that building an account set is repeatable and that the administrator's password ends up
// in SYS_USER only as an Argon2id hash of its MD5 text. A password passes through md5Text() and
// then hashPasswordMd5(), and verifyPasswordMd5() takes the stored hash together with an MD5 text.
// The tests that need a database make their own in a QTemporaryDir, so they share no files and
// depend on no order. adminPassword() reads the hash back through an engine opened on the finished
// file.
class TestAccountSetCreation : public QObject {
    Q_OBJECT

private slots:
    void creationIsIdempotent();
    void emptyPasswordRefused();
    void passwordVerification_data();
    void passwordVerification();
    void md5TextIsNeverStored();
    void md5TextOfKnownPasswords();

private:
    static QString adminPassword(Engine &engine);
};

// A failed query and a row count other than one both give an empty string. Two failures would
// compare equal, so a caller has to check for empty before comparing two results.
QString TestAccountSetCreation::adminPassword(Engine &engine)
{
    ResultSet rs;
    QString error;
    if (!engine.query(QStringLiteral("SELECT PASSWORD FROM SYS_USER WHERE USER_ID = '%1'")
                          .arg(adminUserId()),
                      &rs, &error)
        || rs.rowCount() != 1)
        return QString();
    return rs.rows.at(0).at(0).toString();
}

void TestAccountSetCreation::creationIsIdempotent()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("a.db"));
    QString error;
    QVERIFY2(createAccountSet(path, QStringLiteral("first"), &error), qPrintable(error));

    auto engine = makeSqliteEngine();
    QVERIFY2(engine->open(path, &error), qPrintable(error));
    ResultSet before;
    // One row with four values: the number of schema objects, the number of SYS_SCHEMA rows, their
    // NUMBER:APPLIED pairs and the number of users. The pairs reveal a step that was recorded anew
    // even when the counts stay the same.
    const QString snapshot = QStringLiteral(
        "SELECT (SELECT count(*) FROM sqlite_master), (SELECT count(*) FROM SYS_SCHEMA), "
        "(SELECT group_concat(NUMBER || ':' || APPLIED) FROM SYS_SCHEMA), "
        "(SELECT count(*) FROM SYS_USER)");
    QVERIFY2(engine->query(snapshot, &before, &error), qPrintable(error));
    QVERIFY(before.rows.at(0).at(1).toInt() > 0);
    const QString hash = adminPassword(*engine);
    QVERIFY(!hash.isEmpty());

    // A second call, even with another password, changes nothing.
    QVERIFY2(createAccountSet(path, QStringLiteral("second"), &error), qPrintable(error));
    ResultSet after;
    QVERIFY2(engine->query(snapshot, &after, &error), qPrintable(error));
    QCOMPARE(after.rows.at(0), before.rows.at(0));
    QCOMPARE(adminPassword(*engine), hash);
    QVERIFY(verifyPasswordMd5(hash, md5Text(QStringLiteral("first"))));
    // Once the administrator has a password, no password needs to be given.
    QVERIFY2(createAccountSet(path, QString(), &error), qPrintable(error));
    QVERIFY2(engine->query(snapshot, &after, &error), qPrintable(error));
    QCOMPARE(after.rows.at(0), before.rows.at(0));
}

void TestAccountSetCreation::emptyPasswordRefused()
{
    QTemporaryDir dir;
    QString error;
    // The refusal must come with a reason, since the error text is checked as well as the result.
    QVERIFY(!createAccountSet(dir.filePath(QStringLiteral("b.db")), QString(), &error));
    QVERIFY(!error.isEmpty());
    // Nothing half-made stays behind: a later call with a password builds the whole set.
    QVERIFY2(createAccountSet(dir.filePath(QStringLiteral("b.db")), QStringLiteral("pw"), &error),
             qPrintable(error));
}

void TestAccountSetCreation::passwordVerification_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right") << md5Text(QStringLiteral("密碼-123")) << true;
    // Argon2 works on exact bytes, so accepting upper-case digits means that the case is levelled
    // out before the hash is checked.
    QTest::newRow("right, upper-case hex") << md5Text(QStringLiteral("密碼-123")).toUpper() << true;
    QTest::newRow("wrong") << md5Text(QStringLiteral("密碼-124")) << false;
    QTest::newRow("the password, not its MD5") << QStringLiteral("密碼-123") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestAccountSetCreation::passwordVerification()
{
    QFETCH(QString, given);
    QFETCH(bool, accepted);
    // Qt Test calls this function once for each data row. The static keeps the deliberately slow
    // Argon2 hashing to a single run.
    static const QString stored = hashPasswordMd5(md5Text(QStringLiteral("密碼-123")));
    QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
    QCOMPARE(verifyPasswordMd5(stored, given), accepted);
    // A stored value that is empty or no Argon2 string matches nothing, not even the right MD5
    // text.
    QVERIFY(!verifyPasswordMd5(QString(), given));
    QVERIFY(!verifyPasswordMd5(QStringLiteral("garbage"), given));
}

void TestAccountSetCreation::md5TextIsNeverStored()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.db"));
    const QString password = QStringLiteral("secret-Pass-42");
    QString error;
    QVERIFY2(createAccountSet(path, password, &error), qPrintable(error));
    // Every file of the account set (database, WAL, shared memory) is searched.
    const QByteArray md5 = md5Text(password).toLatin1();
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        QFile file(path + suffix);
        // The -wal and -shm files exist only in some states of the database, so a missing one is
        // passed over.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        QVERIFY2(!bytes.contains(md5), qPrintable(suffix));
        QVERIFY(!bytes.contains(md5.toUpper()));
        QVERIFY(!bytes.contains(password.toUtf8()));
    }
    auto engine = makeSqliteEngine();
    QVERIFY(engine->open(path, &error));
    // The search above would also pass if no password had been stored, so this shows that a usable
    // hash is there.
    QVERIFY(verifyPasswordMd5(adminPassword(*engine), md5Text(password)));
}

void TestAccountSetCreation::md5TextOfKnownPasswords()
{
    // An empty password gives the MD5 of zero bytes in lower-case hex, not an empty string.
    QCOMPARE(md5Text(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    QCOMPARE(md5Text(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    // UTF-8 bytes of the password
    QCOMPARE(md5Text(QStringLiteral("中")), QString::fromLatin1(QCryptographicHash::hash(
                                                 "\xe4\xb8\xad", QCryptographicHash::Md5).toHex()));
}

QTEST_GUILESS_MAIN(TestAccountSetCreation)
#include "test_accountset.moc"
