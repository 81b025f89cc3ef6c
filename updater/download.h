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

// The own update server over TCP: one command frame "UPDATE" (P2 "SIG" asks for the signature),
// answered by raw bytes until the server closes. Written to finalPath + ".part", renamed when the
// server has closed; more than maxBytes, or a minute without a byte, is a failure.
DownloadResult DownloadOverTcp(const QString &host, int port, const QString &what,
                               const QString &finalPath, qint64 maxBytes,
                               const DownloadProgress &progress = {});

// Where an update comes from: the own update server when tcpHost is set, else the address.
struct UpdateSource {
    QString url;
    QString tcpHost;
    int tcpPort = 8600;
};

// Fetches "update" and its signature "update.sig" into the program folder (address + ".sig" over
// http, "UPDATE<:>SIG" over TCP). An older update and signature go first, so that a signature
// never pairs with another archive; an http download continues update.part.
DownloadResult FetchUpdate(const QString &programFolder, const UpdateSource &source,
                           const DownloadProgress &progress = {});

} // namespace zarvo::update
