/*
 * Copies the state of a window's named child widgets to an INI section and back. Load and Save
 * walk the same child list with the same key and type rules, so a widget type added to one has to
 * be added to the other. Both do nothing once the owner is gone or Active is false.
 */
#include "propstore.h"

#include "common/inifile.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QSpinBox>

namespace zarvo::ui {

TPropStorage::TPropStorage(QWidget *owner, const QString &section)
    : m_owner(owner), m_section(section)
{
}

QString TPropStorage::IniPath()
{
    // A title made of blanks counts as no title.
    const QString title = G_CoName().trimmed();
    return QDir(programFolder()).filePath((title.isEmpty() ? QStringLiteral("zarvo") : title)
                                          + QStringLiteral(".ini"));
}

// A section given to the constructor wins over the owner's names. A nameless TFrm_Net would give
// zarvo::ui::TFrm_Net, since className includes the namespace.
QString TPropStorage::Section() const
{
    if (!m_section.isEmpty())
        return m_section;
    if (!m_owner)
        return {};
    return m_owner->objectName().isEmpty()
               ? QString::fromLatin1(m_owner->metaObject()->className())
               : m_owner->objectName();
}

void TPropStorage::Load()
{
    if (!Active || !m_owner)
        return;
    zarvo::IniFile ini(IniPath());
    const QString section = Section();
    const auto widgets = m_owner->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        const QString key = w->objectName();
        // A key not stored yet leaves the widget as the dialog set it up.
        if (key.isEmpty() || !ini.valueExists(section, key))
            continue;
        if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->isCheckable())
            b->setChecked(ini.readBool(section, key, b->isChecked()));
        else if (auto *s = qobject_cast<QSpinBox *>(w))
            s->setValue(ini.readInteger(section, key, s->value()));
        else if (auto *c = qobject_cast<QComboBox *>(w))
            c->setCurrentIndex(ini.readInteger(section, key, c->currentIndex()));
    }
}

void TPropStorage::Save()
{
    if (!Active || !m_owner)
        return;
    zarvo::IniFile ini(IniPath());
    const QString section = Section();
    const auto widgets = m_owner->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        const QString key = w->objectName();
        // The name is the key, so two widgets of the same name share one entry and the later one
        // overwrites the earlier.
        if (key.isEmpty())
            continue;
        bool ok = true;
        if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->isCheckable())
            ok = ini.writeBool(section, key, b->isChecked());
        else if (auto *s = qobject_cast<QSpinBox *>(w))
            ok = ini.writeInteger(section, key, s->value());
        else if (auto *c = qobject_cast<QComboBox *>(w))
            ok = ini.writeInteger(section, key, c->currentIndex());
        // The first failed write ends the loop, and the cleared Active then blocks later loads as
        // well as saves.
        if (!ok) {
            Active = false;
            return;
        }
    }
}

} // namespace zarvo::ui
