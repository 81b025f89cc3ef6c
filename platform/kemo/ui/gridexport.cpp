/*
 * Turns a grid into an .xlsx workbook through libxlsxwriter, or into an HTML table that Qt prints,
 * previews or saves as PDF. Both routes take the columns from the grid's visible fields and the
 * row count from its dataset, and ask the grid for the display text, so formatting stays in one
 * place. The interactive functions ask for a file or printer and pass the work on to the plain
 * ones. A cancelled export returns false with an empty error, which is how the interactive caller
 * tells it from a failed write.
 */
#include "gridexport.h"

#include "grid.h"

#include "common/dispinfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QProgressDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

#include <xlsxwriter.h>

namespace zarvo::ui {

namespace {

// Flattens a banded title to one line: "group|title" becomes "group title".
QString plainTitle(const QString &title)
{
    QString t = title;
    t.replace(QLatin1Char('|'), QLatin1Char(' '));
    return t;
}

// Goes by the dataset's field type, not by how the text looks, so a text code such as 007 is not
// turned into the number 7. Without a dataset, or with a negative field index, the column counts
// as text.
bool numericField(const TDBGridEh &grid, const QString &field)
{
    const zarvo::Dataset *ds = grid.Dataset();
    if (!ds)
        return false;
    const int f = ds->fieldIndex(field);
    return f >= 0 && (ds->field(f).type == FieldType::Integer
                      || ds->field(f).type == FieldType::Real);
}

} // namespace

// One row counter runs through title, caption, column titles, data and footer, so an empty title
// or caption leaves no gap: with a title and no caption the column titles land in row 1 and the
// first data row in row 2, counted from 0. Without a dataset the file still gets its headings.
bool ExportGridToXlsx(const TDBGridEh &grid, const QString &path, const QString &title,
                      const QString &caption, QString *error, const ExportProgress &progress)
{
    const QByteArray file = path.toUtf8();
    lxw_workbook *wb = workbook_new(file.constData());
    if (!wb) {
        if (error)
            *error = QStringLiteral("無法建立文件: ") + path;
        return false;
    }
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_row_t row = 0;
    if (!title.isEmpty())
        worksheet_write_string(ws, row++, 0, title.toUtf8().constData(), bold);
    if (!caption.isEmpty())
        worksheet_write_string(ws, row++, 0, caption.toUtf8().constData(), nullptr);
    const QStringList fields = grid.VisibleFields();
    for (int c = 0; c < fields.size(); ++c) {
        worksheet_write_string(ws, row, lxw_col_t(c),
                               plainTitle(grid.ColumnTitle(fields.at(c))).toUtf8().constData(),
                               bold);
    }
    ++row;
    const zarvo::Dataset *ds = grid.Dataset();
    const int rows = ds ? ds->rowCount() : 0;
    bool cancelled = false;
    for (int r = 0; r < rows; ++r, ++row) {
        // With 1200 rows the callback hears 0, 500 and 1000 here, then 1200 after the file is
        // closed. The empty check comes first because calling an empty std::function throws.
        if (progress && r % 500 == 0 && !progress(r, rows)) {
            cancelled = true;
            break;
        }
        for (int c = 0; c < fields.size(); ++c) {
            const QString text = grid.CellText(r, fields.at(c));
            bool isNumber = false;
            // The display text is parsed, with commas taken out first: 1,234.50 becomes 1234.5.
            // The cell therefore holds the value only as precisely as the grid shows it. Text that
            // does not parse is written as a string even in a numeric field, and an empty cell is
            // skipped.
            const double v = QString(text).remove(QLatin1Char(',')).toDouble(&isNumber);
            if (isNumber && numericField(grid, fields.at(c)))
                worksheet_write_number(ws, row, lxw_col_t(c), v, nullptr);
            else if (!text.isEmpty())
                worksheet_write_string(ws, row, lxw_col_t(c), text.toUtf8().constData(), nullptr);
        }
    }
    if (grid.HasFooter() && !cancelled) {
        for (int c = 0; c < fields.size(); ++c) {
            const QString text = grid.FooterDisplay(fields.at(c));
            bool isNumber = false;
            const double v = text.toDouble(&isNumber);
            if (isNumber)
                worksheet_write_number(ws, row, lxw_col_t(c), v, bold);
            else if (!text.isEmpty())
                worksheet_write_string(ws, row, lxw_col_t(c), text.toUtf8().constData(), bold);
        }
    }
    // This call writes the file and frees the workbook, so it is needed after a cancel too. The
    // removal has to follow it; done earlier, it would leave the unfinished file behind.
    const lxw_error rc = workbook_close(wb);
    if (cancelled) {
        QFile::remove(path);
        return false;
    }
    // The answer is ignored because there is nothing left to cancel.
    if (progress)
        progress(rows, rows);
    if (rc != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("無法寫入文件: ") + path + QStringLiteral(" (")
                     + QString::fromUtf8(lxw_strerror(rc)) + QLatin1Char(')');
        return false;
    }
    return true;
}

// Title, caption, column titles and cell texts are escaped, so a < or & in the data prints as
// itself and cannot break the markup. The footer row gets a cell for every visible field, empty
// ones included, which keeps the sums under their columns.
QString GridToHtml(const TDBGridEh &grid, const QString &title, const QString &caption)
{
    QString html = QStringLiteral("<html><body style=\"font-size:9pt\">");
    if (!title.isEmpty())
        html += QStringLiteral("<h3 align=\"center\">") + title.toHtmlEscaped()
                + QStringLiteral("</h3>");
    if (!caption.isEmpty())
        html += QStringLiteral("<p>") + caption.toHtmlEscaped() + QStringLiteral("</p>");
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
                           "width=\"100%\"><tr>");
    const QStringList fields = grid.VisibleFields();
    for (const QString &f : fields)
        html += QStringLiteral("<th>") + plainTitle(grid.ColumnTitle(f)).toHtmlEscaped()
                + QStringLiteral("</th>");
    html += QStringLiteral("</tr>");
    const zarvo::Dataset *ds = grid.Dataset();
    const int rows = ds ? ds->rowCount() : 0;
    for (int r = 0; r < rows; ++r) {
        html += QStringLiteral("<tr>");
        for (const QString &f : fields) {
            const bool num = numericField(grid, f);
            html += (num ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>"))
                    + grid.CellText(r, f).toHtmlEscaped() + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>");
    }
    if (grid.HasFooter()) {
        html += QStringLiteral("<tr>");
        for (const QString &f : fields)
            html += QStringLiteral("<td align=\"right\"><b>")
                    + grid.FooterDisplay(f).toHtmlEscaped() + QStringLiteral("</b></td>");
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table></body></html>");
    return html;
}

bool PrintGrid(const TDBGridEh &grid, QPrinter &printer, const QString &title,
               const QString &caption)
{
    // The document is built afresh for this one printer, and success is read from the printer's
    // state afterwards because QTextDocument::print returns nothing.
    QTextDocument doc;
    doc.setHtml(GridToHtml(grid, title, caption));
    doc.print(&printer);
    return printer.printerState() != QPrinter::Error;
}

bool PrintGridToPdf(const TDBGridEh &grid, const QString &path, const QString &title,
                    const QString &caption)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // Landscape gives the columns more width.
    printer.setPageOrientation(QPageLayout::Landscape);
    return PrintGrid(grid, printer, title, caption);
}

void ExportGridInteractive(const TDBGridEh &grid, const QString &title, const QString &caption,
                           QWidget *parent)
{
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("導出到Excel"),
                                                title + QStringLiteral(".xlsx"),
                                                QStringLiteral("Excel (*.xlsx)"));
    if (path.isEmpty())
        return;
    // A name typed as report is saved as report.xlsx, while REPORT.XLSX is left alone.
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    QString error;
    const zarvo::Dataset *ds = grid.Dataset();
    QProgressDialog dialog(QStringLiteral("導出到Excel..."), QStringLiteral("取消"), 0,
                           ds ? ds->rowCount() : 0, parent);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(400);
    // The export loop does not return to the event loop, so events are processed here to let the
    // dialog repaint and a click on its cancel button arrive. Borrowing dialog by reference works
    // because the callback runs only during this call.
    const bool ok = ExportGridToXlsx(grid, path, title, caption, &error, [&](int done, int) {
        dialog.setValue(done);
        QCoreApplication::processEvents();
        return !dialog.wasCanceled();
    });
    if (!ok && !error.isEmpty())
        DISPINFO(error, 4);
}

void PrintGridInteractive(const TDBGridEh &grid, const QString &title, const QString &caption,
                          QWidget *parent)
{
    // With no printer installed the print dialog is bypassed and the PDF route is taken; an empty
    // path there means the user backed out, which is no error.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("打印到PDF文件"),
                                                    title + QStringLiteral(".pdf"),
                                                    QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty())
            return;
        if (!PrintGridToPdf(grid, path, title, caption))
            DISPINFO(QStringLiteral("打印失敗: ") + path, 4);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!PrintGrid(grid, printer, title, caption))
        DISPINFO(QStringLiteral("打印失敗!"), 4);
}

void PreviewGridInteractive(const TDBGridEh &grid, const QString &title, const QString &caption,
                            QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, parent);
    // Built once and borrowed by the lambda, so it must outlive exec(). The preview emits
    // paintRequested whenever it needs its pages again, for example after a change of orientation,
    // and then just the layout is redone.
    const QString html = GridToHtml(grid, title, caption);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&html](QPrinter *p) {
                         QTextDocument doc;
                         doc.setHtml(html);
                         doc.print(p);
                     });
    preview.exec();
}

} // namespace zarvo::ui
