#pragma once
// The update archive: a "kwb" header, a list of "name|packed size" lines and one zlib stream per
// entry. Unpacking never leaves a half-updated program folder: every entry is first inflated into
// a staging folder inside the program folder, then swapped in by rename(2) under a journal that
// the next start finishes or undoes after a crash.

#include "common/runninglock.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <stdexcept>

// Raised for an archive that cannot be installed; the program folder is as it was.
class UpdateError : public std::runtime_error {
public:
    explicit UpdateError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

namespace zarvo::update {

constexpr qint64 kMaxEntryBytes = qint64(256) << 20;
constexpr qint64 kMaxArchiveBytes = qint64(2) << 30;
constexpr int kInflateStep = 16534;

// Folders and files of the update machinery inside the program folder.
inline const char *const kStageDir = ".update-stage";
inline const char *const kOldDir = ".update-old";
inline const char *const kJournal = zarvo::kUpdateJournalName;

// Called before each rename of the swap (step 0, 1, ...) and once after the commit with the
// number of renames; tests throw or exit here to prove the folder is never left mixed.
using SwapHook = std::function<void(int step)>;

// Archive bytes for the given entries (names with "\" or "/" separators, unpacked contents).
QByteArray PackUpdateEntries(const QList<QPair<QByteArray, QByteArray>> &entries);
// Every regular file under Folder, names relative to it with "\" separators, sorted.
QList<QPair<QByteArray, QByteArray>> ReadFolderEntries(const QString &Folder);

// True when a file name (its last path part) is a program: mode 0755 instead of 0644.
bool IsProgramName(const QByteArray &baseName);

// Finishes what a killed install left: undoes a swap whose journal is still there and removes
// leftover staging folders. Answers true when a journal was undone.
bool RecoverUpdateJournal(const QString &Folder);
bool HasUpdateJournal(const QString &Folder);

} // namespace zarvo::update

// The number of entries installed; 0 when the archive does not exist or has fewer than 5 bytes;
// -1 when the magic is not "kwb"; -2 when the version is not 1 (-2 wins). Raises UpdateError
// for a hostile or broken archive or a failed swap; the folder then stays as it was.
int UnpackUpdateFile(const QString &Folder, const QString &Archive,
                     const zarvo::update::SwapHook &hook = {});
// Inflates one entry into FileName (replaced by rename); its size, or -1 when Packed is empty.
int UnpackEntry(const QString &FileName, const QByteArray &Packed);
QString TextBefore(const QString &Text, const QString &Sep);
QString TextAfter(const QString &Text, const QString &Sep);
