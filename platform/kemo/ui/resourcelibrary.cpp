/*
 * Mounts a Qt binary resource file under a private root and hands out its pictures by name. load
 * must succeed before has, picture or icon find anything, and one object holds one file at a time.
 */
#include "resourcelibrary.h"

#include <QDir>
#include <QFile>
#include <QResource>
#include <QUuid>

namespace zarvo::ui {

ResourceLibrary::~ResourceLibrary() { release(); }

QString ResourceLibrary::defaultPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("zarvores.dll"));
}

bool ResourceLibrary::load(const QString &file)
{
    // The old file goes first, so a failed load leaves the object empty and not on its previous
    // file.
    release();
    if (!QFile::exists(file))
        return false;
    // A root of its own, so that two loads never see each other's names.
    const QString root = QStringLiteral("/zarvores-")
                         + QUuid::createUuid().toString(QUuid::Id128);
    if (!QResource::registerResource(file, root))
        return false;
    // Recorded only after registration succeeded, because release must unregister with exactly
    // this file and root.
    m_file = file;
    m_root = root;
    m_loaded = true;
    return true;
}

void ResourceLibrary::release()
{
    if (m_loaded)
        QResource::unregisterResource(m_file, m_root);
    m_loaded = false;
    m_file.clear();
    m_root.clear();
}

QString ResourceLibrary::path(const QString &name) const
{
    return QLatin1Char(':') + m_root + QLatin1Char('/') + name;
}

bool ResourceLibrary::has(const QString &name) const
{
    // Without the m_loaded test an empty root would make the path ":/name", which could match a
    // resource built into the program.
    return m_loaded && QFile::exists(path(name));
}

QPixmap ResourceLibrary::picture(const QString &name) const
{
    if (!has(name))
        return {};
    QPixmap pixmap;
    pixmap.load(path(name));
    return pixmap;
}

QIcon ResourceLibrary::icon(const QString &name) const
{
    const QPixmap pixmap = picture(name);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

} // namespace zarvo::ui
