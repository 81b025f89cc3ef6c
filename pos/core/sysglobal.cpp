/*
 * Decides for each statement whether it goes to the server or to the local store, and switches the
 * till to offline when the channel fails. The offline state is the shared flag behind ftj(), while
 * the object owns the local store and its transaction. Writes answer with "Y", "ERROR", the
 * refusal text or the server's own message; reads answer with a bool and fill a Dataset. The local
 * store has to be opened with ConnectLocalDb before the local paths can work.
 */
#include "sysglobal.h"

#include "poslog.h"

#include "platform/kemo/dataaccess.h"
#include "platform/kemo/dataset.h"
#include "platform/kemo/globals.h"

#include <QDir>
#include <QMetaObject>

namespace zarvo::pos {

QString offlineRefusalText()
{
    return QStringLiteral(
        "網絡已斷開!\r\n1、系統關閉離線功能! 2、本單使用儲值支付\r\n"
        "以上兩種情況會造成單據不能成功保存到服務器時，無法自動轉成離線保存\r\n"
        "請于網絡連通后再次嘗試保存!");
}

TFrm_Sys_Global::TFrm_Sys_Global(const QString &programFolder, QObject *parent)
    : QObject(parent), m_folder(programFolder)
{
    setObjectName(QStringLiteral("Frm_Sys_Global"));
}

TFrm_Sys_Global::~TFrm_Sys_Global() = default;

QString TFrm_Sys_Global::storePath() const
{
    return QDir(m_folder).filePath(QLatin1String(kStoreFile));
}

// Opening twice is harmless, as an open store is kept. prepareStoreFile must run before open()
// because it puts a copy in place when the file does not exist; the log tells when that happened.
bool TFrm_Sys_Global::ConnectLocalDb(bool connect, QString *error)
{
    if (!connect) {
        m_store.close();
        return true;
    }
    if (m_store.isOpen())
        return true;
    bool copied = false;
    QString e;
    if (!prepareStoreFile(m_folder, &copied, &e) || !m_store.open(storePath(), &e)) {
        appendPosLog(m_folder, QStringLiteral("離線文件無法打開: ") + e + QStringLiteral("\r\n"));
        if (error)
            *error = e;
        return false;
    }
    if (copied)
        appendPosLog(m_folder, QStringLiteral("離線文件不存在，已由 ZARVOZBACK 復制\r\n"));
    return true;
}

bool TFrm_Sys_Global::isOffline() { return ftj().load() == 1; }

// The flag changes at once, in the calling thread, while the signal may arrive later through the
// object's event loop. A slot should therefore go by the value it receives. The signal is sent on
// each call, even if the state is the same.
void TFrm_Sys_Global::setOffline(bool offline)
{
    ftj() = offline ? 1 : 0;
    // The labels live on the main thread.
    QMetaObject::invokeMethod(
        this, [this, offline] { emit onlineChanged(!offline); }, Qt::AutoConnection);
}

void TFrm_Sys_Global::logStatement(const QString &code, const QString &docNo, const QString &op,
                                   const QString &sql)
{
    const QString br = QStringLiteral("\r\n");
    appendPosLog(m_folder, QStringLiteral("[S1]:") + code + br + QStringLiteral("[S2]:") + docNo
                               + br + QStringLiteral("[S3]:") + op + br
                               + QStringLiteral("[S4]:") + sql + br);
}

QString TFrm_Sys_Global::runLocal(const QString &sql)
{
    QString error;
    // Without an open transaction the statement gets its own. Inside one it joins in and leaves
    // the commit to whoever began it, but a failure rolls back everything, including that caller's
    // earlier statements.
    const bool own = !m_store.inTransaction();
    if (own && !m_store.begin(&error))
        return QStringLiteral("ERROR");
    if (!m_store.run(sql, nullptr, &error) || (own && !m_store.commit(&error))) {
        m_store.rollback();
        appendPosLog(m_folder, QStringLiteral("離線語句失敗: ") + error + QStringLiteral("\r\n"));
        return QStringLiteral("ERROR");
    }
    return QStringLiteral("Y");
}

// Modes "1" and "2" run sql locally; otherwise the server is tried, even when the till is already
// offline. After a channel failure localSql takes over, except in mode "3", where the refusal text
// is returned.
QString TFrm_Sys_Global::ExecDualSql(const QString &code, const QString &docNo, const QString &op,
                                     const QString &sql, int, bool flag1, bool flag2,
                                     const QString &mode, const QString &localSql)
{
    if (code == QLatin1String("719"))
        logStatement(code, docNo, op, sql);
    const bool offline = isOffline();
    m_unanswered = false;
    if (!m_offlineAllowed && offline)
        return offlineRefusalText();
    if (mode == QLatin1String("1") || mode == QLatin1String("2"))
        return runLocal(sql);

    const QString answer = POSExecSql(code, docNo, op, sql, 0xFFFF, flag1, flag2, true, true,
                                      m_batchCall ? m_batchTimeout : m_timeout);
    // Tells a statement whose outcome on the server is unknown from one that was refused. It is
    // reset at the start of each call, so local runs leave it false.
    m_unanswered = answer != QLatin1String("Y") && isChannelFailure(answer);
    // Only a failure of the channel means the server is gone; a refusal is the server's answer.
    if (answer == QLatin1String("Y") || !isChannelFailure(answer) || g_net())
        return answer;
    setOffline(true);
    if (!m_offlineAllowed || mode == QLatin1String("3"))
        return offlineRefusalText();
    // The till is offline from here on, yet without a local form of the statement nothing was
    // saved, and the caller must be told so.
    if (localSql.isEmpty())
        return QStringLiteral("ERROR");
    return runLocal(localSql);
}

bool TFrm_Sys_Global::openLocal(Dataset &dataset, const QString &sql, QString *error)
{
    return openLocal(dataset, sql, {}, error);
}

bool TFrm_Sys_Global::openLocal(Dataset &dataset, const QString &sql, const QVariantList &binds,
                                QString *error)
{
    ResultSet result;
    QString e;
    // The rows are collected in a result of their own, so on a failure the caller's dataset keeps
    // its former content.
    if (!m_store.run(sql, binds, &result, &e)) {
        if (error)
            *error = e;
        return false;
    }
    dataset.load(std::move(result));
    return true;
}

bool TFrm_Sys_Global::OpenDualSql(Dataset &dataset, const QString &sql, bool forceLocal,
                                  const QString &offlineStatement, const QString &localSql)
{
    // localSql is not used here, only at the moment of the switch below; sql itself must therefore
    // run on the local store too.
    if (forceLocal || isOffline())
        return openLocal(dataset, sql);
    bool channelFailed = false;
    if (POSOpenSql(dataset, QStringLiteral("719"), sql, 0, 0, QString(), QString(), true, 5,
                   &channelFailed))
        return true;
    // A refused read is the server's answer: the till stays online. Single-machine: never.
    if (!channelFailed || g_net())
        return false;
    // The flag is set before offlineStatement runs. Mode "2" keeps that statement local, and it is
    // refused if offline work is not allowed; the read follows in either case, so it already sees
    // what the statement changed.
    setOffline(true);
    if (!offlineStatement.isEmpty())
        ExecDualSql(QStringLiteral("711"), QString(), QString(), offlineStatement, 0, false, false,
                    QStringLiteral("2"));
    return openLocal(dataset, localSql.isEmpty() ? sql : localSql);
}

// Spreads one transaction over several calls: the first with finish false begins it, later ones
// join, and finish true commits without looking at sql. After "ERROR" the batch is rolled back as
// a whole, so the caller must stop; a further call would begin a new transaction without the
// earlier statements.
QString TFrm_Sys_Global::ExecLocalBatchSql(const QString &sql, bool finish)
{
    QString error;
    if (finish) {
        if (m_store.inTransaction() && !m_store.commit(&error)) {
            m_store.rollback();
            return QStringLiteral("ERROR");
        }
        return QStringLiteral("Y");
    }
    if (!m_store.inTransaction() && !m_store.begin(&error))
        return QStringLiteral("ERROR");
    if (!m_store.run(sql, nullptr, &error)) {
        m_store.rollback();
        appendPosLog(m_folder, QStringLiteral("離線語句失敗: ") + error + QStringLiteral("\r\n"));
        return QStringLiteral("ERROR");
    }
    return QStringLiteral("Y");
}

} // namespace zarvo::pos
