// The receipt text byte for byte, and the devices on pseudo-terminals and files: what arrives
// on the printer's and the display's port, the drawer commands, LPT names and unknown ports.

#include "common/cp950.h"
#include "common/inifile.h"
#include "pos/core/devices.h"
#include "pos/core/possettings.h"
#include "pos/core/receipt.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace zarvo;
using namespace zarvo::pos;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// A pseudo-terminal: the till writes to the slave's path, the test reads the master.
struct Pty {
    int master = -1, slave = -1;
    QString path;
    Pty()
    {
        char name[128] = {};
        termios t{};
        cfmakeraw(&t);
        cfsetspeed(&t, B9600);
        if (openpty(&master, &slave, name, &t, nullptr) == 0)
            path = QString::fromLocal8Bit(name);
    }
    ~Pty()
    {
        ::close(master);
        ::close(slave);
    }
    // Everything that arrives until `count` bytes are there or nothing comes for a while.
    QByteArray read(int count = -1, int quietMs = 300)
    {
        QByteArray out;
        for (;;) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, quietMs) <= 0)
                break;
            char buf[4096];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0)
                break;
            out.append(buf, int(n));
            if (count >= 0 && out.size() >= count)
                break;
        }
        return out;
    }
};

ReceiptLine sampleLine(const QString &name, const QString &amount, const QString &sl = u("1"))
{
    ReceiptLine l;
    l.tm = u("6901234567890");
    l.wlId = u("A001BK");
    l.wlName = name;
    l.dwName = u("黑");
    l.wlGg = u("L");
    l.sl = sl;
    l.sj = amount;
    l.smoney = amount;
    l.zk = u("1");
    return l;
}

} // namespace

class TestPosReceipt : public QObject {
    Q_OBJECT
private slots:
    void detailLine_data();
    void detailLine();
    void footer_data();
    void footer();
    void wholeReceipt();
    void serialDevices();
    void drawerCommands_data();
    void drawerCommands();
    void filesAndUnknownPorts();
};

void TestPosReceipt::detailLine_data()
{
    QTest::addColumn<QString>("tpl");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QByteArray>("expected");   // code page 950 bytes
    QTest::addColumn<int>("decimals");
    // Nine bytes: four characters and "." for five, four characters and one blank.
    QTest::newRow("name cut") << u("[品名     ]\r\n") << u("純棉短袖衫") << u("1")
                              << toCp950(u("純棉短袖.\r")) << 0;
    QTest::newRow("name fits") << u("[品名     ]\r\n") << u("純棉短袖") << u("1")
                               << toCp950(u("純棉短袖 \r")) << 0;
    QTest::newRow("ascii name cut") << u("[品名 ]\r\n") << u("ABCDEFG") << u("1")
                                    << QByteArray("ABCDE\r") << 0;
    QTest::newRow("amount right") << u("[   金額]\r\n") << u("x") << u("120")
                                  << QByteArray("    120\r") << 0;
    QTest::newRow("amount decimals") << u("[   金額]\r\n") << u("x") << u("120.456")
                                     << QByteArray(" 120.46\r") << 2;
    QTest::newRow("quantity no blanks") << u("[數量]\r\n") << u("x") << u("3")
                                        << QByteArray("   3\r") << 0;
    // The last character is dropped; the group still reads to the end.
    QTest::newRow("ends in bracket") << u("A[數量]") << u("x") << u("3")
                                     << QByteArray("A   3") << 0;
    QTest::newRow("no keyword") << u("[ab  ]|\r\n") << u("x") << u("3")
                                << QByteArray("ab  |\r") << 0;
    // A half character at the cut: the lead byte becomes ".".
    QTest::newRow("odd cut") << u("[品名 ]X\r\n") << u("一二三") << u("1")
                             << toCp950(u("一二.X\r")) << 0;
}

void TestPosReceipt::detailLine()
{
    QFETCH(QString, tpl);
    QFETCH(QString, name);
    QFETCH(QString, amount);
    QFETCH(QByteArray, expected);
    QFETCH(int, decimals);
    ReceiptLine line = sampleLine(name, amount);
    line.sl = amount == u("3") ? u("3") : u("1");
    QCOMPARE(toCp950(fillDetailLine(tpl, line, 1, decimals)), expected);
}

void TestPosReceipt::footer_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("offline");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::newRow("points offline") << u("[累計積分]") << u("120") << true << 0
                                    << u("累計積分:*****");
    QTest::newRow("points online") << u("[累計積分]") << u("120") << false << 0
                                   << u("累計積分:  120");
    QTest::newRow("points not given") << u("[累計積分]") << QString() << false << 0
                                      << u("累計積分:*****");
    QTest::newRow("discount sign") << u("[共優惠]") << u("-12.5") << false << 0
                                   << u("共優惠:     12.5");
    // Two decimals at the terminal print two (one decimal rounded 12.35 to 12.4).
    QTest::newRow("two decimals") << u("[合計]") << u("12.35") << false << 2
                                  << u("總額:    12.35");
    QTest::newRow("one decimal") << u("[合計]") << u("12.35") << false << 0
                                 << u("總額:     12.4");
    QTest::newRow("eps") << u("[EPS]") << u("10") << false << 0 << u("     10.0");
}

void TestPosReceipt::footer()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, offline);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    ReceiptArgs a;
    a.lines = QVector<ReceiptLine>{};
    a.end = field;
    a.offline = offline;
    a.terminalDecimals = decimals;
    a.points = a.discount = a.total = a.bankCard = value;
    const Receipt r = BuildReceipt(a);
    QCOMPARE(r.lines, QStringList{expected});
}

void TestPosReceipt::wholeReceipt()
{
    ReceiptArgs a;
    a.lines = QVector<ReceiptLine>{sampleLine(u("襯衫"), u("100"), u("2")),
                                   sampleLine(u("長褲"), u("50"), u("1"))};
    a.top = u("[機號] [單號]\r\n[收銀] [營業員]");
    a.detail = u("[序][品名  ][數量][   金額]\r\n");
    a.end = u("[件數]\r\n[日期]");
    a.billNo = u("10110000001");
    a.terminal = u("101");
    a.cashier = u("01");
    a.salesperson = u("S1");
    a.date = u("2026-12-22 10:00:00");
    Receipt r = BuildReceipt(a);
    QCOMPARE(r.lines, (QStringList{u("機號:101 單號:10110000001"), u("收銀:01 S1"),
                                   u(" 1襯衫     2    100"), u(" 2長褲     1     50"),
                                   u("件數:        3"), u("時間:2026-12-22 10:00:00")}));
    QCOMPARE(r.bytes().right(2), QByteArray("\r\n"));
    QVERIFY(r.title.isEmpty());

    // Raw preview: the ruler; driver: the title is the first line.
    a.preview = true;
    r = BuildReceipt(a);
    QCOMPARE(r.lines.mid(r.lines.size() - 5, 3),
             (QStringList{QString(), QString(), QString::fromUtf8(kRulerNote)}));
    a.driver = true;
    r = BuildReceipt(a);
    QCOMPARE(r.title, u("機號:101 單號:10110000001"));
    QCOMPARE(r.lines.last(), u("時間:2026-12-22 10:00:00"));
    QVERIFY(!r.bodyText().contains(r.title));

    // Without lines the text is printed as it stands (the hand-over slip).
    ReceiptArgs slip;
    slip.total = u("\r  交班\r金額:1\r\r");
    QCOMPARE(BuildReceipt(slip).lines, (QStringList{QString(), u("  交班"), u("金額:1"), QString()}));
}

void TestPosReceipt::serialDevices()
{
    Pty printer, display;
    QVERIFY(!printer.path.isEmpty() && !display.path.isEmpty());
    QTemporaryDir dir;
    IniFile ini(settingsPath(dir.path()));
    ini.writeString(u("POSPORTS"), u("COM3"), printer.path);
    ini.writeString(u("POSPORTS"), u("COM4"), display.path);

    PosDevices dev(dir.path());
    dev.settings.printerOn = dev.settings.displayOn = dev.settings.drawerOn = true;
    dev.settings.printerPort = u("com3");
    dev.settings.printerBaud = u("9600");
    dev.settings.displayPort = u("COM4");
    dev.settings.displayBaud = u("9600");
    dev.openDevicePorts();
    QVERIFY(dev.printerPortOpen && dev.displayPortOpen);

    // A receipt with line breaks and bytes that a terminal would translate.
    ReceiptArgs a;
    a.lines = QVector<ReceiptLine>{sampleLine(u("襯衫"), u("100"))};
    a.top = u("店\r\n");
    a.detail = u("[品名  ][   金額]\r\n");
    a.end = u("[合計]\n");
    a.port = dev.settings.printerPort;
    const Receipt r = dev.PrintReceipt(a);
    const QByteArray expected = printerPrefix() + r.bytes();
    QCOMPARE(printer.read(expected.size()), expected);
    QVERIFY(r.bytes().contains("\r\n"));

    // Both ports at once: the display codes arrive alone on theirs.
    const QStringList codes{u("1"), u("2"), u("3"), u("4")};
    QByteArray shown;
    for (const QString &c : codes) {
        dev.ShowOnCustomerDisplay(c, c.repeated(6) + u(".") + c.repeated(2));
        shown += displayBytes(c, c.repeated(6) + u(".") + c.repeated(2));
    }
    QCOMPARE(display.read(shown.size()), shown);
    QCOMPARE(shown.left(3), QByteArray("\x1B\x73" "1"));
    QVERIFY(printer.read(-1, 100).isEmpty());

    // Closed by com_rest; sending opens the port again at the device's speed.
    dev.com_rest();
    QVERIFY(!dev.isOpen(3));
    dev.ShowOnCustomerDisplay(u("2"), u("5"));
    QCOMPARE(display.read(), displayBytes(u("2"), u("5")));
    // A display that is off and no port given: nothing.
    dev.settings.displayOn = false;
    dev.ShowOnCustomerDisplay(u("2"), u("5"));
    QVERIFY(display.read(-1, 100).isEmpty());
}

void TestPosReceipt::drawerCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("27,112,0,60,255") << u("27,112,0,60,255") << QByteArray("\x1B\x70\x00\x3C\xFF", 5);
    QTest::newRow("27,112,0,128,128") << u("27,112,0,128,128") << QByteArray("\x1B\x70\x00\x80\x80", 5);
    QTest::newRow("2,77") << u("2,77") << QByteArray("\x02\x4D", 2);
    QTest::newRow("7") << u("7") << QByteArray("\x07", 1);
    QTest::newRow("7,28") << u("7,28") << QByteArray("\x07\x1C", 2);
    QTest::newRow("221") << u("221") << QByteArray("\xDD", 1);
    QTest::newRow("as text") << u("27,112,0,60") << QByteArray("27,112,0,60");
}

void TestPosReceipt::drawerCommands()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, bytes);
    Pty printer, display;
    QTemporaryDir dir;
    IniFile ini(settingsPath(dir.path()));
    ini.writeString(u("POSPORTS"), u("COM1"), printer.path);
    ini.writeString(u("POSPORTS"), u("COM2"), display.path);
    PosDevices dev(dir.path());
    dev.settings.printerBaud = dev.settings.displayBaud = u("9600");

    // Switched off: nothing unless forced (the settings test).
    dev.OpenCashDrawer(u("COM1"), u("COM2"), command, 0, false);
    QVERIFY(display.read(-1, 100).isEmpty());
    dev.OpenCashDrawer(u("COM1"), u("COM2"), command, 0, true);
    QCOMPARE(display.read(bytes.size()), bytes);
    dev.settings.drawerOn = true;
    dev.settings.drawerCommand = command;
    dev.OpenCashDrawer(u("COM1"), u("COM2"), QString(), 1, false);
    QCOMPARE(printer.read(8 + bytes.size()), printerPrefix() + bytes);
}

void TestPosReceipt::filesAndUnknownPorts()
{
    QTemporaryDir dir;
    const QString lpt = dir.filePath(u("lp0"));
    IniFile ini(settingsPath(dir.path()));
    ini.writeString(u("POSPORTS"), u("LPT1"), lpt);
    PosDevices dev(dir.path());
    int rendered = 0;
    dev.render = [&](const Receipt &, const ReceiptArgs &, const DeviceSettings &) { ++rendered; };
    ReceiptArgs a;
    a.total = u("交班\r");
    a.port = u("lpt1");

    // Switched off: raw printing sends nothing, a preview still shows.
    dev.PrintReceipt(a);
    QVERIFY(!QFile::exists(lpt));
    a.preview = true;
    dev.PrintReceipt(a);
    QCOMPARE(rendered, 1);

    // A lower-case LPT name writes to its device file, raw, without the serial prefix.
    dev.settings.printerOn = true;
    a.preview = false;
    dev.PrintReceipt(a);
    QFile f(lpt);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), toCp950(u("交班\r\n")));
    f.close();

    // An absolute path is a file; a path that cannot be written asks, and Retry writes it.
    const QString path = dir.filePath(u("later/receipt.txt"));
    int asked = 0;
    QString askedText;
    dev.writeError = [&](const QString &text) {
        ++asked;
        askedText = text;
        QDir().mkpath(dir.filePath(u("later")));
        return ErrorAnswer::Retry;
    };
    a.port = path;
    dev.PrintReceipt(a);
    QCOMPARE(asked, 1);
    QVERIFY(askedText.startsWith(u("打印出現錯誤!")));
    QVERIFY(QFile::exists(path));

    // Any other text sends nothing and asks nothing.
    for (const QString &port : {u("PRN"), u("COM7"), u("relative.txt"), QString()}) {
        a.port = port;
        dev.PrintReceipt(a);
    }
    QCOMPARE(asked, 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 2);
}

QTEST_GUILESS_MAIN(TestPosReceipt)
#include "tst_posreceipt.moc"
