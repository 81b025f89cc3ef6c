/*
 * Turns log-ins into at most one successful backup per account set and day, made in the
 * background. The log-in handler only checks the settings and the per-set state, then queues a
 * job; the worker makes the zip, records it, prunes old ones and updates that state. The running
 * set and the done dates are shared between threads and are touched only under the mutex. A failed
 * job leaves no done date, so a later log-in tries again.
 */
#include "backup_daily.h"

#include "backup.h"
#include "dmserver.h"

#include "common/inifile.h"
#include "common/sqlliteral.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace zarvo {

namespace {

// Case and outer spaces are ignored: " Yes " is true, while "on" and an empty text are false.
bool yes(const QString &text)
{
    const QString t = text.trimmed().toLower();
    return t == QLatin1String("yes") || t == QLatin1String("1") || t == QLatin1String("true");
}

// The SYS_BACK row, on a connection of its own (the set's engine belongs to the calls).
void recordBackup(const QString &database, const QString &zip)
{
    sqlite3 *db = nullptr;
    // Opened without the create flag, so a database that has vanished is not replaced by an empty
    // file.
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        == SQLITE_OK) {
        sqlite3_busy_timeout(db, 10000);
        const QString sql = QStringLiteral("INSERT INTO SYS_BACK (BDATE, PATH) VALUES "
                                           "(strftime('%Y-%m-%d %H:%M:%S','now','localtime'), ")
                            + quoted(zip) + QLatin1Char(')');
        sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
}

} // namespace

DailyBackupSettings readDailyBackupSettings(IniFile &ini)
{
    const QString section = QStringLiteral("BACK");
    DailyBackupSettings s;
    s.enabled = yes(ini.readString(section, QStringLiteral("backflase"), QString()));
    s.folder = ini.readString(section, QStringLiteral("BACKPATH"), QString()).trimmed();
    s.password = ini.readString(section, QStringLiteral("backpsw"), QString()).trimmed();
    bool ok = false;
    // A missing or unreadable number such as "abc" gives 3, but "0" parses and stays 0, which
    // turns pruning off.
    const int keep = ini.readString(section, QStringLiteral("df"), QStringLiteral("3")).toInt(&ok);
    s.keep = ok ? keep : 3;
    return s;
}

DailyBackup::DailyBackup(TDmServer &server, DailyBackupSettings settings, QObject *parent)
    : QObject(parent), m_server(server), m_settings(std::move(settings))
{
    // One thread makes backups of different account sets run one after another.
    m_pool.setMaxThreadCount(1);
    connect(&server, &TDmServer::loggedIn, this, &DailyBackup::onLogin);
}

// Queued jobs use this object's mutex and state, so they must end before the members are
// destroyed.
DailyBackup::~DailyBackup() { m_pool.waitForDone(); }

void DailyBackup::waitForDone() { m_pool.waitForDone(); }

void DailyBackup::onLogin(const QString &accountSet)
{
    if (!m_settings.enabled || m_settings.folder.isEmpty())
        return;
    const QString database = m_server.accountSetPath(accountSet);
    if (database.isEmpty())
        return;
    // Keyed by the resolved file rather than the log-in's text, so names that lead to the same
    // file share one state.
    const QString key = QFileInfo(database).completeBaseName();
    const QDate day = QDate::currentDate();
    {
        QMutexLocker lock(&m_mutex);
        // A set without an entry yields a null date, which never equals today.
        if (m_running.contains(key) || m_done.value(key) == day)
            return;
        const QString zip = QDir(QDir(m_settings.folder).filePath(key))
                                .filePath(day.toString(QStringLiteral("yyyyMMdd")) + ".zip");
        // The done dates live only in memory; after a restart the file shows that today's backup
        // exists. An unfinished archive still has its ".part" name and does not count.
        if (QFile::exists(zip)) {
            m_done.insert(key, day);
            return;
        }
        // Marked under the same lock as the checks, so two log-ins at once cannot both queue a
        // job.
        m_running.insert(key);
    }
    // The day is captured here, so a job that starts after midnight still uses the log-in's date.
    m_pool.start([this, key, database, day] {
        try {
            run(key, database, day);
        } catch (...) {
            // Nothing may leave a worker thread; the next log-in tries again.
            QMutexLocker lock(&m_mutex);
            m_running.remove(key);
        }
    });
}

void DailyBackup::run(const QString &accountSet, const QString &database, const QDate &day)
{
    const QString folder = QDir(m_settings.folder).filePath(accountSet);
    QString zip;
    QString error;
    bool ok = QDir().mkpath(folder);
    if (!ok)
        error = QStringLiteral("cannot create ") + folder;
    else
        ok = backupDatabase(database,
                            QDir(folder).filePath(day.toString(QStringLiteral("yyyyMMdd"))),
                            QFileInfo(database).fileName(), m_settings.password, &zip, &error);
    // Pruning waits for success, so a failing backup never costs an older one.
    if (ok) {
        recordBackup(database, zip);
        pruneBackups(folder, m_settings.keep);
    }
    {
        QMutexLocker lock(&m_mutex);
        m_running.remove(accountSet);
        if (ok)
            m_done.insert(accountSet, day);
    }
    // Emitted from the worker thread after the lock is released, so a directly connected slot can
    // call onLogin without deadlock.
    emit finished(accountSet, ok, ok ? zip : error);
}

} // namespace zarvo
