/*
 * Builds the module menu tree from flat rows and tests the reader flags. buildMenuTree takes the
 * rows under "0" and hands each one to subMenu, which scans the whole row list again for every
 * parent and recurses, so siblings keep row order at each level.
 */
#include "menumodel.h"

#include <QSet>

namespace zarvo::shell {

QString MenuHotkey(int n)
{
    if (n <= 9)
        return QString::number(n);
    // n = 10 gives code 65, "A", and n = 35 gives "Z".
    return QString(QChar(char16_t(n + 55)));
}

namespace {

// Children of `parentId` in row order; `path` guards against a table whose rows form a cycle.
QVector<MenuNode> subMenu(const QVector<ModuleRow> &rows, const QString &parentId,
                          QSet<QString> &path)
{
    QVector<MenuNode> children;
    // Raised before use, so the first child gets 10, "A".
    int n = 9;
    for (const ModuleRow &row : rows) {
        if (row.mainId != parentId)
            continue;
        MenuNode node;
        if (row.caption.trimmed() == QLatin1String("-")) {
            node.separator = true;
            children.append(node);
            continue;
        }
        ++n;
        node.modId = row.modId;
        node.hint = row.hint;
        node.caption = QLatin1Char('&') + MenuHotkey(n) + QLatin1Char(' ') + row.caption;
        node.buttonText = MenuHotkey(n) + QLatin1Char(' ') + row.caption;
        // A module already among its own ancestors is still listed, but without children, which
        // ends the recursion.
        if (!path.contains(row.modId) && row.modId != QLatin1String("0")) {
            path.insert(row.modId);
            node.children = subMenu(rows, row.modId, path);
            // Taken out again so that the same module can still be expanded on another branch.
            path.remove(row.modId);
        }
        children.append(node);
    }
    return children;
}

} // namespace

QVector<MenuNode> buildMenuTree(const QVector<ModuleRow> &rows)
{
    QVector<MenuNode> top;
    int k = 1;
    for (const ModuleRow &row : rows) {
        if (row.mainId != QLatin1String("0"))
            continue;
        MenuNode node;
        node.modId = row.modId;
        node.hint = row.hint;
        node.caption = row.caption + QLatin1String("(&") + MenuHotkey(k) + QLatin1Char(')');
        node.buttonText = row.caption;
        QSet<QString> path{row.modId};
        node.children = subMenu(rows, row.modId, path);
        top.append(node);
        ++k;
    }
    return top;
}

bool hasReadRight(const QString &readerAll, const QString &readerBm, const QString &readerMe)
{
    const QLatin1String one("1");
    return readerAll.trimmed() == one || readerBm.trimmed() == one || readerMe.trimmed() == one;
}

} // namespace zarvo::shell
