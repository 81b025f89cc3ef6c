#pragma once
// Desktop shortcuts of the programs: XDG desktop entries written again when a scanner or a user
// removed or broke them.

#include <QString>

namespace zarvo::update {

// The user's folder called Name; only "Desktop" is known (the XDG desktop folder).
QString GetShellFolder(const QString &Name);

// Writes LinkName.desktop in desktopFolder starting Target in its own folder, replacing an
// existing one; the icon is <Description>.png or .svg beside Target (the built-in one is put there
// when neither exists). False when it cannot be written.
bool CreateDesktopShortcut(const QString &Target, const QString &LinkName,
                           const QString &Description, const QString &desktopFolder);

// The Exec value for a program path: quoted by the desktop-entry rules.
QString desktopExecValue(const QString &program);

// Writes the shortcuts of zarvoc and zarvoz, whichever is in programFolder; answers the message.
QString RepairDesktopShortcuts(const QString &programFolder, const QString &desktopFolder);

} // namespace zarvo::update
