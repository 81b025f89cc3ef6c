// mkupdate: packs a folder into a signed update archive.
//   mkupdate keygen <secret key file> <update.pub>
//   mkupdate pack <folder> <archive> <secret key file>   (writes <archive> and <archive>.sig)

#include "updater/updatearchive.h"
#include "updater/updatesign.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace {

// QSaveFile collects the bytes in a temporary file and puts it in place in commit(), so a failure
// leaves an earlier file at path as it was. The result of write() is not needed, as commit()
// returns false after a write error.
bool writeFile(const QString &path, const QByteArray &bytes, bool secret = false)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Narrowed to the owner before the first byte is written, so the key's bytes never lie in a
    // file with wider permissions.
    if (secret)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(bytes);
    return f.commit();
}

int fail(const QString &text)
{
    std::fprintf(stderr, "mkupdate: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    using namespace zarvo::update;
    if (args.size() == 3 && args[0] == u"keygen") {
        const auto [pub, sec] = MakeSigningKeys();
        // The secret key goes first: when it can't be saved, the public key is not written.
        if (!writeFile(args[1], sec, true) || !writeFile(args[2], pub))
            return fail(QStringLiteral("cannot write the keys"));
        return 0;
    }
    if (args.size() == 4 && args[0] == u"pack") {
        QFile keyFile(args[3]);
        if (!keyFile.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1").arg(args[3]));
        const QByteArray sec = keyFile.readAll();
        const auto entries = ReadFolderEntries(args[1]);
        if (entries.isEmpty())
            return fail(QStringLiteral("%1 holds no files").arg(args[1]));
        if (!writeFile(args[2], PackUpdateEntries(entries)))
            return fail(QStringLiteral("cannot write %1").arg(args[2]));
        // SignFile is given the path, not the bytes, so the archive has to be committed before
        // this call. The empty result is treated as a failure, and no .sig is written for it.
        const QByteArray sig = SignFile(args[2], sec);
        if (sig.isEmpty() || !writeFile(args[2] + QStringLiteral(".sig"), sig))
            return fail(QStringLiteral("cannot sign %1").arg(args[2]));
        std::printf("%lld files\n", static_cast<long long>(entries.size()));
        return 0;
    }
    return fail(QStringLiteral("usage: mkupdate keygen <secret> <update.pub> | "
                               "mkupdate pack <folder> <archive> <secret>"));
}
