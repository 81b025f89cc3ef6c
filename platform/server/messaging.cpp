// The message port: online users and chat between the back offices of one account set.
//
// A message connection counts only after a "Connect" whose user id and guid (P7) match a
// logged-in data connection; it then takes that session's user and account set. "GETUSER"
// answers "USER" with one line per online user of the account set, "<n> <USER_ID> <USER_NAME>"
// (n a running number). "MSG" (P2 recipient, P4 name and time, P5 text) goes to every message
// connection of the recipient in the sender's account set, with the sender taken from the
// session; it is stored in SYS_Msg with SEND_FLAG 1 when it was delivered, 0 when not.

#include "dmserver_net_p.h"
#include "dmserver_p.h"
#include "engine.h"

#include "common/frame.h"
#include "common/sqlliteral.h"

#include <QDateTime>
#include <QTcpSocket>

#include <algorithm>

namespace zarvo {

namespace {

bool sameId(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

void TDmServerConnection::verifyMessageSession()
{
    m_msgVerified = false;
    Session &s = *m_session;
    const QString user = s.announcedUser.section(QLatin1Char(' '), 0, 0);
    if (user.isEmpty() || s.guid.isEmpty())
        return;
    for (TDmServerConnection *c : std::as_const(m_server->d->connections)) {
        if (c == this || c->m_messagePort || !c->m_session)
            continue;
        const Session &data = *c->m_session;
        if (data.loggedIn && data.guid == s.guid && sameId(data.userId, user)) {
            s.userId = data.userId;
            s.userName = data.userName;
            s.dbName = data.dbName;
            m_msgVerified = true;
            return;
        }
    }
}

bool TDmServerConnection::handleMessageCommand(const QString &command, const QStringList &fields)
{
    if (command != QLatin1String("GETUSER") && command != QLatin1String("MSG"))
        return false;
    if (!m_msgVerified)
        return true;   // an unknown announcement gets nothing
    const Session &me = *m_session;
    if (command == QLatin1String("GETUSER")) {
        // Logged-in data sessions of this account set, one line per user, in log-in order.
        QVector<const Session *> online;
        for (TDmServerConnection *c : std::as_const(m_server->d->connections))
            if (!c->m_messagePort && c->m_session && c->m_session->loggedIn
                && sameId(c->m_session->dbName, me.dbName))
                online << c->m_session.get();
        std::sort(online.begin(), online.end(),
                  [](const Session *a, const Session *b) { return a->id < b->id; });
        QStringList lines;
        QStringList seen;
        for (const Session *s : std::as_const(online)) {
            if (seen.contains(s->userId.toUpper()))
                continue;
            seen << s->userId.toUpper();
            lines << QString::number(lines.size() + 1) + QLatin1Char(' ') + s->userId
                         + QLatin1Char(' ') + s->userName;
        }
        m_socket->write(encodeFrame({QStringLiteral("USER"), lines.join(QLatin1Char('\n'))}));
        return true;
    }
    // MSG: a text that held the separator comes back whole (P6..P10 are the last five fields).
    const QString recipient = fields.value(1).trimmed();
    const QString text = fields.size() > 10 ? fields.mid(4, fields.size() - 9).join(QStringLiteral("<:>"))
                                            : fields.value(4);
    if (recipient.isEmpty())
        return true;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString header = me.userName + QLatin1Char(' ') + stamp;
    const QByteArray frame = encodeFrame({QStringLiteral("MSG"), recipient, me.userId, header, text});
    bool delivered = false;
    for (TDmServerConnection *c : std::as_const(m_server->d->connections)) {
        if (!c->m_messagePort || !c->m_msgVerified || c->m_closing)
            continue;
        if (sameId(c->m_session->userId, recipient) && sameId(c->m_session->dbName, me.dbName)) {
            c->m_socket->write(frame);
            delivered = true;
        }
    }
    // Stored beside the calls, on the pool.
    TDmServer *server = m_server;
    const QString db = me.dbName;
    const QString sql = QStringLiteral("INSERT INTO SYS_Msg (SEND_FLAG, USER_ID, SEND_ID, BDATE, MSG) "
                                       "VALUES (")
                        + QString::number(delivered ? 1 : 0) + QLatin1Char(',') + quoted(me.userId)
                        + QLatin1Char(',') + quoted(recipient) + QLatin1Char(',') + quoted(stamp)
                        + QLatin1Char(',') + quoted(text) + QLatin1Char(')');
    server->d->pool.start([server, db, sql] {
        QString error;
        if (auto set = server->d->accountSet(db, &error)) {
            QMutexLocker lock(&set->mutex);
            if (set->engine && set->engine->isOpen())
                set->engine->runBatch(sql);
        }
    });
    return true;
}

} // namespace zarvo
