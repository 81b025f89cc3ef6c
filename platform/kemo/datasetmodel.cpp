/*
 * Presents a Dataset to Qt views as a table and writes cell edits back into it. Cell values are
 * read from the dataset on demand, and its signals are turned into the matching model
 * notifications. Only the column layout is held here: rebuildColumns turns fields into Column
 * entries, and reading, editing, headers and footer sums all look up their field there. That
 * layout has to change between beginResetModel and endResetModel, or views would keep indexes to
 * columns that are gone. Numbers with a display format go through Decimal, so cells and footer are
 * formatted alike.
 */
#include "datasetmodel.h"

#include <QLocale>

namespace zarvo {

namespace {

// Counts the '0' and '#' marks right after the dot and stops at the first other character.
// "#,##0.00" gives 2 decimals with grouping, "#,##0" gives 0 with grouping, "0." gives 0, and an
// empty format gives -1, which leaves the number's own decimals alone.
void parseFormat(const QString &format, int *decimals, bool *thousands)
{
    *decimals = -1;
    *thousands = false;
    if (format.isEmpty())
        return;
    *thousands = format.contains(',');
    const int dot = format.indexOf('.');
    if (dot < 0) {
        *decimals = 0;
        return;
    }
    int n = 0;
    for (int i = dot + 1; i < format.size() && (format[i] == '0' || format[i] == '#'); ++i)
        ++n;
    *decimals = n;
}

QString groupThousands(const QString &plain)
{
    const bool negative = plain.startsWith('-');
    const QString body = negative ? plain.mid(1) : plain;
    const int dot = body.indexOf('.');
    QString whole = dot < 0 ? body : body.left(dot);
    const QString fraction = dot < 0 ? QString() : body.mid(dot);
    // Working from the right keeps the positions still to come valid after each insert: "1234567"
    // becomes "1234,567" at 4, then "1,234,567" at 1. The i > 0 test keeps "123" from getting a
    // leading comma.
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, ',');
    return (negative ? "-" : "") + whole + fraction;
}

QString formatDecimal(const Decimal &d, int decimals, bool thousands)
{
    const QString plain = d.toString(decimals);
    return thousands ? groupThousands(plain) : plain;
}

} // namespace

DatasetModel::DatasetModel(QObject *parent) : QAbstractTableModel(parent) {}

DatasetModel::DatasetModel(Dataset *dataset, QObject *parent) : QAbstractTableModel(parent)
{
    setDataset(dataset);
}

void DatasetModel::setDataset(Dataset *dataset)
{
    beginResetModel();
    // Without this, the old dataset would go on driving resets and row notifications for a model
    // that no longer shows it.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (dataset) {
        connect(dataset, &Dataset::structureChanged, this, [this] {
            beginResetModel();
            rebuildColumns();
            endResetModel();
        });
        connect(dataset, &Dataset::rowsInserted, this, [this](int first, int last) {
            beginInsertRows({}, first, last);
            endInsertRows();
        });
        connect(dataset, &Dataset::rowsRemoved, this, [this](int first, int last) {
            beginRemoveRows({}, first, last);
            endRemoveRows();
        });
        connect(dataset, &Dataset::rowChanged, this, [this](int row) {
            if (!m_columns.isEmpty())
                emit dataChanged(index(row, 0), index(row, m_columns.size() - 1));
        });
        connect(dataset, &Dataset::fieldChanged, this, [this](int row, int field) {
            // There is no early exit because setColumns may name the same field twice, and each of
            // its columns needs repainting.
            for (int c = 0; c < m_columns.size(); ++c) {
                if (m_columns[c].field == field)
                    emit dataChanged(index(row, c), index(row, c));
            }
        });
        // The QPointer is already null when destroyed is emitted, so the row count is zero by
        // then. The columns are dropped here so that views do not keep headers of a dataset that
        // is gone.
        connect(dataset, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_columns.clear();
            endResetModel();
        });
    }
    rebuildColumns();
    endResetModel();
}

void DatasetModel::setColumns(const QStringList &fieldNames)
{
    beginResetModel();
    // The names are kept, not the column numbers, so the choice is resolved again after a
    // structure change or a switch to another dataset.
    m_chosen = fieldNames;
    rebuildColumns();
    endResetModel();
}

// Emits nothing itself: callers wrap it in a model reset. Visibility, caption and format are
// copied from the fields, so a later change to a field shows only after the next rebuild.
void DatasetModel::rebuildColumns()
{
    m_columns.clear();
    if (!m_dataset)
        return;
    QVector<int> fields;
    if (m_chosen.isEmpty()) {
        for (int c = 0; c < m_dataset->fieldCount(); ++c) {
            if (m_dataset->field(c).visible)
                fields << c;
        }
    } else {
        // A chosen list overrides the visible flag, and names the dataset lacks are left out
        // silently, so the model can have fewer columns than were asked for.
        for (const QString &name : m_chosen) {
            const int c = m_dataset->fieldIndex(name);
            if (c >= 0)
                fields << c;
        }
    }
    for (int c : fields) {
        const DatasetField &f = m_dataset->field(c);
        Column col;
        col.field = c;
        const QString title = f.title();
        // Only the first bar splits: "Price|Net" gives group "Price" and title "Net", while
        // "A|B|C" gives group "A" and title "B|C".
        const int bar = title.indexOf('|');
        col.group = bar < 0 ? QString() : title.left(bar);
        col.title = bar < 0 ? title : title.mid(bar + 1);
        col.numeric = f.type == FieldType::Integer || f.type == FieldType::Real;
        parseFormat(f.displayFormat, &col.decimals, &col.thousands);
        m_columns.append(col);
    }
}

int DatasetModel::fieldColumn(int modelColumn) const
{
    return modelColumn >= 0 && modelColumn < m_columns.size() ? m_columns[modelColumn].field : -1;
}

int DatasetModel::modelColumn(const QString &fieldName) const
{
    if (!m_dataset)
        return -1;
    // An unknown name gives -1 here, which matches no column because rebuildColumns stores only
    // real field indexes.
    const int f = m_dataset->fieldIndex(fieldName);
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].field == f)
            return i;
    }
    return -1;
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataset ? 0 : m_dataset->rowCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns.size();
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!m_dataset || !index.isValid() || index.row() >= m_dataset->rowCount()
        || index.column() >= m_columns.size())
        return {};
    const Column &col = m_columns[index.column()];
    const int row = index.row();
    // The row being edited is read from the edit buffer, since value() returns only what is stored
    // and would hide input that has not been posted.
    const bool buffered = m_dataset->isEditing() && row == m_dataset->currentRow();
    const QVariant v = buffered ? m_dataset->fieldValue(col.field)
                                : m_dataset->value(row, col.field);
    switch (role) {
    case Qt::DisplayRole:
        if (!v.isValid() || v.isNull())
            return QString();
        if (col.numeric && (col.decimals >= 0 || col.thousands)) {
            const Decimal d = Decimal::fromVariant(v);
            return formatDecimal(d, col.decimals, col.thousands);
        }
        if (v.typeId() == QMetaType::Double)
            return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        return v.toString();
    case Qt::EditRole:
    case RawValueRole:
        return v;
    case Qt::TextAlignmentRole:
        return col.numeric ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                           : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_editable || role != Qt::EditRole || !m_dataset || !index.isValid())
        return false;
    // value() yields a default Column with field -1 for a column out of range, so the next test
    // covers that case too.
    const Column &col = m_columns.value(index.column());
    if (col.field < 0 || m_dataset->field(col.field).readOnly)
        return false;
    QVariant v = value;
    if (col.numeric && v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        // Clearing a numeric cell stores null, not zero.
        if (t.isEmpty()) {
            v = QVariant();
        } else {
            bool ok = false;
            if (m_dataset->field(col.field).type == FieldType::Integer) {
                const qint64 n = t.toLongLong(&ok);
                v = n;
            } else {
                // "nan" and "inf" read as doubles but are no amounts: the decimal reading decides.
                Decimal checked;
                const double d = t.toDouble(&ok);
                // This also turns down magnitudes Decimal cannot hold: "1e40" is a finite double
                // but would need 41 digits. The parsed decimal is only a check; the double is what
                // gets stored.
                ok = ok && Decimal::parse(t, &checked);
                v = d;
            }
            if (!ok)
                return false;
        }
    }
    // Writes the stored row directly, not the edit buffer. No dataChanged is emitted here; views
    // are told through the handlers connected in setDataset.
    m_dataset->setValue(index.row(), col.field, v);
    return true;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // setData repeats these conditions, because it can be called without asking for the flags
    // first.
    const int field = fieldColumn(index.column());
    if (m_editable && m_dataset && field >= 0 && !m_dataset->field(field).readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return section + 1;
        return {};
    }
    if (section < 0 || section >= m_columns.size())
        return {};
    const Column &col = m_columns[section];
    switch (role) {
    case Qt::DisplayRole:
        return col.title;
    case GroupRole:
        return col.group;
    case FieldNameRole:
        // The columns can briefly outlive the dataset, between the QPointer turning null and the
        // destroyed handler clearing them.
        return m_dataset ? m_dataset->field(col.field).name : QString();
    default:
        return {};
    }
}

QString DatasetModel::sumText(int modelColumn) const
{
    if (!m_dataset || modelColumn < 0 || modelColumn >= m_columns.size())
        return {};
    const Column &col = m_columns[modelColumn];
    if (!col.numeric)
        return {};
    return formatDecimal(m_dataset->sum(col.field), col.decimals, col.thousands);
}

// Unlike a cell, a value with an empty format still goes through Decimal, so the double 1e20 is
// written out in full digits instead of with an exponent.
QString DatasetModel::formatNumber(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return {};
    int decimals = -1;
    bool thousands = false;
    parseFormat(format, &decimals, &thousands);
    return formatDecimal(Decimal::fromVariant(value), decimals, thousands);
}

} // namespace zarvo
