/*
 * Packs, reads and installs update archives. An install checks the whole entry list, inflates each
 * entry into a staging folder and records the coming changes in a journal; then, entry by entry,
 * it renames the old file aside and the staged one into place. Removing the journal is the commit:
 * before it a failure is rolled back, after it just leftovers remain. Since recovery has nothing
 * but the disk to go by, the order of journal, renames, folder syncs and deletions must be kept.
 */
#include "updater/updatearchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zarvo::update {
namespace {

using Bytes = std::string;

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }
// For messages only: bytes that are not valid UTF-8 come out as replacement characters, so the
// result must not be used as a path.
QString shown(const Bytes &b) { return QString::fromUtf8(b.data(), qsizetype(b.size())); }

Bytes join(const Bytes &a, const Bytes &b) { return b.empty() ? a : a + "/" + b; }

// "lib/qt/a.so" gives "lib/qt" and "a.so" gives an empty string, which ends the walk up the
// parents in UnpackUpdateFile.
Bytes parentOf(const Bytes &rel)
{
    const auto cut = rel.rfind('/');
    return cut == Bytes::npos ? Bytes() : rel.substr(0, cut);
}

// A rename or unlink lasts through a power loss only once the folder holding the name is synced;
// syncing the file does not cover it. A folder that cannot be opened is passed over.
void syncDir(const Bytes &dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// By bytes: entry names need not be valid in the locale's encoding, which QDir would need.
void removeTree(const Bytes &path)
{
    ::nftw(path.c_str(),
           [](const char *p, const struct stat *, int, struct FTW *) {
               ::remove(p);
               return 0;   // go on with the rest
           },
           16, FTW_DEPTH | FTW_PHYS);
}

// Creates one level at a time, so "lib/qt" makes lib and then lib/qt. The root must exist, a level
// already there is accepted, and an empty rel does nothing.
void makeDirs(const Bytes &root, const Bytes &rel)
{
    Bytes acc;
    size_t from = 0;
    while (from <= rel.size() && !rel.empty()) {
        const auto cut = rel.find('/', from);
        acc = rel.substr(0, cut);
        const Bytes full = join(root, acc);
        if (::mkdir(full.c_str(), 0755) != 0 && errno != EEXIST)
            throw UpdateError(QStringLiteral("Cannot create folder %1: %2").arg(shown(full), errnoText()));
        if (cut == Bytes::npos)
            break;
        from = cut + 1;
    }
}

// lstat looks at a symlink itself, so a dangling link counts as present and checkTarget can refuse
// it.
bool lexists(const Bytes &path, struct stat *st)
{
    return ::lstat(path.c_str(), st) == 0;
}

// The entry name made a safe relative path, or an error: no absolute, empty, ".", ".." or ":"
// names, no control characters, nothing of the update machinery.
Bytes safeRelative(const Bytes &raw)
{
    Bytes name = raw;
    // Separators are unified first, so the checks below need to know only "/" and "..\x" is caught
    // just like "../x".
    for (char &c : name)
        if (c == '\\')
            c = '/';
    const auto bad = [&](const char *why) {
        return UpdateError(QStringLiteral("Refused entry name \"%1\": %2").arg(shown(raw),
                                                                            QLatin1String(why)));
    };
    if (name.empty())
        throw bad("empty");
    if (name.front() == '/')
        throw bad("absolute");
    if (name.find(':') != Bytes::npos)
        throw bad("drive or stream");
    // The unsigned type keeps UTF-8 bytes from 0x80 up from looking negative and so below 0x20.
    // The journal relies on this check too: it separates its fields by tab and its records by
    // newline.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f)
            throw bad("control character");
    size_t from = 0;
    for (;;) {
        const auto cut = name.find('/', from);
        const Bytes part = name.substr(from, cut == Bytes::npos ? Bytes::npos : cut - from);
        // An empty part comes from a doubled or a trailing slash, as in "lib//a" or "lib/".
        if (part.empty() || part == "." || part == "..")
            throw bad("outside the program folder");
        // Only the first part matters, as the staging and set-aside folders lie directly in the
        // root: ".update-stage/x" is refused, "lib/.update-x" is not.
        if (from == 0 && (part.rfind(".update", 0) == 0 || part == ".running"))
            throw bad("reserved");
        if (cut == Bytes::npos)
            break;
        from = cut + 1;
    }
    return name;
}

// Every existing folder on the way must be a real folder and the target, if present, a regular
// file: a symlink could carry the write outside the program folder.
void checkTarget(const Bytes &root, const Bytes &rel)
{
    size_t from = 0;
    for (;;) {
        const auto cut = rel.find('/', from);
        const Bytes full = join(root, rel.substr(0, cut));
        struct stat st {};
        // Nothing can exist below a missing part, so there is no link to follow and the rest needs
        // no look.
        if (!lexists(full, &st))
            return;
        if (cut == Bytes::npos) {
            if (!S_ISREG(st.st_mode))
                throw UpdateError(QStringLiteral("Refused entry \"%1\": not a regular file there")
                                      .arg(shown(rel)));
            return;
        }
        if (!S_ISDIR(st.st_mode))
            throw UpdateError(QStringLiteral("Refused entry \"%1\": %2 is not a folder")
                                  .arg(shown(rel), shown(full)));
        from = cut + 1;
    }
}

// Inflates Packed into a new file at path; the stream must end exactly with the packed bytes.
qint64 inflateInto(const Bytes &path, const QByteArray &packed, mode_t mode, qint64 *archiveLeft)
{
    if (packed.isEmpty())
        return -1;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw UpdateError(QStringLiteral("Cannot create %1: %2").arg(shown(path), errnoText()));
    z_stream zs {};
    if (inflateInit(&zs) != Z_OK) {
        ::close(fd);
        throw UpdateError(QStringLiteral("Cannot start inflating"));
    }
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    zs.avail_in = uInt(packed.size());
    std::vector<unsigned char> out(kInflateStep);
    qint64 written = 0;
    QString failure;
    int rc = Z_OK;
    while (failure.isEmpty()) {
        zs.next_out = out.data();
        zs.avail_out = uInt(out.size());
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            failure = QStringLiteral("broken packed data");
            break;
        }
        const size_t got = out.size() - zs.avail_out;
        written += qint64(got);
        // Tested before the write, so no byte beyond a limit reaches the disk, however small the
        // packed data. One entry may give 256 MiB, and archiveLeft carries what remains of the 2
        // GiB shared by the whole archive.
        if (written > kMaxEntryBytes || written > *archiveLeft) {
            failure = QStringLiteral("unpacks beyond the size limit");
            break;
        }
        if (got > 0 && ::write(fd, out.data(), got) != ssize_t(got)) {
            failure = errnoText();
            break;
        }
        if (rc == Z_STREAM_END)
            break;
        // Input used up without output or stream end means the rest is missing. A cut stream can
        // also end above as broken data, when inflate makes no progress at all.
        if (zs.avail_in == 0 && got == 0) {
            failure = QStringLiteral("packed data cut short");
            break;
        }
    }
    // The listed size was larger than the stream: a stream of 100 bytes listed as 120 leaves 20
    // here.
    if (failure.isEmpty() && zs.avail_in != 0)
        failure = QStringLiteral("packed size does not match its stream");
    inflateEnd(&zs);
    // fchmod gives the exact mode, which the umask would narrow if it were passed to open. The
    // fsync puts the contents on disk before a rename gives them their final name.
    if (failure.isEmpty() && (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0))
        failure = errnoText();
    ::close(fd);
    if (!failure.isEmpty())
        throw UpdateError(QStringLiteral("Cannot unpack %1: %2").arg(shown(path), failure));
    *archiveLeft -= written;
    return written;
}

struct Entry {
    Bytes rel;
    // Counted from the start of the archive file, so seek() takes it as it is.
    qint64 offset = 0;
    qint64 size = 0;
};

struct JournalFile {
    Bytes rel;
    // Tells undoSwap what to do: true puts the set-aside file back, false deletes the target. It
    // must be found out before the first rename.
    bool hadOld = false;
};

void writeJournal(const Bytes &root, const std::vector<Bytes> &dirs,
                  const std::vector<JournalFile> &files)
{
    // A folder is recorded as "D", tab, path, and a file as "F", tab, 1 or 0, tab, path. The title
    // line has no tab, so RecoverUpdateJournal skips it.
    Bytes text = "zarvo-update-journal 1\n";
    for (const Bytes &d : dirs)
        text += "D\t" + d + "\n";
    for (const JournalFile &f : files)
        text += Bytes("F\t") + (f.hadOld ? "1" : "0") + "\t" + f.rel + "\n";
    // Written under another name, synced and then renamed, so a journal found under its real name
    // is complete.
    const Bytes tmp = join(root, Bytes(kJournal) + ".tmp");
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != ssize_t(text.size()) || ::fsync(fd) != 0) {
        // Taken before close(), which may change errno.
        const QString why = errnoText();
        if (fd >= 0)
            ::close(fd);
        throw UpdateError(QStringLiteral("Cannot write the update journal: %1").arg(why));
    }
    ::close(fd);
    if (::rename(tmp.c_str(), join(root, kJournal).c_str()) != 0)
        throw UpdateError(QStringLiteral("Cannot write the update journal: %1").arg(errnoText()));
    syncDir(root);
}

// Puts every old file back and takes away what the swap added, from the journal's own record.
void undoSwap(const Bytes &root, const std::vector<Bytes> &dirs,
              const std::vector<JournalFile> &files)
{
    const Bytes old = join(root, kOldDir);
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        const Bytes target = join(root, it->rel);
        const Bytes kept = join(old, it->rel);
        struct stat st {};
        // The disk decides, so an undo that was itself interrupted can run again. If no file was
        // set aside, the swap had not reached this entry or it is already restored, and the target
        // is left alone.
        if (it->hadOld) {
            if (lexists(kept, &st))
                ::rename(kept.c_str(), target.c_str());
        } else if (lexists(target, &st)) {
            ::unlink(target.c_str());
        }
    }
    // Parents were recorded first, so going backwards empties the deepest folder first. rmdir
    // leaves a folder that still holds something.
    for (auto it = dirs.rbegin(); it != dirs.rend(); ++it)
        ::rmdir(join(root, *it).c_str());
    // The root is synced before the journal goes, since after that nothing would tell a later
    // start what to restore.
    syncDir(root);
    ::unlink(join(root, kJournal).c_str());
    syncDir(root);
    removeTree(old);
    removeTree(join(root, kStageDir));
}

Bytes rootOf(const QString &Folder)
{
    QString f = Folder;
    // "/opt/app//" becomes "/opt/app", while a lone "/" stays as it is.
    while (f.size() > 1 && (f.endsWith(u'/') || f.endsWith(u'\\')))
        f.chop(1);
    return QFile::encodeName(f).toStdString();
}

} // namespace

bool IsProgramName(const QByteArray &baseName)
{
    static const char *const programs[] = {"zarvoc", "zarvoz", "zarvou", "zarvod", "mkupdate"};
    for (const char *p : programs)
        if (baseName == p)
            return true;
    // A match anywhere in the name also covers versioned libraries such as "libx.so.6".
    return baseName.contains(".so");
}

bool HasUpdateJournal(const QString &Folder)
{
    struct stat st {};
    return lexists(join(rootOf(Folder), kJournal), &st);
}

// Must not run while an install is at work in the same folder, because it deletes the staging and
// set-aside folders even when there is no journal.
bool RecoverUpdateJournal(const QString &Folder)
{
    const Bytes root = rootOf(Folder);
    QFile journal(QFile::decodeName(QByteArray::fromStdString(join(root, kJournal))));
    bool undone = false;
    if (journal.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = journal.readAll().split('\n');
        journal.close();
        std::vector<Bytes> dirs;
        std::vector<JournalFile> files;
        for (const QByteArray &line : lines) {
            const QList<QByteArray> parts = line.split('\t');
            if (parts.size() == 2 && parts[0] == "D")
                dirs.push_back(parts[1].toStdString());
            else if (parts.size() == 3 && parts[0] == "F")
                files.push_back({parts[2].toStdString(), parts[1] == "1"});
        }
        undoSwap(root, dirs, files);
        undone = true;
    }
    ::unlink(join(root, Bytes(kJournal) + ".tmp").c_str());
    // Without a journal these are left from an install stopped before its swap or after its
    // commit; either way the program files do not need them.
    removeTree(join(root, kOldDir));
    removeTree(join(root, kStageDir));
    return undone;
}

QByteArray PackUpdateEntries(const QList<QPair<QByteArray, QByteArray>> &entries)
{
    QByteArray list;
    QByteArray body;
    for (const auto &[name, data] : entries) {
        // compressBound gives the worst case for the buffer; compress2 then sets cap to the real
        // length, to which the array is trimmed.
        uLongf cap = compressBound(uLong(data.size()));
        QByteArray packed(qsizetype(cap), '\0');
        compress2(reinterpret_cast<Bytef *>(packed.data()), &cap,
                  reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), 9);
        packed.resize(qsizetype(cap));
        if (!list.isEmpty())
            list += "\r\n";
        QByteArray shownName = name;
        shownName.replace('/', '\\');
        list += shownName + '|' + QByteArray::number(packed.size());
        body += packed;
    }
    // Five header bytes, the list length in four bytes with the lowest first, the list, then the
    // streams. A list of 300 bytes gives 2c 01 00 00. No offsets are stored, so the streams must
    // follow in list order.
    QByteArray out("\x03kwb\x01", 5);
    const qint32 l = qint32(list.size());
    for (int i = 0; i < 4; ++i)
        out += char((l >> (8 * i)) & 0xff);
    return out + list + body;
}

QList<QPair<QByteArray, QByteArray>> ReadFolderEntries(const QString &Folder)
{
    QList<QPair<QByteArray, QByteArray>> out;
    const QDir root(Folder);
    QDirIterator it(Folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QByteArray name = QFile::encodeName(root.relativeFilePath(path));
        name.replace('/', '\\');
        out.append({name, f.readAll()});
    }
    // Folder order depends on the file system; sorting by name gives the same files the same order
    // everywhere.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace zarvo::update

using namespace zarvo::update;

// Splits at the first separator, as TextAfter does: "a|b|c" gives "a" here and "b|c" there. Both
// answer an empty string when the separator is missing.
QString TextBefore(const QString &Text, const QString &Sep)
{
    const qsizetype at = Text.indexOf(Sep);
    return at < 0 ? QString() : Text.left(at);
}

QString TextAfter(const QString &Text, const QString &Sep)
{
    const qsizetype at = Text.indexOf(Sep);
    return at < 0 ? QString() : Text.mid(at + Sep.size());
}

int UnpackEntry(const QString &FileName, const QByteArray &Packed)
{
    if (Packed.isEmpty())
        return -1;
    const Bytes target = QFile::encodeName(FileName).toStdString();
    if (!QDir().mkpath(QFileInfo(FileName).path()))
        throw UpdateError(QStringLiteral("Cannot create the folder of %1").arg(FileName));
    // Placed beside the target so that the rename replaces it in one step; until then the old file
    // stays whole.
    const Bytes tmp = target + ".unpacking";
    // Without a slash rfind gives npos, and adding 1 wraps to 0, which takes the whole name.
    const QByteArray base = QByteArray::fromStdString(target.substr(target.rfind('/') + 1));
    qint64 left = kMaxArchiveBytes;
    qint64 size = 0;
    try {
        size = inflateInto(tmp, Packed, IsProgramName(base) ? 0755 : 0644, &left);
    } catch (...) {
        ::unlink(tmp.c_str());
        throw;
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        const QString why = errnoText();
        ::unlink(tmp.c_str());
        throw UpdateError(QStringLiteral("Cannot replace %1: %2").arg(FileName, why));
    }
    // The entry limit of 256 MiB keeps the size within an int.
    return int(size);
}

int UnpackUpdateFile(const QString &Folder, const QString &Archive, const SwapHook &hook)
{
    QFile file(Archive);
    if (!file.exists())
        return 0;
    if (!file.open(QIODevice::ReadOnly))
        throw UpdateError(QStringLiteral("Cannot open %1: %2").arg(Archive, file.errorString()));
    const qint64 total = file.size();
    if (total < 5)
        return 0;
    const QByteArray head = file.read(5);
    int answer = 0;
    if (quint8(head[0]) != 3 || head.mid(1, 3) != "kwb")
        answer = -1;
    if (quint8(head[4]) != 1)
        answer = -2;
    if (answer != 0)
        return answer;

    const QByteArray lRaw = file.read(4);
    if (lRaw.size() != 4)
        throw UpdateError(QStringLiteral("The update archive is cut short"));
    // Each byte passes through quint8, as a signed char from 0x80 up would fill the higher bits
    // with ones. A length with its top bit set turns negative and is refused below.
    const qint32 l = qint32(quint32(quint8(lRaw[0])) | quint32(quint8(lRaw[1])) << 8
                            | quint32(quint8(lRaw[2])) << 16 | quint32(quint8(lRaw[3])) << 24);
    // The 9 is the header plus the length field; the sum is made in 64 bits so that a length near
    // the int limit cannot overflow.
    if (l < 0 || 9 + qint64(l) > total)
        throw UpdateError(QStringLiteral("The update archive's entry list is longer than the file"));
    const QByteArray list = file.read(l);

    // Every entry is checked before anything is unpacked.
    QList<QByteArray> lines = l == 0 ? QList<QByteArray>() : list.split('\n');
    // Drops the empty piece after a closing newline. An empty line elsewhere stays and fails for
    // want of a "|".
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    std::vector<Entry> entries;
    std::set<Bytes> seen;
    const Bytes root = rootOf(Folder);
    // With a list of 300 bytes and packed sizes 100 and 50, the entries start at 309 and 409.
    qint64 offset = 9 + qint64(l);
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype bar = line.indexOf('|');
        if (bar < 0)
            throw UpdateError(QStringLiteral("Entry line without \"|\": %1").arg(QString::fromUtf8(line)));
        bool ok = false;
        qint64 size = line.mid(bar + 1).trimmed().toLongLong(&ok);
        if (!ok)
            size = 0;
        const Bytes rel = safeRelative(line.left(bar).toStdString());
        if (size <= 0)
            throw UpdateError(QStringLiteral("Entry %1 has no packed data").arg(shown(rel)));
        // Subtracting avoids the overflow that offset + size could give for a huge listed size.
        if (size > total - offset)
            throw UpdateError(QStringLiteral("Entry %1 reaches beyond the archive").arg(shown(rel)));
        // Compared after safeRelative, so "lib\a" and "lib/a" count as the same. Two such entries
        // would share one staged file and one set-aside place.
        if (!seen.insert(rel).second)
            throw UpdateError(QStringLiteral("Entry %1 appears twice").arg(shown(rel)));
        checkTarget(root, rel);
        entries.push_back({rel, offset, size});
        offset += size;
    }
    if (entries.empty())
        return 0;

    // An earlier unfinished swap is undone first, so that the checks for existing files below see
    // the restored folder and staging starts empty.
    RecoverUpdateJournal(Folder);
    const Bytes stage = join(root, kStageDir);
    const Bytes old = join(root, kOldDir);
    try {
        makeDirs(root, kStageDir);
        makeDirs(root, kOldDir);
        qint64 left = kMaxArchiveBytes;
        for (const Entry &e : entries) {
            makeDirs(stage, parentOf(e.rel));
            // The set-aside folders are made now, so the swap itself needs only a rename for each
            // old file.
            makeDirs(old, parentOf(e.rel));
            file.seek(e.offset);
            const QByteArray packed = file.read(e.size);
            if (packed.size() != e.size)
                throw UpdateError(QStringLiteral("The update archive is cut short"));
            const QByteArray base = QByteArray::fromStdString(e.rel.substr(e.rel.rfind('/') + 1));
            inflateInto(join(stage, e.rel), packed, IsProgramName(base) ? 0755 : 0644, &left);
        }
    } catch (...) {
        // No program file has been moved yet and there is no journal, so removing the two work
        // folders is enough.
        removeTree(stage);
        removeTree(old);
        throw;
    }
    syncDir(stage);

    // The folders the swap creates and the files it replaces, recorded before the first rename.
    std::vector<Bytes> dirs;
    std::vector<JournalFile> files;
    std::set<Bytes> dirSeen;
    for (const Entry &e : entries) {
        // For "lib/qt/a.so" the chain is "lib/qt", "lib" and is walked backwards, so mkdir later
        // finds each parent in place. Only missing folders are recorded, because undoSwap removes
        // what is listed.
        std::vector<Bytes> chain;
        for (Bytes p = parentOf(e.rel); !p.empty(); p = parentOf(p))
            chain.push_back(p);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            struct stat st {};
            if (!dirSeen.count(*it) && !lexists(join(root, *it), &st)) {
                dirs.push_back(*it);
                dirSeen.insert(*it);
            }
        }
        struct stat st {};
        files.push_back({e.rel, lexists(join(root, e.rel), &st)});
    }
    try {
        writeJournal(root, dirs, files);
    } catch (...) {
        // The swap has not begun, so this just clears the temporary journal and the work folders.
        RecoverUpdateJournal(Folder);
        throw;
    }

    // Two steps for each entry, counted even when there is no old file to set aside: three entries
    // use 0 to 5 and the call after the commit gets 6.
    int step = 0;
    try {
        for (const Bytes &d : dirs)
            if (::mkdir(join(root, d).c_str(), 0755) != 0)
                throw UpdateError(QStringLiteral("Cannot create folder %1: %2").arg(shown(d), errnoText()));
        for (const JournalFile &f : files) {
            const Bytes target = join(root, f.rel);
            if (hook)
                hook(step);
            ++step;
            if (f.hadOld && ::rename(target.c_str(), join(old, f.rel).c_str()) != 0)
                throw UpdateError(QStringLiteral("Cannot set aside %1: %2").arg(shown(f.rel), errnoText()));
            if (hook)
                hook(step);
            ++step;
            if (::rename(join(stage, f.rel).c_str(), target.c_str()) != 0)
                throw UpdateError(QStringLiteral("Cannot install %1: %2").arg(shown(f.rel), errnoText()));
        }
        syncDir(root);
    } catch (...) {
        // An exception from the hook lands here too and is rolled back like a failed rename.
        undoSwap(root, dirs, files);
        throw;
    }
    // Commit: with the journal gone the new set stands; what is left is only clean-up.
    ::unlink(join(root, kJournal).c_str());
    // This must be on disk before the old files are deleted. If the journal came back after a
    // crash, recovery would delete the added files but find no old ones to restore.
    syncDir(root);
    // A throw from here on no longer undoes anything: the new set stays, and the work folders wait
    // for the next RecoverUpdateJournal.
    if (hook)
        hook(step);
    removeTree(old);
    removeTree(stage);
    return int(lines.size());
}
