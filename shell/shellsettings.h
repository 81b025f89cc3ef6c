#pragma once
// The settings file ZARVO.DLL (the keys the shell reads) and the shell's user settings file
// (named by APP_IniFile). Sections and keys are matched without regard to case.

#include <QString>

#include <functional>
#include <optional>

namespace zarvo::shell {

struct ShellSettings {
    // [sys]
    QString appTitle = QStringLiteral("Fenmar軟件");
    QString appIniFile = QStringLiteral("ZARVO");
    int debug = 0;
    int net = 1;                 // 1 single-machine, 0 network
    int connMode = 0;
    int update = 1;
    QString updateYw = QStringLiteral("server");
    QString logoPngFileName;
    bool locaOnTm = false;
    QString logoBmpWeb;
    QString logoBmpWebLink;
    int dbgridehshowmodal = 0;
    int mainSkin = 0;
    int mainSkinQs = 1;
    bool gcopyadd = false;
    bool gdel = false;
    bool showNetSet = true;
    bool msgTop = false;
    // [login]
    QString getipadd1;
    bool getipadd3 = false;
    int dataPort = 8601;
    int msgPort = 8602;
    bool hideTest = false;

    bool isDebug() const { return debug == 846; }
    bool resolvesThroughMaker() const { return getipadd1.compare(QLatin1String("I"),
                                                                Qt::CaseInsensitive) == 0; }
};

struct UserSettings {
    int lcount = 1;
    bool skinVisible = false;
    QString skinFile;
    QString user = QStringLiteral("01");
    QString jtId = QStringLiteral("01");
    QString server = QStringLiteral("127.0.0.1");
};

// A value of the file: nullopt when the key is absent.
using IniLookup = std::function<std::optional<QString>(const QString &section,
                                                        const QString &key)>;

// The keys with their defaults; a value that does not read as its type keeps the default.
ShellSettings readShellSettings(const IniLookup &lookup);
UserSettings readUserSettings(const IniLookup &lookup);

// Files of the program folder.
QString settingsFilePath(const QString &programFolder);   // <folder>/ZARVO.DLL
QString userSettingsFilePath(const QString &programFolder, const QString &appIniFile);

// Reading the files (a missing or unreadable file gives the defaults).
ShellSettings loadShellSettings(const QString &path);
UserSettings loadUserSettings(const QString &path);

// LCOUNT: read (values below 1 count as 1), written back increased by 1 (a write error is
// ignored). Answers the value read.
int bumpStartCount(const QString &userSettingsPath);
// The log-in dialog's choice: JT_ID and user, and server when not empty.
void writeLoginChoice(const QString &userSettingsPath, const QString &jtId, const QString &user,
                      const QString &server);
void writeSkinVisible(const QString &userSettingsPath, bool visible);

} // namespace zarvo::shell
