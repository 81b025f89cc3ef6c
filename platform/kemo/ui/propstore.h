#pragma once
// Stored choices of a dialog: its check boxes, radio buttons, spin boxes and combo boxes (by
// object name) kept in the INI file named after the application title G_CoName in the program
// folder, one section per dialog (its object name, else its class name). A failed save switches
// the storage off silently.

#include <QPointer>
#include <QString>
#include <QWidget>

namespace zarvo::ui {

class TPropStorage {
public:
    explicit TPropStorage(QWidget *owner, const QString &section = {});

    bool Active = true;
    void Load();
    void Save();
    QString Section() const;
    // <program folder>/<G_CoName>.ini ("zarvo.ini" without a title).
    static QString IniPath();

private:
    QPointer<QWidget> m_owner;
    QString m_section;
};

} // namespace zarvo::ui
