#pragma once
// Tfrm_Base_Entry_Body: the document body base (head panel, line grid with sum footers, the
// editor cycle). TFrm_Base_Entry_BodyC (lookup package) adds goods lines with size slots.
//
// Body parameters it reads: BP2 the line query ending in "%s" (the quoted document number goes
// there), BP4 the head's key column (the document number in the list row), BP5 the line key,
// BP10/BP11/BP12 the quantity, price and amount columns (display formats G_QtyFormat,
// G_PriceFormat, G_AmountFormat; typing into them runs SetFloatText; BP10 and BP12 columns
// get sum footers).
// RefreshData (inherited, called last by the window's) loads the lines of the list row's
// document ("Add": none). SaveHeadData (inherited, called first by the window's) opens the
// list row: a new one in "Add"/"CopyAdd", the current one in "Edit"; the base posts it after.
// OpenNoid(number): the read-only view; the window opens its head into HeadData(), calls
// SetBodyParam and InitForm("ReadOnly", HeadData(), ...), then the inherited OpenNoid.

#include "baseeditor.h"
#include "grid.h"

#include "platform/kemo/dataset.h"

#include <QHash>

class QGridLayout;
class QToolBar;

namespace zarvo::ui {

class Tfrm_Base_Entry_Body : public TFrm_Base_Editor {
    Q_OBJECT
public:
    explicit Tfrm_Base_Entry_Body(QWidget *parent = nullptr);

    using TFrm_Base_Editor::InitForm;
    // The six-argument form of the read-only view; the flags are accepted as given.
    void InitForm(const QString &mode, zarvo::Dataset *head, bool b1, bool b2, bool b3, int n);

    virtual void OpenNoid(const QString &noid);

    QWidget *PanelHead() const { return m_head; }
    QGridLayout *HeadLayout() const { return m_headLayout; }
    // Puts a caption and a control into the head panel at (row, column pair).
    void AddHeadField(const QString &caption, QWidget *control, int row, int column,
                      int span = 1);
    QToolBar *LineToolBar() const { return m_lineBar; }
    TDBGridEh *DBGridEh() const { return m_grid; }
    zarvo::Dataset *AdoQry_Main() const { return m_lines; }   // the lines
    zarvo::Dataset *HeadData() const { return m_headData; }   // the view's own head
    // Value of a field of the head row (list row or HeadData).
    QString HeadText(const QString &field) const;
    // The document number the lines belong to (the head row's BP4 column).
    QString DocumentNumber() const;

    zarvo::Decimal FooterSum(const QString &field) const { return m_grid->FooterSum(field); }
    bool LinesModified() const { return m_modified; }
    // A head field typed into since the document was loaded.
    bool HeadModified() const;

    // Lines (the keys call these: Insert, Ctrl+Del/Del, Ctrl+Ins/F1).
    virtual void AddLine();
    virtual void DeleteLine();
    virtual void CopyLine();

    void RefreshData() override;
    void SaveData() override;
    void SaveHeadData() override;

    // A document without lines is refused, whatever key saved it.
    void AllCheck() override;

    virtual void Act_SaveExecute() { ClickOk(); }
    virtual void Act_QuitExecute();

protected:
    // Text typed into a quantity, price or amount cell: the base stores the number and keeps
    // STOT as the sum of S0..S9. Abort to refuse.
    virtual void SetFloatText(const QString &field, const QString &text);
    // Text typed into another cell (the goods code in TFrm_Base_Entry_BodyC).
    virtual void SetLineText(const QString &field, const QString &text);
    // The button of a cell of a column named in DBGridEh()->SetButtonColumns (F2 or a double
    // click): ColumnClick of the document column.
    virtual void ColumnClick(const QString &field) { Q_UNUSED(field); }
    // A line that holds nothing yet (the goods line without goods); the base has none.
    virtual bool IsBlankLine(int row) const
    {
        Q_UNUSED(row);
        return false;
    }
    // After every change of a line value (calculated fields).
    virtual void AdoQry_MainCalcFields();
    // After a text typed into a cell has been stored and the line posted (the base's own is
    // empty); dialogs may be shown here. Abort to stop.
    virtual void AfterLineText(const QString &field) { Q_UNUSED(field); }
    virtual void AdoQry_MainAfterScroll() {}
    virtual void DBGridEhDblClick1() {}
    void btn_CancelClick() override { Act_QuitExecute(); }

    // Loads the lines of document `noid` through BP2 ("" gives the empty structure).
    bool LoadLines(const QString &noid);
    // Columns the lines need beyond the line query (STOT when BP10 names it); the rows are
    // filled in by AdoQry_MainCalcFields.
    virtual void AddCalcFields(zarvo::ResultSet &lines);
    static void AddColumn(zarvo::ResultSet &lines, const QString &name, zarvo::FieldType type,
                          const QVariant &value);
    void SetModified(bool on) { m_modified = on; }
    // The list row the saved head is copied into (opened by SaveHeadData), or null: no list,
    // or the view's own head.
    zarvo::Dataset *ListHeadRow() const;
    // For OpenNoid, once the head is in HeadData(): `head` and `lines` as BP1 and BP2 with the
    // read-only body parameters of a goods document, InitForm("ReadOnly", HeadData(), ...) and
    // the editing actions hidden. The inherited OpenNoid comes after.
    void ShowReadOnlyBody(const QString &head, const QString &lines);
    // Quantity, price and amount columns of BP10..BP12 that the lines have.
    QStringList NumberFields() const;
    void ApplyFormats();

private:
    QWidget *m_head = nullptr;
    QGridLayout *m_headLayout = nullptr;
    QToolBar *m_lineBar = nullptr;
    TDBGridEh *m_grid = nullptr;
    zarvo::Dataset *m_lines = nullptr;
    zarvo::Dataset *m_headData = nullptr;
    bool m_modified = false;
    QHash<QObject *, QString> m_headTexts;   // the head fields as loaded
};

// Copies head values into a list row; a field the list's query lacks is passed over.
class ListRowWriter {
public:
    explicit ListRowWriter(zarvo::Dataset *row) : m_row(row) {}
    void operator()(const char *field, const QVariant &value) const;

private:
    zarvo::Dataset *m_row;
};

// `value` × `count`, exact.
zarvo::Decimal multiplyDecimal(const zarvo::Decimal &value, qint64 count);

} // namespace zarvo::ui
