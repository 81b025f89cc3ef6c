#pragma once
// Input helpers of the window tests: modal dialogs answered as they come up, grid cells typed
// into as the user does (through the grid's model and its text hook).

#include "uitestfixture.h"

#include "platform/kemo/ui/grid.h"

#include <QDialog>
#include <QtTest>

#include <functional>

namespace zarvo::testutil {

// Runs `f` once a dialog runs modally (gives up after 5 s).
inline void whenModal(std::function<void()> f)
{
    whenModalShowing([f = std::move(f)](QWidget *) { f(); }, 5000);
}

// The same; a dialog that `f` left open (a failed check) is closed.
inline void whenModalThenClose(std::function<void()> f)
{
    whenModalShowing(
        [f = std::move(f)](QWidget *w) {
            f();
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                d->reject();
        },
        5000);
}

// Fails the test when the grid has no column `field` or the cell refuses the text.
inline void typeCell(zarvo::ui::TDBGridEh *grid, int row, const QString &field,
                     const QString &text)
{
    QAbstractItemModel *m = grid->model();
    const int col = grid->ColumnOf(field);
    QVERIFY2(col >= 0, qPrintable(field));
    QVERIFY(m->setData(m->index(row, col), text, Qt::EditRole));
}

} // namespace zarvo::testutil
