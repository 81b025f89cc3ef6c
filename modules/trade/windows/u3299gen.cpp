/*
 * Does the work common to the label dialogs: it owns the generator rows, shows them in a grid with
 * ten quantity and ten barcode slots, and turns them into labels in a list supplied from outside.
 * A derived class builds the grid with MakeRowGrid, loads Rows() and calls ApplySlotTitles, which
 * needs that grid to exist. Keys pressed in watched widgets pass through eventFilter to GridKey,
 * which changes quantities, switches the dialog or calls the derived Generate.
 */
#include "u3299gen.h"

#include "hangtag.h"

#include "common/dispinfo.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/guard.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using zarvo::trade::barcodeField;
using zarvo::trade::sizeField;

namespace {
// More pieces than anyone types on purpose would freeze the window for minutes.
constexpr qint64 kMostLabels = 100000;
} // namespace

THangTagGenerator::THangTagGenerator(QWidget *owner) : zarvo::ui::TFrm_Sys_Filter(owner)
{
    m_rows = new zarvo::Dataset(this);
    zarvo::trade::makeGeneratorRows(*m_rows);
    btn_ok->hide();
    PeriodButton()->hide();
    // A quantity typed into a slot keeps the row's total.
    connect(m_rows, &zarvo::Dataset::rowChanged, this, [this](int row) {
        // Writing the total changes the same row and would raise rowChanged again; the flag stops
        // that nested call.
        if (m_totalling)
            return;
        m_totalling = true;
        zarvo::trade::updateRowTotal(*m_rows, row);
        m_totalling = false;
    });
}

void THangTagGenerator::InitA(zarvo::Dataset *labels)
{
    // The list is not owned: when it is destroyed this guarded pointer turns null, and
    // GenerateFromRows then returns 0.
    m_labels = labels;
}

void THangTagGenerator::MakeRowGrid(QVBoxLayout *layout, const QStringList &columns)
{
    m_rowGrid = new zarvo::ui::TDBGridEh(Panel());
    m_rowGrid->setObjectName(QStringLiteral("DBGridEh1"));
    m_rowGrid->SetDataset(m_rows);
    m_rowGrid->SetColumns(columns);
    m_rowGrid->SetEditable(true);
    QStringList readOnly;
    // Editable columns are recognised by their leading S. STOT has it too but is computed, so it
    // is excluded by name; another column starting with S would become editable.
    for (const QString &f : columns) {
        if (!f.startsWith(QLatin1Char('S')) || f == QLatin1String("STOT"))
            readOnly << f;
    }
    m_rowGrid->SetReadOnlyColumns(readOnly);
    const int charWidth = m_rowGrid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int k = 0; k < 10; ++k) {
        m_rowGrid->SetColumnWidth(sizeField(k), 6 * charWidth);
        m_rowGrid->SetColumnTitle(barcodeField(k), QStringLiteral("條碼|") + QString::number(k));
    }
    layout->addWidget(m_rowGrid, 1);
    WatchKeys(m_rowGrid);
    ApplySlotTitles({});
}

void THangTagGenerator::AddNotes(QVBoxLayout *layout)
{
    auto *notes = new QHBoxLayout;
    auto *a = new QLabel(QStringLiteral("繫統提示：條碼使用繫統定義格式"), Panel());
    auto *b = new QLabel(QStringLiteral("操作提示： C 清空   空格：數量清0"), Panel());
    notes->addWidget(a);
    notes->addStretch(1);
    notes->addWidget(b);
    layout->addLayout(notes);
}

QStringList THangTagGenerator::RowSizes(int row) const
{
    QStringList sizes;
    for (int k = 0; k < 10; ++k) {
        // A row out of range gives ten empty strings, not an empty list.
        sizes << (row >= 0 && row < m_rows->rowCount()
                      ? m_rows->value(row, QStringLiteral("M%1").arg(k)).toString().trimmed()
                      : QString());
    }
    return sizes;
}

void THangTagGenerator::ApplySlotTitles(const QStringList &sizes)
{
    // Built from scratch on each call, so a slot locked under one size group can open again under
    // the next.
    QStringList readOnly;
    const QStringList shown = m_rowGrid->ColumnFields();
    for (const QString &f : shown) {
        if (!f.startsWith(QLatin1Char('S')) || f == QLatin1String("STOT"))
            readOnly << f;
    }
    for (int k = 0; k < 10; ++k) {
        const QString label = k < sizes.size() ? sizes.at(k).trimmed() : QString();
        m_rowGrid->SetColumnTitle(sizeField(k), QStringLiteral("尺碼|") + label);
        m_rowGrid->SetColumnTitle(barcodeField(k), QStringLiteral("條碼|")
                                                       + (label.isEmpty() ? QString::number(k)
                                                                          : label));
        // G_CM is the index of the last visible slot, not a count: 7 shows slots 0 to 7, eight
        // pairs.
        m_rowGrid->SetColumnVisible(sizeField(k), k <= G_CM());
        m_rowGrid->SetColumnVisible(barcodeField(k), k <= G_CM());
        if (label.isEmpty())
            readOnly << sizeField(k);
    }
    m_rowGrid->SetReadOnlyColumns(readOnly);
}

bool THangTagGenerator::GridKey(int key, const QString &text)
{
    if (key == Qt::Key_Insert) {
        Generate();
        return true;
    }
    if (key == Qt::Key_Home) {
        Switch();
        return true;
    }
    if (key == Qt::Key_Space) {
        const int row = m_rowGrid->CurrentRow();
        const QString field = m_rowGrid->CurrentField();
        const int f = m_rows->fieldIndex(field);
        // The length test keeps STOT out. On other columns Space is still consumed, but changes
        // nothing.
        if (row >= 0 && f >= 0 && field.size() == 2 && field.startsWith(QLatin1Char('S')))
            m_rows->setValue(row, f, qint64(0));
        return true;
    }
    if (text.compare(QLatin1String("c"), Qt::CaseInsensitive) == 0) {
        zarvo::trade::clearQuantities(*m_rows);
        return true;
    }
    return false;
}

void THangTagGenerator::WatchKeys(QWidget *widget)
{
    widget->installEventFilter(this);
}

bool THangTagGenerator::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool inGrid = watched == m_rowGrid;
        const int k = key->key();
        // Insert and Home work in any watched widget; Space and C count only in the grid, so they
        // can still be typed into an edit.
        const bool always = k == Qt::Key_Insert || k == Qt::Key_Home;
        // Keys from the numeric pad carry KeypadModifier, which is masked out so that they count
        // as plain. Shift is accepted only for the grid's own keys, which admits a capital C;
        // Ctrl+C is not plain and goes on to the base filter.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool plain = mods == Qt::NoModifier || (!always && mods == Qt::ShiftModifier);
        if ((always || inGrid) && plain) {
            bool handled = false;
            zarvo::ui::guarded([&] {
                handled = always ? GridKey(k, {}) : GridKey(k, key->text());
            });
            if (handled)
                return true;
        }
    }
    return zarvo::ui::TFrm_Sys_Filter::eventFilter(watched, event);
}

int THangTagGenerator::GenerateFromRows()
{
    if (!m_labels)
        return 0;
    // An edit still open on a row is posted first, or its quantity could be missing from the total
    // and the labels.
    if (m_rows->isEditing())
        m_rows->post();
    qint64 total = 0;
    for (int r = 0; r < m_rows->rowCount(); ++r) {
        // Negative quantities count as 0 and cannot offset others: 3, -2 and 5 make 8. A total of
        // exactly kMostLabels still passes.
        for (int k = 0; k < 10; ++k)
            total += qMax<qint64>(0, m_rows->value(r, sizeField(k)).toLongLong());
    }
    if (total > kMostLabels) {
        DISPINFO(QStringLiteral("一次最多生成 ") + QString::number(kMostLabels)
                     + QStringLiteral(" 張標簽!"),
                 5);
        zarvo::ui::abortAction();
    }
    return zarvo::trade::appendLabels(*m_rows, *m_labels);
}
