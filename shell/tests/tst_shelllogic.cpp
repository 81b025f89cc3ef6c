// The shell's logic without windows: settings keys and defaults, version text and update
// check, command line and server box, the account-set file, the module menu tree.

#include "shell/accountsets.h"
#include "shell/commandline.h"
#include "shell/menumodel.h"
#include "shell/shellsettings.h"
#include "shell/handover.h"
#include "shell/loginrules.h"
#include "shell/version.h"

#include "common/inifile.h"
#include "platform/kemo/utils.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zarvo::shell;

namespace {

// The file is closed and flushed when the QFile goes out of scope, so a caller can read it back
// straight after the call. QVERIFY returns from the function it stands in, so a failed open ends
// this helper and marks the running test as failed, while the caller's next lines still run.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot named like another
// plus _data supplies its rows. The tests share no members: those that need files make their own
// temporary folder, so they can be run singly or moved about.
class TestShellLogic : public QObject {
    Q_OBJECT

private slots:
    void settingsDefaults();
    void settingsInOtherCases();
    void settingsBadValuesKeepDefaults();
    void startCount_data();
    void startCount();
    void versionText_data();
    void versionText();
    void versionFromFiles();
    void updateCode_data();
    void updateCode();
    void newerVersion_data();
    void newerVersion();
    void commandLine();
    void commandLineNetOnly();
    void serverBox_data();
    void serverBox();
    void accountSetsRoundTrip();
    void accountSetsOtherPackets_data();
    void accountSetsOtherPackets();
    void accountSetsBroken_data();
    void accountSetsBroken();
    void menuHotkeys_data();
    void menuHotkeys();
    void menuTree();
    void menuTreeCycleEnds();
    void updaterReplacement();
    void loginRules();
};

// The folder is empty, so neither file exists and the values below are the built-in ones. A
// missing file must load without an error, since a fresh installation starts that way.
void TestShellLogic::settingsDefaults()
{
    QTemporaryDir dir;
    const ShellSettings s = loadShellSettings(settingsFilePath(dir.path()));
    QCOMPARE(s.appTitle, QStringLiteral("Fenmar軟件"));
    QCOMPARE(s.appIniFile, QStringLiteral("ZARVO"));
    QCOMPARE(s.net, 1);
    QCOMPARE(s.connMode, 0);
    QCOMPARE(s.update, 1);
    QCOMPARE(s.updateYw, QStringLiteral("server"));
    QCOMPARE(s.dataPort, 8601);
    QCOMPARE(s.msgPort, 8602);
    QCOMPARE(s.showNetSet, true);
    QCOMPARE(s.mainSkinQs, 1);
    QCOMPARE(s.hideTest, false);
    QVERIFY(!s.isDebug());
    // The default of appIniFile doubles as the name of the user settings file, which is why a path
    // ending in a bare ZARVO is read here.
    const UserSettings u = loadUserSettings(dir.filePath(QStringLiteral("ZARVO")));
    QCOMPARE(u.user, QStringLiteral("01"));
    QCOMPARE(u.jtId, QStringLiteral("01"));
    QCOMPARE(u.server, QStringLiteral("127.0.0.1"));
    QCOMPARE(u.lcount, 1);
}

void TestShellLogic::settingsInOtherCases()
{
    QTemporaryDir dir;
    // The object stays open while loadShellSettings reads the same path below, so a written value
    // has to be visible to a second reader as soon as writeString returns.
    zarvo::IniFile ini(settingsFilePath(dir.path()));
    // Sections and keys as other programs and people write them.
    QVERIFY(ini.writeString(QStringLiteral("SYS"), QStringLiteral("app_title"),
                            QStringLiteral("測試門市")));
    // SYS, Sys and sys must end up as one section. If the lookup told them apart, the later values
    // would be missed and the defaults would come back.
    QVERIFY(ini.writeString(QStringLiteral("Sys"), QStringLiteral("APP_INIFILE"),
                            QStringLiteral("USER.INI")));
    QVERIFY(ini.writeString(QStringLiteral("sys"), QStringLiteral("debug"), QStringLiteral("846")));
    QVERIFY(ini.writeString(QStringLiteral("SYS"), QStringLiteral("net"), QStringLiteral("0")));
    QVERIFY(ini.writeString(QStringLiteral("SYS"), QStringLiteral("UPDATEYW"),
                            QStringLiteral("abc")));
    QVERIFY(ini.writeString(QStringLiteral("sys"), QStringLiteral("ShowNetSet"),
                            QStringLiteral("0")));
    QVERIFY(ini.writeString(QStringLiteral("LOGIN"), QStringLiteral("dataport"),
                            QStringLiteral("9001")));
    // The value i under this key is what makes resolvesThroughMaker() answer true further down.
    QVERIFY(ini.writeString(QStringLiteral("login"), QStringLiteral("GETIPADD1"),
                            QStringLiteral("i")));
    QVERIFY(ini.writeString(QStringLiteral("Login"), QStringLiteral("HIDETEST"),
                            QStringLiteral("1")));
    const ShellSettings s = loadShellSettings(settingsFilePath(dir.path()));
    QCOMPARE(s.appTitle, QStringLiteral("測試門市"));
    QCOMPARE(s.appIniFile, QStringLiteral("USER.INI"));
    // Debug mode hangs on the exact number: 846 switches it on here, while 845 in the next test
    // leaves it off.
    QVERIFY(s.isDebug());
    QCOMPARE(s.net, 0);
    QCOMPARE(s.updateYw, QStringLiteral("abc"));
    QCOMPARE(s.showNetSet, false);
    QCOMPARE(s.dataPort, 9001);
    QVERIFY(s.resolvesThroughMaker());
    QVERIFY(s.hideTest);
    // The user settings file keeps its name as it stands.
    QCOMPARE(userSettingsFilePath(dir.path(), s.appIniFile), dir.filePath(QStringLiteral("USER.INI")));
}

// A bad value must cost no more than its own key: an unclosed section, letters where a number
// belongs and an empty port each fall back to the default. The length of the byte array is given
// because the junk holds a zero byte, at which an array built from the bare literal would end.
void TestShellLogic::settingsBadValuesKeepDefaults()
{
    QTemporaryDir dir;
    // A file that is no INI file at all, with binary junk and half lines.
    writeFile(settingsFilePath(dir.path()),
              QByteArray("\xff\xfe\x00garbage\n[sys\nNET=abc\n[Login]\nDATAPORT=\nMSGPORT=x1\n"
                         "[sys]\nDEBUG=845\nupdate=yes\n",
                         70));
    const ShellSettings s = loadShellSettings(settingsFilePath(dir.path()));
    QCOMPARE(s.net, 1);
    // DATAPORT is present but empty and MSGPORT is x1. Neither may turn into port 0, so both
    // defaults must survive.
    QCOMPARE(s.dataPort, 8601);
    QCOMPARE(s.msgPort, 8602);
    QVERIFY(!s.isDebug());
    QCOMPARE(s.update, 1);
}

// The column read is the count this start works with, and written is what the file holds
// afterwards for the next start.
void TestShellLogic::startCount_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("read");
    QTest::addColumn<int>("written");
    // A null QString stands for no file at all. It is not the same as an empty text, which would
    // write a file with an empty LCOUNT.
    QTest::newRow("missing") << QString() << 1 << 2;
    QTest::newRow("zero") << "0" << 1 << 2;
    // A count below 1 is treated like a missing one: -3 is read as 1, and 2 is stored rather than
    // -2.
    QTest::newRow("negative") << "-3" << 1 << 2;
    QTest::newRow("seven") << "7" << 7 << 8;
    QTest::newRow("not a number") << "x" << 1 << 2;
}

// bumpStartCount reads and advances in one call: with 7 in the file it returns 7 and leaves 8
// behind. Calling it twice for one start would therefore count two.
void TestShellLogic::startCount()
{
    QFETCH(QString, stored);
    QFETCH(int, read);
    QFETCH(int, written);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZARVO"));
    // isNull and not isEmpty, to match the row that wants the file to be absent.
    if (!stored.isNull())
        writeFile(path, "[Login]\nLCOUNT=" + stored.toLatin1() + "\nuser=07\n");
    QCOMPARE(bumpStartCount(path), read);
    zarvo::IniFile ini(path);
    // The key is read back in lower case although the file was written with LCOUNT, so the bump
    // must have updated the existing entry or one that is found in its place.
    QCOMPARE(ini.readInteger(QStringLiteral("login"), QStringLiteral("lcount")), written);
    // The bump rewrites a file that also holds the user's last choice, so the neighbouring key has
    // to come through unchanged.
    if (!stored.isNull())
        QCOMPARE(loadUserSettings(path).user, QStringLiteral("07"));
}

// The part before the point is the sum divided by 100. The part after it is the second and third
// character of the sum's decimal text, not the remainder: 253 gives 2 and 53.
void TestShellLogic::versionText_data()
{
    QTest::addColumn<qint64>("sum");
    QTest::addColumn<QString>("text");
    QTest::newRow("253") << qint64(253) << "2.53";
    // This row tells the rule from a plain division: 1234 gives 12, then characters two and three,
    // which are 23. Dividing would give 12.34.
    QTest::newRow("1234") << qint64(1234) << "12.23";
    QTest::newRow("99") << qint64(99) << "0.9";
    // A one-digit sum has no second character, so the text ends in the bare point. The update
    // check compares such texts as they are, so no zeros may be filled in.
    QTest::newRow("5") << qint64(5) << "0.";
    QTest::newRow("100") << qint64(100) << "1.00";
    QTest::newRow("0") << qint64(0) << "0.";
    // A negative sum gives no version text at all, unlike 0, which still gives a text.
    QTest::newRow("negative") << qint64(-1) << "";
}

void TestShellLogic::versionText()
{
    QFETCH(qint64, sum);
    QFETCH(QString, text);
    QCOMPARE(versionTextFromSum(sum), text);
}

// The sum runs over a fixed list of names, and files that are not there add nothing, so an empty
// folder has the same text as the sum 0.
void TestShellLogic::versionFromFiles()
{
    QCOMPARE(versionFiles().size(), 22);
    QCOMPARE(versionFiles().first(), QStringLiteral("zarvoc"));
    QTemporaryDir dir;
    QCOMPARE(computeVersionText(dir.path()), QStringLiteral("0."));
    // Three of these names are on the list and unrelated.so is not. They hold the same single
    // byte, so the value of one file can stand for the others.
    for (const char *name : {"zarvoc", "zarvores.dll", "libVQ100.so", "unrelated.so"})
        writeFile(dir.filePath(QLatin1String(name)), "x");
    const int each = getfilever(dir.filePath(QStringLiteral("zarvoc")));
    // With a value of 0 the last comparison would hold whatever was counted, so this has to be
    // checked first.
    QVERIFY(each > 0);
    // The factor is 3 and not 4, which shows that the unlisted library was left out of the sum.
    QCOMPARE(computeVersionText(dir.path()), versionTextFromSum(3 * each));
}

// The word server passes through in either language. Other settings, the empty one included, give
// 3, or 13 when the language flag is set.
void TestShellLogic::updateCode_data()
{
    QTest::addColumn<QString>("updateYw");
    QTest::addColumn<bool>("otherLanguage");
    QTest::addColumn<QString>("code");
    QTest::newRow("server") << "server" << false << "server";
    QTest::newRow("server, other language") << "server" << true << "server";
    QTest::newRow("abc on 2052") << "abc" << false << "3";
    QTest::newRow("abc otherwise") << "abc" << true << "13";
    QTest::newRow("empty") << "" << false << "3";
    // The setting is compared as it stands.
    QTest::newRow("SERVER") << "SERVER" << false << "3";
}

void TestShellLogic::updateCode()
{
    QFETCH(QString, updateYw);
    QFETCH(bool, otherLanguage);
    QFETCH(QString, code);
    // The full qualification is needed: inside this class the plain name updateCode finds the test
    // slot and not the function under test.
    QCOMPARE(zarvo::shell::updateCode(updateYw, otherLanguage), code);
}

// The version is the part of the answer before the first semicolon, or the whole answer when there
// is none. What follows it plays no part in the comparison.
void TestShellLogic::newerVersion_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("newer");
    QTest::newRow("newer with rest") << "2.54;http://x;" << "2.53" << true;
    QTest::newRow("equal") << "2.53;x" << "2.53" << false;
    QTest::newRow("older") << "2.52;x" << "2.53" << false;
    QTest::newRow("no semicolon, newer") << "3.00" << "2.53" << true;
    QTest::newRow("no semicolon, equal") << "2.53" << "2.53" << false;
    // The texts are compared character by character, so 10.00 counts as older than 9.00 because 1
    // sorts before 9. Comparing numbers instead would change the outcome of this row.
    QTest::newRow("text order, not number order") << "10.00" << "9.00" << false;
    // An empty answer sorts before every version, so a server that says nothing never sets off an
    // update.
    QTest::newRow("empty answer") << "" << "2.53" << false;
}

void TestShellLogic::newerVersion()
{
    QFETCH(QString, answer);
    QFETCH(QString, version);
    QFETCH(bool, newer);
    QCOMPARE(isNewerVersion(answer, version), newer);
}

void TestShellLogic::commandLine()
{
    // Item 0 is the program's name and is skipped. The last argument has a blank at both ends to
    // show that arguments are trimmed, and the values come back in upper case.
    const CommandLine line = parseCommandLine({QStringLiteral("zarvoc"), QStringLiteral("-NET=0"),
                                               QStringLiteral("-IP=srv"), QStringLiteral("-DB=shop"),
                                               QStringLiteral(" -CAPTION=Branch ")});
    QCOMPARE(line.server, QStringLiteral("SRV"));
    // net is optional so that an absent switch can be told from -NET=0. It must be known to hold a
    // value before it is dereferenced.
    QVERIFY(line.net.has_value());
    QCOMPARE(*line.net, false);
    QCOMPARE(line.dbName, QStringLiteral("SHOP"));
    QCOMPARE(line.caption, QStringLiteral("BRANCH"));
    // Only arguments 1 to 4 count.
    const CommandLine fifth = parseCommandLine({QStringLiteral("zarvoc"), QStringLiteral("a"),
                                                QStringLiteral("b"), QStringLiteral("c"),
                                                QStringLiteral("d"), QStringLiteral("-DB=x")});
    QVERIFY(fifth.dbName.isEmpty());
}

// The switch is recognised in lower case too, but its value must be 0 or 1. Anything else leaves
// net unset, so that the stored setting is not overruled by a typing error.
void TestShellLogic::commandLineNetOnly()
{
    QCOMPARE(*parseCommandLine({QStringLiteral("p"), QStringLiteral("-net=1")}).net, true);
    QVERIFY(!parseCommandLine({QStringLiteral("p"), QStringLiteral("-NET=2")}).net.has_value());
    QVERIFY(!parseCommandLine({QStringLiteral("p"), QStringLiteral("-NET=")}).net.has_value());
    QVERIFY(!parseCommandLine({QStringLiteral("p")}).net.has_value());
}

// A port out of range or not a number is dropped without rejecting the input: the host is kept and
// the port stays unset. The 1 after the comma is a mark for the single machine and is not returned
// as a port.
void TestShellLogic::serverBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");   // 0: none
    QTest::newRow("port") << "10.0.0.5,9001" << false << "10.0.0.5" << 9001;
    QTest::newRow("low port ignored") << "10.0.0.5,80" << false << "10.0.0.5" << 0;
    QTest::newRow("single machine") << "10.0.0.5,1" << true << "10.0.0.5" << 0;
    QTest::newRow("any text ending ,1") << "shop-server,1" << true << "shop-server" << 0;
    QTest::newRow("no number") << "srv,abc" << false << "srv" << 0;
    QTest::newRow("host alone") << "srv" << false << "srv" << 0;
    QTest::newRow("port too large") << "srv,70000" << false << "srv" << 0;
}

// The same texts go through both parsers, because the log-in box and the command line read the
// comma differently.
void TestShellLogic::serverBox()
{
    QFETCH(QString, text);
    QFETCH(bool, single);
    QFETCH(QString, host);
    QFETCH(int, port);
    const ServerTarget target = parseServerBox(text);
    QCOMPARE(target.singleMachine, single);
    QCOMPARE(target.host, host);
    // The port is an optional. 0 serves as the table's word for none, which no accepted port can
    // be mistaken for.
    QCOMPARE(target.port.value_or(0), port);
    QVERIFY(target.resolve);
    // From the command line a port leaves the host unresolved, and ",1" is just a port.
    const ServerTarget line = parseCommandLineServer(text);
    QCOMPARE(line.singleMachine, false);
    // The comma alone decides, whether or not a usable port follows: srv is resolved, while
    // srv,abc is taken as it stands although it yields no port in the box.
    QCOMPARE(line.resolve, !text.contains(QLatin1Char(',')));
}

// The second entry's name holds quotes, angle brackets and an ampersand, which must be escaped
// inside an XML attribute. Without that the file could not be read back.
void TestShellLogic::accountSetsRoundTrip()
{
    QTemporaryDir dir;
    const QString path = accountSetFilePath(dir.path());
    const QVector<AccountSetEntry> written = {
        {QStringLiteral("01"), QStringLiteral("演示帳套"), QStringLiteral("DEMO"),
         QStringLiteral("3"), QStringLiteral("255")},
        {QStringLiteral("02"), QStringLiteral("測試 \"帳套\" <&>"), QStringLiteral("TEST"),
         QStringLiteral("3"), QStringLiteral("0")}};
    QString error;
    QVERIFY2(writeAccountSets(path, written, &error), qPrintable(error));
    QVector<AccountSetEntry> read;
    QVERIFY2(readAccountSets(path, &read, &error), qPrintable(error));
    QCOMPARE(read.size(), 2);
    QCOMPARE(read.at(1).name, written.at(1).name);
    QCOMPARE(read.at(0).databaseName, QStringLiteral("DEMO"));
    QCOMPARE(read.at(0).edition, QStringLiteral("3"));
    QCOMPARE(accountSetColour(read.at(0).version), QColor(Qt::red));   // 255 is red
    // The text is a number with red in the lowest byte and blue in the third: 16711680 is 255
    // times 65536, hence pure blue. The order is the reverse of the usual RGB value, so it cannot
    // be passed to QColor as it is.
    QCOMPARE(accountSetColour(QStringLiteral("16711680")), QColor(Qt::blue));
    QCOMPARE(accountSetColour(QStringLiteral("x")), QColor(Qt::black));
}

// Both rows must give the same entry, so the test below needs no column for the expected values.
// Attribute names are matched in any case, and unknown ones are passed over.
void TestShellLogic::accountSetsOtherPackets_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A packet as the client dataset writes it: other column cases, row states, extra columns.
    QTest::newRow("utf-8 declared")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                      "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                      "<FIELD attrname=\"jt_id\" fieldtype=\"string\" WIDTH=\"2\"/>"
                      "<FIELD attrname=\"jt_name\" fieldtype=\"string\" WIDTH=\"40\"/>"
                      "</FIELDS><PARAMS LCID=\"1028\"/></METADATA><ROWDATA>"
                      "<ROW RowState=\"4\" jt_id=\"01\" jt_name=\"總店帳套\" JT_DATABASENAME=\"ZARVO\" "
                      "JT_T=\"3\" JT_VER=\"0\" extra=\"x\"/></ROWDATA></DATAPACKET>");
    // The same without a declared encoding, in code page 950 (總店帳套).
    QTest::newRow("code page 950")
        << QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\">"
                      "<METADATA><FIELDS/></METADATA><ROWDATA><ROW JT_ID=\"01\" JT_NAME=\""
                      "\xc1\x60\xa9\xb1\xb1\x62\xae\x4d"
                      "\" jt_databasename=\"ZARVO\" jt_t=\"3\" jt_ver=\"0\"/></ROWDATA>"
                      "</DATAPACKET>");
}

// The name comes out right only if the encoding was recognised. The undeclared packet is not valid
// UTF-8, which XML assumes by default, so the reader has to fall back to the code page.
void TestShellLogic::accountSetsOtherPackets()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sys_login.xml"));
    writeFile(path, bytes);
    QVector<AccountSetEntry> read;
    QString error;
    QVERIFY2(readAccountSets(path, &read, &error), qPrintable(error));
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.at(0).id, QStringLiteral("01"));
    QCOMPARE(read.at(0).name, QStringLiteral("總店帳套"));
    QCOMPARE(read.at(0).databaseName, QStringLiteral("ZARVO"));
    QCOMPARE(read.at(0).edition, QStringLiteral("3"));
}

// The first two rows hold the same empty bytes, and the column create tells a missing file from
// one of zero length.
void TestShellLogic::accountSetsBroken_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("create");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("cut short") << QByteArray("<?xml version=\"1.0\"?><DATAPACKET><ROWDATA><ROW JT_ID=")
                               << true;
    QTest::newRow("other xml") << QByteArray("<html><body>x</body></html>") << true;
    // The length 4 is needed because the bytes begin with a zero; without it the array would be
    // empty and repeat the row above.
    QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff", 4) << true;
}

// A failed read keeps three promises: it returns false, hands over no entries, and leaves a text
// the user can be shown. Well-formed XML of another kind counts as failed too.
void TestShellLogic::accountSetsBroken()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, create);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sys_login.xml"));
    if (create)
        writeFile(path, bytes);
    QVector<AccountSetEntry> read;
    QString error;
    QVERIFY(!readAccountSets(path, &read, &error));
    QVERIFY(read.isEmpty());
    QVERIFY(!error.isEmpty());
}

// From 10 on the key is the character with the code n + 55: 10 gives 65, the letter A, and 35
// gives Z. There is no stop after Z, so 36 gives the next character, a bracket.
void TestShellLogic::menuHotkeys_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("key");
    QTest::newRow("1") << 1 << "1";
    QTest::newRow("9") << 9 << "9";
    QTest::newRow("10") << 10 << "A";
    QTest::newRow("11") << 11 << "B";
    QTest::newRow("35") << 35 << "Z";
    QTest::newRow("36") << 36 << "[";
}

void TestShellLogic::menuHotkeys()
{
    QFETCH(int, n);
    QFETCH(QString, key);
    QCOMPARE(MenuHotkey(n), key);
}

void TestShellLogic::menuTree()
{
    // The first two fields are the row's id and its parent's id, and the parent 0 marks the top
    // level. The fourth field stays empty in this table.
    QVector<ModuleRow> rows = {{"1", "0", "基本資料", ""}, {"2", "0", "進銷存", ""}};
    // Ten children under one parent with a separator in between; one grandchild.
    for (int i = 0; i < 10; ++i) {
        rows.append({QString::number(101 + i), "1", QStringLiteral("模塊%1").arg(i), ""});
        // The separator goes in after the fifth child. It is known by its caption, a dash with
        // blanks around it, and not by its id.
        if (i == 4)
            rows.append({"199", "1", " - ", ""});
    }
    rows.append({"201", "2", "採購", ""});
    rows.append({"202", "201", "進貨單", ""});
    // The top level carries its key in brackets after the caption, while the levels below put a
    // letter in front.
    const QVector<MenuNode> tree = buildMenuTree(rows);
    QCOMPARE(tree.size(), 2);
    QCOMPARE(tree.at(0).caption, QStringLiteral("基本資料(&1)"));
    QCOMPARE(tree.at(1).caption, QStringLiteral("進銷存(&2)"));
    const QVector<MenuNode> &children = tree.at(0).children;
    QCOMPARE(children.size(), 11);
    QString letters;
    for (const MenuNode &node : children) {
        // For a caption such as &A the letter stands at index 1, behind the ampersand. Separators
        // have no letter and are noted as a dash.
        if (node.separator)
            letters += QLatin1Char('-');
        else
            letters += node.caption.mid(1, 1);
    }
    // The dash stands between E and F, so a separator takes a place in the list but uses up no
    // letter.
    QCOMPARE(letters, QStringLiteral("ABCDE-FGHIJ"));
    QCOMPARE(children.at(0).caption, QStringLiteral("&A 模塊0"));
    QCOMPARE(children.at(0).buttonText, QStringLiteral("A 模塊0"));
    QCOMPARE(children.at(0).modId, QStringLiteral("101"));
    // Every level counts from A again.
    QCOMPARE(tree.at(1).children.at(0).children.at(0).caption, QStringLiteral("&A 進貨單"));
}

// Building starts from parent 0. Row 1 leads to 2, and 2 leads back to 1, where the descent has to
// stop. Row 3 is its own parent and is never reached from the top, so it does not appear.
void TestShellLogic::menuTreeCycleEnds()
{
    // A module table whose rows point at each other must not hang the menu.
    const QVector<ModuleRow> rows = {{"1", "0", "甲", ""}, {"2", "1", "乙", ""},
                                     {"1", "2", "甲again", ""}, {"3", "3", "self", ""}};
    const QVector<MenuNode> tree = buildMenuTree(rows);
    QCOMPARE(tree.size(), 1);
    QCOMPARE(tree.at(0).children.size(), 1);
}

// A delivered updater lies beside the old one under a temporary name and takes its place here.
// True means that nothing went wrong, so it is also the answer when there was nothing to replace.
void TestShellLogic::updaterReplacement()
{
    QTemporaryDir dir;
    QVERIFY(replaceUpdater(dir.path()));   // nothing delivered: nothing happens
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("zarvou"))));
    writeFile(dir.filePath(QStringLiteral("zarvou")), "old");
    writeFile(dir.filePath(QStringLiteral("zarvoutmp")), "new updater");
    QVERIFY(replaceUpdater(dir.path()));
    QFile updater(dir.filePath(QStringLiteral("zarvou")));
    QVERIFY(updater.open(QIODevice::ReadOnly));
    QCOMPARE(updater.readAll(), QByteArray("new updater"));
    // The temporary file has to be gone, or the next start would take it for a new delivery.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("zarvoutmp"))));
    // With no updater there is nothing to start: the shell goes on.
    QTemporaryDir empty;
    QVERIFY(!startUpdater(empty.path(), QStringLiteral("server")));
}

// The number format keeps its point even without decimals, and a negative count is treated as 0.
void TestShellLogic::loginRules()
{
    QCOMPARE(numberFormat(2), QStringLiteral("0.00"));
    QCOMPARE(numberFormat(0), QStringLiteral("0."));
    QCOMPARE(numberFormat(-4), QStringLiteral("0."));
    // The state is 1 when the flag is off and the edition is 3 or 6. The flag turns it to 0 in
    // edition 3, and edition 1 gives 0 even without the flag.
    QCOMPARE(newDocumentState(false, QStringLiteral("3")), QStringLiteral("1"));
    QCOMPARE(newDocumentState(true, QStringLiteral("3")), QStringLiteral("0"));
    QCOMPARE(newDocumentState(false, QStringLiteral("1")), QStringLiteral("0"));
    QCOMPARE(newDocumentState(false, QStringLiteral("6")), QStringLiteral("1"));
}

// The include below brings in the meta-object code. It is needed here because the class with
// Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestShellLogic)
#include "tst_shelllogic.moc"
