/*
 * Checks IniFile against real files in a temporary folder, both by what it reads and by the exact
 * bytes it leaves on disk. In a typical test, put writes a known file, an IniFile loads it and is
 * read or changed, and then get or a second IniFile shows what reached the disk. The folder is
 * shared by the whole run, so tests keep apart by using file names of their own. The data-driven
 * tests reuse one name and write the file afresh for each row.
 */
#include "common/cp950.h"
#include "common/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using zarvo::IniFile;

class TestIniFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // WriteOnly truncates, so nothing of an earlier row stays in the file. The data is flushed
    // when f is destroyed, so an IniFile opened after the call sees all of it. A failed check
    // returns only from put, not from the test that called it.
    static void put(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    // Opened without the Text flag, so CRLF arrives unchanged and comparisons are byte for byte. A
    // file that cannot be opened gives the same empty result as an empty one.
    static QByteArray get(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A settings file as shipped: comments, an unknown line, code page 950 values, CRLF.
    static QByteArray shipped()
    {
        // The odd entries are here to be preserved: a value that ends in a backslash, a line
        // without an equals sign, blanks around a key and its value, and a lone byte 0xA8 that is
        // no complete code page 950 character. A writer that decoded and encoded every line again
        // could alter them, which the byte comparisons would show.
        return "; settings\r\n"
               "[sys]\r\n"
               "NET=1\r\n"
               "BackPath=D:\\back\\\r\n"
               "this line has no equals sign\r\n"
               "CoName=" + toCp950(QStringLiteral("系統提示")) + "\r\n"
               "\r\n"
               "[Login]\r\n"
               "DATAPORT = 8601 \r\n"
               "Odd=\xA8\r\n";
    }

private slots:
    // If this check fails, Qt Test runs none of the test functions, so no test works with an
    // unusable folder.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void readsCaseInsensitively()
    {
        put(path("a.ini"), shipped());
        IniFile ini(path("a.ini"));
        QVERIFY(ini.isReadable());
        QCOMPARE(ini.readString("SYS", "net"), QStringLiteral("1"));
        // The file has "DATAPORT = 8601 ", so blanks are trimmed from both the key and the value.
        QCOMPARE(ini.readString("login", "DataPort"), QStringLiteral("8601"));
        QCOMPARE(ini.readInteger("LOGIN", "dataport", 0), 8601);
        QCOMPARE(ini.readString("sys", "CONAME"), QStringLiteral("系統提示"));
        QCOMPARE(ini.readString("sys", "missing", "dflt"), QStringLiteral("dflt"));
        QCOMPARE(ini.readString("nosection", "NET", "d"), QStringLiteral("d"));
        QCOMPARE(ini.sections(), QStringList({"sys", "Login"}));
        // Names come back in the case and order of the file, and the line without an equals sign
        // is not a key.
        QCOMPARE(ini.keys("SYS"), QStringList({"NET", "BackPath", "CoName"}));
    }

    void valuesStandAsTheyAre()
    {
        put(path("b.ini"), shipped());
        IniFile ini(path("b.ini"));
        QCOMPARE(ini.readString("sys", "BackPath"), QStringLiteral("D:\\back\\"));
        QVERIFY(ini.writeString("sys", "Other", QStringLiteral("E:\\x\\\"q\"")));
        // A second object has to load the file, so these values come from the disk and not from
        // the memory of ini.
        IniFile again(path("b.ini"));
        QCOMPARE(again.readString("sys", "BackPath"), QStringLiteral("D:\\back\\"));
        QCOMPARE(again.readString("sys", "Other"), QStringLiteral("E:\\x\\\"q\""));
    }

    void writeChangesOnlyItsLine()
    {
        put(path("c.ini"), shipped());
        IniFile ini(path("c.ini"));
        QVERIFY(ini.writeString("SYS", "net", "0"));   // the existing key, in another case
        QByteArray expected = shipped();
        expected.replace("NET=1", "NET=0");
        QCOMPARE(get(path("c.ini")), expected);
        // Three keys, as before the write: "net" was matched to NET and not added as a fourth. The
        // byte comparison above also shows that the key keeps its spelling from the file.
        QCOMPARE(IniFile(path("c.ini")).keys("sys").count(), 3);

        // A new key goes to the end of its section, before the blank line.
        QVERIFY(ini.writeString("sys", "Update", QStringLiteral("更新")));
        expected.replace("\r\n\r\n[Login]",
                         "\r\nUpdate=" + toCp950(QStringLiteral("更新")) + "\r\n\r\n[Login]");
        QCOMPARE(get(path("c.ini")), expected);

        // A new section goes to the end.
        QVERIFY(ini.writeInteger("New", "Count", 3));
        expected += "[New]\r\nCount=3\r\n";
        QCOMPARE(get(path("c.ini")), expected);
        QVERIFY(!QFileInfo::exists(path("c.ini.tmp")));
        // The pattern also finds leftovers with an ending other than .tmp.
        QCOMPARE(QDir(m_dir.path()).entryList({"c.ini*"}, QDir::Files), QStringList{"c.ini"});
    }

    void deleteAndErase()
    {
        put(path("d.ini"), shipped());
        IniFile ini(path("d.ini"));
        QVERIFY(ini.deleteKey("Sys", "backpath"));
        QVERIFY(!ini.valueExists("sys", "BackPath"));
        QVERIFY(ini.eraseSection("LOGIN"));
        QVERIFY(!ini.sectionExists("Login"));
        // Deleting a key that is not there counts as success.
        QVERIFY(ini.deleteKey("sys", "never there"));
        IniFile again(path("d.ini"));
        QCOMPARE(again.sections(), QStringList{"sys"});
        QCOMPARE(again.readString("sys", "NET"), QStringLiteral("1"));
        QVERIFY(get(path("d.ini")).contains("this line has no equals sign"));
        QVERIFY(!get(path("d.ini")).contains("BackPath"));
    }

    void numbers_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("integer");
        QTest::addColumn<bool>("flag");
        // Default integer 7, default flag true.
        QTest::newRow("one") << QByteArray("1") << 1 << true;
        QTest::newRow("zero") << QByteArray("0") << 0 << false;
        QTest::newRow("blanks") << QByteArray("  42 ") << 42 << true;
        QTest::newRow("negative") << QByteArray("-5") << -5 << true;
        // The 0x prefix is understood: 1 * 16 + 15 = 31. For the flag, a number other than zero is
        // true, as the rows with 42 and -5 also show.
        QTest::newRow("hex") << QByteArray("0x1F") << 31 << true;
        QTest::newRow("word") << QByteArray("yes") << 7 << true;
        QTest::newRow("empty") << QByteArray("") << 7 << true;
        // The value must be a number as a whole: the leading 12 is not used, and the default 7 is
        // returned.
        QTest::newRow("trailing text") << QByteArray("12ab") << 7 << true;
    }

    void numbers()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, integer);
        QFETCH(bool, flag);
        put(path("n.ini"), "[s]\nk=" + value + "\n");
        IniFile ini(path("n.ini"));
        QCOMPARE(ini.readInteger("s", "k", 7), integer);
        QCOMPARE(ini.readBool("s", "k", true), flag);
    }

    void firstOfDuplicateKeysCounts()
    {
        put(path("dup.ini"), "[s]\nk=first\nK=second\n[S]\nk=third\n");
        IniFile ini(path("dup.ini"));
        QCOMPARE(ini.readString("s", "k"), QStringLiteral("first"));
        QVERIFY(ini.writeString("s", "k", "new"));
        // [s] and [S] are one section when read, yet the write changes just the first matching
        // line and leaves the later duplicates in place.
        QCOMPARE(get(path("dup.ini")), QByteArray("[s]\nk=new\nK=second\n[S]\nk=third\n"));
        QCOMPARE(ini.sections(), QStringList{"s"});
        QCOMPARE(ini.keys("s"), QStringList{"k"});
    }

    void missingFileGivesDefaultsAndIsCreated()
    {
        const QString file = path("fresh.ini");
        IniFile ini(file);
        // A missing file counts as readable and empty, unlike the folder in a later test, and so
        // the first write may create it.
        QVERIFY(ini.isReadable());
        QCOMPARE(ini.readString("sys", "NET", "1"), QStringLiteral("1"));
        QCOMPARE(ini.readBool("sys", "NET", true), true);
        QVERIFY(ini.sections().isEmpty());
        QVERIFY(ini.writeBool("sys", "NET", false));
        // With no earlier lines to follow, the new file gets plain LF, while additions to the CRLF
        // file above end in CRLF. False is stored as 0.
        QCOMPARE(get(path("fresh.ini")), QByteArray("[sys]\nNET=0\n"));
    }

    void brokenFileGivesDefaults()
    {
        QByteArray junk;
        // 7919 % 256 is 239, which is odd, so the bytes run through all 256 values again and
        // again, with zero bytes, line ends, brackets and equals signs among them.
        for (int i = 0; i < 70000; ++i)
            junk.append(char((i * 7919) % 256));
        junk.append("\n[sys\n=novalue\n[]\n[ok]\nk=v");   // last line without a line end
        put(path("junk.ini"), junk);
        IniFile ini(path("junk.ini"));
        QCOMPARE(ini.readString("sys", "NET", "d"), QStringLiteral("d"));
        QCOMPARE(ini.readString("ok", "k"), QStringLiteral("v"));
        QVERIFY(ini.writeString("ok", "k", "w"));
        QByteArray expected = junk;
        // Replaces the final "v" by "w" and a line end: the rewritten last line gains the LF that
        // it lacked.
        expected.chop(1);
        expected += "w\n";
        QCOMPARE(get(path("junk.ini")), expected);   // every other byte as it was
    }

    void unreadableFileGivesDefaultsAndIsNotReplaced()
    {
        // A folder in the place of the file cannot be read as one, even by the super-user.
        QVERIFY(QDir(m_dir.path()).mkpath("folder.ini"));
        IniFile ini(path("folder.ini"));
        QVERIFY(!ini.isReadable());
        QVERIFY(!ini.errorString().isEmpty());
        QCOMPARE(ini.readInteger("sys", "NET", 5), 5);
        // The write has to fail here, as the file could not be read and its contents are unknown.
        QVERIFY(!ini.writeString("sys", "NET", "1"));
        QVERIFY(QFileInfo(path("folder.ini")).isDir());
    }

    void refusesWhatWouldBreakTheFile_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Written as it stands, this value would add a second [Login] section with its own
        // DATAPORT. The test therefore reads DATAPORT after the refusal and expects the old 8601.
        QTest::newRow("line break in value") << "sys" << "NET" << "1\n[Login]\nDATAPORT=1";
        QTest::newRow("carriage return") << "sys" << "NET" << "1\r";
        QTest::newRow("equals in key") << "sys" << "a=b" << "1";
        QTest::newRow("empty key") << "sys" << " " << "1";
        // Such a line would be read back as a comment, so the value would be lost.
        QTest::newRow("comment key") << "sys" << ";x" << "1";
        QTest::newRow("bracket in section") << "s]x" << "k" << "1";
    }

    void refusesWhatWouldBreakTheFile()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        put(path("x.ini"), shipped());
        IniFile ini(path("x.ini"));
        QVERIFY(!ini.writeString(section, key, value));
        QVERIFY(!ini.errorString().isEmpty());
        // A refused write must leave both sides alone: the file here, and the values held by ini
        // in the next check.
        QCOMPARE(get(path("x.ini")), shipped());
        QCOMPARE(ini.readString("login", "DATAPORT"), QStringLiteral("8601"));
    }

    void reloadSeesOtherWriters()
    {
        put(path("r.ini"), "[s]\nk=1\n");
        IniFile ini(path("r.ini"));
        IniFile other(path("r.ini"));
        QVERIFY(other.writeString("s", "k", "2"));
        // ini answers from what it loaded earlier, so a change by another object stays unseen
        // until reload().
        QCOMPARE(ini.readString("s", "k"), QStringLiteral("1"));
        ini.reload();
        QCOMPARE(ini.readString("s", "k"), QStringLiteral("2"));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "test_inifile.moc"
