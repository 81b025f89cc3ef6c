/*
 * Reads the mail settings from an ini file and sends one message with attachments through libcurl.
 * loadMailSettings fills the settings that Send first checks, then turns into connection options,
 * envelope, headers and MIME parts for a single blocking transfer. Failures before and during the
 * transfer end in errorText, which a new Send clears first.
 */
#include "mailsettings.h"

#include "common/cipher.h"
#include "common/inifile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <curl/curl.h>

namespace zarvo::shell {

namespace {

// Both directions of the cipher share this key; changing it makes stored passwords unreadable.
const QString kSettingsKey = QStringLiteral("ZM");

// RFC 2047 encoded word for a header that may hold Chinese text.
QByteArray encodedWord(const QString &text)
{
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray addressOf(const QString &text)
{
    QString t = text.trimmed();
    if (!t.startsWith(QLatin1Char('<')))
        t = QLatin1Char('<') + t + QLatin1Char('>');
    return t.toUtf8();
}

bool plainHeaderValue(const QString &text)
{
    // A line break in an address would end its header line and let the rest count as further
    // headers.
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'));
}

} // namespace

QString wrapSecret(const QString &plain)
{
    return plain.isEmpty() ? QString() : EnCryptStr(plain, kSettingsKey);
}

QString unwrapSecret(const QString &stored)
{
    return stored.trimmed().isEmpty() ? QString() : deCryptStr(stored.trimmed(), kSettingsKey);
}

MailSettings loadMailSettings(const QString &settingsPath)
{
    IniFile ini(settingsPath);
    const QString section = QStringLiteral("MAIL");
    MailSettings s;
    s.server = ini.readString(section, QStringLiteral("Server"), QString()).trimmed();
    // 25 stands in for a missing port; the range is checked in Send, not here.
    s.port = ini.readInteger(section, QStringLiteral("Port"), 25);
    s.account = ini.readString(section, QStringLiteral("Account"), QString()).trimmed();
    s.password = unwrapSecret(ini.readString(section, QStringLiteral("Password"), QString()));
    s.sender = ini.readString(section, QStringLiteral("Sender"), QString()).trimmed();
    s.recipient = ini.readString(section, QStringLiteral("Recipient"), QString()).trimmed();
    s.caFile = ini.readString(section, QStringLiteral("CaFile"), QString()).trimmed();
    return s;
}

bool tmail::Send()
{
    errorText.clear();
    if (!settings.isComplete()) {
        errorText = QStringLiteral("郵件設定不完整");
        return false;
    }
    // These checks come before the curl handle exists, so their early returns have nothing to
    // free.
    if (!plainHeaderValue(settings.sender) || !plainHeaderValue(settings.recipient)
        || settings.port <= 0 || settings.port > 65535) {
        errorText = QStringLiteral("郵件設定無效");
        return false;
    }
    CURL *curl = curl_easy_init();
    if (!curl) {
        errorText = QStringLiteral("curl");
        return false;
    }
    const bool implicitTls = settings.port == 465;
    const QByteArray url = (implicitTls ? "smtps://" : "smtp://") + settings.server.toUtf8() + ':'
                           + QByteArray::number(settings.port);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // With a plain "smtp" address this makes the transfer fail when the server does not offer
    // STARTTLS, instead of going on unencrypted.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 demands that the certificate carries the server's name; VERIFYPEER alone checks only its
    // issuer chain.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = QFile::encodeName(settings.caFile);
    if (!settings.caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    const QByteArray user = settings.account.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    // Without an account no credentials are set, for servers that accept mail without a log-in.
    if (!settings.account.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    const QByteArray from = addressOf(settings.sender);
    const QByteArray to = addressOf(settings.recipient);
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    // libcurl keeps a pointer to this list and does not copy it, so it is freed only after the
    // transfer; the same holds for the header list.
    curl_slist *recipients = curl_slist_append(nullptr, to.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 300L);
    // Keeps libcurl from using signals for its timeouts, which matters in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);

    curl_slist *headers = nullptr;
    // simplified() turns line breaks into single spaces.
    const QByteArray subjectLine = "Subject: " + encodedWord(subject.simplified());
    const QByteArray fromLine = "From: " + from;
    const QByteArray toLine = "To: " + to;
    const QByteArray dateLine = "Date: " + QDateTime::currentDateTime()
                                               .toString(Qt::RFC2822Date).toLatin1();
    for (const QByteArray *line : {&dateLine, &fromLine, &toLine, &subjectLine})
        headers = curl_slist_append(headers, line->constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    curl_mime *mime = curl_mime_init(curl);
    curl_mimepart *text = curl_mime_addpart(mime);
    const QByteArray bodyBytes = body.toUtf8();
    curl_mime_data(text, bodyBytes.constData(), size_t(bodyBytes.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "base64");
    QString missing;
    for (const QString &line : std::as_const(attachments)) {
        const QString file = line.trimmed();
        if (file.isEmpty())
            continue;
        // One missing attachment stops the whole mail; break leads to the common clean-up below,
        // so nothing leaks.
        if (!QFileInfo(file).isFile()) {
            missing = file;
            break;
        }
        curl_mimepart *part = curl_mime_addpart(mime);
        curl_mime_filedata(part, QFile::encodeName(file).constData());
        // The recipient sees the bare file name in UTF-8, not the local folder.
        curl_mime_filename(part, QFileInfo(file).fileName().toUtf8().constData());
        curl_mime_encoder(part, "base64");
    }
    bool ok = false;
    if (!missing.isEmpty()) {
        errorText = QStringLiteral("附件不存在: ") + missing;
    } else {
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
        char buffer[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, buffer);
        const CURLcode rc = curl_easy_perform(curl);
        ok = rc == CURLE_OK;
        // libcurl may leave the buffer empty; the general text for the code then takes its place.
        if (!ok)
            errorText = QString::fromLocal8Bit(buffer[0] ? buffer : curl_easy_strerror(rc));
    }
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    return ok;
}

} // namespace zarvo::shell
