// Text and number utilities: pinyin initials, conditions and quoting, money rounding, MD5,
// code/name parts, the exact decimal behind sums and rounding.
#include "platform/kemo/decimal.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"

#include "common/dispinfo.h"
#include "common/silentabort.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using zarvo::Decimal;

// Slots run in declaration order within one process. The message box handler and the server clock
// offset are global state, so the slots that set them also reset them.
class TestUtils : public QObject {
    Q_OBJECT
private slots:
    void getPY_data();
    void getPY();
    void condition_data();
    void condition();
    void quoting();
    void convertmon_data();
    void convertmon();
    void decimalSumsExactly();
    void decimalFromDoubleMatchesShortestText();
    void decimalParse_data();
    void decimalParse();
    void md5();
    void codeAndName_data();
    void codeAndName();
    void getno_data();
    void getno();
    void checkTexts_data();
    void checkTexts();
    void dailyLog();
    void identifiers();
    void checksShowAndAbort_data();
    void checksShowAndAbort();
    void serverClock();
    void rightsScopes();
};

void TestUtils::getPY_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    // Traditional and simplified forms of the same name must give the same initials, so a search
    // by initials finds either spelling.
    QTest::newRow("traditional") << QStringLiteral("樣品上衣") << "YPSY";
    QTest::newRow("simplified") << QStringLiteral("样品上衣") << "YPSY";
    QTest::newRow("blanks around") << QStringLiteral("  總倉 ") << "ZC";
    QTest::newRow("blank inside dropped") << QStringLiteral("門 市") << "MS";
    // Latin letters are raised to upper case and digits kept, full-width forms are folded to plain
    // ASCII first, and blanks and punctuation vanish.
    QTest::newRow("mixed latin") << QStringLiteral("Nike運動鞋 42") << "NIKEYDX42";
    // The reading starts with a toned vowel. In the table generator its UTF-8 bytes C3 A0 give (3
    // << 6) | 0x20 = 0xE0, which folds to A.
    QTest::newRow("vowel initial") << QStringLiteral("愛") << "A";
    QTest::newRow("full-width latin") << QStringLiteral("ＡＢ１褲") << "AB1K";
    QTest::newRow("punctuation dropped") << QStringLiteral("黑-白(大)") << "HBD";
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("only blanks") << QStringLiteral("   ") << QString();
}

void TestUtils::getPY()
{
    QFETCH(QString, name);
    QFETCH(QString, initials);
    QCOMPARE(GetPY(name), initials);
}

void TestUtils::condition_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("after");
    // Condition_t extends the condition in place. It adds " and " only when something is already
    // there, and trims the value, so " 01 " is compared as '01'.
    QTest::newRow("first equality") << "" << "=" << "A100" << "D1800.K_ID='A100'";
    QTest::newRow("joined with and") << "X=1" << "=" << " 01 " << "X=1 and D1800.K_ID='01'";
    QTest::newRow("like") << "" << "LIKE" << "A1" << "D1800.K_ID LIKE '%A1%'";
    QTest::newRow("like lower case") << "" << "like" << "A1" << "D1800.K_ID LIKE '%A1%'";
    // An empty or all-blank value adds no condition at all, so a search field left empty does not
    // narrow the result.
    QTest::newRow("empty skipped") << "X=1" << "=" << "" << "X=1";
    QTest::newRow("blank skipped") << "" << "LIKE" << "   " << "";
    QTest::newRow("embedded quote") << "" << "=" << "O'Neil" << "D1800.K_ID='O''Neil'";
    QTest::newRow("quote in like") << "" << "LIKE" << "a'b" << "D1800.K_ID LIKE '%a''b%'";
    // All four quotes in the value are doubled, so the SQL literal ends only at the closing quote
    // that Condition_t adds, and the OR remains part of the text.
    QTest::newRow("injection stays literal")
        << "" << "=" << "x' OR '1'='1" << "D1800.K_ID='x'' OR ''1''=''1'";
}

void TestUtils::condition()
{
    QFETCH(QString, before);
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(QString, after);
    QString cond = before;
    Condition_t(cond, op, QStringLiteral("D1800.K_ID"), value);
    QCOMPARE(cond, after);
}

void TestUtils::quoting()
{
    QCOMPARE(zarvo::quoted(QString()), QStringLiteral("''"));
    QCOMPARE(zarvo::quoted(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    // Each of the two inner quotes becomes two, and the outer pair is added afterwards: 2 * 2 + 2
    // = 6. escapeQuotes does the doubling without the outer pair.
    QCOMPARE(zarvo::quoted(QStringLiteral("''")), QStringLiteral("''''''"));
    QCOMPARE(zarvo::escapeQuotes(QStringLiteral("a'b'c")), QStringLiteral("a''b''c"));
}

void TestUtils::convertmon_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    // rule 1 nearest: ties away from zero
    QTest::newRow("1: 2.675 -> 2.68 (binary 2.67499..)") << 2.675 << 1 << 2 << 2.68;
    // 1.005 is stored slightly below its written value, so scaling by 100 and rounding the double
    // could give 1.00. Rounding has to work on the decimal digits to reach 1.01.
    QTest::newRow("1: 1.005 -> 1.01") << 1.005 << 1 << 2 << 1.01;
    QTest::newRow("1: 2.5 -> 3") << 2.5 << 1 << 0 << 3.0;
    QTest::newRow("1: 2.4999 -> 2") << 2.4999 << 1 << 0 << 2.0;
    QTest::newRow("1: -2.5 -> -3") << -2.5 << 1 << 0 << -3.0;
    QTest::newRow("1: -1.005 -> -1.01") << -1.005 << 1 << 2 << -1.01;
    QTest::newRow("1: 12.345 to 1") << 12.345 << 1 << 1 << 12.3;
    // rule 2 up: away from zero
    QTest::newRow("2: 2.01 -> 2.1") << 2.01 << 2 << 1 << 2.1;
    QTest::newRow("2: 2.10 stays") << 2.1 << 2 << 1 << 2.1;
    QTest::newRow("2: -2.01 -> -2.1") << -2.01 << 2 << 1 << -2.1;
    // The double sum is 0.30000000000000004, and rounding that up literally would give 0.4. The
    // row demands that such binary residue does not count as a remainder.
    QTest::newRow("2: 0.1+0.2 to 1 stays 0.3") << 0.1 + 0.2 << 2 << 1 << 0.3;
    // Rounding up may carry into a new digit, from two places before the point to three.
    QTest::newRow("2: 99.001 -> 100") << 99.001 << 2 << 0 << 100.0;
    // rule 3 down: toward zero
    QTest::newRow("3: 2.99 -> 2") << 2.99 << 3 << 0 << 2.0;
    QTest::newRow("3: -2.99 -> -2") << -2.99 << 3 << 0 << -2.0;
    QTest::newRow("3: 1.29 -> 1.2") << 1.29 << 3 << 1 << 1.2;
    QTest::newRow("3: 0.7 to 2 stays") << 0.7 << 3 << 2 << 0.7;
    // unknown rules round to nearest; negative decimals as 0
    QTest::newRow("9: as rule 1") << 2.5 << 9 << 0 << 3.0;
    QTest::newRow("decimals -1") << 2.5 << 1 << -1 << 3.0;
    QTest::newRow("zero") << 0.0 << 2 << 2 << 0.0;
}

void TestUtils::convertmon()
{
    QFETCH(double, value);
    QFETCH(int, rule);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    // The leading :: is needed because the slot has the same name as the function and would hide
    // it. QCOMPARE on doubles allows a tiny relative difference, far below one rounding step.
    QCOMPARE(::convertmon(value, rule, decimals), expected);
}

// Sums must stay exact however many rows are added, because a tiny drift could push a total across
// a rounding tie.
void TestUtils::decimalSumsExactly()
{
    // 0.1 added ten thousand times is 1000 exactly, not 1000.0000000001588.
    Decimal total;
    for (int i = 0; i < 10000; ++i)
        total += Decimal::fromDouble(0.1);
    QCOMPARE(total.toString(2), QStringLiteral("1000.00"));
    QVERIFY(total == Decimal::fromInt(1000));
    QCOMPARE((Decimal::fromDouble(0.1) + Decimal::fromDouble(0.2)).toString(),
             QStringLiteral("0.3"));
    // toString rounds to the requested places with ties away from zero, and pads with zeros when
    // there are fewer digits. Without an argument it adds no padding, as the "0.3" above shows.
    QCOMPARE(Decimal::fromDouble(-0.005).toString(2), QStringLiteral("-0.01"));
    QCOMPARE(Decimal::fromInt(-7).toString(2), QStringLiteral("-7.00"));
}

// The text route through parse is the reference here, and fromDouble is the faster path checked
// against it. The seed is fixed, so the values are the same on each run.
void TestUtils::decimalFromDoubleMatchesShortestText()
{
    // The fast conversion must agree with the shortest round-trip text for every value.
    QRandomGenerator rng(20260105);
    for (int i = 0; i < 200000; ++i) {
        double v;
        // Each family gets 50000 values: amounts from 0 to 9999.99, arbitrary doubles within a
        // million of zero, and two kinds of products, whose binary residue can need up to 17
        // digits.
        switch (i % 4) {
        case 0: v = double(rng.bounded(1000000)) / 100.0; break;          // prices
        case 1: v = (rng.generateDouble() - 0.5) * 2e6; break;             // anything
        case 2: v = double(rng.bounded(100000)) * 0.3333; break;           // products
        default: v = double(rng.bounded(1000)) / 1000.0 * 7.0; break;
        }
        Decimal viaText;
        QVERIFY(Decimal::parse(QString::number(v, 'g', QLocale::FloatingPointShortest), &viaText));
        const Decimal fast = Decimal::fromDouble(v);
        // The message is built only on a mismatch, and 17 significant digits are enough to
        // identify the exact double that failed.
        if (!(fast == viaText))
            QFAIL(qPrintable(QString::number(v, 'g', 17) + " " + fast.toString() + " "
                             + viaText.toString()));
    }
}

void TestUtils::decimalParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("plain");
    QTest::newRow("integer") << "42" << true << "42";
    // Surrounding blanks are ignored, but the written scale is kept: "-3.50" does not shrink to
    // "-3.5".
    QTest::newRow("blanks") << " -3.50 " << true << "-3.50";
    QTest::newRow("plus") << "+1.5" << true << "1.5";
    QTest::newRow("exponent") << "1.5e3" << true << "1500";
    // The exponent moves the decimal point: 2.5 has one decimal, and e-3 adds three more, giving
    // 0.0025.
    QTest::newRow("small exponent") << "2.5e-3" << true << "0.0025";
    QTest::newRow("leading dot") << ".5" << true << "0.5";
    QTest::newRow("letters") << "12a" << false << "0";
    QTest::newRow("empty") << "" << false << "0";
    QTest::newRow("two dots") << "1.2.3" << false << "0";
    // Forty digits exceed what the type can hold; such a text must be refused, not wrapped or cut
    // short.
    QTest::newRow("too long") << QString(40, '9') << false << "0";
}

void TestUtils::decimalParse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, plain);
    Decimal d;
    QCOMPARE(Decimal::parse(text, &d), ok);
    // This is also compared after a failed parse, where d must read 0 and not hold the digits read
    // before the error, such as the 12 of "12a".
    QCOMPARE(d.toString(), plain);
}

void TestUtils::md5()
{
    // The result is lower-case hex, and an empty text has a regular hash instead of an empty
    // result. ASCII texts hash alike in many encodings, so only the Chinese text below proves that
    // UTF-8 is used.
    QCOMPARE(GetMD5(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    QCOMPARE(GetMD5(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    // UTF-8 bytes of the text: e6 b8 ac e8 a9 a6
    QCOMPARE(GetMD5(QStringLiteral("測試")).size(), 32);
    // The expected hash is taken from explicit bytes, so it depends neither on the source file's
    // encoding nor on the system locale.
    QCOMPARE(GetMD5(QStringLiteral("測試")),
             QString::fromLatin1(QCryptographicHash::hash(QByteArray("\xe6\xb8\xac\xe8\xa9\xa6"),
                                                          QCryptographicHash::Md5)
                                     .toHex()));
}

// The text splits at the first blank after the code: leading blanks are skipped, blanks inside the
// name are kept and trailing ones dropped. Without a blank the whole text is the code and the name
// is empty.
void TestUtils::codeAndName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("node") << QStringLiteral("01 總倉") << "01" << QStringLiteral("總倉");
    QTest::newRow("name with blanks") << QStringLiteral("A1 上 衣 ") << "A1"
                                      << QStringLiteral("上 衣");
    QTest::newRow("code only") << "Z" << "Z" << "";
    QTest::newRow("leading blanks") << "  07 x" << "07" << "x";
    QTest::newRow("empty") << "" << "" << "";
}

void TestUtils::codeAndName()
{
    QFETCH(QString, text);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QCOMPARE(GETCODE(text), code);
    QCOMPARE(getname(text), name);
}

void TestUtils::getno_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("number");
    QTest::newRow("trailing digits") << "PO0012" << qint64(12);
    // This number is above 2147483647, so a 32-bit result would overflow.
    QTest::newRow("digits only") << "2601050003" << qint64(2601050003LL);
    QTest::newRow("no digits") << "ABC" << qint64(0);
    // Only digits that reach the end of the text count, so "A12B" gives 0, the same result as a
    // text without digits.
    QTest::newRow("digits inside") << "A12B" << qint64(0);
}

void TestUtils::getno()
{
    QFETCH(QString, text);
    QFETCH(qint64, number);
    QCOMPARE(::getno(text), number);
    QCOMPARE(boltos(true), QStringLiteral("1"));
    QCOMPARE(boltos(false), QStringLiteral("0"));
}

void TestUtils::checkTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("blank");
    QTest::addColumn<bool>("blankInside");
    QTest::addColumn<bool>("special");
    QTest::addColumn<bool>("date");
    QTest::newRow("code") << "A100" << false << false << false << false;
    QTest::newRow("empty") << "" << true << false << false << false;
    // The text is not trimmed before the search for blanks, so an all-blank text is both blank and
    // has a blank inside.
    QTest::newRow("blanks") << "  " << true << true << false << false;
    QTest::newRow("blank inside") << "A 1" << false << true << false << false;
    QTest::newRow("quote") << "A'1" << false << false << true << false;
    QTest::newRow("percent") << "A%" << false << false << true << false;
    // A tab counts as a blank and as a special character, so two of the checks refuse it.
    QTest::newRow("tab") << "A\t1" << false << true << true << false;
    QTest::newRow("date") << "2026-02-28" << false << false << false << true;
    // The date must exist in the calendar as well as fit the pattern; the next row shows that
    // month and day need two digits each.
    QTest::newRow("no such day") << "2026-02-30" << false << false << false << false;
    QTest::newRow("short date") << "2026-2-3" << false << false << false << false;
}

void TestUtils::checkTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, blank);
    QFETCH(bool, blankInside);
    QFETCH(bool, special);
    QFETCH(bool, date);
    QCOMPARE(isBlankText(text), blank);
    QCOMPARE(hasBlankInside(text), blankInside);
    QCOMPARE(hasSpecialCharacters(text), special);
    QCOMPARE(isDateText(text), date);
}

void TestUtils::dailyLog()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("LOG/C20260105.TXT"));
    // The LOG folder does not exist yet in the fresh temporary directory, so NewTxt has to create
    // it along with the file.
    QVERIFY(NewTxt(file));
    QVERIFY(QFileInfo::exists(file));
    QVERIFY(AppendTxt(file, QStringLiteral("系統提示\r\n")));
    QVERIFY(NewTxt(file));   // an existing log is kept
    QVERIFY(AppendTxt(file, QStringLiteral("x")));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The log is written in Big5, two bytes per character, so the four characters take eight bytes
    // where UTF-8 would take twelve. The "x" at the end shows that the second NewTxt did not empty
    // the file.
    QCOMPARE(f.readAll(), QByteArray("\xa8\x74\xb2\xce\xb4\xa3\xa5\xdc\r\nx"));

    // dailyLogPath builds its path below this folder. The variable stays set for the later slots;
    // serverClock calls dailyLogPath too, but checks only the date in the name.
    qputenv("ZARVO_HOME", dir.path().toLocal8Bit());
    QVERIFY(dailyLogPath(QStringLiteral("POS")).startsWith(dir.path() + "/LOG/POS"));
    QVERIFY(dailyLogPath(QStringLiteral("C")).endsWith(".TXT"));
}

void TestUtils::identifiers()
{
    const QString guid = GetGuid();
    // 32 hex digits, 4 hyphens and 2 braces make 38 characters.
    QCOMPARE(guid.size(), 38);
    QVERIFY(guid.startsWith('{') && guid.endsWith('}'));
    QVERIFY(GetGuid() != guid);
    QCOMPARE(GetnewCName().size(), 32);
    QVERIFY(!GetLocalName().isEmpty());
    QCOMPARE(getfilever(QStringLiteral("/no/such/file")), 0);
    // The running test program serves as a file that is sure to exist; a missing file gives 0
    // instead of an error.
    QVERIFY(getfilever(QCoreApplication::applicationFilePath()) > 0);
}

void TestUtils::checksShowAndAbort_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");   // "" accepted
    QTest::newRow("blank refused") << "CheckBlank" << "  " << QStringLiteral("款號")
                                   << QStringLiteral("款號不能為空!");
    QTest::newRow("blank accepted") << "CheckBlank" << "A1" << "x" << "";
    // With an empty caption the name comes from the label whose buddy is the edit, and its
    // trailing colon must not appear in the message.
    QTest::newRow("label caption") << "CheckBlank" << "" << "" << QStringLiteral("倉庫編號不能為空!");
    QTest::newRow("blank inside") << "CheckBlankInstr" << "A 1" << QStringLiteral("進貨單號")
                                  << QStringLiteral("進貨單號中不能含有空格!");
    QTest::newRow("no blank inside") << "CheckBlankInstr" << "A1" << "x" << "";
    QTest::newRow("quote") << "CheckText" << "A'1" << QStringLiteral("會員卡號")
                           << QStringLiteral("會員卡號中不能含有特殊字符!");
    QTest::newRow("plain text") << "CheckText" << QStringLiteral("上衣A1") << "x" << "";
    QTest::newRow("bad date") << "CheckDate" << "2026-13-01" << QStringLiteral("開始日期")
                              << QStringLiteral("開始日期日期格式不正確!");
    QTest::newRow("date") << "CheckDate" << "2026-12-01" << "x" << "";
}

void TestUtils::checksShowAndAbort()
{
    QFETCH(QString, check);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    QStringList shown;
    // The handler replaces the real message box, which would block the test, and records the kind
    // along with the text.
    zarvo::setMessageBoxHandler([&](const QString &t, int kind, const QString &) {
        shown << QString::number(kind) + ':' + t;
        return QChar(' ');
    });
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *label = new QLabel(QStringLiteral("倉庫編號："), &window);
    auto *edit = new QLineEdit(text, &window);
    // The buddy link is how a check can find the label of an edit when no caption is given.
    label->setBuddy(edit);
    layout->addWidget(label);
    layout->addWidget(edit);
    bool aborted = false;
    try {
        if (check == "CheckBlank")
            CheckBlank(edit, caption);
        else if (check == "CheckBlankInstr")
            CheckBlankInstr(edit, caption);
        else if (check == "CheckText")
            CheckText(edit, caption);
        else
            CheckDate(edit, caption);
    } catch (const SilentAbort &) {
        aborted = true;
    }
    // The handler holds a reference to the local list, so it must be removed before this function
    // returns. The comparisons come afterwards because a failing one returns at once.
    zarvo::setMessageBoxHandler({});
    QCOMPARE(aborted, !message.isEmpty());
    // Comparing the whole list proves that a refusal shows exactly one message, and that an
    // accepted text shows none.
    QCOMPARE(shown, message.isEmpty() ? QStringList() : QStringList{"5:" + message});
    QCOMPARE(edit->text(), text);   // the input stays as it was
}

void TestUtils::serverClock()
{
    const QDateTime local = QDateTime::currentDateTime();
    zarvo::setServerTime(local.addDays(3).addSecs(-60));
    // Three days less a minute is 259140 seconds, or 259140000 ms. The five seconds of tolerance
    // cover the time between reading the local clock and setting the offset.
    QVERIFY(qAbs(zarvo::serverClockOffsetMs() - (3 * 86400 - 60) * 1000LL) < 5000);
    QCOMPARE(zarvo::today(), zarvo::now().date());
    QVERIFY(qAbs(zarvo::now().secsTo(local.addDays(3).addSecs(-60))) < 5);
    // The daily log follows the server's date too.
    QVERIFY(dailyLogPath("C").contains(zarvo::today().toString("yyyyMMdd")));
    zarvo::setServerTime(QDateTime());   // an unreadable server date changes nothing
    QVERIFY(zarvo::serverClockOffsetMs() > 0);
    // The offset is global, so leaving it set would shift the dates seen by later code in this
    // process.
    zarvo::clearServerTime();
    QCOMPARE(zarvo::today(), QDate::currentDate());
}

void TestUtils::rightsScopes()
{
    // The widest right wins: the first "1" from the left decides, whatever follows it. "All" is a
    // marker and not SQL, so a caller must handle it before building a query.
    QCOMPARE(rightsScope("1", "1", "1", "U1"), QStringLiteral("All"));
    QCOMPARE(rightsScope("0", "1", "1", "U1"),
             QStringLiteral(" (sys_user.user_id in (select bm_id from GetUserGrant('U1')))"));
    QCOMPARE(rightsScope("0", "0", "1", "O'K"), QStringLiteral(" (sys_user.user_id='O''K')"));
    // An empty flag counts as not granted, and with no right at all the result is empty, which
    // must not be mistaken for "All".
    QCOMPARE(rightsScope("0", "", "0", "U1"), QString());
}

// The checks build real widgets, which need a full QApplication.
QTEST_MAIN(TestUtils)
#include "tst_utils.moc"
