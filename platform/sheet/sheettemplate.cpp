/*
 * Builds a one-sheet .xlsx through libxlsxwriter, with the captions in row 1 and the data rows
 * below. The workbook is finished under a temporary name and only then takes the place of the
 * target; every failing branch fills the error text and returns false.
 */
#include "sheettemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

namespace zarvo::sheet {

bool writeTextSheet(const QString &path, const QStringList &captions,
                    const QVector<QStringList> &rows, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written beside the target and renamed, so that a failed write leaves no half file.
    const QString temp = path + QStringLiteral(".part");
    const QByteArray name = QFile::encodeName(temp);
    lxw_workbook *book = workbook_new(name.constData());
    if (!book) {
        *error = QStringLiteral("無法建立文件: ") + path;
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *text = workbook_add_format(book);
    format_set_num_format(text, "@");
    lxw_format *head = workbook_add_format(book);
    format_set_num_format(head, "@");
    format_set_bold(head);
    // The column range is zero-based and inclusive: three captions format columns 0 to 2. The max
    // keeps an empty caption list at column 0 instead of -1.
    worksheet_set_column(sheet, 0, lxw_col_t(std::max<qsizetype>(captions.size(), 1) - 1), 14, text);
    for (int c = 0; c < captions.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), captions.at(c).toUtf8().constData(), head);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            if (!rows.at(r).at(c).isEmpty())
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c),
                                       rows.at(r).at(c).toUtf8().constData(), text);
        }
    }
    // Closing is what writes the file, so a full disk shows up here; it also frees the workbook.
    if (workbook_close(book) != LXW_NO_ERROR) {
        QFile::remove(temp);
        *error = QStringLiteral("無法寫入文件: ") + path;
        return false;
    }
    // QFile::rename refuses to overwrite, so the old target has to go first.
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        *error = QStringLiteral("無法寫入文件: ") + path;
        return false;
    }
    return true;
}

} // namespace zarvo::sheet
