#pragma once
// The first worksheet of a spreadsheet file as rows of cell texts, read directly from the file:
// ".xls" (BIFF, through FreeXL) and ".xlsx" (zip of XML parts, through libzip and
// QXmlStreamReader), told apart by content, not by name. Row 0 is the sheet's first row; column
// i of a row is sheet column i + 1. Numbers that are whole read without ".0", date cells as
// "YYYY-MM-DD" (the 1900 and the 1904 date systems), texts as typed.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace zarvo::sheet {

struct SheetData {
    QVector<QStringList> rows;
    bool openXml = false;   // read from an .xlsx file (1,048,576 rows) rather than .xls (65,536)
};

// Reads at most `maxRows` rows and `maxColumns` columns of the first worksheet. false with a
// message for the user when the file is missing, broken, protected or of another kind.
bool readFirstSheet(const QString &path, SheetData *out, QString *error, int maxRows = 60001,
                    int maxColumns = 64);
// The same for the bytes of an ".xlsx" file (what the fuzz target feeds).
bool readXlsxBytes(const QByteArray &bytes, SheetData *out, QString *error, int maxRows = 60001,
                   int maxColumns = 64);

// A spreadsheet serial day number as "YYYY-MM-DD".
QString serialDateText(double serial, bool date1904);
// A number as the sheet shows it unformatted: whole numbers without a decimal point.
QString numberText(double value);

} // namespace zarvo::sheet
