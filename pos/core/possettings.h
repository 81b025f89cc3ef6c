#pragma once
// The till's start-up configuration: the keys of ZARVO.DLL and of the second INI file that
// InitSystem and the log-in dialog read, with their defaults.

#include <QString>

namespace zarvo::pos {

struct PosSettings {
    // sys
    QString title = QStringLiteral("服裝收銀系統");   // POS_Title
    int connMode = 0;
    int net = 1;                                   // 1 single-machine
    int debug = 0;                                 // 846 switches G_Debug on
    QString iniFileName = QStringLiteral("zarvo");  // POS_IniFile
    // POS: screen
    QString welcome = QStringLiteral("[點擊這里填寫公司名稱]歡迎您!");   // STR1
    bool toolVisible = true;
    bool formColor = true;
    bool hideMakerLogo = false;                    // OT3
    QString logo;
    QString panelColor = QStringLiteral("$00C08080");   // FM_COLOR
    QString highlightColor = QStringLiteral("$00D9B3B3");   // FB_COLOR
    bool gridAuto = true;                          // POSGRIDWIDTH COLUNM0 absent
    // POS: devices
    bool printerOn = false, displayOn = false, drawerOn = false, printDriver = false;
    QString printerPort, printerBaud, displayPort, displayBaud;
    int drawerMode = 1;
    QString drawerCommand, paperCommand;
    int fontTitle = 12, fontDetail = 10, paperWidth = 58;
    double printDelay = 0.3;                       // NUM1: taken from the dialog only
    QString printerName;                           // PRINTER: driver printer or a .pdf path
    // POS: behaviour
    int offlineTimeout = 3;                        // NUM3, seconds
    int hotKey = 0;                                // MINKEY
    bool tenderRounding = true, tenderVoucher = true, tenderStoredValue = true,
         tenderBankCard = true;                    // FF1..FF4
    bool printEnabled = false;                     // CHK36
    bool syncAtStart = false;                      // ot1
    int keepDaysHandOver = 30, keepDaysBills = 30; // FHCDB, FHCXS
    int amountDecimals = 0;                        // chkparam19
    int roundingRule = 1;                          // chkparam20
    int lockSeconds = 0;                           // num2 minutes x 60
    int skinIndex = 0;                             // second INI: skinlistindex
    // log-in dialog
    QString dbName = QStringLiteral("CL");         // POSDB
    int dataPort = 8601, msgPort = 8602;
    QString terminalKey = QStringLiteral("zarvo"); // macaddress
    QString warehouseName;                         // CKNAME
    QString posId;                                 // POSID
    QString syncTime;                              // DBDATETIME
    QString shiftText;                             // DB
    QString getipadd1;
    bool getipadd3 = false;
    qint64 nextBillSeq = 10000000;                 // POSNOID
    QString lastUser = QStringLiteral("02");       // second INI: user
    QString lastServer = QStringLiteral("127.0.0.1");   // second INI: server
};

QString settingsPath(const QString &programFolder);          // ZARVO.DLL
QString secondIniPath(const QString &programFolder, const QString &name);

// Reads both files; missing or unreadable files give the defaults.
PosSettings readPosSettings(const QString &programFolder);

} // namespace zarvo::pos
