#pragma once
// Small pieces the register windows share: building labelled edits, grid columns and the tree
// editors' read of the selected node's row. The duplicate-code check comes from the pattern
// of the base-data windows.

#include "modules/base_data/windows/masterdata.h"
#include "platform/kemo/dataset.h"

#include <QString>

class QFormLayout;
class QWidget;

namespace zarvo::ui
{
class TFrm_Base_Editor;
class TFrm_Base_Node_d;
class TZarvoEdit;
class TExtEdit;
class TLinkEdit;
class TDBGridEh;
} // namespace zarvo::ui

namespace zarvo::registers
{

// A TExtEdit named `name` with its label in `form`; `caption` names it in check messages.
zarvo::ui::TExtEdit *addEdit(QFormLayout *form, QWidget *parent, const QString &name,
                             const QString &label, int maxLength, bool upper = false,
                             bool checkBlank = false);
zarvo::ui::TLinkEdit *addLinkEdit(QFormLayout *form, QWidget *parent, const QString &name,
                                  const QString &label, int maxLength, int lookupCode);

// The code edit's exit check of the base-data windows (skip, duplicateCaption included).
using zarvo::basedata::installCodeCheck;

// Shows `columns` ("FIELD title", a leading "-" hides the column) in this order.
void setGridColumns(zarvo::ui::TDBGridEh *grid, const QStringList &columns);

// The common start of a list editor's fill: FillFlag, the first focus (code edit on "Add" and
// "CopyAdd", else name edit), "EDIT1" locked on "Edit". Returns the list's current row, or null
// when the edits start blank ("Add", or no current row).
zarvo::Dataset *startListFill(zarvo::ui::TFrm_Base_Editor *editor, QWidget *codeEdit,
                              QWidget *nameEdit);

// The row of the selected node read with `sql` under the editor's module key; a failed read
// aborts silently.
void readNodeRow(zarvo::ui::TFrm_Base_Node_d *editor, const QString &sql, zarvo::Dataset &row);

} // namespace zarvo::registers
