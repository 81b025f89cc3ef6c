/*
 * Shows a bill as a table, with sums under the columns and its own cell colours. The model reads
 * the lines live from the bill it refers to, but tells the view only the row count taken at the
 * last reload or sync, so one of these has to follow a change of the bill. The footer asks the
 * model for its sums while painting and takes the column positions from the grid's header. The
 * delegate takes the current line from the bill, not from the view's selection.
 */
#include "billgrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace zarvo::pos {

namespace {

QString decimalText(const Decimal &d, int decimals) { return d.rounded(decimals).toString(decimals); }

QString plain(const Decimal &d)
{
    // Tag prices and discounts as stored, without trailing zeros.
    QString s = d.toString();
    // Zeros are cut only behind a point: 12.50 becomes 12.5 and 12.00 becomes 12, while 100 must
    // stay 100.
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

} // namespace

QString BillGridModel::fieldName(int column)
{
    // The order must match the Column enum, as the column number is the index.
    static const char *names[] = {"AUTOID", "TM",     "WL_ID",  "WL_NAME", "WL_GG", "DW_NAME", "SL", "ODJ",
                                  "ZK",     "SJ",     "SMONEY", "OTOTAL",  "OMONEY", "NOTE",   "suma"};
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(names[column]) : QString();
}

// Only a reference is kept, so the bill must outlive the model. The model has no rows until the
// first reload or sync.
BillGridModel::BillGridModel(TPosBill &bill, QObject *parent) : QAbstractTableModel(parent), m_bill(bill) {}

int BillGridModel::rowCount(const QModelIndex &parent) const
{
    // Gives the count the view was told, not the live size, because Qt requires row changes to be
    // announced first. A valid parent has no children in a flat table.
    return parent.isValid() ? 0 : m_rows;
}

int BillGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

void BillGridModel::reload()
{
    beginResetModel();
    m_rows = int(m_bill.lines.size());
    endResetModel();
}

// Compares counts only: going from 3 to 5 lines inserts rows 3 and 4, going back removes them. A
// line taken from the middle therefore also looks like a removal at the end, and the dataChanged
// over all remaining rows puts the contents right.
void BillGridModel::sync()
{
    const int now = int(m_bill.lines.size());
    if (now > m_rows) {
        beginInsertRows({}, m_rows, now - 1);
        m_rows = now;
        endInsertRows();
    } else if (now < m_rows) {
        beginRemoveRows({}, now, m_rows - 1);
        m_rows = now;
        endRemoveRows();
    }
    if (now > 0)
        emit dataChanged(index(0, 0), index(now - 1, ColumnCount - 1), {Qt::DisplayRole});
}

// The row is not checked here; data does that before calling.
QString BillGridModel::text(int row, int column) const
{
    const BillLine &l = m_bill.lines.at(row);
    switch (column) {
    case AUTOID: return QString::number(row + 1);
    case TM: return l.tm;
    case WL_ID: return l.wlId;
    case WL_NAME: return l.wlName;
    case WL_GG: return l.wlGg;
    case DW_NAME: return l.dwName;
    case SL: return QString::number(l.sl);
    case ODJ: return plain(l.odj);
    case ZK: return plain(l.zk);
    case SJ: return decimalText(l.sj, m_decimals);
    case SMONEY: return decimalText(l.smoney, m_decimals);
    case OTOTAL: return plain(l.ototal());
    case OMONEY: return plain(l.omoney);
    case NOTE: return l.note;
    case SUMA:
        // Only g from 1 to 19 shows a sum; other values leave the cell empty.
        return l.g >= 1 && l.g < 20 ? decimalText(m_bill.suma(l.g), m_decimals) : QString();
    }
    return {};
}

QVariant BillGridModel::data(const QModelIndex &index, int role) const
{
    // Both limits are needed: the bill may already be shorter than the count the view knows, until
    // sync runs.
    if (!index.isValid() || index.row() >= m_rows || index.row() >= m_bill.lines.size())
        return {};
    const int column = index.column();
    if (role == Qt::DisplayRole) {
        const QString value = text(index.row(), column);
        // Repeated values of the promotion columns are hidden.
        if ((column == NOTE || column == SUMA) && index.row() > 0 && !value.isEmpty()
            && value == text(index.row() - 1, column))
            return QString();
        return value;
    }
    if (role == Qt::TextAlignmentRole) {
        if (column == SL || column == ODJ || column == ZK || column == SJ || column == SMONEY || column == SUMA
            || column == AUTOID)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Takes effect through the standard painting, to which BillCellDelegate leaves this column.
    if (role == Qt::ForegroundRole && column == SUMA)
        return QColor(Qt::red);
    return {};
}

QVariant BillGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *titles[] = {"行", "條碼", "款號", "品名", "尺碼", "顏色", "數量", "吊牌價",
                                   "折扣", "售價", "金額", "OTOTAL", "OMONEY", "活動", "累計"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

// Adds the unrounded values, and footer rounds once at the end. With two decimals, three amounts
// of 0.004 show as 0.00 each but sum to 0.01. Columns without a case add nothing.
Decimal BillGridModel::sumOf(int column) const
{
    Decimal sum;
    for (const BillLine &l : m_bill.lines) {
        switch (column) {
        case SL: sum += Decimal::fromInt(l.sl); break;
        case SMONEY: sum += l.smoney; break;
        case OTOTAL: sum += l.ototal(); break;
        case OMONEY: sum += l.omoney; break;
        default: break;
        }
    }
    return sum;
}

QString BillGridModel::footer(int column) const
{
    switch (column) {
    case WL_ID: return QString::number(m_bill.lines.size());
    case SL: return sumOf(SL).toString(0);
    case SMONEY: return decimalText(sumOf(SMONEY), m_decimals);
    case OTOTAL:
    case OMONEY: return plain(sumOf(column));
    default: return {};
    }
}

GridFooter::GridFooter(QTableView *grid, BillGridModel *model, QWidget *parent)
    : QWidget(parent), m_grid(grid), m_model(model)
{
    setObjectName(QStringLiteral("GridFooter"));
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(24);
    setFont(f);
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { update(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { update(); });
}

QSize GridFooter::sizeHint() const { return {100, fontMetrics().height() + 8}; }

void GridFooter::setColours(const QColor &background, const QColor &text)
{
    m_background = background;
    m_text = text;
    update();
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
    const QHeaderView *header = m_grid->horizontalHeader();
    // Section positions count from the left edge of the viewport, so the width of a visible row
    // header has to be added. They already include horizontal scrolling.
    const int offset = m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0;
    for (int c = 0; c < BillGridModel::ColumnCount; ++c) {
        if (header->isSectionHidden(c))
            continue;
        const QString text = m_model->footer(c);
        if (text.isEmpty())
            continue;
        QFont f = font();
        f.setPixelSize(c == BillGridModel::SMONEY ? 32 : 20);
        p.setFont(f);
        const bool yellow = c == BillGridModel::SL || c == BillGridModel::SMONEY;
        p.setPen(yellow ? QColor(0xE0, 0xA8, 0x00) : m_text);
        QRect r(offset + header->sectionViewportPosition(c), 0, header->sectionSize(c), height());
        // The amount may be wider than its column in the larger font. The rectangle then grows to
        // the right: a text of 90 pixels in a column of 60 gets 94.
        if (c == BillGridModel::SMONEY)
            r.setWidth(std::max(r.width(), p.fontMetrics().horizontalAdvance(text) + 4));
        p.drawText(r.adjusted(2, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, text);
    }
}

BillCellDelegate::BillCellDelegate(TPosBill &bill, QTableView *grid)
    : QStyledItemDelegate(grid), m_bill(bill), m_grid(grid)
{
}

void BillCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int column = index.column();
    // These two columns keep the standard painting, and with it the red text and the view's own
    // selection look.
    if (column == BillGridModel::SUMA || column == BillGridModel::NOTE) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const bool selected = index.row() == m_bill.current;
    QColor brush = background, pen = text;
    QFont font = option.font;
    if (selected) {
        brush = highlight;
        pen = Qt::white;
        // The current line is bold while the grid is without focus and normal while it has it.
        font.setBold(!m_grid->hasFocus());
    }
    if (index.row() < m_bill.lines.size()) {
        const int g = m_bill.lines.at(index.row()).g;
        // Comes after the selection colours and so replaces the white text as well. Values from 0
        // to 20 keep the colour set above.
        if (g < 0 || g > 20)
            pen = Qt::blue;
    }
    // The view uses one painter for many cells, so pen and font must be put back.
    painter->save();
    painter->fillRect(option.rect, brush);
    painter->setPen(pen);
    painter->setFont(font);
    const int align = index.data(Qt::TextAlignmentRole).toInt();
    painter->drawText(option.rect.adjusted(3, 0, -3, 0), align, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

} // namespace zarvo::pos
