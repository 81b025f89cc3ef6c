#pragma once
// The system initialisation (932) without widgets: the rows of the goods, partner and member
// sheets, their checks, the staging upload, the code lists of the import dialog and the batches
// of the goods import, the partner and member imports and the clearing of business data.
//
// Every import and the clearing is one batch, all or nothing. The batches delete documents
// before the master rows they name, so that the refusals of referenced deletes pass, and they
// leave the stock check of the engine to judge the result.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace zarvo::trade {

constexpr int kGoodsColumns = 28;     // sheet columns 1..28 of the goods template
constexpr int kLastSheetRow = 60000;    // reading of an .xls sheet ends after this sheet row
constexpr int kLastXlsxRow = 1048576;   // an .xlsx sheet is read to its end

QStringList goodsTemplateCaptions();
QStringList partnerTemplateCaptions();
QStringList memberTemplateCaptions();

// The data rows of a goods sheet (row 0 is the header): up to the first row whose first column
// is empty, at most up to sheet row `lastRow`. Partner and member sheets end at the first empty
// code (column 1).
QVector<QStringList> goodsDataRows(const QVector<QStringList> &sheet, int lastRow = kLastSheetRow);
QVector<QStringList> codedDataRows(const QVector<QStringList> &sheet, int lastRow = kLastSheetRow);

// A problem of a sheet cell: the sheet row (2 = first data row) and column (1-based).
struct SheetProblem {
    int row = 0;
    int column = 0;
    QString text;
};
QString problemText(const SheetProblem &p);   // "第 r 行 第 c 列: text"
QVector<SheetProblem> checkGoodsRows(const QVector<QStringList> &rows);
QVector<SheetProblem> checkPartnerRows(const QVector<QStringList> &rows);
QVector<SheetProblem> checkMemberRows(const QVector<QStringList> &rows);

// The staging upload in batches of `perBatch` rows: the first one empties D1801IMP first; the
// last one ends with the brand and rule columns made empty texts where missing.
QStringList stagingBatches(const QVector<QStringList> &rows, int perBatch = 1000);
QString stagingClearSql();   // "delete from d1801imp;"

// The code lists of the import dialog.
struct CodeEntry {
    QString code, name, mark;   // mark: colours only (the barcode colour mark)
};
enum class CodeKind { Category, Brand, Colour, Warehouse, SizeGroup };
QString codeListSql(CodeKind kind);                   // the distinct names in the staging
QString generatedCode(CodeKind kind, int index);      // "001".., "01"..: repeats after 999 / 99
QString duplicateCode(const QVector<CodeEntry> &list);   // first repeated code (case ignored)

struct ImportCodes {
    QVector<CodeEntry> categories, brands, colours, warehouses, sizeGroups;
};

// The goods import: all business data and goods cleared, the code lists, the user's warehouse
// rights, the styles, their colours, goods colours, opening stock, barcodes and totals.
QString goodsImportBatch(const ImportCodes &codes, const QString &userId, const QDate &today);
// The colour groups: the style colours with their names, then the batch that writes them.
QString colourGroupSql();
QString colourGroupBatch(const QVector<QPair<QString, QString>> &styleColourNames);

enum class PartnerSheet { Customers, Suppliers };
// One batch of all rows; `clearFirst` deletes the old partners (and their subjects) first.
QString partnerImportBatch(PartnerSheet kind, const QVector<QStringList> &rows, bool clearFirst,
                           const QString &now);
QString memberImportBatch(const QVector<QStringList> &rows, bool clearFirst);

// The clearing: all documents; keepOpening false also deletes stock rows and goods colours;
// clearTerminals deletes the terminal registrations. The stock returns to the opening.
QString clearingBatch(bool keepOpening, bool clearTerminals);
// What the question before the clearing and the goods import names.
QString clearingQuestion(bool keepOpening, bool clearTerminals);
QString goodsImportQuestion();

} // namespace zarvo::trade
