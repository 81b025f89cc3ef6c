/*
 * Turns raw adapter addresses into one text and checks each rule of that conversion: upper-case
 * hex, a dash after every address, one special address left out, and an empty text on failure or
 * overflow. The table test injects its lists through zarvo::setAdapterSource(), and cleanup()
 * clears that source after each row. The last test therefore sees the machine's own adapters and
 * compares them with what the kernel lists.
 */
#include "common/adapter.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTest>

#include <net/if.h>

using AdapterList = std::optional<QVector<QByteArray>>;
// Lets a data column hold the optional list, so a failed system call (no value) stays distinct
// from a successful call that found no adapter (an empty list).
Q_DECLARE_METATYPE(AdapterList)

class TestAdapter : public QObject {
    Q_OBJECT

    static QByteArray mac(const char *hex) { return QByteArray::fromHex(hex); }

private slots:
    void cleanup() { zarvo::setAdapterSource({}); }

    void addressText_data()
    {
        QTest::addColumn<AdapterList>("adapters");
        QTest::addColumn<QString>("text");
        QTest::newRow("two adapters")
            << AdapterList(QVector<QByteArray>{mac("001122aabbcc"), mac("0a0b0c0d0e0f")})
            << QStringLiteral("001122AABBCC-0A0B0C0D0E0F-");
        // The left-out address adds neither digits nor a dash, so alone it gives an empty text.
        QTest::newRow("only the skipped address")
            << AdapterList(QVector<QByteArray>{mac("005345000000")}) << QString();
        QTest::newRow("skipped address among others")
            << AdapterList(QVector<QByteArray>{mac("0000000000a1"), mac("005345000000"),
                                               mac("0000000000a2")})
            << QStringLiteral("0000000000A1-0000000000A2-");
        QTest::newRow("address length 0")
            << AdapterList(QVector<QByteArray>{QByteArray()}) << QStringLiteral("-");
        QTest::newRow("long address")
            << AdapterList(QVector<QByteArray>{mac("0102030405060708")})
            << QStringLiteral("0102030405060708-");
        QTest::newRow("system call failed") << AdapterList() << QString();
        QTest::newRow("no adapter") << AdapterList(QVector<QByteArray>{}) << QString();
        QTest::newRow("eight adapters fit")
            << AdapterList(QVector<QByteArray>(8, mac("a1"))) << QStringLiteral("A1-").repeated(8);
        // One address too many empties the whole text; the first eight are not kept.
        QTest::newRow("nine adapters do not fit")
            << AdapterList(QVector<QByteArray>(9, mac("a1"))) << QString();
    }

    void addressText()
    {
        QFETCH(AdapterList, adapters);
        QFETCH(QString, text);
        zarvo::setAdapterSource([adapters] { return adapters; });
        QCOMPARE(GetAdapterAddress(0), text);
        QCOMPARE(GetAdapterAddress(5), text);   // the index is not used
    }

    void macToHex()
    {
        const quint8 a[] = {0x00, 0x53, 0x45, 0x00, 0x00, 0x00};
        QCOMPARE(MacToHex(a, 6), QString());
        // The address is left out only when all six bytes are given; its first five bytes are
        // printed like others.
        QCOMPARE(MacToHex(a, 5), QStringLiteral("0053450000-"));
        const quint8 b[] = {0xde, 0xad, 0xbe, 0xef};
        QCOMPARE(MacToHex(b, 4), QStringLiteral("DEADBEEF-"));
        QCOMPARE(MacToHex(b, 0), QStringLiteral("-"));
    }

    void systemListFollowsTheKernel()
    {
        // The same list read another way: /sys/class/net in interface-number order.
        QDir net(QStringLiteral("/sys/class/net"));
        if (!net.exists())
            QSKIP("no /sys/class/net here");
        // The map sorts by interface number, so values() below gives the order the adapter text is
        // expected to follow.
        QMap<int, QString> byIndex;
        for (const QString &name : net.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            auto read = [&](const char *what) {
                QFile f(net.filePath(name + QLatin1Char('/') + QLatin1String(what)));
                return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed()
                                                   : QString();
            };
            bool ok = false;
            // The file holds text such as "0x1003", and base 16 accepts the prefix. An unreadable
            // file gives an empty string, which fails the conversion and skips the entry.
            const int flags = read("flags").toInt(&ok, 16);
            if (!ok || (flags & IFF_LOOPBACK))
                continue;
            QString hex = read("address").remove(QLatin1Char(':')).toUpper();
            if (hex != QLatin1String("005345000000"))
                byIndex.insert(read("ifindex").toInt(), hex + QLatin1Char('-'));
        }
        if (byIndex.size() > zarvo::kMaxAdapters)
            QSKIP("more adapters than the list takes");
        QStringList pieces = byIndex.values();
        QCOMPARE(GetAdapterAddress(0), pieces.join(QString()));
    }
};

QTEST_GUILESS_MAIN(TestAdapter)
#include "test_adapter.moc"
