/*
 * Turns a password into MD5 text and that text into an argon2id string for storing, and checks an
 * MD5 text against such a string. Hashing and checking both trim and lower-case the MD5 text
 * first; a change to one without the other would make stored hashes fail.
 */
#include "platform/server/engine/password.h"

#include <QCryptographicHash>

#include <sodium.h>

namespace zarvo {

namespace {

bool sodiumReady()
{
    // sodium_init gives 0 the first time, 1 when it was done before and -1 on failure; the static
    // keeps the first answer for the process.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

QString md5Text(const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString hashPasswordMd5(const QString &md5)
{
    if (!sodiumReady())
        return QString();
    const QByteArray secret = md5.trimmed().toLower().toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_argon2id_str(out, secret.constData(), quint64(secret.size()),
                                   crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE,
                                   crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE) != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool verifyPasswordMd5(const QString &stored, const QString &md5)
{
    if (!sodiumReady() || stored.isEmpty())
        return false;
    const QByteArray hash = stored.toLatin1();
    // STRBYTES counts the closing zero, so a text this long cannot be a libsodium hash.
    if (hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray secret = md5.trimmed().toLower().toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), secret.constData(),
                                    quint64(secret.size())) == 0;
}

const QString &dummyPasswordHash()
{
    static const QString hash = [] {
        if (!sodiumReady())
            return QString();
        unsigned char secret[16];
        randombytes_buf(secret, sizeof secret);
        return hashPasswordMd5(
            QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(secret), sizeof secret)
                                    .toHex()));
    }();
    return hash;
}

} // namespace zarvo
