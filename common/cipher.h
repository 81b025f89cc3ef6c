#pragma once
// The reversible text cipher: DES (FIPS 46-3) on each 8-byte block of the text's code page 950
// bytes, zero-padded, written as upper-case hexadecimal. Safe on any thread.

#include <QString>
#include <QtGlobal>

#include <array>

// Enciphered text, 16 hexadecimal digits per 8-byte block (an empty text gives one zero block).
QString EnCryptStr(const QString &Text, const QString &Key);
// Deciphered text cut at its first zero byte; "" when Hex is empty or not hexadecimal.
QString deCryptStr(const QString &Hex, const QString &Key);
// The DES key folded from the key text: byte (i mod 8) += code-page byte at 1-based position i.
std::array<quint8, 8> FoldKey(const QString &Key);

namespace zarvo::des {

using Block = std::array<quint8, 8>;
using Key = std::array<quint8, 8>;

// One block under DES; byte 0 holds bits 1..8, most significant bit first.
Block encryptBlock(const Block &plain, const Key &key);
Block decryptBlock(const Block &cipher, const Key &key);

} // namespace zarvo::des
