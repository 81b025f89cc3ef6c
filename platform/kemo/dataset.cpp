/*
 * Holds a query result in memory as rows with a current-row cursor, an edit buffer for one row and
 * a log of changes. Loading replaces the contents; edit, append and insert open the buffer,
 * setFieldValue writes to it, and post or cancel closes it. Posted changes mark the row and keep
 * its first original values under the row's id, from which changes() builds its list and
 * cancelUpdates() restores the rows. Navigation posts an open buffer before it moves. Signals are
 * held back while a bulk update is open and replaced by one reset at its end.
 */
#include "dataset.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QtDebug>

namespace zarvo {

namespace {

bool isNumeric(FieldType type) { return type == FieldType::Integer || type == FieldType::Real; }

// Cuts only trailing spaces: "AB  " becomes "AB", while leading spaces and tabs still count in a
// comparison.
QString rightTrimmed(const QString &text)
{
    int n = text.size();
    while (n > 0 && text.at(n - 1) == ' ')
        --n;
    return n == text.size() ? text : text.left(n);
}

bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

} // namespace

Dataset::Dataset(QObject *parent) : QObject(parent) {}

Dataset::~Dataset() = default;

// An open edit is dropped, not posted. m_nextId keeps running, so rows added later never reuse an
// id from before.
void Dataset::clear()
{
    m_fields.clear();
    m_fieldIndex.clear();
    m_rows.clear();
    m_originals.clear();
    m_deleted.clear();
    m_buffer.clear();
    m_state = State::Inactive;
    m_current = -1;
    m_insertedAt = -1;
    m_eof = m_bof = true;
    emitReset();
}

int Dataset::addField(const QString &name, FieldType type, int width, const QString &caption)
{
    // The buffer holds one value per existing column, so it has to be posted before the column
    // count grows.
    if (isEditing())
        post();
    DatasetField f;
    f.name = name;
    f.type = type;
    f.width = width;
    f.caption = caption;
    m_fields.append(f);
    for (Row &row : m_rows)
        row.values.append(QVariant());
    // Logged originals and deleted rows grow as well, so a column number means the same column in
    // the log as in the rows.
    for (auto it = m_originals.begin(); it != m_originals.end(); ++it)
        it->append(QVariant());
    for (auto &d : m_deleted)
        d.append(QVariant());
    rebuildFieldIndex();
    if (m_state == State::Inactive)
        m_state = State::Browse;
    emitReset();
    return m_fields.size() - 1;
}

void Dataset::rebuildFieldIndex()
{
    // Keys are lower case, so lookups ignore case. Each insert overwrites an equal key: with "ID"
    // at 0 and "id" at 3, the backward walk stores 3 first and leaves 0.
    m_fieldIndex.clear();
    m_fieldIndex.reserve(m_fields.size());
    // The first of two equal names wins, as a query's duplicate column names do.
    for (int i = m_fields.size() - 1; i >= 0; --i)
        m_fieldIndex.insert(m_fields[i].name.toLower(), i);
}

int Dataset::fieldIndex(const QString &name) const
{
    auto it = m_fieldIndex.constFind(name.toLower());
    return it == m_fieldIndex.constEnd() ? -1 : it.value();
}

// Unlike fieldIndex, a miss is logged as a warning. It still gives -1, which callers must test
// before they index m_fields or a row.
int Dataset::requireField(const QString &fieldName) const
{
    const int c = fieldIndex(fieldName);
    if (c < 0)
        qWarning("Dataset: no field '%s'", qPrintable(fieldName));
    return c;
}

QStringList Dataset::fieldNames() const
{
    QStringList names;
    for (const auto &f : m_fields)
        names << f.name;
    return names;
}

void Dataset::setCaption(const QString &fieldName, const QString &caption)
{
    const int c = requireField(fieldName);
    if (c >= 0) {
        m_fields[c].caption = caption;
        emitReset();
    }
}

void Dataset::setDisplayFormat(const QString &fieldName, const QString &format)
{
    const int c = requireField(fieldName);
    if (c >= 0) {
        m_fields[c].displayFormat = format;
        emitReset();
    }
}

void Dataset::setVisible(const QString &fieldName, bool visible)
{
    const int c = requireField(fieldName);
    if (c >= 0) {
        m_fields[c].visible = visible;
        emitReset();
    }
}

void Dataset::load(ResultSet &&result)
{
    // An open edit and the old change log are dropped, not posted. Each field is built anew, so
    // captions, display formats and visibility set earlier are lost; loadFromFile has to put its
    // own back afterwards.
    m_fields.clear();
    m_fields.reserve(result.columns.size());
    for (const ResultColumn &col : result.columns) {
        DatasetField f;
        f.name = col.name;
        f.type = col.type;
        f.width = col.width;
        m_fields.append(f);
    }
    rebuildFieldIndex();
    const int columns = m_fields.size();
    m_rows.clear();
    m_rows.resize(result.rows.size());
    for (int i = 0; i < result.rows.size(); ++i) {
        Row &row = m_rows[i];
        row.values = std::move(result.rows[i]);
        // Short rows are filled with invalid values and long ones cut, because the rest of the
        // class indexes a row by column number without checking its length.
        if (row.values.size() != columns)
            row.values.resize(columns);
        row.id = m_nextId++;
    }
    result.rows.clear();
    m_originals.clear();
    m_deleted.clear();
    m_buffer.clear();
    m_insertedAt = -1;
    m_state = State::Browse;
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_eof = m_bof = m_rows.isEmpty();
    emitReset();
    if (m_bulk == 0)
        emit currentRowChanged(m_current);
}

void Dataset::load(const ResultSet &result)
{
    // The moving overload empties the rows of its argument, so the caller's result is copied
    // first.
    ResultSet copy = result;
    load(std::move(copy));
}

void Dataset::copyFrom(const Dataset &other)
{
    if (&other == this)
        return;
    // Field settings come along, but not the other dataset's log or open buffer: a value entered
    // there and not yet posted is missing from the copy.
    m_fields = other.m_fields;
    rebuildFieldIndex();
    m_rows.clear();
    m_rows.resize(other.m_rows.size());
    for (int i = 0; i < other.m_rows.size(); ++i) {
        m_rows[i].values = other.m_rows[i].values;
        m_rows[i].id = m_nextId++;
    }
    m_originals.clear();
    m_deleted.clear();
    m_buffer.clear();
    m_insertedAt = -1;
    // Only an inactive source without fields gives an inactive copy; fields without rows are
    // enough for Browse.
    m_state = other.m_state == State::Inactive && m_fields.isEmpty() ? State::Inactive
                                                                       : State::Browse;
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_eof = m_bof = m_rows.isEmpty();
    emitReset();
}

void Dataset::appendRowsFrom(const Dataset &other)
{
    if (isEditing())
        post();
    if (m_fields.isEmpty()) {   // an empty dataset takes the other's fields
        m_fields = other.m_fields;
        rebuildFieldIndex();
        emitReset();
    }
    // Columns are matched by name, not position: with fields A, B here and B, C there, map is {-1,
    // 0}. A stays invalid in the new rows, B is taken from column 0, and C is ignored.
    QVector<int> map(m_fields.size(), -1);
    for (int c = 0; c < m_fields.size(); ++c)
        map[c] = other.fieldIndex(m_fields[c].name);
    const int first = m_rows.size();
    m_rows.reserve(first + other.m_rows.size());
    for (const Row &src : other.m_rows) {
        Row row;
        row.values.resize(m_fields.size());
        for (int c = 0; c < map.size(); ++c) {
            if (map[c] >= 0)
                row.values[c] = src.values[map[c]];
        }
        row.id = m_nextId++;
        // With logging on, the appended rows count as inserted, so changes() reports them.
        row.status = m_logChanges ? RowStatus::Inserted : RowStatus::Unchanged;
        m_rows.append(std::move(row));
    }
    if (m_state == State::Inactive && !m_fields.isEmpty())
        m_state = State::Browse;
    if (m_rows.size() > first) {
        if (m_bulk == 0)
            emit rowsInserted(first, m_rows.size() - 1);
        // The cursor moves only if there was no current row; otherwise it stays where it was.
        if (m_current < 0)
            moveTo(0);
    }
}

ResultSet Dataset::toResultSet() const
{
    ResultSet rs;
    for (const auto &f : m_fields)
        rs.columns.append(ResultColumn{f.name, f.type, f.width, QString()});
    rs.rows.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        // The row being edited is taken from the buffer, so the result, and a file saved from it,
        // includes values not yet posted.
        if (isEditing() && i == m_current)
            rs.rows.append(m_buffer);
        else
            rs.rows.append(m_rows[i].values);
    }
    return rs;
}

namespace {
constexpr quint32 kFileMagic = 0x5A44534Bu;   // "ZDSK"
// loadFromFile refuses every other number, so a change to the layout written below needs a new
// one.
constexpr quint16 kFileVersion = 1;
} // namespace

bool Dataset::saveToFile(const QString &fileName, QString *error) const
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // save leaves the earlier file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QDataStream out(&file);
    // The stream version is fixed on both sides, so the encoding of strings and variants does not
    // shift with the Qt release in use.
    out.setVersion(QDataStream::Qt_6_4);
    out << kFileMagic << kFileVersion << qint32(m_fields.size());
    for (const DatasetField &f : m_fields) {
        // loadFromFile reads these seven items in the same order and with the same widths; change
        // both together. The change log is not written.
        out << f.name << quint8(f.type) << qint32(f.width) << f.caption << f.displayFormat
            << f.visible << f.readOnly;
    }
    const ResultSet rs = toResultSet();
    out << qint32(rs.rows.size());
    for (const auto &row : rs.rows)
        out << row;
    if (out.status() != QDataStream::Ok || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool Dataset::loadFromFile(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint16 version = 0;
    qint32 fieldCount = -1;
    in >> magic >> version >> fieldCount;
    auto bad = [&] {
        if (error)
            *error = QStringLiteral("not a dataset file: ") + fileName;
        return false;
    };
    // The limit on the field count is tested before the vector is sized, so a damaged header
    // cannot ask for a huge allocation.
    if (magic != kFileMagic || version != kFileVersion || fieldCount < 0 || fieldCount > 4096)
        return bad();
    QVector<DatasetField> fields(fieldCount);
    for (DatasetField &f : fields) {
        quint8 type = 0;
        qint32 width = 0;
        in >> f.name >> type >> width >> f.caption >> f.displayFormat >> f.visible >> f.readOnly;
        if (type > quint8(FieldType::Blob))
            return bad();
        f.type = FieldType(type);
        f.width = width;
    }
    qint32 rowCount = -1;
    in >> rowCount;
    // A stream error in the field loop above is caught here too, since QDataStream keeps its first
    // error status.
    if (in.status() != QDataStream::Ok || rowCount < 0)
        return bad();
    ResultSet rs;
    // The reserve stops at 1048576 rows whatever the file claims; a larger genuine count still
    // loads, as the list grows with each append.
    rs.rows.reserve(qMin(rowCount, 1 << 20));
    for (qint32 r = 0; r < rowCount; ++r) {
        QVector<QVariant> row;
        in >> row;
        if (in.status() != QDataStream::Ok || row.size() != fieldCount)
            return bad();
        rs.rows.append(std::move(row));
    }
    for (const DatasetField &f : fields)
        rs.columns.append(ResultColumn{f.name, f.type, f.width, QString()});
    // Nothing in the dataset has been touched up to here, so each failure above leaves the old
    // contents in place.
    load(std::move(rs));
    // load() knows only name, type and width; this restores the caption, display format,
    // visibility and read-only flag from the file.
    m_fields = fields;
    rebuildFieldIndex();
    emitReset();
    return true;
}

// ---- navigation ---------------------------------------------------------------------------

void Dataset::moveTo(int row)
{
    // Does not post, so callers must have closed the buffer or, as append() and insert() do,
    // filled it for the new row. With rows present both end flags are cleared, even on the first
    // or last row.
    m_current = row;
    m_eof = m_bof = m_rows.isEmpty();
    if (m_bulk == 0)
        emit currentRowChanged(row);
}

bool Dataset::setCurrentRow(int row)
{
    // Posting comes before the range check, so an open edit is posted even when the row is refused
    // and the answer is false.
    if (isEditing())
        post();
    if (m_rows.isEmpty()) {
        m_current = -1;
        m_eof = m_bof = true;
        return false;
    }
    if (row < 0 || row >= m_rows.size())
        return false;
    if (row != m_current)
        moveTo(row);
    else
        m_eof = m_bof = false;
    // Choosing the row that is already current clears the end flags but sends no
    // currentRowChanged.
    return true;
}

bool Dataset::next()
{
    if (isEditing())
        post();
    if (m_current + 1 < m_rows.size()) {
        moveTo(m_current + 1);
        return true;
    }
    // The cursor stays on the last row and only the flag changes. With three rows, starting at row
    // 0, the third next() sets it, so a loop that runs until the end flag handles each row once.
    m_eof = true;
    return false;
}

bool Dataset::prior()
{
    if (isEditing())
        post();
    if (m_current > 0) {
        moveTo(m_current - 1);
        return true;
    }
    m_bof = true;
    return false;
}

// ---- values -------------------------------------------------------------------------------

QVariant Dataset::value(int row, const QString &fieldName) const
{
    // Reads the stored row, so changes still in the buffer do not appear here; fieldValue() does
    // show them for the current row.
    const int c = requireField(fieldName);
    if (c < 0 || row < 0 || row >= m_rows.size())
        return {};
    return m_rows[row].values[c];
}

QVariant Dataset::fieldValue(int column) const
{
    if (column < 0 || column >= m_fields.size())
        return {};
    if (isEditing() && column < m_buffer.size())
        return m_buffer[column];
    if (m_current < 0 || m_current >= m_rows.size())
        return {};
    return m_rows[m_current].values[column];
}

QVariant Dataset::fieldValue(const QString &fieldName) const
{
    return fieldValue(requireField(fieldName));
}

QString Dataset::text(const QString &fieldName) const
{
    const QVariant v = fieldValue(fieldName);
    return isNullValue(v) ? QString() : v.toString();
}

qint64 Dataset::asInteger(const QString &fieldName) const
{
    const QVariant v = fieldValue(fieldName);
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        return n;
    // Text with a decimal part fails as an integer and is read as a double, then cut toward zero:
    // "12.7" gives 12 and "-12.7" gives -12. Null or unreadable text gives 0.
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? qint64(d) : 0;
}

double Dataset::asFloat(const QString &fieldName) const
{
    bool ok = false;
    const double d = fieldValue(fieldName).toDouble(&ok);
    return ok ? d : 0.0;
}

Decimal Dataset::asDecimal(const QString &fieldName) const
{
    return Decimal::fromVariant(fieldValue(fieldName));
}

bool Dataset::isNull(const QString &fieldName) const
{
    return isNullValue(fieldValue(fieldName));
}

void Dataset::setFieldValue(int column, const QVariant &value)
{
    if (column < 0 || column >= m_fields.size()) {
        qWarning("Dataset: no column %d", column);
        return;
    }
    if (m_state == State::Inactive) {
        qWarning("Dataset: not active");
        return;
    }
    // Writing in Browse opens an edit by itself, or adds a row when none is current. The value
    // stays in the buffer until post(), which the caller or the next navigation has to trigger.
    if (m_state == State::Browse) {
        if (m_current < 0)
            append();
        else
            edit();
    }
    m_buffer[column] = value;
    if (m_bulk == 0)
        emit fieldChanged(m_current, column);
}

void Dataset::setFieldValue(const QString &fieldName, const QVariant &value)
{
    const int c = requireField(fieldName);
    if (c >= 0)
        setFieldValue(c, value);
}

void Dataset::setValue(int row, int column, const QVariant &value)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size())
        return;
    // For the row under edit the value goes through the buffer and the whole buffer is posted,
    // including fields entered before. Writing to the stored row instead would be undone by the
    // later post().
    if (isEditing() && row == m_current) {
        m_buffer[column] = value;
        post();
        return;
    }
    Row &r = m_rows[row];
    // Variants of different number types can compare equal, so the type is compared too; a value
    // that changes only its type is still stored.
    if (r.values[column] == value && r.values[column].typeId() == value.typeId())
        return;
    logBeforeChange(r);
    r.values[column] = value;
    if (m_bulk == 0)
        emit rowChanged(row);
}

// ---- editing ------------------------------------------------------------------------------

void Dataset::logBeforeChange(Row &row)
{
    if (!m_logChanges)
        return;
    // Only the first change saves the row: after 5, 6, 7 the original stays 5. Must run before the
    // new values are written. Inserted rows keep their status, having no original to go back to.
    if (row.status == RowStatus::Unchanged) {
        m_originals.insert(row.id, row.values);
        row.status = RowStatus::Modified;
    }
}

void Dataset::edit()
{
    if (isEditing())
        return;
    if (m_current < 0 || m_current >= m_rows.size()) {
        qWarning("Dataset: edit without a current row");
        return;
    }
    // The buffer is a copy and the stored row stays untouched until post(), which is why cancel()
    // only has to discard the buffer.
    m_buffer = m_rows[m_current].values;
    m_state = State::Edit;
    if (m_bulk == 0)
        emit stateChanged();
}

int Dataset::insertRowAt(int position, QVector<QVariant> values)
{
    Row row;
    // Rows below the position shift down by one. The log is not disturbed, because originals are
    // found by row id and not by row number.
    row.values = std::move(values);
    row.id = m_nextId++;
    row.status = m_logChanges ? RowStatus::Inserted : RowStatus::Unchanged;
    m_rows.insert(position, std::move(row));
    if (m_bulk == 0)
        emit rowsInserted(position, position);
    return position;
}

void Dataset::append()
{
    if (isEditing())
        post();
    if (m_fields.isEmpty()) {
        qWarning("Dataset: append without fields");
        return;
    }
    QVector<QVariant> empty(m_fields.size());
    // The blank row joins m_rows at once, before it is posted, so views can show it; cancel()
    // takes it out again.
    m_insertedAt = insertRowAt(m_rows.size(), empty);
    m_buffer = empty;
    m_state = State::Insert;
    // Buffer and state are set before the move, so a receiver of currentRowChanged already finds
    // the dataset in Insert with a blank buffer.
    moveTo(m_insertedAt);
    if (m_bulk == 0)
        emit stateChanged();
}

void Dataset::insert()
{
    if (isEditing())
        post();
    if (m_fields.isEmpty()) {
        qWarning("Dataset: insert without fields");
        return;
    }
    QVector<QVariant> empty(m_fields.size());
    // The new row takes the current row's place and pushes that one down; without a current row it
    // goes to the top.
    m_insertedAt = insertRowAt(m_current < 0 ? 0 : m_current, empty);
    m_buffer = empty;
    m_state = State::Insert;
    moveTo(m_insertedAt);
    if (m_bulk == 0)
        emit stateChanged();
}

void Dataset::post()
{
    if (m_state == State::Edit) {
        Row &row = m_rows[m_current];
        // An edit that leaves the values equal is neither logged nor signalled, so opening and
        // posting a row does not mark it as changed.
        if (row.values != m_buffer) {
            logBeforeChange(row);
            row.values = m_buffer;
            if (m_bulk == 0)
                emit rowChanged(m_current);
        }
    } else if (m_state == State::Insert) {
        // No logging is needed here: insertRowAt() has already given the row its status.
        m_rows[m_insertedAt].values = m_buffer;
        if (m_bulk == 0)
            emit rowChanged(m_insertedAt);
    } else {
        return;
    }
    m_buffer.clear();
    m_insertedAt = -1;
    m_state = State::Browse;
    if (m_bulk == 0)
        emit stateChanged();
}

void Dataset::cancel()
{
    if (m_state == State::Insert) {
        const int at = m_insertedAt;
        m_rows.remove(at);
        if (m_bulk == 0)
            emit rowsRemoved(at, at);
        m_insertedAt = -1;
        m_buffer.clear();
        m_state = State::Browse;
        // The cursor goes to the row that moved into the gap, or to the last one: cancelling an
        // append at index 3 leaves rows 0 to 2 and selects 2.
        moveTo(m_rows.isEmpty() ? -1 : qMin(at, int(m_rows.size()) - 1));
    } else if (m_state == State::Edit) {
        m_buffer.clear();
        m_state = State::Browse;
    } else {
        return;
    }
    if (m_bulk == 0)
        emit stateChanged();
}

void Dataset::deleteRow()
{
    if (m_state == State::Insert) {
        // A row that was never posted just disappears; the log gets no entry for it.
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_current < 0 || m_current >= m_rows.size())
        return;
    const int at = m_current;
    Row row = m_rows.takeAt(at);
    // The log keeps the values from before the first change, so a row modified and then deleted is
    // listed as one deletion with its originals. A row inserted since the last merge leaves no
    // trace.
    if (m_logChanges && row.status != RowStatus::Inserted) {
        auto it = m_originals.find(row.id);
        if (it != m_originals.end()) {
            m_deleted.append(*it);
            m_originals.erase(it);
        } else {
            m_deleted.append(row.values);
        }
    } else {
        m_originals.remove(row.id);
    }
    if (m_bulk == 0)
        emit rowsRemoved(at, at);
    moveTo(m_rows.isEmpty() ? -1 : qMin(at, int(m_rows.size()) - 1));
}

// ---- searching and sums -------------------------------------------------------------------

int Dataset::findRow(int column, const QVariant &value, int from) const
{
    if (column < 0 || column >= m_fields.size())
        return -1;
    const bool wantNull = isNullValue(value);
    // Numeric columns compare as numbers, so the text "3.0" finds the integer 3, and null rows do
    // not match 0. A value that cannot be read as a number falls through to the text comparison.
    if (isNumeric(m_fields[column].type) && !wantNull) {
        bool ok = false;
        const double target = value.toDouble(&ok);
        if (ok) {
            for (int r = qMax(0, from); r < m_rows.size(); ++r) {
                const QVariant &v = m_rows[r].values[column];
                if (!isNullValue(v) && v.toDouble() == target)
                    return r;
            }
            return -1;
        }
    }
    // Null and blank are not symmetric: searching for "" finds null rows as well as values of
    // spaces only, while searching for null finds null rows alone.
    const QString target = wantNull ? QString() : rightTrimmed(value.toString());
    for (int r = qMax(0, from); r < m_rows.size(); ++r) {
        const QVariant &v = m_rows[r].values[column];
        if (isNullValue(v)) {
            if (target.isEmpty())
                return r;
            continue;
        }
        if (wantNull)
            continue;
        if (rightTrimmed(v.toString()) == target)
            return r;
    }
    return -1;
}

bool Dataset::locate(const QString &fieldName, const QVariant &value, bool caseInsensitive,
                     bool partial)
{
    const int c = requireField(fieldName);
    if (c < 0)
        return false;
    // The search reads stored rows, so pending values are posted first to be found. The post
    // stands even if nothing matches.
    if (isEditing())
        post();
    int found = -1;
    if (!caseInsensitive && !partial) {
        found = findRow(c, value);
    } else {
        const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // This path compares as text even in numeric columns, where 3 and "3.0" differ. A partial
        // search matches the beginning: "AB" finds "ABC1", and a blank target accepts the first
        // row.
        const QString target = rightTrimmed(value.toString());
        for (int r = 0; r < m_rows.size() && found < 0; ++r) {
            const QString t = rightTrimmed(m_rows[r].values[c].toString());
            if (partial ? t.startsWith(target, cs) : t.compare(target, cs) == 0)
                found = r;
        }
    }
    if (found < 0)
        return false;
    setCurrentRow(found);
    return true;
}

bool Dataset::locate(const QStringList &fieldNames, const QVariantList &values)
{
    if (fieldNames.size() != values.size() || fieldNames.isEmpty())
        return false;
    QVector<int> cols;
    for (const QString &name : fieldNames) {
        const int c = requireField(name);
        if (c < 0)
            return false;
        cols << c;
    }
    if (isEditing())
        post();
    int from = 0;
    while (true) {
        const int r = findRow(cols[0], values[0], from);
        if (r < 0)
            return false;
        bool all = true;
        // findRow() gives the first match from r on, which is r itself only if that row fits. If
        // the first column matches rows 2 and 5 and the second only row 5, the check at 2 answers
        // 5 and fails; the search resumes at 3 and succeeds at 5.
        for (int k = 1; k < cols.size() && all; ++k)
            all = findRow(cols[k], values[k], r) == r;   // the same row matches the others
        if (all) {
            setCurrentRow(r);
            return true;
        }
        from = r + 1;
    }
}

Decimal Dataset::sum(int column) const
{
    Decimal total;
    if (column < 0 || column >= m_fields.size())
        return total;
    qint64 integers = 0;   // integers add up without conversion
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariant &v = (isEditing() && r == m_current) ? m_buffer[column]
                                                             : m_rows[r].values[column];
        const int type = v.typeId();
        if (type == QMetaType::LongLong || type == QMetaType::Int) {
            const qint64 n = v.toLongLong();
            // Both the running total and the number added stay within 2^61 in size, so one
            // addition reaches at most 2^62 and cannot overflow a qint64. Larger numbers go
            // straight to the decimal total.
            constexpr qint64 limit = qint64(1) << 61;
            if (n > limit || n < -limit) {
                total += Decimal::fromInt(n);
                continue;
            }
            // The check comes before the addition: a total that has passed the limit is moved into
            // the decimal sum and restarts at 0.
            if (integers > limit || integers < -limit) {
                total += Decimal::fromInt(integers);
                integers = 0;
            }
            integers += n;
        } else {
            total += Decimal::fromVariant(v);
        }
    }
    return total + Decimal::fromInt(integers);
}

Decimal Dataset::sum(const QString &fieldName) const { return sum(requireField(fieldName)); }

// ---- change log ---------------------------------------------------------------------------

bool Dataset::hasChanges() const
{
    // Values in an open edit do not count until posted, whereas a row being inserted counts at
    // once if logging is on.
    if (!m_deleted.isEmpty())
        return true;
    for (const Row &row : m_rows) {
        if (row.status != RowStatus::Unchanged)
            return true;
    }
    return false;
}

int Dataset::changeCount() const
{
    int n = m_deleted.size();
    for (const Row &row : m_rows) {
        if (row.status != RowStatus::Unchanged)
            ++n;
    }
    return n;
}

QVector<Dataset::Change> Dataset::changes() const
{
    QVector<Change> list;
    for (int r = 0; r < m_rows.size(); ++r) {
        const Row &row = m_rows[r];
        if (row.status == RowStatus::Unchanged)
            continue;
        Change c;
        c.row = r;
        c.current = row.values;
        if (row.status == RowStatus::Inserted) {
            c.kind = Change::Inserted;
        } else {
            c.kind = Change::Modified;
            c.original = m_originals.value(row.id, row.values);
        }
        list.append(c);
    }
    // Deletions follow the inserted and modified rows, in the order they were made. Such an entry
    // has no row number set and no current values, since the row is gone.
    for (const auto &d : m_deleted) {
        Change c;
        c.kind = Change::Deleted;
        c.original = d;
        list.append(c);
    }
    return list;
}

QVariant Dataset::originalValue(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size())
        return {};
    const Row &r = m_rows[row];
    // An inserted row has no original, so the answer is an invalid value; an unchanged row answers
    // its present value, so comparing the two shows no difference.
    if (r.status == RowStatus::Inserted)
        return {};
    auto it = m_originals.constFind(r.id);
    return it == m_originals.constEnd() ? r.values[column] : it->at(column);
}

void Dataset::mergeChangeLog()
{
    // Posting first puts the pending edit into the merge; posted afterwards, it would show up as a
    // new change.
    if (isEditing())
        post();
    for (Row &row : m_rows)
        row.status = RowStatus::Unchanged;
    m_originals.clear();
    m_deleted.clear();
}

void Dataset::cancelUpdates()
{
    // An open insert or edit must be discarded before the rows are rebuilt, because m_insertedAt
    // and m_current point into the old list.
    if (isEditing())
        cancel();
    QVector<Row> kept;
    kept.reserve(m_rows.size() + m_deleted.size());
    for (Row &row : m_rows) {
        if (row.status == RowStatus::Inserted)
            continue;
        if (row.status == RowStatus::Modified) {
            row.values = m_originals.value(row.id, row.values);
            row.status = RowStatus::Unchanged;
        }
        kept.append(std::move(row));
    }
    // Deleted rows come back at the end, not in their old place: A, B, C with B deleted becomes A,
    // C, B. They get new ids because the log kept only their values.
    for (auto &d : m_deleted) {
        Row row;
        row.values = std::move(d);
        row.id = m_nextId++;
        kept.append(std::move(row));
    }
    m_rows = std::move(kept);
    m_originals.clear();
    m_deleted.clear();
    // The cursor keeps its row number, not its row, limited to the new count; -1 becomes 0 once
    // rows have returned.
    m_current = m_rows.isEmpty() ? -1 : qBound(0, m_current, int(m_rows.size()) - 1);
    m_eof = m_bof = m_rows.isEmpty();
    emitReset();
}

void Dataset::beginBulkUpdate() { ++m_bulk; }

void Dataset::endBulkUpdate()
{
    // Calls nest, and only the outermost end sends signals. An end without a begin does nothing.
    // Receivers have to reread everything on this one reset, since the single row and field
    // signals were not kept.
    if (m_bulk > 0 && --m_bulk == 0) {
        emitReset();
        emit currentRowChanged(m_current);
    }
}

void Dataset::emitReset()
{
    if (m_bulk == 0)
        emit structureChanged();
}

} // namespace zarvo
