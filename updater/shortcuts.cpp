/*
 * Writes desktop entries that start the programs of a folder. RepairDesktopShortcuts looks for the
 * known programs and calls CreateDesktopShortcut for each one present, which composes the entry,
 * makes sure of an icon and replaces the .desktop file in one step. Text passes through
 * escapedValue on its way into the entry, and the command gets a layer of quoting before that, so
 * the order of the two steps matters.
 */
#include "updater/shortcuts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace zarvo::update {
namespace {

// A string value of a desktop entry: backslash and control characters escaped.
QString escapedValue(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    // Spaces after the '=' are dropped by readers of the entry, so a leading one is written as \s.
    // Replacing the first is enough: " a" becomes "\sa", and any further spaces then follow
    // visible text.
    if (out.startsWith(u' '))
        out.replace(0, 1, QStringLiteral("\\s"));
    return out;
}

// The icon beside the program; the one built in is put there when it is missing (an icon of
// another form that is already there stays).
QString programIcon(const QString &folder, const QString &program)
{
    const QDir dir(folder);
    for (const char *form : {".png", ".svg"}) {
        const QString path = dir.filePath(program + QLatin1String(form));
        if (QFileInfo(path).isFile())
            return path;
    }
    // This path is returned even when the built-in icon is absent or can't be saved, so the entry
    // may name an icon file that doesn't exist; the shortcut is still written.
    const QString path = dir.filePath(program + QStringLiteral(".svg"));
    QFile builtIn(QStringLiteral(":/updater/icons/%1.svg").arg(program));
    if (!builtIn.open(QIODevice::ReadOnly))
        return path;
    QSaveFile icon(path);
    if (icon.open(QIODevice::WriteOnly)) {
        icon.write(builtIn.readAll());
        icon.commit();
    }
    return path;
}

} // namespace

// Knows the desktop alone, in any letter case. Other names give an empty string, which
// CreateDesktopShortcut refuses as a folder.
QString GetShellFolder(const QString &Name)
{
    if (Name.compare(QStringLiteral("Desktop"), Qt::CaseInsensitive) != 0)
        return QString();
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString desktopExecValue(const QString &program)
{
    // Inside double quotes '"', '`', '$' and '\' take a backslash; '%' is doubled everywhere.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    // The second layer doubles the backslashes just added. The path /opt/a$b%c is first quoted as
    // "/opt/a\$b%%c" and ends up as "/opt/a\\$b%%c"; a reader undoes the layers in reverse.
    return escapedValue(quoted);
}

// Description serves twice, as the Comment text and as the base name of the icon, so it has to be
// the program's file name for the icon to be found. An existing entry of the same LinkName is
// replaced.
bool CreateDesktopShortcut(const QString &Target, const QString &LinkName,
                           const QString &Description, const QString &desktopFolder)
{
    if (desktopFolder.isEmpty() || !QDir().mkpath(desktopFolder))
        return false;
    const QFileInfo target(Target);
    const QString folder = target.absolutePath();
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    // Each line is filled in before it is appended, so a "%1" inside an earlier value is not
    // mistaken for a placeholder.
    text += QStringLiteral("Name=%1\n").arg(escapedValue(LinkName));
    text += QStringLiteral("Comment=%1\n").arg(escapedValue(Description));
    text += QStringLiteral("Exec=%1\n").arg(desktopExecValue(target.absoluteFilePath()));
    text += QStringLiteral("Path=%1\n").arg(escapedValue(folder));
    text += QStringLiteral("Icon=%1\n").arg(escapedValue(programIcon(folder, Description)));
    text += QStringLiteral("Terminal=false\n");
    QSaveFile file(QDir(desktopFolder).filePath(LinkName + QStringLiteral(".desktop")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    // Desktops start only entries marked executable.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                        | QFileDevice::ExeOther);
    // The permissions were set on the temporary file, so the entry appears under its final name
    // already executable.
    return file.commit();
}

QString RepairDesktopShortcuts(const QString &programFolder, const QString &desktopFolder)
{
    const QDir dir(programFolder);
    bool written = false;
    const struct {
        const char *program;
        const char *link;
    } programs[] = {{"zarvoc", "ZarvoC"}, {"zarvoz", "ZarvoZ"}};
    // One written shortcut is enough for the success text; a program that isn't in the folder is
    // passed over.
    for (const auto &p : programs) {
        const QString path = dir.filePath(QLatin1String(p.program));
        if (QFileInfo(path).isFile()
            && CreateDesktopShortcut(path, QLatin1String(p.link), QLatin1String(p.program), desktopFolder))
            written = true;
    }
    return written ? QStringLiteral("修復完成!")
                   : QStringLiteral("在軟件的目錄下沒有找到主程序,您可以點擊[下載]->[更新],后再嘗試修復!");
}

} // namespace zarvo::update
