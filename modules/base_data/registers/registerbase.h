#pragma once
// Small pieces the register windows share: building labelled edits, the duplicate-code check of
// a code edit, and the tree editors' read of the selected node's row.

#include "platform/kemo/dataset.h"

#include <QString>

#include <functional>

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

// The code edit's exit: blank and character checks under `caption`, then the look-up of the
// typed code in table.column; an existing code shows caption + "已登記!" (kind 5), keeps the
// focus and aborts. Not run while the edit is locked ("Edit", "ReadOnly") or when `skip` says so.
void installCodeCheck(zarvo::ui::TFrm_Base_Editor *editor, zarvo::ui::TZarvoEdit *edit,
                      const QString &caption, const QString &table, const QString &column,
                      std::function<bool()> skip = {}, const QString &duplicateCaption = {});
// duplicateCaption: the words before "已登記!" when they differ from the caption.
void checkCode(zarvo::ui::TFrm_Base_Editor *editor, zarvo::ui::TZarvoEdit *edit,
               const QString &caption, const QString &table, const QString &column,
               const QString &duplicateCaption = {});

// Shows `columns` ("FIELD title", a leading "-" hides the column) in this order.
void setGridColumns(zarvo::ui::TDBGridEh *grid, const QStringList &columns);

// The row of the selected node read with `sql` under the editor's module key; a failed read
// aborts silently.
void readNodeRow(zarvo::ui::TFrm_Base_Node_d *editor, const QString &sql, zarvo::Dataset &row);

} // namespace zarvo::registers
