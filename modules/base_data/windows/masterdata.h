#pragma once
// What the base-data windows share: the duplicate-code check of a code edit, SQL statements
// built from column and literal pairs, and the plain logic of size groups, style flag toggles
// and the colour import (no widgets, so tests call it directly).

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QWidget;

namespace zarvo::ui
{
class TFrm_Base_Editor;
class TZarvoEdit;
class TExtEdit;
} // namespace zarvo::ui

namespace zarvo::basedata
{

// (column, SQL expression) pairs; values typed by users enter only through lit().
using Columns = QVector<QPair<QString, QString>>;

QString lit(const QString &text);    // quoted literal, quotes doubled
QString pinyin(const QString &name); // GetPY of the trimmed name

// The INI file named after the application title (G_CoName) in the program folder, where
// editors and dialogs keep their choices and positions.
QString appTitleIniPath();

// A TExtEdit named `name`; `caption` names it in check messages.
zarvo::ui::TExtEdit *newEdit(QWidget *parent, const QString &name, int maxLength,
                             const QString &caption = {}, bool upper = false,
                             bool checkBlank = false);

QString insertSql(const QString &table, const Columns &columns);
QString updateSql(const QString &table, const Columns &columns, const QString &keyColumn,
                  const QString &keyValue);

// The code edit's exit (the edit's OnExit): blank and character checks under `caption`, then a
// look-up of the typed code in table.column under the editor's module key; an existing code
// shows caption + "已登記!" (kind 5), keeps the focus and aborts. Skipped while the edit is
// locked (an edited row keeps its own code). duplicateCaption: the words before "已登記!"
// when they differ from the caption.
void checkCodeOnExit(zarvo::ui::TFrm_Base_Editor *editor, zarvo::ui::TZarvoEdit *edit,
                     const QString &caption, const QString &table, const QString &column,
                     const QString &duplicateCaption = {});
// Installs checkCodeOnExit as the edit's exit handler; not run when `skip` says so.
void installCodeCheck(zarvo::ui::TFrm_Base_Editor *editor, zarvo::ui::TZarvoEdit *edit,
                      const QString &caption, const QString &table, const QString &column,
                      std::function<bool()> skip = {}, const QString &duplicateCaption = {});

// ---- size groups ---------------------------------------------------------------------------
// SYS_CO.QTYLEN := the highest slot k (9 down to 1) that some group fills, 0 when none fills M1.
QString qtyLenSql();

// The save checks of a group's ten sizes. ok() or a message with the slot to focus.
struct SizeCheck {
    QString message;
    int focusSlot = -1;
    bool ok() const { return message.isEmpty(); }
};
SizeCheck checkSizes(const QStringList &sizes);

// A template item: the caption after its first blank split at runs of blanks, ten sizes and
// ten identification codes (equal to the sizes, then changed by the item's tag 3, 4 or 5).
void templateSizes(const QString &caption, int tag, QStringList *sizes, QStringList *marks);

// ---- style flag toggles --------------------------------------------------------------------
// Tag 1: the valid flag; any other tag: negative stock of the style and of each of its stock
// rows (each row inverts its own value).
QString toggleLabel(int tag);
QString toggleSql(int tag, const QString &styleCode);
QString toggleField(int tag); // "WL_YS" or "CHECK_KC"

// ---- colour import -------------------------------------------------------------------------
struct ImportLine {
    bool valid = false; // false: no blank in the line, it is skipped
    QString name;
    QString mark;
};
ImportLine parseImportLine(const QString &line);
// The greatest COL_ID that contains `prefix` (all rows for an empty prefix), compared as text.
QString greatestColourCodeSql(const QString &prefix);
// The start value read from the greatest matching code; ok false when that part is no number.
int importStartValue(const QString &greatest, const QString &prefix, bool *ok);
QString importCode(const QString &prefix, int n);

// The name guard of the colour save: fails the batch when more than one colour has the name.
QString colourNameGuardSql(const QString &trimmedName);

} // namespace zarvo::basedata
