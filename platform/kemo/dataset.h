#pragma once
// The client dataset: what opensql fills and what lists, editors and grids work on.
// Named, typed columns (with width, caption and display format), rows of values, a current row
// with an edit buffer (edit/append/insert, then post or cancel), locate, exact sums, copying,
// and a change log of original and changed values per row for ApplyUpdate.
//
// Field access by name is case-insensitive and goes through a cached hash; hot paths (grids,
// sums, fills) use column indexes. Values are QVariants: null is an invalid QVariant.

#include "decimal.h"
#include "platform/server/protocol.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace zarvo {

struct DatasetField {
    QString name;
    FieldType type = FieldType::Text;
    int width = 0;             // declared text width (0: not limited)
    QString caption;           // grid title; may be "group|title"; empty: the name
    QString displayFormat;     // "0.00", "#,##0.00", "" (as it stands)
    bool visible = true;
    bool readOnly = false;

    QString title() const { return caption.isEmpty() ? name : caption; }
};

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class RowStatus : quint8 { Unchanged, Inserted, Modified };

    // One entry of the change log (see changes()).
    struct Change {
        enum Kind { Inserted, Modified, Deleted } kind = Modified;
        int row = -1;                 // current row index; -1 for a deleted row
        QVector<QVariant> original;   // values when the log began (empty for Inserted)
        QVector<QVariant> current;    // values now (empty for Deleted)
    };

    explicit Dataset(QObject *parent = nullptr);
    ~Dataset() override;

    // ---- structure ------------------------------------------------------------------
    void clear();                                      // fields, rows and log; Inactive
    int addField(const QString &name, FieldType type = FieldType::Text, int width = 0,
                 const QString &caption = {});         // only while there are no rows
    int fieldCount() const { return m_fields.size(); }
    const DatasetField &field(int column) const { return m_fields.at(column); }
    DatasetField &field(int column) { return m_fields[column]; }
    const QVector<DatasetField> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const;         // case-insensitive; -1 when absent
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    QStringList fieldNames() const;
    void setCaption(const QString &fieldName, const QString &caption);
    void setDisplayFormat(const QString &fieldName, const QString &format);
    void setVisible(const QString &fieldName, bool visible);
    bool isActive() const { return m_state != State::Inactive; }

    // ---- filling ----------------------------------------------------------------------
    // Takes the columns and rows of a query (moved, no copy); current row 0; empty log.
    void load(ResultSet &&result);
    void load(const ResultSet &result);
    // Fields and rows of `other` (its current values), current row 0; empty log.
    void copyFrom(const Dataset &other);
    // Appends the rows of `other` by field name (fields that this dataset lacks are skipped).
    void appendRowsFrom(const Dataset &other);
    // Rows as they are now, for a save or a copy to the server.
    ResultSet toResultSet() const;
    // The dataset's own file format (held bills, label lists): fields, captions and rows.
    // loadFromFile leaves the dataset as it was when the file cannot be read.
    bool saveToFile(const QString &fileName, QString *error = nullptr) const;
    bool loadFromFile(const QString &fileName, QString *error = nullptr);

    // ---- rows and current row ------------------------------------------------------------
    int rowCount() const { return m_rows.size(); }
    int recordCount() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int currentRow() const { return m_current; }       // -1 when empty
    bool setCurrentRow(int row);                        // posts a pending edit first
    void first() { setCurrentRow(0); }
    void last() { setCurrentRow(rowCount() - 1); }
    bool next();                                        // false (and eof) at the end
    bool prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    // ---- values -----------------------------------------------------------------------------
    // Stored values (row, column): the fast path. The edit buffer is not seen here.
    const QVariant &value(int row, int column) const { return m_rows[row].values[column]; }
    QVariant value(int row, const QString &fieldName) const;
    // Current row, edit buffer included; an unknown name is a programming error (qWarning, null).
    QVariant fieldValue(int column) const;
    QVariant fieldValue(const QString &fieldName) const;
    QString text(const QString &fieldName) const;       // null as ""
    qint64 asInteger(const QString &fieldName) const;   // null or not a number as 0
    double asFloat(const QString &fieldName) const;
    Decimal asDecimal(const QString &fieldName) const;
    bool isNull(const QString &fieldName) const;

    // Sets a value of the current row; starts an edit when browsing. Texts longer than the
    // field width are kept (the database decides).
    void setFieldValue(int column, const QVariant &value);
    void setFieldValue(const QString &fieldName, const QVariant &value);
    // Sets a stored value directly and logs the change (grids, bulk updates).
    void setValue(int row, int column, const QVariant &value);

    // ---- editing ------------------------------------------------------------------------------
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    void edit();              // current row into the edit buffer
    void append();            // new empty row at the end (in the buffer until post)
    void insert();            // new empty row before the current row
    void post();              // writes the buffer; logs the change
    void cancel();            // drops the buffer (a new row disappears)
    void deleteRow();         // deletes the current row (cancels an insert); logs it

    // ---- searching and sums ------------------------------------------------------------------
    // Moves to the first row whose value equals `value` (texts compared as texts, trimmed at
    // the right; numbers as numbers). caseInsensitive/partial: text options of a locate.
    bool locate(const QString &fieldName, const QVariant &value, bool caseInsensitive = false,
                bool partial = false);
    bool locate(const QStringList &fieldNames, const QVariantList &values);
    int findRow(int column, const QVariant &value, int from = 0) const;   // no move; -1
    // Exact sum of a column over all rows (nulls and non-numbers count as zero).
    Decimal sum(int column) const;
    Decimal sum(const QString &fieldName) const;

    // ---- change log ----------------------------------------------------------------------------
    bool logChanges() const { return m_logChanges; }
    void setLogChanges(bool on) { m_logChanges = on; }
    bool hasChanges() const;
    int changeCount() const;
    QVector<Change> changes() const;       // modified and inserted rows in row order, then deletes
    RowStatus rowStatus(int row) const { return m_rows[row].status; }
    QVariant originalValue(int row, int column) const;   // the logged original, or the value
    void mergeChangeLog();                  // accepts the changes: they become the originals
    void cancelUpdates();                   // restores the originals, drops inserted rows

    // Hooks for models and windows
    void beginBulkUpdate();                 // no signals until endBulkUpdate (then one reset)
    void endBulkUpdate();

signals:
    void structureChanged();                // fields or all rows replaced (models reset)
    void rowsInserted(int first, int last);
    void rowsRemoved(int first, int last);
    void rowChanged(int row);               // stored values of a row changed
    void fieldChanged(int row, int column); // a value of the edit buffer changed
    void currentRowChanged(int row);        // after a scroll
    void stateChanged();                    // browse/edit/insert

private:
    struct Row {
        QVector<QVariant> values;
        quint32 id = 0;
        RowStatus status = RowStatus::Unchanged;
    };
    void rebuildFieldIndex();
    int requireField(const QString &fieldName) const;
    void logBeforeChange(Row &row);
    void emitReset();
    void moveTo(int row);
    int insertRowAt(int position, QVector<QVariant> values);

    QVector<DatasetField> m_fields;
    QHash<QString, int> m_fieldIndex;   // lower-case name -> column
    QVector<Row> m_rows;
    QHash<quint32, QVector<QVariant>> m_originals;   // row id -> values before the first change
    QVector<QVector<QVariant>> m_deleted;            // originals of deleted logged rows
    QVector<QVariant> m_buffer;
    State m_state = State::Inactive;
    int m_current = -1;
    int m_insertedAt = -1;   // row added by append/insert that is not posted yet
    bool m_eof = true;
    bool m_bof = true;
    bool m_logChanges = true;
    int m_bulk = 0;
    quint32 m_nextId = 1;
};

} // namespace zarvo
