/*
 * Builds the SQL texts and checks for filling a new database from uploaded sheets and for clearing
 * business data; it runs nothing itself. For goods, the rows are cut from the sheet, checked, and
 * written to the staging table D1801IMP. The names found there are then given codes, and
 * goodsImportBatch rebuilds the master data and opening stock from both. That batch also deletes
 * staging rows, so the code lists must be read before it runs. Partners and members skip staging
 * and go straight to their tables.
 */
#include "sysinit.h"

#include "platform/kemo/utils.h"

#include <QSet>

namespace zarvo::trade {

namespace {

// Turns a cell into an SQL literal.
QString q(const QString &text) { return zarvo::quoted(text); }

// A row shorter than expected reads as empty cells, because value() returns a default string
// outside the list.
QString cell(const QStringList &row, int i) { return row.value(i).trimmed(); }

// Accepts a leading sign; refuses "1.5", empty text and values beyond 64 bits.
bool isInteger(const QString &text)
{
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

// Follows the C locale: "1.5" passes, while "1,000" with a group separator does not.
bool isNumber(const QString &text)
{
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

// A number cell as SQL: the number, or NULL when empty.
QString numberOrNull(const QString &text) { return text.isEmpty() ? QStringLiteral("NULL") : text; }
// For columns where a blank cell must be distinguishable from text: blank becomes NULL, anything
// else a quoted literal.
QString textOrNull(const QString &text) { return text.isEmpty() ? QStringLiteral("NULL") : q(text); }

// Skips the caption row and stops at the first row whose first cell is blank, even if more rows
// follow. lastRow counts sheet rows including the captions: with 5, indexes 1 to 4 are read, which
// are sheet rows 2 to 5. As no row is skipped in between, result index r is sheet row r + 2.
QVector<QStringList> dataRowsUntilEmpty(const QVector<QStringList> &sheet, int lastRow)
{
    QVector<QStringList> rows;
    for (int r = 1; r < sheet.size() && r < lastRow; ++r) {
        if (cell(sheet.at(r), 0).isEmpty())
            break;
        rows << sheet.at(r);
    }
    return rows;
}

// Length limit for one column. The number is 1-based because it goes into the message as it is,
// while cell() counts from 0.
struct Width {
    int column;   // 1-based
    int max;
    const char *what;
};

void checkWidths(const QStringList &row, int sheetRow, const QVector<Width> &widths,
                 QVector<SheetProblem> *out)
{
    for (const Width &w : widths) {
        // Length is taken after trimming, and a text of exactly max characters still passes.
        if (cell(row, w.column - 1).size() > w.max)
            out->append({sheetRow, w.column,
                         QStringLiteral("%1最長 %2 個字").arg(QString::fromUtf8(w.what)).arg(w.max)});
    }
}

// Reports each listed column that is blank after trimming, so a cell holding only spaces counts as
// missing.
void checkRequired(const QStringList &row, int sheetRow, const QVector<QPair<int, const char *>> &cols,
                   QVector<SheetProblem> *out)
{
    for (const auto &c : cols) {
        if (cell(row, c.first - 1).isEmpty())
            out->append({sheetRow, c.first, QString::fromUtf8(c.second) + QStringLiteral("不能為空")});
    }
}

// Covers columns from to to, both 1-based and included. Blank cells pass, since the batches store
// NULL or a default for them. Integer mode refuses negative values, decimal mode lets them
// through.
void checkNumbers(const QStringList &row, int sheetRow, int from, int to, bool integer,
                  QVector<SheetProblem> *out)
{
    for (int c = from; c <= to; ++c) {
        const QString v = cell(row, c - 1);
        if (v.isEmpty())
            continue;
        // isInteger comes first, so the sign is only tested on text that converts.
        if (integer && (!isInteger(v) || v.toLongLong() < 0))
            out->append({sheetRow, c, QStringLiteral("數量必須是不小於0的整數: ") + v});
        else if (!integer && !isNumber(v))
            out->append({sheetRow, c, QStringLiteral("必須是數字: ") + v});
    }
}

// Compares codes without regard to case. Only the first occurrence is remembered, so later repeats
// all point to it: "a1" at index 0 and "A1" at index 3 give a problem on row 5 that names row 2.
void checkDuplicateCodes(const QVector<QStringList> &rows, QVector<SheetProblem> *out)
{
    QHash<QString, int> seen;
    for (int r = 0; r < rows.size(); ++r) {
        const QString code = cell(rows.at(r), 0).toUpper();
        if (seen.contains(code))
            out->append({r + 2, 1, QStringLiteral("編號「%1」與第 %2 行重復").arg(cell(rows.at(r), 0)).arg(seen.value(code) + 2)});
        else
            seen.insert(code, r);
    }
}

// Deletes of every business document, heads before the rows they name (lines go with heads).
QString documentDeletes()
{
    // Also zeroes the stock figures in D1800. clearingBatch computes them again at its end, while
    // goodsImportBatch empties that table and refills it.
    return QStringLiteral(
        "DELETE FROM D631;\nDELETE FROM D641;\nDELETE FROM SYS_LOG_IUD;\nDELETE FROM D8300;\n"
        "DELETE FROM D8303;\nDELETE FROM D8301;\nDELETE FROM D8202;\nDELETE FROM D8203;\n"
        "DELETE FROM D8201;\nDELETE FROM D704a;\nDELETE FROM D704;\nDELETE FROM D703;\n"
        "DELETE FROM D8102;\nDELETE FROM D8101;\nDELETE FROM D712;\nDELETE FROM D713;\n"
        "UPDATE D1800 SET KC=0, DJ=0, MONEY=0;\n");
}

// Joins ten numbered names: slotList("B", "+") gives B0+B1+ and so on up to B9.
QString slotList(const char *prefix, const char *separator = ", ")
{
    QStringList s;
    for (int i = 0; i < 10; ++i)
        s << QLatin1String(prefix) + QString::number(i);
    return s.join(QLatin1String(separator));
}

// Staging quantity column of size slot i (J .. S).
QString stagingSlot(int i) { return QString(QChar(char16_t('J' + i))); }

} // namespace

// 11 + 10 + 7 = 28 captions. Their order is the column order that checkGoodsRows and
// stagingBatches address by number, so a column inserted here shifts both.
QStringList goodsTemplateCaptions()
{
    QStringList c = {"倉庫/店面", "款號", "商品名稱", "品牌", "單位", "類別", "年份", "季節",
                     "色碼", "顏色", "尺碼組"};
    for (int i = 0; i < 10; ++i)
        c << QStringLiteral("期初數量(尺碼%1)").arg(i + 1);
    c << QStringLiteral("單位成本") << QStringLiteral("進貨價") << QStringLiteral("吊牌價")
      << QStringLiteral("成份") << QStringLiteral("條碼規則") << QStringLiteral("不積分")
      << QStringLiteral("允許負庫存");
    return c;
}

// 17 columns; partnerImportBatch reads them by position, with the opening amount last.
QStringList partnerTemplateCaptions()
{
    return {"編號", "簡稱", "全稱", "負責人", "電話", "手機", "傳真", "等級", "地區", "送貨方式",
            "開始日期", "修改日期", "地址", "電郵", "網址", "備注", "期初金額"};
}

// 16 columns, read by position in checkMemberRows and memberImportBatch.
QStringList memberTemplateCaptions()
{
    return {"會員卡號", "姓名", "電話", "傳真", "地址", "電郵", "證件號碼", "開始日期", "結束日期",
            "生日(MM-DD)", "等級", "折扣", "積分", "儲值金額", "備注", "狀態"};
}

QVector<QStringList> goodsDataRows(const QVector<QStringList> &sheet, int lastRow)
{
    return dataRowsUntilEmpty(sheet, lastRow);
}

QVector<QStringList> codedDataRows(const QVector<QStringList> &sheet, int lastRow)
{
    return dataRowsUntilEmpty(sheet, lastRow);
}

QString problemText(const SheetProblem &p)
{
    return QStringLiteral("第 %1 行 第 %2 列: %3").arg(p.row).arg(p.column).arg(p.text);
}

// Collects the problems of all rows instead of stopping at the first. A style may repeat, once per
// colour or warehouse, so there is no duplicate check here.
QVector<SheetProblem> checkGoodsRows(const QVector<QStringList> &rows)
{
    static const QVector<QPair<int, const char *>> required = {
        {1, "倉庫/店面"}, {2, "款號"}, {3, "商品名稱"}, {6, "類別"}, {10, "顏色"}, {11, "尺碼組"}};
    static const QVector<Width> widths = {{1, 16, "倉庫/店面"}, {2, 17, "款號"}, {3, 80, "商品名稱"},
                                          {4, 20, "品牌"},      {5, 8, "單位"},  {6, 30, "類別"},
                                          {7, 4, "年份"},       {8, 16, "季節"}, {10, 20, "顏色"},
                                          {11, 20, "尺碼組"},   {25, 50, "成份"}};
    QVector<SheetProblem> out;
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList &row = rows.at(r);
        // One for the caption row and one because sheet rows count from 1.
        const int sheetRow = r + 2;
        checkRequired(row, sheetRow, required, &out);
        checkWidths(row, sheetRow, widths, &out);
        // Columns 12 to 21 are the ten size quantities, 22 to 24 the three prices.
        checkNumbers(row, sheetRow, 12, 21, true, &out);
        checkNumbers(row, sheetRow, 22, 24, false, &out);
        const QString rule = cell(row, 25);
        // Blank or a single digit. goodsImportBatch maps it to D1800.TMI: 0, 1 and 3 stay, 5 and
        // blank become 2, other digits become 5.
        if (!rule.isEmpty() && !(rule.size() == 1 && rule.at(0).isDigit()))
            out.append({sheetRow, 26, QStringLiteral("條碼規則必須是一位數字: ") + rule});
    }
    return out;
}

// The code identifies the partner, so it must be unique in the sheet. Column 17, the opening
// amount, has to be a number or blank.
QVector<SheetProblem> checkPartnerRows(const QVector<QStringList> &rows)
{
    static const QVector<Width> widths = {{1, 10, "編號"}, {2, 40, "簡稱"}, {3, 40, "全稱"},
                                          {8, 2, "等級"},  {11, 10, "開始日期"}};
    QVector<SheetProblem> out;
    for (int r = 0; r < rows.size(); ++r) {
        checkWidths(rows.at(r), r + 2, widths, &out);
        checkNumbers(rows.at(r), r + 2, 17, 17, false, &out);
    }
    checkDuplicateCodes(rows, &out);
    return out;
}

// Columns 12 to 14 and 16 go into the SQL as bare numbers, which is why they are checked as such.
QVector<SheetProblem> checkMemberRows(const QVector<QStringList> &rows)
{
    static const QVector<Width> widths = {{1, 30, "會員卡號"}, {2, 20, "姓名"}, {3, 30, "電話"},
                                          {10, 5, "生日"},     {11, 1, "等級"}};
    QVector<SheetProblem> out;
    for (int r = 0; r < rows.size(); ++r) {
        checkWidths(rows.at(r), r + 2, widths, &out);
        checkNumbers(rows.at(r), r + 2, 12, 14, false, &out);
        checkNumbers(rows.at(r), r + 2, 16, 16, false, &out);
    }
    checkDuplicateCodes(rows, &out);
    return out;
}

// Also the start of the first staging batch, so a new upload replaces the previous one.
QString stagingClearSql() { return QStringLiteral("delete from d1801imp;\n"); }

// Splits the inserts into batches of perBatch rows, which must be run in order: the first empties
// the table, the last tidies it. Five rows with perBatch 2 give batches of 2, 2 and 1 rows. An
// empty sheet still gives one batch that clears the table. perBatch must not be 0, as it is used
// as a divisor.
QStringList stagingBatches(const QVector<QStringList> &rows, int perBatch)
{
    QStringList batches;
    QString sql = stagingClearSql();
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList &row = rows.at(r);
        QStringList v;
        // The values must follow the column list of the INSERT exactly: 3 texts, the initials, 8
        // texts, 13 numbers and 4 optional texts make 29.
        for (int c = 0; c < 3; ++c)
            v << q(cell(row, c));
        v << q(GetPY(cell(row, 2)));   // D: the name's pinyin initials
        for (int c = 3; c < 11; ++c)
            v << q(cell(row, c));
        // Numbers are written without quotes, so the rows must have passed checkGoodsRows before.
        for (int c = 11; c < 24; ++c)
            v << numberOrNull(cell(row, c));
        for (int c = 24; c < 28; ++c)
            v << textOrNull(cell(row, c));
        sql += QStringLiteral("INSERT INTO D1801IMP (A, B, C, D, E, F, G, dyear, djj, col_id, H, I, "
                              "J, K, L, M, N, O, P, Q, R, S, T, U, V, w, x, vipf, check_kc) VALUES (")
               + v.join(QLatin1Char(',')) + QStringLiteral(");\n");
        // The second condition keeps a full final batch open, so that the closing updates join it:
        // 4 rows with perBatch 2 give two batches, not three.
        if ((r + 1) % perBatch == 0 && r + 1 < rows.size()) {
            batches << sql;
            sql.clear();
        }
    }
    // A blank barcode rule was stored as NULL by textOrNull and becomes an empty string here.
    sql += QStringLiteral("UPDATE D1801IMP SET E='' WHERE E IS NULL;\n"
                          "UPDATE D1801IMP SET x='' WHERE x IS NULL;\n");
    batches << sql;
    return batches;
}

// Lists each distinct name once, so that a code can be given to it. For brands this gives SELECT E
// FROM D1801IMP GROUP BY E.
QString codeListSql(CodeKind kind)
{
    const char *col = "G";
    switch (kind) {
    case CodeKind::Category: col = "G"; break;
    case CodeKind::Brand: col = "E"; break;
    case CodeKind::Colour: col = "H"; break;
    case CodeKind::Warehouse: col = "A"; break;
    case CodeKind::SizeGroup: col = "I"; break;
    }
    return QStringLiteral("SELECT %1 FROM D1801IMP GROUP BY %1").arg(QLatin1String(col));
}

// Proposes a code from the position in the list: index 0 gives "001" for a category and "01" for
// the others. The numbers wrap, so outside categories index 99 gives "00" and index 100 gives "01"
// again; duplicateCode finds such repeats.
QString generatedCode(CodeKind kind, int index)
{
    if (kind == CodeKind::Category)
        return QStringLiteral("%1").arg((index + 1) % 1000, 3, 10, QLatin1Char('0'));
    return QStringLiteral("%1").arg((index + 1) % 100, 2, 10, QLatin1Char('0'));
}

// Compares trimmed codes without regard to case and returns the second occurrence as typed, or an
// empty string when none repeats.
QString duplicateCode(const QVector<CodeEntry> &list)
{
    QSet<QString> seen;
    for (const CodeEntry &e : list) {
        const QString key = e.code.trimmed().toUpper();
        if (seen.contains(key))
            return e.code.trimmed();
        seen.insert(key);
    }
    return QString();
}

// Replaces all master data and opening stock. The statements depend on their order: deletes, code
// tables, styles, then quantities, stock, barcodes and averages. Styles and stock find their codes
// by joining on names, so the names in codes must equal those in the staging table; rows whose
// name is not found drop out of the joins.
QString goodsImportBatch(const ImportCodes &codes, const QString &userId, const QDate &today)
{
    QString sql = documentDeletes();
    // Trees flattened first: a node with children refuses its delete.
    sql += QStringLiteral(
        "DELETE FROM D1809;\nDELETE FROM SYS_LOG_ERR;\nDELETE FROM SYS_LOG_LOGIN;\nDELETE FROM SYS_back;\n"
        "DELETE FROM D1802;\nDELETE FROM D1801 WHERE WL_ID NOT IN ('Z', 'ZZZZZ', 'ZZZZC');\n"
        "DELETE FROM D1804;\nDELETE FROM D1803;\n"
        "DELETE FROM D1800;\nUPDATE D1004 SET OID=NULL;\nDELETE FROM D1004;\nDELETE FROM D1005;\n"
        "DELETE FROM D1009;\nDELETE FROM D1006;\nDELETE FROM D701;\nUPDATE D1007 SET OID=NULL;\n"
        "DELETE FROM D1007;\n"
        "INSERT INTO D1801 (WL_ID) SELECT 'ZZZZZ' WHERE NOT EXISTS (SELECT 1 FROM D1801 WHERE WL_ID = 'ZZZZZ');\n");
    // Sets the closing date to the first day of today's month.
    sql += QStringLiteral("UPDATE SYS_CO SET CK_END_DATE=") + q(QDate(today.year(), today.month(), 1).toString(Qt::ISODate))
           + QStringLiteral(";\n");
    // Only the code is trimmed here; the name stays as it was read, because the style update joins
    // on it.
    for (const CodeEntry &e : codes.categories)
        sql += QStringLiteral("INSERT INTO D1004 (CLASS_ID, CLASS_NAME, CLASS_NOTE, OID, PYM) VALUES (")
               + q(e.code.trimmed()) + QLatin1Char(',') + q(e.name) + QStringLiteral(", '', 'Z', ")
               + q(GetPY(e.name)) + QStringLiteral(");\n");
    for (const CodeEntry &e : codes.brands)
        sql += QStringLiteral("INSERT INTO D1009 (PP_ID, PP_NAME, PYM) VALUES (") + q(e.code.trimmed())
               + QLatin1Char(',') + q(e.name) + QLatin1Char(',') + q(GetPY(e.name)) + QStringLiteral(");\n");
    // Default brand for the colours and for the first insert of each style; NULL when the sheet
    // has no brands.
    const QString firstBrand = codes.brands.isEmpty() ? QString() : codes.brands.first().code.trimmed();
    for (const CodeEntry &e : codes.colours)
        sql += QStringLiteral("INSERT INTO D1005 (COL_ID, COL_NAME, PYM, S, PP_ID) VALUES (")
               + q(e.code.trimmed()) + QLatin1Char(',') + q(e.name) + QLatin1Char(',') + q(GetPY(e.name))
               + QLatin1Char(',') + q(e.mark.trimmed()) + QLatin1Char(',') + textOrNull(firstBrand)
               + QStringLiteral(");\n");
    // Styles take their M_ID from this table by name, and start with the smallest code until that
    // update has run.
    for (const CodeEntry &e : codes.sizeGroups)
        sql += QStringLiteral("INSERT INTO D1006 (M_ID, M_NAME, PYM) VALUES (") + q(e.code.trimmed())
               + QLatin1Char(',') + q(e.name) + QLatin1Char(',') + q(GetPY(e.name)) + QStringLiteral(");\n");
    // The name is trimmed because the stock insert compares it with trim(I.A).
    for (const CodeEntry &e : codes.warehouses)
        sql += QStringLiteral("INSERT INTO D1007 (CK_ID, CK_NAME, CK_GL, CK_TEL, CK_ADDR, CK_NOTE, OID, PYM) "
                              "VALUES (")
               + q(e.code.trimmed()) + QLatin1Char(',') + q(e.name.trimmed())
               + QStringLiteral(", '', '', '', '', 'Z', ") + q(GetPY(e.name.trimmed())) + QStringLiteral(");\n");
    // The importing user may write to every warehouse.
    sql += QStringLiteral("UPDATE SYS_USER_CK SET W=1 WHERE USER_ID=") + q(userId) + QStringLiteral(";\n")
           + QStringLiteral("INSERT INTO SYS_USER_CK (USER_ID, CK_ID, W) SELECT ") + q(userId)
           + QStringLiteral(", CK_ID, 1 FROM D1007 WHERE NOT EXISTS (SELECT 1 FROM SYS_USER_CK U "
                            "WHERE U.USER_ID=") + q(userId) + QStringLiteral(" AND U.CK_ID=D1007.CK_ID);\n");
    // Styles with defaults, then their values where category, size group and brand are found.
    sql += QStringLiteral(
        "INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, DW_NAME, M_ID, CLASS_ID, PP_ID, WL_YS, CHECK_KC, "
        "KC, DJ, MONEY, CGJ, PFJ, TMI, BDATE, T, USER_ID) "
        "SELECT B, B, '', '', (SELECT min(M_ID) FROM D1006), (SELECT min(CLASS_ID) FROM D1004), ")
        + textOrNull(firstBrand)
        + QStringLiteral(", 1, 0, 0, 0, 0, 0, 0, 5, getdate(), 1, 'admin' FROM D1801IMP GROUP BY B;\n"
        "UPDATE D1800 SET WL_NAME=X.C, PYM=X.D, DW_NAME=X.F, M_ID=G.M_ID, CLASS_ID=C.CLASS_ID, "
        "PP_ID=P.PP_ID, PP=X.E, CL=X.w, PFJ=coalesce(X.V, 0), CGJ=coalesce(X.U, 0), DYEAR=X.dyear, "
        "JJ=X.djj FROM (SELECT B, max(C) AS C, max(D) AS D, max(E) AS E, max(F) AS F, max(G) AS G, "
        "max(I) AS I, max(w) AS w, max(V) AS V, max(U) AS U, max(dyear) AS dyear, max(djj) AS djj "
        "FROM D1801IMP GROUP BY B) X INNER JOIN D1004 C ON C.CLASS_NAME = X.G "
        "INNER JOIN D1006 G ON G.M_NAME = X.I INNER JOIN D1009 P ON P.PP_NAME = X.E "
        "WHERE D1800.K_ID = X.B;\n"
        "UPDATE D1800 SET CHECK_KC=1 WHERE K_ID IN (SELECT B FROM D1801IMP WHERE check_kc IS NOT NULL "
        "AND check_kc <> '');\n"
        "UPDATE D1800 SET VIPF=0 WHERE K_ID IN (SELECT B FROM D1801IMP WHERE vipf IS NOT NULL AND vipf <> '');\n"
        "UPDATE D1800 SET TMI=CASE X.R WHEN '0' THEN 0 WHEN '1' THEN 1 WHEN '3' THEN 3 WHEN '5' THEN 2 "
        "WHEN '' THEN 2 ELSE 5 END FROM (SELECT B, max(coalesce(x, '')) AS R FROM D1801IMP GROUP BY B) X "
        "WHERE D1800.K_ID = X.B;\n");
    // Quantities; the style colours of every row, goods colours and stock of rows with pieces.
    QStringList zero;
    // Blank quantities were staged as NULL. One NULL would make the whole row sum NULL, and the
    // delete of rows with sum 0 would then miss that row.
    for (int i = 0; i < 10; ++i)
        zero << stagingSlot(i) + QStringLiteral("=coalesce(") + stagingSlot(i) + QStringLiteral(", 0)");
    // The unit cost needs the same, as it is multiplied by the pieces below.
    zero << QStringLiteral("T=coalesce(T, 0)");
    sql += QStringLiteral("UPDATE D1801IMP SET ") + zero.join(QStringLiteral(", ")) + QStringLiteral(";\n");
    // Runs before the rows without pieces are deleted, so a style keeps its colours even if there
    // is no stock of them.
    sql += QStringLiteral("INSERT INTO D1804 (K_ID, COL_ID) SELECT DISTINCT I.B, C.COL_ID FROM D1801IMP I "
                          "INNER JOIN D1005 C ON C.COL_NAME = I.H;\n");
    // Five forms of the ten slots: plain staging columns, the same with alias I, their sums, the
    // opening columns B0 to B9, and the assignments K0=B0 to K9=B9.
    QStringList total, totalI, sums, bcols, kset;
    for (int i = 0; i < 10; ++i) {
        total << stagingSlot(i);
        totalI << QStringLiteral("I.") + stagingSlot(i);
        sums << QStringLiteral("sum(I.") + stagingSlot(i) + QLatin1Char(')');
        bcols << QStringLiteral("B%1").arg(i);
        kset << QStringLiteral("K%1=B%1").arg(i);
    }
    const QString qty = total.join(QLatin1Char('+'));
    // From here on the staging table holds only rows with pieces, which limits goods colours and
    // stock to those.
    sql += QStringLiteral("DELETE FROM D1801IMP WHERE ") + qty + QStringLiteral(" = 0;\n");
    // The goods number is style plus colour code: style "A100" with colour "05" becomes "A10005".
    sql += QStringLiteral("INSERT INTO D1801 (WL_ID, K_ID, COL_ID) SELECT DISTINCT I.B || C.COL_ID, I.B, "
                          "C.COL_ID FROM D1801IMP I INNER JOIN D1005 C ON C.COL_NAME = I.H;\n");
    // One stock row per goods number and warehouse, with repeated sheet rows added up. The amount
    // is cost times pieces. The unit cost is first the highest one: 10 pieces at 5 and 10 at 7
    // give amount 120 and cost 7, which the last statement turns into the average 6.
    sql += QStringLiteral("INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, BDATE, ") + bcols.join(QStringLiteral(", "))
           + QStringLiteral(", BEGIN_MONEY, BEGIN_DJ) SELECT I.B || C.COL_ID, W.CK_ID, ST.CHECK_KC, getdate(), ")
           + sums.join(QStringLiteral(", "))
           + QStringLiteral(", sum(I.T * (") + totalI.join(QLatin1Char('+'))
           + QStringLiteral(")), max(I.T) FROM D1801IMP I "
                            "INNER JOIN D1005 C ON C.COL_NAME = I.H INNER JOIN D1007 W ON W.CK_NAME = trim(I.A) "
                            "INNER JOIN D1800 ST ON ST.K_ID = I.B GROUP BY I.B || C.COL_ID, W.CK_ID, ST.CHECK_KC;\n");
    // Current stock starts equal to the opening stock, and BEGIN_SL becomes the total over the ten
    // sizes that the averages divide by.
    sql += QStringLiteral("UPDATE D1802 SET ") + kset.join(QStringLiteral(", ")) + QStringLiteral(", BEGIN_SL=")
           + slotList("B", "+") + QStringLiteral(";\n");
    // Barcodes of every goods colour by its style's rule, as a receipt makes them.
    sql += QStringLiteral(
        "INSERT INTO D1809 (WL_ID, M_INDEX, K_ID, TM) SELECT A.WL_ID, N.M, A.K_ID, "
        "CASE WHEN S.TMI = 0 THEN coalesce(S.PP_KID, '') "
        "WHEN S.TMI = 3 THEN coalesce(S.PP_KID, '') || coalesce(CASE N.M WHEN 0 THEN G.BS0 WHEN 1 THEN G.BS1 "
        "WHEN 2 THEN G.BS2 WHEN 3 THEN G.BS3 WHEN 4 THEN G.BS4 WHEN 5 THEN G.BS5 WHEN 6 THEN G.BS6 WHEN 7 "
        "THEN G.BS7 WHEN 8 THEN G.BS8 WHEN 9 THEN G.BS9 END, '') || coalesce(C.S, '') "
        "ELSE coalesce(S.PP_KID, '') || coalesce(C.S, '') || coalesce(CASE N.M WHEN 0 THEN G.BS0 WHEN 1 "
        "THEN G.BS1 WHEN 2 THEN G.BS2 WHEN 3 THEN G.BS3 WHEN 4 THEN G.BS4 WHEN 5 THEN G.BS5 WHEN 6 THEN "
        "G.BS6 WHEN 7 THEN G.BS7 WHEN 8 THEN G.BS8 WHEN 9 THEN G.BS9 END, '') END "
        "FROM (SELECT K.WL_ID, D.K_ID, D.COL_ID, ") + QStringLiteral("sum(K.B0) AS Q0, sum(K.B1) AS Q1, sum(K.B2) AS Q2, "
        "sum(K.B3) AS Q3, sum(K.B4) AS Q4, sum(K.B5) AS Q5, sum(K.B6) AS Q6, sum(K.B7) AS Q7, sum(K.B8) AS Q8, "
        "sum(K.B9) AS Q9 FROM D1802 K INNER JOIN D1801 D ON D.WL_ID = K.WL_ID GROUP BY K.WL_ID, D.K_ID, D.COL_ID) A "
        "INNER JOIN D1800 S ON S.K_ID = A.K_ID LEFT JOIN D1005 C ON C.COL_ID = A.COL_ID "
        "LEFT JOIN D1006 G ON G.M_ID = S.M_ID "
        "CROSS JOIN (SELECT 0 AS M UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 "
        "UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) N "
        "WHERE (S.TMI = 0 AND N.M = 0) OR (S.TMI IN (1, 2, 3) AND CASE N.M WHEN 0 THEN A.Q0 WHEN 1 THEN A.Q1 "
        "WHEN 2 THEN A.Q2 WHEN 3 THEN A.Q3 WHEN 4 THEN A.Q4 WHEN 5 THEN A.Q5 WHEN 6 THEN A.Q6 WHEN 7 THEN A.Q7 "
        "WHEN 8 THEN A.Q8 WHEN 9 THEN A.Q9 END <> 0);\n");
    // Style totals come from the stock rows just written, so this has to stay at the end. The
    // average is taken only when quantity and amount are both positive, otherwise it is 0; the
    // division for BEGIN_DJ skips rows with quantity 0.
    sql += QStringLiteral(
        "UPDATE D1800 SET KC=X.KC, MONEY=X.M, DJ=CASE WHEN X.KC > 0 AND X.M > 0 THEN round(X.M / X.KC, 4) "
        "ELSE 0 END FROM (SELECT D.K_ID, sum(K.BEGIN_SL) AS KC, sum(K.BEGIN_MONEY) AS M FROM D1802 K "
        "INNER JOIN D1801 D ON D.WL_ID = K.WL_ID GROUP BY D.K_ID) X WHERE D1800.K_ID = X.K_ID;\n"
        "UPDATE D1802 SET BEGIN_DJ=round(BEGIN_MONEY / BEGIN_SL, 4) WHERE BEGIN_SL <> 0;\n");
    return sql;
}

// The order by style is required by colourGroupBatch, which takes these rows as its input.
QString colourGroupSql()
{
    return QStringLiteral("SELECT A.K_ID, B.COL_NAME FROM D1804 A INNER JOIN D1005 B ON A.COL_ID = B.COL_ID "
                          "ORDER BY A.K_ID, A.COL_ID");
}

// Joins the colour names of each style into one list. It writes whenever the style changes, so the
// rows of one style must be adjacent: (A1, red), (A1, blue), (B2, red) give 'red,blue' for A1 and
// 'red' for B2.
QString colourGroupBatch(const QVector<QPair<QString, QString>> &rows)
{
    QString sql;
    QString style;
    QStringList names;
    // Before the first row the style is still empty, so that first call writes nothing.
    const auto flush = [&] {
        if (!style.isEmpty())
            sql += QStringLiteral("UPDATE D1800 SET COL_GROUP=") + q(names.join(QLatin1Char(',')))
                   + QStringLiteral(" WHERE K_ID=") + q(style) + QStringLiteral(";\n");
        names.clear();
    };
    for (const auto &r : rows) {
        // Case is ignored, so "a1" directly after "A1" continues the same list.
        if (r.first.compare(style, Qt::CaseInsensitive) != 0) {
            flush();
            style = r.first;
        }
        names << r.second;
    }
    // The last style is followed by no change of style, so it has to be written here.
    flush();
    return sql;
}

// Adds partners together with two accounts each in d601. now fills the change date of rows that
// have none.
QString partnerImportBatch(PartnerSheet kind, const QVector<QStringList> &rows, bool clearFirst,
                           const QString &now)
{
    const bool customers = kind == PartnerSheet::Customers;
    const QString table = customers ? QStringLiteral("D1102") : QStringLiteral("D1103");
    // Each account number is a prefix plus the partner code. Customer "C01" gets 1131C01 and
    // 2131C01, a supplier with that code 2121C01 and 1151C01. The name suffixes below must stay
    // paired with their prefix.
    const QString a = customers ? QStringLiteral("1131") : QStringLiteral("2121");
    const QString b = customers ? QStringLiteral("2131") : QStringLiteral("1151");
    const QString nameA = customers ? QStringLiteral("應收帳款") : QStringLiteral("應付帳款");
    const QString nameB = customers ? QStringLiteral("預收帳款") : QStringLiteral("預付帳款");
    QString sql;
    // The accounts are found through the partner table, so they have to be deleted before the
    // partners are.
    if (clearFirst) {
        // The old partners' own subjects go with them.
        sql += QStringLiteral("DELETE FROM d601 WHERE km_id IN (SELECT KM_IDA FROM %1) OR km_id IN "
                              "(SELECT KM_IDB FROM %1);\nDELETE FROM %1;\n").arg(table);
    }
    for (const QStringList &row : rows) {
        const QString code = cell(row, 0);
        const QString name = cell(row, 1);
        // Written unquoted, with 0 for a blank cell; checkPartnerRows makes sure that it is a
        // number.
        const QString money = cell(row, 16);
        sql += QStringLiteral("INSERT INTO ") + table
               + QStringLiteral(" (KH_GYS_ID, KG_NAME, FULL_NAME, PYM, FZR, TEL, TEL1, FAX, GRADE, ADDR_ID, "
                                "SEND_ID, KM_IDA, KM_IDB, BDATE, EDATE, ADDR, EMAIL, WEB, NOTE, BEGIN_MONEY) VALUES (")
               + QStringList{q(code), q(name), q(cell(row, 2)), q(GetPY(name)), q(cell(row, 3)), q(cell(row, 4)),
                             q(cell(row, 5)), q(cell(row, 6)), q(cell(row, 7)), q(cell(row, 8)), q(cell(row, 9)),
                             q(a + code), q(b + code), q(cell(row, 10)),
                             q(cell(row, 11).isEmpty() ? now : cell(row, 11)), q(cell(row, 12)),
                             q(cell(row, 13)), q(cell(row, 14)), q(cell(row, 15)),
                             money.isEmpty() ? QStringLiteral("0") : money}
                     .join(QLatin1Char(','))
               + QStringLiteral(");\n");
        // An account that already exists is kept with its old name, so importing again without
        // clearing does not add it twice.
        for (const auto &s : {qMakePair(a + code, name + nameA), qMakePair(b + code, name + nameB)})
            sql += QStringLiteral("INSERT INTO d601 (km_id, km_name) SELECT ") + q(s.first) + QLatin1Char(',')
                   + q(s.second) + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM d601 WHERE km_id=")
                   + q(s.first) + QStringLiteral(");\n");
    }
    return sql;
}

// With clearFirst the old members are removed at the start of the same batch; otherwise the rows
// are added to them.
QString memberImportBatch(const QVector<QStringList> &rows, bool clearFirst)
{
    QString sql = clearFirst ? QStringLiteral("delete from D702;\n") : QString();
    // Used for the unquoted columns: a blank discount becomes 1, while blank points, stored amount
    // and state become 0. The points cell is read twice, for VIPF and for VIPF_B.
    const auto numberOr = [](const QString &v, const char *fallback) {
        return v.isEmpty() ? QString::fromLatin1(fallback) : v;
    };
    for (const QStringList &row : rows) {
        const QString name = cell(row, 1);
        sql += QStringLiteral("INSERT INTO D702 (VIPID, VIPNAME, PYM, VIPTEL, VIPFAX, VIPADD, VIPEMAIL, VIPNUM, "
                              "BDATE, EDATE, BIRDATE, VIPGRARD, VIPZK, VIPF, VIPF_B, VIPM, VIPNOTE, T) VALUES (")
               + QStringList{q(cell(row, 0)), q(name), q(GetPY(name)), q(cell(row, 2)), q(cell(row, 3)),
                             q(cell(row, 4)), q(cell(row, 5)), q(cell(row, 6)), q(cell(row, 7)), q(cell(row, 8)),
                             q(cell(row, 9)), q(cell(row, 10).isEmpty() ? QStringLiteral("0") : cell(row, 10)),
                             numberOr(cell(row, 11), "1"), numberOr(cell(row, 12), "0"),
                             numberOr(cell(row, 12), "0"), numberOr(cell(row, 13), "0"), q(cell(row, 14)),
                             numberOr(cell(row, 15), "0")}
                     .join(QLatin1Char(','))
               + QStringLiteral(");\n");
    }
    return sql;
}

// Removes the documents and resets stock to its opening state. Without keepOpening the opening
// rows go too, and the statements below then end in zero stock.
QString clearingBatch(bool keepOpening, bool clearTerminals)
{
    QString sql = documentDeletes();
    if (!keepOpening)
        sql += QStringLiteral("DELETE FROM D1809;\nDELETE FROM D1802;\nDELETE FROM D1801 WHERE WL_ID <> 'ZZZZZ';\n");
    if (clearTerminals)
        sql += QStringLiteral("DELETE FROM D701;\n");
    QStringList kset;
    for (int i = 0; i < 10; ++i)
        kset << QStringLiteral("K%1=B%1").arg(i);
    // Puts current stock back to opening stock. When D1802 has just been emptied, this touches no
    // row.
    sql += QStringLiteral("UPDATE D1802 SET ") + kset.join(QStringLiteral(", ")) + QStringLiteral(";\n");
    // Recomputes quantity, amount and average of every style. A style without stock rows gets NULL
    // sums, which coalesce turns into 0, and the CASE then falls to 0 as well.
    sql += QStringLiteral(
        "UPDATE D1800 SET KC=coalesce(X.KC, 0), MONEY=coalesce(X.M, 0), DJ=CASE WHEN X.KC > 0 AND X.M > 0 "
        "THEN round(X.M / X.KC, 4) ELSE 0 END FROM (SELECT S.K_ID, (SELECT sum(") + slotList("K.B", "+")
        + QStringLiteral(") FROM D1802 K INNER JOIN D1801 D ON D.WL_ID = K.WL_ID WHERE D.K_ID = S.K_ID) AS KC, "
                         "(SELECT sum(K.BEGIN_MONEY) FROM D1802 K INNER JOIN D1801 D ON D.WL_ID = K.WL_ID "
                         "WHERE D.K_ID = S.K_ID) AS M FROM D1800 S) X WHERE D1800.K_ID = X.K_ID;\n");
    return sql;
}

// Names what clearingBatch deletes for the same two flags, so a change to one has to be followed
// in the other.
QString clearingQuestion(bool keepOpening, bool clearTerminals)
{
    QString text = QStringLiteral("將刪除所有進銷存業務單據、POS銷售單及促銷方案");
    text += keepOpening ? QStringLiteral("，庫存恢復為期初庫存") : QStringLiteral("，以及所有庫存和期初庫存");
    if (clearTerminals)
        text += QStringLiteral("，以及終端機注冊信息");
    return text + QStringLiteral("。刪除後不能恢復，確定要清除嗎?");
}

// Must keep listing what goodsImportBatch removes, the terminal registrations in D701 included.
QString goodsImportQuestion()
{
    return QStringLiteral("導入將刪除所有業務單據、商品資料、顏色、尺碼組、類別、品牌、倉庫、庫存、條碼及終端機注冊信息，"
                          "再按上傳的資料重建。刪除後不能恢復，確定要導入嗎?");
}

} // namespace zarvo::trade
