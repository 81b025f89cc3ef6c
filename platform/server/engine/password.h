#pragma once
// Passwords of the account sets' users.
// The client sends the MD5 text of the password (32 lower-case hex digits of the MD5 of its
// UTF-8 bytes). The database keeps only a salted slow hash of that MD5 text (argon2id, libsodium's
// interactive limits), never the MD5 text itself.

#include <QString>

namespace zarvo {

// MD5 of the password's UTF-8 bytes, 32 lower-case hex digits: what the client sends.
QString md5Text(const QString &password);

// The stored form of an MD5 text (lower-cased first); empty when hashing failed.
QString hashPasswordMd5(const QString &md5);

// True when `md5` (any case) is the MD5 text that `stored` was made from.
bool verifyPasswordMd5(const QString &stored, const QString &md5);

// A hash of a random secret made once per process with the same limits: checking a log-in of an
// unknown user against it costs what a known user's check costs, so the answer's time does not
// tell which user ids exist.
const QString &dummyPasswordHash();

} // namespace zarvo
