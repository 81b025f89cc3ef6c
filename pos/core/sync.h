#pragma once
// One synchronisation pass of the till without its window: the upload of offline bills,
// hand-overs and log-in records (each through a server procedure that writes it once), then the
// download of the master data selling needs into the local store in one transaction, and the
// server time in DBDATETIME. A bill the server refuses is set aside with its reason and retried
// at the next pass; a transport failure ends the pass with nothing unconfirmed marked.

#include <QString>
#include <QStringList>

#include <functional>

namespace zarvo::pos {

class TFrm_Sys_Global;

struct SyncResult {
    enum Code { Ok = 0, DownloadFailed = 1000, UploadFailed = 2000 };
    int code = Ok;
    QString summary;          // "上傳交班記錄:n 登錄記錄:n 銷售單據:n"
    QStringList setAside;     // "bill number: reason"
    QStringList renumbered;   // "old -> new"
    QString error;
};

class TSyncPass {
public:
    TSyncPass(TFrm_Sys_Global &global, const QString &programFolder);

    QString warehouse, terminal;
    int keepDaysShifts = 30, keepDaysBills = 30;
    int timeoutSeconds = 30;
    // Progress: text for the summary line.
    std::function<void(const QString &)> progress;

    SyncResult RunSync();
    bool upload(SyncResult &r);
    bool download(SyncResult &r);

    // The local store holds company parameters (a pass succeeded once).
    bool hasLocalCopy();

    // The server form of a local bill (exposed for the tests).
    QString billBatch(const QString &noid, QString *fingerprint = nullptr);

private:
    // "Y", "COLLISION", a refusal, or "" when the call got no answer.
    QString callProcedure(const QString &sql);
    bool renumber(const QString &noid, QString *newNoid);
    QString localError;

    TFrm_Sys_Global &m_global;
    QString m_folder;
};

} // namespace zarvo::pos
