/*
 * Holds an INI file as a list of lines, each with its raw bytes and, for a section or an entry,
 * the decoded name and value. Loading splits the bytes and classifies every line; look-ups then go
 * from a section line to a key line by index, with -1 for "not found" at both steps. A change is
 * made on a copy of the list and handed to save(), which takes the copy over only after the file
 * is written, so memory keeps matching the old file when a write fails. A save puts out the whole
 * list, so call reload() first if another program may have changed the file.
 */
#include "common/inifile.h"

#include "common/cp950.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zarvo {

namespace {

// This is 16,777,216 bytes. A larger file counts as unreadable, which also blocks writes to it.
constexpr qint64 kMaxIniBytes = 16 * 1024 * 1024;

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Puts no blanks around the sign. The value is encoded as given, so its outer blanks reach the
// disk even though the parsed value drops them.
QByteArray entryBytes(const QString &key, const QString &value)
{
    return toCp950(key) + '=' + toCp950(value);
}

// Sets *value only on success. "0x1F" gives 31 and "-0x10" gives -16; "0x" alone has no digits and
// "0x80000000" does not fit an int, so both fail.
bool parseInteger(const QString &text, int *value)
{
    const QString t = text.trimmed();
    bool ok = false;
    int v = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toInt(&ok, 16);
    else if (t.startsWith(QLatin1String("-0x"), Qt::CaseInsensitive))
        v = -t.mid(3).toInt(&ok, 16);
    else
        v = t.toInt(&ok, 10);
    if (ok)
        *value = v;
    return ok;
}

} // namespace

IniFile::IniFile(const QString &path) : m_path(path)
{
    reload();
}

void IniFile::reload()
{
    m_lines.clear();
    m_readable = true;
    m_error.clear();
    QFile file(m_path);
    // The list is empty and m_readable true at this point, so the first write can create the file.
    if (!file.exists())
        return;
    if (QFileInfo(m_path).size() > kMaxIniBytes) {
        m_readable = false;
        m_error = QStringLiteral("%1: the file is too large for a settings file").arg(m_path);
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_readable = false;
        m_error = QStringLiteral("%1: %2").arg(m_path, file.errorString());
        return;
    }
    const QByteArray bytes = file.read(kMaxIniBytes + 1);
    // A read that breaks off still returns the bytes it got, so the error state has to be asked
    // for before they are parsed.
    if (file.error() != QFileDevice::NoError) {
        m_readable = false;
        m_error = QStringLiteral("%1: %2").arg(m_path, file.errorString());
        return;
    }
    parse(bytes);
}

void IniFile::parse(const QByteArray &bytes)
{
    // One CRLF anywhere decides for the whole file: "a=1\r\nb=2\n" is saved with CRLF after both
    // lines.
    m_eol = bytes.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    // Splitting the undecoded bytes works because the second byte of a CP950 character is 0x40 or
    // higher and so cannot be a line feed.
    QList<QByteArray> rows = bytes.split('\n');
    // "a=1\n" splits into "a=1" and an empty row; keeping that row would add a blank line to the
    // file at each save. An empty file ends up with no lines at all.
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();   // the line end of the last line
    for (QByteArray &row : rows) {
        if (row.endsWith('\r'))
            row.chop(1);
        Line line;
        line.raw = row;
        // The tests below need decoded text: in CP950 the byte values of "[" and "]" can also be
        // the second half of a two-byte character.
        const QString text = fromCp950(row).trimmed();
        // "[Main] ; note" gives the name "Main"; the rest of the line survives in raw only.
        if (text.startsWith(QLatin1Char('[')) && text.contains(QLatin1Char(']'))) {
            line.kind = Line::Section;
            line.name = text.mid(1, text.indexOf(QLatin1Char(']')) - 1).trimmed();
        } else if (!text.startsWith(QLatin1Char(';')) && !text.startsWith(QLatin1Char('#'))
                   && text.indexOf(QLatin1Char('=')) > 0) {
            // The first equals sign parts the line, so "path=a=b" gives the key "path" and the
            // value "a=b". A line that starts with the sign has no key and stays Other.
            const qsizetype eq = text.indexOf(QLatin1Char('='));
            line.kind = Line::Entry;
            line.name = text.left(eq).trimmed();
            line.value = text.mid(eq + 1).trimmed();
        }
        m_lines.append(line);
    }
}

// The first match wins. Entries under a later section of the same name are not reached by reads or
// writes, though eraseSection() removes those too.
int IniFile::findSection(const QString &section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Line::Section && sameName(m_lines[i].name, section))
            return i;
    }
    return -1;
}

// Returns the index one past the section's last line, which is m_lines.size() for the last
// section. sectionLine must be the index of a section line.
int IniFile::sectionEnd(int sectionLine) const
{
    int i = sectionLine + 1;
    while (i < m_lines.size() && m_lines[i].kind != Line::Section)
        ++i;
    return i;
}

int IniFile::findKey(int sectionLine, const QString &key) const
{
    // Accepting -1 lets callers pass the result of findSection() straight in.
    if (sectionLine < 0)
        return -1;
    const int end = sectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i) {
        if (m_lines[i].kind == Line::Entry && sameName(m_lines[i].name, key))
            return i;
    }
    return -1;
}

// The default stands in for a missing key only: a line "key=" returns an empty string.
QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    const int line = findKey(findSection(section), key);
    return line < 0 ? defaultValue : m_lines[line].value;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const int line = findKey(findSection(section), key);
    int value = defaultValue;
    if (line < 0 || !parseInteger(m_lines[line].value, &value))
        return defaultValue;
    return value;
}

// The default travels through readInteger() as 1 or 0. A text such as "true" is not a number and
// so gives the default.
bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // A line break would add lines of its own (new keys or sections) to the file, and names
    // that the reading rules cannot give back would be lost on the next read.
    const QString name = key.trimmed();
    const QString head = section.trimmed();
    const auto hasBreak = [](const QString &t) {
        return t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r'));
    };
    // The names are checked after trimming, so "  ;x" is refused as well. An equals sign in the
    // value is allowed, since parse() splits at the first one.
    if (hasBreak(value) || hasBreak(name) || hasBreak(head) || name.isEmpty()
        || name.contains(QLatin1Char('=')) || name.startsWith(QLatin1Char('['))
        || name.startsWith(QLatin1Char(';')) || name.startsWith(QLatin1Char('#'))
        || head.contains(QLatin1Char(']'))) {
        m_error = QStringLiteral("%1: \"%2\" / \"%3\" cannot be written to an INI file")
                      .arg(m_path, section, key);
        return false;
    }
    QVector<Line> lines = m_lines;
    Line entry;
    entry.kind = Line::Entry;
    entry.name = key.trimmed();
    entry.value = value.trimmed();
    entry.raw = entryBytes(entry.name, value);
    // Both indexes are found in m_lines but hold for the copy too, as nothing in it has moved yet.
    const int sectionLine = findSection(section);
    const int keyLine = findKey(sectionLine, key);
    // The whole line is rebuilt: writing 2 over "Port = 1" gives "Port=2", without the blanks
    // around the sign.
    if (keyLine >= 0) {
        entry.name = lines[keyLine].name;   // the key keeps its spelling in the file
        entry.raw = entryBytes(entry.name, value);
        lines[keyLine] = entry;
    } else if (sectionLine >= 0) {
        // After the section's last entry, before blank lines that separate it from the next.
        int at = sectionEnd(sectionLine);
        // With a section at 0, an entry at 1, a blank line at 2 and the next section at 3, at goes
        // from 3 to 2. The lower bound keeps the entry below its heading; a comment line stops the
        // walk.
        while (at > sectionLine + 1 && lines[at - 1].kind == Line::Other
               && lines[at - 1].raw.trimmed().isEmpty())
            --at;
        lines.insert(at, entry);
    } else {
        Line head;
        head.kind = Line::Section;
        head.name = section.trimmed();
        head.raw = '[' + toCp950(head.name) + ']';
        lines.append(head);
        lines.append(entry);
    }
    return save(lines);
}

// Always decimal, so a value that stood in the file as hexadecimal changes its form when written.
bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Names come in file order. "[Main]" and "[main]" count once, in the spelling met first.
QStringList IniFile::sections() const
{
    QStringList names;
    for (const Line &line : m_lines) {
        if (line.kind != Line::Section)
            continue;
        bool seen = false;
        for (const QString &name : names)
            seen = seen || sameName(name, line.name);
        if (!seen)
            names << line.name;
    }
    return names;
}

// Lists the same lines findKey() searches, so each name returned can be read. A missing section
// gives an empty list, just like one without entries.
QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    const int sectionLine = findSection(section);
    if (sectionLine < 0)
        return names;
    const int end = sectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i) {
        if (m_lines[i].kind != Line::Entry)
            continue;
        bool seen = false;
        for (const QString &name : names)
            seen = seen || sameName(name, m_lines[i].name);
        if (!seen)
            names << m_lines[i].name;
    }
    return names;
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(section) >= 0;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return findKey(findSection(section), key) >= 0;
}

// Drops the heading and everything up to the next section, comments included, for each section of
// that name. Lines above the first section stay. With no match it returns true and leaves the disk
// alone.
bool IniFile::eraseSection(const QString &section)
{
    QVector<Line> lines;
    lines.reserve(m_lines.size());
    bool inErased = false;
    bool changed = false;
    for (const Line &line : m_lines) {
        if (line.kind == Line::Section)
            inErased = sameName(line.name, section);
        if (inErased)
            changed = true;
        else
            lines.append(line);
    }
    return !changed || save(lines);
}

// Removes the first matching line; if the key stands twice in the section, the second one is read
// from then on. A missing key counts as success.
bool IniFile::deleteKey(const QString &section, const QString &key)
{
    const int line = findKey(findSection(section), key);
    if (line < 0)
        return true;
    QVector<Line> lines = m_lines;
    lines.removeAt(line);
    return save(lines);
}

bool IniFile::save(const QVector<Line> &lines)
{
    if (!m_readable) {
        // A message already present is kept, so the cause that reload() recorded is not replaced
        // by this general one.
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1: not written, the file could not be read").arg(m_path);
        return false;
    }
    // Every line gets a line end, so a file that lacked one after its last line gains it.
    QByteArray bytes;
    for (const Line &line : lines) {
        bytes += line.raw;
        bytes += m_eol;
    }
    QSaveFile file(m_path);
    // The old file is replaced only in commit(). If a step before it fails, the QSaveFile is
    // destroyed uncommitted and the old content stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        m_error = QStringLiteral("%1: %2").arg(m_path, file.errorString());
        return false;
    }
    m_lines = lines;
    m_error.clear();
    return true;
}

} // namespace zarvo
