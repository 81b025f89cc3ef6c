/*
 * Sends the backup file named in the settings to the configured address with libcurl, and provides
 * a dialog that does so in the background. uploadBackup has uploadTarget check and complete the
 * address before it opens the file and streams it. The dialog's start() runs uploadBackup on a
 * worker thread with its own copy of the settings. The result returns through the done signal,
 * whose handler fills the status label.
 */
#include "uploaddb.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <curl/curl.h>

#include <cstdio>

namespace zarvo::shell {

// An address ending in "in/" with the file "/tmp/a 1.bak" becomes ".../in/a%201.bak"; without the
// final slash it is used unchanged. The name is percent-encoded so that a space or "#" cannot
// alter the address. `error` is written without a null check.
QString uploadTarget(const BackupSettings &settings, QString *error)
{
    const QUrl url(settings.uploadUrl, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (settings.uploadUrl.isEmpty() || !url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("ftps") && scheme != QLatin1String("sftp")
            && scheme != QLatin1String("https"))) {
        *error = QStringLiteral("上傳地址無效(僅限 ftps://, sftp://, https://): ") + settings.uploadUrl;
        return {};
    }
    QString target = settings.uploadUrl;
    if (target.endsWith(QLatin1Char('/')))
        target += QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(settings.ftpFileName).fileName()));
    return target;
}

bool uploadBackup(const BackupSettings &settings, QString *error)
{
    const QString target = uploadTarget(settings, error);
    if (target.isEmpty())
        return false;
    // isFile() also turns away a folder, which fopen may open for reading on Linux.
    QFileInfo info(settings.ftpFileName);
    if (!info.isFile()) {
        *error = QStringLiteral("備份文件不存在: ") + settings.ftpFileName;
        return false;
    }
    FILE *file = std::fopen(QFile::encodeName(info.absoluteFilePath()).constData(), "rb");
    if (!file) {
        *error = QStringLiteral("備份文件不可讀: ") + settings.ftpFileName;
        return false;
    }
    CURL *curl = curl_easy_init();
    const QByteArray url = target.toUtf8();
    const QByteArray user = settings.uploadUser.toUtf8();
    const QByteArray password = settings.uploadPassword.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    // No read function is set, so libcurl reads from this FILE itself. It must stay open until the
    // transfer ends.
    curl_easy_setopt(curl, CURLOPT_READDATA, file);
    // The option takes its value as a variadic argument, so the cast has to supply exactly
    // curl_off_t.
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(info.size()));
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftps,sftp,https");
    // The transfer runs on a worker thread, where libcurl must not use signals for its timeouts.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Without this an HTTP answer of 400 or more would count as a successful upload.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    if (!settings.uploadUser.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    // Starts out empty, so that an empty buffer after a failure means curl left no details and the
    // general text for the code is used.
    char buffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, buffer);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    std::fclose(file);
    if (rc != CURLE_OK) {
        *error = QString::fromLocal8Bit(buffer[0] ? buffer : curl_easy_strerror(rc));
        return false;
    }
    return true;
}

TFrm_SYS_UpdateDB::TFrm_SYS_UpdateDB(const BackupSettings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    setWindowTitle(QStringLiteral("上傳備份"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("備份文件：") + settings.ftpFileName, this));
    m_status = new QLabel(this);
    layout->addWidget(m_status);
    auto *close = new QPushButton(QStringLiteral("關閉"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(close);
    // The signal is emitted on the worker thread while this object belongs to the window's thread,
    // so Qt queues the call and the label is changed only there.
    connect(this, &TFrm_SYS_UpdateDB::done, this,
            [this](bool ok, const QString &text) {
                m_status->setText(ok ? QStringLiteral("上傳完成。") : QStringLiteral("上傳失敗：") + text);
            });
}

// Blocks until a running upload has ended, because the worker still emits a signal on this object.
TFrm_SYS_UpdateDB::~TFrm_SYS_UpdateDB()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

// m_thread is not reset after the upload, so each dialog uploads at most once and later calls do
// nothing.
void TFrm_SYS_UpdateDB::start()
{
    if (m_thread)
        return;
    m_status->setText(QStringLiteral("正在上傳..."));
    const BackupSettings settings = m_settings;
    m_thread = QThread::create([this, settings] {
        QString error;
        bool ok = false;
        // An exception that left the thread function would end the program.
        try {
            ok = uploadBackup(settings, &error);
        } catch (...) {
            error = QStringLiteral("上傳錯誤");
        }
        emit done(ok, error);
    });
    m_thread->start();
}

} // namespace zarvo::shell
