/*
 * Turns receipts, display texts and drawer commands into bytes and sends them to a serial port or
 * a device file. A receipt runs from PrintReceipt through BuildReceipt to Output, which shows it,
 * hands it to the render callback or passes its bytes to SendToDevicePort. Display and drawer
 * output end in that same method, which asks serialNumber and devicePath where a port text leads.
 * Open serial ports stay in m_ports under their COM number, so two devices on one port share one
 * connection. Fill `settings` before openDevicePorts, which takes switches, ports and speeds from
 * it.
 */
#include "devices.h"

#include "possettings.h"

#include "common/cp950.h"
#include "common/dispinfo.h"
#include "common/inifile.h"

#include <QDir>
#include <QFile>
#include <QSerialPort>

namespace zarvo::pos {

DeviceSettings DeviceSettings::fromSettings(const PosSettings &s)
{
    DeviceSettings d;
    d.printerOn = s.printerOn;
    d.driver = s.printDriver;
    d.printerPort = s.printerPort;
    d.printerBaud = s.printerBaud;
    d.paperWidth = s.paperWidth;
    d.fontTitle = s.fontTitle;
    d.fontDetail = s.fontDetail;
    d.decimals = s.amountDecimals;
    d.roundingRule = s.roundingRule;
    d.printDelay = s.printDelay;
    d.displayOn = s.displayOn;
    d.displayPort = s.displayPort;
    d.displayBaud = s.displayBaud;
    d.drawerOn = s.drawerOn;
    d.drawerMode = s.drawerMode;
    d.drawerCommand = s.drawerCommand;
    d.printerName = s.printerName;
    return d;
}

// The length 8 is explicit because the last byte is zero: a constructor without it would stop
// there and keep seven bytes.
QByteArray printerPrefix() { return QByteArray("\x1B\x40\x1C\x26\x1B\x5C\xCF\x00", 8); }

QByteArray drawerBytes(const QString &command)
{
    static const QHash<QString, QByteArray> table = {
        {QStringLiteral("27,112,0,60,255"), QByteArray("\x1B\x70\x00\x3C\xFF", 5)},
        {QStringLiteral("27,112,0,128,128"), QByteArray("\x1B\x70\x00\x80\x80", 5)},
        {QStringLiteral("2,77"), QByteArray("\x02\x4D", 2)},
        {QStringLiteral("7"), QByteArray("\x07", 1)},
        {QStringLiteral("7,28"), QByteArray("\x07\x1C", 2)},
        {QStringLiteral("221"), QByteArray("\xDD", 1)},
    };
    // The text is matched whole, not parsed as numbers: "27,112,0,60,255" gives five bytes, but
    // with a space after a comma it misses the table and goes out as its own characters. A new
    // command therefore needs its own entry, with an explicit length if it holds a zero byte.
    const auto it = table.constFind(command);
    return it != table.constEnd() ? *it : toCp950(command);
}

QByteArray displayBytes(const QString &code, const QString &number)
{
    return QByteArray("\x1B\x73") + toCp950(code) + QByteArray("\x1B\x51\x41") + toCp950(number)
           + QByteArray("\x0D");
}

QString printErrorText()
{
    return QStringLiteral(
        "打印出現錯誤!以下情況均有可能會造成此錯誤:\r\n1.部分電腦無LTP口，多數筆記本都無LTP口\r\n"
        "2.如初次使用打印，請按F10檢查打印機參數設置!\r\n"
        "3.如一直打印正常，僅此次出現錯誤，請檢查硬件電源，數據線等有接觸良好!\r\n"
        "4.如無法解決,請返回主窗口,按F6暫時關閉打印!");
}

PosDevices::PosDevices(const QString &programFolder) : m_folder(programFolder)
{
    writeError = [](const QString &text) {
        DISPINFO(text, 4);
        return ErrorAnswer::Abort;
    };
}

PosDevices::~PosDevices() { com_rest(); }

int PosDevices::serialNumber(const QString &port)
{
    const QString p = port.trimmed().toUpper();
    // The length test keeps "COM10" from passing as COM1; it yields 0, and devicePath then finds
    // no path for it either.
    if (p.size() == 4 && p.startsWith(QLatin1String("COM")) && p.at(3) >= QLatin1Char('1')
        && p.at(3) <= QLatin1Char('6'))
        return p.at(3).digitValue();
    return 0;
}

bool PosDevices::isLptPort(const QString &port)
{
    const QString p = port.trimmed().toUpper();
    return p.size() == 4 && p.startsWith(QLatin1String("LPT")) && p.at(3) >= QLatin1Char('1')
           && p.at(3) <= QLatin1Char('3');
}

QString PosDevices::devicePath(const QString &port) const
{
    const QString p = port.trimmed().toUpper();
    QString fallback;
    // Device files count from 0 and port names from 1, so "COM3" falls back to /dev/ttyS2 and
    // "LPT1" to /dev/usb/lp0. An absolute path is returned with its case kept and is not looked up
    // in POSPORTS.
    if (const int n = serialNumber(p))
        fallback = QStringLiteral("/dev/ttyS%1").arg(n - 1);
    else if (isLptPort(p))
        fallback = QStringLiteral("/dev/usb/lp%1").arg(p.at(3).digitValue() - 1);
    else if (QDir::isAbsolutePath(port.trimmed()) && port.trimmed().startsWith(QLatin1Char('/')))
        return port.trimmed();
    else
        return {};
    if (m_folder.isEmpty())
        return fallback;
    const IniFile ini(settingsPath(m_folder));
    return ini.readString(QStringLiteral("POSPORTS"), p, fallback);
}

bool PosDevices::com_init(int port, int baud)
{
    // The old connection on this number goes first, so after a failed open the port is closed and
    // isOpen says false.
    com_rest(port);
    const QString path = devicePath(QStringLiteral("COM%1").arg(port));
    if (path.isEmpty())
        return false;
    auto serial = std::make_shared<QSerialPort>();
    serial->setPortName(path);
    if (!serial->open(QIODevice::ReadWrite))
        return false;
    // Callers convert the speed with toInt, so an empty or non-numeric setting arrives as 0 and
    // means 9600.
    serial->setBaudRate(baud > 0 ? baud : 9600);
    serial->setDataBits(QSerialPort::Data8);
    serial->setParity(QSerialPort::NoParity);
    serial->setStopBits(QSerialPort::OneStop);
    serial->setFlowControl(QSerialPort::NoFlowControl);
    m_ports.insert(port, serial);
    m_bauds.insert(port, baud);
    return true;
}

bool PosDevices::com_send(int port, const QByteArray &data)
{
    const auto it = m_ports.constFind(port);
    if (it == m_ports.constEnd() || !(*it)->isOpen())
        return false;
    QSerialPort &serial = **it;
    qint64 done = 0;
    // A write may accept fewer bytes than offered; `done` marks where the next one continues.
    while (done < data.size()) {
        const qint64 n = serial.write(data.constData() + done, data.size() - done);
        if (n < 0)
            return false;
        done += n;
    }
    // write() only fills the port's buffer. Waiting here, up to 2000 ms at a time, lets true mean
    // that the buffer has been emptied.
    while (serial.bytesToWrite() > 0)
        if (!serial.waitForBytesWritten(2000))
            return false;
    return true;
}

void PosDevices::com_rest(int port)
{
    // 0 is no COM number, so it can stand for the whole table; the destructor relies on this
    // default.
    if (port == 0) {
        for (auto &p : m_ports)
            p->close();
        m_ports.clear();
        return;
    }
    if (auto p = m_ports.take(port))
        p->close();
}

bool PosDevices::isOpen(int port) const
{
    const auto it = m_ports.constFind(port);
    return it != m_ports.constEnd() && (*it)->isOpen();
}

void PosDevices::openDevicePorts()
{
    // The printer's port first, then the display's.
    if (settings.printerOn && !settings.driver) {
        if (const int n = serialNumber(settings.printerPort))
            printerPortOpen = com_init(n, settings.printerBaud.toInt());
    }
    if (settings.displayOn) {
        // If printer and display both use COM2, the port is already open and is shared at the
        // printer's speed. Calling com_init again would close it and reopen it at the display's
        // speed.
        if (const int n = serialNumber(settings.displayPort))
            displayPortOpen = isOpen(n) || com_init(n, settings.displayBaud.toInt());
    }
}

void PosDevices::SendToDevicePort(const QByteArray &data, const QString &port, bool toPrinter)
{
    if (const int n = serialNumber(port)) {
        // A port the start did not open (switched on later) is opened at its device's speed.
        if (!isOpen(n)) {
            const QString baud = toPrinter ? settings.printerBaud : settings.displayBaud;
            if (!com_init(n, baud.toInt()))
                return;
        }
        // The prefix is added only on this serial branch; a device file gets the data as passed
        // in.
        com_send(n, toPrinter ? printerPrefix() + data : data);
        return;
    }
    const QString path = devicePath(port);
    if (path.isEmpty())
        return;
    // Each try reopens and truncates the file and writes the data from its first byte, so Retry
    // never continues a partial write. The default writeError answers Abort, which ends the loop
    // after one try.
    for (;;) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
            && file.write(data) == data.size() && file.flush()) {
            file.close();
            return;
        }
        if (writeError(printErrorText()) != ErrorAnswer::Retry)
            return;
    }
}

void PosDevices::ShowOnCustomerDisplay(const QString &code, const QString &number,
                                       const QString &port)
{
    // A port named by the caller is used even with the display switched off.
    if (port.isEmpty() && !settings.displayOn)
        return;
    const QString p = port.isEmpty() ? settings.displayPort : port;
    if (p.trimmed().isEmpty())
        return;
    SendToDevicePort(displayBytes(code, number), p, false);
}

void PosDevices::OpenCashDrawer(const QString &printerPort, const QString &displayPort,
                                const QString &command, int portChoice, bool force)
{
    if (!force && !settings.drawerOn)
        return;
    // The choice also decides the prefix: on a serial printer port the printer is reset before the
    // drawer command arrives.
    const bool onPrinter = portChoice == 1;
    const QString port = onPrinter ? printerPort : displayPort;
    const QString cmd = command.isEmpty() ? settings.drawerCommand : command;
    SendToDevicePort(drawerBytes(cmd), port, onPrinter);
}

void PosDevices::Output(const Receipt &receipt, const ReceiptArgs &args)
{
    if (args.message) {
        if (showText)
            showText(receipt.text());
        else
            DISPINFO(receipt.text(), 3);
        return;
    }
    // Raw printing needs both flags off. A preview goes on to `render` below, even with the
    // printer switched off.
    if (!args.driver && !args.preview) {
        if (settings.printerOn)
            SendToDevicePort(receipt.bytes(), args.port, true);
        return;
    }
    if ((settings.printerOn || args.preview) && render)
        render(receipt, args, settings);
}

Receipt PosDevices::PrintReceipt(ReceiptArgs args)
{
    // Decimals and the offline state always come from this terminal, while paper width and fonts
    // are replaced only when the caller left them at zero or below. `args` is a copy, so the
    // caller's values stay unchanged.
    args.terminalDecimals = settings.decimals;
    args.offline = offline;
    if (args.paperWidth <= 0)
        args.paperWidth = settings.paperWidth;
    if (args.fontTitle <= 0)
        args.fontTitle = settings.fontTitle;
    if (args.fontDetail <= 0)
        args.fontDetail = settings.fontDetail;
    const Receipt r = BuildReceipt(args);
    Output(r, args);
    return r;
}

} // namespace zarvo::pos
