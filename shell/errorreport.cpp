/*
 * Turns an unexpected error into a red line in the log view, an entry in the day's log, a picture
 * of the program's windows and, once the user agrees, a mail. AppException drives that sequence:
 * isLogOnlyError can end it early, TFrm_SendMailErr or the confirm hook asks the user, and
 * TThread_email or the send hook takes the mail. The thread queues its result back to the main
 * thread for display. Log and picture paths come from the program folder, and the picture has one
 * fixed name, so a new picture replaces the last. TFrm_SendMail only collects a message; its
 * caller does the sending.
 */
#include "errorreport.h"

#include "common/adapter.h"
#include "common/dispinfo.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"

#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace zarvo::shell {

// The match is by substring and case-sensitive, so "List index out of bounds (5)" and a class
// named "ESocketError" both count. Either the message or the class name alone is enough.
bool isLogOnlyError(const QString &className, const QString &message)
{
    return message.contains(QLatin1String("Out of system resources"))
           || message.contains(QLatin1String("List index out of bounds"))
           || className.contains(QLatin1String("SocketError"));
}

// Month and day are padded to two digits, so the file names of one folder sort by day.
QString dailyLogPath(const QString &programFolder, const QDate &day)
{
    return QDir(programFolder).filePath(QStringLiteral("log/C") + day.toString(QStringLiteral("yyyyMMdd"))
                                        + QStringLiteral(".TXT"));
}

QString errorPicturePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("log/Err.jpg"));
}

bool appendDailyLog(const QString &programFolder, const QString &message)
{
    const QString path = dailyLogPath(programFolder, QDate::currentDate());
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Append creates the file on the first entry of a day and keeps earlier entries. Text mode is
    // not set, so the "\r\n" pairs below are written as they stand on every platform.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QString entry = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                          + QStringLiteral("\r\nMainform\r\nErrmsg:") + message + QStringLiteral("\r\n");
    // write() returns -1 on failure, so only a positive byte count passes as success.
    return file.write(entry.toUtf8()) > 0;
}

// Works in two passes: the first collects the windows and the rectangle that encloses them, the
// second paints each one into a canvas of that size. Returns false when no window is showing or
// the JPEG cannot be saved.
bool SaveScreenShot(const QString &file)
{
    // Only this application's windows: the whole screen would show other programs.
    QList<QWidget *> windows;
    // Starts as a null rectangle; uniting a null rectangle with another gives the other, so the
    // first window needs no special case.
    QRect area;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->isMinimized() || w->width() <= 0 || w->height() <= 0)
            continue;
        windows << w;
        area |= w->frameGeometry();
    }
    if (windows.isEmpty() || area.isEmpty())
        return false;
    QImage canvas(area.size(), QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        // Desktop positions become canvas positions by subtracting the area's corner: with the
        // area starting at (100, 50), a window whose client area is at (108, 80) is painted at (8,
        // 30). This also holds for negative coordinates on a second screen. grab() draws the
        // widget without its title bar and frame, so that margin stays black.
        for (QWidget *w : std::as_const(windows))
            painter.drawPixmap(w->geometry().topLeft() - area.topLeft(), w->grab());
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    return canvas.save(file, "JPG", 80);
}

// ---- dialogs -------------------------------------------------------------------------------------

TFrm_SendMailErr::TFrm_SendMailErr(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("錯誤報告"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("程序遇到一個錯誤。是否把錯誤報告發送給我們？"), this));
    picture = new QLabel(this);
    picture->setMinimumSize(320, 200);
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    errorView = new QPlainTextEdit(this);
    errorView->setReadOnly(true);
    layout->addWidget(errorView);
    auto *buttons = new QDialogButtonBox(this);
    // The role, not the text, decides the signal: AcceptRole raises accepted and RejectRole raises
    // rejected, which end exec() with the matching result.
    buttons->addButton(QStringLiteral("發送報告"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("不發送"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TFrm_SendMailErr::initerrinfo(const QString &user, const QString &pictureFile,
                                   const QString &errorText)
{
    setWindowTitle(QStringLiteral("錯誤報告 - ") + user);
    QPixmap shot(pictureFile);
    // A picture that is missing or unreadable loads as a null pixmap; the label then stays blank
    // and the error text is still shown. Scaling keeps the proportions, so 1600 x 800 becomes 320
    // x 160.
    if (!shot.isNull())
        picture->setPixmap(shot.scaled(320, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    errorView->setPlainText(errorText);
}

TFrm_SendMail::TFrm_SendMail(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("留言"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    subjectEdit = new QLineEdit(this);
    textEdit = new QPlainTextEdit(this);
    filesEdit = new QPlainTextEdit(this);
    filesEdit->setMaximumHeight(70);
    form->addRow(QStringLiteral("主題："), subjectEdit);
    form->addRow(QStringLiteral("內容："), textEdit);
    auto *add = new QPushButton(QStringLiteral("添加附件..."), this);
    connect(add, &QPushButton::clicked, this, [this] {
        const QStringList chosen = QFileDialog::getOpenFileNames(this, QStringLiteral("附件"));
        // Each chosen file is appended as its own line, the form files() returns and TThread_email
        // splits again. Cancelling the file dialog gives an empty list and adds nothing.
        for (const QString &file : chosen)
            filesEdit->appendPlainText(file);
    });
    form->addRow(QStringLiteral("附件："), filesEdit);
    form->addRow(QString(), add);
    layout->addLayout(form);
    logView = new QPlainTextEdit(this);
    logView->setReadOnly(true);
    logView->setMaximumHeight(120);
    layout->addWidget(logView);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("發送"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(520, 460);
}

void TFrm_SendMail::initsql(const QString &logText) { logView->setPlainText(logText); }
QString TFrm_SendMail::subject() const { return subjectEdit->text(); }
QString TFrm_SendMail::text() const { return textEdit->toPlainText(); }
QString TFrm_SendMail::files() const { return filesEdit->toPlainText(); }

// ---- the mail thread -------------------------------------------------------------------------------

QString mailSentText()
{
    return QStringLiteral("剛才的【錯誤報告/留言】已發送,感謝您對我們的支持!");
}

QString mailFailedText() { return QStringLiteral("剛才的【錯誤報告/留言】發送出現錯誤:"); }

// Fills the mail completely before the thread starts, so run() needs nothing from the caller. The
// object must be created with new, because it deletes itself.
TThread_email::TThread_email(MailSettings settings, const QString &subject,
                             const QString &attachments, const QString &body)
{
    m_mail.settings = std::move(settings);
    m_mail.subject = subject;
    m_mail.body = body;
    m_mail.attachments = attachments.split(QLatin1Char('\n'));
    // deleteLater runs in the event loop of the thread that created this object, after run() has
    // ended, so the mail data outlives the sending.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

// True means only that the thread was started; whether the mail went out is reported later by
// run(). No pointer is kept, as the thread frees itself.
bool TThread_email::post(const MailSettings &settings, const QString &subject,
                         const QString &attachments, const QString &body)
{
    if (!settings.isComplete())
        return false;
    (new TThread_email(settings, subject, attachments, body))->start();
    return true;
}

void TThread_email::run()
{
    QString text;
    // The kind handed to DISPINFO follows the outcome: 3 when sent, 4 when Send() returns false
    // with an error text, 5 when it throws.
    int kind = 3;
    try {
        if (m_mail.Send()) {
            text = mailSentText();
        } else {
            text = mailFailedText() + m_mail.errorText;
            kind = 4;
        }
    } catch (...) {
        // An exception that left run() would end the whole program, so it becomes a message here.
        text = QStringLiteral("發送錯誤");
        kind = 5;
    }
    // Widgets belong to the main thread, so the display is queued to qApp. The lambda captures
    // copies because run() may have returned before it is executed.
    QMetaObject::invokeMethod(qApp, [text, kind] { DISPINFO(text, kind); }, Qt::QueuedConnection);
}

// ---- AppException --------------------------------------------------------------------------------

void ErrorReporter::AppException(const QString &className, const QString &message)
{
    // 1. Always first: the red line in the log view.
    if (logView) {
        const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                             + QStringLiteral("-------------------------------- APPLICATION 捕捉到一個錯誤 "
                                              "--------------------------------\r")
                             + QStringLiteral("【類    名】：") + className
                             + QStringLiteral("\r\n【錯誤信息】：") + message;
        // Escaping comes first, so a "<" in the message appears as text; the <br> tags are put in
        // afterwards, as they would otherwise be escaped too.
        logView->append(QStringLiteral("<span style=\"color:red\">%1</span>")
                            .arg(line.toHtmlEscaped().replace(QLatin1Char('\r'), QString())
                                     .replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
    }
    // 2.
    if (isLogOnlyError(className, message))
        return;
    // 3. Every failure of the report itself is swallowed.
    try {
        const QString picture = errorPicturePath(programFolder);
        // Taken before the report dialog opens, so the picture shows the windows as they were at
        // the error and the dialog can load the file. The results of this call and the next are
        // not tested: a failed picture or log entry does not stop the report.
        SaveScreenShot(picture);
        appendDailyLog(programFolder, message);
        const QString user = G_UserId() + QLatin1Char(' ') + G_UserName();
        const QString text = QStringLiteral("【") + className + QStringLiteral("】\r\n") + message;
        bool confirmed = false;
        if (confirm) {
            confirmed = confirm(user, picture, text);
        } else {
            // Modal and on the stack: exec() returns only after the user has chosen, and closing
            // the window counts as refusing.
            TFrm_SendMailErr dialog(QApplication::activeWindow());
            dialog.initerrinfo(user, picture, text);
            confirmed = dialog.exec() == QDialog::Accepted;
        }
        if (!confirmed)
            return;
        const QString subject = user + message;
        // The body holds the picture's path, the error, the g_net flag as 1 or 0, the adapter
        // address, computer name and version, then the log view's text, which already includes the
        // red line added above.
        const QString body = picture + text + QStringLiteral("\r\n")
                             + (g_net() ? QStringLiteral("1") : QStringLiteral("0"))
                             + QStringLiteral("--") + GetAdapterAddress(0) + QLatin1Char('-')
                             + GetLocalName() + QStringLiteral("--") + G_VER()
                             + QStringLiteral("\r\n") + (logView ? logView->toPlainText() : QString());
        // Mail settings are loaded from settingsPath for each report, so a changed file takes
        // effect without a restart.
        if (send)
            send(subject, picture, body);
        else
            TThread_email::post(loadMailSettings(settingsPath), subject, picture, body);
    } catch (...) {
    }
}

} // namespace zarvo::shell
