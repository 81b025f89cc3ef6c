/*
 * Feeds arbitrary bytes to UnpackUpdateFile as an update archive and judges the outcome by
 * comparing snapshots of whole folders. One static fixture holds a small program folder, a folder
 * beside it and the archive's path; it outlives the calls, so each call has to leave the program
 * folder in its starting state. After a refused or foreign archive the comparison itself proves
 * that state, while an install is followed by reset(). A broken rule prints its reason and aborts,
 * which libFuzzer and the plain driver both notice.
 */
#include "updater/fuzz/fuzz_updatearchive.h"
#include "updater/updatearchive.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <sys/stat.h>

namespace {

using Snapshot = QMap<QString, QByteArray>;

// Maps each relative path to its octal mode, a ':' and the link target or file bytes, so a changed
// permission or a file turned into a link is seen too. A file of mode 0644 holding "old a" gives
// "100644:old a".
Snapshot snapshot(const QString &folder)
{
    Snapshot out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir root(folder);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = root.relativeFilePath(path);
        if (name == u".running")
            continue;
        // lstat describes the link itself; with stat, linkdir would look like a folder and the
        // link branch would never be taken.
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        QByteArray v = QByteArray::number(st.st_mode, 8) + ':';
        if (S_ISLNK(st.st_mode)) {
            v += QFile::encodeName(QFile::symLinkTarget(path));
        } else if (S_ISREG(st.st_mode)) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                v += f.readAll();
        }
        out.insert(name, v);
    }
    return out;
}

// Aborts on failure, because a half-built fixture would make the later comparisons meaningless.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::abort();
}

// By bytes: installed names need not be valid UTF-8, which QDir would need.
void removeTree(const QString &path)
{
    ::nftw(QFile::encodeName(path).constData(),
           [](const char *p, const struct stat *, int, struct FTW *) {
               ::remove(p);
               // Zero keeps the walk going after a failed removal. FTW_DEPTH brings the contents
               // before their folder, and FTW_PHYS stops the walk from following linkdir into the
               // outside folder.
               return 0;
           },
           16, FTW_DEPTH | FTW_PHYS);
}

[[noreturn]] void finding(const char *what)
{
    std::fprintf(stderr, "fuzz_updatearchive: %s\n", what);
    std::abort();
}

struct Fixture {
    // Declared first because the paths below are built from it.
    QTemporaryDir tmp;
    QString prog = tmp.filePath(QStringLiteral("prog"));
    QString outside = tmp.filePath(QStringLiteral("outside"));
    QString archive = tmp.filePath(QStringLiteral("update"));
    Snapshot progBefore;
    Snapshot outsideBefore;

    ~Fixture() { removeTree(prog); }
    Fixture()
    {
        writeFile(outside + QStringLiteral("/secret"), "keep");
        reset();
        outsideBefore = snapshot(outside);
    }
    void reset()
    {
        removeTree(prog);
        writeFile(prog + QStringLiteral("/a.txt"), "old a");
        writeFile(prog + QStringLiteral("/sub/b.dat"), "old b");
        // A way out of the program folder: writing to linkdir/secret through this link would
        // change outside/secret.
        QFile::link(outside, prog + QStringLiteral("/linkdir"));
        progBefore = snapshot(prog);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Fixture fx;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    writeFile(fx.archive, bytes);
    int answer = 0;
    bool refused = false;
    try {
        answer = UnpackUpdateFile(fx.prog, fx.archive);
    } catch (const UpdateError &) {
        refused = true;
    }
    if (snapshot(fx.outside) != fx.outsideBefore)
        finding("a file outside the program folder changed");
    const Snapshot after = snapshot(fx.prog);
    if (refused || answer <= 0) {
        if (after != fx.progBefore) {
            // A new path is listed here too: value() gives an empty array for an unknown key, and
            // a snapshot value holds at least the mode and ':'.
            for (auto it = after.cbegin(); it != after.cend(); ++it)
                if (fx.progBefore.value(it.key()) != it.value())
                    std::fprintf(stderr, "changed: %s\n", qPrintable(it.key()));
            for (auto it = fx.progBefore.cbegin(); it != fx.progBefore.cend(); ++it)
                if (!after.contains(it.key()))
                    std::fprintf(stderr, "gone: %s\n", qPrintable(it.key()));
            finding(refused ? "a refused archive changed the program folder"
                            : "a foreign archive changed the program folder");
        }
        return 0;
    }
    // Installed: nothing of the update machinery stays.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (it.key().startsWith(u".update"))
            finding("the update machinery stayed behind");
    fx.reset();
    return 0;
}
