/*
 * Turns text into upper-case hex and back with DES on eight-byte blocks. The text is handled as
 * code page 950 bytes, and FoldKey() brings a key string of whatever length to eight bytes.
 * EnCryptStr() fills the last block with zeros, and deCryptStr() cuts at the first zero byte to
 * undo that. Below them, schedule() derives sixteen subkeys and crypt() runs the rounds; the two
 * directions differ only in the order of the subkeys.
 */
#include "common/cipher.h"

#include "common/cp950.h"

#include <QByteArray>

#include <cstdint>

namespace zarvo::des {

namespace {

// Tables of FIPS 46-3; entries are 1-based bit numbers, bit 1 the most significant.
constexpr quint8 kIP[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
// The inverse of kIP: kIP moves bit 58 to place 1, and entry 58 here is 1, which moves it back.
constexpr quint8 kFP[64] = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};
// Widens 32 bits to 48 by using the bits at the edges of each group of four twice, such as 4 and
// 5.
constexpr quint8 kE[48] = {
    32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
    12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
    22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
constexpr quint8 kP[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
// Bits 8, 16, ... 64 do not occur, so the lowest bit of each key byte has no effect on the
// subkeys.
constexpr quint8 kPC1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
    10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
constexpr quint8 kPC2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
    23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
    44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
// The shifts add up to 28, so after sixteen rounds both halves are back where they started.
constexpr quint8 kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
constexpr quint8 kS[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,
     0,  15, 7,  4, 14, 2,  13, 1,  10, 6,  12, 11, 9,  5,  3, 8,
     4,  1,  14, 8, 13, 6,  2,  11, 15, 12, 9,  7,  3,  10, 5, 0,
     15, 12, 8,  2, 4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6, 13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7, 2,  13, 12, 0, 5,  10,
     3,  13, 4,  7,  15, 2,  8,  14, 12, 0, 1,  10, 6,  9, 11, 5,
     0,  14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,  9,  3, 2,  15,
     13, 8,  10, 1,  3,  15, 4,  2,  11, 6, 7,  12, 0,  5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,
     13, 7,  0,  9,  3, 4,  6,  10, 2,  8,  5,  14, 12, 11, 15, 1,
     13, 6,  4,  9,  8, 15, 3,  0,  11, 1,  2,  12, 5,  10, 14, 7,
     1,  10, 13, 0,  6, 9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3, 0,  6,  9,  10, 1,  2, 8, 5,  11, 12, 4,  15,
     13, 8,  11, 5, 6,  15, 0,  3,  4,  7, 2, 12, 1,  10, 14, 9,
     10, 6,  9,  0, 12, 11, 7,  13, 15, 1, 3, 14, 5,  2,  8,  4,
     3,  15, 0,  6, 10, 1,  13, 8,  9,  4, 5, 11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0, 14, 9,
     14, 11, 2,  12, 4,  7,  13, 1,  5,  0,  15, 10, 3,  9, 8,  6,
     4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,  6,  3, 0,  14,
     11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4, 5,  3},
    {12, 1,  10, 15, 9, 2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11,
     10, 15, 4,  2,  7, 12, 9,  5,  6,  1,  13, 14, 0,  11, 3,  8,
     9,  14, 15, 5,  2, 8,  12, 3,  7,  0,  4,  10, 1,  13, 11, 6,
     4,  3,  2,  12, 9, 5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0, 8,  13, 3,  12, 9, 7,  5,  10, 6, 1,
     13, 0,  11, 7,  4,  9, 1,  10, 14, 3,  5, 12, 2,  15, 8, 6,
     1,  4,  11, 13, 12, 3, 7,  14, 10, 15, 6, 8,  0,  5,  9, 2,
     6,  11, 13, 8,  1,  4, 10, 7,  9,  5,  0, 15, 14, 2,  3, 12},
    {13, 2,  8,  4, 6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,
     1,  15, 13, 8, 10, 3,  7,  4,  12, 5,  6,  11, 0,  14, 9,  2,
     7,  11, 4,  1, 9,  12, 14, 2,  0,  6,  10, 13, 15, 3,  5,  8,
     2,  1,  14, 7, 4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11}};

// Picks bits of `in` (width `inBits`, bit 1 = most significant) in the order of `table`.
template <std::size_t N>
quint64 permute(quint64 in, int inBits, const quint8 (&table)[N])
{
    // The first table entry ends up as the highest output bit. For kIP that entry is 58, so the
    // input is shifted right by 64 - 58 = 6 to reach it.
    quint64 out = 0;
    for (std::size_t i = 0; i < N; ++i)
        out = (out << 1) | ((in >> (inBits - table[i])) & 1u);
    return out;
}

// Expects v within 28 bits and n from 1 to 27. The mask drops what moved past bit 27: 0x8000000
// rotated by 1 gives 1.
quint32 rotl28(quint32 v, int n)
{
    return ((v << n) | (v >> (28 - n))) & 0x0FFFFFFFu;
}

using Subkeys = std::array<quint64, 16>;

Subkeys schedule(const Key &key)
{
    quint64 k = 0;
    for (quint8 b : key)
        k = (k << 8) | b;
    const quint64 cd = permute(k, 64, kPC1);
    quint32 c = quint32(cd >> 28) & 0x0FFFFFFFu;
    quint32 d = quint32(cd) & 0x0FFFFFFFu;
    Subkeys sub{};
    for (int i = 0; i < 16; ++i) {
        // The rotations accumulate from round to round, so the subkeys have to be made in this
        // order.
        c = rotl28(c, kShifts[i]);
        d = rotl28(d, kShifts[i]);
        sub[i] = permute((quint64(c) << 28) | d, 56, kPC2);
    }
    return sub;
}

quint32 feistel(quint32 r, quint64 subkey)
{
    const quint64 x = permute(r, 32, kE) ^ subkey;
    quint32 s = 0;
    for (int box = 0; box < 8; ++box) {
        const unsigned six = unsigned(x >> (42 - 6 * box)) & 0x3Fu;
        // The outer two of the six bits choose the row and the inner four the column. For 011011
        // in box 0 the row is 1 and the column 13, so entry 29 gives 5.
        const unsigned row = ((six & 0x20u) >> 4) | (six & 1u);
        const unsigned col = (six >> 1) & 0x0Fu;
        s = (s << 4) | kS[box][row * 16 + col];
    }
    return quint32(permute(s, 32, kP));
}

Block crypt(const Block &in, const Subkeys &sub, bool decrypt)
{
    quint64 v = 0;
    for (quint8 b : in)
        v = (v << 8) | b;
    v = permute(v, 64, kIP);
    quint32 l = quint32(v >> 32);
    quint32 r = quint32(v);
    for (int i = 0; i < 16; ++i) {
        // Running the same rounds with the subkeys from last to first undoes them, so feistel()
        // itself never has to be inverted.
        const quint32 next = l ^ feistel(r, sub[decrypt ? 15 - i : i]);
        l = r;
        r = next;
    }
    // The last round's halves are not swapped: R16 L16 enter the final permutation.
    v = permute((quint64(r) << 32) | l, 64, kFP);
    Block out{};
    for (int i = 7; i >= 0; --i) {
        out[i] = quint8(v & 0xFF);
        v >>= 8;
    }
    return out;
}

} // namespace

Block encryptBlock(const Block &plain, const Key &key)
{
    return crypt(plain, schedule(key), false);
}

Block decryptBlock(const Block &cipher, const Key &key)
{
    return crypt(cipher, schedule(key), true);
}

} // namespace zarvo::des

std::array<quint8, 8> FoldKey(const QString &Key)
{
    std::array<quint8, 8> key{};
    const QByteArray bytes = toCp950(Key);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const qsizetype position = i + 1;
        key[position % 8] = quint8(key[position % 8] + uchar(bytes[i]));
    }
    return key;
}

QString EnCryptStr(const QString &Text, const QString &Key)
{
    using namespace zarvo::des;
    const zarvo::des::Key key = FoldKey(Key);
    QByteArray bytes = toCp950(Text);
    // Nine bytes need (9 + 7) / 8 = 2 blocks and seven zeros; eight bytes need one block and no
    // filling. Empty text still takes one block, so the result has at least 16 hex digits.
    const qsizetype blocks = bytes.isEmpty() ? 1 : (bytes.size() + 7) / 8;
    bytes.append(QByteArray(blocks * 8 - bytes.size(), '\0'));
    QByteArray out;
    out.reserve(blocks * 8);
    for (qsizetype b = 0; b < blocks; ++b) {
        Block block{};
        for (int i = 0; i < 8; ++i)
            block[i] = quint8(bytes[b * 8 + i]);
        const Block enciphered = encryptBlock(block, key);
        out.append(reinterpret_cast<const char *>(enciphered.data()), 8);
    }
    return QString::fromLatin1(out.toHex().toUpper());
}

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    // Not a digit; 0 could not signal this, being a valid value.
    return -1;
}

} // namespace

// Undoes EnCryptStr() under the same key. An empty result can mean empty input, a character that
// is not a hex digit, or text that was empty when enciphered.
QString deCryptStr(const QString &Hex, const QString &Key)
{
    using namespace zarvo::des;
    if (Hex.isEmpty())
        return QString();
    QByteArray bytes;
    bytes.reserve(Hex.size() / 2 + 1);
    for (qsizetype i = 0; i < Hex.size(); i += 2) {
        int value = 0;
        // With an odd number of digits the last one forms a byte alone: "ABC" gives 0xAB and 0x0C.
        const qsizetype end = qMin(i + 2, Hex.size());
        for (qsizetype j = i; j < end; ++j) {
            const int digit = hexDigit(Hex[j]);
            if (digit < 0)
                return QString();
            value = value * 16 + digit;
        }
        bytes.append(char(value));
    }
    // Input that does not fill its last block is completed with zero bytes, so the loop below
    // reads whole blocks only.
    const qsizetype blocks = (bytes.size() + 7) / 8;
    bytes.append(QByteArray(blocks * 8 - bytes.size(), '\0'));
    const zarvo::des::Key key = FoldKey(Key);
    QByteArray plain;
    plain.reserve(bytes.size());
    for (qsizetype b = 0; b < blocks; ++b) {
        Block block{};
        for (int i = 0; i < 8; ++i)
            block[i] = quint8(bytes[b * 8 + i]);
        const Block deciphered = decryptBlock(block, key);
        plain.append(reinterpret_cast<const char *>(deciphered.data()), 8);
    }
    // Removes the zero filling. Text with a zero byte of its own is cut there as well, while text
    // that filled its last block may hold no zero and stays whole.
    const qsizetype zero = plain.indexOf('\0');
    if (zero >= 0)
        plain.truncate(zero);
    return fromCp950(plain);
}
