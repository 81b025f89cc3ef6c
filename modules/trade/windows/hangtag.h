#pragma once
// Hang-tag labels without their windows: the label dataset and its file CLTZ in the program
// folder, the reads of both generators (a style's goods colours, the newest purchase receipts
// and a receipt's lines), the generator rows with their ten barcodes by the style's rule (the
// style editor's ruleBarcode), and the generation of one label record per piece.
//
// Generator rows (both generators): K_ID, WL_NAME, DW_NAME, WL_ID, COL_ID, COL_NAME, PP, CL,
// PFJ, M0..M9 (size labels), S0..S9 (quantities), STOT and TM0..TM9 (barcodes).

#include "platform/kemo/dataset.h"

#include <QString>

namespace zarvo::trade {

// ---- the label list --------------------------------------------------------------------------
// The fields of a label record with their titles (m_index hidden); drops any rows.
void makeLabelDataset(zarvo::Dataset &labels);
// <program folder>/CLTZ.
QString labelFilePath();
// Loads the labels from `path`; a file that cannot be read, or holds other fields, leaves an
// empty list and is replaced by an empty label file (false then).
bool loadLabels(zarvo::Dataset &labels, const QString &path);
bool saveLabels(const zarvo::Dataset &labels, const QString &path);

// ---- reads -----------------------------------------------------------------------------------
// The style with its size group and brand (inner joins) and its display fields.
QString styleSql(const QString &kId);
// One generator row per goods colour of the style, quantities 0.
QString styleColoursSql(const QString &kId);
// The receipts of the receipt generator: the five with the highest numbers, or only `noid`
// when given; with per-user warehouse rights only the warehouses granted to `userId`.
QString labelReceiptsSql(bool rightsInForce, const QString &userId, const QString &noid = {});
// One generator row per line of receipt `noid`, with its received quantities.
QString receiptLabelLinesSql(const QString &noid);

// Turns a read of styleColoursSql or receiptLabelLinesSql into generator rows in `rows`.
void loadGeneratorRows(zarvo::Dataset &rows, zarvo::ResultSet &&read);
// The generator row fields, without rows (gives an empty grid its columns).
void makeGeneratorRows(zarvo::Dataset &rows);
// Recomputes STOT of a row; true when it changed.
bool updateRowTotal(zarvo::Dataset &rows, int row);

// ---- generation --------------------------------------------------------------------------------
// For every row and slot 0..9 with a quantity above 0, that many label records, each posted at
// once. Answers the number of records added.
int appendLabels(const zarvo::Dataset &rows, zarvo::Dataset &labels);
// Every quantity of every row to 0 (the key "C").
void clearQuantities(zarvo::Dataset &rows);

QString sizeField(int slot);     // "S0".."S9"
QString barcodeField(int slot);  // "TM0".."TM9"

} // namespace zarvo::trade
