// The spreadsheet reader on files made here: .xlsx written with libxlsxwriter (and one patched
// to the 1904 date system), .xls written by Debian's python3-xlwt; broken and protected files.
#include "platform/sheet/sheetreader.h"
#include "platform/sheet/sheettemplate.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <xlsxwriter.h>
#include <zip.h>

using zarvo::sheet::SheetData;
using zarvo::sheet::readFirstSheet;

namespace {

// Expected texts of row 2 for both file formats: the number 25 reads without a decimal point, the
// date cell in ISO form, and "007" keeps its zeros because it is stored as a string.
const QStringList kRow1 = {"倉庫一", "007", "25", "12.5", "2025-03-04", "-3"};

// Row 1 captions, row 2 the cases, row 3 an empty first column, row 5 after a gap.
bool writeXlsx(const QString &path)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *s = workbook_add_worksheet(book, nullptr);
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    for (int c = 0; c < 6; ++c)
        worksheet_write_string(s, 0, lxw_col_t(c), QStringLiteral("列%1").arg(c + 1).toUtf8().constData(), nullptr);
    worksheet_write_string(s, 1, 0, "倉庫一", nullptr);
    worksheet_write_string(s, 1, 1, "007", nullptr);
    worksheet_write_number(s, 1, 2, 25, nullptr);
    worksheet_write_number(s, 1, 3, 12.5, nullptr);
    // The cell holds only the serial number 45720; its number format is what marks it as a date.
    lxw_datetime when = {2025, 3, 4, 0, 0, 0};
    worksheet_write_datetime(s, 1, 4, &when, date);
    worksheet_write_number(s, 1, 5, -3, nullptr);
    // Row 3 starts at its second column and row 4 is never written, so the reader has to fill in a
    // skipped cell as well as a skipped row.
    worksheet_write_string(s, 2, 1, "no first column", nullptr);
    worksheet_write_string(s, 4, 0, "end", nullptr);
    workbook_add_worksheet(book, "second");
    return workbook_close(book) == LXW_NO_ERROR;
}

// Turns the workbook to the 1904 date system, as another program may have saved it.
bool patch1904(const QString &path)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), 0, &err);
    if (!z)
        return false;
    zip_file_t *f = zip_fopen(z, "xl/workbook.xml", 0);
    QByteArray xml;
    char buf[4096];
    zip_int64_t n;
    // zip_fread returns 0 at the end and -1 on an error, and both end the loop. When the entry
    // could not be opened, f is null and xml stays empty.
    while (f && (n = zip_fread(f, buf, sizeof buf)) > 0)
        xml.append(buf, qsizetype(n));
    if (f)
        zip_fclose(f);
    xml.replace("<workbookPr", "<workbookPr date1904=\"1\"");
    // zip_source_buffer does not copy the bytes, and libzip reads them only in zip_close, so they
    // must stay alive and unchanged until then.
    static QByteArray keep;
    keep = xml;
    zip_source_t *src = zip_source_buffer(z, keep.constData(), zip_uint64_t(keep.size()), 0);
    // Without ZIP_FL_OVERWRITE the add would fail, because the archive already has an entry of
    // this name.
    const bool ok = src && zip_file_add(z, "xl/workbook.xml", src, ZIP_FL_OVERWRITE) >= 0;
    // zip_close stands first so that the archive is closed even when ok is false.
    return zip_close(z) == 0 && ok;
}

// An empty result means that there is no interpreter; the .xls tests check this before they call
// writeXls.
QString python()
{
    const QString p = QStringLiteral("/usr/bin/python3");
    return QFile::exists(p) ? p : QString();
}

// The same sheet as .xls through xlwt; false when xlwt is not there.
bool writeXls(const QString &path, bool *skipped)
{
    // Has to stay in step with writeXlsx cell by cell, since checkCells holds the expectations for
    // both files. Rows and columns count from 0 here too.
    const QString script = QStringLiteral(
        "import sys, datetime, xlwt\n"
        "b = xlwt.Workbook(encoding='utf-8')\n"
        "s = b.add_sheet('first')\n"
        "for c in range(6): s.write(0, c, '列%d' % (c + 1))\n"
        "s.write(1, 0, '倉庫一'); s.write(1, 1, '007'); s.write(1, 2, 25); s.write(1, 3, 12.5)\n"
        "s.write(1, 4, datetime.date(2025, 3, 4), xlwt.easyxf(num_format_str='YYYY-MM-DD'))\n"
        "s.write(1, 5, -3)\n"
        "s.write(2, 1, 'no first column'); s.write(4, 0, 'end')\n"
        "b.add_sheet('second').write(0, 0, 'other')\n"
        "b.save(sys.argv[1])\n");
    QProcess p;
    // After "-c" and the script, the next argument becomes sys.argv[1], the path that the script
    // saves to.
    p.start(python(), {QStringLiteral("-c"), script, path});
    // Tells an absent Python module, where the caller may skip, from a script that ran and failed.
    // A timeout also counts as a failure.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        *skipped = p.readAllStandardError().contains("No module named");
        return false;
    }
    return true;
}

} // namespace

// The tests write their own input files, read them back through readFirstSheet and compare the
// texts. They share one temporary directory, which is removed with the object.
class TestSheetReader : public QObject {
    Q_OBJECT
private slots:
    void xlsxCells();
    void xlsx1904();
    void xlsCells();
    void rowLimit();
    void templateReadsBack();
    void brokenFiles_data();
    void brokenFiles();
    void protectedXls();
    void serialDates_data();
    void serialDates();

private:
    // Comparing whole lists also checks their length: row 2 must have exactly six cells and row 5
    // exactly one, so cells after the last used one are not padded. The skipped first cell of row
    // 3 must read as an empty text.
    void checkCells(const SheetData &d)
    {
        QCOMPARE(d.rows.size(), 5);
        QCOMPARE(d.rows[0].value(5), QStringLiteral("列6"));
        QCOMPARE(d.rows[1], kRow1);
        QCOMPARE(d.rows[2].value(0), QString());
        QCOMPARE(d.rows[2].value(1), QStringLiteral("no first column"));
        // The unwritten row must still be present as an empty list, or the rows after it would no
        // longer match their sheet positions.
        QVERIFY(d.rows[3].isEmpty());
        QCOMPARE(d.rows[4], QStringList{QStringLiteral("end")});
    }
    QTemporaryDir m_dir;
};

void TestSheetReader::xlsxCells()
{
    const QString path = m_dir.filePath(QStringLiteral("goods.bin"));   // told by content
    QVERIFY(writeXlsx(path));
    SheetData d;
    QString error;
    QVERIFY2(readFirstSheet(path, &d, &error), qPrintable(error));
    checkCells(d);
}

void TestSheetReader::xlsx1904()
{
    const QString path = m_dir.filePath(QStringLiteral("1904.xlsx"));
    QVERIFY(writeXlsx(path));
    QVERIFY(patch1904(path));
    SheetData d;
    QString error;
    QVERIFY2(readFirstSheet(path, &d, &error), qPrintable(error));
    // The stored serial is the 1900 system's: read in 1904 it is 1,462 days later.
    QCOMPARE(d.rows[1].value(4), QDate(2025, 3, 4).addDays(1462).toString(Qt::ISODate));
}

void TestSheetReader::xlsCells()
{
    if (python().isEmpty())
        QSKIP("no /usr/bin/python3");
    const QString path = m_dir.filePath(QStringLiteral("goods.xls"));
    bool skipped = false;
    if (!writeXls(path, &skipped)) {
        if (skipped)
            QSKIP("python3-xlwt is not installed (scripts/deps.sh)");
        QFAIL("xlwt failed");
    }
    SheetData d;
    QString error;
    QVERIFY2(readFirstSheet(path, &d, &error), qPrintable(error));
    checkCells(d);
}

void TestSheetReader::rowLimit()
{
    const QString path = m_dir.filePath(QStringLiteral("limit.xlsx"));
    QVERIFY(writeXlsx(path));
    SheetData d;
    QString error;
    // The sheet has five rows and six columns; the limits cut it to 2 by 3, leaving "倉庫一", "007"
    // and "25" in the second row. Reaching a limit is not an error.
    QVERIFY(readFirstSheet(path, &d, &error, 2, 3));
    QCOMPARE(d.rows.size(), 2);
    QCOMPARE(d.rows[1], kRow1.mid(0, 3));
}

void TestSheetReader::templateReadsBack()
{
    // Nothing has created the directory R, so this also covers writeTextSheet making the parent
    // directory.
    const QString path = m_dir.filePath(QStringLiteral("R/kh.xlsx"));
    QString error;
    QVERIFY2(zarvo::sheet::writeTextSheet(path, {"編號", "名稱"}, {{"0001", "甲"}, {"12", ""}}, &error),
             qPrintable(error));
    QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
    SheetData d;
    QVERIFY2(readFirstSheet(path, &d, &error), qPrintable(error));
    // The empty text in the last row was never written as a cell, so {"12", ""} comes back as
    // {"12"}.
    QCOMPARE(d.rows, (QVector<QStringList>{{"編號", "名稱"}, {"0001", "甲"}, {"12"}}));
}

void TestSheetReader::brokenFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray xlsx;
    {
        const QString path = m_dir.filePath(QStringLiteral("whole.xlsx"));
        QVERIFY(writeXlsx(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        xlsx = f.readAll();
    }
    QTest::newRow("text") << QByteArray("a,b,c\n1,2,3\n");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("zip header only") << QByteArray("PK\x03\x04garbage", 11);
    // A zip keeps its central directory at the end, so the first half still starts with the zip
    // signature but has lost the index of its entries.
    QTest::newRow("cut in half") << xlsx.left(xlsx.size() / 2);
    // The 8 signature bytes and 504 zeros make 512 bytes, the size of a compound file header.
    QTest::newRow("compound header only") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0');
}

void TestSheetReader::brokenFiles()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(QStringLiteral("broken"));
    QFile f(path);
    // The data rows reuse one path, so without Truncate a shorter case could keep the tail of a
    // longer one.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    SheetData d;
    QString error;
    QVERIFY(!readFirstSheet(path, &d, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(d.rows.isEmpty());
    // The error still holds the message of the first read; finding the new file name in it shows
    // that the second call replaced it.
    QVERIFY(!readFirstSheet(m_dir.filePath(QStringLiteral("missing.xlsx")), &d, &error));
    QVERIFY(error.contains(QStringLiteral("missing.xlsx")));
}

void TestSheetReader::protectedXls()
{
    if (python().isEmpty())
        QSKIP("no /usr/bin/python3");
    const QString path = m_dir.filePath(QStringLiteral("locked.xls"));
    bool skipped = false;
    if (!writeXls(path, &skipped))
        QSKIP("python3-xlwt is not installed (scripts/deps.sh)");
    // The WRITEACCESS record (0x005C) becomes a FILEPASS record (0x002F) of the same length:
    // the workbook then says that it is encrypted.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // Record number and length are little-endian: 5C 00 is 0x005C and 70 00 is a length of 112
    // bytes. The explicit size of 4 is needed because the pattern contains zero bytes.
    const int at = bytes.indexOf(QByteArray("\x5C\x00\x70\x00", 4));
    QVERIFY(at > 0);
    // Both record numbers have a zero high byte, so changing the low one is enough, and nothing in
    // the file moves.
    bytes[at] = '\x2F';
    // readAll left the position at the end, where the write would append a second copy.
    f.seek(0);
    f.write(bytes);
    f.close();
    SheetData d;
    QString error;
    QVERIFY(!readFirstSheet(path, &d, &error));
    QVERIFY2(error.contains(QStringLiteral("密碼保護")), qPrintable(error));
}

void TestSheetReader::serialDates_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<QString>("text");
    // The 1900 system counts a 29 February 1900 that never existed as serial 60, so 59 is 28
    // February and 61 is 1 March. The cases on both sides of it check that later serials are
    // shifted by that one day.
    QTest::newRow("first day") << 1.0 << false << "1900-01-01";
    QTest::newRow("before the leap day") << 59.0 << false << "1900-02-28";
    QTest::newRow("after the leap day") << 61.0 << false << "1900-03-01";
    // The fraction .75 is 18:00; it must neither appear in the text nor round the date up to 5
    // March.
    QTest::newRow("time of day dropped") << 45720.75 << false << "2025-03-04";
    QTest::newRow("1904 start") << 0.0 << true << "1904-01-01";
}

void TestSheetReader::serialDates()
{
    QFETCH(double, serial);
    QFETCH(bool, date1904);
    QFETCH(QString, text);
    QCOMPARE(zarvo::sheet::serialDateText(serial, date1904), text);
}

QTEST_GUILESS_MAIN(TestSheetReader)
#include "tst_sheetreader.moc"
