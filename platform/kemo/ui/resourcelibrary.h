#pragma once
// The resource file zarvores.dll of the program folder: pictures and icons by name, loaded at
// run time (a Qt binary resource file). Released when the object goes.

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace zarvo::ui {

class ResourceLibrary {
public:
    ResourceLibrary() = default;
    ~ResourceLibrary();
    ResourceLibrary(const ResourceLibrary &) = delete;
    ResourceLibrary &operator=(const ResourceLibrary &) = delete;

    // false when the file is missing or is no resource file.
    bool load(const QString &path);
    bool isLoaded() const { return m_loaded; }
    void release();

    bool has(const QString &name) const;
    QPixmap picture(const QString &name) const;   // null when missing
    QIcon icon(const QString &name) const;        // null when missing

    // <program folder>/zarvores.dll
    static QString defaultPath(const QString &programFolder);

private:
    QString path(const QString &name) const;
    QString m_file;
    QString m_root;
    bool m_loaded = false;
};

} // namespace zarvo::ui
