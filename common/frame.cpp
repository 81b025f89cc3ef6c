/*
 * Builds, sends and takes apart command frames. On the way out, fields are joined, converted to
 * code page 950, packed and put behind a 4-byte length; encodeFrame returns the result, while
 * TCPsend writes it to a client under that client's lock. On the way in, FrameDecoder buffers
 * received bytes and gives back one frame per call of next(), unpacking through inflateInto. The
 * zlib streams are kept per thread and reset for each use, so no lock is needed around them.
 */
#include "common/frame.h"

#include "common/adapter.h"
#include "common/cipher.h"
#include "common/cp950.h"
#include "common/session_globals.h"
#include "common/silentabort.h"

#include <QtEndian>

#include <zlib.h>

#include <cstring>
#include <limits>

namespace zarvo {

namespace {

// The encoder cuts to this length and the decoder recognises a heartbeat by it. TCPsend writes the
// same 10 as a literal, so the values must change together.
constexpr qint64 kHeartbeatBody = 10;
constexpr qint64 kTextLimitCeiling = qint64(1) << 30;

std::string zlibMessage(const char *what, int code, const z_stream &stream)
{
    std::string text = what;
    text += ": ";
    // zlib sets msg only for some errors; zError gives the general text for the code.
    text += stream.msg != nullptr ? stream.msg : zError(code);
    return text;
}

// Unpacks as much as the bytes allow. Returns Z_STREAM_END for a whole stream, Z_OK or
// Z_BUF_ERROR when the bytes ended before the stream did, or an error code.
// One unpacking stream per thread, reset for every frame (see Deflater below).
struct Inflater {
    Inflater() { ok = inflateInit(&stream) == Z_OK; }
    ~Inflater()
    {
        if (ok)
            inflateEnd(&stream);
    }
    // Two copies would both release the same zlib state.
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;
    z_stream stream{};
    bool ok = false;
};

// Appends to *out chunk by chunk and leaves there what was unpacked before an error.
// FrameDecoder::next() relies on this to read the command of a cut-off heartbeat.
int inflateInto(const QByteArray &packed, qint64 maxBytes, QByteArray *out, std::string *error)
{
    thread_local Inflater inflater;
    z_stream &stream = inflater.stream;
    int rc = inflater.ok ? inflateReset(&stream) : Z_MEM_ERROR;
    if (rc != Z_OK) {
        *error = zlibMessage("zlib", rc, stream);
        return rc;
    }
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    char chunk[16384];
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        rc = inflate(&stream, Z_NO_FLUSH);
        const qint64 produced = qint64(sizeof chunk - stream.avail_out);
        if (produced > 0) {
            // Tested before appending, so *out never grows past maxBytes. With a limit of 20000
            // the first full chunk of 16384 is kept, and a second full one would make 32768 and
            // ends the loop.
            if (out->size() + produced > maxBytes) {
                *error = "zlib: the unpacked data is larger than allowed";
                rc = Z_MEM_ERROR;
                break;
            }
            out->append(chunk, produced);
        }
        if (rc == Z_STREAM_END)
            break;
        // Used-up input alone is not the end, since zlib may still hold output that did not fit
        // the chunk. The loop goes round again until a call produces nothing.
        if (rc == Z_BUF_ERROR || (rc == Z_OK && stream.avail_in == 0 && produced == 0)) {
            rc = Z_BUF_ERROR;
            *error = "zlib: the data ends before the stream does";
            break;
        }
        // This also catches Z_NEED_DICT, which is a positive code.
        if (rc != Z_OK) {
            *error = zlibMessage("zlib", rc, stream);
            break;
        }
    }
    return rc;
}

} // namespace

namespace {

// One packing stream per thread, reset for every frame: setting a stream up costs far more than
// packing a small frame. The output is byte for byte that of compress2() at the default level.
class Deflater {
public:
    Deflater() { m_ok = deflateInit(&m_stream, Z_DEFAULT_COMPRESSION) == Z_OK; }
    ~Deflater()
    {
        if (m_ok)
            deflateEnd(&m_stream);
    }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    int pack(const QByteArray &plain, QByteArray *out)
    {
        if (!m_ok)
            return Z_MEM_ERROR;
        if (deflateReset(&m_stream) != Z_OK)
            return Z_STREAM_ERROR;
        // deflateBound gives the worst-case size for this stream, which lets a single deflate call
        // with Z_FINISH complete the work.
        out->resize(qsizetype(deflateBound(&m_stream, uLong(plain.size()))));
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
        m_stream.avail_in = uInt(plain.size());
        m_stream.next_out = reinterpret_cast<Bytef *>(out->data());
        m_stream.avail_out = uInt(out->size());
        const int rc = deflate(&m_stream, Z_FINISH);
        // Z_OK here means that output space ran out before the stream was finished, so it must not
        // pass for success.
        if (rc != Z_STREAM_END)
            return rc == Z_OK ? Z_BUF_ERROR : rc;
        out->resize(qsizetype(m_stream.total_out));
        return Z_OK;
    }

private:
    z_stream m_stream{};
    bool m_ok = false;
};

} // namespace

QByteArray deflateZlib(const QByteArray &plain)
{
    thread_local Deflater deflater;
    QByteArray out;
    const int rc = deflater.pack(plain, &out);
    if (rc != Z_OK)
        throw ZlibError(std::string("zlib: ") + zError(rc));
    return out;
}

QByteArray inflateZlib(const QByteArray &packed, qint64 maxBytes)
{
    QByteArray out;
    std::string error;
    if (inflateInto(packed, maxBytes, &out, &error) != Z_STREAM_END)
        throw ZlibError(error);
    return out;
}

// Every text has nine separators whatever the number of fields: "a" and "b" give "a<:>b" followed
// by eight more "<:>".
QByteArray frameText(const QStringList &fields)
{
    QString text;
    for (int i = 0; i < kFrameFields; ++i) {
        if (i > 0)
            text += QLatin1String(kFrameSeparator);
        text += fields.value(i);
    }
    return toCp950(text);
}

QStringList splitFrameText(const QByteArray &text)
{
    return fromCp950(text).split(QLatin1String(kFrameSeparator));
}

bool isHeartbeat(const QString &command)
{
    return command == QLatin1String("0") || command == QLatin1String("00");
}

QByteArray encodeFrame(const QStringList &fields)
{
    QByteArray body = deflateZlib(frameText(fields));
    // The cut comes before the length is written, so the prefix says 10. A zlib stream closes with
    // a 4-byte checksum, which the cut damages, so the receiver's inflate never reports a whole
    // stream.
    if (isHeartbeat(fields.value(0)))
        body.truncate(kHeartbeatBody);
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian(quint32(body.size()), frame.data());
    frame += body;
    return frame;
}

// m_maxText is computed from m_maxFrame and therefore has to stay declared after it. A body limit
// of 1 MiB gives 16 MiB of text; the default 64 MiB gives exactly the 1 GiB ceiling.
FrameDecoder::FrameDecoder(qint64 maxFrameBytes, qint64 maxTextBytes)
    : m_maxFrame(maxFrameBytes > 0 ? maxFrameBytes : kDefaultMaxFrameBytes),
      m_maxText(maxTextBytes > 0 ? maxTextBytes : qMin(m_maxFrame * 16, kTextLimitCeiling))
{
}

// Bytes already buffered but not yet taken are judged by the new limits too.
void FrameDecoder::setLimits(qint64 maxFrameBytes, qint64 maxTextBytes)
{
    m_maxFrame = maxFrameBytes > 0 ? maxFrameBytes : kDefaultMaxFrameBytes;
    m_maxText = maxTextBytes > 0 ? maxTextBytes : qMin(m_maxFrame * 16, kTextLimitCeiling);
}

void FrameDecoder::append(const QByteArray &bytes)
{
    append(bytes.constData(), bytes.size());
}

void FrameDecoder::append(const char *data, qint64 size)
{
    if (m_failed || size <= 0)
        return;
    // m_pos marks how much of the buffer has been handed out. Dropping that part only when it
    // exceeds both 64 KiB and half the buffer keeps the moves cheap: with 100000 of 150000 bytes
    // used, 50000 are moved to free twice as many.
    if (m_pos > 0 && m_pos == m_buffer.size()) {
        m_buffer.clear();
        m_pos = 0;
    } else if (m_pos > 65536 && m_pos * 2 > m_buffer.size()) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    m_buffer.append(data, size);
}

FrameDecoder::Result FrameDecoder::next(QStringList *fields)
{
    if (m_failed)
        return Result::Error;
    if (m_buffer.size() - m_pos < 4)
        return Result::NeedMore;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + m_pos);
    // Checked as soon as the length is there, so an oversized frame fails without waiting for its
    // body.
    if (qint64(length) > m_maxFrame) {
        m_failed = true;
        m_error = QStringLiteral("frame length %1 is above the limit of %2 bytes")
                      .arg(length)
                      .arg(m_maxFrame);
        m_buffer.clear();
        m_pos = 0;
        return Result::Error;
    }
    // Nothing has been consumed yet; the next call reads the same length again.
    if (m_buffer.size() - m_pos - 4 < qint64(length))
        return Result::NeedMore;
    const QByteArray body = m_buffer.mid(m_pos + 4, length);
    m_pos += 4 + qint64(length);

    QByteArray text;
    std::string error;
    const int rc = inflateInto(body, m_maxText, &text, &error);
    // Tried before the heartbeat test, so a ten-byte body that is a complete zlib stream counts as
    // an ordinary frame.
    if (rc == Z_STREAM_END) {
        if (fields)
            *fields = splitFrameText(text);
        return Result::Frame;
    }
    if (length == kHeartbeatBody) {
        // The cut-off body of "0" or "00": read what the ten bytes give of the command.
        const QString command = fromCp950(text).section(QLatin1String(kFrameSeparator), 0, 0);
        // A lone "0" could be the start of a cut "00", so it is believed only when a separator was
        // unpacked behind it. Whatever else the bytes give is reported as "00".
        if (fields) {
            *fields = QStringList(kFrameFields, QString());
            (*fields)[0] = command == QLatin1String("0") && text.contains(kFrameSeparator)
                               ? command
                               : QStringLiteral("00");
        }
        return Result::Heartbeat;
    }
    m_failed = true;
    m_error = QStringLiteral("frame body cannot be unpacked (%1)")
                  .arg(QString::fromStdString(error));
    m_buffer.clear();
    m_pos = 0;
    return Result::Error;
}

// Must be called in turn with next(), since both take the frame at m_pos. A short, incomplete or
// oversized frame stays in place for next(), which also reports the error. Heartbeat bodies are 10
// bytes long, so a minBytes of 10 or more leaves them to next().
QByteArray FrameDecoder::takeLongBody(qint64 minBytes)
{
    if (m_failed || m_buffer.size() - m_pos < 4)
        return {};
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + m_pos);
    if (qint64(length) <= minBytes || qint64(length) > m_maxFrame
        || m_buffer.size() - m_pos - 4 < qint64(length))
        return {};
    QByteArray body = m_buffer.mid(m_pos + 4, length);
    m_pos += 4 + qint64(length);
    return body;
}

// Touches no decoder state, so it can run while the decoder goes on collecting. A failure here
// does not put the decoder into its error state; the caller has to act on the result.
FrameDecoder::Result FrameDecoder::unpackBody(const QByteArray &body, qint64 maxTextBytes,
                                              QStringList *fields, QString *error)
{
    QByteArray text;
    std::string why;
    if (inflateInto(body, maxTextBytes, &text, &why) == Z_STREAM_END) {
        if (fields)
            *fields = splitFrameText(text);
        return Result::Frame;
    }
    if (error)
        *error = QStringLiteral("frame body cannot be unpacked (%1)").arg(QString::fromStdString(why));
    return Result::Error;
}

// The limits survive a reset; only the buffered bytes and the error are dropped.
void FrameDecoder::reset()
{
    m_buffer.clear();
    m_pos = 0;
    m_failed = false;
    m_error.clear();
}

} // namespace zarvo

bool lzma(QByteArray &Source, QByteArray &Target, bool Compress, int Level)
{
    Q_UNUSED(Level);   // always zlib's default level
    if (Compress) {
        Target += zarvo::deflateZlib(Source);
        // The length is read before Source is overwritten. A source of 300 bytes (0x12C) ends up
        // as 2C 01 followed by six zero bytes. If packing throws, Source is still whole.
        const quint64 length = quint64(Source.size());
        Source = QByteArray(8, Qt::Uninitialized);
        qToLittleEndian(length, Source.data());
        return true;
    }
    if (Source.isEmpty())
        return true;
    Target = zarvo::inflateZlib(Source, std::numeric_limits<qsizetype>::max() / 2);
    return true;
}

void TCPsend(zarvo::TcpCommandClient &Client, const QString &P1, const QString &P2,
             const QString &P3, const QString &P4, const QString &P5, const QString &P6,
             const QString &P7, const QString &P8, const QString &P9, const QString &P10)
{
    const bool heartbeat = zarvo::isHeartbeat(P1);
    if (P1 == QLatin1String("00"))
        msg_JMPTIME().touch();
    else
        G_JMPTIME().touch();

    QByteArray text = zarvo::frameText({P1, P2, P3, P4, P5, P6, P7, P8, P9, P10});
    QByteArray packed;
    // From here on text holds only the 8-byte length; the frame is built from packed.
    lzma(text, packed, true, 9);

    // One lock from the connection test to the write: frames of two threads never interleave.
    auto guard = Client.lock();
    try {
        if (!Client.connected()) {
            if (!Client.connectToHost(5000))
                throw zarvo::SocketError(Client.errorString().toStdString());
            // The nested call takes the same recursive lock and finds the client connected, so it
            // sends "Connect" ahead of the caller's frame without announcing again. If it fails,
            // its exception passes through the catch below as well.
            TCPsend(Client, QStringLiteral("Connect"), G_UserId().get() + QLatin1Char(' ')
                                                           + G_UserName().get(),
                    G_DbName().get() + QLatin1Char(' ') + G_VER().get(),
                    QString::number(Client.tag()),
                    EnCryptStr(GetAdapterAddress(0), zarvo::announcementKey()), G_POS().get(),
                    G_guid().get());
        }
        QByteArray wire(4, Qt::Uninitialized);
        if (!heartbeat) {
            const quint32 n = quint32(packed.size());
            // A nested "Connect" stores its own packed size first, and the caller's frame then
            // overwrites it.
            if (G_SqlTextRich().isSet.load())
                G_SqlTextRich().tag.store(n);
            qToBigEndian(n, wire.data());
            wire += packed;
        } else {
            qToBigEndian(quint32(10), wire.data());
            wire += packed.left(10);
        }
        Client.sendAll(wire);
    } catch (...) {
        // Whatever was thrown ends here and is replaced by the silent abort. Disconnecting makes
        // the next TCPsend connect and announce the user afresh, so no frame follows a half-sent
        // one.
        G_ConnectionLost().store(1);
        Client.disconnect();
        abortSilently();
    }
}
