#pragma once
// Command frames: ten text fields joined by "<:>", in code page 950, packed with zlib, sent
// after their length as a 4-byte big-endian integer. The heartbeats "0" and "00" send the length
// 10 and only the first 10 packed bytes.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace zarvo {

// zlib refused the data (not a zlib stream, cut short, or larger than allowed).
class ZlibError : public std::runtime_error {
public:
    explicit ZlibError(const std::string &what) : std::runtime_error(what) {}
};

} // namespace zarvo

// Packs (compress) or unpacks source into target; always true, Level is ignored (zlib's default
// level is used).
// Packing appends the zlib stream of the whole source to target, then leaves in source only its
// length before packing as an 8-byte little-endian integer.
// Unpacking a non-empty source replaces target by the unpacked bytes and leaves source as it
// was; an empty source leaves target as it was. Data that is not a zlib stream throws ZlibError.
bool lzma(QByteArray &Source, QByteArray &Target, bool Compress, int Level = -1);

namespace zarvo {

constexpr int kFrameFields = 10;
inline constexpr char kFrameSeparator[] = "<:>";
constexpr qint64 kDefaultMaxFrameBytes = 64 * 1024 * 1024;

// Unpacks a zlib stream; throws ZlibError when it is not one or unpacks to more than maxBytes.
QByteArray inflateZlib(const QByteArray &packed, qint64 maxBytes);
QByteArray deflateZlib(const QByteArray &plain);

// The frame text: the fields (missing ones empty, at most ten used) joined by "<:>", in code
// page 950.
QByteArray frameText(const QStringList &fields);
// The fields of a frame text (as many as it has; use value(i) for absent ones).
QStringList splitFrameText(const QByteArray &text);
bool isHeartbeat(const QString &command);   // "0" or "00"
// A whole frame as it goes on the wire (length and body); heartbeats are 14 bytes.
QByteArray encodeFrame(const QStringList &fields);

// Collects received bytes and hands out whole frames. A length above the limit, or a body that
// is not a zlib stream (apart from a heartbeat), is an error; the owner then closes the
// connection. Nothing is allocated for a length above the limit.
class FrameDecoder {
public:
    enum class Result { Frame, Heartbeat, NeedMore, Error };

    // maxFrameBytes: longest packed body; maxTextBytes: longest unpacked text (0: 16 times the
    // body limit, at most 1 GiB).
    explicit FrameDecoder(qint64 maxFrameBytes = kDefaultMaxFrameBytes, qint64 maxTextBytes = 0);

    // New limits for the frames still to come (0: the defaults of the constructor).
    void setLimits(qint64 maxFrameBytes, qint64 maxTextBytes);

    void append(const QByteArray &bytes);
    void append(const char *data, qint64 size);
    // Frame: *fields holds the fields. Heartbeat: a 10-byte body that is not a whole zlib
    // stream; *fields holds the command as far as it can be read ("0" or "00", else "00") and
    // nine empty fields. Error: the stream cannot be read further (errorString() says why); it
    // stays in error until reset().
    Result next(QStringList *fields);
    // The next whole frame's packed body when it is longer than minBytes, taken out of the
    // stream so that it can be unpacked on another thread by unpackBody(); empty otherwise.
    QByteArray takeLongBody(qint64 minBytes);
    // Unpacks a body taken by takeLongBody: Frame or Error (with *error).
    static Result unpackBody(const QByteArray &body, qint64 maxTextBytes, QStringList *fields,
                             QString *error);
    qint64 maxTextBytes() const { return m_maxText; }
    qint64 bufferedBytes() const { return m_buffer.size() - m_pos; }
    QString errorString() const { return m_error; }
    void reset();

private:
    qint64 m_maxFrame;
    qint64 m_maxText;
    QByteArray m_buffer;
    qint64 m_pos = 0;
    bool m_failed = false;
    QString m_error;
};

// A TCP client for command frames, on a plain socket so that it can be used from two threads:
// sends are serialised by lock() (held by TCPsend from the connection test to the write, and by a
// data call across its request and its answer); one thread at a time reads.
class TcpCommandClient {
public:
    TcpCommandClient();
    TcpCommandClient(const QString &host, int port);
    ~TcpCommandClient();
    TcpCommandClient(const TcpCommandClient &) = delete;
    TcpCommandClient &operator=(const TcpCommandClient &) = delete;

    void setHost(const QString &host);
    QString host() const;
    void setPort(int port);
    int port() const;
    void setTag(qint64 tag) { m_tag.store(tag); }
    qint64 tag() const { return m_tag.load(); }
    void setMaxFrameBytes(qint64 bytes);
    // Longest wait for the peer to take bytes of one send (default 30000 ms).
    void setSendTimeout(int ms) { m_sendTimeoutMs.store(ms); }

    std::unique_lock<std::recursive_mutex> lock() const;

    // Connected now: false once the peer has closed or the connection broke.
    bool connected() const;
    // Connects within timeoutMs; false with errorString() when it did not. Already connected:
    // true at once.
    bool connectToHost(int timeoutMs);
    void disconnect();
    QString errorString() const;

    // Sends the whole buffer in one write; throws SocketError (and disconnects) on failure.
    void sendAll(const QByteArray &bytes);
    // Waits up to timeoutMs (negative: no limit) for a whole frame. nullopt: none arrived in time (bytes of a partial
    // frame are kept for the next call). Throws SocketError (and disconnects) when the
    // connection broke or the peer sent something that is not a frame.
    std::optional<QStringList> readFrame(int timeoutMs, bool *heartbeat = nullptr);
    // Raw bytes (the update download): waits up to timeoutMs for some; empty and *closed set when
    // the peer has closed; empty otherwise on time-out. Throws SocketError when it broke.
    QByteArray readSome(qint64 maxBytes, int timeoutMs, bool *closed);

private:
    struct Connection;
    std::shared_ptr<Connection> current() const;
    void fail(const std::shared_ptr<Connection> &connection, const QString &why);

    mutable std::recursive_mutex m_sendMutex;
    mutable std::mutex m_readMutex;
    mutable std::mutex m_stateMutex;
    std::shared_ptr<Connection> m_connection;
    QString m_host;
    int m_port = 0;
    QString m_error;
    qint64 m_maxFrame = kDefaultMaxFrameBytes;
    std::atomic<qint64> m_tag{0};
    std::atomic<int> m_sendTimeoutMs{30000};
};

} // namespace zarvo

// Sends one command frame on Client, connecting it first (5000 ms) and announcing the user with
// "Connect" when it was not connected. Stamps G_JMPTIME (msg_JMPTIME for "00") before anything.
// On failure: sets G_ConnectionLost to 1, disconnects Client and throws SilentAbort.
void TCPsend(zarvo::TcpCommandClient &Client, const QString &P1, const QString &P2 = {},
             const QString &P3 = {}, const QString &P4 = {}, const QString &P5 = {},
             const QString &P6 = {}, const QString &P7 = {}, const QString &P8 = {},
             const QString &P9 = {}, const QString &P10 = {});

