#pragma once
// An import template: an .xlsx file whose first row holds the column captions, every column
// formatted as text so that codes with leading zeros stay as typed.

#include <QString>
#include <QStringList>
#include <QVector>

namespace zarvo::sheet {

// Writes `path` (replacing it) with `captions` in row 1 and `rows` below, all as text.
bool writeTextSheet(const QString &path, const QStringList &captions,
                    const QVector<QStringList> &rows, QString *error);

} // namespace zarvo::sheet
