#pragma once
// SQL text helpers of the base windows: conditions joined into a list query, and the single
// placeholder of the body parameters filled with a quoted literal.

#include <QString>
#include <QStringList>

namespace zarvo::ui {

// Joins the non-blank conditions with " and ", each in parentheses ("" when none).
QString joinConditions(const QStringList &conditions);

// Adds `condition` to `sql`: after an existing top-level WHERE as " AND (...)", else as a new
// WHERE, placed before a top-level GROUP BY, HAVING or ORDER BY. Words inside quotes,
// comments and parentheses do not count. A blank condition leaves the text as it is.
QString addWhere(const QString &sql, const QString &condition);

// Replaces the first "%s" or "%S" of `templ` with `value` as a quoted literal (quotes doubled).
// A template without a placeholder gets nothing inserted.
QString fillPlaceholder(const QString &templ, const QString &value);

// Table named by a statement "delete from <table> ..." or by the first FROM of a query.
QString tableOfStatement(const QString &sql);

} // namespace zarvo::ui
