// Goods styles: the list TF3101 with its filter and flag toggles, and the lookup package's
// style editor TF3101A_1 writing a style, its goods colours and its barcodes in one batch,
// against a real account set.
#include "basedataenv.h"

#include "modules/base_data/windows/masterdata.h"
#include "modules/base_data/windows/tf3101.h"
#include "platform/linkpack/editors/stylebatch.h"
#include "platform/linkpack/editors/tf3101_4.h"
#include "platform/linkpack/editors/tf3101a_1.h"
#include "platform/kemo/ui/guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QTableWidget>
#include <QtTest>

using namespace zarvo::basedatatest;
using zarvo::linkpack::StyleData;

namespace
{

// Opens the list through its filter with the filter's defaults.
void openList(TF3101 &list, const Trecord &r, bool invalidToo = false)
{
    // Queued before InitForm, which shows the filter modally. CB_SX is set either way, so the list
    // takes in invalid styles exactly when invalidToo asks for them.
    whenModal([&list, invalidToo] {
        if (list.FilterWindow()) {
            list.FilterWindow()->CB_SX->setChecked(invalidToo);
            list.FilterWindow()->ClickOk();
        }
    });
    list.InitForm(r);
}

// Two colours and five sizes in ten slots, so one barcode per colour and size makes 2 x 5 = 10
// rows. sizes and marks run in parallel by slot: slot 3 is XL with mark 4. Unused slots stay as
// empty strings.
StyleData sampleStyle(const QString &kId, int rule)
{
    StyleData s;
    s.kId = kId;
    s.name = QStringLiteral("規則款");
    s.sizeGroup = QStringLiteral("01");
    s.category = QStringLiteral("01");
    s.brand = QStringLiteral("001");
    s.barcodeRule = rule;
    s.sizes = QStringList{"S", "M", "L", "XL", "XXL", "", "", "", "", ""};
    s.marks = QStringList{"1", "2", "3", "4", "5", "", "", "", "", ""};
    s.colours = {{QStringLiteral("01"), QStringLiteral("黑"), QStringLiteral("B")},
                 {QStringLiteral("02"), QStringLiteral("白"), QStringLiteral("W")}};
    s.userId = QStringLiteral("admin");
    s.now = QStringLiteral("2026-12-21 10:00:00");
    return s;
}

} // namespace

// Checks that styles written through the editor, the SQL batch and the list's toggles reach the
// style, goods colour, barcode and stock tables as expected. The slots run in declaration order on
// one account set and build on each other: C300 is created first, then renamed and given a third
// colour, then copied to C301, and later made invalid. Moving, removing or running a slot alone
// can therefore break those after it. Modal windows are handled by whenModal callbacks queued
// before the action that opens them; the callbacks note what they saw, and the checks follow once
// the window has closed.
class TestGoods : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(m_env.start(), qPrintable(m_env.error)); }
    void cleanupTestCase() { m_env.stop(); }
    void init()
    {
        m_env.shown.clear();
        // refusedToggleLeavesItsRow switches the answer to "n" for a while; without this reset a
        // failure there would make later confirmations decline.
        m_env.answer = QLatin1Char('y');
    }

    void editorCreatesStyleColoursAndBarcodes();
    void barcodeRules_data();
    void barcodeRules();
    void editAddsOnlyMissingColours();
    void copyAddTakesTheModelsColours();
    void duplicateStyleCodeRefusedOnLeaving();
    void disallowedRuleAndBadPriceRefused();
    void refusedToggleLeavesItsRow();
    void negativeStockToggleInvertsEachStockRow();
    void filterConditionsAndValidity();
    void costHiddenWithoutRight();
    void screenshots();
    void previewLimitedTo300();

private:
    int count(const QString &sql) { return m_env.count(sql); }
    Env m_env;
};

// Adds a style by hand through the editor and follows it into the tables: two goods colours, and 2
// x 5 = 10 barcodes for the five sizes of group 01.
void TestGoods::editorCreatesStyleColoursAndBarcodes()
{
    TF3101 list;
    openList(list, record(101));
    const int before = list.AdoQry_Main()->rowCount();
    QCOMPARE(before, 2);
    TF3101A_1 *e = list.EditorWindow();
    int offered = 0;
    bool chosen = false;
    whenModal([&] {
        e->Edit1->setText(QStringLiteral("C300"));
        e->WL_NAME->setText(QStringLiteral("  測試外套 "));
        e->DW_NAME->setText(QStringLiteral("件"));
        e->M_ID->setText(QStringLiteral("01"));
        e->PP_ID->setText(QStringLiteral("001"));
        e->CLASS_ID->setText(QStringLiteral("01"));
        e->LoadSizeGroup();
        // The rule is picked by the value stored with the entry, not by its position in the box.
        e->TMI->setCurrentIndex(e->TMI->findData(2));
        offered = e->Colours->count();
        chosen = e->ChooseColour(QStringLiteral("01")) && e->ChooseColour(QStringLiteral("02"));
        e->PFJ->setText(QStringLiteral("199.5"));
        e->ClickOk();
        // A refused OK leaves the editor open. Closing it lets Act_AddExecute return, so the test
        // fails on its checks instead of hanging.
        if (e->isVisible())
            e->ClickCancel();
    });
    list.Act_AddExecute();
    QCOMPARE(offered, 2);
    QVERIFY(chosen);
    QVERIFY2(m_env.shown.isEmpty(), qPrintable(m_env.takeShown().join(QLatin1Char('|'))));
    // Accepted shows that the window closed through OK and not through the fallback cancel.
    QCOMPARE(e->result(), int(QDialog::Accepted));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM D1801 WHERE K_ID = 'C300'")), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM D1809 WHERE K_ID = 'C300'")), 10);
    // Rule 2 joins stem, colour mark and size mark: C300, W for white and 5 for the size at index
    // 4 give C300W5.
    QCOMPARE(m_env
                 .scalar(QStringLiteral("SELECT TM FROM D1809 WHERE WL_ID = 'C30002' AND "
                                        "M_INDEX = 4"))
                 .toString(),
             QStringLiteral("C300W5"));
    // The pinyin column comes from the trimmed name.
    QCOMPARE(m_env.scalar(QStringLiteral("SELECT PYM FROM D1800 WHERE K_ID = 'C300'")).toString(),
             GetPY(QStringLiteral("測試外套")));
    QVERIFY(!GetPY(QStringLiteral("測試外套")).isEmpty());
    // The style row also keeps the brand's name and the chosen colour names joined by commas.
    // PP_KID was not typed and takes the style code.
    QCOMPARE(m_env
                 .scalar(QStringLiteral("SELECT WL_NAME || '|' || PP || '|' || COL_GROUP || '|' "
                                        "|| PFJ || '|' || PP_KID FROM D1800 WHERE K_ID = 'C300'"))
                 .toString(),
             QStringLiteral("測試外套|樣品牌|黑,白|199.5|C300"));
    // The list row shows the new style.
    QCOMPARE(list.AdoQry_Main()->rowCount(), before + 1);
    QCOMPARE(list.AdoQry_Main()->text(QStringLiteral("K_ID")), QStringLiteral("C300"));
    QCOMPARE(list.AdoQry_Main()->text(QStringLiteral("PP_NAME")), QStringLiteral("樣品牌"));
    QCOMPARE(list.AdoQry_Main()->text(QStringLiteral("USER_NAME")), QStringLiteral("管理員"));
    // Reading the list again must give the same number of rows, so the one shown after adding
    // matches what was stored.
    list.Act_RefreshExecute();
    QCOMPARE(list.AdoQry_Main()->rowCount(), before + 1);
}

// Rule 0 writes one barcode per goods colour and nothing at slot 3, hence the empty text. Rules 2
// and 3 use the same parts in different order: R2 + W + 4 and R3 + 4 + W. Rule 1 writes just the
// barcodes that were typed, here a single one.
void TestGoods::barcodeRules_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("slot3OfWhite");
    QTest::newRow("0 stem") << 0 << 2 << QString();
    QTest::newRow("2 stem colour size") << 2 << 10 << QStringLiteral("R2W4");
    QTest::newRow("3 stem size colour") << 3 << 10 << QStringLiteral("R34W");
    QTest::newRow("1 typed") << 1 << 1 << QStringLiteral("690123");
}

void TestGoods::barcodeRules()
{
    QFETCH(int, rule);
    QFETCH(int, rows);
    QFETCH(QString, slot3OfWhite);
    const QString kId = QStringLiteral("R%1").arg(rule);
    StyleData s = sampleStyle(kId, rule);
    // A typed barcode is filed under goods colour and slot. The goods colour is style code plus
    // colour code, so white of R1 is R102.
    if (rule == 1)
        s.typed.insert(zarvo::linkpack::typedKey(kId + QStringLiteral("02"), 3),
                       QStringLiteral("690123"));
    QString focus;
    QCOMPARE(zarvo::linkpack::checkStyle(s, &focus), QString());
    QCOMPARE(m_env.run(zarvo::linkpack::styleBatch(QStringLiteral("Add"), s)), QStringLiteral("Y"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM D1801 WHERE K_ID = '%1'").arg(kId)), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM D1809 WHERE K_ID = '%1'").arg(kId)), rows);
    QCOMPARE(m_env
                 .scalar(QStringLiteral("SELECT TM FROM D1809 WHERE WL_ID = '") + kId +
                         QStringLiteral("02' AND M_INDEX = 3"))
                 .toString(),
             slot3OfWhite);
    // Rule 0 uses the stem alone as the barcode, with neither colour nor size mark.
    if (rule == 0)
        QCOMPARE(
            m_env.scalar(QStringLiteral("SELECT TM FROM D1809 WHERE WL_ID = 'R001'")).toString(),
            QStringLiteral("R0"));
}

// Needs C300 with colours 01 and 02 from the first test. Saving with 03 added must leave the
// stored goods colours and barcodes in place and add one colour with its five sizes.
void TestGoods::editAddsOnlyMissingColours()
{
    QCOMPARE(m_env.run(QStringLiteral("INSERT INTO D1005 (COL_ID, COL_NAME, S, PP_ID) VALUES "
                                      "('03', '紅', 'R', '001');")),
             QStringLiteral("Y"));
    TF3101 list;
    openList(list, record(101));
    QVERIFY(list.AdoQry_Main()->locate(QStringLiteral("K_ID"), QStringLiteral("C300")));
    TF3101A_1 *e = list.EditorWindow();
    bool locked = false, chosen = false;
    int barcodeRows = 0;
    whenModal([&] {
        // The style code is read-only while editing.
        locked = e->Edit1->isReadOnly();
        barcodeRows = e->Barcodes->rowCount();
        // A saved colour cannot be taken away.
        e->ChooseColour(QStringLiteral("01"), false);
        chosen = e->ChooseColour(QStringLiteral("03"));
        e->WL_NAME->setText(QStringLiteral("改名外套"));
        e->ClickOk();
        if (e->isVisible())
            e->ClickCancel();
    });
    list.Act_ModifyExecute();
    QVERIFY(locked && chosen);
    // The barcode grid has a row per colour, two before 03 is chosen.
    QCOMPARE(barcodeRows, 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM D1801 WHERE K_ID = 'C300'")), 3);
    // Three colours by five sizes; the ten earlier barcodes are not written again.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM D1809 WHERE K_ID = 'C300'")), 15);
    // 黑 is still in the group although the test tried to untick it, and 紅 is appended at the end.
    QCOMPARE(
        m_env.scalar(QStringLiteral("SELECT COL_GROUP || WL_NAME FROM D1800 WHERE K_ID = 'C300'"))
            .toString(),
        QStringLiteral("黑,白,紅改名外套"));
    QCOMPARE(list.AdoQry_Main()->text(QStringLiteral("WL_NAME")), QStringLiteral("改名外套"));
}

// Copies C300 as the edit test left it, with its new name and three colours, into C301. Name,
// colours and barcode rule come over, while the code is open for typing and gets the focus first.
void TestGoods::copyAddTakesTheModelsColours()
{
    TF3101 list;
    openList(list, record(101));
    QVERIFY(list.AdoQry_Main()->locate(QStringLiteral("K_ID"), QStringLiteral("C300")));
    TF3101A_1 *e = list.EditorWindow();
    QString name;
    bool codeFree = false, focusOnCode = false;
    int rows = 0;
    whenModal([&] {
        name = e->WL_NAME->text();
        codeFree = !e->Edit1->isReadOnly();
        focusOnCode = e->FirstFocus() == e->Edit1;
        rows = e->Barcodes->rowCount();
        e->Edit1->setText(QStringLiteral("C301"));
        e->PP_KID->setText(QStringLiteral("K301"));
        e->ShowBarcodes();
        e->ClickOk();
        if (e->isVisible())
            e->ClickCancel();
    });
    list.Act_CopyAddExecute();
    QCOMPARE(name, QStringLiteral("改名外套"));
    QVERIFY(codeFree && focusOnCode);
    QCOMPARE(rows, 3);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM D1801 WHERE K_ID = 'C301'")), 3);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM D1809 WHERE K_ID = 'C301'")), 15);
    // The barcode stem is PP_KID and not the style code: K301, then R for 紅, then mark 1 for the
    // size in slot 0.
    QCOMPARE(m_env.scalar(QStringLiteral("SELECT TM FROM D1809 WHERE WL_ID = 'C30103' AND "
                                         "M_INDEX = 0"))
                 .toString(),
             QStringLiteral("K301R1"));
    QCOMPARE(list.AdoQry_Main()->text(QStringLiteral("K_ID")), QStringLiteral("C301"));
}

// Uses real key events, because the duplicate check runs when the focus leaves Edit1. The editor
// is shown without a modal loop so that the test can type into it directly.
void TestGoods::duplicateStyleCodeRefusedOnLeaving()
{
    TF3101 list;
    openList(list, record(101));
    TF3101A_1 *e = list.EditorWindow();
    e->InitForm(zarvo::ui::ModeAdd, list.AdoQry_Main());
    e->show();
    QApplication::setActiveWindow(e);
    // Focus moves by keyboard work in the active window, so typing before the activation would
    // make the Tab checks unreliable.
    QVERIFY(QTest::qWaitForWindowActive(e));
    e->Edit1->setFocus();
    QTest::keyClicks(e->Edit1, QStringLiteral("a100"));
    QCOMPARE(e->Edit1->text(), QStringLiteral("A100"));
    QTest::keyClick(e->Edit1, Qt::Key_Tab);
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("5:款號已登記!")});
    // The refused code keeps the focus in the field. The cast is there because QCOMPARE wants both
    // sides to have the same type.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e->Edit1));
    e->Edit1->setText(QStringLiteral("N900"));
    QTest::keyClick(e->Edit1, Qt::Key_Tab);
    QVERIFY(m_env.takeShown().isEmpty());
    QVERIFY(QApplication::focusWidget() != e->Edit1);
    e->ClickCancel();
}

void TestGoods::disallowedRuleAndBadPriceRefused()
{
    StyleData s = sampleStyle(QStringLiteral("X1"), 3);
    QString focus;
    GKH4_4() = false;
    QVERIFY(!zarvo::linkpack::checkStyle(s, &focus).isEmpty());
    QCOMPARE(focus, QStringLiteral("TMI"));
    GKH4_4() = true;
    // The price has to be a number, since styleBatch puts the style's values into SQL text.
    s.salePrice = QStringLiteral("12;DROP TABLE D1800");
    QCOMPARE(zarvo::linkpack::checkStyle(s, &focus), QStringLiteral("統一售價請輸入數字!"));
    // With a valid price again, the check gets as far as the empty colour list.
    s.salePrice = QStringLiteral("12");
    s.colours.clear();
    QCOMPARE(zarvo::linkpack::checkStyle(s, &focus), QStringLiteral("請至少選擇一種顏色!"));
}

// Three styles are toggled at once while a trigger refuses B200. The other two must still change,
// and the list's rows must agree with the table in each case.
void TestGoods::refusedToggleLeavesItsRow()
{
    QCOMPARE(m_env.run(QStringLiteral(
                 "CREATE TRIGGER TEST_REFUSE_B200 BEFORE UPDATE ON D1800 WHEN OLD.K_ID = 'B200' "
                 "BEGIN SELECT RAISE(ABORT, '測試拒絕更改'); END;")),
             QStringLiteral("Y"));
    TF3101 list;
    openList(list, record(101));
    zarvo::Dataset *ds = list.AdoQry_Main();
    // locate() moves the current row, so the three row numbers are noted first and the selection
    // is made from them afterwards.
    QVERIFY(ds->locate(QStringLiteral("K_ID"), QStringLiteral("C300")));
    const int rowC = ds->currentRow();
    QVERIFY(ds->locate(QStringLiteral("K_ID"), QStringLiteral("B200")));
    const int rowB = ds->currentRow();
    QVERIFY(ds->locate(QStringLiteral("K_ID"), QStringLiteral("A100")));
    const int rowA = ds->currentRow();
    auto *sel = list.DBGridEh()->selectionModel();
    sel->clearSelection();
    for (int r : {rowB, rowA, rowC})
        sel->select(list.DBGridEh()->model()->index(r, 0),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QVERIFY(list.N2->isEnabled());
    list.N2->trigger();
    const QStringList shown = m_env.takeShown();
    // One question for the whole selection, naming its 3 rows, and one error for the refused
    // style.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0), QStringLiteral("2:確認將3個商品更改為：【有效/失效】"));
    QVERIFY2(shown.at(1).startsWith(QLatin1String("4:")) &&
                 shown.at(1).contains(QStringLiteral("測試拒絕更改")),
             qPrintable(shown.at(1)));
    // count() returns the number the query yields, so here it reads the flag itself: 1 valid, 0
    // invalid.
    auto valid = [&](const char *k) {
        return count(
            QStringLiteral("SELECT WL_YS FROM D1800 WHERE K_ID = '%1'").arg(QLatin1String(k)));
    };
    QCOMPARE(valid("A100"), 0);
    QCOMPARE(valid("B200"), 1);
    // C300 stays invalid from here on, so later tests that need it open the list with invalid
    // styles included.
    QCOMPARE(valid("C300"), 0);
    QCOMPARE(ds->value(rowA, QStringLiteral("WL_YS")).toInt(), 0);
    QCOMPARE(ds->value(rowB, QStringLiteral("WL_YS")).toInt(), 1);
    QCOMPARE(ds->value(rowC, QStringLiteral("WL_YS")).toInt(), 0);
    QVERIFY(!sel->hasSelection());

    // Answered "n": nothing is sent.
    m_env.answer = QLatin1Char('n');
    // The selection is empty by now, so btn_ys works on the current row.
    ds->setCurrentRow(rowA);
    list.btn_ys(1);
    QCOMPARE(valid("A100"), 0);
    m_env.answer = QLatin1Char('y');
    // No selection: the current row once.
    list.btn_ys(1);
    // The declined question was recorded too, so the last message is the one to compare. For a
    // single row the text carries no count.
    QCOMPARE(m_env.takeShown().last(), QStringLiteral("2:確認將商品更改為：【有效/失效】"));
    QCOMPARE(valid("A100"), 1);
    // A trigger left behind would go on refusing changes to B200 in the tests that follow.
    QCOMPARE(m_env.run(QStringLiteral("DROP TRIGGER TEST_REFUSE_B200;")), QStringLiteral("Y"));

    // Without the modify right the toggles are off.
    Trecord r = record(101);
    // Taken from the record given to InitForm; without the right both toggles, N2 and N3, are
    // disabled.
    r.rights.modify = false;
    TF3101 readOnly;
    openList(readOnly, r);
    QVERIFY(!readOnly.N2->isEnabled() && !readOnly.N3->isEnabled());
}

// Each stock row is inverted from its own value and does not take over the style's: 0, 1, 1 for
// A100 become 1, 0, 0, while the style itself goes from 0 to 1. The stock row of B200 must stay at
// 0.
void TestGoods::negativeStockToggleInvertsEachStockRow()
{
    QCOMPARE(m_env.run(QStringLiteral(
                 "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) VALUES ('A10001', 'A100', '01'), "
                 "('A10002', 'A100', '02');\n"
                 "INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC) VALUES ('A10001', '01', 0), "
                 "('A10002', '01', 1), ('A10001', '02', 1);\n"
                 "INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC) VALUES ('B20001', '01', 0);")),
             QStringLiteral("Y"));
    TF3101 list;
    openList(list, record(101));
    QVERIFY(list.AdoQry_Main()->locate(QStringLiteral("K_ID"), QStringLiteral("A100")));
    // With no row selected the toggle falls back on the current one, A100.
    list.DBGridEh()->selectionModel()->clearSelection();
    list.N3->trigger();
    QCOMPARE(m_env.takeShown(),
             QStringList{QStringLiteral("2:確認將商品更改為：【允許/不允許】負庫存")});
    QCOMPARE(count(QStringLiteral("SELECT CHECK_KC FROM D1800 WHERE K_ID = 'A100'")), 1);
    QCOMPARE(
        m_env
            .scalar(QStringLiteral("SELECT group_concat(WL_ID || CK_ID || '=' || CHECK_KC, ',') "
                                   "FROM (SELECT * FROM D1802 ORDER BY WL_ID, CK_ID)"))
            .toString(),
        QStringLiteral("A1000101=1,A1000102=0,A1000201=0,B2000101=0"));
    QCOMPARE(list.AdoQry_Main()->text(QStringLiteral("CHECK_KC")), QStringLiteral("1"));
}

void TestGoods::filterConditionsAndValidity()
{
    TF3101 list;
    bool refusedStaysOpen = false;
    whenModal([&] {
        TF3101F *f = list.FilterWindow();
        // CB_SX is unticked by default, so this leaves neither validity chosen. OK is then refused
        // and the filter stays open for a second try.
        f->CB_YS->setChecked(false);
        f->ClickOk();
        refusedStaysOpen = f->isVisible();
        f->CB_SX->setChecked(true);
        f->K_ID->setText(QStringLiteral("A1"));
        f->ClickOk();
    });
    list.InitForm(record(101));
    QVERIFY(refusedStaysOpen);
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("5:有效和無效必須選定一個")});
    QVERIFY(list.CurrentSql().contains(QStringLiteral("D1800.WL_YS")));
    // The caption names the typed conditions but not the validity ticks.
    QCOMPARE(list.CaptionLine(), QStringLiteral(" ●款    號 包含 A1"));
    // A100 is valid again, so no invalid style matches.
    QCOMPARE(list.AdoQry_Main()->rowCount(), 0);

    // The filter keeps its entries between uses, so K_ID has to be cleared or it would still
    // narrow the second search.
    whenModal([&] {
        TF3101F *f = list.FilterWindow();
        f->CB_YS->setChecked(true);
        f->CB_SX->setChecked(true);
        f->K_ID->clear();
        f->PP_ID->setText(QStringLiteral("001"));
        f->CLASS_ID->setText(QStringLiteral("01"));
        f->ClickOk();
    });
    list.Act_LocateExecute();
    QCOMPARE(list.CaptionLine(), QStringLiteral(" ●品牌=001 ●商品類型=01"));
    // A lower bound, because earlier tests add more styles of the same brand and category.
    QVERIFY(list.AdoQry_Main()->rowCount() >= 3);
}

void TestGoods::costHiddenWithoutRight()
{
    QCOMPARE(
        m_env.run(QStringLiteral("UPDATE D1800 SET DJ = 12.5, MONEY = 25 WHERE K_ID = 'A100';")),
        QStringLiteral("Y"));
    // Without the cost right the figures already read 0 in the dataset, not merely in the grid,
    // while the table holds 12.5 and 25.
    for (bool cost : {true, false}) {
        TF3101 list;
        openList(list, record(101, cost));
        QVERIFY(list.AdoQry_Main()->locate(QStringLiteral("K_ID"), QStringLiteral("A100")));
        QCOMPARE(list.AdoQry_Main()->asFloat(QStringLiteral("DJ")), cost ? 12.5 : 0.0);
        QCOMPARE(list.AdoQry_Main()->asFloat(QStringLiteral("MONEY")), cost ? 25.0 : 0.0);
        QCOMPARE(list.DBGridEh()->ColumnOf(QStringLiteral("PP_KID")) >= 0, true);
    }
    // With GKH1 on the list has no PP_KID column, so ColumnOf gives -1. init() does not restore
    // this switch, so it is turned off again at the end.
    GKH1() = true;
    TF3101 single;
    openList(single, record(101));
    QCOMPARE(single.DBGridEh()->ColumnOf(QStringLiteral("PP_KID")), -1);
    GKH1() = false;
}

void TestGoods::screenshots()
{
    TF3101 list;
    // Invalid styles are included because C300 was made invalid by the toggle test and is looked
    // up below.
    openList(list, record(101), true);
    list.resize(1100, 420);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QString dir = Env::outputFolder();
    QVERIFY(list.grab().save(dir + QStringLiteral("/goods_list.png")));
    QVERIFY(list.AdoQry_Main()->locate(QStringLiteral("K_ID"), QStringLiteral("C300")));
    TF3101A_1 *e = list.EditorWindow();
    e->InitForm(zarvo::ui::ModeEdit, list.AdoQry_Main());
    e->show();
    QVERIFY(QTest::qWaitForWindowExposed(e));
    QVERIFY(e->grab().save(dir + QStringLiteral("/style_editor.png")));
    e->ClickCancel();
}

// The preview accepts up to 300 listed rows and refuses 301, so the table is filled to exactly the
// limit first and then given one more style.
void TestGoods::previewLimitedTo300()
{
    // Inserts the styles P<from> to P<to>. The recursion yields its first number before testing
    // the limit, so equal bounds add one row.
    auto addStyles = [&](int from, int to) {
        return m_env.run(
            QStringLiteral(
                "INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, M_ID, CLASS_ID, PP_ID, USER_ID) "
                "WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                "SELECT 'P' || i, 'P' || i, '批量款', '01', '01', '001', 'admin' FROM n;")
                .arg(from)
                .arg(to));
    };
    TF3101 list;
    openList(list, record(101), true);
    // Tops up to 300: with 12 rows listed it would add P1 to P288. Invalid styles are listed too,
    // so they are counted.
    QCOMPARE(addStyles(1, 300 - list.AdoQry_Main()->rowCount()), QStringLiteral("Y"));
    list.Act_RefreshExecute();
    QCOMPARE(list.AdoQry_Main()->rowCount(), 300);
    // Stays at -1 if the preview does not open, which cannot be mistaken for an empty one.
    int pictures = -1;
    whenModal([&] {
        if (auto *p = qobject_cast<tF3101_4 *>(QApplication::activeModalWidget())) {
            pictures = p->Pictures()->count();
            p->reject();
        }
    });
    QVERIFY(zarvo::ui::guarded([&] { list.Act_OtherExecute(); }));
    QCOMPARE(pictures, 300);
    QVERIFY(list.PreviewData()->hasField(QStringLiteral("PICT")));
    // The preview is per style and not per colour, so its WL_ID holds the style code.
    QCOMPARE(list.PreviewData()->value(0, QStringLiteral("WL_ID")).toString(),
             list.PreviewData()->value(0, QStringLiteral("K_ID")).toString());

    // The number 9000 lies well clear of the codes added above. The refusal comes before any
    // window opens, so no callback is queued for it.
    QCOMPARE(addStyles(9000, 9000), QStringLiteral("Y"));
    list.Act_RefreshExecute();
    QCOMPARE(list.AdoQry_Main()->rowCount(), 301);
    QVERIFY(!zarvo::ui::guarded([&] { list.Act_OtherExecute(); }));
    QCOMPARE(m_env.takeShown(),
             QStringList{QStringLiteral("5:記錄大于300會造成大量數據,請更改檢索條件!")});
}

QTEST_MAIN(TestGoods)
#include "tst_goods.moc"
