#pragma once
// The upload of the last backup (FTPFILENAME) to the configured address: ftps://, sftp:// or
// https:// only (the password never travels in the clear); none is built in.

#include "autobackup.h"

#include <QDialog>
#include <QThread>

class QLabel;

namespace zarvo::shell {

// The address the file goes to: the configured one, with the file name added when it ends in
// "/". "" with `error` when the address is missing or not one of the three kinds.
QString uploadTarget(const BackupSettings &settings, QString *error);
// Uploads the file; false with `error`.
bool uploadBackup(const BackupSettings &settings, QString *error);

class TFrm_SYS_UpdateDB : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_SYS_UpdateDB(const BackupSettings &settings, QWidget *parent = nullptr);
    ~TFrm_SYS_UpdateDB() override;
    void start();
    QLabel *status() const { return m_status; }

signals:
    void done(bool ok, const QString &text);

private:
    BackupSettings m_settings;
    QLabel *m_status = nullptr;
    QThread *m_thread = nullptr;
};

} // namespace zarvo::shell
