#pragma once
// The data grid of the base windows: a table view over a client dataset, keyboard first.
// Column titles may be "group|title" (a band over adjacent columns of one group); sum footers
// under chosen columns; titles, formats, visibility and read-only columns kept per field name
// (they survive a reload of the dataset). Keys: Enter moves on (to the next editable cell,
// then the next row; after the last row it asks for a new line), Insert asks for a new line,
// Ctrl+Del (Del when gdelete) for deleting the line, Ctrl+Ins (F1 when gcopyadd) for copying
// it. What a request does is the window's: it connects the signals.

#include "platform/kemo/dataset.h"
#include "platform/kemo/datasetmodel.h"
#include "platform/kemo/decimal.h"

#include <QHash>
#include <QPointer>
#include <QTableView>

#include <functional>

namespace zarvo::ui {

class TGridFooter;

class TDBGridEh : public QTableView {
    Q_OBJECT
public:
    explicit TDBGridEh(QWidget *parent = nullptr);
    ~TDBGridEh() override;

    void SetDataset(zarvo::Dataset *dataset);
    zarvo::Dataset *Dataset() const;
    zarvo::DatasetModel *Model() const;

    // Shown fields in this order (empty: every visible field of the dataset).
    void SetColumns(const QStringList &fields);
    QStringList ColumnFields() const;                 // fields shown now, in order
    int ColumnOf(const QString &field) const;          // model column, -1 when not shown
    QString FieldAt(int column) const;
    // Removes a column from the grid (the dataset keeps the field).
    void RemoveColumn(const QString &field);
    // Removes every column whose title (the part after "|") is `title`.
    void RemoveColumnsByTitle(const QString &title);

    void SetColumnTitle(const QString &field, const QString &title);   // "group|title" allowed
    QString ColumnTitle(const QString &field) const;                   // as set or the caption
    void SetColumnVisible(const QString &field, bool visible);
    bool IsColumnVisible(const QString &field) const;
    void SetColumnFormat(const QString &field, const QString &format);  // "0.00", "#,##0.00"
    void SetColumnWidth(const QString &field, int pixels);

    // A column that shows a value only where it differs from the row above.
    void SetHideDuplicates(const QString &field, bool on);
    // A column whose cells are centred.
    void SetColumnCentered(const QString &field, bool on);
    // A value of exactly 0 in this column is drawn as an empty cell.
    void SetColumnZeroBlank(const QString &field, bool on);

    // Several rows selected at once (Ctrl/Shift with the mouse or the arrows).
    void SetMultiSelect(bool on);
    QList<int> SelectedRows() const;   // ascending; the current row when nothing is selected
    void ClearSelection() { clearSelection(); }

    // Editing: the grid edits cells of editable columns only.
    void SetEditable(bool on);
    bool IsEditable() const { return m_editable; }
    void SetReadOnlyColumns(const QStringList &fields);   // not editable even when editable
    bool IsColumnEditable(const QString &field) const;

    // Sum footers under these fields (empty: no footer row).
    void SetFooterSums(const QStringList &fields);
    QStringList FooterFields() const { return m_footerFields; }
    void SetFooterText(const QString &field, const QString &text);   // a fixed footer text
    zarvo::Decimal FooterSum(const QString &field) const;
    QString FooterDisplay(const QString &field) const;               // as the footer shows it
    bool HasFooter() const { return !m_footerFields.isEmpty() || !m_footerTexts.isEmpty(); }

    // Cell colour hook (DBGridEhGetCellParams): row, field, background (invalid: default).
    std::function<void(int row, const QString &field, QColor &background)> GetCellParams;
    // Font and text colour hook (reports): font starts as the grid's, foreground invalid.
    std::function<void(int row, const QString &field, QFont &font, QColor &foreground)>
        GetCellFont;
    // Text typed into a cell (SetFloatText and the goods code of a line). When set, it gets
    // the text instead of the model; it runs guarded, a silent abort keeps the old value.
    std::function<void(int row, const QString &field, const QString &text)> CellTextHook;

    // Columns that carry a cell button (F2 or a double click on such a cell presses it).
    void SetButtonColumns(const QStringList &fields) { m_buttonColumns = fields; }
    bool HasButton(const QString &field) const
    {
        return m_buttonColumns.contains(field, Qt::CaseInsensitive);
    }

    // Moves to the next editable cell (Enter); false when at the end of the last row.
    bool MoveOn();
    void SetCurrentCell(int row, const QString &field);
    // The cell where typing goes on once the edit that chose it has closed (it replaces the
    // move of Enter), with the focus; applied from the event loop in any case.
    void SetCurrentCellLater(int row, const QString &field);
    bool ApplyPendingCell();   // false when none was pending
    QString CurrentField() const;
    int CurrentRow() const;

    // Sorting. SortBy orders the rows by the fields (each ascending or descending; texts as
    // texts, number fields and formatted columns as numbers, nulls first) and keeps the current
    // row; it is refused (false) while an editable grid's dataset holds unsaved changes, whose
    // change log a sort would lose. A click on a column title sorts by that field (a second
    // click the other way) when SetTitleSort is on (off by default; the list bases switch it
    // on); the title then shows the sort mark unless SetSortMarking(false).
    struct SortKey {
        QString field;
        bool descending = false;
    };
    bool SortBy(const QList<SortKey> &keys);
    QList<SortKey> SortOrder() const { return m_sortKeys; }
    // Forgets the order and its mark (the rows stay as they are).
    void ClearSortOrder();
    void SetTitleSort(bool on) { m_titleSort = on; }
    bool TitleSort() const { return m_titleSort; }
    void SetSortMarking(bool on);
    bool SortMarking() const { return m_sortMarking; }

    // Frozen columns: the first n visible columns stay in place while the others scroll
    // sideways (0: none).
    void SetFrozenCols(int n);
    int FrozenCols() const { return m_frozenCols; }
    QStringList FrozenFields() const;   // the fields frozen now
    QTableView *FrozenView() const;     // the overlay that shows them (nullptr when none)

    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

    // Display switched off (during a save): no painting, no footer recomputation.
    void DisableControls();
    void EnableControls();

    // Titles of the shown visible columns, in order, and the display text of a cell (export,
    // print).
    QStringList VisibleFields() const;
    QString CellText(int row, const QString &field) const;

    QSize sizeHint() const override;

signals:
    void LineAppendRequested();   // Enter after the last cell of the last row
    void LineInsertRequested();   // Insert
    void LineDeleteRequested();   // Ctrl+Del, or Del with gdelete
    void LineCopyRequested();     // Ctrl+Ins, or F1 with gcopyadd
    void EnterPressed();          // Enter on a grid that does not edit
    void CellButtonRequested(const QString &field);   // F2: the button of the current cell
    void RowDoubleClicked(int row);
    void CurrentCellChanged(int row, const QString &field);
    void TitleClicked(const QString &field);   // a click on a column title

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void updateGeometries() override;

private:
    friend class TGridModel;
    friend class TGridFooter;
    void applyColumnProps();
    void applyRemoved();
    void layoutFooter();
    void refreshFooter();
    void onDoubleClicked(const QModelIndex &index);
    void onTitleClicked(int column);
    void showSortMark();
    void syncFrozen();
    void layoutFrozen();
    int frozenWidth() const;
    QList<int> frozenColumns() const;   // model columns, in visual order

    class TGridModel *m_model = nullptr;
    TGridFooter *m_footer = nullptr;
    QPointer<zarvo::Dataset> m_dataset;
    QStringList m_columns;
    QStringList m_removed;
    QHash<QString, QString> m_titles;      // lower-case field -> title
    QHash<QString, QString> m_formats;
    QHash<QString, bool> m_visible;
    QHash<QString, int> m_widths;
    QHash<QString, QString> m_footerTexts;
    QStringList m_footerFields;
    QStringList m_readOnly;
    QStringList m_buttonColumns;
    QStringList m_hideDuplicates;
    QStringList m_centered;
    QStringList m_zeroBlank;
    bool m_editable = false;
    int m_disabled = 0;
    bool m_syncing = false;
    int m_pendingRow = -1;
    QString m_pendingField;
    bool m_applyingRemoved = false;
    QList<SortKey> m_sortKeys;
    bool m_titleSort = false;
    bool m_sortMarking = true;
    int m_frozenCols = 0;
    QTableView *m_frozen = nullptr;
};

} // namespace zarvo::ui
