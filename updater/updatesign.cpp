/*
 * Signs and verifies files with libsodium's multi-part signature calls. SignFile and VerifyFile
 * both stream the file through feed into a signing state and then finish it, one creating the
 * signature and the other checking it. Both must keep the same init, update and final sequence, or
 * signatures would stop matching. VerifyFileWith only loads the signature and key from disk and
 * leaves the judgement to VerifyFile.
 */
#include "updater/updatesign.h"

#include <QFile>
#include <QPair>

#include <sodium.h>

namespace zarvo::update {
namespace {

bool ready()
{
    // sodium_init gives 0 the first time, 1 when already initialised and -1 on failure. The static
    // keeps the first answer for the whole process.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

bool feed(crypto_sign_state *state, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    while (!f.atEnd()) {
        // Blocks of 65536 bytes: a 150000-byte file goes in as 65536, 65536 and 18928. Block
        // borders do not affect the signature.
        const QByteArray chunk = f.read(1 << 16);
        // An empty read with an error set must fail, or the signature would cover only part of the
        // file.
        if (chunk.isEmpty() && f.error() != QFileDevice::NoError)
            return false;
        crypto_sign_update(state, reinterpret_cast<const unsigned char *>(chunk.constData()),
                           chunk.size());
    }
    return true;
}

} // namespace

QPair<QByteArray, QByteArray> MakeSigningKeys()
{
    QByteArray pub(kPublicKeyBytes, '\0');
    QByteArray sec(kSecretKeyBytes, '\0');
    if (ready())
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(pub.data()),
                            reinterpret_cast<unsigned char *>(sec.data()));
    return {pub, sec};
}

QByteArray SignFile(const QString &path, const QByteArray &secretKey)
{
    // libsodium reads the key through a bare pointer, so its length has to be checked first.
    if (!ready() || secretKey.size() != kSecretKeyBytes)
        return {};
    crypto_sign_state state;
    crypto_sign_init(&state);
    if (!feed(&state, path))
        return {};
    QByteArray sig(kSignatureBytes, '\0');
    crypto_sign_final_create(&state, reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return sig;
}

bool VerifyFile(const QString &path, const QByteArray &signature, const QByteArray &publicKey,
                QString *why)
{
    const auto fail = [&](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    if (!ready())
        return fail(QStringLiteral("The signature library cannot start"));
    // The lengths are checked before the file is read, and the key comes first, so its message is
    // the one shown when both are missing.
    if (publicKey.size() != kPublicKeyBytes)
        return fail(QStringLiteral("The update key is missing or damaged"));
    if (signature.size() != kSignatureBytes)
        return fail(QStringLiteral("The update has no valid signature"));
    crypto_sign_state state;
    crypto_sign_init(&state);
    if (!feed(&state, path))
        return fail(QStringLiteral("Cannot read %1").arg(path));
    // signature is const, so the writable pointer is taken from a copy.
    QByteArray sig = signature;
    if (crypto_sign_final_verify(&state, reinterpret_cast<unsigned char *>(sig.data()),
                                 reinterpret_cast<const unsigned char *>(publicKey.constData()))
        != 0)
        return fail(QStringLiteral("The update's signature does not match"));
    return true;
}

bool VerifyFileWith(const QString &path, const QString &sigPath, const QString &pubPath,
                    QString *why)
{
    QFile sig(sigPath);
    QFile pub(pubPath);
    // One byte more than needed is requested so that an overlong file is noticed: 65 bytes fail
    // the size check, where a read of 64 would hide the excess. A file that cannot be opened
    // counts as empty and fails there too.
    const QByteArray sigBytes = sig.open(QIODevice::ReadOnly) ? sig.read(kSignatureBytes + 1)
                                                              : QByteArray();
    const QByteArray pubBytes = pub.open(QIODevice::ReadOnly) ? pub.read(kPublicKeyBytes + 1)
                                                              : QByteArray();
    return VerifyFile(path, sigBytes, pubBytes, why);
}

} // namespace zarvo::update
