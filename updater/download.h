#pragma once
// Downloading the update over http(s) with libcurl: certificates checked, an answer of 400 or more
// a failure, resumable (partPath continued by a range request, renamed to finalPath when whole).

#include <QString>

#include <functional>

namespace zarvo::update {

struct DownloadResult {
    bool ok = false;
    long status = 0;    // the HTTP status of the last answer
    QString error;
};

// progress(received, total): total is 0 while unknown.
using DownloadProgress = std::function<void(qint64 received, qint64 total)>;

DownloadResult DownloadFile(const QString &url, const QString &partPath, const QString &finalPath,
                            const DownloadProgress &progress = {});

} // namespace zarvo::update
