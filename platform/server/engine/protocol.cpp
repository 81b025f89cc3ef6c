// Serialized form of the data-call types.
//
// Every blob starts with a magic quint32 and a format version (quint16); the fields follow in
// QDataStream (Qt 6.4 format, big endian). Strings and byte arrays are written by us as a quint32
// byte count and the bytes (UTF-8 for text), so that the reader can check every count against the
// bytes that are actually left before it allocates anything: a truncated or garbled blob is
// refused, never read past its end and never makes us allocate more than its own size.

#include "platform/server/protocol.h"

#include <QDataStream>
#include <QIODevice>

namespace zarvo {

namespace {

// Each blob type has its own magic, so a serialized reply given to the request reader is refused
// in header() before any of its fields is read.
constexpr quint32 kMagicResultSet = 0x5A525331;   // "ZRS1"
constexpr quint32 kMagicRequest = 0x5A525131;     // "ZRQ1"
constexpr quint32 kMagicReply = 0x5A525031;       // "ZRP1"
// header() accepts this exact version only, so a changed field layout needs a new number and both
// ends must then agree on it.
constexpr quint16 kFormatVersion = 1;

// These numbers are part of the stored format: renumbering them changes the meaning of existing
// blobs, and a new tag needs a case in both Writer::value and Reader::value.
enum class ValueTag : quint8 { Null = 0, Integer = 1, Real = 2, Text = 3, Blob = 4, Bool = 5 };

// Appends to the caller's byte array, which must outlive the Writer. Fields carry no names, so the
// Reader calls must follow exactly the same order.
class Writer {
public:
    explicit Writer(QByteArray *out) : stream(out, QIODevice::WriteOnly)
    {
        // Pins the encoding, so that a newer Qt on one side still produces the same bytes.
        stream.setVersion(QDataStream::Qt_6_4);
    }
    void header(quint32 magic) { stream << magic << kFormatVersion; }
    // The text "AB" becomes 00 00 00 02 41 42. A null and an empty array both become a count of 0,
    // so the difference is lost.
    void bytes(const QByteArray &b)
    {
        stream << quint32(b.size());
        stream.writeRawData(b.constData(), int(b.size()));
    }
    void text(const QString &s) { bytes(s.toUtf8()); }
    void value(const QVariant &v);
    void resultSet(const ResultSet &rs);

    QDataStream stream;
};

// Bounds-checked counterpart of Writer. `data` must stay declared before `stream`, because the
// stream is constructed from it and members are initialized in declaration order.
class Reader {
public:
    explicit Reader(const QByteArray &in) : data(in), stream(data)
    {
        stream.setVersion(QDataStream::Qt_6_4);
    }
    qint64 left() const { return qint64(data.size()) - stream.device()->pos(); }
    bool ok() const { return good && stream.status() == QDataStream::Ok; }

    // A blob too short for the header needs no separate check: the stream status leaves Ok and
    // ok() reports it.
    bool header(quint32 magic)
    {
        quint32 m = 0;
        quint16 version = 0;
        stream >> m >> version;
        good = good && m == magic && version == kFormatVersion;
        return ok();
    }
    // Comparing sizeof(T) with the rest works only for types whose encoded size equals their
    // memory size. A float would break this, since this stream version writes it as 8 bytes by
    // default.
    template <typename T> bool number(T *v)
    {
        if (left() < qint64(sizeof(T))) {
            good = false;
            return false;
        }
        stream >> *v;
        return ok();
    }
    // With 10 bytes left, a count of 0xFFFFFFFF is refused before the resize. The comparison is
    // made in qint64 so that the large count cannot turn negative.
    bool bytes(QByteArray *b)
    {
        quint32 n = 0;
        if (!number(&n) || qint64(n) > left()) {
            good = false;
            return false;
        }
        b->resize(qsizetype(n));
        if (n > 0 && stream.readRawData(b->data(), int(n)) != int(n))
            good = false;
        return ok();
    }
    // Invalid UTF-8 is not refused; fromUtf8 puts replacement characters in its place.
    bool text(QString *s)
    {
        QByteArray b;
        if (!bytes(&b))
            return false;
        *s = QString::fromUtf8(b);
        return true;
    }
    // A count of items that each take at least `minBytes`: refused when the rest cannot hold them.
    bool count(quint32 *n, int minBytes)
    {
        // The product is formed in 64 bits, so it cannot wrap: 1000 items of 13 bytes need 13000
        // bytes left. A `minBytes` of 0 sets no limit, and the caller must then bound the count
        // itself.
        if (!number(n) || qint64(*n) * minBytes > left()) {
            good = false;
            return false;
        }
        return true;
    }
    bool value(QVariant *v);
    bool resultSet(ResultSet *rs);
    bool atEnd() const { return ok() && left() == 0; }

    QByteArray data;
    QDataStream stream;
    // Once a check clears this it is never set again, so one failure makes every later ok() false.
    bool good = true;
};

// The variant's exact type is not kept, only its tag. In Qt 6 a variant holding a null QString is
// not itself null, so it travels as empty Text.
void Writer::value(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        stream << quint8(ValueTag::Null);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        stream << quint8(ValueTag::Bool) << quint8(v.toBool() ? 1 : 0);
        return;
    // All integer widths are widened to qint64, so an Int written here comes back as a LongLong.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        stream << quint8(ValueTag::Integer) << qint64(v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        stream << quint8(ValueTag::Real) << v.toDouble();
        return;
    case QMetaType::QByteArray:
        stream << quint8(ValueTag::Blob);
        bytes(v.toByteArray());
        return;
    // Types without a tag of their own travel as text: a QDate arrives as a string such as
    // "2024-05-01", not as a date.
    default:
        stream << quint8(ValueTag::Text);
        text(v.toString());
        return;
    }
}

// `*v` is assigned only once the whole value has been read. Failures inside the cases have already
// cleared `good` through the helpers.
bool Reader::value(QVariant *v)
{
    quint8 tag = 0;
    if (!number(&tag))
        return false;
    switch (ValueTag(tag)) {
    case ValueTag::Null:
        *v = QVariant();
        return true;
    case ValueTag::Bool: {
        quint8 b = 0;
        if (!number(&b))
            return false;
        *v = QVariant(b != 0);
        return true;
    }
    case ValueTag::Integer: {
        qint64 i = 0;
        if (!number(&i))
            return false;
        *v = QVariant(qlonglong(i));
        return true;
    }
    case ValueTag::Real: {
        double d = 0;
        if (!number(&d))
            return false;
        *v = QVariant(d);
        return true;
    }
    case ValueTag::Text: {
        QString s;
        if (!text(&s))
            return false;
        *v = QVariant(s);
        return true;
    }
    case ValueTag::Blob: {
        QByteArray b;
        if (!bytes(&b))
            return false;
        *v = QVariant(b);
        return true;
    }
    }
    // Reached only for a tag outside the enum, for example 9.
    good = false;
    return false;
}

void Writer::resultSet(const ResultSet &rs)
{
    stream << quint32(rs.columns.size());
    for (const ResultColumn &c : rs.columns) {
        text(c.name);
        stream << quint8(c.type) << qint32(c.width);
        text(c.declaredType);
    }
    stream << quint32(rs.rows.size());
    // With 3 columns, a row of 2 values gets a Null as its third, and a row of 5 loses its last
    // two.
    for (const QVector<QVariant> &row : rs.rows) {
        // Rows are stored as wide as the column list, so the reader knows their length.
        for (int i = 0; i < rs.columns.size(); ++i)
            value(i < row.size() ? row.at(i) : QVariant());
    }
}

// Mirrors Writer::resultSet and fills a local set first, so `*rs` stays unchanged when any part is
// refused.
bool Reader::resultSet(ResultSet *rs)
{
    ResultSet result;
    quint32 columnCount = 0;
    // name (4) + type (1) + width (4) + declared type (4)
    if (!count(&columnCount, 13))
        return false;
    // The count check bounds this reservation: 130 bytes left allow at most 10 columns.
    result.columns.reserve(int(columnCount));
    for (quint32 i = 0; i < columnCount; ++i) {
        ResultColumn c;
        quint8 type = 0;
        qint32 width = 0;
        if (!text(&c.name) || !number(&type) || !number(&width) || !text(&c.declaredType))
            return false;
        // FieldType::Blob is the upper bound here; a field type with a higher value would be
        // written but refused on reading until this line is changed.
        if (type > quint8(FieldType::Blob) || width < 0) {
            good = false;
            return false;
        }
        c.type = FieldType(type);
        c.width = width;
        result.columns.append(c);
    }
    quint32 rowCount = 0;
    // every value takes at least its tag byte; a row of no columns takes nothing
    if (!count(&rowCount, columnCount == 0 ? 0 : int(columnCount)))
        return false;
    // Rows without columns occupy no bytes, so the count check above passes any number of them.
    // Without this refusal a few bytes could demand a huge reservation below.
    if (columnCount == 0 && rowCount > 0) {
        good = false;
        return false;
    }
    result.rows.reserve(int(rowCount));
    for (quint32 r = 0; r < rowCount; ++r) {
        QVector<QVariant> row;
        // Sized up front because the loop reads each value directly into its slot.
        row.resize(qsizetype(columnCount));
        for (quint32 i = 0; i < columnCount; ++i) {
            if (!value(&row[int(i)]))
                return false;
        }
        result.rows.append(row);
    }
    *rs = result;
    return true;
}

} // namespace

// Column names match without regard to case, and the first of several equal names wins.
int ResultSet::indexOf(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// An unknown column, a row out of range and a row too short for the column all give an invalid
// QVariant, so a caller cannot tell them from a Null cell.
QVariant ResultSet::value(int row, const QString &column) const
{
    const int c = indexOf(column);
    if (c < 0 || row < 0 || row >= rows.size() || c >= rows.at(row).size())
        return QVariant();
    return rows.at(row).at(c);
}

QByteArray ResultSet::serialize() const
{
    QByteArray out;
    Writer w(&out);
    w.header(kMagicResultSet);
    w.resultSet(*this);
    return out;
}

// `out` may be null to test a blob only, and is left untouched on failure. atEnd() also refuses
// extra bytes after a complete set.
bool ResultSet::deserialize(const QByteArray &bytes, ResultSet *out)
{
    Reader r(bytes);
    ResultSet rs;
    if (!r.header(kMagicResultSet) || !r.resultSet(&rs) || !r.atEnd())
        return false;
    if (out)
        *out = rs;
    return true;
}

// The field order here is the format; deserialize must read the same sequence.
QByteArray DataRequest::serialize() const
{
    QByteArray out;
    Writer w(&out);
    w.header(kMagicRequest);
    w.text(call);
    w.text(key);
    w.text(docNo);
    w.text(op);
    w.text(sql);
    w.stream << quint32(args.size());
    for (const QString &a : args)
        w.text(a);
    w.stream << qint32(timeoutMs);
    return out;
}

bool DataRequest::deserialize(const QByteArray &bytes, DataRequest *out)
{
    Reader r(bytes);
    DataRequest req;
    quint32 argCount = 0;
    // The || chain reads the fields from left to right and stops at the first failure, so its
    // order matters. The 4 is the byte count that even an empty argument takes.
    if (!r.header(kMagicRequest) || !r.text(&req.call) || !r.text(&req.key) || !r.text(&req.docNo)
        || !r.text(&req.op) || !r.text(&req.sql) || !r.count(&argCount, 4))
        return false;
    req.args.reserve(int(argCount));
    for (quint32 i = 0; i < argCount; ++i) {
        QString a;
        if (!r.text(&a))
            return false;
        req.args.append(a);
    }
    qint32 timeout = 0;
    // A timeout of 0 is accepted; a negative one makes the whole request invalid.
    if (!r.number(&timeout) || !r.atEnd() || timeout < 0)
        return false;
    req.timeoutMs = timeout;
    if (out)
        *out = req;
    return true;
}

// The result set is written whatever `ok` says, without a header of its own. An empty one adds 8
// bytes, its two zero counts.
QByteArray DataReply::serialize() const
{
    QByteArray out;
    Writer w(&out);
    w.header(kMagicReply);
    w.stream << quint8(ok ? 1 : 0);
    w.text(answer);
    w.resultSet(data);
    return out;
}

bool DataReply::deserialize(const QByteArray &bytes, DataReply *out)
{
    Reader r(bytes);
    DataReply reply;
    quint8 okFlag = 0;
    // Only 0 and 1 are valid flags here, stricter than Reader::value, which takes any nonzero byte
    // as true.
    if (!r.header(kMagicReply) || !r.number(&okFlag) || okFlag > 1 || !r.text(&reply.answer)
        || !r.resultSet(&reply.data) || !r.atEnd())
        return false;
    reply.ok = okFlag == 1;
    if (out)
        *out = reply;
    return true;
}

} // namespace zarvo
