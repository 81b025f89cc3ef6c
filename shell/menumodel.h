#pragma once
// The module menu as plain data: built from the rows of sys_modul (xh > 0, ordered by main_id,
// then XH), before any widget is made from it.

#include <QString>
#include <QVector>

namespace zarvo::shell {

struct ModuleRow {
    QString modId;
    QString mainId;     // "0" for a top-level entry, else the parent's mod_id
    QString caption;    // chs_name; "-" makes a separator
    QString hint;
};

struct MenuNode {
    bool separator = false;
    QString modId;          // tag of the item
    QString caption;        // menu caption: "&A 名稱" (top level: "名稱(&1)")
    QString buttonText;     // button-bar text: "A 名稱"
    QString hint;
    QVector<MenuNode> children;
};

// The accelerator character: the digit for N <= 9, otherwise the character N + 55 ("A" = 10).
QString MenuHotkey(int n);

// Top-level entries (main_id "0") with their descendants, as BuildMenu and AddSubMenu make them:
// top level k = 1, 2, ... carries "(&k)"; children count from "A" on every level; separators
// take no letter.
QVector<MenuNode> buildMenuTree(const QVector<ModuleRow> &rows);

// Whether a rights row lets the user open the module (any reader column is "1").
bool hasReadRight(const QString &readerAll, const QString &readerBm, const QString &readerMe);

} // namespace zarvo::shell
