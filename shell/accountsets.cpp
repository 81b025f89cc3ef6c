/*
 * Reads and writes the list of account sets as an XML data packet and turns a stored colour number
 * into a colour. Reading first brings the bytes to an encoding the XML parser understands, then
 * collects one entry per ROW element. It gives either the whole list or an empty one with an error
 * text. Writing goes through a temporary file that replaces the old one only when everything has
 * been written.
 */
#include "accountsets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace zarvo::shell {

// The low byte is red, the next green, the third blue: 33023 is 0x0080FF, which gives red 255,
// green 128, blue 0. A blank, non-numeric or negative text gives black.
QColor accountSetColour(const QString &version)
{
    bool ok = false;
    const qint64 value = version.trimmed().toLongLong(&ok);
    if (!ok || value < 0)
        return QColor(Qt::black);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QString accountSetFilePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("xml/sys_login.xml"));
}

namespace {

// Only a declaration at the very first byte counts. The search stops at its closing mark, so the
// word encoding further down in the data does not matter.
bool declaresEncoding(const QByteArray &bytes)
{
    const int end = bytes.indexOf("?>");
    if (!bytes.startsWith("<?xml") || end < 0)
        return false;
    return bytes.left(end).contains("encoding");
}

// Older packets carry code-page-950 bytes without saying so.
QByteArray asUtf8(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    // Valid UTF-8, which includes plain ASCII, goes on unchanged. So do bytes with a declared
    // encoding, since the XML reader applies that itself.
    if (!utf8.hasError() || declaresEncoding(bytes))
        return bytes;
    QStringDecoder cp950("windows-950");
    if (!cp950.isValid())
        return bytes;
    // These bytes carry no encoding declaration, and an XML reader then assumes UTF-8, so the
    // converted text needs no new header.
    return QString(cp950.decode(bytes)).toUtf8();
}

} // namespace

bool readAccountSets(const QString &path, QVector<AccountSetEntry> *entries, QString *error)
{
    entries->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    QXmlStreamReader xml(asUtf8(file.readAll()));
    bool packet = false;
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString element = xml.name().toString().toUpper();
        if (element == QLatin1String("DATAPACKET")) {
            packet = true;
            continue;
        }
        // The outermost element has to be DATAPACKET; another one seen first ends the reading.
        if (!packet) {
            xml.raiseError(QStringLiteral("not a data packet"));
            break;
        }
        if (element != QLatin1String("ROW"))
            continue;
        AccountSetEntry entry;
        for (const QXmlStreamAttribute &attribute : xml.attributes()) {
            const QString name = attribute.name().toString().toUpper();
            const QString value = attribute.value().toString();
            if (name == QLatin1String("JT_ID"))
                entry.id = value;
            else if (name == QLatin1String("JT_NAME"))
                entry.name = value;
            else if (name == QLatin1String("JT_DATABASENAME"))
                entry.databaseName = value;
            else if (name == QLatin1String("JT_T"))
                entry.edition = value;
            else if (name == QLatin1String("JT_VER"))
                entry.version = value;
        }
        entries->append(entry);
        // Moves to the end of the ROW, so elements nested in it are not taken for further rows.
        xml.skipCurrentElement();
    }
    // A file cut off after some rows ends here too, and the rows already collected are dropped. A
    // packet without rows is a success with an empty list.
    if (xml.hasError() || !packet) {
        *error = xml.hasError() ? xml.errorString() : QStringLiteral("not a data packet");
        entries->clear();
        return false;
    }
    return true;
}

bool writeAccountSets(const QString &path, const QVector<AccountSetEntry> &entries,
                      QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("METADATA"));
    xml.writeStartElement(QStringLiteral("FIELDS"));
    const struct { const char *name; const char *width; } fields[] = {
        {"JT_ID", "10"}, {"JT_NAME", "50"}, {"jt_databasename", "50"}, {"jt_t", "10"},
        {"jt_ver", "20"}};
    for (const auto &field : fields) {
        xml.writeEmptyElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("attrname"), QLatin1String(field.name));
        xml.writeAttribute(QStringLiteral("fieldtype"), QStringLiteral("string"));
        xml.writeAttribute(QStringLiteral("WIDTH"), QLatin1String(field.width));
    }
    xml.writeEndElement();   // FIELDS
    xml.writeEmptyElement(QStringLiteral("PARAMS"));
    xml.writeEndElement();   // METADATA
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    for (const AccountSetEntry &entry : entries) {
        xml.writeEmptyElement(QStringLiteral("ROW"));
        xml.writeAttribute(QStringLiteral("JT_ID"), entry.id);
        xml.writeAttribute(QStringLiteral("JT_NAME"), entry.name);
        xml.writeAttribute(QStringLiteral("jt_databasename"), entry.databaseName);
        xml.writeAttribute(QStringLiteral("jt_t"), entry.edition);
        xml.writeAttribute(QStringLiteral("jt_ver"), entry.version);
    }
    xml.writeEndElement();   // ROWDATA
    xml.writeEndElement();   // DATAPACKET
    xml.writeEndDocument();
    // commit renames the temporary file over the target and fails if an earlier write failed; the
    // old file then stays as it was.
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace zarvo::shell
