/*
 * Checks the DES block functions against known answers, then the layers built on them: folding a
 * text key into 8 bytes, and turning text into upper-case hex and back. Text passes through code
 * page 950 bytes, is filled with zero bytes to whole 8-byte blocks, and comes out as 16 hex digits
 * per block. Decryption reverses these steps and ends the text at the first zero byte. Several
 * tests pin down side effects of this scheme, such as different keys that give the same result, so
 * a change to folding or padding shows up here.
 */
#include "common/cipher.h"

#include <QTest>

using zarvo::des::Block;
using zarvo::des::Key;

Q_DECLARE_METATYPE(QByteArray)

namespace {

// The hex text must give at least 8 bytes, since the loop reads raw[0] to raw[7]; further bytes
// are ignored.
std::array<quint8, 8> bytes8(const QByteArray &hex)
{
    const QByteArray raw = QByteArray::fromHex(hex);
    std::array<quint8, 8> out{};
    for (int i = 0; i < 8; ++i)
        out[i] = quint8(raw[i]);
    return out;
}

QByteArray hexOf(const Block &b)
{
    return QByteArray(reinterpret_cast<const char *>(b.data()), 8).toHex().toUpper();
}

} // namespace

class TestCipher : public QObject {
    Q_OBJECT

private slots:
    void desKnownAnswers_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("cipher");
        // Worked example of the standard's key schedule and rounds.
        QTest::newRow("worked example") << QByteArray("133457799BBCDFF1")
                                        << QByteArray("0123456789ABCDEF")
                                        << QByteArray("85E813540F0AB405");
        // ECB example of the modes-of-operation standard ("Now is t").
        QTest::newRow("ecb example") << QByteArray("0123456789ABCDEF")
                                     << QByteArray("4E6F772069732074")
                                     << QByteArray("3FA40E8A984D4815");
        QTest::newRow("to zero") << QByteArray("0E329232EA6D0D73")
                                 << QByteArray("8787878787878787")
                                 << QByteArray("0000000000000000");
        // Variable-plaintext known answers under the all-parity key.
        QTest::newRow("vp bit 1") << QByteArray("0101010101010101")
                                  << QByteArray("8000000000000000")
                                  << QByteArray("95F8A5E5DD31D900");
        QTest::newRow("vp bit 2") << QByteArray("0101010101010101")
                                  << QByteArray("4000000000000000")
                                  << QByteArray("DD7F121CA5015619");
    }

    void desKnownAnswers()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, cipher);
        const Block enciphered = zarvo::des::encryptBlock(bytes8(plain), bytes8(key));
        QCOMPARE(hexOf(enciphered), cipher);
        // Decrypts the block just produced, which by now is known to equal the expected cipher, so
        // both directions are tied to the same published answer.
        QCOMPARE(hexOf(zarvo::des::decryptBlock(enciphered, bytes8(key))), plain.toUpper());
    }

    void parityBitsAreIgnored()
    {
        // The two keys differ only in the lowest bit of some bytes, for example 13 against 12 and
        // F1 against F0. DES drops that bit from each key byte.
        const Block plain = bytes8("0123456789ABCDEF");
        QCOMPARE(hexOf(zarvo::des::encryptBlock(plain, bytes8("133457799BBCDFF1"))),
                 hexOf(zarvo::des::encryptBlock(plain, bytes8("123456789ABCDEF0"))));
    }

    void foldKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("folded");
        QTest::newRow("empty") << QString() << QByteArray("0000000000000000");
        // Counting from 1, the character at position p is added to byte p mod 8. The five letters
        // land in bytes 1 to 5 as 51 57 45 44 54, and bytes 0, 6 and 7 stay zero.
        QTest::newRow("announcement key") << QStringLiteral("QWEDT")
                                          << QByteArray("0051574544540000");
        // Positions 8 and 16 go to byte 0; 1, 9 and 17 to byte 1, wrapping at 256.
        QTest::newRow("wraps") << QStringLiteral("zaaaaaaazaaaaaaaz")
                               << QByteArray("C26EC2C2C2C2C2C2");
    }

    void foldKey()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, folded);
        // FoldKey() takes any length: short keys leave zero bytes, long ones add several
        // characters into the same byte. In the "wraps" row, three "z" give 3 * 122 = 366, kept as
        // 110 (6E), and two "a" give 194 (C2).
        const std::array<quint8, 8> k = FoldKey(key);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(k.data()), 8).toHex().toUpper(),
                 folded);
    }

    void textUsesFoldedKeyAndZeroPadding()
    {
        // "AB" padded with six zero bytes under the folded "QWEDT".
        Block block{};
        block[0] = 'A';
        block[1] = 'B';
        const QString expected =
            QString::fromLatin1(hexOf(zarvo::des::encryptBlock(block, FoldKey("QWEDT"))));
        QCOMPARE(EnCryptStr(QStringLiteral("AB"), QStringLiteral("QWEDT")), expected);
        QCOMPARE(EnCryptStr(QString(), QString()),
                 QString::fromLatin1(hexOf(zarvo::des::encryptBlock(Block{}, Key{}))));
    }

    // The length is 16 digits for each started block of 8 bytes, with one block as the minimum.
    // Exactly 8 bytes get no extra padding block, while 9 bytes need two blocks and give 32
    // digits.
    void lengths_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("digits");
        QTest::newRow("empty") << QString() << 16;
        QTest::newRow("1 byte") << QStringLiteral("a") << 16;
        QTest::newRow("8 bytes") << QStringLiteral("12345678") << 16;
        QTest::newRow("9 bytes") << QStringLiteral("123456789") << 32;
        // Length is counted in code page 950 bytes, not characters: four characters of two bytes
        // fill one block, and one more letter starts a second.
        QTest::newRow("cp950 two bytes each") << QStringLiteral("系統提示") << 16;
        QTest::newRow("cp950 nine bytes") << QStringLiteral("系統提示a") << 32;
    }

    void lengths()
    {
        QFETCH(QString, text);
        QFETCH(int, digits);
        const QString hex = EnCryptStr(text, QStringLiteral("QWEDT"));
        QCOMPARE(hex.size(), digits);
        QCOMPARE(hex, hex.toUpper());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("empty") << QString() << QStringLiteral("QWEDT");
        QTest::newRow("adapters") << QStringLiteral("001122AABBCC-0A0B0C0D0E0F-")
                                  << QStringLiteral("QWEDT");
        QTest::newRow("password") << QStringLiteral("s3cr3t pass!") << QStringLiteral("AB");
        QTest::newRow("chinese") << QStringLiteral("系統提示：保存") << QStringLiteral("鍵");
        QTest::newRow("empty key") << QStringLiteral("abcdefghijklmnop") << QString();
        QTest::newRow("long key") << QStringLiteral("x") << QStringLiteral("a long key text 123");
    }

    // A text survives the trip if code page 950 has all its characters and it contains no zero
    // byte; the rows keep to both conditions.
    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QCOMPARE(deCryptStr(EnCryptStr(text, key), key), text);
    }

    void wrongKeyDoesNotGiveTheText()
    {
        const QString hex = EnCryptStr(QStringLiteral("secret"), QStringLiteral("QWEDT"));
        // "T" is 54 and "V" is 56 in hex, so the fifth key byte differs in a bit that DES does
        // use.
        QVERIFY(deCryptStr(hex, QStringLiteral("QWEDV")) != QStringLiteral("secret"));
        // "U" differs from "T" only in the parity bit of its byte, which DES ignores.
        QCOMPARE(deCryptStr(hex, QStringLiteral("QWEDU")), QStringLiteral("secret"));
    }

    // Padding bytes are zero too, so decryption cannot tell them from a zero inside the text and
    // stops at the first one. The "cd" is enciphered but never comes back.
    void zeroByteCutsTheText()
    {
        const QString text = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
        QCOMPARE(deCryptStr(EnCryptStr(text, QStringLiteral("k")), QStringLiteral("k")),
                 QStringLiteral("ab"));
    }

    void keysFoldingAlikeEncipherAlike()
    {
        // Positions 1 and 9 both add to byte 1.
        const QString a = QStringLiteral("A1234567B");
        const QString b = QStringLiteral("B1234567A");
        QCOMPARE(FoldKey(a), FoldKey(b));
        QCOMPARE(EnCryptStr(QStringLiteral("text"), a), EnCryptStr(QStringLiteral("text"), b));
    }

    void hexInput_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("expected");
        const QString upper = EnCryptStr(QStringLiteral("hello"), QStringLiteral("QWEDT"));
        QTest::newRow("upper") << upper << QStringLiteral("hello");
        QTest::newRow("lower") << upper.toLower() << QStringLiteral("hello");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("G") << QStringLiteral("G") << QString();
        // Replaces one digit and keeps the length at 16, so the row fails on the character and not
        // on the length. One bad character rejects the whole input, with no partial text.
        QTest::newRow("G inside") << upper.left(8) + QLatin1Char('G') + upper.mid(9) << QString();
        QTest::newRow("blank") << upper + QLatin1Char(' ') << QString();
    }

    void hexInput()
    {
        QFETCH(QString, hex);
        QFETCH(QString, expected);
        QCOMPARE(deCryptStr(hex, QStringLiteral("QWEDT")), expected);
    }

    void oddLengthReadsLastDigitAlone()
    {
        // "ABC" is the bytes AB 0C, padded with zero bytes to one block.
        const QString key = QStringLiteral("QWEDT");
        const QString abc = EnCryptStr(QStringLiteral("abc"), key);
        QCOMPARE(abc.size(), 16);
        QCOMPARE(deCryptStr(QStringLiteral("ABC"), key), deCryptStr(QStringLiteral("AB0C"), key));
        QCOMPARE(deCryptStr(QStringLiteral("AB0C"), key),
                 deCryptStr(QStringLiteral("AB0C000000000000"), key));
        // A text whose last block lost trailing zero digits still comes back.
        QString cut = abc;
        // Mimics a sender that drops zero digits at the end. If an odd number of digits remains,
        // one zero is put back below, because a lone last digit is read as the low half of its
        // byte: "A" would become 0A and not A0.
        while (cut.endsWith(QLatin1Char('0')))
            cut.chop(1);
        QCOMPARE(deCryptStr(cut.size() % 2 ? cut + QLatin1Char('0') : cut, key),
                 QStringLiteral("abc"));
    }
};

QTEST_GUILESS_MAIN(TestCipher)
#include "test_cipher.moc"
