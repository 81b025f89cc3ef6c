/*
 * Converts between Unicode text and code page 950 bytes in both directions and checks what happens
 * to input that has no counterpart. Encoding writes "?" for such a character, and decoding writes
 * U+FFFD for bytes that form none. A last test runs long conversions in two threads at once.
 */
#include "common/cp950.h"

#include <QTest>
#include <QThread>

class TestCp950 : public QObject {
    Q_OBJECT

private slots:
    void encode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("ascii") << QStringLiteral("MSG<:>01") << QByteArray("MSG<:>01");
        QTest::newRow("euro") << QStringLiteral("€") << QByteArray::fromHex("A3E1");
        QTest::newRow("system notice") << QStringLiteral("系統提示")
                                       << QByteArray::fromHex("A874B2CEB4A3A5DC");
        // Not in code page 950: one "?" per character, also for a character beyond U+FFFF.
        QTest::newRow("not in the code page") << QStringLiteral("a\u00E9b") << QByteArray("a?b");
        // The character takes two UTF-16 units in a QString, yet it must give a single "?".
        QTest::newRow("beyond bmp") << QString::fromUtf8("x\xF0\x9F\x98\x80y")
                                    << QByteArray("x?y");
        QTest::newRow("lone surrogate") << (QStringLiteral("p") + QChar(0xD800) + u'q')
                                        << QByteArray("p?q");
    }

    void encode()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(toCp950(text), bytes);
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("system notice") << QByteArray::fromHex("A874B2CEB4A3A5DC")
                                       << QStringLiteral("系統提示");
        QTest::newRow("euro") << QByteArray::fromHex("A3E1") << QStringLiteral("€");
        // A lead byte with nothing after it, and a byte that starts no character.
        QTest::newRow("cut pair") << QByteArray::fromHex("41A8")
                                  << QStringLiteral("A\uFFFD");
        // The bad byte is replaced alone; the "B" after it must not be swallowed as the second
        // half of a pair.
        QTest::newRow("bad byte") << QByteArray::fromHex("41FF42")
                                  << QStringLiteral("A\uFFFDB");
    }

    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(fromCp950(bytes), text);
    }

    void longTextsAndThreads()
    {
        // This makes 35,000 characters and 55,000 bytes, enough to go past small fixed buffers and
        // to let both threads overlap.
        const QString text = QString(QStringLiteral("保存提示abc")).repeated(5000);
        QString fromThread;
        QThread *t = QThread::create([&] { fromThread = fromCp950(toCp950(text)); });
        t->start();
        QCOMPARE(fromCp950(toCp950(text)), text);
        // The result of the thread may be read only after this wait.
        t->wait();
        delete t;
        QCOMPARE(fromThread, text);
    }
};

QTEST_GUILESS_MAIN(TestCp950)
#include "test_cp950.moc"
