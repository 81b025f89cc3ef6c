/*
 * Applies column tables and the zero-hiding delegate to a grid, always finding columns by field
 * name rather than by a fixed position. The last three functions only forward to their namesakes
 * in zarvo::ui.
 */
#include "stockdocui.h"

#include <QHBoxLayout>
#include <QLabel>

void applyListColumns(zarvo::ui::TDBGridEh *grid, const StockListColumn *columns, int count)
{
    QStringList fields;
    for (int i = 0; i < count; ++i)
        fields << QLatin1String(columns[i].field);
    grid->SetColumns(fields);
    const int charWidth = grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int i = 0; i < count; ++i) {
        const StockListColumn &c = columns[i];
        const QString f = QLatin1String(c.field);
        grid->SetColumnTitle(f, QString::fromUtf8(c.title));
        grid->SetColumnVisible(f, c.visible);
        // The width in characters becomes pixels through the width of "0", with one character to
        // spare: 8 characters at 7 pixels give (8 + 1) * 7 = 63.
        if (c.width > 0)
            grid->SetColumnWidth(f, (c.width + 1) * charWidth);
    }
}

QString TZeroEmptyDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    // The value is tested as text, so 0, "0.00" and " 0 " all come out empty, while text that is
    // no number goes to the base class unchanged.
    if (value.isValid() && !value.isNull()) {
        bool ok = false;
        const double v = value.toString().trimmed().toDouble(&ok);
        if (ok && v == 0)
            return {};
    }
    return QStyledItemDelegate::displayText(value, locale);
}

void drawZerosEmpty(zarvo::ui::TDBGridEh *grid, const QStringList &fields)
{
    // The grid owns one delegate as a direct child; finding it again keeps repeated calls from
    // adding another each time.
    auto *delegate = grid->findChild<TZeroEmptyDelegate *>(QString(), Qt::FindDirectChildrenOnly);
    if (!delegate)
        delegate = new TZeroEmptyDelegate(grid);
    // Columns move when the grid's columns change: drop the old places first.
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->itemDelegateForColumn(c) == delegate)
            grid->setItemDelegateForColumn(c, nullptr);
    }
    for (const QString &f : fields) {
        const int col = grid->ColumnOf(f);
        // Fields the grid does not have give a negative index and are passed over.
        if (col >= 0)
            grid->setItemDelegateForColumn(col, delegate);
    }
}

QWidget *codeWithName(zarvo::ui::TLinkEdit *edit, QLabel *name)
{
    return zarvo::ui::CodeWithName(edit, name);
}

zarvo::ui::TLinkEdit *newLinkEdit(const char *name, int code, const QString &caption)
{
    return zarvo::ui::NewLinkEdit(name, code, caption);
}

QLabel *newNameLabel(const char *name)
{
    return zarvo::ui::NewNameLabel(name);
}
