#pragma once
// Signed updates: a detached Ed25519 signature (the pre-hashed form, so a large archive is
// streamed rather than held in memory) beside the archive, checked against update.pub, the
// public key installed with the programs. An archive that fails is never unpacked.

#include <QByteArray>
#include <QPair>
#include <QString>

namespace zarvo::update {

constexpr int kPublicKeyBytes = 32;
constexpr int kSecretKeyBytes = 64;
constexpr int kSignatureBytes = 64;

// A new key pair (public, secret).
QPair<QByteArray, QByteArray> MakeSigningKeys();
// The signature of the file's bytes; empty when the file cannot be read or the key is bad.
QByteArray SignFile(const QString &path, const QByteArray &secretKey);
// True when signature is the file's under publicKey; otherwise false and why says so.
bool VerifyFile(const QString &path, const QByteArray &signature, const QByteArray &publicKey,
                QString *why = nullptr);
// The same with the signature and key read from files (update.sig, update.pub).
bool VerifyFileWith(const QString &path, const QString &sigPath, const QString &pubPath,
                    QString *why = nullptr);

} // namespace zarvo::update
