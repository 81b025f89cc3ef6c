#pragma once
// zarvod's daily backup: at the first log-in of the day to an account set, a backup of that set
// into <folder>/<account set>/YYYYMMDD.zip, made on a worker thread with its own read connection,
// beside the calls (never inside a log-in call or an account set's lock). The folder comes from
// zarvod.ini, never from a client.
//
// zarvod.ini, section "BACK": backflase (yes/no, no), BACKPATH (folder), backpsw (password of the
// archives, empty: none), df (dated backups kept per account set, 3; 0 keeps all).

#include <QDate>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QThreadPool>

namespace zarvo {

class TDmServer;
class IniFile;

struct DailyBackupSettings {
    bool enabled = false;
    QString folder;
    QString password;
    int keep = 3;
};

DailyBackupSettings readDailyBackupSettings(IniFile &ini);

class DailyBackup : public QObject {
    Q_OBJECT
public:
    // Follows `server`'s log-ins.
    DailyBackup(TDmServer &server, DailyBackupSettings settings, QObject *parent = nullptr);
    ~DailyBackup() override;   // waits for a running backup

    // Runs the backup of `accountSet` unless today's exists or one is running.
    void onLogin(const QString &accountSet);
    void waitForDone();

signals:
    void finished(const QString &accountSet, bool ok, const QString &fileOrError);

private:
    void run(const QString &accountSet, const QString &database, const QDate &day);

    TDmServer &m_server;
    DailyBackupSettings m_settings;
    QMutex m_mutex;
    QSet<QString> m_running;
    QHash<QString, QDate> m_done;
    QThreadPool m_pool;
};

} // namespace zarvo
