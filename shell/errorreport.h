#pragma once
// Error reports: the application's handler of unexpected errors (AppException), the picture of
// the application's windows, the daily log, the report and message dialogs and the mail thread.

#include "mailsettings.h"

#include <QDate>
#include <QDialog>
#include <QThread>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;

namespace zarvo::shell {

// Errors that are only logged: the two resource texts and the channels' connection errors.
bool isLogOnlyError(const QString &className, const QString &message);

// <folder>/log/C<YYYYMMDD>.TXT and <folder>/log/Err.jpg
QString dailyLogPath(const QString &programFolder, const QDate &day);
QString errorPicturePath(const QString &programFolder);
// Appends one entry (time, "Mainform", "Errmsg:" + message) to the day's log.
bool appendDailyLog(const QString &programFolder, const QString &message);
// The application's own visible windows, each where it stands, as one JPEG picture.
bool SaveScreenShot(const QString &file);

// Error-report dialog: the user, the picture and the error; OK sends the report.
class TFrm_SendMailErr : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_SendMailErr(QWidget *parent = nullptr);
    void initerrinfo(const QString &user, const QString &pictureFile, const QString &errorText);
    QLabel *picture = nullptr;
    QPlainTextEdit *errorView = nullptr;
};

// Message dialog: a subject, a text and files (one a line); the log text is shown beside.
class TFrm_SendMail : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_SendMail(QWidget *parent = nullptr);
    void initsql(const QString &logText);
    QString subject() const;
    QString text() const;
    QString files() const;
    QLineEdit *subjectEdit = nullptr;
    QPlainTextEdit *textEdit = nullptr;
    QPlainTextEdit *filesEdit = nullptr;
    QPlainTextEdit *logView = nullptr;
};

// One mail, sent on its own thread; the result is shown on the main thread. Frees itself.
class TThread_email : public QThread {
    Q_OBJECT
public:
    TThread_email(MailSettings settings, const QString &subject, const QString &attachments,
                  const QString &body);
    // Starts a thread for the mail (nothing when the settings are incomplete); false then.
    static bool post(const MailSettings &settings, const QString &subject,
                     const QString &attachments, const QString &body);

protected:
    void run() override;

private:
    tmail m_mail;
};

QString mailSentText();
QString mailFailedText();   // + the component's error text

// AppException and its surroundings.
struct ErrorReporter {
    QString programFolder;
    QTextEdit *logView = nullptr;   // the global window's log view
    QString settingsPath;           // ZARVO.DLL (MAIL section)
    // Shows the report dialog; true when the user confirms. Empty: the real dialog.
    std::function<bool(const QString &user, const QString &picture, const QString &text)> confirm;
    // Sends the mail. Empty: the mail thread.
    std::function<void(const QString &subject, const QString &attachments, const QString &body)>
        send;

    void AppException(const QString &className, const QString &message);
};

} // namespace zarvo::shell
