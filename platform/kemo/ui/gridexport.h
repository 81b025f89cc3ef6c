#pragma once
// Export of a grid to a spreadsheet file (.xlsx) and printing of a grid (Qt print support; a
// PDF file where no printer is installed). What is written is what the grid shows: its visible
// columns with their titles, the rows as displayed (numbers as numbers) and the sum footers.

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace zarvo::ui {

class TDBGridEh;

// Writes the grid to `path`; `title` (may be "") goes above the column titles, `caption` (the
// filter's caption) below it. false with a reason in `error` when the file cannot be written.
// `progress` (may be empty) hears (rows written, all rows) every few hundred rows and at the end;
// answering false cancels: the unfinished file is removed and false is answered with no error.
using ExportProgress = std::function<bool(int done, int total)>;
bool ExportGridToXlsx(const TDBGridEh &grid, const QString &path, const QString &title,
                      const QString &caption = {}, QString *error = nullptr,
                      const ExportProgress &progress = {});

// The grid as an HTML table (print and preview).
QString GridToHtml(const TDBGridEh &grid, const QString &title, const QString &caption = {});

bool PrintGrid(const TDBGridEh &grid, QPrinter &printer, const QString &title,
               const QString &caption = {});
bool PrintGridToPdf(const TDBGridEh &grid, const QString &path, const QString &title,
                    const QString &caption = {});

// The actions: ask for a file (or a printer) and write; failures are shown (kind 4). The export
// shows its progress (with a cancel button) after 400 ms and keeps the windows painted.
void ExportGridInteractive(const TDBGridEh &grid, const QString &title, const QString &caption,
                           QWidget *parent);
void PrintGridInteractive(const TDBGridEh &grid, const QString &title, const QString &caption,
                          QWidget *parent);
void PreviewGridInteractive(const TDBGridEh &grid, const QString &title, const QString &caption,
                            QWidget *parent);

} // namespace zarvo::ui
