// The system settings window (901): the parameter codec's reading rules and its 38 written
// items, the barcode-rule refusals, the save batch against a real account set (hidden values
// carried, QTYLEN untouched), the account set without mobile rows and the mobile grid.
#include "tradetestenv.h"

#include "modules/trade/windows/vqsys_co.h"
#include "platform/kemo/params.h"
#include "platform/kemo/ui/grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

using zarvo::SettingsParams;
using namespace zarvo::testutil;

namespace {

// Builds a stored parameter list in which each position not named in `changes` holds "1". For
// example, items({{2, "8"}}, 4) gives "1,1,8,1". A `count` above 38 makes a list longer than the
// one the codec writes.
QString items(const QMap<int, QString> &changes, int count = 38)
{
    QStringList it;
    for (int i = 0; i < count; ++i)
        it << changes.value(i, QStringLiteral("1"));
    return it.join(',');
}

} // namespace

// The slots run in declaration order on one shared account set, so the settings one test saves are
// what the next one loads. The emptied mobile table, the trigger and the TMI mark are undone at
// the end of their tests; saved values such as the company name stay.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(m_env.start(), qPrintable(m_env.error)); }
    void cleanupTestCase() { m_env.stop(); }

    void emptyListReadsDefaults();
    void readingRules_data();
    void readingRules();
    void saveWritesThirtyEightItems();
    void barcodeRuleRefusals();
    void withoutModifyNoOk();
    void withoutMobileRows();
    void failedSaveKeepsWindow();
    void mobileGrid();
    void screenshot();

private:
    // Queries the table on each call, so a check sees what was stored and not what a window still
    // shows.
    QString param() { return m_env.scalar(QStringLiteral("SELECT param FROM SYS_CO")).toString(); }
    zarvo::tradetest::TradeTestEnv m_env;
};

void TestSettings::emptyListReadsDefaults()
{
    // "1,1" ends after item 1, so the later items are missing and must read as they do from an
    // empty list. Missing differs from wrong: the four barcode rules default to true here, while a
    // stored "2" in item 33 reads as off.
    for (const QString &param : {QString(), QStringLiteral("1,1")}) {
        const SettingsParams p = zarvo::readSettingsParams(param);
        QCOMPARE(p.goodsSerialDigits, 4);
        QCOMPARE(p.partnerSerialDigits, 4);
        QCOMPARE(p.barcodeParts, (std::array<int, 4>{1, 2, 3, 4}));
        QCOMPARE(p.rounding, 1);
        QVERIFY(!p.allowNegative);
        QVERIFY(!p.memberAutoNo);
        QCOMPARE(p.memberDigits, 5);
        QCOMPARE(p.barcodeRules, (std::array<bool, 4>{true, true, true, true}));
        QVERIFY(p.discountFirst && p.singleBrand && p.colourCode && p.allColours);
    }
}

void TestSettings::readingRules_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");   // the item after a read and a write
    QTest::newRow("2 not a number") << 2 << "x7" << "4";
    QTest::newRow("2 below 4") << 2 << "3" << "4";
    QTest::newRow("2 kept") << 2 << "8" << "8";
    QTest::newRow("2 above the up-down") << 2 << "12" << "10";
    QTest::newRow("16 below 4") << 16 << "2" << "4";
    QTest::newRow("16 kept") << 16 << "6" << "6";
    // Each digit sets the part at its own position until a character is no valid index. Here 2 and
    // 1 are taken, x ends the reading, and positions three and four keep their defaults 3 and 4,
    // which gives 2134.
    QTest::newRow("10 stops at a letter") << 10 << "21x4" << "2134";
    QTest::newRow("10 no index") << 10 << "9" << "1234";
    // Only the first position is replaced. The 4 then stands twice, because repeated parts are
    // accepted.
    QTest::newRow("10 short") << 10 << "4" << "4234";
    // An unknown choice is written back as an empty item, not as a default. It still takes its
    // place between the commas, so the later items keep their positions.
    QTest::newRow("19 unknown: none chosen") << 19 << "5" << "";
    QTest::newRow("19 kept") << 19 << "3" << "3";
    QTest::newRow("28 zero: negative allowed") << 28 << "0" << "0";
    QTest::newRow("28 two: negative allowed") << 28 << "2" << "0";
    // A stored 1 is no digit count: it reads as off and is written back as 0, while 6 survives as
    // the number of digits.
    QTest::newRow("29 off") << 29 << "1" << "0";
    QTest::newRow("29 digits") << 29 << "6" << "6";
    QTest::newRow("30 multi brand") << 30 << "7" << "0";
    QTest::newRow("33 only 1 ticks") << 33 << "2" << "0";
    QTest::newRow("37 price first") << 37 << "x" << "0";
    // Items 13 and 25 ignore what was read, unlike the hidden items 5, 6, 9 and 11, which the save
    // test expects to be carried.
    QTest::newRow("13 always 1") << 13 << "0" << "1";
    QTest::newRow("25 always 1") << 25 << "0" << "1";
    QTest::newRow("21 at least 1") << 21 << "0" << "1";
}

void TestSettings::readingRules()
{
    QFETCH(int, item);
    QFETCH(QString, stored);
    QFETCH(QString, written);
    // Item 0 is set to "0" because the filler is "1": if one bad item made the reader drop the
    // whole list, this 0 would be lost. No row may test item 0 itself, as the two map entries
    // would clash.
    const QStringList out = zarvo::settingsParamItems(zarvo::readSettingsParams(items({{item, stored}, {0, "0"}})));
    QCOMPARE(out.size(), 38);
    QCOMPARE(out[item], written);
    QCOMPARE(out[0], QStringLiteral("0"));   // a bad item leaves the others as read
}

void TestSettings::saveWritesThirtyEightItems()
{
    // Zeros tell the two kinds of item apart after the save: 5, 6, 9 and 11 must still be 0, while
    // the others in this list must have become 1.
    QMap<int, QString> stored;
    for (int i : {5, 6, 9, 11, 12, 13, 14, 22, 23, 24, 25, 26, 27})
        stored[i] = QStringLiteral("0");
    // Lies beyond the 38 items the codec writes; the size check after the save shows that the
    // longer tail is dropped.
    stored[44] = QStringLiteral("9");
    QCOMPARE(m_env.run(QStringLiteral("UPDATE SYS_CO SET param='%1', QtyLen=7, CK_MENOY=2, "
                                      "PriceLen=3, ck_date=15").arg(items(stored, 45))),
             QStringLiteral("Y"));
    Tvqsys_co w;
    w.InitForm(uiRecord(901));
    QVERIFY(w.btn_ok->isEnabled());
    QVERIFY(!w.chkparam6->isChecked() && !w.chkparam7->isChecked());   // hidden, as read
    w.chkparam3->setValue(7);
    w.chkparam29->setChecked(true);
    w.chkparam29_1->setValue(6);
    w.gp31_2->setChecked(true);
    w.chkparam4->setChecked(false);
    w.t1->setText(QStringLiteral("新公司"));
    w.ClickOk();
    QCOMPARE(m_env.takeShown(), QStringList());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    const QStringList out = param().split(',');
    QCOMPARE(out.size(), 38);
    for (int i : {12, 13, 14, 22, 23, 24, 25, 26, 27})
        QCOMPARE(out[i], QStringLiteral("1"));
    for (int i : {5, 6, 9, 11})
        QCOMPARE(out[i], QStringLiteral("0"));   // hidden items carried
    QCOMPARE(out[2], QStringLiteral("7"));
    QCOMPARE(out[29], QStringLiteral("6"));
    QCOMPARE(out[30], QStringLiteral("0"));
    // QtyLen, PriceLen and ck_date come back as seeded, while CK_MENOY, seeded with 2, comes back
    // as 4 and so is rewritten by the save.
    QCOMPARE(m_env.scalar(QStringLiteral("SELECT QtyLen || '|' || CK_MENOY || '|' || PriceLen || '|' || "
                                         "ck_date || '|' || ck_qs || '|' || co FROM SYS_CO")).toString(),
             QStringLiteral("7|4|3|15|0|新公司"));
    // What the shell reloads after the window closes.
    LoadParams(param());
    QCOMPARE(GPARAM2(), 7);
    QCOMPARE(GPARAM29(), 6);
    QVERIFY(!GKH1());
}

void TestSettings::barcodeRuleRefusals()
{
    // Marks a style as using the rule of gp34[2], which is stored in item 35. Saving without that
    // rule must then be refused.
    QCOMPARE(m_env.run(QStringLiteral("UPDATE D1800 SET TMI=2 WHERE K_ID='A100'")), QStringLiteral("Y"));
    const QString before = param();
    Tvqsys_co w;
    w.InitForm(uiRecord(901));
    // The window has to be shown first, or the later isVisible() check could not tell a refused
    // save from a closed window.
    w.show();
    for (QCheckBox *c : w.gp34)
        c->setChecked(false);
    w.ClickOk();
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("5:") + zarvo::barcodeRuleNoneMessage()});
    QCOMPARE(w.Tabs->currentWidget(), w.TabBrand);
    w.gp34[0]->setChecked(true);
    w.ClickOk();
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("5:【條碼規則】 商品資料中已經存在【款+ 色 +尺碼標識】的商品，不能把該勾選去掉!")});
    QVERIFY(w.isVisible());
    QCOMPARE(param(), before);
    w.gp34[2]->setChecked(true);   // rules 1 and 3 are used by nobody
    w.ClickOk();
    QCOMPARE(m_env.takeShown(), QStringList());
    QCOMPARE(param().split(',').mid(33, 4), (QStringList{"1", "0", "1", "0"}));
    QCOMPARE(m_env.run(QStringLiteral("UPDATE D1800 SET TMI=0 WHERE K_ID='A100'")), QStringLiteral("Y"));
}

void TestSettings::withoutModifyNoOk()
{
    Trecord record = uiRecord(901);
    record.rights.modify = false;
    Tvqsys_co w;
    w.InitForm(record);
    QVERIFY(!w.btn_ok->isEnabled());
    QVERIFY(!w.t1->text().isEmpty());
}

void TestSettings::withoutMobileRows()
{
    // The rows are copied aside before the delete, since mobileGrid needs them again. The company
    // name and phone are set to known values to show that loading and saving them does not depend
    // on the mobile rows.
    QCOMPARE(m_env.run(QStringLiteral("CREATE TABLE KEEP_WEB AS SELECT * FROM SYS_WEB; DELETE FROM SYS_WEB; "
                                      "UPDATE SYS_CO SET co='保留公司', tel='123'")),
             QStringLiteral("Y"));
    Tvqsys_co w;
    w.InitForm(uiRecord(901));
    QCOMPARE(w.t1->text(), QStringLiteral("保留公司"));
    QCOMPARE(w.M[0]->text(), QString());
    w.ClickOk();
    QCOMPARE(m_env.takeShown(), QStringList());
    QCOMPARE(m_env.scalar(QStringLiteral("SELECT co || '|' || tel FROM SYS_CO")).toString(),
             QStringLiteral("保留公司|123"));
    QCOMPARE(m_env.run(QStringLiteral("INSERT INTO SYS_WEB SELECT * FROM KEEP_WEB; DROP TABLE KEEP_WEB")),
             QStringLiteral("Y"));
    Tvqsys_co again;
    again.InitForm(uiRecord(901));
    QCOMPARE(again.M[0]->text(), QStringLiteral("尺碼1"));
}

void TestSettings::failedSaveKeepsWindow()
{
    // The trigger makes each UPDATE of SYS_CO fail inside the database, so the save gets past the
    // window's own checks and is then rejected.
    QCOMPARE(m_env.run(QStringLiteral("CREATE TRIGGER TR_TEST_CO BEFORE UPDATE ON SYS_CO BEGIN "
                                      "SELECT RAISE(ABORT, 'settings refused'); END")),
             QStringLiteral("Y"));
    Tvqsys_co w;
    w.InitForm(uiRecord(901));
    w.show();
    w.ClickOk();
    const QStringList shown = m_env.takeShown();
    QCOMPARE(shown.size(), 1);
    // Only a part of the message is compared, which leaves room for text added around the
    // trigger's own words.
    QVERIFY2(shown[0].contains(QStringLiteral("settings refused")), qPrintable(shown[0]));
    QVERIFY(w.isVisible());
    QCOMPARE(m_env.run(QStringLiteral("DROP TRIGGER TR_TEST_CO")), QStringLiteral("Y"));
}

void TestSettings::mobileGrid()
{
    Tvqsys_co w;
    w.InitForm(uiRecord(901));
    w.show();
    w.Tabs->setCurrentWidget(w.TabMobileGrid);
    const int rows = m_env.count(QStringLiteral("SELECT COUNT(*) FROM SYS_WEB"));
    QCOMPARE(w.MobileRows->rowCount(), rows);
    QCOMPARE(w.MobileGrid->CellText(0, QStringLiteral("FNAME")), QStringLiteral("進貨明細"));
    QVERIFY(!w.MobileGrid->IsColumnEditable(QStringLiteral("field_name")));
    // The id is taken before the edit, so the final query reads the very record behind grid row 1
    // without relying on row order.
    const int id = w.MobileRows->value(1, QStringLiteral("id")).toInt();
    QAbstractItemModel *m = w.MobileGrid->model();
    QVERIFY(m->setData(m->index(1, w.MobileGrid->ColumnOf(QStringLiteral("field_width"))), 123, Qt::EditRole));
    QVERIFY(m->setData(m->index(1, w.MobileGrid->ColumnOf(QStringLiteral("field_show"))), 0, Qt::EditRole));
    w.Button2->click();
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("5:保存成功! 請刷新手機顯示的頁面查看最終的效果!")});
    QCOMPARE(m_env.scalar(QStringLiteral("SELECT field_width || '|' || field_show FROM SYS_WEB WHERE id=%1").arg(id))
                 .toString(),
             QStringLiteral("123|0"));
    QVERIFY(w.isVisible());   // independent of OK and Cancel
}

void TestSettings::screenshot()
{
    Tvqsys_co w;
    w.InitForm(uiRecord(901));
    w.Tabs->setCurrentWidget(w.TabGeneral);
    w.resize(640, 560);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.grab().save(zarvo::testutil::UiTestEnv::outputFolder() + QStringLiteral("/settings_901.png")));
}

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
