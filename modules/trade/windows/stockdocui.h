#pragma once
// Window pieces the stock document lists and entries share: the list columns from a table, the
// cell delegate that draws a zero as an empty cell, and a code edit with its name label.

#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/grid.h"

#include <QStyledItemDelegate>

class QLabel;

struct StockListColumn {
    const char *field;
    const char *title;
    bool visible;
    int width;   // characters, 0: the grid's default
};

// Shows exactly these columns with their titles, visibility and widths.
void applyListColumns(zarvo::ui::TDBGridEh *grid, const StockListColumn *columns, int count);
template <int N>
void applyListColumns(zarvo::ui::TDBGridEh *grid, const StockListColumn (&columns)[N])
{
    applyListColumns(grid, columns, N);
}

// A cell whose value is 0 shows no text (background only).
class TZeroEmptyDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
// Puts the delegate on the grid columns of `fields` that the grid shows.
void drawZerosEmpty(zarvo::ui::TDBGridEh *grid, const QStringList &fields);

// A code edit with the label for its name beside it.
QWidget *codeWithName(zarvo::ui::TLinkEdit *edit, QLabel *name);
zarvo::ui::TLinkEdit *newLinkEdit(const char *name, int code, const QString &caption);
QLabel *newNameLabel(const char *name);
