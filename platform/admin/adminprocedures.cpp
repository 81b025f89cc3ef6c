/*
 * Registers two server procedures, one that replaces a user's password and one that checks it.
 * Both trim their parameters, demand 32 hex digits and look the user up in SYS_USER without regard
 * to case. A refusal comes back as ok = false with the reason in answer, whereas a check that does
 * not match is ok = true with no rows. The check also uses the server's LoginGuard: it asks the
 * guard before the query and reports the outcome afterwards.
 */
#include "adminprocedures.h"

#include "platform/server/dmserver.h"
#include "platform/server/engine.h"
#include "platform/server/engine/accountset.h"
#include "platform/server/engine/password.h"
#include "platform/server/loginguard.h"
#include "platform/server/portguard.h"

#include <QRegularExpression>

namespace zarvo::admin {

namespace {

// Doubles inner quotes so that the text stays one SQL literal: a'b becomes 'a''b'. The statements
// below are built by joining strings, so every value put into them has to pass through here.
QString quotedLiteral(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''"))
           + QLatin1Char('\'');
}

DataReply refused(const QString &text)
{
    DataReply reply;
    reply.ok = false;
    reply.answer = text;
    return reply;
}

// The own id and the administrator pass without a query. For others a failed query, a missing row
// or more than one row all count as no right.
bool mayChangePassword(Engine &engine, const QString &caller, const QString &target)
{
    if (caller.compare(target, Qt::CaseInsensitive) == 0
        || caller.compare(adminUserId(), Qt::CaseInsensitive) == 0)
        return true;
    ResultSet rows;
    QString error;
    if (!engine.query(QStringLiteral("SELECT modify FROM SYS_USER_RIGHT WHERE USER_ID=")
                          + quotedLiteral(caller) + QStringLiteral(" AND MOD_ID=902"),
                      &rows, &error))
        return false;
    return rows.rowCount() == 1
           && rows.value(0, QStringLiteral("modify")).toString().trimmed() == QLatin1String("1");
}

DataReply setPassword(ProcedureCall &call)
{
    const QString user = call.value(QStringLiteral("@user_id")).trimmed();
    const QString md5 = call.value(QStringLiteral("@pwd")).trimmed().toLower();
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    if (user.isEmpty() || !hex.match(md5).hasMatch())
        return refused(QStringLiteral("密碼格式不正確!"));
    // The presence of @old picks the mode, not its content. With @old='' withOld is true and the
    // empty text then fails the hex test, so the call is refused instead of falling through to the
    // rights check.
    bool withOld = false;
    for (const auto &param : std::as_const(call.params))
        withOld = withOld || param.first.compare(QLatin1String("@old"), Qt::CaseInsensitive) == 0;
    const QString oldMd5 = call.value(QStringLiteral("@old")).trimmed().toLower();
    if (withOld) {
        // The own password, proven by the old one.
        if (call.session.userId.compare(user, Qt::CaseInsensitive) != 0)
            return refused(QStringLiteral("您沒有權限設置此用戶的密碼!"));
        if (!hex.match(oldMd5).hasMatch())
            return refused(QStringLiteral("密碼格式不正確!"));
    } else if (!mayChangePassword(call.engine, call.session.userId, user)) {
        return refused(QStringLiteral("您沒有權限設置此用戶的密碼!"));
    }
    ResultSet exists;
    QString error;
    // User ids are matched without regard to case, as at log-in.
    if (!call.engine.query(QStringLiteral("SELECT USER_ID, PASSWORD FROM SYS_USER WHERE UPPER(USER_ID)=UPPER(")
                               + quotedLiteral(user) + QLatin1Char(')'),
                           &exists, &error))
        return refused(error);
    // The UPPER match can find two ids that differ in case alone; such a pair is refused rather
    // than one of them picked.
    if (exists.rowCount() != 1)
        return refused(QStringLiteral("用戶不存在: ") + user);
    const QString storedHash = exists.value(0, QStringLiteral("PASSWORD")).toString();
    if (withOld && !verifyPasswordMd5(storedHash, oldMd5))
        return refused(QStringLiteral("舊密碼不正確!"));
    const QString hash = hashPasswordMd5(md5);
    if (hash.isEmpty())
        return refused(QStringLiteral("密碼設置失敗!"));
    // The UPDATE compares USER_ID directly, so it takes the spelling read from the table, not the
    // one the caller sent. With @old it also requires the hash that was just verified, so a
    // password replaced since the SELECT is not overwritten.
    const QString stored = exists.value(0, QStringLiteral("USER_ID")).toString();
    const QString answer = call.engine.runBatch(
        QStringLiteral("UPDATE SYS_USER SET PASSWORD=") + quotedLiteral(hash)
        + QStringLiteral(" WHERE USER_ID=") + quotedLiteral(stored)
        + (withOld ? QStringLiteral(" AND PASSWORD=") + quotedLiteral(storedHash) : QString()));
    if (answer != QLatin1String("Y"))
        return refused(answer);
    DataReply reply;
    reply.ok = true;
    reply.answer = QStringLiteral("Y");
    reply.data.columns = {ResultColumn{QStringLiteral("RESULT"), FieldType::Text, 1, {}}};
    reply.data.rows = {{QVariant(QStringLiteral("Y"))}};
    return reply;
}

// A malformed MD5, a locked-out pair, an unknown or disabled user and a wrong password give the
// same empty reply; a failed query alone is refused. Malformed input returns before the guard and
// is not counted.
DataReply checkPassword(ProcedureCall &call, LoginGuard &guard)
{
    const QString user = call.value(QStringLiteral("@user_id")).trimmed();
    const QString md5 = call.value(QStringLiteral("@pwd")).trimmed().toLower();
    DataReply reply;
    reply.ok = true;
    reply.answer = QStringLiteral("Y");
    reply.data.columns = {ResultColumn{QStringLiteral("USER_ID"), FieldType::Text, 12, {}}};
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    if (user.isEmpty() || !hex.match(md5).hasMatch())
        return reply;
    // Counted like log-ins of the same user from the same address.
    const bool guarded = !call.session.inProcess;
    const QString host = guarded ? peerHost(call.session.peer.section(QLatin1Char(':'), 0, -2)) : QString();
    if (guarded && guard.lockedOut(user, host))
        return reply;
    ResultSet rows;
    QString error;
    if (!call.engine.query(QStringLiteral("SELECT USER_ID, PASSWORD FROM SYS_USER WHERE T=1 AND UPPER(USER_ID)=UPPER(")
                               + quotedLiteral(user) + QLatin1Char(')'),
                           &rows, &error))
        return refused(error);
    // Without exactly one row the comma expression still verifies against a dummy hash and then
    // yields false, so an unknown user takes about as long as a wrong password.
    const bool right = rows.rowCount() == 1
                       ? verifyPasswordMd5(rows.value(0, QStringLiteral("PASSWORD")).toString(), md5)
                       : (verifyPasswordMd5(dummyPasswordHash(), md5), false);
    if (!right) {
        if (guarded) {
            int failures = 0;
            guard.failed(user, host, &failures);
        }
        return reply;
    }
    if (guarded)
        guard.succeeded(user, host);
    reply.data.rows = {{rows.value(0, QStringLiteral("USER_ID"))}};
    return reply;
}

} // namespace

void registerAdminProcedures(TDmServer &server)
{
    server.registerProcedure(QStringLiteral("SYS_SETPWD"), setPassword);
    // The lambda keeps a reference, so the guard has to live as long as the procedure can be
    // called.
    LoginGuard &guard = server.loginGuard();
    server.registerProcedure(QStringLiteral("SYS_CHKPWD"),
                             [&guard](ProcedureCall &call) { return checkPassword(call, guard); });
}

} // namespace zarvo::admin
