// Hang-tag labels of module 299 against a real account set: both generators driven as the user
// drives them (typed style, typed quantities, keys), barcodes by every rule beside what the
// style editor stores, the five newest receipts and older ones by number, warehouse rights,
// the label file across closing and restarting, the alternation of the generators, and a
// printed label page read back by a barcode reader.
#include "tradetestenv.h"

#include "modules/trade/windows/hangtag.h"
#include "modules/trade/windows/hangtagprint.h"
#include "modules/trade/windows/receiptsql.h"
#include "modules/trade/windows/u3299.h"
#include "modules/trade/windows/u3299db.h"
#include "modules/trade/windows/u3299f.h"

#include "common/inifile.h"
#include "platform/kemo/ui/guard.h"
#include "platform/linkpack/editors/stylebatch.h"

#include "platform/kemo/ui/testsupport/windowinput.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace zarvo::ui;
using zarvo::testutil::typeCell;
using zarvo::tradetest::TradeTestEnv;

namespace {

// Loads a style into the manual generator as leaving the style edit does.
void loadStyle(TF3299F &gen, const QString &kId)
{
    // Setting the text alone loads nothing. The exit handler does the reading, and guarded turns a
    // refusal into a recorded message instead of an exception in the test.
    gen.EDIT1->setText(kId);
    guarded([&] { gen.EDIT1Exit(); });
}

// Reads one field of every row as text, in row order. Besides labels it also serves the receipt
// list and the line grid, wherever a test compares a whole column at once.
QStringList labelColumn(const zarvo::Dataset &labels, const QString &field)
{
    QStringList out;
    for (int r = 0; r < labels.rowCount(); ++r)
        out << labels.value(r, field).toString();
    return out;
}

// A style with two colours and five sizes, saved under the given barcode rule. The size marks 1 to
// 5 and the colour codes B and W are the parts from which rules 2 and 3 build their barcodes.
zarvo::linkpack::StyleData ruleStyle(const QString &kId, int rule)
{
    zarvo::linkpack::StyleData s;
    s.kId = kId;
    s.name = QStringLiteral("規則款");
    s.unit = QStringLiteral("件");
    s.sizeGroup = QStringLiteral("01");
    s.brand = QStringLiteral("001");
    s.barcodeRule = rule;
    s.salePrice = QStringLiteral("88");
    s.composition = QStringLiteral("棉100%");
    // The size and mark lists have ten entries, one per slot. Unused slots stay empty, so both
    // lists must be padded alike.
    s.sizes = QStringList{"S", "M", "L", "XL", "XXL", "", "", "", "", ""};
    s.marks = QStringList{"1", "2", "3", "4", "5", "", "", "", "", ""};
    s.colours = {{QStringLiteral("01"), QStringLiteral("黑"), QStringLiteral("B")},
                 {QStringLiteral("02"), QStringLiteral("白"), QStringLiteral("W")}};
    s.userId = QStringLiteral("admin");
    s.now = QStringLiteral("2026-12-21 10:00:00");
    return s;
}

// Builds the save batch of a new receipt. It runs nothing itself, so the caller has to pass the
// text to the account set and check the answer.
QString receiptBatch(const QString &noid, const QString &ck,
                     const QVector<zarvo::trade::ReceiptLine> &lines)
{
    zarvo::trade::ReceiptHead h;
    h.mode = QStringLiteral("Add");
    h.noid = noid;
    h.state = QStringLiteral("1");
    h.supplier = QStringLiteral("S01");
    h.warehouse = ck;
    // The day comes from the last two digits of the number: HT0006 is dated the 6th. Numbers must
    // therefore end in a valid day, and a higher number is also a newer receipt.
    h.bdate = QStringLiteral("2026-12-") + noid.right(2);
    h.sendId = QStringLiteral("01");
    h.ywId = QStringLiteral("0001");
    h.jyId = QStringLiteral("0");
    h.userId = QStringLiteral("admin");
    return zarvo::trade::receiptSaveBatch(h, lines, {}, false);
}

// One receipt line from pairs of slot and quantity: {{1, 2}, {2, 1}} means two pieces in slot 1
// and one in slot 2. The slot must be a valid index of the line's quantity array.
zarvo::trade::ReceiptLine line(const QString &kId, const QString &colId,
                               const QVector<QPair<int, int>> &slotQty)
{
    zarvo::trade::ReceiptLine l;
    l.kId = kId;
    l.colId = colId;
    // Slots that are not named are written as an explicit "0" and not left as empty text.
    for (auto &q : l.qty)
        q = QStringLiteral("0");
    for (const auto &sq : slotQty)
        l.qty[sq.first] = QString::number(sq.second);
    // Price and amount are fixed whatever the quantity. The price on a label comes from the style,
    // so the tests do not depend on these two.
    l.price = QStringLiteral("10");
    l.money = QStringLiteral("10");
    return l;
}

// Drives the generators that the list shows one after another: each step is "switch" (the
// switch button) or "close"; the names of the dialogs shown land in `seen`.
void planGenerators(QStringList plan, QStringList *seen)
{
    // The handler has to be registered before the dialog opens, because the call that shows a
    // generator does not return until the dialog is closed. `seen` is kept as a pointer and must
    // outlive the whole chain of dialogs.
    zarvo::testutil::whenModalShowing([plan, seen](QWidget *w) mutable {
        seen->append(w->objectName());
        auto *gen = qobject_cast<THangTagGenerator *>(w);
        // An exhausted plan means close, so an empty plan closes the first dialog and a forgotten
        // last step cannot leave the test hanging in a modal loop.
        const QString step = plan.isEmpty() ? QStringLiteral("close") : plan.takeFirst();
        if (gen && step == QLatin1String("switch")) {
            // One registration handles one dialog. The rest of the plan is registered before the
            // switch, so that it is already waiting when the other generator appears.
            planGenerators(plan, seen);
            gen->Switch();
        } else if (gen) {
            gen->ClickCancel();
        } else if (auto *d = qobject_cast<QDialog *>(w)) {
            // A dialog that is not a generator is dismissed too, and its name in `seen` makes the
            // comparison in the test fail visibly.
            d->reject();
        }
    });
}

bool haveTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
}

// Page `page` of a PDF as PNG at `dpi`; the PNG's path, "" on failure.
QString renderPage(const QString &pdf, int page, int dpi, const QString &outStem)
{
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page),
             QStringLiteral("-l"), QString::number(page), pdf, outStem});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return outStem + QStringLiteral(".png");
}

// Reads every barcode found in the picture, one text per code. The exit code is not looked at: if
// the reader finds nothing or cannot start, the list is empty and the caller's comparison fails.
QStringList decode(const QString &png)
{
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    p.waitForFinished(60000);
    QStringList out = QString::fromUtf8(p.readAllStandardOutput())
                          .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The reader reports codes in the order it finds them, which need not be their order on the
    // sheet. Callers must sort what they expect in the same way.
    out.sort();
    return out;
}

} // namespace

// The tests share one account set with seven receipts but build their own windows. Globals that a
// test changes are put back by init, while files in the program folder carry over from one test to
// the next.
class TestHangTag : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_env.stop(); }
    void init();
    void barcodeRules_data();
    void barcodeRules();
    void styleGenerator();
    void slotColumns();
    void gridKeys();
    void receiptGenerator();
    void warehouseRights();
    void labelFile();
    void generatorAlternation();
    void printedPage();
    void screenshots();

private:
    // The label file lies in the program folder. The environment is started with a folder of its
    // own, so removing or spoiling the file here touches no other test program.
    QString cltz() const { return m_env.home() + QStringLiteral("/CLTZ"); }
    // Opens the list; its first generator is closed at once.
    void openList(TF3299 &list)
    {
        QStringList seen;
        // InitForm shows a generator itself and waits for it, so the plan must be in place before
        // the call.
        planGenerators({}, &seen);
        list.InitForm(zarvo::testutil::uiRecord(299));
    }
    TradeTestEnv m_env;
};

void TestHangTag::initTestCase()
{
    QVERIFY2(m_env.start(true), qPrintable(m_env.error));
    // A second size group with three sizes, a style in it, and goods colours of A100.
    QCOMPARE(m_env.run(QStringLiteral(
                 "INSERT INTO D1006 (M_ID, M_NAME, M0, M1, M2, BS0, BS1, BS2) "
                 "VALUES ('02', '三碼', '28', '30', '32', 'a', 'b', 'c');"
                 "INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, DW_NAME, M_ID, PP_ID, TMI, PFJ, CL) "
                 "VALUES ('C300', 'C300', '牛仔褲', '條', '02', '001', 2, 199, '棉');"
                 "INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, DW_NAME, M_ID, TMI) "
                 "VALUES ('D400', 'D400', '無品牌', '件', '01', 2);"
                 "UPDATE D1800 SET CL = '棉95% 氨綸5%' WHERE K_ID = 'A100';"
                 "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) VALUES ('A10001', 'A100', '01');"
                 "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) VALUES ('A10002', 'A100', '02');"
                 "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) VALUES ('D40001', 'D400', '01');")),
             QStringLiteral("Y"));
    // Seven receipts: HT..01 is the oldest; HT..07 the newest, in warehouse 02.
    for (int n = 1; n <= 6; ++n) {
        const QString noid = QStringLiteral("HT00%1").arg(n, 2, 10, QLatin1Char('0'));
        // The quantity equals the receipt's number, one piece for HT0001 and five for HT0005, so a
        // test can tell from S0 whose lines were loaded.
        QVector<zarvo::trade::ReceiptLine> lines{line("A100", "02", {{0, n}})};
        if (n == 6)
            lines = {line("A100", "01", {{1, 2}, {2, 1}}), line("C300", "01", {{0, 1}})};
        QCOMPARE(m_env.run(receiptBatch(noid, QStringLiteral("01"), lines)), QStringLiteral("Y"));
    }
    // The newest receipt is the one in warehouse 02, the warehouse the user clerk may read.
    QCOMPARE(m_env.run(receiptBatch(QStringLiteral("HT0007"), QStringLiteral("02"),
                                    {line("B200", "01", {{0, 4}})})),
             QStringLiteral("Y"));
}

void TestHangTag::init()
{
    m_env.takeShown();
    m_env.answer = QLatin1Char('y');
    // The highest slot shown, counted from 0, so 4 gives five size columns. slotColumns raises it
    // to 9, and the next test needs the usual value back.
    G_CM() = 4;
    G_CHKCK() = false;
    // warehouseRights leaves the rights check on and clerk as the user. Without this reset the
    // tests after it would see just one receipt.
    G_UserId() = QStringLiteral("admin");
    G_PriceFormat() = QStringLiteral("0.00");
}

// ---- barcodes ------------------------------------------------------------------------------

void TestHangTag::barcodeRules_data()
{
    // Each row gives the rule, a typed barcode if there is one, and the five expected barcodes of
    // colour 01. Slots that must stay without a barcode are listed as empty texts.
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("typed");     // rule 1: typed for slot 1 of colour 01
    QTest::addColumn<QStringList>("barcodes"); // TM0..TM4 of colour 01
    QTest::newRow("0 stem on slot 0") << 0 << "" << QStringList{"RULE0", "", "", "", ""};
    QTest::newRow("1 typed") << 1 << "TYPED-M" << QStringList{"", "TYPED-M", "", "", ""};
    QTest::newRow("1 none typed") << 1 << "" << QStringList{"", "", "", "", ""};
    QTest::newRow("2 colour then size")
        << 2 << "" << QStringList{"RULE2B1", "RULE2B2", "RULE2B3", "RULE2B4", "RULE2B5"};
    QTest::newRow("3 size then colour")
        << 3 << "" << QStringList{"RULE31B", "RULE32B", "RULE33B", "RULE34B", "RULE35B"};
    QTest::newRow("5 none") << 5 << "" << QStringList{"", "", "", "", ""};
}

// Saves a style under the rule, loads it into the manual generator and compares three places that
// must agree: the generator's row, the stored barcode and the finished label.
void TestHangTag::barcodeRules()
{
    QFETCH(int, rule);
    QFETCH(QString, typed);
    QFETCH(QStringList, barcodes);
    // Rule 1 occurs twice in the table and both rows add a style to the same account set. The T
    // keeps RULE1T apart from RULE1, so the second one does not collide with the first.
    const QString kId = QStringLiteral("RULE") + QString::number(rule)
                        + (typed.isEmpty() ? QString() : QStringLiteral("T"));
    zarvo::linkpack::StyleData style = ruleStyle(kId, rule);
    const QString wlId = zarvo::linkpack::goodsColourKey(kId, QStringLiteral("01"));
    if (!typed.isEmpty())
        style.typed.insert(zarvo::linkpack::typedKey(wlId, 1), typed);
    QCOMPARE(m_env.run(zarvo::linkpack::styleBatch(QStringLiteral("Add"), style)),
             QStringLiteral("Y"));
    if (rule == 0)
        barcodes[0] = kId;
    else if (rule >= 2 && rule <= 3)
        for (QString &s : barcodes)
            s.replace(QStringLiteral("RULE") + QString::number(rule), kId);

    TF3299F gen;
    gen.InitForm();
    zarvo::Dataset labels;
    zarvo::trade::makeLabelDataset(labels);
    // InitA tells the generator which dataset receives the labels. It is the test's own, so the
    // result can be read without opening the list window.
    gen.InitA(&labels);
    loadStyle(gen, kId);
    QCOMPARE(m_env.takeShown(), QStringList());
    zarvo::Dataset *rows = gen.Rows();
    // One row per colour of the style, with colour 01 first. The checks below read row 0.
    QCOMPARE(rows->rowCount(), 2);
    QCOMPARE(rows->value(0, QStringLiteral("WL_ID")).toString(), wlId);
    for (int k = 0; k < 5; ++k) {
        const QString tm = rows->value(0, zarvo::trade::barcodeField(k)).toString();
        QCOMPARE(tm, barcodes.at(k));
        // What the style editor stored for the goods colour and slot.
        const QVariant stored = m_env.scalar(
            QStringLiteral("SELECT TM FROM D1809 WHERE WL_ID = '%1' AND M_INDEX = %2")
                .arg(wlId)
                .arg(k));
        // A null value reads as empty text, so slots without a barcode are compared in the same
        // way as the others.
        QCOMPARE(stored.toString(), tm);
    }
    // A piece in slots 0 and 2: the labels carry the same barcodes.
    typeCell(gen.RowGrid(), 0, QStringLiteral("S0"), QStringLiteral("1"));
    typeCell(gen.RowGrid(), 0, QStringLiteral("S2"), QStringLiteral("1"));
    gen.Button2Click();
    // Under rule 5 both barcodes are empty and two labels are still expected: a piece without a
    // barcode gets its label all the same.
    QCOMPARE(labelColumn(labels, QStringLiteral("tm")), (QStringList{barcodes.at(0), barcodes.at(2)}));
}

// ---- the manual generator --------------------------------------------------------------------

void TestHangTag::styleGenerator()
{
    TF3299F gen;
    gen.InitForm();
    zarvo::Dataset labels;
    zarvo::trade::makeLabelDataset(labels);
    gen.InitA(&labels);

    // No style, then one that does not exist, then one without brand (inner join).
    gen.Button2Click();
    // takeShown also empties the record, so each of these checks sees just the message of the step
    // before it.
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("5:請輸入款號!")});
    for (const QString &k : {QStringLiteral("NOPE"), QStringLiteral("D400")}) {
        loadStyle(gen, k);
        QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("5:不存在的款號!請重新輸入!")});
    }
    // Leaving an unchanged edit reads nothing again.
    loadStyle(gen, QStringLiteral("A100"));
    QCOMPARE(m_env.takeShown(), QStringList());
    QCOMPARE(gen.StyleFields.value("WL_NAME")->text(), QStringLiteral("樣品上衣"));
    QCOMPARE(gen.StyleFields.value("PP_NAME")->text(), QStringLiteral("樣品牌"));
    // The price of 39 is shown through the price format that init sets to two decimals.
    QCOMPARE(gen.StyleFields.value("PFJ")->text(), QStringLiteral("39.00"));
    QVERIFY(gen.StyleFields.value("CL")->isReadOnly());
    QCOMPARE(gen.RowGrid()->ColumnTitle(QStringLiteral("S2")), QStringLiteral("尺碼|L"));
    // After loading, the cursor waits in the first size column, ready for the quantities.
    QCOMPARE(gen.RowGrid()->CurrentField(), QStringLiteral("S0"));

    // 3 pieces in slot 2 of colour 01: three identical records, posted at once.
    typeCell(gen.RowGrid(), 0, QStringLiteral("S2"), QStringLiteral("3"));
    QCOMPARE(gen.Rows()->value(0, QStringLiteral("STOT")).toInt(), 3);
    // The Insert key in the grid does the same as the button, which is pressed further down.
    QTest::keyClick(gen.RowGrid(), Qt::Key_Insert);
    QCOMPARE(labels.rowCount(), 3);
    QVERIFY(!labels.isEditing());
    for (int r = 0; r < 3; ++r) {
        // Every field is compared with the first record, so a value set on just one of the three
        // copies would be noticed.
        for (int f = 0; f < labels.fieldCount(); ++f)
            QCOMPARE(labels.value(r, f), labels.value(0, f));
    }
    const auto v = [&](const char *f) { return labels.value(0, QLatin1String(f)).toString(); };
    // Slots count from 0, so slot 2 is the third size: its label is L, its mark is 3, and with the
    // colour code B the barcode is A100B3.
    QCOMPARE(v("tm"), QStringLiteral("A100B3"));
    QCOMPARE(v("K_ID"), QStringLiteral("A100"));
    QCOMPARE(v("M"), QStringLiteral("L"));
    QCOMPARE(v("m_index"), QStringLiteral("2"));
    QCOMPARE(v("col_ID"), QStringLiteral("01"));
    QCOMPARE(v("COL_NAME"), QStringLiteral("黑"));
    QCOMPARE(v("PP"), QStringLiteral("樣品牌"));
    QCOMPARE(v("cl"), QStringLiteral("棉95% 氨綸5%"));
    QCOMPARE(labels.value(0, QStringLiteral("PFJ")).toDouble(), 39.0);
    // The quantities stay for the next press.
    gen.Button2Click();
    // The second press adds to the list instead of replacing it: 3 + 3 = 6.
    QCOMPARE(labels.rowCount(), 6);
    // A mistyped quantity is refused whole, not worked through for minutes.
    typeCell(gen.RowGrid(), 1, QStringLiteral("S0"), QStringLiteral("100000"));
    // guarded returns false when the action is refused. The count of 6 afterwards shows that not
    // even the 3 labels of row 0 were added.
    QVERIFY(!guarded([&] { gen.Button2Click(); }));
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("5:一次最多生成 100000 張標簽!")});
    QCOMPARE(labels.rowCount(), 6);
}

void TestHangTag::slotColumns()
{
    TF3299F manual;
    manual.InitForm();
    TF3299DB fromReceipt;
    fromReceipt.InitForm();
    for (THangTagGenerator *gen : {static_cast<THangTagGenerator *>(&manual),
                                   static_cast<THangTagGenerator *>(&fromReceipt)}) {
        for (int k = 0; k < 10; ++k) {
            // Both generators have ten slot columns and show those up to G_CM, here 0 to 4.
            QCOMPARE(gen->RowGrid()->IsColumnVisible(zarvo::trade::sizeField(k)), k <= 4);
        }
    }
    // A slot without size label cannot be edited (size group 02 has three).
    loadStyle(manual, QStringLiteral("C300"));
    QCOMPARE(manual.RowGrid()->ColumnTitle(QStringLiteral("S1")), QStringLiteral("尺碼|30"));
    QVERIFY(manual.RowGrid()->IsColumnEditable(QStringLiteral("S2")));
    // Group 02 fills slots 0 to 2 with 28, 30 and 32, so S3 is the first slot without a size. It
    // stays visible but takes no quantity.
    QVERIFY(!manual.RowGrid()->IsColumnEditable(QStringLiteral("S3")));
    // Barcode columns are read-only even where the slot has a size.
    QVERIFY(!manual.RowGrid()->IsColumnEditable(QStringLiteral("TM0")));
    // The limit is raised before a new window is initialised, and then the last slot, 9, is shown
    // as well.
    G_CM() = 9;
    TF3299F wide;
    wide.InitForm();
    QVERIFY(wide.RowGrid()->IsColumnVisible(QStringLiteral("S9")));
}

void TestHangTag::gridKeys()
{
    TF3299F gen;
    gen.InitForm();
    zarvo::Dataset labels;
    zarvo::trade::makeLabelDataset(labels);
    gen.InitA(&labels);
    loadStyle(gen, QStringLiteral("A100"));
    TDBGridEh *grid = gen.RowGrid();
    zarvo::Dataset *rows = gen.Rows();
    // Two rows with three cells of 2 pieces each make 12. The totals below are measured against
    // this figure.
    auto fill = [&] {
        for (int r = 0; r < 2; ++r)
            for (const char *f : {"S0", "S1", "S3"})
                typeCell(grid, r, QLatin1String(f), QStringLiteral("2"));
    };
    // Adds up the row totals and not the cells, so it also notices when a key clears a cell
    // without updating STOT.
    auto total = [&] {
        qint64 t = 0;
        for (int r = 0; r < rows->rowCount(); ++r)
            t += rows->value(r, QStringLiteral("STOT")).toLongLong();
        return t;
    };
    fill();
    QCOMPARE(total(), 12);
    // Space clears the cell under the cursor only.
    grid->SetCurrentCell(1, QStringLiteral("S1"));
    QTest::keyClick(grid, Qt::Key_Space);
    QCOMPARE(rows->value(1, QStringLiteral("S1")).toInt(), 0);
    QCOMPARE(rows->value(1, QStringLiteral("S0")).toInt(), 2);
    // Clearing one cell of 2 pieces takes the total from 12 to 10.
    QCOMPARE(total(), 10);
    // "c" and "C" clear every quantity of every row.
    for (const Qt::KeyboardModifier mods : {Qt::NoModifier, Qt::ShiftModifier}) {
        QTest::keyClick(grid, Qt::Key_C, mods);
        QCOMPARE(total(), 0);
        // The cells are read as well as the totals, because a total of 0 alone would not prove
        // that the quantities behind it are gone.
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 10; ++k)
                QCOMPARE(rows->value(r, zarvo::trade::sizeField(k)).toInt(), 0);
        // Refilled so that the second form of the key has something to clear. The grid is
        // therefore full again after the loop.
        fill();
    }
    QTest::keyClick(grid, Qt::Key_C);
    gen.Button2Click();
    // Generating from a grid without quantities adds no label and is not an error.
    QCOMPARE(labels.rowCount(), 0);
    // Home ends the dialog with the switch result.
    gen.show();
    QTest::keyClick(grid, Qt::Key_Home);
    // Just the dialog's result is checked here. What the list does when a generator is switched is
    // the subject of generatorAlternation.
    QCOMPARE(gen.result(), THangTagGenerator::SwitchResult);
}

// ---- the receipt generator -------------------------------------------------------------------

void TestHangTag::receiptGenerator()
{
    TF3299DB gen;
    gen.InitForm();
    zarvo::Dataset labels;
    zarvo::trade::makeLabelDataset(labels);
    gen.InitA(&labels);
    const zarvo::Dataset *receipts = gen.Receipts();
    // Five of the seven receipts, newest first, so HT0001 and HT0002 are left out.
    QCOMPARE(labelColumn(*receipts, QStringLiteral("noid")),
             (QStringList{"HT0007", "HT0006", "HT0005", "HT0004", "HT0003"}));
    QCOMPARE(gen.ReceiptGrid()->ColumnOf(QStringLiteral("kh_gys_id")), -1);
    QCOMPARE(gen.ReceiptGrid()->ColumnTitle(QStringLiteral("kg_name")),
             QStringLiteral("供應商簡稱"));

    // An older receipt only by its number (F5 in the number edit); blank: the five again.
    gen.NOID->setText(QStringLiteral("HT0001"));
    // F5 in the edit is the same search as the refresh button used next.
    QTest::keyClick(gen.NOID, Qt::Key_F5);
    QCOMPARE(labelColumn(*receipts, QStringLiteral("noid")), QStringList{"HT0001"});
    QCOMPARE(gen.Rows()->rowCount(), 1);
    // HT0001 was saved with one piece in slot 0, which shows that the lines were reloaded together
    // with the receipt.
    QCOMPARE(gen.Rows()->value(0, QStringLiteral("S0")).toInt(), 1);
    gen.NOID->setText(QStringLiteral("HT0006"));
    gen.btn_refClick();
    QCOMPARE(labelColumn(*receipts, QStringLiteral("noid")), QStringList{"HT0006"});
    gen.NOID->clear();
    gen.btn_refClick();
    QCOMPARE(receipts->rowCount(), 5);

    // Moving in the receipts loads their lines with the received quantities.
    gen.Receipts()->setCurrentRow(1);   // HT0006
    zarvo::Dataset *rows = gen.Rows();
    QCOMPARE(labelColumn(*rows, QStringLiteral("K_ID")), (QStringList{"A100", "C300"}));
    QCOMPARE(rows->value(0, QStringLiteral("S1")).toInt(), 2);
    QCOMPARE(rows->value(0, QStringLiteral("TM1")).toString(), QStringLiteral("A100B2"));
    // C300 has the letter marks of size group 02, so colour code B and the first mark give C300Ba.
    QCOMPARE(rows->value(1, QStringLiteral("TM0")).toString(), QStringLiteral("C300Ba"));
    // The slot titles follow the current line after the timer.
    rows->setCurrentRow(1);
    // The titles change a moment after the row does, so the check is repeated until it holds or
    // times out. A plain comparison would still see the sizes of A100.
    QTRY_COMPARE(gen.RowGrid()->ColumnTitle(QStringLiteral("S0")), QStringLiteral("尺碼|28"));
    QVERIFY(!gen.RowGrid()->IsColumnEditable(QStringLiteral("S3")));
    rows->setCurrentRow(0);
    QTRY_COMPARE(gen.RowGrid()->ColumnTitle(QStringLiteral("S0")), QStringLiteral("尺碼|S"));
    QVERIFY(gen.RowGrid()->IsColumnEditable(QStringLiteral("S3")));

    // The received quantities can be changed before generating.
    typeCell(gen.RowGrid(), 0, QStringLiteral("S1"), QStringLiteral("1"));
    gen.BTN_1Click(gen.BTN_1);
    // With S1 lowered from 2 to 1 the receipt gives three labels, one each for A100 slot 1, A100
    // slot 2 and C300 slot 0. The received quantities would have given four.
    QCOMPARE(labelColumn(labels, QStringLiteral("tm")),
             (QStringList{"A100B2", "A100B3", "C300Ba"}));
    QCOMPARE(labels.value(2, QStringLiteral("M")).toString(), QStringLiteral("28"));
    // The price belongs to the line's own style, 199 for C300, and is not carried over from A100
    // before it.
    QCOMPARE(labels.value(2, QStringLiteral("PFJ")).toDouble(), 199.0);

    // Deleting lines: the current one at once, several after the question.
    gen.RowGrid()->SetMultiSelect(true);
    gen.RowGrid()->selectAll();
    m_env.answer = QLatin1Char('n');
    gen.Act_DeleteExecute();
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("2:是否刪除所選記錄")});
    // Answering no must leave both lines in place.
    QCOMPARE(rows->rowCount(), 2);
    // Without clearing the selection the next delete would ask again instead of removing just the
    // current line.
    gen.RowGrid()->ClearSelection();
    rows->setCurrentRow(1);
    gen.Act_DeleteExecute();
    QCOMPARE(m_env.takeShown(), QStringList());
    QCOMPARE(labelColumn(*rows, QStringLiteral("K_ID")), QStringList{"A100"});

    // Button1 empties the label list that was handed to the generator.
    gen.Button1Click();
    QCOMPARE(labels.rowCount(), 0);
    // An empty line grid generates nothing.
    rows->setCurrentRow(0);
    gen.Act_DeleteExecute();
    QCOMPARE(rows->rowCount(), 0);
    gen.BTN_1Click(gen.BTN_1);
    QCOMPARE(labels.rowCount(), 0);
}

void TestHangTag::warehouseRights()
{
    // Rights check and user are set before InitForm, because that call already reads the receipts.
    // Clerk has a right for warehouse 02 alone, which leaves HT0007.
    G_CHKCK() = true;
    G_UserId() = QStringLiteral("clerk");
    TF3299DB gen;
    gen.InitForm();
    QCOMPARE(labelColumn(*gen.Receipts(), QStringLiteral("noid")), QStringList{"HT0007"});
    // A receipt of a warehouse the user may not read is not found by its number either.
    gen.NOID->setText(QStringLiteral("HT0006"));
    gen.btn_refClick();
    QCOMPARE(gen.Receipts()->rowCount(), 0);
    // The lines are checked too: those of HT0007, loaded before the search, must not stay behind
    // under an empty receipt list.
    QCOMPARE(gen.Rows()->rowCount(), 0);
}

// ---- the list ----------------------------------------------------------------------------------

void TestHangTag::labelFile()
{
    // Starts without a file, since an earlier test or run of the list may have left one.
    QFile::remove(cltz());
    {
        TF3299 list;
        openList(list);
        QCOMPARE(m_env.takeShown(), QStringList());
        QCOMPARE(list.Labels()->rowCount(), 0);
        QVERIFY(QFile::exists(cltz()));   // an empty label file was made
        // The list's own generator is used without being shown. Its labels go straight into the
        // list and its count.
        loadStyle(*list.Manual(), QStringLiteral("A100"));
        // The second row is filled before the first on purpose: the labels must come out in grid
        // order, not in the order of typing.
        typeCell(list.Manual()->RowGrid(), 1, QStringLiteral("S4"), QStringLiteral("2"));
        typeCell(list.Manual()->RowGrid(), 0, QStringLiteral("S0"), QStringLiteral("1"));
        list.Manual()->Button2Click();
        QCOMPARE(list.Labels()->rowCount(), 3);
        QCOMPARE(list.CountLabel()->text(), QStringLiteral("記錄數: 3"));
        QVERIFY(!list.DBGridEh()->IsColumnVisible(QStringLiteral("m_index")));
        QCOMPARE(list.DBGridEh()->ColumnTitle(QStringLiteral("PFJ")), QStringLiteral("吊牌價"));
        // Closed and then destroyed at the end of the block. The next block builds a new window
        // that can know the labels from the file alone.
        list.close();
    }
    // A restart finds them.
    {
        TF3299 list;
        openList(list);
        zarvo::Dataset *labels = list.Labels();
        // Row 0 comes first with its single B1, then row 1 with two W5: rows in grid order, with
        // the copies of a piece side by side.
        QCOMPARE(labelColumn(*labels, QStringLiteral("tm")),
                 (QStringList{"A100B1", "A100W5", "A100W5"}));
        // The current label goes without a question; selected ones after it.
        labels->setCurrentRow(0);
        list.Act_DeleteExecute();
        QCOMPARE(m_env.takeShown(), QStringList());
        QCOMPARE(list.CountLabel()->text(), QStringLiteral("記錄數: 2"));
        list.DBGridEh()->selectAll();
        m_env.answer = QLatin1Char('n');
        list.Act_DeleteExecute();
        QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("2:是否刪除所選記錄")});
        QCOMPARE(labels->rowCount(), 2);
        m_env.answer = QLatin1Char('y');
        // The refused delete kept the selection, so the same call asks again and this time removes
        // both.
        list.Act_DeleteExecute();
        QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("2:是否刪除所選記錄")});
        QCOMPARE(labels->rowCount(), 0);
        QCOMPARE(list.CountLabel()->text(), QStringLiteral("記錄數: 0"));
        loadStyle(*list.Manual(), QStringLiteral("A100"));
        typeCell(list.Manual()->RowGrid(), 0, QStringLiteral("S1"), QStringLiteral("3"));
        list.Manual()->Button2Click();
        QCOMPARE(list.CountLabel()->text(), QStringLiteral("記錄數: 3"));
        // Clicking the label empties the whole list. No question is expected, as the check of the
        // recorded messages a few lines below shows.
        list.Label1Click();
        QCOMPARE(labels->rowCount(), 0);
        // The generator kept its quantities, so one more press fills the emptied list again
        // without any typing.
        list.Manual()->Button2Click();
        QCOMPARE(m_env.takeShown(), QStringList());
        list.close();
    }
    // A broken file gives an empty list without a message, and a good empty file again.
    {
        QFile f(cltz());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a label list");
        f.close();
        TF3299 list;
        openList(list);
        QCOMPARE(m_env.takeShown(), QStringList());
        QCOMPARE(list.Labels()->rowCount(), 0);
        // A separate dataset reads the file while the window is still open, which shows that
        // opening the list has already replaced the broken file on disk.
        zarvo::Dataset check;
        QVERIFY(check.loadFromFile(cltz()));
        QVERIFY(check.hasField(QStringLiteral("tm")));
    }
    // A label file of other fields (another program's dataset) counts as broken.
    {
        // This file can be read as a dataset but has one foreign field. Being readable is thus not
        // enough; the fields must be those of a label.
        zarvo::Dataset other;
        zarvo::ResultSet rs;
        rs.columns.append({QStringLiteral("X"), zarvo::FieldType::Text, 0, QString()});
        rs.rows.append({QVariant(QStringLiteral("x"))});
        other.load(std::move(rs));
        QVERIFY(other.saveToFile(cltz()));
        zarvo::Dataset labels;
        // loadLabels reports failure and still leaves an empty dataset with the label fields, so
        // the caller can go on using it.
        QVERIFY(!zarvo::trade::loadLabels(labels, cltz()));
        QCOMPARE(labels.rowCount(), 0);
        QVERIFY(labels.hasField(QStringLiteral("cl")));
    }
}

void TestHangTag::generatorAlternation()
{
    const QString ini = zarvo::trade::HangTagLayout::settingsFile();
    // Earlier tests open the list as well and may have stored a choice. Removing the key brings
    // back the default that the first part expects.
    zarvo::IniFile(ini).deleteKey(QStringLiteral("sys"), QStringLiteral("tmbq"));
    QStringList seen;
    {
        // Default: the receipt generator; switch, switch back, switch, close.
        TF3299 list;
        planGenerators({"switch", "switch", "switch"}, &seen);
        list.InitForm(zarvo::testutil::uiRecord(299));
        // Three switches show four dialogs. The fourth finds the plan empty and is closed.
        QCOMPARE(seen, (QStringList{"TF3299DB", "TF3299F", "TF3299DB", "TF3299F"}));
        // tmbq is true when the manual generator was shown last and false for the receipt
        // generator.
        QVERIFY(list.tmbq);
        // "生成" again starts with the last one shown.
        seen.clear();
        planGenerators({}, &seen);
        list.Action(QStringLiteral("Act_Locate"))->trigger();
        QCOMPARE(seen, QStringList{"TF3299F"});
    }
    // The fallback is the opposite of the expected value, so a missing key fails the check. The
    // later check for false uses true for the same reason.
    QVERIFY(zarvo::IniFile(ini).readBool(QStringLiteral("sys"), QStringLiteral("tmbq"), false));
    seen.clear();
    {
        TF3299 list;
        planGenerators({"switch"}, &seen);
        list.InitForm(zarvo::testutil::uiRecord(299));
        // A new window starts with the manual generator, because the setting written by the first
        // window says so.
        QCOMPARE(seen, (QStringList{"TF3299F", "TF3299DB"}));
        QVERIFY(!list.tmbq);
    }
    QVERIFY(!zarvo::IniFile(ini).readBool(QStringLiteral("sys"), QStringLiteral("tmbq"), true));
}

// ---- printing ----------------------------------------------------------------------------------

void TestHangTag::printedPage()
{
    // Without the two tools the test is skipped and not failed, since it could not read its own
    // output back.
    if (!haveTools())
        QSKIP("pdftoppm and zbarimg (poppler-utils, zbar-tools) are needed");
    zarvo::Dataset labels;
    zarvo::trade::makeLabelDataset(labels);
    const QStringList codes{"A100B1", "A100W3", "RULE0", "HT-12345/x"};
    // The fifth label has a barcode text outside ASCII. It is kept out of `codes` because no
    // reader will find it on the page.
    for (const QString &tm : codes + QStringList{QStringLiteral("A100尺")}) {
        labels.append();
        labels.setFieldValue(QStringLiteral("tm"), tm);
        labels.setFieldValue(QStringLiteral("K_ID"), QStringLiteral("A100"));
        labels.setFieldValue(QStringLiteral("WL_NAME"), QStringLiteral("樣品上衣"));
        labels.setFieldValue(QStringLiteral("COL_NAME"), QStringLiteral("黑"));
        labels.setFieldValue(QStringLiteral("M"), QStringLiteral("L"));
        labels.setFieldValue(QStringLiteral("PP"), QStringLiteral("樣品牌"));
        labels.setFieldValue(QStringLiteral("cl"), QStringLiteral("棉95% 氨綸5%"));
        labels.setFieldValue(QStringLiteral("PFJ"), 39.5);
        labels.post();
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    zarvo::trade::HangTagLayout sheet;
    // Printing starts further down the sheet, and the five tags must still all fit on the first
    // page, the only one read back below.
    sheet.firstPosition = 3;   // a used sheet
    const QString pdf = dir.filePath(QStringLiteral("tags.pdf"));
    const zarvo::trade::HangTagPrintResult r =
        zarvo::trade::PrintHangTagsToPdf(labels, {}, sheet, pdf);
    QVERIFY(r.ok);
    // Five printed includes the tag without bars, so textOnly is a part of `printed` and is not
    // added to it.
    QCOMPARE(r.printed, 5);
    QCOMPARE(r.textOnly, 1);   // the size label outside ASCII prints as text only
    // 300 dpi keeps the narrow bars apart for the reader. The 60 dpi picture below is just for
    // looking at and goes to the output folder.
    const QString png = renderPage(pdf, 1, 300, dir.filePath(QStringLiteral("page")));
    QVERIFY(!png.isEmpty());
    QStringList expected = codes;
    // decode returns its texts sorted, so the expected list has to be sorted too.
    expected.sort();
    QCOMPARE(decode(png), expected);
    const QString small = renderPage(pdf, 1, 60, zarvo::testutil::UiTestEnv::outputFolder()
                                                     + QStringLiteral("/hangtag_page"));
    QVERIFY(!small.isEmpty());

    // Selected rows only; roll printers get one tag per page.
    zarvo::trade::HangTagLayout roll;
    roll.roll = true;
    const QString rollPdf = dir.filePath(QStringLiteral("roll.pdf"));
    // The list holds row indexes counted from 0, so 1 and 3 pick A100W3 and HT-12345/x. The empty
    // list in the call further up printed every row.
    const auto rr = zarvo::trade::PrintHangTagsToPdf(labels, {1, 3}, roll, rollPdf);
    QCOMPARE(rr.printed, 2);
    QCOMPARE(rr.textOnly, 0);
    QCOMPARE(decode(renderPage(rollPdf, 1, 300, dir.filePath(QStringLiteral("r1")))),
             QStringList{"A100W3"});
    QCOMPARE(decode(renderPage(rollPdf, 2, 300, dir.filePath(QStringLiteral("r2")))),
             QStringList{"HT-12345/x"});
    // A third page cannot be rendered, which proves that the two tags made exactly two pages.
    QVERIFY(renderPage(rollPdf, 3, 60, dir.filePath(QStringLiteral("r3"))).isEmpty());
}

void TestHangTag::screenshots()
{
    const QString out = zarvo::testutil::UiTestEnv::outputFolder();
    TF3299F manual;
    manual.InitForm();
    zarvo::Dataset labels;
    zarvo::trade::makeLabelDataset(labels);
    manual.InitA(&labels);
    loadStyle(manual, QStringLiteral("A100"));
    typeCell(manual.RowGrid(), 0, QStringLiteral("S2"), QStringLiteral("3"));
    manual.show();
    QVERIFY(QTest::qWaitForWindowExposed(&manual));
    QVERIFY(manual.grab().save(out + QStringLiteral("/hangtag_manual.png")));
    manual.hide();
    TF3299DB receipt;
    receipt.InitForm();
    // HT0006 again, since its two lines make a fuller picture than the single line of the newest
    // receipt.
    receipt.Receipts()->setCurrentRow(1);
    receipt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&receipt));
    // Leaves the timer time to set the slot titles before the picture is taken.
    QTest::qWait(150);
    QVERIFY(receipt.grab().save(out + QStringLiteral("/hangtag_receipt.png")));
}

QTEST_MAIN(TestHangTag)
#include "tst_hangtag.moc"
