/*
 * Holds the building blocks of the register windows: form rows with their edits, grid columns from
 * compact strings, and the reading that precedes a fill. List editors take their values from the
 * list's own dataset, while tree editors query the selected node's row into a dataset of their
 * own.
 */
#include "registerbase.h"

#include "registersql.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/utils.h"
#include "platform/kemo/ui/baseeditor.h"
#include "platform/kemo/ui/basenode.h"
#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/guard.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace zarvo::registers
{

using namespace zarvo::ui;

TExtEdit *addEdit(QFormLayout *form, QWidget *parent, const QString &name, const QString &label,
                  int maxLength, bool upper, bool checkBlank)
{
    TExtEdit *edit = zarvo::basedata::newEdit(parent, name, maxLength, label, upper, checkBlank);
    form->addRow(label, edit);
    return edit;
}

TLinkEdit *addLinkEdit(QFormLayout *form, QWidget *parent, const QString &name,
                       const QString &label, int maxLength, int lookupCode)
{
    auto *edit = new TLinkEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    edit->SetCaption(label);
    edit->CheckParam1 = lookupCode;
    auto *name_ = new QLabel(parent);
    edit->NameLabel = name_;
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(edit);
    // Stretch 1 gives the label the spare width of the row, while the edit gets none of it.
    h->addWidget(name_, 1);
    form->addRow(label, row);
    return edit;
}

void setGridColumns(TDBGridEh *grid, const QStringList &columns)
{
    QStringList fields;
    QStringList hidden;
    for (const QString &c : columns) {
        // For example, "-ADDR_ID 所屬區域號" gives the field ADDR_ID, which is titled and placed in the
        // grid but hidden. The title is everything after the first space, so it may contain spaces
        // itself.
        QString field = c.section(QLatin1Char(' '), 0, 0);
        const QString title = c.section(QLatin1Char(' '), 1);
        if (field.startsWith(QLatin1Char('-'))) {
            field = field.mid(1);
            hidden << field;
        }
        fields << field;
        grid->SetColumnTitle(field, title);
    }
    grid->SetColumns(fields);
    // Hiding waits until SetColumns has put the columns in place.
    for (const QString &f : hidden)
        grid->SetColumnVisible(f, false);
}

zarvo::Dataset *startListFill(TFrm_Base_Editor *editor, QWidget *codeEdit, QWidget *nameEdit)
{
    editor->FillFlag = 1;
    const bool add = editor->Mode() == ModeAdd || editor->Mode() == ModeCopyAdd;
    editor->SetFirstFocus(add ? codeEdit : nameEdit);
    editor->SetLockList(editor->Mode() == ModeEdit ? QStringLiteral("EDIT1") : QString());
    zarvo::Dataset *ds = editor->ListData();
    if (editor->Mode() == ModeAdd || !ds || ds->currentRow() < 0)
        return nullptr;
    // This is the list's own dataset and not a copy, so the caller must not delete it.
    return ds;
}

void readNodeRow(TFrm_Base_Node_d *editor, const QString &sql, zarvo::Dataset &row)
{
    // A query that works but finds nothing is no failure: row stays empty and the caller decides.
    // Otherwise first() moves to the record before its columns are read.
    if (!opensql(row, editor->ModuleKey(), sql))
        abortAction();
    if (!row.isEmpty())
        row.first();
}

} // namespace zarvo::registers
