// The system initialisation against a real account set: goods sheets written as files and read
// back, checked, uploaded and imported; partners and members; the clearing with both options.
#include "tradetestenv.h"

#include "modules/trade/windows/sysinit.h"
#include "modules/trade/windows/u3241.h"
#include "modules/trade/windows/vqcks01.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/guard.h"
#include "platform/server/engine.h"
#include "platform/sheet/sheetreader.h"
#include "platform/sheet/sheettemplate.h"
#include "platform/testutil/documentbatch.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace zarvo::trade;
using zarvo::testutil::DocumentKind;
using namespace zarvo::testutil;

namespace {

// A goods sheet row: warehouse, style, name, brand, category, colour, size group, quantities,
// cost and rule code.
QStringList goods(const QString &warehouse, const QString &style, const QString &colour,
                  const QVector<int> &qty, const QString &cost = QStringLiteral("10"),
                  const QString &rule = QString(), const QString &category = QStringLiteral("上衣"))
{
    // The row has the full width of the format, and cells not set below stay empty. Indexes count
    // from 0 while the checks report columns from 1, so row[9] is column 10 of the sheet.
    QStringList row(kGoodsColumns);
    row[0] = warehouse;
    row[1] = style;
    row[2] = QStringLiteral("名稱 ") + style;
    row[3] = QStringLiteral("品牌甲");
    row[4] = QStringLiteral("件");
    row[5] = category;
    row[9] = colour;
    row[10] = QStringLiteral("男裝");
    // Quantities start at column 12 of the sheet. There is room for ten, since an eleventh would
    // land in row[21], the cost.
    for (int i = 0; i < qty.size(); ++i)
        row[11 + i] = QString::number(qty[i]);
    row[21] = cost;
    // The two prices are the same for every row; goodsImport reads them back as CGJ 20 and PFJ 59.
    row[22] = QStringLiteral("20");
    row[23] = QStringLiteral("59");
    row[25] = rule;
    return row;
}

} // namespace

// Unlike a test on a shared account set, each one here starts the environment anew and stops it
// afterwards, because the import and the clearing wipe documents and master data. The slots can
// therefore run alone or in another order.
class TestSysInit : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY2(m_env.start(), qPrintable(m_env.error)); }
    void cleanup() { m_env.stop(); }

    void dataRowsEnd();
    void checksNameTheCell_data();
    void checksNameTheCell();
    void goodsImport();
    void duplicateCodeLeavesAccountSet();
    void partnersAndMembers();
    void clearingKeepsOpening_data();
    void clearingKeepsOpening();
    void importDialog();
    void openingStockList();

private:
    // Sheet file -> rows -> checks -> staging -> code lists -> import; the import's answer.
    QString importSheet(const QVector<QStringList> &rows, ImportCodes *codes = nullptr);
    // Builds the lists a user would confirm in the dialog, with the generated codes left as they
    // are. The names come from the uploaded rows, so staging has to be done first.
    ImportCodes codeLists();
    // Returns the single value of a query as text, whatever it is; joined columns let one call
    // compare several figures.
    QString count(const QString &sql) { return m_env.scalar(sql).toString(); }

    zarvo::tradetest::TradeTestEnv m_env;
    // Kept for the whole class, so importSheet overwrites the same file from one test to the next.
    QTemporaryDir m_dir;
};

ImportCodes TestSysInit::codeLists()
{
    ImportCodes codes;
    // Reads the names of one kind and gives each a code made from its position in the result.
    const auto fill = [&](CodeKind kind, QVector<CodeEntry> *list) {
        zarvo::ResultSet rs;
        QString error;
        m_env.set().engine().query(codeListSql(kind), &rs, &error);
        for (int r = 0; r < rs.rowCount(); ++r) {
            // The row number decides the code, so the order of the query matters: the first
            // warehouse becomes 01, which clearingKeepsOpening relies on for its sale.
            const QString code = generatedCode(kind, r);
            list->append({code, rs.rows.at(r).value(0).toString(), code});
        }
    };
    fill(CodeKind::Category, &codes.categories);
    fill(CodeKind::Brand, &codes.brands);
    fill(CodeKind::Colour, &codes.colours);
    fill(CodeKind::Warehouse, &codes.warehouses);
    fill(CodeKind::SizeGroup, &codes.sizeGroups);
    return codes;
}

// Runs the import without windows, in the order the dialog enforces. Every step can end it early:
// the answer is Y when all went through, otherwise the error, the first problem found or the first
// refused batch.
QString TestSysInit::importSheet(const QVector<QStringList> &rows, ImportCodes *out)
{
    const QString path = m_dir.filePath(QStringLiteral("goods.xlsx"));
    QString error;
    // Going through a real file means that the text handling of the writer and the reader is
    // tested along with the import.
    if (!zarvo::sheet::writeTextSheet(path, goodsTemplateCaptions(), rows, &error))
        return error;
    zarvo::sheet::SheetData sheet;
    if (!zarvo::sheet::readFirstSheet(path, &sheet, &error))
        return error;
    // Cuts off the caption row and everything from the end of the data, so the checks and the
    // staging see the same rows.
    const QVector<QStringList> data = goodsDataRows(sheet.rows);
    // Checked before anything is staged, so a faulty sheet leaves the account set untouched.
    if (!checkGoodsRows(data).isEmpty())
        return problemText(checkGoodsRows(data).first());
    // The batches run one after another and the first refusal stops the rest.
    for (const QString &batch : stagingBatches(data, 2)) {
        const QString answer = m_env.run(batch);
        if (answer != QLatin1String("Y"))
            return answer;
    }
    // Read after the last batch; earlier, names from later rows would be missing and the import
    // would have no code for them.
    const ImportCodes codes = codeLists();
    if (out)
        *out = codes;
    // The date is fixed so that the period end stored in SYS_CO can be compared with a constant.
    return m_env.run(goodsImportBatch(codes, QStringLiteral("admin"), QDate(2026, 5, 17)));
}

// Data rows end at an empty first column, or after the last sheet row of the format.
void TestSysInit::dataRowsEnd()
{
    QVector<QStringList> sheet = {{"header"}, {"a"}, {"b"}, {"c"}, {"", "x"}, {"after"}};
    // The fifth row has text in its second column but an empty first one, which is enough to end
    // the data. The row after it is not reached.
    QCOMPARE(goodsDataRows(sheet).size(), 3);
    // The limit counts sheet rows including the caption row, so 3 leaves two rows of data.
    QCOMPARE(goodsDataRows(sheet, 3).size(), 2);   // sheet rows 2 and 3
    QCOMPARE(codedDataRows(sheet).size(), 3);
}

// Each case spoils one cell of an otherwise good row. Columns are numbered from 1 as in the sheet,
// and the last value is a piece of the message, not its full text.
void TestSysInit::checksNameTheCell_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("says");
    QTest::newRow("no style") << 2 << "" << "款號不能為空";
    QTest::newRow("no colour") << 10 << "" << "顏色不能為空";
    // Column 13 is the second quantity; a number is not enough there, it has to be a whole one.
    QTest::newRow("fraction of a piece") << 13 << "1.5" << "整數";
    QTest::newRow("negative opening") << 12 << "-2" << "整數";
    QTest::newRow("price text") << 22 << "abc" << "數字";
    // The style has 19 characters, two more than allowed.
    QTest::newRow("long style") << 2 << "S123456789012345678" << "款號最長 17";
    QTest::newRow("rule two digits") << 26 << "12" << "條碼規則";
}

// Puts a good row ahead of the spoiled one, which shows that the reported row belongs to the bad
// line.
void TestSysInit::checksNameTheCell()
{
    QFETCH(int, column);
    QFETCH(QString, value);
    QFETCH(QString, says);
    QStringList bad = goods(QStringLiteral("總倉"), QStringLiteral("S1"), QStringLiteral("紅"), {1});
    // Turns the sheet's column number into the list index, so column 2 changes bad[1], the style.
    bad[column - 1] = value;
    const QVector<SheetProblem> problems =
        checkGoodsRows({goods(QStringLiteral("總倉"), QStringLiteral("S0"), QStringLiteral("紅"), {1}), bad});
    // Exactly one problem: the good row raises none, and the bad cell is not reported twice.
    QCOMPARE(problems.size(), 1);
    // The caption row is sheet row 1 and the good row 2, so the bad one is 3.
    QCOMPARE(problems[0].row, 3);
    QCOMPARE(problems[0].column, column);
    QVERIFY2(problems[0].text.contains(says), qPrintable(problems[0].text));
}

// Imports four rows over the sample data and reads back what each table received. The rows cover a
// style split over two lines, one without pieces, a quote in a warehouse name and three different
// rule codes.
void TestSysInit::goodsImport()
{
    // A sale of the sample data exists: the import clears it with everything else.
    zarvo::testutil::Document sale;
    sale.noid = QStringLiteral("S0001");
    sale.ckId = QStringLiteral("01");
    sale.partner = QStringLiteral("C01");
    sale.lines = {{"A100", "01", {1}, "39", ""}};
    // The receipt is a copy of the sale with another number and partner, so it brings in exactly
    // the piece that the sale takes out.
    zarvo::testutil::Document receipt = sale;
    receipt.noid = QStringLiteral("R0001");
    receipt.partner = QStringLiteral("S01");
    // Receipt first, so that the piece is in stock when the sale is saved.
    QCOMPARE(m_env.run(zarvo::testutil::saveBatch(DocumentKind::PurchaseReceipt, receipt, false)), QStringLiteral("Y"));
    QCOMPARE(m_env.run(zarvo::testutil::saveBatch(DocumentKind::Sales, sale, false)), QStringLiteral("Y"));
    // The apostrophe in the second warehouse name has to survive the staging and the import, both
    // of which are SQL text.
    QVector<QStringList> rows = {
        goods(QStringLiteral("總倉"), QStringLiteral("X1"), QStringLiteral("紅"), {2, 3}, QStringLiteral("10"), QStringLiteral("5")),
        goods(QStringLiteral("總倉"), QStringLiteral("X1"), QStringLiteral("紅"), {1, 0, 4}, QStringLiteral("20"), QStringLiteral("5")),
        goods(QStringLiteral("門市'一"), QStringLiteral("X2"), QStringLiteral("藍"), {}, QStringLiteral(""), QStringLiteral("7"), QStringLiteral("褲子")),
        goods(QStringLiteral("門市'一"), QStringLiteral("X3"), QStringLiteral("藍"), {0, 6}, QStringLiteral("5"), QStringLiteral("0")),
    };
    // The empty row ends the data, so the style AFTER must not turn up among the imported ones.
    rows << QStringList() << goods(QStringLiteral("總倉"), QStringLiteral("AFTER"), QStringLiteral("紅"), {1});
    QCOMPARE(importSheet(rows), QStringLiteral("Y"));
    // Checks two things at once: the styles of the sample data are gone and the row behind the gap
    // was not read. The inner query sorts, as group_concat alone promises no order.
    QCOMPARE(count("SELECT group_concat(K_ID) FROM (SELECT K_ID FROM D1800 ORDER BY K_ID)"), QStringLiteral("X1,X2,X3"));
    QCOMPARE(count("SELECT COUNT(*) FROM D8201"), QStringLiteral("0"));
    // X2 had no pieces: style, category, colour and warehouse, no goods colour or stock row.
    QCOMPARE(count("SELECT C.CLASS_NAME FROM D1800 S JOIN D1004 C ON C.CLASS_ID = S.CLASS_ID WHERE S.K_ID = 'X2'"),
             QStringLiteral("褲子"));
    QCOMPARE(count("SELECT COUNT(*) FROM D1801 WHERE K_ID = 'X2'"), QStringLiteral("0"));
    QCOMPARE(count("SELECT COUNT(*) FROM D1804 WHERE K_ID = 'X2'"), QStringLiteral("1"));
    // Taken as the second warehouse by code, with its apostrophe intact and not doubled.
    QCOMPARE(count("SELECT CK_NAME FROM D1007 ORDER BY CK_ID LIMIT 1 OFFSET 1"), QStringLiteral("門市'一"));
    // Two rows of one style, colour and warehouse: one stock row with their sum.
    QCOMPARE(count("SELECT COUNT(*) || '|' || sum(B0) || '|' || sum(B1) || '|' || sum(B2) || '|' || sum(K2) "
                   "|| '|' || sum(BEGIN_MONEY) || '|' || sum(BEGIN_SL) FROM D1802 WHERE WL_ID LIKE 'X1%'"),
             QStringLiteral("1|3|3|4|4|150|10"));
    // The two lines hold 2 + 3 and 1 + 0 + 4 pieces, 10 in all. Their value is 5 at 10 plus 5 at
    // 20, which is 150, so the cost of the style becomes the weighted average 15 and not that of
    // either line.
    QCOMPARE(m_env.set().styleStock(QStringLiteral("X1")), 10);
    QCOMPARE(m_env.set().styleMoney(QStringLiteral("X1")), 150.0);
    QCOMPARE(m_env.set().styleCost(QStringLiteral("X1")), 15.0);
    // Rule codes: 5 -> 2, 7 -> 5, 0 -> 0; the brand name goes to PP; typed text kept.
    QCOMPARE(count("SELECT group_concat(TMI) FROM (SELECT TMI FROM D1800 ORDER BY K_ID)"), QStringLiteral("2,5,0"));
    QCOMPARE(count("SELECT PP || '|' || PFJ || '|' || CGJ FROM D1800 WHERE K_ID = 'X1'"), QStringLiteral("品牌甲|59|20"));
    QCOMPARE(count("SELECT COUNT(*) FROM V_CHECKKC"), QStringLiteral("0"));
    // Barcodes by each style's rule: X1 (rule 2) one a stocked size, X3 (rule 0) its stem.
    QCOMPARE(count("SELECT group_concat(TM) FROM (SELECT TM FROM D1809 WHERE K_ID = 'X1' ORDER BY M_INDEX)"),
             QStringLiteral("X101,X101,X101"));
    QCOMPARE(count("SELECT TM || '|' || M_INDEX FROM D1809 WHERE K_ID = 'X3'"), QStringLiteral("X3|0"));
    // The import was dated 17 May; what is stored is the first day of that month.
    QCOMPARE(count("SELECT CK_END_DATE FROM SYS_CO"), QStringLiteral("2026-05-01"));
    // The importing user gets a row with W set for both new warehouses.
    QCOMPARE(count("SELECT COUNT(*) FROM SYS_USER_CK WHERE USER_ID = 'admin' AND W = 1"), QStringLiteral("2"));
    // The colour groups.
    zarvo::ResultSet rs;
    QString error;
    QVERIFY(m_env.set().engine().query(colourGroupSql(), &rs, &error));
    QVector<QPair<QString, QString>> pairs;
    for (const auto &r : rs.rows)
        pairs << qMakePair(r.value(0).toString(), r.value(1).toString());
    QCOMPARE(m_env.run(colourGroupBatch(pairs)), QStringLiteral("Y"));
    QCOMPARE(count("SELECT COL_GROUP FROM D1800 WHERE K_ID = 'X1'"), QStringLiteral("紅"));
}

// Warehouse codes that differ just in case count as duplicates. The check finds them, and the
// database refuses them too if the check is passed over.
void TestSysInit::duplicateCodeLeavesAccountSet()
{
    // Numbers of styles and warehouses and the total stock in one text, taken before the staging
    // and compared after the failed import.
    const QString before = count("SELECT (SELECT COUNT(*) FROM D1800) || '|' || (SELECT COUNT(*) FROM D1007) "
                                 "|| '|' || (SELECT sum(KC) FROM D1800)");
    // Two different warehouse names are needed here, as the clash is made between the codes of two
    // entries.
    QVector<QStringList> rows = {goods(QStringLiteral("總倉"), QStringLiteral("Y1"), QStringLiteral("紅"), {1}),
                                 goods(QStringLiteral("門市"), QStringLiteral("Y2"), QStringLiteral("綠"), {1})};
    QString error;
    for (const QString &batch : stagingBatches(rows))
        QCOMPARE(m_env.run(batch), QStringLiteral("Y"));
    ImportCodes codes = codeLists();
    // The code at index 1 is the one reported: duplicateCode names the later entry of the pair, in
    // its own spelling.
    codes.warehouses[1].code = QStringLiteral("o1");
    codes.warehouses[0].code = QStringLiteral("O1");
    QCOMPARE(duplicateCode(codes.warehouses), QStringLiteral("o1"));
    // Sent all the same, the batch fails as a whole.
    QVERIFY(m_env.run(goodsImportBatch(codes, QStringLiteral("admin"), QDate(2026, 5, 17))) != QLatin1String("Y"));
    // Equal to the text taken at the start, so the clearing that belongs to the import was undone
    // together with the rest.
    QCOMPARE(count("SELECT (SELECT COUNT(*) FROM D1800) || '|' || (SELECT COUNT(*) FROM D1007) "
                   "|| '|' || (SELECT sum(KC) FROM D1800)"),
             before);
}

// Uses one sheet of partners for customers and then for suppliers, which live in separate tables,
// so the same codes do not clash between them.
void TestSysInit::partnersAndMembers()
{
    QVector<QStringList> rows;
    // Codes are padded to three digits, K001 to K025, which the LIKE pattern further down relies
    // on.
    for (int i = 1; i <= 25; ++i)
        rows << QStringList{QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("客戶%1").arg(i)};
    // This is K025. The two empty cells move the telephone to the fifth column; the other rows end
    // after the name, so short rows are covered as well.
    rows[24] << QString() << QString() << QStringLiteral("0912");
    const QString path = m_dir.filePath(QStringLiteral("kh.xlsx"));
    QString error;
    // As with goods, a row behind an empty one must not be read: the sheet yields 25 rows without
    // K999.
    QVERIFY(zarvo::sheet::writeTextSheet(path, partnerTemplateCaptions(), rows + QVector<QStringList>{{}, {"K999", "after the end"}}, &error));
    zarvo::sheet::SheetData sheet;
    QVERIFY(zarvo::sheet::readFirstSheet(path, &sheet, &error));
    const QVector<QStringList> data = codedDataRows(sheet.rows);
    QCOMPARE(data.size(), 25);
    QVERIFY(checkPartnerRows(data).isEmpty());
    const QString before = count("SELECT COUNT(*) FROM D1102");
    // With the third argument false the existing customers are kept, so their number grows by 25.
    QCOMPARE(m_env.run(partnerImportBatch(PartnerSheet::Customers, data, false, QStringLiteral("2026-05-17"))),
             QStringLiteral("Y"));
    QCOMPARE(count("SELECT COUNT(*) FROM D1102"), QString::number(before.toInt() + 25));
    // A customer gets two subjects, made of the prefixes 1131 and 2131 and its own code.
    QCOMPARE(count("SELECT KM_IDA || '|' || KM_IDB || '|' || TEL FROM D1102 WHERE KH_GYS_ID = 'K025'"),
             QStringLiteral("1131K025|2131K025|0912"));
    // The subject is named after the customer with a fixed ending.
    QCOMPARE(count("SELECT km_name FROM d601 WHERE km_id = '1131K007'"), QStringLiteral("客戶7應收帳款"));
    // Deleting one imported customer leaves the others' subjects.
    QCOMPARE(m_env.run(QStringLiteral("DELETE FROM d601 WHERE km_id IN ('1131K001', '2131K001'); "
                                      "DELETE FROM D1102 WHERE KH_GYS_ID = 'K001'")), QStringLiteral("Y"));
    QCOMPARE(count("SELECT COUNT(*) FROM d601 WHERE km_id LIKE '1131K0%'"), QStringLiteral("24"));

    // A repeated code in row 17 (in another case): named, and nothing imported.
    QVector<QStringList> dup = data;
    // Index 15 is sheet row 17, after the caption row and counting from 1. The code it repeats,
    // K003, is at index 2 and so in row 4, which the message has to name.
    dup[15][0] = QStringLiteral("k003");
    const QVector<SheetProblem> problems = checkPartnerRows(dup);
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems[0].row, 17);
    QVERIFY(problemText(problems[0]).contains(QStringLiteral("第 4 行")));
    const QString suppliers = count("SELECT COUNT(*) FROM D1103");
    // Sent in spite of the problem, the batch is refused as a whole: the good rows before the
    // repeated one are not kept either.
    QVERIFY(m_env.run(partnerImportBatch(PartnerSheet::Suppliers, dup, false, QStringLiteral("2026-05-17")))
            != QLatin1String("Y"));
    QCOMPARE(count("SELECT COUNT(*) FROM D1103"), suppliers);
    // Clear first: the old suppliers and their subjects go.
    QCOMPARE(m_env.run(partnerImportBatch(PartnerSheet::Suppliers, data.mid(0, 3), true, QStringLiteral("2026-05-17"))),
             QStringLiteral("Y"));
    // Three codes and nothing else, so the suppliers of the sample data were removed before the
    // new ones went in.
    QCOMPARE(count("SELECT group_concat(KH_GYS_ID) FROM D1103"), QStringLiteral("K001,K002,K003"));

    // Members: one without a telephone is imported too.
    const QVector<QStringList> members = {{"V1", "甲", "0911", "", "", "", "", "", "", "", "", "0.9", "100"},
                                          {"V2", "乙"}};
    // The second member has just a code and a name; the missing cells are no problem.
    QVERIFY(checkMemberRows(members).isEmpty());
    QCOMPARE(m_env.run(memberImportBatch(members, true)), QStringLiteral("Y"));
    // The points of V1 go into both VIPF and VIPF_B. V2 gets the defaults for what its row lacks:
    // a discount of 1, meaning the full price, and 0 points.
    QCOMPARE(count("SELECT group_concat(VIPID || ':' || VIPZK || ':' || VIPF || ':' || VIPF_B) FROM D702"),
             QStringLiteral("V1:0.9:100:100,V2:1:0:0"));
}

void TestSysInit::clearingKeepsOpening_data()
{
    QTest::addColumn<bool>("keepOpening");
    QTest::newRow("keep the opening") << true;
    QTest::newRow("no opening") << false;
}

// Runs once with the opening stock kept and once without. Between import and clearing a sale
// changes the stock, so a kept opening can be told apart from stock that was simply left alone.
void TestSysInit::clearingKeepsOpening()
{
    QFETCH(bool, keepOpening);
    QCOMPARE(importSheet({goods(QStringLiteral("總倉"), QStringLiteral("Z1"), QStringLiteral("紅"), {4}),
                          goods(QStringLiteral("總倉"), QStringLiteral("Z2"), QStringLiteral("紅"), {2})}),
             QStringLiteral("Y"));
    zarvo::testutil::Document sale;
    sale.noid = QStringLiteral("S0009");
    sale.ckId = QStringLiteral("01");
    sale.partner = QStringLiteral("C01");
    sale.ywId = QStringLiteral("0001");
    sale.lines = {{"Z1", "01", {3}, "39", ""}};
    // The sale needs customer C01; it is added just when the import has not left one.
    QCOMPARE(m_env.run(QStringLiteral("INSERT INTO D1102 (KH_GYS_ID, KG_NAME) SELECT 'C01', 'c' WHERE NOT EXISTS "
                                      "(SELECT 1 FROM D1102 WHERE KH_GYS_ID = 'C01')")), QStringLiteral("Y"));
    QCOMPARE(m_env.run(zarvo::testutil::saveBatch(DocumentKind::Sales, sale, false)), QStringLiteral("Y"));
    // Four pieces of opening stock less the three sold.
    QCOMPARE(m_env.set().styleStock(QStringLiteral("Z1")), 1);
    QVERIFY(!clearingQuestion(keepOpening, true).isEmpty());
    QCOMPARE(m_env.run(clearingBatch(keepOpening, true)), QStringLiteral("Y"));
    QCOMPARE(count("SELECT COUNT(*) FROM D8201"), QStringLiteral("0"));
    QCOMPARE(count("SELECT COUNT(*) FROM D701"), QStringLiteral("0"));
    // Keeping the opening brings the stock back to 4 pieces, not to the 1 left after the sale; at
    // a cost of 10 that is 40. Without it both are 0.
    QCOMPARE(m_env.set().styleStock(QStringLiteral("Z1")), keepOpening ? 4 : 0);
    QCOMPARE(m_env.set().styleMoney(QStringLiteral("Z1")), keepOpening ? 40.0 : 0.0);
    // Z1 and Z2 have one stock row each; without the opening the rows are removed, not set to 0.
    QCOMPARE(count("SELECT COUNT(*) FROM D1802"), keepOpening ? QStringLiteral("2") : QStringLiteral("0"));
    QCOMPARE(count("SELECT COUNT(*) FROM V_CHECKKC"), QStringLiteral("0"));
}

// The whole path through the windows: pick, read, upload, confirm the code lists, import.
void TestSysInit::importDialog()
{
    const QString path = m_dir.filePath(QStringLiteral("dialog.xlsx"));
    QString error;
    QVector<QStringList> rows = {goods(QStringLiteral("總倉"), QStringLiteral("W1"), QStringLiteral("紅"), {1, 2}),
                                 goods(QStringLiteral("門市"), QStringLiteral("W2"), QStringLiteral("黑"), {3})};
    QVERIFY(zarvo::sheet::writeTextSheet(path, goodsTemplateCaptions(), rows, &error));
    TVQCKS01 w;
    w.InitForm(uiRecord(932));
    // The two hooks stand in for the file dialog and for opening a file on the desktop. The path
    // is captured by reference and stays the same, so the second part of the test can rewrite the
    // file and read it again.
    w.PickFile = [&](const QString &) { return path; };
    QStringList opened;
    w.OpenFile = [&](const QString &p) { opened << p; };
    // Opens the empty template, which has to exist on disk as well as be asked for.
    w.Button5->click();
    QCOMPARE(opened, QStringList{templatePath(10)});
    QVERIFY(QFileInfo::exists(templatePath(10)));
    w.Button4->click();   // nothing uploaded yet
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("5:請先運行第3步 上傳")});
    // Reading and uploading are separate steps: after the first button the rows are held in the
    // window, and the second one sends them.
    w.Button1->click();
    QCOMPARE(w.Rows.size(), 2);
    w.Button2->click();
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("5:資料上傳完畢!共上傳記錄2筆!請進行下一步數據驗證!")});
    QCOMPARE(w.Progress->value(), 100);
    bool seen = false;
    // Other modal windows can show up during the import, so any that is not the code dialog is
    // passed over.
    whenModalShowing([&](QWidget *dialog) {
        auto *d = qobject_cast<TVQCKS01_1 *>(dialog);
        if (!d)
            return;
        // Without this flag the test would pass unnoticed if the dialog never appeared and its
        // checks never ran.
        seen = true;
        // The fourth list holds the warehouses. Their names come from the sheet and are locked;
        // the codes are what can be changed here.
        QCOMPARE(d->Lists[3]->rowCount(), 2);
        QVERIFY(!d->Grids[3]->IsColumnEditable(QStringLiteral("CK_NAME")));
        // Two warehouses given one code: refused, the dialog stays.
        d->Lists[3]->setValue(1, 0, QStringLiteral("01"));
        d->ClickOk();
        QVERIFY(m_env.takeShown().value(0).contains(QStringLiteral("重復")));
        QVERIFY(d->isVisible());
        // A code of its own lets the second confirmation through; it comes back below as the code
        // of the second warehouse.
        d->Lists[3]->setValue(1, 0, QStringLiteral("S1"));
        d->resize(900, 360);
        d->grab().save(zarvo::testutil::UiTestEnv::outputFolder() + QStringLiteral("/import_932.png"));
        d->ClickOk();
    });
    w.Button4->click();
    QVERIFY(seen);
    const QStringList shown = m_env.takeShown();
    QVERIFY2(shown.size() == 3 && shown[1].contains(QStringLiteral("成功導入")), qPrintable(shown.join('\n')));
    QVERIFY(shown[0].startsWith(QStringLiteral("2:")));   // the question naming what goes
    QCOMPARE(count("SELECT group_concat(CK_ID) FROM (SELECT CK_ID FROM D1007 ORDER BY CK_ID)"), QStringLiteral("01,S1"));
    // One piece and two pieces in the single row of W1.
    QCOMPARE(m_env.set().styleStock(QStringLiteral("W1")), 3);
    // The upload is used up by the import, so the import button needs a new upload before it works
    // again.
    QVERIFY(!w.Uploaded());

    // A sheet with an error uploads nothing and names the cell.
    rows[1][12] = QStringLiteral("x");
    QVERIFY(zarvo::sheet::writeTextSheet(path, goodsTemplateCaptions(), rows, &error));
    // Empties the staging table first, so that the count of 0 below can be put down to the refused
    // upload.
    QCOMPARE(m_env.run(QStringLiteral("DELETE FROM D1801IMP")), QStringLiteral("Y"));
    w.Button1->click();
    w.Button2->click();
    QVERIFY(m_env.takeShown().value(0).contains(QStringLiteral("第 3 行 第 13 列")));
    QCOMPARE(count("SELECT COUNT(*) FROM D1801IMP"), QStringLiteral("0"));
    QVERIFY(!w.Uploaded());
}

// Deletes from the opening stock list, where a row is identified by goods colour and warehouse
// together. Comparing the two as one joined text would hit both rows of the pair built here.
void TestSysInit::openingStockList()
{
    QCOMPARE(importSheet({goods(QStringLiteral("總倉"), QStringLiteral("K1001"), QStringLiteral("紅"), {2})}), QStringLiteral("Y"));
    // The colliding pair: K100101 in warehouse 01 (stocked) and K1001010 in warehouse 1 (empty)
    // share the text K10010101 of goods colour and warehouse run together.
    QCOMPARE(m_env.run(QStringLiteral(
                 "INSERT INTO D1007 (CK_ID, CK_NAME, OID) VALUES ('1', '一號', 'Z');"
                 "INSERT INTO D1005 (COL_ID, COL_NAME, S) VALUES ('010', '灰', '9');"
                 "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) VALUES ('K1001010', 'K1001', '010');"
                 "INSERT INTO D1802 (WL_ID, CK_ID) VALUES ('K1001010', '1');"
                 "UPDATE D1006 SET M0='S', M1='', M2='L'")),
             QStringLiteral("Y"));
    // Limits the size columns: with 4, B0 to B4 are shown and B5 to B9 are hidden.
    G_CM() = 4;
    TF3241 list;
    // The filter is confirmed twice. The first attempt, without a choice, must leave it open so
    // that the second can go ahead in the same callback.
    whenModalShowing([](QWidget *w) {
        if (auto *f = qobject_cast<TF3241F *>(w)) {
            f->CheckBox1->setChecked(false);
            f->ClickOk();   // neither box: refused, stays open
            QVERIFY(f->isVisible());
            f->CheckBox1->setChecked(true);
            f->ClickOk();
        }
    });
    list.InitForm(uiRecord(241));
    const QStringList sh = m_env.takeShown();
    QCOMPARE(sh.value(0), QStringLiteral("5:有效和無效必須選定一個"));
    zarvo::Dataset *rows = list.AdoQry_Main();
    // Both stock rows are listed, the stocked one and the empty one. On failure the messages and
    // the SQL of the list are printed.
    QVERIFY2(rows->rowCount() == 2, qPrintable(sh.join(QLatin1Char(10)) + list.CurrentSql()));
    for (int i = 0; i < 10; ++i)
        QCOMPARE(list.DBGridEh()->IsColumnVisible(QStringLiteral("B%1").arg(i)), i <= 4);
    // Moves to the imported row before the titles are read. Size M1 was set to an empty name
    // above, and its heading shows a dash instead.
    QVERIFY(rows->locate(QStringLiteral("WL_ID"), QStringLiteral("K100101")));
    QCOMPARE(list.DBGridEh()->ColumnTitle(QStringLiteral("B0")), QStringLiteral("尺碼|S"));
    QCOMPARE(list.DBGridEh()->ColumnTitle(QStringLiteral("B1")), QStringLiteral("尺碼|-"));
    // A stocked row is refused.
    zarvo::ui::guarded([&] { list.Act_DeleteExecute(); });
    QVERIFY(m_env.takeShown().join('\n').contains(QStringLiteral("不能刪除")));
    QCOMPARE(count("SELECT COUNT(*) FROM D1802"), QStringLiteral("2"));
    // The empty row goes alone; its text twin stays.
    QVERIFY(rows->locate(QStringLiteral("WL_ID"), QStringLiteral("K1001010")));
    zarvo::ui::guarded([&] { list.Act_DeleteExecute(); });
    m_env.takeShown();
    // Had the two codes been compared as one text, the stocked row would have gone too and nothing
    // would be left here.
    QCOMPARE(count("SELECT group_concat(WL_ID || '/' || CK_ID) FROM D1802"), QStringLiteral("K100101/01"));
    list.resize(900, 300);
    list.show();
    // Waits until the window is really on screen, so that the picture taken next shows its painted
    // content.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QVERIFY(list.grab().save(zarvo::testutil::UiTestEnv::outputFolder() + QStringLiteral("/opening_stock_241.png")));
}

QTEST_MAIN(TestSysInit)
#include "tst_sysinit.moc"
