#pragma once
// The till's devices: receipt printer, customer display and cash drawer. Port texts are those of
// the settings: "COM1".."COM6" (serial), "LPT1".."LPT3" (a printer device written like a file),
// or an absolute path (a file). The device file behind each name is kept in the settings file,
// section POSPORTS (defaults /dev/ttyS0.. and /dev/usb/lp0..). Any other text sends nothing.
//
// Serial ports are held open one per port (printer and display may both be serial), raw, at the
// configured speed. com_init, com_send and com_rest are that layer. Main thread only.

#include "receipt.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class QSerialPort;

namespace zarvo::pos {

struct PosSettings;

// The device globals of the terminal settings.
struct DeviceSettings {
    bool printerOn = false;       // GcheckPRN
    bool driver = false;          // printdrv
    QString printerPort;          // printmode
    QString printerBaud;          // printbt
    int paperWidth = 58;          // gprintsize
    int fontTitle = 12, fontDetail = 10;
    int decimals = 0;             // GPOSPARAM19
    int roundingRule = 1;
    double printDelay = 0.3;      // seconds
    bool displayOn = false;       // GcheckGS
    QString displayPort;          // gsmode
    QString displayBaud;          // gsbt
    bool drawerOn = false;        // GcheckmonBox
    int drawerMode = 1;           // gmoneybox: 1 the printer's port, else the display's
    QString drawerCommand;        // gcmdmoneybox
    QString printerName;          // driver printing: a printer, or a ".pdf" path; empty: default

    static DeviceSettings fromSettings(const PosSettings &settings);
};

// The bytes every serial receipt printer gets first: reset, Chinese mode, position.
QByteArray printerPrefix();
// The drawer command table; any other text is sent as it stands.
QByteArray drawerBytes(const QString &command);
// ESC "s" code ESC "Q" "A" number CR.
QByteArray displayBytes(const QString &code, const QString &number);

enum class ErrorAnswer { Abort, Retry, Ignore };

class PosDevices {
public:
    explicit PosDevices(const QString &programFolder = {});
    ~PosDevices();

    DeviceSettings settings;
    bool offline = false;   // for "[累計積分]"
    QString templateTop, templateEnd, templateDetail;   // POSTOP, POSEND, POSDE

    // The device file of a port name ("COM2", "lpt1"); empty when the text names no port.
    QString devicePath(const QString &port) const;
    static int serialNumber(const QString &port);   // 1..6 for "COM1".."COM6", else 0
    static bool isLptPort(const QString &port);

    // The serial layer: opens COMn at the speed (true when it worked); writes to an open port;
    // closes one port or all.
    bool com_init(int port, int baud);
    bool com_send(int port, const QByteArray &data);
    void com_rest(int port = 0);
    bool isOpen(int port) const;

    // Start-up: opens the serial ports of the devices switched on (GCOMPRN, GCOMGS).
    void openDevicePorts();
    bool printerPortOpen = false, displayPortOpen = false;

    // Writes to a port. `toPrinter`: the printer prefix goes first on a serial port.
    void SendToDevicePort(const QByteArray &data, const QString &port, bool toPrinter);
    void ShowOnCustomerDisplay(const QString &code, const QString &number,
                               const QString &port = {});
    void OpenCashDrawer(const QString &printerPort, const QString &displayPort,
                        const QString &command, int portChoice, bool force);

    // The output rule of a built receipt: message, raw print, driver print or preview.
    void Output(const Receipt &receipt, const ReceiptArgs &args);
    // BuildReceipt with this terminal's decimals and offline state, then Output.
    Receipt PrintReceipt(ReceiptArgs args);

    // The error box of a file or LPT write (abort, retry, ignore); the default asks through the
    // message box (no retry).
    std::function<ErrorAnswer(const QString &text)> writeError;
    // Driver printing and previews (the windows layer sets it): raw preview, driver print.
    std::function<void(const Receipt &, const ReceiptArgs &, const DeviceSettings &)> render;
    // The message flag: the whole text in a box.
    std::function<void(const QString &)> showText;

private:
    QString m_folder;
    QHash<int, std::shared_ptr<QSerialPort>> m_ports;
    QHash<int, int> m_bauds;
};

QString printErrorText();

} // namespace zarvo::pos
