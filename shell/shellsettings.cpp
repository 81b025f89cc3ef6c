/*
 * Reads the program's and the user's INI settings into plain structs and writes back single user
 * keys. The load functions open a file, wrap it in a lookup with fileLookup and pass that to the
 * read functions, which know only the lookup and can therefore run without a file. Each writer
 * opens the file for itself, so no state is shared between calls.
 */
#include "shellsettings.h"

#include "common/inifile.h"

#include <QDir>
#include <QFileInfo>

namespace zarvo::shell {

namespace {

// Integers as the settings dialogs write them; anything else keeps the default.
int readInt(const IniLookup &lookup, const char *section, const char *key, int fallback)
{
    const auto value = lookup(QLatin1String(section), QLatin1String(key));
    if (!value)
        return fallback;
    bool ok = false;
    // "8700 " gives 8700, while an empty text, "87x" or a number too large for int gives the
    // fallback.
    const int number = value->trimmed().toInt(&ok);
    return ok ? number : fallback;
}

// Yes/no keys are written as 0 or 1: any other number is yes.
bool readBool(const IniLookup &lookup, const char *section, const char *key, bool fallback)
{
    // The fallback travels as 1 or 0, so a text such as "true" is not a number and keeps it.
    return readInt(lookup, section, key, fallback ? 1 : 0) != 0;
}

QString readText(const IniLookup &lookup, const char *section, const char *key,
                 const QString &fallback)
{
    const auto value = lookup(QLatin1String(section), QLatin1String(key));
    // A key that is present but empty gives the empty text, not the fallback.
    return value ? *value : fallback;
}

// The lookup holds ini by reference and must not outlive it; the callers use it up while their
// IniFile is still alive. The existence test keeps an absent key apart from an empty one.
IniLookup fileLookup(const IniFile &ini)
{
    return [&ini](const QString &section, const QString &key) -> std::optional<QString> {
        if (!ini.valueExists(section, key))
            return std::nullopt;
        return ini.readString(section, key, QString());
    };
}

} // namespace

ShellSettings readShellSettings(const IniLookup &lookup)
{
    // Each field's initial value is passed as its own fallback, so the struct in the header is the
    // one place for defaults.
    ShellSettings s;
    s.appTitle = readText(lookup, "sys", "APP_Title", s.appTitle);
    s.appIniFile = readText(lookup, "sys", "APP_IniFile", s.appIniFile);
    s.debug = readInt(lookup, "sys", "DEBUG", s.debug);
    s.net = readInt(lookup, "sys", "NET", s.net);
    s.connMode = readInt(lookup, "sys", "connmode", s.connMode);
    s.update = readInt(lookup, "sys", "update", s.update);
    s.updateYw = readText(lookup, "sys", "UpdateYw", s.updateYw);
    s.logoPngFileName = readText(lookup, "sys", "LogoPngFileName", s.logoPngFileName);
    s.locaOnTm = readBool(lookup, "sys", "LOCAONTM", s.locaOnTm);
    s.logoBmpWeb = readText(lookup, "sys", "LogoBmpWeb", s.logoBmpWeb);
    s.logoBmpWebLink = readText(lookup, "sys", "LogoBmpWebLink", s.logoBmpWebLink);
    s.dbgridehshowmodal = readInt(lookup, "SYS", "dbgridehshowmodal", s.dbgridehshowmodal);
    s.mainSkin = readInt(lookup, "SYS", "MAINSKIN", s.mainSkin);
    s.mainSkinQs = readInt(lookup, "SYS", "MAINSKINQS", s.mainSkinQs);
    s.gcopyadd = readBool(lookup, "SYS", "gcopyadd", s.gcopyadd);
    s.gdel = readBool(lookup, "SYS", "gdel", s.gdel);
    s.showNetSet = readBool(lookup, "SYS", "SHOWNETSET", s.showNetSet);
    s.msgTop = readBool(lookup, "SYS", "MSG_TOP", s.msgTop);
    s.getipadd1 = readText(lookup, "login", "getipadd1", s.getipadd1);
    s.getipadd3 = readBool(lookup, "login", "getipadd3", s.getipadd3);
    s.dataPort = readInt(lookup, "Login", "DATAPORT", s.dataPort);
    s.msgPort = readInt(lookup, "Login", "MSGPORT", s.msgPort);
    s.hideTest = readBool(lookup, "Login", "hidetest", s.hideTest);
    return s;
}

UserSettings readUserSettings(const IniLookup &lookup)
{
    UserSettings u;
    // A stored 0 or -3 becomes 1, so bumpStartCount writes at least 2.
    u.lcount = std::max(1, readInt(lookup, "Login", "LCOUNT", u.lcount));
    u.skinVisible = readBool(lookup, "Login", "skinvisible", u.skinVisible);
    u.skinFile = readText(lookup, "Login", "skinfile", u.skinFile);
    u.user = readText(lookup, "Login", "user", u.user);
    u.jtId = readText(lookup, "Login", "JT_ID", u.jtId);
    u.server = readText(lookup, "Login", "server", u.server);
    return u;
}

QString settingsFilePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("ZARVO.DLL"));
}

QString userSettingsFilePath(const QString &programFolder, const QString &appIniFile)
{
    // The name is used as it stands: no extension is added. A name that would leave the
    // program folder is cut to its file part.
    QString name = QFileInfo(appIniFile).fileName();
    // "conf/my.ini" is cut to "my.ini"; an empty name, or one ending in a slash, has no file part
    // and gets the default.
    if (name.isEmpty())
        name = QStringLiteral("ZARVO");
    return QDir(programFolder).filePath(name);
}

ShellSettings loadShellSettings(const QString &path)
{
    IniFile ini(path);
    return readShellSettings(fileLookup(ini));
}

UserSettings loadUserSettings(const QString &path)
{
    IniFile ini(path);
    return readUserSettings(fileLookup(ini));
}

int bumpStartCount(const QString &userSettingsPath)
{
    IniFile ini(userSettingsPath);
    // Read through readUserSettings to share its default and lower limit: a new file answers 1 and
    // stores 2.
    const int count = readUserSettings(fileLookup(ini)).lcount;
    ini.writeInteger(QStringLiteral("Login"), QStringLiteral("LCOUNT"), count + 1);
    return count;
}

void writeLoginChoice(const QString &userSettingsPath, const QString &jtId, const QString &user,
                      const QString &server)
{
    IniFile ini(userSettingsPath);
    ini.writeString(QStringLiteral("Login"), QStringLiteral("JT_ID"), jtId);
    ini.writeString(QStringLiteral("Login"), QStringLiteral("user"), user);
    // An empty server leaves the last stored one, which InitSystem uses before the next log-in.
    if (!server.isEmpty())
        ini.writeString(QStringLiteral("Login"), QStringLiteral("server"), server);
}

void writeSkinVisible(const QString &userSettingsPath, bool visible)
{
    IniFile ini(userSettingsPath);
    ini.writeInteger(QStringLiteral("Login"), QStringLiteral("skinvisible"), visible ? 1 : 0);
}

} // namespace zarvo::shell
