// SYS_SETPWD on the server module: who may set which password, and what is stored.

#include "platform/admin/adminprocedures.h"

#include "platform/server/dmserver.h"
#include "platform/server/engine/password.h"
#include "platform/testutil/testaccountset.h"

#include <QTest>

using namespace zarvo;

// All rows of both tests share one account set and one server, filled once in initTestCase. A row
// that changes a password therefore has to set the first one again before it ends, or later
// log-ins with pw02, pw03 or admin-pw would fail.
class TestAdminProcedures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void setPassword_data();
    void setPassword();
    void ownPasswordWithOld_data();
    void ownPasswordWithOld();

private:
    Session logIn(const QString &user, const QString &password);
    DataReply setPwd(Session &session, const QString &user, const QString &md5);

    // Declared before m_server, so it is destroyed after it: members go in reverse order, and the
    // server's data directory is this set's folder.
    std::unique_ptr<testutil::TestAccountSet> m_set;
    TDmServer m_server;
};

void TestAdminProcedures::initTestCase()
{
    m_set = std::make_unique<testutil::TestAccountSet>(QStringLiteral("admin-pw"), false);
    QVERIFY2(m_set->isValid(), qPrintable(m_set->error()));
    // 02 may change users (modify on the users module 902), 03 may not.
    const QString users = QStringLiteral(
        "INSERT INTO SYS_USER (USER_ID, USER_NAME, PASSWORD, T) VALUES ('02', 'B', '%1', 1);"
        "INSERT INTO SYS_USER (USER_ID, USER_NAME, PASSWORD, T) VALUES ('03', 'C', '%2', 1);"
        "INSERT INTO SYS_USER_RIGHT (USER_ID, MOD_ID, dll_id, Reader_all, modify) "
        "VALUES ('02', 902, 900, '1', '1');"
        "INSERT INTO SYS_USER_RIGHT (USER_ID, MOD_ID, dll_id, Reader_all, modify) "
        "VALUES ('03', 902, 900, '1', '0')")
                              .arg(hashPasswordMd5(md5Text(QStringLiteral("pw02"))),
                                   hashPasswordMd5(md5Text(QStringLiteral("pw03"))));
    // The inserted passwords are hashes of the MD5 text, not of the plain password, because a
    // log-in sends the MD5 text and the server checks that against the stored value.
    QCOMPARE(m_set->run(users), QStringLiteral("Y"));
    m_server.setDataDir(m_set->folder());
    admin::registerAdminProcedures(m_server);
}

Session TestAdminProcedures::logIn(const QString &user, const QString &password)
{
    Session session = m_server.newSession(true);
    DataRequest request;
    request.call = QStringLiteral("ThrGetLogin");
    request.args = {user, md5Text(password), QStringLiteral("test"), QString()};
    const DataReply reply = m_server.handle(session, request);
    // Only a warning, since QVERIFY returns without a value and cannot be used in a function that
    // returns a Session. The callers check session.loggedIn where it matters to the row.
    if (!reply.ok || reply.data.rowCount() != 1)
        qWarning("log-in of %s failed: %s", qPrintable(user), qPrintable(reply.answer));
    return session;
}

DataReply TestAdminProcedures::setPwd(Session &session, const QString &user, const QString &md5)
{
    DataRequest request;
    request.call = QStringLiteral("opensql");
    request.key = QStringLiteral("902");
    // Quotes in the user are doubled, so x' OR '1'='1 travels as x'' OR ''1''=''1 and stays one
    // literal. Both values go into a single arg call, so a "%2" inside the user would not be
    // replaced.
    request.sql = QStringLiteral("EXEC SYS_SETPWD @user_id='%1',@pwd='%2'")
                      .arg(QString(user).replace(QLatin1Char('\''), QLatin1String("''")), md5);
    return m_server.handle(session, request);
}

void TestAdminProcedures::setPassword_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("callerPassword");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("md5");
    QTest::addColumn<bool>("allowed");
    const QString good = md5Text(QStringLiteral("new-pw"));
    QTest::newRow("administrator, other user") << "admin" << "admin-pw" << "03" << good << true;
    QTest::newRow("users right, other user") << "02" << "pw02" << "03" << good << true;
    // User 03 has a rights row for module 902 too, but with modify '0': being able to read the
    // module is not enough.
    QTest::newRow("no users right, other user") << "03" << "pw03" << "02" << good << false;
    QTest::newRow("own password") << "03" << "pw03" << "03" << good << true;
    // The server has to find the user whatever the case of the id, and the clean-up below has to
    // recognise ADMIN as admin.
    QTest::newRow("target in other case") << "admin" << "admin-pw" << "ADMIN" << good << true;
    // Even the administrator is refused when the new password does not have the form of an MD5
    // text.
    QTest::newRow("not an md5 text") << "admin" << "admin-pw" << "03" << "plain" << false;
    QTest::newRow("unknown user") << "admin" << "admin-pw" << "99" << good << false;
    QTest::newRow("quote in the user") << "admin" << "admin-pw" << "x' OR '1'='1" << good
                                       << false;
}

void TestAdminProcedures::setPassword()
{
    QFETCH(QString, caller);
    QFETCH(QString, callerPassword);
    QFETCH(QString, target);
    QFETCH(QString, md5);
    QFETCH(bool, allowed);
    // The passwords of all users in one text, so a refused call that changed some other user would
    // be noticed as well.
    const QString before = m_set->scalar(QStringLiteral("SELECT group_concat(PASSWORD, ',') "
                                                        "FROM SYS_USER")).toString();
    Session session = logIn(caller, callerPassword);
    QVERIFY(session.loggedIn);
    const DataReply reply = setPwd(session, target, md5);
    QCOMPARE(reply.ok, allowed);
    const QString after = m_set->scalar(QStringLiteral("SELECT group_concat(PASSWORD, ',') "
                                                       "FROM SYS_USER")).toString();
    // A refusal must carry a text for the user and leave the table as it was; with nothing
    // changed, there is nothing to set back.
    if (!allowed) {
        QVERIFY(!reply.answer.isEmpty());
        QCOMPARE(after, before);
        m_server.endSession(session);
        return;
    }
    // UPPER on both sides, because the row with target ADMIN has to read the record stored as
    // admin.
    const QString stored = m_set->scalar(QStringLiteral("SELECT PASSWORD FROM SYS_USER WHERE "
                                                        "UPPER(USER_ID)=UPPER('%1')")
                                             .arg(target))
                               .toString();
    // The MD5 text is what a log-in sends, so it must not appear in the table, yet the stored hash
    // has to verify against it.
    QVERIFY(!stored.contains(md5));
    QVERIFY(verifyPasswordMd5(stored, md5));
    m_server.endSession(session);
    // Back to the first password for the next rows.
    Session admin = logIn(QStringLiteral("admin"), target.compare(QStringLiteral("admin"),
                                                                  Qt::CaseInsensitive) == 0
                                                       ? QStringLiteral("new-pw")
                                                       : QStringLiteral("admin-pw"));
    // The log-in above needs new-pw when the row has just changed admin's own password. Here each
    // target gets its first password back; admin and ADMIN both fall through to admin-pw.
    const QString first = target == QLatin1String("03") ? QStringLiteral("pw03")
                          : target == QLatin1String("02") ? QStringLiteral("pw02")
                                                          : QStringLiteral("admin-pw");
    QVERIFY(setPwd(admin, target, md5Text(first)).ok);
    m_server.endSession(admin);
}

void TestAdminProcedures::ownPasswordWithOld_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("old");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("right old") << "03" << "03" << "pw03" << true;
    // pw02 is a valid password, but of user 02, so the old password has to be compared with the
    // target's own.
    QTest::newRow("wrong old") << "03" << "03" << "pw02" << false;
    QTest::newRow("old of another user") << "admin" << "03" << "pw03" << false;
    // User 02 may set 03's password without @old, as setPassword shows. With @old the call is
    // accepted only for the caller's own account, even if the old password is right.
    QTest::newRow("old of another user, users right") << "02" << "03" << "pw03" << false;
}

void TestAdminProcedures::ownPasswordWithOld()
{
    QFETCH(QString, caller);
    QFETCH(QString, target);
    QFETCH(QString, old);
    QFETCH(bool, allowed);
    const QString password = caller == QLatin1String("admin") ? QStringLiteral("admin-pw")
                             : caller == QLatin1String("02")  ? QStringLiteral("pw02")
                                                              : QStringLiteral("pw03");
    // Reading user 03 alone is enough here, because each row has 03 as its target.
    const QString before = m_set->scalar(QStringLiteral("SELECT PASSWORD FROM SYS_USER WHERE "
                                                        "USER_ID='03'")).toString();
    Session session = logIn(caller, password);
    QVERIFY(session.loggedIn);
    DataRequest request;
    request.call = QStringLiteral("opensql");
    // The old password is sent as its MD5 text, just like the new one.
    request.sql = QStringLiteral("EXEC SYS_SETPWD @user_id='%1',@pwd='%2',@old='%3'")
                      .arg(target, md5Text(QStringLiteral("changed")), md5Text(old));
    const DataReply reply = m_server.handle(session, request);
    QCOMPARE(reply.ok, allowed);
    const QString after = m_set->scalar(QStringLiteral("SELECT PASSWORD FROM SYS_USER WHERE "
                                                       "USER_ID='03'")).toString();
    m_server.endSession(session);
    if (!allowed) {
        QCOMPARE(after, before);
        return;
    }
    QVERIFY(verifyPasswordMd5(after, md5Text(QStringLiteral("changed"))));
    // Set back by the administrator without @old, so the next row can log in as 03 with pw03
    // again.
    Session admin = logIn(QStringLiteral("admin"), QStringLiteral("admin-pw"));
    QVERIFY(setPwd(admin, QStringLiteral("03"), md5Text(QStringLiteral("pw03"))).ok);
    m_server.endSession(admin);
}

// Runs on a QCoreApplication, so no display is needed. The moc file below is included because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestAdminProcedures)
#include "tst_adminprocedures.moc"
