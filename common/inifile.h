#pragma once
// INI files of the system (the settings file ZARVO.DLL and the others): code page 950 on disk,
// sections and keys compared without regard to case, values returned as they stand (only the
// blanks around them are dropped, backslashes and quotes stay). A write changes only the line it
// concerns: other lines, comments, unknown lines and the order stay byte for byte. Every write
// goes to disk at once, through a temporary file renamed over the old one.
//
// A missing file reads as empty. A file that exists but cannot be read also reads as empty, and
// then refuses writes, so that its content is never replaced by a partial copy.
// One object belongs to one thread at a time.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace zarvo {

class IniFile {
public:
    explicit IniFile(const QString &path);

    QString path() const { return m_path; }
    // Reads the file again (after another program changed it).
    void reload();
    // False when the file exists but could not be read; errorString() says why.
    bool isReadable() const { return m_readable; }
    QString errorString() const { return m_error; }

    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue = {}) const;
    // Decimal or "0x" hexadecimal; the default when missing or not a number.
    int readInteger(const QString &section, const QString &key, int defaultValue = 0) const;
    // A number: 0 is false, any other is true; the default when missing or not a number.
    bool readBool(const QString &section, const QString &key, bool defaultValue = false) const;

    // False when the file could not be written (the value is then not kept either), or when
    // the value or key holds a line break, or the key is empty, holds "=" or starts like a
    // comment or section line (nothing is written then).
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);

    QStringList sections() const;
    QStringList keys(const QString &section) const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    bool eraseSection(const QString &section);
    bool deleteKey(const QString &section, const QString &key);

private:
    struct Line {
        enum Kind { Other, Section, Entry };
        Kind kind = Other;
        QByteArray raw;     // the bytes as read (without the line end)
        QString name;       // section name or key, trimmed
        QString value;      // entry value, trimmed
    };
    void parse(const QByteArray &bytes);
    int findSection(const QString &section) const;
    int findKey(int sectionLine, const QString &key) const;
    int sectionEnd(int sectionLine) const;
    bool save(const QVector<Line> &lines);

    QString m_path;
    QVector<Line> m_lines;
    QByteArray m_eol = "\n";   // the line end of the file as read ("\n" for new files)
    bool m_readable = true;
    QString m_error;
};

} // namespace zarvo
