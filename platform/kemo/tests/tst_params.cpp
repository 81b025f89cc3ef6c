// The company parameter list: splitting, padding and the rules of every global.
#include "platform/kemo/globals.h"
#include "platform/kemo/params.h"

#include <QtTest>

using zarvo::CompanyParams;

namespace {

// A list of 38 items as the settings window writes it, with `changes` applied (item -> text).
QString paramList(const QMap<int, QString> &changes)
{
    // Items are numbered from 0, so a key outside 0 to 37 has no effect.
    QStringList items;
    for (int i = 0; i < 38; ++i)
        items << changes.value(i, QStringLiteral("1"));
    // Nothing is quoted here: a text holding a comma, blank or quote must bring its own quotes, as
    // the quoted blank row of malformedItem2_data does. An empty text gives an empty item, which
    // is not the same as a missing one.
    return items.join(',');
}

} // namespace

// QtTest runs these slots in declaration order and repeats a slot for each row of its _data
// partner. LoadParams writes process-wide globals that outlive a slot, so each slot calling it
// sets up the state it checks.
class TestParams : public QObject {
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void rules_data();
    void rules();
    void malformedItem2_data();
    void malformedItem2();
    void loadParamsStoresGlobals();
    void anyTextParsesOrRefusesClearly();
};

void TestParams::split_data()
{
    QTest::addColumn<QString>("param");
    QTest::addColumn<QStringList>("head");   // the first items
    // A missing item reads "1" while an empty one stays empty, so "4," gives "4", "", and only
    // then "1".
    QTest::newRow("empty") << "" << QStringList{"1", "1"};
    QTest::newRow("plain") << "0,1,8" << QStringList{"0", "1", "8", "1"};
    QTest::newRow("empty items kept") << "0,,5" << QStringList{"0", "", "5", "1"};
    // A blank separates like a comma, but one that follows a comma is swallowed: "0, 7" is two
    // items, with no empty one between them.
    QTest::newRow("blank separates") << "0 7,2" << QStringList{"0", "7", "2"};
    QTest::newRow("blank after comma") << "0, 7" << QStringList{"0", "7", "1"};
    QTest::newRow("quotes group") << "\"a b\",\"x,y\",3" << QStringList{"a b", "x,y", "3"};
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\",2" << QStringList{"say \"hi\"", "2"};
    QTest::newRow("trailing comma") << "4," << QStringList{"4", "", "1"};
}

void TestParams::split()
{
    QFETCH(QString, param);
    QFETCH(QStringList, head);
    // No sample comes near 50 items, so the last one must be padding, and comparing it shows that
    // the padding runs to the end.
    const QStringList items = zarvo::splitParamItems(param, 50);
    QCOMPARE(items.size(), 50);
    QCOMPARE(items.mid(0, head.size()), head);
    QCOMPARE(items.last(), QStringLiteral("1"));
}

void TestParams::rules_data()
{
    QTest::addColumn<QString>("param");
    QTest::addColumn<bool>("singleMachine");
    QTest::addColumn<QString>("global");
    QTest::addColumn<QVariant>("expected");

    // Keeps the cells in column order and turns the global's name into the QString its column is
    // declared with; QFETCH needs the exact column type.
    auto row = [](const char *name, const QString &param, bool single, const char *global,
                  const QVariant &expected) {
        QTest::newRow(name) << param << single << QString::fromLatin1(global) << expected;
    };
    // An empty list: fifty "1" items.
    row("empty GPARAM2", "", true, "GPARAM2", 6);
    row("empty GPARAM6", "", true, "GPARAM6", 4);
    row("empty GPARAM29", "", true, "GPARAM29", 0);
    row("empty GPARAM26", "", true, "GPARAM26", "SJ");
    row("empty GPARAM24", "", true, "GPARAM24", false);
    row("empty GPARAM19", "", true, "GPARAM19", 1);
    row("empty GPARAM20", "", true, "GPARAM20", 1);
    row("empty GPARAM23", "", true, "GPARAM23", "1");
    row("empty GPARAM11", "", true, "GPARAM11", "1");
    row("empty GKH1", "", true, "GKH1", true);
    row("empty GKH4_4", "", true, "GKH4_4", true);
    row("empty G_CHECKDATE", "", true, "G_CHECKDATE", true);
    row("empty GPARAM28", "", true, "GPARAM28", false);
    // Items changed one at a time.
    row("item 2 empty", paramList({{2, ""}}), true, "GPARAM2", 6);
    row("item 2 = 8", paramList({{2, "8"}}), true, "GPARAM2", 8);
    row("item 0 = 0", paramList({{0, "0"}}), true, "GPARAM0", false);
    row("item 14 = 0", paramList({{14, "0"}}), true, "GPARAM5", false);
    row("item 17 = 0", paramList({{17, "0"}}), true, "GPARAM7", false);
    // Item 15 switches GPARAM6 and item 16 gives its value. With 15 at "0" the result is 0 even
    // though item 16 holds 6; with 15 at "1", a 2 is raised to 4, 7 is kept and "x" falls back to
    // 4.
    row("item 15 = 0", paramList({{15, "0"}, {16, "6"}}), true, "GPARAM6", 0);
    row("item 16 = 2", paramList({{15, "1"}, {16, "2"}}), true, "GPARAM6", 4);
    row("item 16 = 7", paramList({{15, "1"}, {16, "7"}}), true, "GPARAM6", 7);
    row("item 16 = x", paramList({{15, "1"}, {16, "x"}}), true, "GPARAM6", 4);
    // Item 26 feeds two globals: "1" gives false and "SJ", "2" gives true and "PFJ".
    row("item 26 = 2", paramList({{26, "2"}}), true, "GPARAM24", true);
    row("item 26 = 2 price", paramList({{26, "2"}}), true, "GPARAM26", "PFJ");
    row("item 25 = 0", paramList({{25, "0"}}), true, "GPARAM25", false);
    // This flag is inverted: "0" turns GPARAM28 on and "1" turns it off.
    row("item 28 = 0", paramList({{28, "0"}}), true, "GPARAM28", true);
    // Both "0" and "1" give 0 here. Other values have a floor of 4, so 3 becomes 4 and 8 stays,
    // and text that is no number gives 4.
    row("item 29 = 0", paramList({{29, "0"}}), true, "GPARAM29", 0);
    row("item 29 = 8", paramList({{29, "8"}}), true, "GPARAM29", 8);
    row("item 29 = 3", paramList({{29, "3"}}), true, "GPARAM29", 4);
    row("item 29 = x", paramList({{29, "x"}}), true, "GPARAM29", 4);
    row("item 18 = 2", paramList({{18, "2"}}), true, "GPARAM19", 2);
    row("item 18 = x", paramList({{18, "x"}}), true, "GPARAM19", 1);
    row("item 19 = 3", paramList({{19, "3"}}), true, "GPARAM20", 3);
    // The same "0" switches the date check off only for a single machine; on a network it stays
    // on.
    row("item 20 = 0 single", paramList({{20, "0"}}), true, "G_CHECKDATE", false);
    row("item 20 = 0 network", paramList({{20, "0"}}), false, "G_CHECKDATE", true);
    row("item 21 = 0", paramList({{21, "0"}}), true, "GPARAM22", false);
    row("item 22 text", paramList({{22, "abc"}}), true, "GPARAM23", "abc");
    row("item 30 = 0", paramList({{30, "0"}}), true, "GKH1", false);
    row("item 34 = 0", paramList({{34, "0"}}), true, "GKH4_2", false);
    row("item 37 text", paramList({{37, "2"}}), true, "GPARAM11", "2");
}

void TestParams::rules()
{
    QFETCH(QString, param);
    QFETCH(bool, singleMachine);
    QFETCH(QString, global);
    QFETCH(QVariant, expected);

    // LoadParams takes no machine flag as an argument, so g_net must be set before the call for
    // the item 20 rows to differ.
    g_net() = singleMachine;
    LoadParams(param);
    const QMap<QString, QVariant> globals{
        {"GPARAM0", GPARAM0()},   {"GPARAM2", GPARAM2()},   {"GPARAM5", GPARAM5()},
        {"GPARAM6", GPARAM6()},   {"GPARAM7", GPARAM7()},   {"GPARAM11", GPARAM11()},
        {"GPARAM19", GPARAM19()}, {"GPARAM20", GPARAM20()}, {"GPARAM22", GPARAM22()},
        {"GPARAM23", GPARAM23()}, {"GPARAM24", GPARAM24()}, {"GPARAM25", GPARAM25()},
        {"GPARAM26", GPARAM26()}, {"GPARAM28", GPARAM28()}, {"GPARAM29", GPARAM29()},
        {"G_CHECKDATE", G_CHECKDATE()}, {"GKH1", GKH1()}, {"GKH4_2", GKH4_2()},
        {"GKH4_4", GKH4_4()},
    };
    // An unknown name would otherwise read as an empty value and fail with a puzzling comparison;
    // this reports the name itself.
    QVERIFY2(globals.contains(global), qPrintable(global));
    // Comparing as text lets one column hold bools, numbers and strings. A bool becomes "true" or
    // "false", so it can't pass for the string "1".
    QCOMPARE(globals.value(global).toString(), expected.toString());
}

void TestParams::malformedItem2_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("letters") << "abc";
    QTest::newRow("decimal") << "6.5";
    QTest::newRow("quoted blank") << "\" \"";
}

// Item 2 is strict where items 16, 18 and 29 fall back to a default: text that is no whole number
// is refused. An empty item 2 is still accepted and gives 6.
void TestParams::malformedItem2()
{
    QFETCH(QString, item);
    LoadParams(QString());
    // The list below holds "1" for item 0, which would make GPARAM0 true. Finding it still false
    // shows that a refused list stores nothing, not even the items ahead of the bad one.
    GPARAM0() = false;   // must stay as it is
    bool thrown = false;
    try {
        LoadParams(paramList({{0, "1"}, {2, item}}));
    } catch (const zarvo::ParamError &e) {
        thrown = true;
        QVERIFY(e.message().contains(QStringLiteral("第2項")));
    }
    QVERIFY(thrown);
    QCOMPARE(GPARAM0(), false);
}

void TestParams::loadParamsStoresGlobals()
{
    // A full list as the settings window writes it moves every global at once.
    QStringList items;
    // "0" is used instead of the padding value "1", so an item that was skipped and padded would
    // show up in the checks.
    for (int i = 0; i < 38; ++i)
        items << "0";
    items[2] = "7";
    items[15] = "1";
    items[16] = "5";
    items[18] = "2";
    items[19] = "3";
    items[29] = "6";
    items[22] = "X";
    items[37] = "2";
    g_net() = true;
    LoadParams(items.join(','));
    QCOMPARE(GPARAM0(), false);
    QCOMPARE(GPARAM2(), 7);
    QCOMPARE(GPARAM6(), 5);
    QCOMPARE(GPARAM19(), 2);
    QCOMPARE(GPARAM20(), 3);
    QCOMPARE(GPARAM29(), 6);
    // Item 26 is "0" here, which gives "PFJ" just as "2" does.
    QCOMPARE(GPARAM26(), QStringLiteral("PFJ"));
    QCOMPARE(GPARAM28(), true);
    QCOMPARE(G_CHECKDATE(), false);
    QCOMPARE(GKH3(), false);
    QCOMPARE(GPARAM23(), QStringLiteral("X"));
    QCOMPARE(GPARAM11(), QStringLiteral("2"));
    // Items 38 to 49 are padded with "1" and read by nobody; GKH flags come from 30-36 ("0").
    QCOMPARE(GKH4_1(), false);
}

// The fixed seed makes the 5000 texts the same on each run, so a failure can be repeated. An
// exception of another type passes the catch below and fails the test.
void TestParams::anyTextParsesOrRefusesClearly()
{
    // Whatever the settings row holds: parsed, or refused with ParamError; never anything else.
    QRandomGenerator rng(4170);
    // The alphabet mixes digits with separators, quotes, signs and a non-Latin character, so
    // unclosed quotes and odd items turn up often.
    const QString alphabet = QStringLiteral("01234567 ,\"x-.\t\u4e2d");
    for (int i = 0; i < 5000; ++i) {
        QString text;
        const int n = rng.bounded(120);
        for (int k = 0; k < n; ++k)
            text += alphabet.at(rng.bounded(alphabet.size()));
        try {
            const CompanyParams p = zarvo::parseCompanyParams(text, true);
            // These ranges restate the rules table: 0 means off, and a value in use is at least 4.
            QVERIFY(p.p6 == 0 || p.p6 >= 4);
            QVERIFY(p.p29 == 0 || p.p29 >= 4);
        } catch (const zarvo::ParamError &e) {
            QVERIFY(!e.message().isEmpty());
        }
    }
}

// A core application is enough here, as no widget is created.
QTEST_GUILESS_MAIN(TestParams)
#include "tst_params.moc"
