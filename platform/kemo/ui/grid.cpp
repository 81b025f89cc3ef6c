/*
 * Shows a dataset as a table with two-level titles, a sum footer and frozen left columns, and
 * takes typed text back from it. The grid keeps its column settings by field name; TGridModel
 * reads them while painting, and applyColumnProps puts widths and visibility back whenever the
 * columns change. Typed text goes from TGridDelegate through TGridModel::setData to the window's
 * CellTextHook, or to the dataset model when no hook is set. The current row is kept equal in grid
 * and dataset, with m_syncing stopping the echo. Line keys only emit signals; changing the lines
 * is left to the window.
 */
#include "grid.h"

#include "guard.h"

#include "platform/kemo/globals.h"

#include <QApplication>
#include <QItemSelectionModel>

#include <algorithm>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace zarvo::ui {

namespace {

// Cuts at the first bar: "In|Qty" returns "In" and leaves "Qty" in rest. Without a bar the group
// is empty and rest gets the whole title.
QString splitGroup(const QString &title, QString *rest)
{
    const int bar = title.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        *rest = title;
        return {};
    }
    *rest = title.mid(bar + 1);
    return title.left(bar);
}

// Counts the 0 and # signs right after the point: "#,##0.00" gives 2, "0" gives 0. An empty format
// gives -1, which keeps "no format" apart from "no decimals".
int decimalsOf(const QString &format)
{
    const int dot = format.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return format.isEmpty() ? -1 : 0;
    int n = 0;
    for (int i = dot + 1; i < format.size() && (format.at(i) == QLatin1Char('0')
                                                 || format.at(i) == QLatin1Char('#'));
         ++i)
        ++n;
    return n;
}

} // namespace

// The dataset model with the grid's own titles, formats, colours, editability and text hook.
class TGridModel : public zarvo::DatasetModel {
public:
    explicit TGridModel(TDBGridEh *grid) : zarvo::DatasetModel(grid), m_grid(grid) {}

    // Goes from a view column to a field name through the model's column list, since shown columns
    // can be fewer than the dataset's fields. Empty when there is no dataset or no such column.
    QString fieldOf(int column) const
    {
        const int f = fieldColumn(column);
        return dataset() && f >= 0 ? dataset()->field(f).name : QString();
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // One stored title answers both roles: the part before the bar for GroupRole, the rest for
        // display. Columns without a title of their own fall through to the dataset model.
        if (o == Qt::Horizontal && (role == Qt::DisplayRole || role == GroupRole)) {
            const QString title = m_grid->m_titles.value(fieldOf(section).toLower());
            if (!title.isEmpty()) {
                QString rest;
                const QString group = splitGroup(title, &rest);
                return role == GroupRole ? group : rest;
            }
        }
        return zarvo::DatasetModel::headerData(section, o, role);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        // The tests for DisplayRole run in order and the first that applies wins: repeated value,
        // blank zero, then format. Row 0 has nothing above it and always shows its value.
        if (role == Qt::DisplayRole && index.row() > 0
            && m_grid->m_hideDuplicates.contains(fieldOf(index.column()), Qt::CaseInsensitive)) {
            // Raw values are compared, not formatted ones, and only with the row directly above:
            // 5, 5, 7, 5 shows 5, blank, 7, 5.
            const QVariant here = zarvo::DatasetModel::data(index, RawValueRole);
            const QVariant above = zarvo::DatasetModel::data(
                this->index(index.row() - 1, index.column()), RawValueRole);
            if (here.toString() == above.toString())
                return QString();
        }
        if (role == Qt::DisplayRole
            && m_grid->m_zeroBlank.contains(fieldOf(index.column()), Qt::CaseInsensitive)) {
            const QVariant raw = zarvo::DatasetModel::data(index, RawValueRole);
            bool number = false;
            // The conversion on the left sets the flag that is tested on the right, so this order
            // matters. Text such as "abc" also converts to 0, but leaves the flag false and stays
            // visible.
            if (raw.toString().toDouble(&number) == 0 && number)
                return QString();
        }
        if (role == Qt::DisplayRole) {
            const QString fmt = m_grid->m_formats.value(fieldOf(index.column()).toLower());
            if (!fmt.isEmpty()) {
                const QVariant raw = zarvo::DatasetModel::data(index, RawValueRole);
                // A null shows as an empty cell instead of a formatted zero.
                if (raw.isNull() || !raw.isValid())
                    return QString();
                return formatNumber(raw, fmt);
            }
        }
        // GetCellFont fills font and colour together but is called once for each role. Results
        // equal to the grid's font, or an unset colour, fall through to the dataset model.
        if ((role == Qt::FontRole || role == Qt::ForegroundRole) && m_grid->GetCellFont) {
            QFont font = m_grid->font();
            QColor fg;
            m_grid->GetCellFont(index.row(), fieldOf(index.column()), font, fg);
            if (role == Qt::FontRole && font != m_grid->font())
                return font;
            if (role == Qt::ForegroundRole && fg.isValid())
                return fg;
        }
        if (role == Qt::TextAlignmentRole
            && m_grid->m_centered.contains(fieldOf(index.column()), Qt::CaseInsensitive))
            return QVariant(Qt::AlignCenter);
        if (role == Qt::BackgroundRole && m_grid->GetCellParams) {
            QColor c;
            m_grid->GetCellParams(index.row(), fieldOf(index.column()), c);
            if (c.isValid())
                return c;
        }
        return zarvo::DatasetModel::data(index, role);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Built without the dataset model's flags, so IsColumnEditable alone decides whether a
        // cell can be edited.
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.isValid() && m_grid->IsColumnEditable(fieldOf(index.column())))
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        // With a hook the model stores nothing itself; the window's code does that or refuses the
        // text.
        if (m_grid->CellTextHook) {
            const QString field = fieldOf(index.column());
            const int row = index.row();
            // The hook writes to the dataset's current row, so the edited row has to be current
            // before it runs.
            if (dataset())
                dataset()->setCurrentRow(row);
            guarded([&] { m_grid->CellTextHook(row, field, value.toString()); });
            // Reports true also when the hook refused the text, so this result cannot be used to
            // tell whether it was stored.
            return true;
        }
        // The dataset model's editable switch is turned on just for this write and then put back
        // as it was.
        const bool wasEditable = isEditable();
        setEditable(true);
        const bool ok = zarvo::DatasetModel::setData(index, value, role);
        setEditable(wasEditable);
        return ok;
    }

private:
    TDBGridEh *m_grid;
};

// Header with a band for "group|title" columns.
class TGridHeader : public QHeaderView {
public:
    explicit TGridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
    {
        setSectionsClickable(true);
        setHighlightSections(false);
        setDefaultAlignment(Qt::AlignCenter);
    }

    // One grouped column is enough to make the whole header two rows high. Hidden sections are
    // counted as well.
    bool hasGroups() const
    {
        if (!model())
            return false;
        for (int i = 0; i < count(); ++i) {
            if (!model()->headerData(i, Qt::Horizontal, zarvo::DatasetModel::GroupRole)
                     .toString().isEmpty())
                return true;
        }
        return false;
    }

    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        if (hasGroups())
            s.setHeight(fontMetrics().height() * 2 + 12);
        return s;
    }

protected:
    QString groupOf(int logical) const
    {
        return model()->headerData(logical, Qt::Horizontal, zarvo::DatasetModel::GroupRole)
            .toString();
    }

    void paintSection(QPainter *painter, const QRect &rect, int logical) const override
    {
        const QString group = groupOf(logical);
        if (!hasGroups()) {
            QHeaderView::paintSection(painter, rect, logical);
            return;
        }
        // Grouped columns are drawn in two halves: the column's own title below, the group's band
        // above. The lower part takes the odd pixel, so no gap is left.
        const int half = rect.height() / 2;
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.section = logical;
        opt.textAlignment = Qt::AlignCenter;
        if (isSortIndicatorShown() && sortIndicatorSection() == logical)
            opt.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder
                                    ? QStyleOptionHeader::SortUp
                                    : QStyleOptionHeader::SortDown;
        // In a header with groups, a column without one uses the full height for its title.
        if (group.isEmpty()) {
            opt.rect = rect;
            opt.text = model()->headerData(logical, Qt::Horizontal).toString();
            style()->drawControl(QStyle::CE_Header, &opt, painter, this);
            return;
        }
        opt.rect = QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half);
        opt.text = model()->headerData(logical, Qt::Horizontal).toString();
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        // The band spans the adjacent visible sections of the same group.
        int firstVisual = visualIndex(logical);
        int lastVisual = firstVisual;
        // Walks in visual order, so columns the user sees side by side share a band. Hidden
        // sections are skipped without ending it; the first visible column of another group does.
        for (int v = firstVisual - 1; v >= 0; --v) {
            const int l = logicalIndex(v);
            if (isSectionHidden(l))
                continue;
            if (groupOf(l) != group)
                break;
            firstVisual = v;
        }
        for (int v = lastVisual + 1; v < count(); ++v) {
            const int l = logicalIndex(v);
            if (isSectionHidden(l))
                continue;
            if (groupOf(l) != group)
                break;
            lastVisual = v;
        }
        const int left = sectionViewportPosition(logicalIndex(firstVisual));
        const int lastLogical = logicalIndex(lastVisual);
        const int right = sectionViewportPosition(lastLogical) + sectionSize(lastLogical);
        QStyleOptionHeader band = opt;
        band.rect = QRect(left, rect.top(), right - left, half);
        band.text = group;
        band.position = QStyleOptionHeader::Middle;
        painter->save();
        // Each section draws the whole band but clips it to its own width, so the pieces join into
        // one with the text centred over the group. With three columns of 60 pixels the band is
        // 180 wide and the middle section paints its pixels 60 to 120.
        painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), half));
        style()->drawControl(QStyle::CE_Header, &band, painter, this);
        painter->restore();
    }
};

class TGridFooter : public QWidget {
public:
    explicit TGridFooter(TDBGridEh *grid) : QWidget(grid), m_grid(grid)
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xE8));
        setPalette(p);
    }

protected:
    // Frozen columns are painted first at fixed places, then the others, clipped to the right of
    // them, so a scrolled sum cannot run under a frozen one.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QColor(160, 160, 160));
        p.drawLine(0, 0, width(), 0);
        p.setPen(palette().color(QPalette::WindowText));
        // The footer starts at the grid's left edge, while column positions count from the
        // viewport, which begins after the row header.
        const int offset = m_grid->viewport()->x();
        const QList<int> frozen = m_grid->frozenColumns();
        const int frozenRight = offset + m_grid->frozenWidth();
        int fixedX = offset;
        for (int c : frozen) {
            const QString text = m_grid->FooterDisplay(m_grid->FieldAt(c));
            if (!text.isEmpty())
                p.drawText(QRect(fixedX + 2, 1, m_grid->columnWidth(c) - 4, height() - 2),
                           Qt::AlignVCenter | Qt::AlignRight, text);
            fixedX += m_grid->columnWidth(c);
        }
        p.setClipRect(QRect(frozenRight, 0, width() - frozenRight, height()));
        for (int c = 0; c < m_grid->m_model->columnCount(); ++c) {
            if (m_grid->isColumnHidden(c) || frozen.contains(c))
                continue;
            const QString field = m_grid->FieldAt(c);
            const QString text = m_grid->FooterDisplay(field);
            if (text.isEmpty())
                continue;
            // columnViewportPosition already includes the horizontal scrolling, so the sums stay
            // below their columns. The 2 pixels on each side keep the text off the edges.
            const QRect r(offset + m_grid->columnViewportPosition(c) + 2, 1,
                          m_grid->columnWidth(c) - 4, height() - 2);
            p.drawText(r, Qt::AlignVCenter | Qt::AlignRight, text);
        }
    }

private:
    TDBGridEh *m_grid;
};

class TGridDelegate : public QStyledItemDelegate {
public:
    explicit TGridDelegate(TDBGridEh *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // Every cell is edited as text, so what is typed reaches the window's own checks (a spin
    // box would clip a number that does not fit to its range without a word).
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        return edit;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            const QVariant v = index.data(Qt::EditRole);
            edit->setText(v.isValid() ? v.toString() : QString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            // This is the way into TGridModel::setData, so the text reaches CellTextHook just as
            // it was typed.
            model->setData(index, edit->text(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *ke = static_cast<QKeyEvent *>(event);
            // Enter inside an editor is handled here; the grid's keyPressEvent does the same job
            // when no editor is open.
            if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)
                && ke->modifiers() == Qt::NoModifier) {
                auto *editor = qobject_cast<QWidget *>(object);
                // The text is committed before the editor closes, so the hook has run by the time
                // the next cell is chosen.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                // A cell that the typed value chose (SetCurrentCellLater) replaces the move.
                QPointer<TDBGridEh> g = m_grid;
                // Queued, so the move happens after the editor has closed. The guarded pointer
                // covers a grid destroyed in the meantime.
                QMetaObject::invokeMethod(
                    m_grid,
                    [g] {
                        if (g && !g->ApplyPendingCell())
                            g->MoveOn();
                    },
                    Qt::QueuedConnection);
                // The key is used up here; otherwise the base delegate would handle Enter a second
                // time.
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TDBGridEh *m_grid;
};

TDBGridEh::TDBGridEh(QWidget *parent) : QTableView(parent)
{
    m_model = new TGridModel(this);
    setHorizontalHeader(new TGridHeader(this));
    setModel(m_model);
    setItemDelegate(new TGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setFixedWidth(24);
    m_footer = new TGridFooter(this);
    m_footer->hide();
    // Removed columns go first, since they change which column has which index. Widths and
    // visibility are set by index afterwards, and the footer is laid out last.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyRemoved();
        applyColumnProps();
        refreshFooter();
    });
    // The footer paints sums over the whole dataset, so a change in one cell or in the number of
    // rows has to repaint it.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { refreshFooter(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { refreshFooter(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { refreshFooter(); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        m_footer->update();
        syncFrozen();
    });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &i) { onDoubleClicked(i); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { onTitleClicked(column); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { syncFrozen(); });
}

void TDBGridEh::onDoubleClicked(const QModelIndex &i)
{
    // A button column answers a double click in both modes, before the question of editing arises.
    if (HasButton(FieldAt(i.column()))) {
        emit CellButtonRequested(FieldAt(i.column()));
        return;
    }
    // In an editable cell the double click opens the editor, so the row signal is sent only where
    // no editing is possible.
    if (!IsEditable() || !(m_model->flags(i) & Qt::ItemIsEditable))
        emit RowDoubleClicked(i.row());
}

// ---- sorting ------------------------------------------------------------------------------------

namespace {

// Integers are taken directly; other values go through their text with thousands commas removed.
// False means that the value is no number, for example a blank text.
bool numberOf(const QVariant &v, zarvo::Decimal *out)
{
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
        *out = zarvo::Decimal::fromInt(v.toLongLong());
        return true;
    }
    QString t = v.toString().trimmed();
    t.remove(QLatin1Char(','));
    return zarvo::Decimal::parse(t, out);
}

// Nulls come before all values, and in a numeric column numbers come before other texts. Numeric
// order puts 9 before 10; text order would put "10" before "9". A descending sort reverses all of
// this, so nulls then come last.
int compareValues(const QVariant &a, const QVariant &b, bool numeric)
{
    const bool na = a.isNull() || !a.isValid();
    const bool nb = b.isNull() || !b.isValid();
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    if (numeric) {
        zarvo::Decimal x, y;
        const bool ox = numberOf(a, &x);
        const bool oy = numberOf(b, &y);
        if (ox && oy)
            return x < y ? -1 : (y < x ? 1 : 0);
        if (ox != oy)
            return ox ? -1 : 1;
    }
    return QString::compare(a.toString().trimmed(), b.toString().trimmed());
}

} // namespace

bool TDBGridEh::SortBy(const QList<SortKey> &keys)
{
    zarvo::Dataset *ds = m_dataset;
    if (!ds || ds->fieldCount() == 0)
        return false;
    // An open edit is posted first, so that the test for changes below includes it and the copy to
    // be sorted holds it.
    if (ds->isEditing())
        ds->post();
    // Sorting reloads the dataset from a sorted copy, so an editable grid with pending changes is
    // refused and keeps its order.
    if (m_editable && ds->hasChanges())
        return false;
    struct Key {
        int column;
        bool numeric;
        bool descending;
    };
    QVector<Key> cols;
    for (const SortKey &k : keys) {
        const int c = ds->fieldIndex(k.field.trimmed());
        if (c < 0)
            continue;
        const FieldType t = ds->field(c).type;
        // A text field with a display format, set on the grid or in the dataset, is also sorted as
        // numbers.
        const bool numeric = t == FieldType::Integer || t == FieldType::Real
                             || !m_formats.value(k.field.trimmed().toLower()).isEmpty()
                             || !ds->field(c).displayFormat.isEmpty();
        cols.append({c, numeric, k.descending});
    }
    // Unknown fields were passed over above; with no key left nothing is reloaded and the old sort
    // mark stays.
    if (cols.isEmpty())
        return false;
    zarvo::ResultSet rs = ds->toResultSet();
    const int current = ds->currentRow();
    QVector<int> order(rs.rows.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    // Row numbers are sorted and not the rows. The stable sort keeps rows with equal keys in their
    // present order, so sorting by date and then by customer leaves each customer's rows in date
    // order.
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        for (const Key &k : cols) {
            const int c = compareValues(rs.rows.at(x).value(k.column), rs.rows.at(y).value(k.column),
                                        k.numeric);
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return false;
    });
    zarvo::ResultSet sorted;
    sorted.columns = rs.columns;
    sorted.rows.reserve(order.size());
    // Follows the current record to its new place: with the order 2, 0, 1 and row 0 current, it
    // becomes row 1.
    int newCurrent = -1;
    for (int i = 0; i < order.size(); ++i) {
        if (order.at(i) == current)
            newCurrent = i;
        sorted.rows.append(rs.rows.at(order.at(i)));
    }
    // The load builds the fields anew from the columns, so their properties are saved before it
    // and put back by position, which the sort does not change.
    const QVector<DatasetField> props = ds->fields();
    ds->load(std::move(sorted));
    for (int c = 0; c < props.size() && c < ds->fieldCount(); ++c)
        ds->field(c) = props.at(c);   // captions, formats, visibility, read-only
    if (newCurrent >= 0)
        ds->setCurrentRow(newCurrent);
    m_sortKeys = keys;
    showSortMark();
    return true;
}

// Only the keys and the mark are dropped; the rows stay in the order they have.
void TDBGridEh::ClearSortOrder()
{
    m_sortKeys.clear();
    showSortMark();
}

void TDBGridEh::SetSortMarking(bool on)
{
    m_sortMarking = on;
    showSortMark();
}

void TDBGridEh::showSortMark()
{
    // The header can mark one column, so the first key stands for all. If its column is not shown,
    // no mark appears.
    const int c = m_sortKeys.isEmpty() ? -1 : ColumnOf(m_sortKeys.first().field);
    QHeaderView *h = horizontalHeader();
    if (!m_sortMarking || c < 0) {
        h->setSortIndicatorShown(false);
        return;
    }
    h->setSortIndicatorShown(true);
    h->setSortIndicator(c, m_sortKeys.first().descending ? Qt::DescendingOrder
                                                          : Qt::AscendingOrder);
}

void TDBGridEh::onTitleClicked(int column)
{
    const QString field = FieldAt(column);
    if (field.isEmpty())
        return;
    // Sent even when sorting by title is off, so a window can react to the click in its own way.
    emit TitleClicked(field);
    if (!m_titleSort)
        return;
    // A click on the column that is already the only key reverses it: ascending, descending,
    // ascending. Another column, or a sort by several keys before, starts ascending.
    const bool again = m_sortKeys.size() == 1
                       && m_sortKeys.first().field.compare(field, Qt::CaseInsensitive) == 0;
    SortBy({SortKey{field, again && !m_sortKeys.first().descending}});
}

// ---- frozen columns ------------------------------------------------------------------------------

QList<int> TDBGridEh::frozenColumns() const
{
    // Takes the first visible columns in visual order and returns their logical indexes. With 2
    // frozen and the leftmost column hidden, the second and third are frozen.
    QList<int> out;
    if (m_frozenCols <= 0)
        return out;
    for (int v = 0; v < horizontalHeader()->count() && out.size() < m_frozenCols; ++v) {
        const int c = horizontalHeader()->logicalIndex(v);
        if (!isColumnHidden(c))
            out << c;
    }
    return out;
}

QStringList TDBGridEh::FrozenFields() const
{
    QStringList out;
    for (int c : frozenColumns())
        out << FieldAt(c);
    return out;
}

int TDBGridEh::frozenWidth() const
{
    int w = 0;
    for (int c : frozenColumns())
        w += columnWidth(c);
    return w;
}

QTableView *TDBGridEh::FrozenView() const
{
    // The overlay is kept for reuse when freezing is turned off, but callers then get null.
    return m_frozenCols > 0 ? m_frozen : nullptr;
}

void TDBGridEh::SetFrozenCols(int n)
{
    m_frozenCols = qMax(0, n);
    // The overlay is a second table over the left edge of this one, created once on first use. It
    // shares model and selection, so both show the same data and the same current cell.
    if (m_frozenCols > 0 && !m_frozen) {
        m_frozen = new QTableView(this);
        m_frozen->setObjectName(QStringLiteral("FrozenView"));
        m_frozen->setHorizontalHeader(new TGridHeader(m_frozen));
        m_frozen->setModel(m_model);
        // Has to follow setModel, which gives the view a selection model of its own.
        m_frozen->setSelectionModel(selectionModel());
        m_frozen->setFocusPolicy(Qt::NoFocus);
        m_frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_frozen->verticalHeader()->hide();
        m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozen->setVerticalScrollMode(verticalScrollMode());
        m_frozen->setFrameShape(QFrame::NoFrame);
        m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        m_frozen->setStyleSheet(QStringLiteral("QTableView { border-right: 1px solid #a0a0a0; }"));
        // Linked in both directions, so either table can be scrolled. This does not loop, because
        // a slider emits valueChanged only when its value really changes.
        connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged,
                verticalScrollBar(), &QAbstractSlider::setValue);
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged,
                m_frozen->verticalScrollBar(), &QAbstractSlider::setValue);
        connect(m_frozen, &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex &i) { onDoubleClicked(i); });
        connect(m_frozen->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this](int column) { onTitleClicked(column); });
        // The overlay takes no focus itself; a press hands it to the grid, so all keys reach one
        // keyPressEvent.
        connect(m_frozen, &QAbstractItemView::pressed, this, [this] { setFocus(); });
    }
    // With frozen columns the scroll value has to count pixels, because scrollTo adds and
    // subtracts widths from it; in item mode it would count columns.
    if (m_frozen)
        setHorizontalScrollMode(m_frozenCols > 0 ? QAbstractItemView::ScrollPerPixel
                                                 : QAbstractItemView::ScrollPerItem);
    syncFrozen();
}

void TDBGridEh::syncFrozen()
{
    if (!m_frozen)
        return;
    if (m_frozenCols <= 0) {
        m_frozen->hide();
        m_footer->update();
        return;
    }
    const QList<int> frozen = frozenColumns();
    m_frozen->setSelectionBehavior(selectionBehavior());
    m_frozen->setSelectionMode(selectionMode());
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // The overlay has all columns of the model and hides those that are not frozen, so column
        // indexes are the same in both tables.
        m_frozen->setColumnHidden(c, !frozen.contains(c));
        if (frozen.contains(c))
            m_frozen->setColumnWidth(c, columnWidth(c));
    }
    layoutFrozen();
    m_frozen->show();
    m_frozen->raise();
    m_footer->update();
}

void TDBGridEh::layoutFrozen()
{
    if (!m_frozen || m_frozenCols <= 0)
        return;
    const int headerHeight = horizontalHeader()->height();
    m_frozen->horizontalHeader()->setFixedHeight(headerHeight);
    // Starts at the viewport's left edge, leaving the row header visible, and covers the column
    // header plus the viewport's height, so the rows of both tables line up.
    m_frozen->setGeometry(viewport()->x(), frameWidth(), frozenWidth(),
                          viewport()->height() + headerHeight);
}

void TDBGridEh::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (m_frozenCols <= 0 || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    QScrollBar *h = horizontalScrollBar();
    // The position is kept because the base call may scroll sideways to reach a column that lies
    // under the overlay.
    const int keep = h->value();
    QTableView::scrollTo(index, hint);
    if (frozenColumns().contains(index.column())) {
        h->setValue(keep);   // frozen cells are always in sight: only rows scroll
        return;
    }
    // The base class does not know of the overlay and may leave the cell beneath it. With a frozen
    // width of 120 and the cell at 80, the value drops by 40 and the cell moves to 120.
    const int left = visualRect(index).left();
    if (left < frozenWidth())
        h->setValue(h->value() - (frozenWidth() - left));
}

TDBGridEh::~TDBGridEh() = default;

void TDBGridEh::SetDataset(zarvo::Dataset *dataset)
{
    // Without this, the old dataset would go on moving the current cell and the footer.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    m_model->setDataset(dataset);
    if (dataset) {
        connect(dataset, &zarvo::Dataset::currentRowChanged, this, [this](int row) {
            if (m_syncing || row < 0)
                return;
            // Set while the grid follows the dataset, so that currentChanged does not write the
            // row back. The current column is kept.
            m_syncing = true;
            const QModelIndex cur = currentIndex();
            setCurrentIndex(m_model->index(row, cur.isValid() ? cur.column() : 0));
            m_syncing = false;
        });
        connect(dataset, &zarvo::Dataset::rowChanged, this, [this] { refreshFooter(); });
    }
    applyColumnProps();
    refreshFooter();
}

zarvo::DatasetModel *TDBGridEh::Model() const
{
    return m_model;
}

zarvo::Dataset *TDBGridEh::Dataset() const
{
    return m_dataset;
}

void TDBGridEh::SetColumns(const QStringList &fields)
{
    // The full list is remembered and the removed fields are filtered only for display. An empty
    // list means that every field is shown, which RemoveColumn and applyRemoved rely on.
    m_columns = fields;
    QStringList shown;
    for (const QString &f : fields) {
        if (!m_removed.contains(f, Qt::CaseInsensitive))
            shown << f;
    }
    m_model->setColumns(shown);
    applyColumnProps();
}

QStringList TDBGridEh::ColumnFields() const
{
    QStringList out;
    for (int c = 0; c < m_model->columnCount(); ++c)
        out << FieldAt(c);
    return out;
}

int TDBGridEh::ColumnOf(const QString &field) const
{
    return m_model->modelColumn(field);
}

QString TDBGridEh::FieldAt(int column) const
{
    return m_model->fieldOf(column);
}

void TDBGridEh::RemoveColumn(const QString &field)
{
    if (!m_removed.contains(field, Qt::CaseInsensitive))
        m_removed << field;
    // With no list set, the columns shown at present are the starting point.
    QStringList shown = m_columns.isEmpty() ? ColumnFields() : m_columns;
    QStringList keep;
    for (const QString &f : shown) {
        if (!m_removed.contains(f, Qt::CaseInsensitive))
            keep << f;
    }
    // The name is already noted in m_removed; applyRemoved takes the column out when the model
    // resets with fields.
    if (m_columns.isEmpty() && m_dataset && m_dataset->fieldCount() == 0)
        return;   // applied when the dataset gets its fields
    // Keeps a model reset raised by setColumns from entering applyRemoved again.
    m_applyingRemoved = true;
    m_model->setColumns(keep);
    m_applyingRemoved = false;
    applyColumnProps();
}

void TDBGridEh::RemoveColumnsByTitle(const QString &title)
{
    QStringList fields = ColumnFields();
    // Fields that have a title but are not shown yet are included, so a column can be removed
    // before the dataset is opened.
    for (auto it = m_titles.cbegin(); it != m_titles.cend(); ++it) {
        if (!fields.contains(it.key(), Qt::CaseInsensitive))
            fields << it.key();
    }
    for (int i = fields.size() - 1; i >= 0; --i) {
        QString rest;
        // Only the part after the bar is compared, so "Qty" removes both "In|Qty" and "Out|Qty".
        splitGroup(ColumnTitle(fields.at(i)), &rest);
        if (rest == title)
            RemoveColumn(fields.at(i));
    }
}

void TDBGridEh::applyRemoved()
{
    // Removed columns stay removed when the grid shows "every field" and the dataset reloads.
    if (m_applyingRemoved || m_removed.isEmpty() || !m_columns.isEmpty() || !m_dataset)
        return;
    QStringList keep;
    for (const DatasetField &f : m_dataset->fields()) {
        // This list replaces "every field", so fields the dataset marks as not visible have to be
        // left out here too.
        if (f.visible && !m_removed.contains(f.name, Qt::CaseInsensitive))
            keep << f.name;
    }
    // Stops when the columns are already right, which avoids another reset on each reload.
    if (keep == ColumnFields())
        return;
    m_applyingRemoved = true;
    m_model->setColumns(keep);
    m_applyingRemoved = false;
}

void TDBGridEh::SetColumnTitle(const QString &field, const QString &title)
{
    m_titles.insert(field.toLower(), title);
    const int c = ColumnOf(field);
    if (c >= 0)
        emit m_model->headerDataChanged(Qt::Horizontal, c, c);
    // A first title with a bar doubles the header's height, so the geometry is worked out again.
    horizontalHeader()->updateGeometry();
    updateGeometries();
}

QString TDBGridEh::ColumnTitle(const QString &field) const
{
    // The grid's own title comes first, then the dataset's, and last the field name, so there is
    // always something to show.
    const QString t = m_titles.value(field.toLower());
    if (!t.isEmpty())
        return t;
    if (m_dataset) {
        const int f = m_dataset->fieldIndex(field);
        if (f >= 0)
            return m_dataset->field(f).title();
    }
    return field;
}

void TDBGridEh::SetColumnVisible(const QString &field, bool visible)
{
    // Remembered even when the column is not there yet; applyColumnProps uses it once the column
    // appears.
    m_visible.insert(field.toLower(), visible);
    const int c = ColumnOf(field);
    if (c >= 0)
        setColumnHidden(c, !visible);
    m_footer->update();
    // Hiding a frozen column lets the next visible one take its place, so the overlay is rebuilt.
    syncFrozen();
}

bool TDBGridEh::IsColumnVisible(const QString &field) const
{
    const int c = ColumnOf(field);
    return c >= 0 && !isColumnHidden(c);
}

void TDBGridEh::SetColumnFormat(const QString &field, const QString &format)
{
    // Besides the cells, the format sets the decimals of the footer sum and makes SortBy treat the
    // column as numbers.
    m_formats.insert(field.toLower(), format);
    viewport()->update();
    m_footer->update();
}

void TDBGridEh::SetColumnWidth(const QString &field, int pixels)
{
    m_widths.insert(field.toLower(), pixels);
    const int c = ColumnOf(field);
    if (c >= 0)
        setColumnWidth(c, pixels);
}

void TDBGridEh::SetColumnZeroBlank(const QString &field, bool on)
{
    m_zeroBlank.removeAll(field);
    if (on)
        m_zeroBlank << field;
    viewport()->update();
}

void TDBGridEh::SetColumnCentered(const QString &field, bool on)
{
    m_centered.removeAll(field);
    if (on)
        m_centered << field;
    viewport()->update();
}

void TDBGridEh::SetHideDuplicates(const QString &field, bool on)
{
    m_hideDuplicates.removeAll(field);
    if (on)
        m_hideDuplicates << field;
    viewport()->update();
}

void TDBGridEh::SetMultiSelect(bool on)
{
    // Both settings select whole rows, unlike the single cells set up in the constructor.
    // SelectedRows depends on it, because Qt reports a row as selected only when it is selected in
    // full.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                        : QAbstractItemView::SingleSelection);
}

QList<int> TDBGridEh::SelectedRows() const
{
    QList<int> rows;
    if (selectionModel()) {
        for (const QModelIndex &i : selectionModel()->selectedRows())
            rows << i.row();
    }
    // The selection comes in the order it was made, so it is sorted to give callers ascending
    // rows. With nothing selected the current row stands in; the result is empty only without one.
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() && CurrentRow() >= 0)
        rows << CurrentRow();
    return rows;
}

void TDBGridEh::SetEditable(bool on)
{
    m_editable = on;
    m_model->setEditable(on);
}

void TDBGridEh::SetReadOnlyColumns(const QStringList &fields)
{
    m_readOnly = fields;
}

bool TDBGridEh::IsColumnEditable(const QString &field) const
{
    if (!m_editable || field.isEmpty() || m_readOnly.contains(field, Qt::CaseInsensitive))
        return false;
    if (m_dataset) {
        const int f = m_dataset->fieldIndex(field);
        if (f >= 0 && m_dataset->field(f).readOnly)
            return false;
    }
    return true;
}

void TDBGridEh::SetFooterSums(const QStringList &fields)
{
    m_footerFields = fields;
    refreshFooter();
}

void TDBGridEh::SetFooterText(const QString &field, const QString &text)
{
    m_footerTexts.insert(field.toLower(), text);
    refreshFooter();
}

zarvo::Decimal TDBGridEh::FooterSum(const QString &field) const
{
    if (!m_dataset || !m_dataset->hasField(field))
        return {};
    return m_dataset->sum(field);
}

QString TDBGridEh::FooterDisplay(const QString &field) const
{
    // A fixed text goes before the sum, and setting it to an empty text brings the sum back. The
    // footer calls this for each column it paints, so a sum is taken fresh on every repaint.
    const QString fixed = m_footerTexts.value(field.toLower());
    if (!fixed.isEmpty())
        return fixed;
    if (!m_footerFields.contains(field, Qt::CaseInsensitive))
        return {};
    // The grid's format decides the decimals; the dataset's display format is used only when the
    // grid has none.
    QString fmt = m_formats.value(field.toLower());
    if (fmt.isEmpty() && m_dataset) {
        const int f = m_dataset->fieldIndex(field);
        if (f >= 0)
            fmt = m_dataset->field(f).displayFormat;
    }
    return FooterSum(field).toString(decimalsOf(fmt));
}

// Goes on to the next visible, editable cell, from left to right and then to the next row. From
// the last of 3 columns in row 0 the search continues at row 1, column 0.
bool TDBGridEh::MoveOn()
{
    const QModelIndex cur = currentIndex();
    const int rows = m_model->rowCount();
    const int cols = m_model->columnCount();
    int row = cur.isValid() ? cur.row() : 0;
    // Starting at -1 makes column 0 of row 0 the first cell tested when there is no current one.
    int col = cur.isValid() ? cur.column() : -1;
    for (;;) {
        ++col;
        if (col >= cols) {
            col = 0;
            ++row;
        }
        // Past the last row the window is asked for a new line. The grid does not move by itself,
        // and false tells the caller so.
        if (row >= rows) {
            emit LineAppendRequested();
            return false;
        }
        if (!isColumnHidden(col) && IsColumnEditable(FieldAt(col)))
            break;
    }
    setCurrentIndex(m_model->index(row, col));
    return true;
}

void TDBGridEh::SetCurrentCell(int row, const QString &field)
{
    const int c = ColumnOf(field);
    if (row >= 0 && row < m_model->rowCount() && c >= 0)
        setCurrentIndex(m_model->index(row, c));
}

void TDBGridEh::SetCurrentCellLater(int row, const QString &field)
{
    // Only one target is kept, and a later call replaces it. Both the queued call below and the
    // delegate's Enter handling ask for it; whichever comes first uses it and the other finds
    // nothing.
    m_pendingRow = row;
    m_pendingField = field;
    // Twice through the event loop: the closing editor queues its own move first.
    QPointer<TDBGridEh> g = this;
    QMetaObject::invokeMethod(
        this,
        [g] {
            if (g) {
                QMetaObject::invokeMethod(
                    g, [g] { if (g) g->ApplyPendingCell(); }, Qt::QueuedConnection);
            }
        },
        Qt::QueuedConnection);
}

bool TDBGridEh::ApplyPendingCell()
{
    if (m_pendingField.isEmpty())
        return false;
    const int row = m_pendingRow;
    const QString field = m_pendingField;
    // Cleared before the move, because changing the cell emits CurrentCellChanged and a handler
    // may ask for a new target.
    m_pendingField.clear();
    m_pendingRow = -1;
    // The row may have gone since the request. After false the delegate makes its normal move
    // instead.
    if (row < 0 || row >= m_model->rowCount())
        return false;
    SetCurrentCell(row, field);
    setFocus(Qt::OtherFocusReason);
    return true;
}

QString TDBGridEh::CurrentField() const
{
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? FieldAt(cur.column()) : QString();
}

int TDBGridEh::CurrentRow() const
{
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? cur.row() : -1;
}

void TDBGridEh::DisableControls()
{
    // Calls are counted, so nested pairs work: painting stops with the first and resumes with the
    // last EnableControls.
    if (m_disabled++ == 0)
        setUpdatesEnabled(false);
}

void TDBGridEh::EnableControls()
{
    // A surplus call is ignored instead of taking the count below zero. The footer is refreshed
    // here because refreshFooter did nothing in the meantime.
    if (m_disabled > 0 && --m_disabled == 0) {
        setUpdatesEnabled(true);
        refreshFooter();
    }
}

QStringList TDBGridEh::VisibleFields() const
{
    QStringList out;
    // Runs in visual order, as the user sees the columns, whereas ColumnFields gives the model's
    // order with hidden columns included.
    for (int v = 0; v < horizontalHeader()->count(); ++v) {
        const int c = horizontalHeader()->logicalIndex(v);
        if (!isColumnHidden(c))
            out << FieldAt(c);
    }
    return out;
}

QString TDBGridEh::CellText(int row, const QString &field) const
{
    const int c = ColumnOf(field);
    if (c < 0)
        return {};
    // Returns what the cell displays, so a blanked zero or a hidden repeat comes back as an empty
    // string.
    return m_model->data(m_model->index(row, c), Qt::DisplayRole).toString();
}

QSize TDBGridEh::sizeHint() const
{
    return QSize(640, 320);
}

void TDBGridEh::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Plain Enter walks through the cells of an editable grid and counts as a choice in one
        // for reading. With Ctrl it goes on to the base class.
        if (!ctrl) {
            if (m_editable)
                MoveOn();
            else
                emit EnterPressed();
            return;
        }
        break;
    case Qt::Key_F2:
        // Only a button column takes F2 over; elsewhere the key reaches QTableView, where it can
        // open the editor.
        if (HasButton(CurrentField())) {
            emit CellButtonRequested(CurrentField());
            return;
        }
        break;
    case Qt::Key_Insert:
        // gcopyadd decides which key copies a line: F1 when it is on, Ctrl+Insert when it is off.
        // With it on, Ctrl+Insert does nothing.
        if (ctrl) {
            if (!gcopyadd())
                emit LineCopyRequested();
        } else {
            emit LineInsertRequested();
        }
        return;
    case Qt::Key_F1:
        if (gcopyadd()) {
            emit LineCopyRequested();
            return;
        }
        break;
    case Qt::Key_Delete:
        // Ctrl+Delete works in either case; the plain key deletes a line only when gdelete is on.
        // The signal is sent whatever the edit mode, so the receiver has to check that.
        if (ctrl || gdelete()) {
            emit LineDeleteRequested();
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

void TDBGridEh::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    layoutFooter();
}

void TDBGridEh::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The footer lies outside the viewport and is not scrolled with it, so it has to be painted
    // again.
    m_footer->update();
}

void TDBGridEh::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (!current.isValid())
        return;
    // A move within the same row does not touch the dataset. The flag keeps the dataset's signal
    // from setting the current cell again.
    if (m_dataset && !m_syncing && current.row() != m_dataset->currentRow()) {
        m_syncing = true;
        m_dataset->setCurrentRow(current.row());
        m_syncing = false;
    }
    // Sent last, so that handlers already find the dataset on the new row.
    emit CurrentCellChanged(current.row(), FieldAt(current.column()));
}

void TDBGridEh::updateGeometries()
{
    // The base class sets the viewport margins for its headers, so the footer's bottom margin has
    // to be restored after it. The test below covers calls made before the constructor has created
    // the footer.
    QTableView::updateGeometries();
    if (m_footer)
        layoutFooter();
    layoutFrozen();
}

void TDBGridEh::applyColumnProps()
{
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QString f = FieldAt(c).toLower();
        // Columns without an entry are shown explicitly, since the view keeps hidden states by
        // index and another field may have had this one before.
        bool visible = true;
        if (m_visible.contains(f))
            visible = m_visible.value(f);
        setColumnHidden(c, !visible);
        if (m_widths.contains(f))
            setColumnWidth(c, m_widths.value(f));
    }
    horizontalHeader()->updateGeometry();
    updateGeometries();
    // Last, because the overlay copies the widths and visibility set above.
    syncFrozen();
}

void TDBGridEh::layoutFooter()
{
    const bool show = HasFooter();
    const int h = show ? fontMetrics().height() + 8 : 0;
    const QMargins m = viewportMargins();
    // Changed only on a difference: setting the margins lays the view out again, which leads back
    // here through resizeEvent and updateGeometries.
    if (m.bottom() != h)
        setViewportMargins(m.left(), m.top(), m.right(), h);
    if (!show) {
        m_footer->hide();
        return;
    }
    const QRect vp = viewport()->geometry();
    // Placed in the strip freed by the bottom margin, right below the viewport, and kept clear of
    // a visible vertical scroll bar.
    m_footer->setGeometry(0, vp.bottom() + 1, width() - (verticalScrollBar()->isVisible()
                                                             ? verticalScrollBar()->width()
                                                             : 0) - frameWidth(),
                          h);
    m_footer->show();
    m_footer->raise();
}

void TDBGridEh::refreshFooter()
{
    // While DisableControls is in force many changes can arrive; EnableControls makes up for them
    // with one refresh.
    if (m_disabled)
        return;
    layoutFooter();
    m_footer->update();
}

} // namespace zarvo::ui
