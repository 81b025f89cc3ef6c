/*
 * Turns the first worksheet of an Excel workbook into rows of text cells. readFirstSheet picks the
 * format from the file's leading bytes: zip content goes through readXlsxBytes to readXlsx, a
 * compound file goes to readXls and FreeXL. On the .xlsx path the workbook part names the sheet
 * and the date system, then the shared strings and the cell styles are loaded, because parseSheet
 * needs both to turn a cell into text. Both paths keep a row's position in the list equal to its
 * position in the sheet and share numberText for numbers. On failure the functions return false
 * with a message in error, and the row list is left empty.
 */
#include "sheetreader.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

#include <cmath>
#include <memory>

namespace zarvo::sheet {

namespace {

constexpr qint64 kMaxPart = 256LL * 1024 * 1024;   // an XML part larger than this is refused

QString brokenText() { return QStringLiteral("文件已損壞或不是有效的EXCEL文件!"); }
QString protectedText() { return QStringLiteral("文件已加密或受密碼保護,請先取消保護後再導入!"); }

// ---- .xlsx --------------------------------------------------------------------------------

struct ZipArchive {
    // Owned by this struct once set. The destructor discards the archive, which closes it without
    // writing anything, so every return of readXlsx releases it.
    zip_t *zip = nullptr;
    ~ZipArchive()
    {
        if (zip)
            zip_discard(zip);
    }
    // The part's bytes; false when it is missing or too large.
    bool read(const QString &name, QByteArray *out) const
    {
        zip_stat_t st;
        zip_stat_init(&st);
        const QByteArray n = name.toUtf8();
        // The declared size is checked before the buffer is allocated, so an entry claiming more
        // than kMaxPart never reaches resize. An entry without a known size is refused too. Part
        // names match in any letter case.
        if (zip_stat(zip, n.constData(), ZIP_FL_NOCASE, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
            || st.size > quint64(kMaxPart))
            return false;
        zip_file_t *f = zip_fopen(zip, n.constData(), ZIP_FL_NOCASE);
        if (!f)
            return false;
        out->resize(qsizetype(st.size));
        qint64 done = 0;
        // zip_fread may deliver less than was asked for, so reading goes on until the declared
        // size is reached. An error or an early end leaves done short, and the part is then
        // refused rather than returned half filled.
        while (done < qint64(st.size)) {
            const zip_int64_t got = zip_fread(f, out->data() + done, st.size - quint64(done));
            if (got <= 0)
                break;
            done += got;
        }
        zip_fclose(f);
        if (done != qint64(st.size))
            return false;
        return true;
    }
};

// Column number (0-based) of a cell reference "AB12"; -1 when there is none.
int columnOf(QStringView ref)
{
    // Letters are digits 1 to 26 in base 26. For "AB12", A gives 1, B gives 1 * 26 + 2 = 28, the
    // digit ends the loop and the result is 27.
    int col = 0;
    int letters = 0;
    for (QChar c : ref) {
        const char16_t u = c.unicode();
        if (u >= 'A' && u <= 'Z')
            col = col * 26 + (u - 'A' + 1);
        else if (u >= 'a' && u <= 'z')
            col = col * 26 + (u - 'a' + 1);
        else
            break;
        // Three letters at most keeps col at or below 18278, so a long run of letters cannot
        // overflow it.
        if (++letters > 3)
            return -1;
    }
    return letters ? col - 1 : -1;
}

int rowOf(QStringView ref)
{
    int i = 0;
    while (i < ref.size() && ref.at(i).isLetter())
        ++i;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    return ok && r > 0 ? r - 1 : -1;
}

// Whether a number format shows a date: the built-in date formats and codes with d, m or y
// outside quotes, brackets and escapes (hours alone are a time, read as a number).
bool isDateFormat(int id, const QString &code)
{
    // These ids decide by themselves, without a look at the code. Other ids depend on the format
    // code, and an empty code means no date.
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || (id >= 34 && id <= 36)
        || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty())
        return false;
    // Quoted text and bracketed parts are skipped up to their closing character: in [Red]yyyy the
    // d of Red is passed over and the first y answers true, while 0" days" holds no date letter
    // outside its quotes.
    bool quoted = false, bracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            quoted = c != QLatin1Char('"');
            continue;
        }
        if (bracket) {
            bracket = c != QLatin1Char(']');
            continue;
        }
        // A backslash, underscore or asterisk takes the following character with it, so \d0 is not
        // taken for a date.
        if (c == QLatin1Char('"'))
            quoted = true;
        else if (c == QLatin1Char('['))
            bracket = true;
        else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*'))
            ++i;
        else if (c == QLatin1Char(';'))
            break;   // the first section decides
        else {
            const char16_t u = c.toLower().unicode();
            if (u == 'd' || u == 'm' || u == 'y')
                return true;
        }
    }
    return false;
}

// Text of an <si> or <is> element: its <t> runs, without phonetic runs.
QString richText(QXmlStreamReader &x)
{
    // Copied, because the name the reader returns is only a view that does not outlive the next
    // readNext. The reader must stand on the start tag here and is left on the matching end tag,
    // so the caller's loop can simply go on.
    const QString end = x.name().toString();
    QString text;
    int phonetic = 0;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (x.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (x.name() == QLatin1String("t") && !phonetic)
                text += x.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (t == QXmlStreamReader::EndElement) {
            if (x.name() == QLatin1String("rPh"))
                --phonetic;
            else if (x.name() == end)
                break;
        }
    }
    return text;
}

// The position in the list is the index that cells of type "s" refer to. An <si> without text must
// therefore still add an empty string, or all later indexes would shift.
bool parseSharedStrings(const QByteArray &xml, QStringList *out)
{
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("si"))
            *out << richText(x);
    }
    return !x.hasError();
}

// Yields one flag per cell format, in file order, since a cell's "s" attribute is an index into
// that list. The format codes are looked up while reading, so they have to come before cellXfs in
// the part.
bool parseStyles(const QByteArray &xml, QVector<bool> *dateStyles)
{
    QXmlStreamReader x(xml);
    QHash<int, QString> formats;
    bool inCellXfs = false;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (x.name() == QLatin1String("numFmt")) {
                formats.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                               x.attributes().value(QLatin1String("formatCode")).toString());
            } else if (x.name() == QLatin1String("cellXfs")) {
                // Other lists in the styles part hold <xf> elements as well. Counting those would
                // shift the indexes that cells use.
                inCellXfs = true;
            } else if (inCellXfs && x.name() == QLatin1String("xf")) {
                const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                *dateStyles << isDateFormat(id, formats.value(id));
                x.skipCurrentElement();
            }
        } else if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    return !x.hasError();
}

// Resolves a relationship target against the folder of base. With base "xl/workbook.xml",
// "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", "/xl/a.xml" becomes "xl/a.xml" and
// "../a.xml" becomes "a.xml". Archive names carry no leading slash.
QString partPath(const QString &base, QString target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QString dir = base.left(base.lastIndexOf(QLatin1Char('/')) + 1);
    while (target.startsWith(QLatin1String("../"))) {
        target = target.mid(3);
        // The search starts before the trailing slash of dir, so each "../" removes one whole
        // folder.
        dir = dir.left(dir.lastIndexOf(QLatin1Char('/'), dir.size() - 2) + 1);
    }
    return dir + target;
}

// The first sheet's part and the workbook's date system.
bool firstSheetPart(const ZipArchive &z, QString *part, bool *date1904, QString *error)
{
    QByteArray xml;
    if (!z.read(QStringLiteral("xl/workbook.xml"), &xml)) {
        *error = brokenText();
        return false;
    }
    QString relId;
    *date1904 = false;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == QLatin1String("workbookPr")) {
            const auto v = x.attributes().value(QLatin1String("date1904"));
            *date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (x.name() == QLatin1String("sheet") && relId.isEmpty()) {
            // Compared by local name, so the namespace prefix the file chose for the relationship
            // id does not matter. The separate sheetId attribute has another name and is not
            // picked up.
            for (const QXmlStreamAttribute &a : x.attributes()) {
                if (a.name() == QLatin1String("id"))
                    relId = a.value().toString();
            }
        }
    }
    if (x.hasError() || relId.isEmpty()) {
        *error = brokenText();
        return false;
    }
    QByteArray rels;
    if (!z.read(QStringLiteral("xl/_rels/workbook.xml.rels"), &rels)) {
        *error = brokenText();
        return false;
    }
    // The sheet element only carries a relationship id. The part's real name comes from the entry
    // with the same Id, and without such an entry the workbook counts as broken.
    QXmlStreamReader r(rels);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement
            && r.name() == QLatin1String("Relationship")
            && r.attributes().value(QLatin1String("Id")) == relId) {
            *part = partPath(QStringLiteral("xl/workbook.xml"),
                             r.attributes().value(QLatin1String("Target")).toString());
            return true;
        }
    }
    *error = brokenText();
    return false;
}

bool parseSheet(const QByteArray &xml, const QStringList &strings, const QVector<bool> &dateStyles,
                bool date1904, int maxRows, int maxColumns, SheetData *out)
{
    QXmlStreamReader x(xml);
    // The lowest row index still allowed, and the index of a row that states no number of its own.
    int nextRow = 0;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != QLatin1String("row"))
            continue;
        int row = nextRow;
        const auto r = x.attributes().value(QLatin1String("r"));
        if (!r.isEmpty()) {
            bool ok = false;
            const int n = r.toInt(&ok);
            if (!ok || n < 1)
                return false;
            row = n - 1;
        }
        // This also refuses a repeated number: after row 5 nextRow is 5, and a second row 5 has
        // index 4.
        if (row < nextRow)
            return false;   // rows go down the sheet
        // Nothing below the limit is parsed, so damage further down goes unnoticed and the rows
        // read so far count as a success.
        if (row >= maxRows)
            break;
        // Rows absent from the XML become empty lists. If rows 1 and 4 are present, two empty rows
        // go in between, and row 4 lands at index 3.
        while (out->rows.size() < row)
            out->rows.append(QStringList());
        QStringList cells;
        int nextCol = 0;
        while (!x.atEnd()) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("row"))
                break;
            if (t != QXmlStreamReader::StartElement || x.name() != QLatin1String("c"))
                continue;
            const QXmlStreamAttributes a = x.attributes();
            // A cell without a reference follows directly after the previous one.
            int col = nextCol;
            if (a.hasAttribute(QLatin1String("r"))) {
                col = columnOf(a.value(QLatin1String("r")));
                if (col < 0)
                    return false;
            }
            nextCol = col + 1;
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.value(QLatin1String("s")).toInt();
            QString value;
            bool haveValue = false;
            // Runs to the end of the cell. Of a formula cell only the stored result in <v> is
            // taken, since the formula element is skipped with all its content.
            while (!x.atEnd()) {
                const auto ct = x.readNext();
                if (ct == QXmlStreamReader::EndElement && x.name() == QLatin1String("c"))
                    break;
                if (ct != QXmlStreamReader::StartElement)
                    continue;
                if (x.name() == QLatin1String("v")) {
                    value = x.readElementText();
                    haveValue = true;
                } else if (x.name() == QLatin1String("is")) {
                    value = richText(x);
                    haveValue = true;
                } else {
                    x.skipCurrentElement();
                }
            }
            // A cell with formatting but no value adds nothing here. If a later cell in the row
            // has one, the padding below fills the gap. Cells beyond maxColumns are still parsed,
            // but dropped.
            if (!haveValue || col >= maxColumns)
                continue;
            QString text;
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int i = value.toInt(&ok);
                // An index outside the shared strings fails the whole sheet instead of leaving a
                // cell silently blank.
                if (!ok || i < 0 || i >= strings.size())
                    return false;
                text = strings.at(i);
            } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str")
                       || type == QLatin1String("e")) {
                text = value;
            } else if (type == QLatin1String("b")) {
                text = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE")
                                                             : QStringLiteral("FALSE");
            } else {
                // Any other type is treated as a number, and text that does not parse as one is
                // kept as it stands. A missing "s" attribute reads as 0, the first cell format.
                bool ok = false;
                const double v = value.trimmed().toDouble(&ok);
                if (!ok)
                    text = value;
                else if (style >= 0 && style < dateStyles.size() && dateStyles.at(style))
                    text = serialDateText(v, date1904);
                else
                    text = numberText(v);
            }
            // Keeps list index and column equal: with C5 as the first cell of its row, two empty
            // strings go in before its text at index 2. Rows end at their last value, so their
            // lengths differ.
            while (cells.size() < col)
                cells << QString();
            cells << text;
        }
        out->rows.append(cells);
        nextRow = row + 1;
    }
    return !x.hasError();
}

bool readXlsx(zip_source_t *source, SheetData *out, QString *error, int maxRows, int maxColumns)
{
    zip_error_t ze;
    zip_error_init(&ze);
    ZipArchive z;
    z.zip = zip_open_from_source(source, ZIP_RDONLY, &ze);
    zip_error_fini(&ze);
    if (!z.zip) {
        // libzip takes over the source only when the open succeeds. After a failure it still
        // belongs to this function and has to be freed here.
        zip_source_free(source);
        *error = brokenText();
        return false;
    }
    QString part;
    bool date1904 = false;
    if (!firstSheetPart(z, &part, &date1904, error))
        return false;
    QStringList strings;
    QByteArray xml;
    // A workbook may lack this part. The list then stays empty, and a cell that refers to a shared
    // string makes parseSheet fail.
    if (z.read(QStringLiteral("xl/sharedStrings.xml"), &xml) && !parseSharedStrings(xml, &strings)) {
        *error = brokenText();
        return false;
    }
    QVector<bool> dateStyles;
    // Without styles no cell counts as a date, and serial numbers come out as plain numbers.
    if (z.read(QStringLiteral("xl/styles.xml"), &xml) && !parseStyles(xml, &dateStyles)) {
        *error = brokenText();
        return false;
    }
    if (!z.read(part, &xml)
        || !parseSheet(xml, strings, dateStyles, date1904, maxRows, maxColumns, out)) {
        // parseSheet appends as it goes, so the rows before the fault must be removed.
        out->rows.clear();
        *error = brokenText();
        return false;
    }
    return true;
}

// ---- .xls ---------------------------------------------------------------------------------

// A password-protected .xlsx is a compound file holding the stream "EncryptedPackage".
bool encryptedPackage(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Stream names in a compound file are stored as UTF-16, hence the char16_t literal: 16
    // characters of 2 bytes make 32, without the terminator.
    static const QByteArray name = QByteArray::fromRawData(
        reinterpret_cast<const char *>(u"EncryptedPackage"), 32);
    // Only the first 16 MiB are searched. If the name lies further in, the file is reported as
    // broken instead of protected.
    return f.read(16 * 1024 * 1024).contains(name);
}

bool readXls(const QString &path, SheetData *out, QString *error, int maxRows, int maxColumns)
{
    const void *handle = nullptr;
    const QByteArray name = QFile::encodeName(path);
    const int rc = freexl_open(name.constData(), &handle);
    const auto closer = [](const void *h) {
        if (h)
            freexl_close(h);
    };
    // Set up before rc is looked at, so a handle is closed on every return, including one left
    // behind by a failed open.
    std::unique_ptr<const void, decltype(closer)> guard(handle, closer);
    if (rc != FREEXL_OK) {
        *error = encryptedPackage(path) ? protectedText() : brokenText();
        return false;
    }
    unsigned int info = 0;
    // A protected workbook can open without an error, so the password flag is asked for separately
    // before any cell is read.
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK
        && info == FREEXL_BIFF_OBFUSCATED) {
        *error = protectedText();
        return false;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0
        || freexl_select_active_worksheet(handle, 0) != FREEXL_OK) {
        *error = brokenText();
        return false;
    }
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK) {
        *error = brokenText();
        return false;
    }
    const unsigned int rowCount = std::min<unsigned int>(rows, unsigned(maxRows));
    const unsigned short colCount = std::min<unsigned short>(cols, (unsigned short)maxColumns);
    for (unsigned int r = 0; r < rowCount; ++r) {
        QStringList cells;
        for (unsigned short c = 0; c < colCount; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) {
                *error = brokenText();
                // One unreadable cell rejects the whole file, so the caller never gets a partial
                // sheet.
                out->rows.clear();
                return false;
            }
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
            case FREEXL_CELL_DOUBLE: text = numberText(v.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_TIME: text = QString::fromUtf8(v.value.text_value); break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                // FreeXL gives dates as text starting with YYYY-MM-DD. Ten characters keep the day
                // and drop the time, which matches the form serialDateText gives for .xlsx.
                text = QString::fromUtf8(v.value.text_value).left(10);
                break;
            default: break;
            }
            cells << text;
        }
        // The column count applies to the whole sheet, so shorter rows come with blanks at the
        // end. A row of blanks shrinks to an empty list but is still appended, to keep the row
        // positions.
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        out->rows.append(cells);
    }
    return true;
}

} // namespace

// In the 1900 system serial 1 is 1900-01-01 and 59 is 1900-02-28. Because 60 stands for a day that
// never existed, the base date moves back by one from 61 on, which gives 1900-03-01. In the 1904
// system serial 0 is 1904-01-01.
QString serialDateText(double serial, bool date1904)
{
    // The fraction is the time of day and is dropped: 45292.75 becomes day 45292, which is
    // 2024-01-01.
    const qint64 day = qint64(std::floor(serial));
    QDate d;
    if (date1904)
        d = QDate(1904, 1, 1).addDays(day);
    else if (day >= 61)
        d = QDate(1899, 12, 30).addDays(day);
    else if (day == 60)
        return QStringLiteral("1900-02-29");   // the day the 1900 system counts and never was
    else
        d = QDate(1899, 12, 31).addDays(day);
    // A serial that leads to no valid date is shown as the number it is.
    return d.isValid() ? d.toString(Qt::ISODate) : numberText(serial);
}

QString numberText(double value)
{
    // Whole numbers are written with all their digits, 3.0 as "3". From 1e15 on the general format
    // takes over, which also keeps the conversion to qint64 in range.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    // Fifteen significant digits hide binary rounding: the sum of 0.1 and 0.2 comes out as 0.3.
    return QString::number(value, 'g', 15);
}

bool readXlsxBytes(const QByteArray &bytes, SheetData *out, QString *error, int maxRows,
                   int maxColumns)
{
    out->rows.clear();
    zip_error_t ze;
    zip_error_init(&ze);
    // With 0 as the free flag libzip neither copies nor frees the buffer, so bytes must stay alive
    // and unchanged until the archive is closed. That holds here, as readXlsx closes it before
    // returning.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &ze);
    zip_error_fini(&ze);
    if (!source) {
        *error = brokenText();
        return false;
    }
    // Set before parsing, so it tells the format even when the reading then fails.
    out->openXml = true;
    return readXlsx(source, out, error, maxRows, maxColumns);
}

bool readFirstSheet(const QString &path, SheetData *out, QString *error, int maxRows,
                    int maxColumns)
{
    out->rows.clear();
    out->openXml = false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("無法打開文件: ") + path;
        return false;
    }
    // The content decides, not the file extension. A file shorter than a signature matches neither
    // format and is reported as broken.
    const QByteArray magic = f.read(8);
    if (magic.startsWith("PK\x03\x04")) {
        // The signature bytes have already been consumed, and the archive needs them back at the
        // front.
        const QByteArray bytes = f.readAll().prepend(magic);
        return readXlsxBytes(bytes, out, error, maxRows, maxColumns);
    }
    // FreeXL opens the file again by its path, so this handle is no longer needed.
    f.close();
    if (magic == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return readXls(path, out, error, maxRows, maxColumns);
    *error = brokenText();
    return false;
}

} // namespace zarvo::sheet
