/*
 * Builds the SQL for styles and purchase receipts, turns the reads into one row per goods colour
 * or receipt line, and expands those rows into one label record per piece. Data runs from
 * styleColoursSql or receiptLabelLinesSql through loadGeneratorRows, which settles quantities and
 * barcodes per slot, to appendLabels, which fills a dataset shaped by makeLabelDataset. The steps
 * meet only by column name, so the aliases in the SQL, kRowHead and the slot names must agree.
 * Appending leaves the label file untouched; saveLabels has to be called for that.
 */
#include "hangtag.h"

#include "receiptsql.h"

#include "platform/kemo/utils.h"
#include "platform/linkpack/editors/stylebatch.h"

#include <QDir>
#include <QFile>

namespace zarvo::trade {

namespace {

// Width counts for text fields; the real price field carries 0.
struct LabelField {
    const char *name;
    zarvo::FieldType type;
    int width;
    const char *title;
};

// One table drives the dataset's columns, its captions and the check of a loaded file, so a field
// added or retyped here makes label files written before fail that check in loadLabels.
const LabelField kLabelFields[] = {
    {"tm", zarvo::FieldType::Text, 30, "條碼"},
    {"K_ID", zarvo::FieldType::Text, 17, "款號"},
    {"WL_NAME", zarvo::FieldType::Text, 80, "名稱"},
    {"DW_NAME", zarvo::FieldType::Text, 8, "單位"},
    {"M", zarvo::FieldType::Text, 10, "尺碼"},
    {"m_index", zarvo::FieldType::Text, 1, "尺碼標識"},
    {"col_ID", zarvo::FieldType::Text, 4, "色碼"},
    {"COL_NAME", zarvo::FieldType::Text, 20, "顏色"},
    {"PP", zarvo::FieldType::Text, 30, "品牌"},
    {"PFJ", zarvo::FieldType::Real, 0, "吊牌價"},
    {"cl", zarvo::FieldType::Text, 50, "成份"},
};

// The generator row as it leaves the reads; S*, M*, BS*, T* follow per slot.
const char *const kRowHead[] = {"K_ID", "WL_NAME", "DW_NAME", "WL_ID", "COL_ID",
                                "COL_NAME", "PP", "CL", "PFJ"};

// Expands a pattern for slots 0 to 9: "D1006.M%1" becomes "D1006.M0, D1006.M1, ... D1006.M9".
// QString::arg replaces every %1 in the pattern, which the barcode subselect needs because it uses
// the slot twice, in the condition and in the alias.
QString perSlot(const QString &pattern)
{
    QStringList parts;
    for (int k = 0; k < 10; ++k)
        parts << pattern.arg(k);
    return parts.join(QStringLiteral(", "));
}

// Everything the barcode rule and the label need, for goods colour column `wl`.
QString generatorColumns(const QString &wl, const QString &quantities)
{
    // The aliases WL_ID, PP, CS and T0 to T9 are the names loadGeneratorRows looks up. Each T
    // subselect fetches the barcode stored in D1809 for that colour and slot, and is null where
    // there is none. `quantities` arrives already expanded, because the two callers take it from
    // different sources.
    return QStringLiteral("D1800.K_ID, D1800.WL_NAME, D1800.DW_NAME, ") + wl
           + QStringLiteral(" AS WL_ID, D1005.COL_ID, D1005.COL_NAME, D1009.PP_NAME AS PP, "
                            "D1800.CL, D1800.PFJ, D1800.TMI, D1800.PP_KID, D1005.S AS CS, ")
           + perSlot(QStringLiteral("D1006.M%1")) + QStringLiteral(", ")
           + perSlot(QStringLiteral("D1006.BS%1")) + QStringLiteral(", ")
           + perSlot(QStringLiteral("(SELECT D1809.TM FROM D1809 WHERE D1809.WL_ID = ") + wl
                   + QStringLiteral(" AND D1809.M_INDEX = %1) AS T%1"))
           + QStringLiteral(", ") + quantities;
}

} // namespace

QString sizeField(int slot)
{
    return QStringLiteral("S") + QString::number(slot);
}

QString barcodeField(int slot)
{
    return QStringLiteral("TM") + QString::number(slot);
}

// ---- the label list --------------------------------------------------------------------------

void makeLabelDataset(zarvo::Dataset &labels)
{
    zarvo::ResultSet shape;
    // Names are plain ASCII and go through QLatin1String; the titles are Chinese and must be
    // decoded as UTF-8 further down.
    for (const LabelField &f : kLabelFields)
        shape.columns.append({QLatin1String(f.name), f.type, f.width, QString()});
    labels.load(std::move(shape));
    for (const LabelField &f : kLabelFields)
        labels.setCaption(QLatin1String(f.name), QString::fromUtf8(f.title));
    labels.setVisible(QStringLiteral("m_index"), false);
}

QString labelFilePath()
{
    return QDir(programFolder()).filePath(QStringLiteral("CLTZ"));
}

bool loadLabels(zarvo::Dataset &labels, const QString &path)
{
    // The file is read into a dataset of its own, so a file with other fields cannot change the
    // shape of `labels`.
    zarvo::Dataset read;
    bool ok = read.loadFromFile(path);
    if (ok) {
        for (const LabelField &f : kLabelFields) {
            const int i = read.fieldIndex(QLatin1String(f.name));
            // Each expected field must be present with its type; widths and additional fields are
            // not compared.
            if (i < 0 || read.field(i).type != f.type) {
                ok = false;
                break;
            }
        }
    }
    // Runs on success and failure alike, so rows held before the call are gone either way.
    makeLabelDataset(labels);
    if (!ok) {
        // The result of this save is not reported: false tells the caller that the list starts
        // empty, not whether the new file was written.
        saveLabels(labels, path);
        return false;
    }
    labels.appendRowsFrom(read);
    labels.mergeChangeLog();
    if (!labels.isEmpty())
        labels.first();
    return true;
}

bool saveLabels(const zarvo::Dataset &labels, const QString &path)
{
    return labels.saveToFile(path);
}

// ---- reads -----------------------------------------------------------------------------------

QString styleSql(const QString &kId)
{
    // The class is a left join, so a style without one is still found, with a null CLASS_NAME. A
    // style whose size group or brand has no matching row gives no result.
    return QStringLiteral(
               "SELECT D1800.K_ID, D1800.WL_NAME, D1800.DW_NAME, D1800.CLASS_ID, "
               "D1004.CLASS_NAME, D1800.M_ID, D1006.M_NAME, D1800.PP_ID, D1009.PP_NAME, "
               "D1800.GHS, D1800.CL, D1800.PFJ, D1800.NOTE, ")
           + perSlot(QStringLiteral("D1006.M%1"))
           + QStringLiteral(" FROM D1800 INNER JOIN D1006 ON D1800.M_ID = D1006.M_ID "
                            "INNER JOIN D1009 ON D1800.PP_ID = D1009.PP_ID "
                            "LEFT JOIN D1004 ON D1800.CLASS_ID = D1004.CLASS_ID "
                            "WHERE D1800.K_ID = ")
           + zarvo::quoted(kId.trimmed());
}

QString styleColoursSql(const QString &kId)
{
    // The constants "0 AS S0" to "0 AS S9" give this read the same quantity columns as a receipt
    // read, so loadGeneratorRows handles both alike.
    return QStringLiteral("SELECT ")
           + generatorColumns(QStringLiteral("D1801.WL_ID"), perSlot(QStringLiteral("0 AS S%1")))
           + QStringLiteral(" FROM D1801 INNER JOIN D1800 ON D1801.K_ID = D1800.K_ID "
                            "INNER JOIN D1006 ON D1800.M_ID = D1006.M_ID "
                            "INNER JOIN D1005 ON D1801.COL_ID = D1005.COL_ID "
                            "INNER JOIN D1009 ON D1800.PP_ID = D1009.PP_ID "
                            "WHERE D1801.K_ID = ")
           + zarvo::quoted(kId.trimmed()) + QStringLiteral(" ORDER BY D1801.COL_ID");
}

QString labelReceiptsSql(bool rightsInForce, const QString &userId, const QString &noid)
{
    // The WHERE below is appended as plain text, so the query returned here must end where a WHERE
    // clause may follow.
    QString sql = withWarehouseRights(receiptHeadQuery(), rightsInForce, userId);
    if (!noid.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE d8101.noid = ") + zarvo::quoted(noid.trimmed());
    return sql + QStringLiteral(" ORDER BY d8101.noid DESC LIMIT 5");
}

QString receiptLabelLinesSql(const QString &noid)
{
    // The brand is a left join here, unlike in styleColoursSql: a receipt line whose style has no
    // brand row still gets its labels, with an empty PP. The colour comes from the line itself, so
    // the barcode subselects look up exactly the goods received.
    return QStringLiteral("SELECT ")
           + generatorColumns(QStringLiteral("D8101A.WL_ID"), perSlot(QStringLiteral("D8101A.S%1")))
           + QStringLiteral(" FROM D8101A INNER JOIN D1801 ON D8101A.WL_ID = D1801.WL_ID "
                            "INNER JOIN D1800 ON D1801.K_ID = D1800.K_ID "
                            "INNER JOIN D1006 ON D1800.M_ID = D1006.M_ID "
                            "INNER JOIN D1005 ON D1801.COL_ID = D1005.COL_ID "
                            "LEFT JOIN D1009 ON D1800.PP_ID = D1009.PP_ID "
                            "WHERE D8101A.NOID = ")
           + zarvo::quoted(noid.trimmed());
}

// ---- generator rows ----------------------------------------------------------------------------

namespace {

// Fixes the column order that loadGeneratorRows must follow when it pushes values: 9 head fields,
// M0 to M9 at 9 to 18, S0 to S9 at 19 to 28, STOT at 29 and TM0 to TM9 at 30 to 39, 40 in all.
zarvo::ResultSet generatorShape()
{
    zarvo::ResultSet rs;
    for (const char *name : kRowHead) {
        const QString n = QLatin1String(name);
        rs.columns.append({n, n == QLatin1String("PFJ") ? zarvo::FieldType::Real
                                                        : zarvo::FieldType::Text,
                           0, QString()});
    }
    for (int k = 0; k < 10; ++k)
        rs.columns.append({QStringLiteral("M%1").arg(k), zarvo::FieldType::Text, 10, QString()});
    for (int k = 0; k < 10; ++k)
        rs.columns.append({sizeField(k), zarvo::FieldType::Integer, 0, QString()});
    rs.columns.append({QStringLiteral("STOT"), zarvo::FieldType::Integer, 0, QString()});
    for (int k = 0; k < 10; ++k)
        rs.columns.append({barcodeField(k), zarvo::FieldType::Text, 30, QString()});
    return rs;
}

} // namespace

void makeGeneratorRows(zarvo::Dataset &rows)
{
    rows.load(generatorShape());
}

void loadGeneratorRows(zarvo::Dataset &rows, zarvo::ResultSet &&read)
{
    // Values are pushed by position into this shape, so the order of the blocks below must match
    // generatorShape; a block moved in only one of the two places would put values under the wrong
    // names.
    zarvo::ResultSet rs = generatorShape();
    auto col = [&read](const QString &name) { return read.indexOf(name); };
    QVector<int> head;
    for (const char *name : kRowHead)
        head << col(QLatin1String(name));
    const int tmi = col(QStringLiteral("TMI"));
    const int ppKid = col(QStringLiteral("PP_KID"));
    const int kId = col(QStringLiteral("K_ID"));
    const int colourMark = col(QStringLiteral("CS"));
    rs.rows.reserve(read.rows.size());
    for (const QVector<QVariant> &in : read.rows) {
        // A column absent from the read yields an invalid QVariant, which later counts as empty
        // text or 0 instead of indexing out of range.
        auto at = [&in](int c) { return c >= 0 ? in.at(c) : QVariant(); };
        QVector<QVariant> out;
        out.reserve(rs.columns.size());
        for (int c : head)
            out << at(c);
        for (int k = 0; k < 10; ++k)
            out << at(col(QStringLiteral("M%1").arg(k)));
        qint64 total = 0;
        for (int k = 0; k < 10; ++k) {
            // A null quantity converts to 0, so every S field leaves here as a number and the
            // total can be summed directly.
            const qint64 q = at(col(sizeField(k))).toLongLong();
            total += q;
            out << QVariant(q);
        }
        out << QVariant(total);
        // The barcode stem is PP_KID, or the style number when that is blank: PP_KID "  " with
        // K_ID "A100 " gives "A100".
        QString stem = at(ppKid).toString().trimmed();
        if (stem.isEmpty())
            stem = at(kId).toString().trimmed();
        const int rule = at(tmi).toInt();
        for (int k = 0; k < 10; ++k) {
            // The rule receives both the parts for composing a barcode (stem, colour mark, size
            // mark, slot) and the stored one from T0 to T9; which of them counts is decided in
            // ruleBarcode.
            out << zarvo::linkpack::ruleBarcode(rule, stem, at(colourMark).toString(),
                                                at(col(QStringLiteral("BS%1").arg(k))).toString(),
                                                k, at(col(QStringLiteral("T%1").arg(k))).toString());
        }
        rs.rows.append(std::move(out));
    }
    // The source rows are emptied once converted, so the caller must not use `read` for its data
    // afterwards.
    read.rows.clear();
    rows.load(std::move(rs));
}

bool updateRowTotal(zarvo::Dataset &rows, int row)
{
    // A missing STOT field or a row outside the dataset is answered with false, the same as an
    // unchanged total.
    const int stot = rows.fieldIndex(QStringLiteral("STOT"));
    if (stot < 0 || row < 0 || row >= rows.rowCount())
        return false;
    qint64 total = 0;
    for (int k = 0; k < 10; ++k)
        total += rows.value(row, rows.fieldIndex(sizeField(k))).toLongLong();
    // The validity test matters for a sum of 0: an unset STOT also converts to 0 and would pass as
    // unchanged, leaving the cell blank. With S0 = 2 and S3 = 5 the total is 7, written only if
    // STOT differs.
    if (rows.value(row, stot).toLongLong() == total && rows.value(row, stot).isValid())
        return false;
    rows.setValue(row, stot, total);
    return true;
}

// ---- generation --------------------------------------------------------------------------------

int appendLabels(const zarvo::Dataset &rows, zarvo::Dataset &labels)
{
    // Quantities are read from S0 to S9 directly and STOT is ignored, so a stale total cannot
    // change the number of labels. Records come out row by row, then slot by slot: S2 = 3 gives
    // three records in succession, each with the size from M2, the barcode from TM2 and m_index
    // "2".
    int added = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        auto text = [&](const char *field) {
            return rows.value(r, QLatin1String(field)).toString().trimmed();
        };
        for (int k = 0; k < 10; ++k) {
            const qint64 n = rows.value(r, sizeField(k)).toLongLong();
            // Null, zero and negative quantities all end here and produce no label.
            if (n <= 0)
                continue;
            const QString tm = rows.value(r, barcodeField(k)).toString().trimmed();
            const QString size = rows.value(r, QStringLiteral("M%1").arg(k)).toString().trimmed();
            for (qint64 i = 0; i < n; ++i) {
                labels.append();
                labels.setFieldValue(QStringLiteral("tm"), tm);
                labels.setFieldValue(QStringLiteral("K_ID"), text("K_ID"));
                labels.setFieldValue(QStringLiteral("WL_NAME"), text("WL_NAME"));
                labels.setFieldValue(QStringLiteral("DW_NAME"), text("DW_NAME"));
                labels.setFieldValue(QStringLiteral("M"), size);
                // The field is one character wide, which suffices because slots run from 0 to 9.
                labels.setFieldValue(QStringLiteral("m_index"), QString::number(k));
                labels.setFieldValue(QStringLiteral("col_ID"), text("COL_ID"));
                labels.setFieldValue(QStringLiteral("COL_NAME"), text("COL_NAME"));
                labels.setFieldValue(QStringLiteral("PP"), text("PP"));
                // The price is passed on as a value and not through text(), so it stays numeric
                // for the formatting at print time.
                labels.setFieldValue(QStringLiteral("PFJ"), rows.value(r, QStringLiteral("PFJ")));
                labels.setFieldValue(QStringLiteral("cl"), text("CL"));
                labels.post();
                ++added;
            }
        }
    }
    return added;
}

void clearQuantities(zarvo::Dataset &rows)
{
    // Slots already at 0 or null are not written again, while STOT is set on every row, so an
    // unset total also becomes 0.
    const int stot = rows.fieldIndex(QStringLiteral("STOT"));
    for (int r = 0; r < rows.rowCount(); ++r) {
        for (int k = 0; k < 10; ++k) {
            const int f = rows.fieldIndex(sizeField(k));
            if (f >= 0 && rows.value(r, f).toLongLong() != 0)
                rows.setValue(r, f, qint64(0));
        }
        if (stot >= 0)
            rows.setValue(r, stot, qint64(0));
    }
}

} // namespace zarvo::trade
