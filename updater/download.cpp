/*
 * Fetches the update archive and then its signature into the program folder, either over HTTP(S)
 * with libcurl or from the update server over TCP. FetchUpdate clears the old results, chooses the
 * route and asks for the signature only once the archive has arrived. Both routes write to a part
 * file and rename it to the final name only after the transfer ended without an error. The calls
 * block, and the progress function is the caller's chance to act in the meantime.
 */
#include "updater/download.h"

#include "updater/updatearchive.h"

#include "common/frame.h"
#include "common/silentabort.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <curl/curl.h>

#include <cstdio>
#include <unistd.h>

namespace zarvo::update {
namespace {

// Shared by DownloadFile and its two curl callbacks, which receive it as their user pointer. It
// lives on DownloadFile's stack for the length of the transfer.
struct Transfer {
    std::FILE *file = nullptr;
    // Bytes already in the part file, or 0 once the server has chosen to send the whole file.
    qint64 resumeFrom = 0;
    bool decided = false;      // the status line was seen and the file set up for it
    bool failed = false;
    CURL *curl = nullptr;
    const DownloadProgress *progress = nullptr;
};

// The status is known only when the headers have arrived, so the first block of data decides
// whether to append or start over. A 206 answer leaves the part file as it is and appends to it.
// Returning fewer bytes than were offered makes curl stop with a write error.
size_t onData(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    if (!t->decided) {
        long status = 0;
        curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
        t->decided = true;
        // A server that ignores the range sends the whole file again: start over.
        if (status == 200 && t->resumeFrom > 0) {
            if (std::fflush(t->file) != 0 || ::ftruncate(fileno(t->file), 0) != 0) {
                t->failed = true;
                return 0;
            }
            std::rewind(t->file);
            t->resumeFrom = 0;
        }
    }
    // fwrite counts items while curl expects bytes, hence the multiplication.
    return std::fwrite(data, size, count, t->file) * size;
}

// Curl counts only the bytes of this request, so the resumed part is added to both numbers. With
// 1000 bytes on disk, 500 received and 4000 announced, the caller sees 1500 of 5000. Returning 0
// lets the transfer go on.
int onProgress(void *user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto *t = static_cast<Transfer *>(user);
    if (t->progress && *t->progress)
        (*t->progress)(t->resumeFrom + qint64(now), total > 0 ? t->resumeFrom + qint64(total) : 0);
    return 0;
}

// The static is initialised once, even with several threads, and later calls reuse the outcome.
bool curlReady()
{
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

} // namespace

// After a failed transfer the part file stays on disk, and the next call with the same partPath
// continues it.
DownloadResult DownloadFile(const QString &url, const QString &partPath, const QString &finalPath,
                            const DownloadProgress &progress)
{
    DownloadResult result;
    if (!curlReady()) {
        result.error = QStringLiteral("The download library cannot start");
        return result;
    }
    const QByteArray part = QFile::encodeName(partPath);
    Transfer t;
    // Append mode creates a missing file, keeps existing bytes and sends every write to the end.
    // After the truncation in onData, that end is the start of the file.
    t.file = std::fopen(part.constData(), "ab");
    if (!t.file) {
        result.error = QStringLiteral("Cannot write %1").arg(partPath);
        return result;
    }
    // The position of a freshly opened append stream is not reliably the end, so it is moved there
    // before ftell reads the size.
    std::fseek(t.file, 0, SEEK_END);
    t.resumeFrom = std::ftell(t.file);
    t.progress = &progress;
    CURL *curl = curl_easy_init();
    t.curl = curl;
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // Less than one byte per second for 60 seconds ends the transfer. There is no limit on the
    // total time, so a slow download may go on.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // Curl leaves progress reports off by default, and the callback below would not run without
    // this.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    // A plain range rather than curl's resume, which refuses a whole-file answer.
    const QByteArray range = QByteArray::number(t.resumeFrom) + '-';
    // A part file of 1000 bytes asks for "1000-". An empty one sends no range and gets an ordinary
    // whole-file answer.
    if (t.resumeFrom > 0)
        curl_easy_setopt(curl, CURLOPT_RANGE, range.constData());
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_cleanup(curl);
    // fclose writes out what is still buffered, so a full disk may show only here. The result
    // therefore decides on success too.
    const bool closed = std::fclose(t.file) == 0;
    if (rc != CURLE_OK || t.failed || !closed) {
        result.error = rc != CURLE_OK ? QString::fromUtf8(curl_easy_strerror(rc))
                                      : QStringLiteral("Cannot write %1").arg(partPath);
        return result;
    }
    if (result.status >= 400) {
        result.error = QStringLiteral("The server answered %1").arg(result.status);
        return result;
    }
    // QFile::rename does not overwrite an existing file.
    QFile::remove(finalPath);
    if (!QFile::rename(partPath, finalPath)) {
        result.error = QStringLiteral("Cannot rename %1").arg(partPath);
        return result;
    }
    result.ok = true;
    return result;
}

// Starts from an empty part file each time, since the request has no field for an offset.
DownloadResult DownloadOverTcp(const QString &host, int port, const QString &what,
                               const QString &finalPath, qint64 maxBytes,
                               const DownloadProgress &progress)
{
    DownloadResult result;
    const QString partPath = finalPath + QStringLiteral(".part");
    QFile part(partPath);
    if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        result.error = QStringLiteral("Cannot write %1").arg(partPath);
        return result;
    }
    TcpCommandClient client(host, port);
    if (!client.connectToHost(5000)) {
        result.error = client.errorString();
        return result;
    }
    try {
        client.sendAll(encodeFrame({QStringLiteral("UPDATE"), what}));
        qint64 received = 0;
        QElapsedTimer quiet;
        quiet.start();
        // The server's closing of the connection is the only successful way out. An empty chunk
        // without it means that nothing came in this round.
        for (;;) {
            bool closed = false;
            const QByteArray chunk = client.readSome(1 << 16, 1000, &closed);
            if (closed)
                break;
            if (chunk.isEmpty()) {
                if (quiet.elapsed() > 60000) {
                    result.error = QStringLiteral("The update server sent nothing for a minute");
                    return result;
                }
                continue;
            }
            // Restarted with each chunk, so the minute measures silence and not the length of the
            // download.
            quiet.restart();
            received += chunk.size();
            // Tested before writing, so the part file does not grow beyond maxBytes.
            if (received > maxBytes) {
                result.error = QStringLiteral("The update server sent more than %1 bytes").arg(maxBytes);
                return result;
            }
            if (part.write(chunk) != chunk.size()) {
                result.error = QStringLiteral("Cannot write %1").arg(partPath);
                return result;
            }
            if (progress)
                progress(received, 0);
        }
    } catch (const std::exception &e) {
        result.error = QString::fromStdString(e.what());
        return result;
    }
    // close() returns nothing, so error() is asked after it to catch a failure while closing.
    if (!part.flush() || (part.close(), part.error() != QFileDevice::NoError)) {
        result.error = QStringLiteral("Cannot write %1").arg(partPath);
        return result;
    }
    QFile::remove(finalPath);
    if (!QFile::rename(partPath, finalPath)) {
        result.error = QStringLiteral("Cannot rename %1").arg(partPath);
        return result;
    }
    result.ok = true;
    return result;
}

// On failure the result describes the step that failed. If that was the signature, the new archive
// is already in place, so the caller has to go by `ok`.
DownloadResult FetchUpdate(const QString &programFolder, const UpdateSource &source,
                           const DownloadProgress &progress)
{
    const QDir dir(programFolder);
    const QString archive = dir.filePath(QStringLiteral("update"));
    const QString signature = dir.filePath(QStringLiteral("update.sig"));
    QFile::remove(archive);
    QFile::remove(signature);
    // DownloadFile would otherwise continue a leftover signature part and join bytes of two
    // signatures.
    QFile::remove(signature + QStringLiteral(".part"));
    if (!source.tcpHost.trimmed().isEmpty()) {
        const QString host = source.tcpHost.trimmed();
        DownloadResult r = DownloadOverTcp(host, source.tcpPort, QString(), archive,
                                           kMaxArchiveBytes, progress);
        // The signature is limited to 4096 bytes and fetched without the progress function, so the
        // progress shown concerns the archive alone.
        if (r.ok)
            r = DownloadOverTcp(host, source.tcpPort, QStringLiteral("SIG"), signature, 4096);
        return r;
    }
    DownloadResult r = DownloadFile(source.url, dir.filePath(QStringLiteral("update.part")), archive,
                                    progress);
    if (r.ok)
        r = DownloadFile(source.url + QStringLiteral(".sig"), signature + QStringLiteral(".part"),
                         signature);
    return r;
}

} // namespace zarvo::update
