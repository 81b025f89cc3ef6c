/*
 * Finds the two INI files in the program folder and reads the till's configuration from them into
 * one PosSettings. readPosSettings starts from a default-constructed PosSettings and in many calls
 * passes the field's own value as the fallback, so a missing key leaves the default of the struct.
 * The first file has to be read before the second, because its POS_IniFile entry names the second.
 */
#include "possettings.h"

#include "common/inifile.h"

#include <QDir>
#include <QFileInfo>

namespace zarvo::pos {

QString settingsPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("ZARVO.DLL"));
}

QString secondIniPath(const QString &programFolder, const QString &name)
{
    // The name as it stands (no extension added), never outside the program folder.
    QString file = QFileInfo(name).fileName();
    // fileName() drops a folder part: "sub/x.ini" becomes "x.ini", while "sub/" leaves nothing and
    // falls back to the default name.
    if (file.isEmpty())
        file = QStringLiteral("zarvo");
    return QDir(programFolder).filePath(file);
}

PosSettings readPosSettings(const QString &programFolder)
{
    PosSettings s;
    const IniFile ini(settingsPath(programFolder));
    // The three readers share one open INI object. Section and key names pass through
    // QLatin1String, so they must stay plain Latin text.
    auto text = [&](const char *section, const char *key, const QString &fallback) {
        return ini.readString(QLatin1String(section), QLatin1String(key), fallback);
    };
    auto number = [&](const char *section, const char *key, int fallback) {
        return ini.readInteger(QLatin1String(section), QLatin1String(key), fallback);
    };
    auto flag = [&](const char *section, const char *key, bool fallback) {
        return ini.readBool(QLatin1String(section), QLatin1String(key), fallback);
    };
    s.title = text("sys", "POS_Title", s.title);
    s.welcome = text("POS", "STR1", s.welcome);
    s.connMode = number("sys", "connmode", s.connMode);
    s.toolVisible = flag("POS", "toolvisible", s.toolVisible);
    s.formColor = flag("POS", "FORMCOLOR", s.formColor);
    // 10000 serves as the mark for an absent key: any other stored number turns the flag off.
    s.gridAuto = number("POSGRIDWIDTH", "COLUNM0", 10000) == 10000;
    s.net = number("sys", "NET", s.net);
    s.debug = number("sys", "DEBUG", s.debug);
    s.iniFileName = text("sys", "POS_IniFile", s.iniFileName);
    s.hideMakerLogo = flag("POS", "OT3", s.hideMakerLogo);
    s.logo = text("POS", "LOGO", s.logo);
    s.panelColor = text("POS", "FM_COLOR", s.panelColor);
    s.highlightColor = text("POS", "FB_COLOR", s.highlightColor);
    // The fallbacks of these switches are written here and not taken from the struct, so a changed
    // default in PosSettings has no effect on them.
    s.printerOn = flag("POS", "CHK1", false);
    s.displayOn = flag("POS", "CHK2", false);
    s.drawerOn = flag("POS", "CHK3", false);
    s.printDriver = flag("POS", "CHK32", false);
    s.printerPort = text("POS", "cmb1", QString());
    s.printerBaud = text("POS", "cmb2", QString());
    s.displayPort = text("POS", "cmb3", QString());
    s.displayBaud = text("POS", "cmb4", QString());
    s.drawerMode = number("POS", "cmb7", s.drawerMode);
    s.drawerCommand = text("POS", "cmb8", QString());
    s.paperCommand = text("POS", "cmb5", QString());
    s.printerName = text("POS", "PRINTER", QString());
    s.fontTitle = number("POS", "font_title", s.fontTitle);
    s.fontDetail = number("POS", "font_d", s.fontDetail);
    s.paperWidth = number("POS", "cmb6", s.paperWidth);
    s.offlineTimeout = number("POS", "NUM3", s.offlineTimeout);
    s.hotKey = number("POS", "MINKEY", s.hotKey);
    s.tenderRounding = flag("POS", "FF1", true);
    s.tenderVoucher = flag("POS", "FF2", true);
    s.tenderStoredValue = flag("POS", "FF3", true);
    s.tenderBankCard = flag("POS", "FF4", true);
    s.printEnabled = flag("POS", "CHK36", false);
    s.syncAtStart = flag("POS", "ot1", false);
    s.keepDaysHandOver = number("POS", "FHCDB", s.keepDaysHandOver);
    s.keepDaysBills = number("POS", "FHCXS", s.keepDaysBills);
    s.amountDecimals = number("POS", "chkparam19", s.amountDecimals);
    s.roundingRule = number("POS", "chkparam20", s.roundingRule);
    // The file holds minutes and the field seconds: 5 becomes 300, an absent key gives 0.
    s.lockSeconds = number("POS", "num2", 0) * 60;
    s.dbName = text("POS", "POSDB", s.dbName);
    s.dataPort = number("Login", "DATAPORT", s.dataPort);
    s.msgPort = number("Login", "MSGPORT", s.msgPort);
    s.terminalKey = text("POS", "macaddress", s.terminalKey);
    s.warehouseName = text("POS", "CKNAME", QString());
    s.posId = text("POS", "POSID", QString());
    s.syncTime = text("POS", "DBDATETIME", QString());
    s.shiftText = text("POS", "DB", QString());
    s.getipadd1 = text("login", "getipadd1", QString());
    s.getipadd3 = flag("login", "getipadd3", false);
    bool ok = false;
    // Read as text because the field has 64 bits; an absent or unreadable number leaves the
    // default start of 10000000.
    const qint64 seq = text("POS", "POSNOID", QString()).toLongLong(&ok);
    if (ok)
        s.nextBillSeq = seq;

    // The skin, the last user and the last server come from this second file, whose name was
    // settled by the reads above.
    const IniFile second(secondIniPath(programFolder, s.iniFileName));
    s.skinIndex = second.readInteger(QStringLiteral("POS"), QStringLiteral("skinlistindex"), 0);
    s.lastUser = second.readString(QStringLiteral("POS"), QStringLiteral("user"), s.lastUser);
    s.lastServer = second.readString(QStringLiteral("POS"), QStringLiteral("server"), s.lastServer);
    return s;
}

} // namespace zarvo::pos
