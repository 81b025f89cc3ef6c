#pragma once
// What both hang-tag generators share (TF3299F by style, TF3299DB from purchase receipts): the
// label dataset of the list (InitA), the grid of generator rows with its slot columns titled
// from a size group, hidden above G_CM and read-only where the size label is empty, the grid
// keys (Space clears the quantity under the cursor, "C" every quantity, Insert generates, Home
// switches to the other generator), the notes, and the switch result that ends the dialog.

#include "platform/kemo/dataset.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/sysfilter.h"

#include <QPointer>

class QVBoxLayout;

class THangTagGenerator : public zarvo::ui::TFrm_Sys_Filter {
    Q_OBJECT
public:
    // The dialog's result when it ends with its switch button.
    static constexpr int SwitchResult = 2;

    explicit THangTagGenerator(QWidget *owner = nullptr);

    void InitA(zarvo::Dataset *labels);
    zarvo::Dataset *Labels() const { return m_labels; }
    zarvo::Dataset *Rows() const { return m_rows; }
    zarvo::ui::TDBGridEh *RowGrid() const { return m_rowGrid; }

    // Appends the labels of the rows; false when there was nothing to generate.
    virtual void Generate() = 0;
    void Switch() { done(SwitchResult); }

    // Titles the slot columns "尺碼|<label>" from M0..M9 of row `row` of the rows (or of
    // `sizes`), read-only where the label is empty, hidden above G_CM.
    void ApplySlotTitles(const QStringList &sizes);
    QStringList RowSizes(int row) const;

    // The grid keys; true when the key was one of them.
    bool GridKey(int key, const QString &text);

protected:
    // The grid over the rows (slot columns editable), added to `layout`.
    void MakeRowGrid(QVBoxLayout *layout, const QStringList &columns);
    void AddNotes(QVBoxLayout *layout);
    // Generates from the rows; a note when the total is too large to be typed on purpose.
    int GenerateFromRows();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void WatchKeys(QWidget *widget);
    virtual void AfterRowsChanged() {}

private:
    QPointer<zarvo::Dataset> m_labels;
    zarvo::Dataset *m_rows = nullptr;
    zarvo::ui::TDBGridEh *m_rowGrid = nullptr;
    bool m_totalling = false;
};
