/*
 * Packs ten text fields into length-prefixed zlib frames, decodes them again, and sends and reads
 * them over real loopback connections. The lower tests cover packing, frame text and the decoder
 * on plain byte arrays. The upper ones let a TcpCommandClient connect to the test's own server,
 * where a Peer collects the raw bytes and decodes them. TCPsend() connects when needed, announces
 * itself with a Connect frame built from global settings, then sends the wanted frame, so the
 * first call on a new connection yields two frames. The globals are shared by all tests and are
 * set again before each one.
 */
#include "common/adapter.h"
#include "common/cipher.h"
#include "common/cp950.h"
#include "common/frame.h"
#include "common/session_globals.h"
#include "common/silentabort.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <sys/socket.h>
#include <zlib.h>

#include <atomic>
#include <thread>

using zarvo::FrameDecoder;
using zarvo::TcpCommandClient;

namespace {

// Reads a zlib stream with zlib itself, the way any standard inflater would.
QByteArray zlibUncompress(const QByteArray &packed, uLongf expected)
{
    // The spare byte gives zlib a buffer even when nothing is expected, and lets a text that is
    // one byte too long show up as a wrong size. A failed call returns its error code as text, so
    // the failing comparison prints it.
    QByteArray out(qsizetype(expected + 1), '\0');
    uLongf size = uLongf(out.size());
    const int rc = uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
                              reinterpret_cast<const Bytef *>(packed.constData()),
                              uLong(packed.size()));
    if (rc != Z_OK)
        return QByteArray("zlib error ") + QByteArray::number(rc);
    out.truncate(qsizetype(size));
    return out;
}

// Decoded frames have ten fields, so expected values are filled up with empty ones to compare
// equal. A list that already has ten or more is returned as it is.
QStringList ten(std::initializer_list<QString> first)
{
    QStringList fields(first);
    while (fields.size() < 10)
        fields << QString();
    return fields;
}

QByteArray be32(quint32 n)
{
    QByteArray b(4, '\0');
    qToBigEndian(n, b.data());
    return b;
}

// A port on which nobody listens.
quint16 closedPort()
{
    QTcpServer s;
    // Port 0 lets the system choose a free port. Closing the server again leaves a number on which
    // a connection attempt is refused.
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 port = s.serverPort();
    s.close();
    return port;
}

// The peer side of a loopback connection: collects bytes and decodes frames from them.
struct Peer {
    // Stays null when no connection arrived in time. The tests delete the socket themselves once
    // they are done with the connection.
    QTcpSocket *socket = nullptr;
    // Keeps all bytes received so far, including those already decoded, so a test can note the
    // size and later look at just the bytes of the next frame.
    QByteArray raw;
    // Bodies up to 16,777,216 bytes are accepted. The decoder lives as long as the peer, so bytes
    // read beyond the requested frames are still there for the next call.
    FrameDecoder decoder{1 << 24};

    // Waits for `count` frames (heartbeats included); fewer on time-out.
    QVector<QStringList> frames(int count, int timeoutMs = 10000)
    {
        QVector<QStringList> out;
        QElapsedTimer timer;
        timer.start();
        // Frames already buffered are taken out before the socket is read, because one read can
        // deliver several. The time limit is looked at only when the decoder needs more bytes, and
        // waiting goes in steps of 100 ms.
        while (out.size() < count) {
            QStringList fields;
            const FrameDecoder::Result r = decoder.next(&fields);
            if (r == FrameDecoder::Result::Frame || r == FrameDecoder::Result::Heartbeat) {
                out << fields;
                continue;
            }
            if (r == FrameDecoder::Result::Error || timer.elapsed() > timeoutMs)
                break;
            // Waiting reports new data only. Bytes that already lie in the socket's buffer must be
            // taken first, or the call could wait in vain.
            if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(100))
                continue;
            const QByteArray bytes = socket->readAll();
            raw += bytes;
            decoder.append(bytes);
        }
        return out;
    }
};

} // namespace

class TestFrame : public QObject {
    Q_OBJECT

    QTcpServer m_server;

    // A client can connect and send before this is called: the system completes the connection for
    // the listening socket and keeps the bytes until they are read. That is why tests may call
    // TCPsend() first and accept afterwards on the same thread.
    Peer accept()
    {
        Peer peer;
        if (m_server.hasPendingConnections() || m_server.waitForNewConnection(5000))
            peer.socket = m_server.nextPendingConnection();
        return peer;
    }

    // Restores what the tests change, including the lost-connection mark and the announcement key.
    // The two time stamps are not reset here, so a test that checks whether one was written clears
    // it itself.
    void resetGlobals()
    {
        G_UserId() = QStringLiteral("01");
        G_UserName() = QStringLiteral("王小明");
        G_DbName() = QStringLiteral("CL");
        G_VER() = QStringLiteral("1.0.100");
        G_POS() = QStringLiteral("*");
        G_guid() = QStringLiteral("{guid-1}");
        G_ConnectionLost() = 0;
        G_SqlTextRich().isSet = false;
        G_SqlTextRich().tag = 0;
        zarvo::setAnnouncementKey(QStringLiteral("QWEDT"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        // One fixed adapter makes the announced address text "001122AABBCC-" on every machine. The
        // source stays in place for the whole run.
        zarvo::setAdapterSource([] {
            return std::optional<QVector<QByteArray>>(
                QVector<QByteArray>{QByteArray::fromHex("001122aabbcc")});
        });
    }

    void init() { resetGlobals(); }

    // --- packing -------------------------------------------------------------------------

    void packLeavesOriginalLength()
    {
        QByteArray source = toCp950(QStringLiteral("系統提示<:>abc"));
        const QByteArray original = source;
        QByteArray target("prefix");
        QVERIFY(lzma(source, target, true, 9));
        QCOMPARE(source.size(), 8);
        QCOMPARE(qFromLittleEndian<quint64>(source.constData()), quint64(original.size()));
        QVERIFY(target.startsWith("prefix"));
        const QByteArray packed = target.mid(6);
        QCOMPARE(zlibUncompress(packed, uLongf(original.size())), original);
        // The level is ignored: zlib's default level is used.
        QByteArray again = original, level0;
        lzma(again, level0, true, 0);
        QCOMPARE(level0, packed);
        QCOMPARE(zarvo::deflateZlib(original), packed);
    }

    // Empty input still produces a complete zlib stream, and the length left in the source is
    // zero.
    void packEmptySource()
    {
        QByteArray source, target;
        QVERIFY(lzma(source, target, true, -1));
        QCOMPARE(source, QByteArray(8, '\0'));
        QCOMPARE(zlibUncompress(target, 0), QByteArray());
    }

    // Unpacking replaces the target, whereas packing appends to it, and it does not touch the
    // source.
    void unpack()
    {
        QByteArray plain = QByteArray("x").repeated(100000);
        QByteArray source = plain, packed;
        lzma(source, packed, true, -1);
        QByteArray target("old content");
        const QByteArray packedCopy = packed;
        QVERIFY(lzma(packed, target, false, -1));
        QCOMPARE(target, plain);
        QCOMPARE(packed, packedCopy);   // the source keeps its content

        QByteArray empty, untouched("as it was");
        // Empty input is no error when unpacking: the call succeeds and leaves the target alone,
        // so a caller must not take old content for a new result.
        QVERIFY(lzma(empty, untouched, false, -1));
        QCOMPARE(untouched, QByteArray("as it was"));
    }

    void unpackInvalidRaises_data()
    {
        QTest::addColumn<QByteArray>("data");
        QByteArray source("hello hello hello"), packed;
        lzma(source, packed, true, -1);
        QTest::newRow("not zlib") << QByteArray("this is not zlib");
        // Cuts into the 4-byte checksum at the end. All the text could be recovered, but a stream
        // without its full ending must be refused.
        QTest::newRow("cut short") << packed.left(packed.size() - 3);
        QByteArray bad = packed;
        bad[bad.size() - 1] = char(bad[bad.size() - 1] ^ 0x55);   // Adler-32 wrong
        QTest::newRow("bad checksum") << bad;
        // A heartbeat body is the first ten bytes of a longer stream, so plain unpacking must fail
        // on it. The decoder has to recognise such bodies by other means.
        QTest::newRow("heartbeat body")
            << zarvo::deflateZlib(zarvo::frameText(ten({"00"}))).left(10);
    }

    void unpackInvalidRaises()
    {
        QFETCH(QByteArray, data);
        QByteArray target("kept");
        QVERIFY_THROWS_EXCEPTION(zarvo::ZlibError, lzma(data, target, false, -1));
    }

    // --- frame text and frames -----------------------------------------------------------

    void frameText_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("MSG") << QStringList{"MSG", "02", "01", "Ann 10:15:00", "hello"}
                             << QByteArray("MSG<:>02<:>01<:>Ann 10:15:00<:>hello<:><:><:><:><:>");
        QTest::newRow("CLOSE") << QStringList{"CLOSE"}
                               << QByteArray("CLOSE<:><:><:><:><:><:><:><:><:>");
        // Ten empty fields leave the nine separators of 3 bytes each, 27 bytes in all. The number
        // of fields is thus fixed even when none is filled.
        QTest::newRow("all empty") << QStringList() << QByteArray("<:><:><:><:><:><:><:><:><:>");
        QTest::newRow("cp950") << QStringList{"MSG", "", "", "", "系統提示"}
                               << QByteArray("MSG<:><:><:><:>") + QByteArray::fromHex(
                                      "A874B2CEB4A3A5DC") + "<:><:><:><:><:>";
        QTest::newRow("ten used, more dropped")
            << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}
            << QByteArray("1<:>2<:>3<:>4<:>5<:>6<:>7<:>8<:>9<:>10");
    }

    void frameText()
    {
        QFETCH(QStringList, fields);
        QFETCH(QByteArray, text);
        QCOMPARE(zarvo::frameText(fields), text);
        const QStringList split = zarvo::splitFrameText(text);
        QCOMPARE(split.size(), 10);
        // value() gives an empty string past the end of the list, so fields that a row leaves out
        // must come back empty.
        for (int i = 0; i < 10; ++i)
            QCOMPARE(split[i], fields.value(i));

        // On the wire: big-endian length, then a zlib stream of exactly that text.
        const QByteArray wire = zarvo::encodeFrame(fields);
        const quint32 n = qFromBigEndian<quint32>(wire.constData());
        QCOMPARE(qsizetype(n), wire.size() - 4);
        QVERIFY(n > 10);   // a whole frame never packs to a heartbeat's length
        QCOMPARE(zlibUncompress(wire.mid(4), uLongf(text.size())), text);
    }

    void heartbeats_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("00") << QStringLiteral("00");
        QTest::newRow("0") << QStringLiteral("0");
    }

    void heartbeats()
    {
        QFETCH(QString, command);
        const QByteArray wire = zarvo::encodeFrame(ten({command, "ignored text"}));
        // The 14 bytes are the 4-byte length and a body of ten. The full text is packed and then
        // cut, which is why the length field says 10 whatever the other fields hold.
        QCOMPARE(wire.size(), 14);
        QCOMPARE(wire.left(4), be32(10));
        QCOMPARE(wire.mid(4), zarvo::deflateZlib(zarvo::frameText(ten({command, "ignored text"})))
                                  .left(10));

        FrameDecoder decoder;
        decoder.append(wire);
        QStringList fields;
        QCOMPARE(decoder.next(&fields), FrameDecoder::Result::Heartbeat);
        // The command must be readable from the cut stream, since it alone tells the two kinds of
        // heartbeat apart.
        QCOMPARE(fields.value(0), command);
        QCOMPARE(fields.size(), 10);
        QCOMPARE(decoder.next(&fields), FrameDecoder::Result::NeedMore);
    }

    // --- decoder -------------------------------------------------------------------------

    void decoderByteByByte()
    {
        QByteArray stream;
        stream += zarvo::encodeFrame(ten({"Connect", "01 Ann"}));
        stream += zarvo::encodeFrame(ten({"00"}));
        stream += zarvo::encodeFrame(ten({"MSG", "02", "01", "Ann", QStringLiteral("你好")}));
        stream += zarvo::encodeFrame(ten({"0"}));
        FrameDecoder decoder(1024);
        QVector<QStringList> got;
        QVector<FrameDecoder::Result> kinds;
        for (char byte : stream) {
            // Feeding single bytes puts the decoder through every possible split, within the
            // length as well as within a body. One byte can complete at most one frame, so one
            // call of next() per byte is enough.
            decoder.append(&byte, 1);
            QStringList fields;
            const FrameDecoder::Result r = decoder.next(&fields);
            QVERIFY(r != FrameDecoder::Result::Error);
            if (r != FrameDecoder::Result::NeedMore) {
                got << fields;
                kinds << r;
            }
        }
        QCOMPARE(got.size(), 4);
        QCOMPARE(got[0], ten({"Connect", "01 Ann"}));
        QCOMPARE(got[1].value(0), QStringLiteral("00"));
        QCOMPARE(got[2], ten({"MSG", "02", "01", "Ann", QStringLiteral("你好")}));
        QCOMPARE(got[3].value(0), QStringLiteral("0"));
        QCOMPARE(kinds, (QVector<FrameDecoder::Result>{
                            FrameDecoder::Result::Frame, FrameDecoder::Result::Heartbeat,
                            FrameDecoder::Result::Frame, FrameDecoder::Result::Heartbeat}));
        // Nothing may be left over after the last frame; a remainder would be read as the start of
        // the next length.
        QCOMPARE(decoder.bufferedBytes(), 0);
    }

    void decoderCases_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result");
        const QByteArray whole = zarvo::encodeFrame(ten({"GETUSER"}));
        QTest::newRow("nothing") << QByteArray() << int(FrameDecoder::Result::NeedMore);
        QTest::newRow("part of the length") << whole.left(3) << int(FrameDecoder::Result::NeedMore);
        QTest::newRow("length only") << whole.left(4) << int(FrameDecoder::Result::NeedMore);
        QTest::newRow("body cut short") << whole.left(whole.size() - 1)
                                        << int(FrameDecoder::Result::NeedMore);
        QTest::newRow("whole") << whole << int(FrameDecoder::Result::Frame);
        // The length matches the 12 bytes that follow, so it is the content that fails here and
        // not the size.
        QTest::newRow("garbled body") << be32(12) + QByteArray("not a stream")
                                      << int(FrameDecoder::Result::Error);
        // The length alone is enough to refuse the frame. Waiting for the body would mean
        // buffering more than the limit allows.
        QTest::newRow("over the limit") << be32(4097) << int(FrameDecoder::Result::Error);
        // Taken as a signed 32-bit number this would be -1 and slip under an upper limit, so the
        // length must be handled as unsigned.
        QTest::newRow("largest length") << be32(0xFFFFFFFFu) << int(FrameDecoder::Result::Error);
        QTest::newRow("at the limit, waiting") << be32(4096) + QByteArray(100, 'x')
                                               << int(FrameDecoder::Result::NeedMore);
        QTest::newRow("empty body") << be32(0) << int(FrameDecoder::Result::Error);
        // A body of ten bytes that does not unpack counts as a heartbeat whatever it contains,
        // while the same garbage at another length is an error.
        QTest::newRow("ten garbage bytes") << be32(10) + QByteArray(10, 'z')
                                           << int(FrameDecoder::Result::Heartbeat);
        // Unpacks to more than the text limit of 64 KiB.
        QTest::newRow("unpacks too large")
            << [] {
                   // Equal bytes pack so well that the body stays far below the 4096-byte frame
                   // limit. The row therefore reaches the separate limit on unpacked text, which
                   // 70000 bytes exceed.
                   const QByteArray body = zarvo::deflateZlib(QByteArray(70000, 'a'));
                   return be32(quint32(body.size())) + body;
               }()
            << int(FrameDecoder::Result::Error);
    }

    void decoderCases()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        FrameDecoder decoder(4096, 65536);
        decoder.append(bytes);
        QStringList fields;
        QCOMPARE(int(decoder.next(&fields)), result);
        if (result == int(FrameDecoder::Result::Error)) {
            QVERIFY(!decoder.errorString().isEmpty());
            QCOMPARE(decoder.bufferedBytes(), 0);   // nothing kept for a stream in error
            decoder.append(zarvo::encodeFrame(ten({"CLOSE"})));
            QCOMPARE(decoder.next(&fields), FrameDecoder::Result::Error);   // stays in error
            // The decoder cannot find the next frame border after an error, so it refuses further
            // bytes until it is reset for a new stream.
            decoder.reset();
            decoder.append(zarvo::encodeFrame(ten({"CLOSE"})));
            QCOMPARE(decoder.next(&fields), FrameDecoder::Result::Frame);
            QCOMPARE(fields.value(0), QStringLiteral("CLOSE"));
        }
    }

    void tenByteWholeStreamIsAFrame()
    {
        // The heartbeat rule concerns bodies that are not whole streams only.
        QByteArray body;
        // Looks for a short text whose complete stream has exactly ten bytes. The usual zlib
        // output for "a" has 9 bytes and for "ab" has 10, so the loop ends at its second step.
        for (int n = 0; n < 4 && body.size() != 10; ++n)
            body = zarvo::deflateZlib(QByteArray("ab").repeated(n + 1).left(n + 1));
        QCOMPARE(body.size(), 10);
        FrameDecoder decoder;
        decoder.append(be32(10) + body);
        QStringList fields;
        QCOMPARE(decoder.next(&fields), FrameDecoder::Result::Frame);
    }

    // --- TCPsend -------------------------------------------------------------------------

    void sendConnectsAndAnnouncesFirst()
    {
        // Creating the client opens no connection; the first TCPsend() does that.
        TcpCommandClient client(QStringLiteral("127.0.0.1"), m_server.serverPort());
        client.setTag(7);
        G_SqlTextRich().isSet = true;
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
        QVERIFY(!client.connected());
        TCPsend(client, "MSG", "02", "01", "Ann 10:15:00", "hello");
        QVERIFY(client.connected());
        QVERIFY(G_JMPTIME().get() >= before);

        Peer peer = accept();
        QVERIFY(peer.socket);
        const QVector<QStringList> frames = peer.frames(2);
        QCOMPARE(frames.size(), 2);
        // The announcement gathers user, database and version, tag, enciphered adapter text,
        // position and guid from the globals and the client. The last three fields stay empty.
        const QStringList &hello = frames[0];
        QCOMPARE(hello.size(), 10);
        QCOMPARE(hello[0], QStringLiteral("Connect"));
        QCOMPARE(hello[1], QStringLiteral("01 王小明"));
        QCOMPARE(hello[2], QStringLiteral("CL 1.0.100"));
        QCOMPARE(hello[3], QStringLiteral("7"));
        QCOMPARE(hello[4], EnCryptStr(QStringLiteral("001122AABBCC-"), QStringLiteral("QWEDT")));
        QCOMPARE(deCryptStr(hello[4], QStringLiteral("QWEDT")), QStringLiteral("001122AABBCC-"));
        QCOMPARE(hello[5], QStringLiteral("*"));
        QCOMPARE(hello[6], QStringLiteral("{guid-1}"));
        QCOMPARE(hello.mid(7), QStringList({"", "", ""}));
        QCOMPARE(frames[1], ten({"MSG", "02", "01", "Ann 10:15:00", "hello"}));

        // The wire bytes of the second frame are its length and the zlib stream of its text.
        const QByteArray text("MSG<:>02<:>01<:>Ann 10:15:00<:>hello<:><:><:><:><:>");
        // The first frame takes 4 bytes plus the length it states, so the second one starts at
        // this offset in the collected bytes.
        const qsizetype first = 4 + qFromBigEndian<quint32>(peer.raw.constData());
        const quint32 n = qFromBigEndian<quint32>(peer.raw.constData() + first);
        QCOMPARE(peer.raw.size(), first + 4 + qsizetype(n));
        QCOMPARE(zlibUncompress(peer.raw.mid(first + 4), uLongf(text.size())), text);
        QCOMPARE(G_SqlTextRich().tag.load(), qint64(n));   // the log view's tag holds N

        // Connected now: the next frame goes alone, without a new announcement.
        TCPsend(client, "GETUSER");
        const QVector<QStringList> more = peer.frames(1);
        QCOMPARE(more.size(), 1);
        QCOMPARE(more[0].value(0), QStringLiteral("GETUSER"));
        QCOMPARE(G_ConnectionLost().load(), 0);
        delete peer.socket;
    }

    void heartbeatOnTheWire_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("messageStamp");
        QTest::newRow("00") << QStringLiteral("00") << true;
        QTest::newRow("0") << QStringLiteral("0") << false;
    }

    void heartbeatOnTheWire()
    {
        QFETCH(QString, command);
        QFETCH(bool, messageStamp);
        TcpCommandClient client(QStringLiteral("127.0.0.1"), m_server.serverPort());
        // Gets the connection and its announcement out of the way, so that the bytes counted
        // afterwards belong to the heartbeat alone.
        TCPsend(client, "RECONNECT");
        Peer peer = accept();
        QCOMPARE(peer.frames(2).size(), 2);   // Connect and RECONNECT
        const qsizetype before = peer.raw.size();
        G_SqlTextRich().isSet = true;
        G_SqlTextRich().tag = 12345;
        // An invalid time serves as a marker: whichever stamp is valid afterwards was written by
        // the send. "00" writes the message stamp and leaves the general one alone, and "0" does
        // the opposite.
        G_JMPTIME() = QDateTime();
        msg_JMPTIME() = QDateTime();
        TCPsend(client, command, "not sent");
        const QVector<QStringList> frames = peer.frames(1);
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames[0].value(0), command);
        QCOMPARE(peer.raw.size() - before, 14);
        QCOMPARE(peer.raw.mid(before, 4), be32(10));
        QCOMPARE(G_SqlTextRich().tag.load(), qint64(12345));   // heartbeats leave the tag alone
        QCOMPARE(msg_JMPTIME().get().isValid(), messageStamp);
        QCOMPARE(G_JMPTIME().get().isValid(), !messageStamp);
        delete peer.socket;
    }

    void connectFailureAborts()
    {
        TcpCommandClient client(QStringLiteral("127.0.0.1"), closedPort());
        G_JMPTIME() = QDateTime();
        bool after = false;
        try {
            TCPsend(client, "CLOSE");
            after = true;   // must not run
        } catch (const SilentAbort &) {
        }
        QVERIFY(!after);
        // The exception carries no message to the user, so this mark is how the rest of the
        // program learns that the connection is gone.
        QCOMPARE(G_ConnectionLost().load(), 1);
        QVERIFY(!client.connected());
        QVERIFY(G_JMPTIME().get().isValid());   // stamped although the send failed
        QVERIFY(!m_server.hasPendingConnections());
    }

    void unresolvableHostAborts()
    {
        // The ending .invalid is reserved and never resolves, so this fails at the name lookup and
        // not at the connection.
        TcpCommandClient client(QStringLiteral("host.invalid"), 8601);
        QVERIFY_THROWS_EXCEPTION(SilentAbort, TCPsend(client, "GETUSER"));
        QCOMPARE(G_ConnectionLost().load(), 1);
        TcpCommandClient noPort;
        // connectToHost() reports failure through its return value and an error text. It is
        // TCPsend() that turns such a failure into a SilentAbort.
        QVERIFY(!noPort.connectToHost(100));
        QVERIFY(!noPort.errorString().isEmpty());
    }

    void announcementKeyIsASetting()
    {
        // Set before the first send, because the address text is enciphered when the announcement
        // is built. init() puts the usual key back for the next test.
        zarvo::setAnnouncementKey(QStringLiteral("OTHERKEY"));
        TcpCommandClient client(QStringLiteral("127.0.0.1"), m_server.serverPort());
        TCPsend(client, "GETUSER");
        Peer peer = accept();
        const QVector<QStringList> frames = peer.frames(2);
        QCOMPARE(frames.size(), 2);
        QCOMPARE(deCryptStr(frames[0].value(4), QStringLiteral("OTHERKEY")),
                 QStringLiteral("001122AABBCC-"));
        delete peer.socket;
    }

    void peerCloseIsNoticedAndReconnects()
    {
        TcpCommandClient client(QStringLiteral("localhost"), m_server.serverPort());
        TCPsend(client, "GETUSER");
        Peer peer = accept();
        QCOMPARE(peer.frames(2).size(), 2);
        peer.socket->disconnectFromHost();
        delete peer.socket;
        // The close takes a moment to arrive. The client must notice it from connected() alone, as
        // nothing is sent or read in between.
        QTRY_VERIFY_WITH_TIMEOUT(!client.connected(), 5000);

        // The next send connects again and announces again.
        TCPsend(client, "MSG", "02");
        Peer second = accept();
        QVERIFY(second.socket);
        const QVector<QStringList> frames = second.frames(2);
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames[0].value(0), QStringLiteral("Connect"));
        QCOMPARE(frames[1].value(0), QStringLiteral("MSG"));
        delete second.socket;
    }

    void brokenConnectionAborts()
    {
        TcpCommandClient client(QStringLiteral("127.0.0.1"), m_server.serverPort());
        TCPsend(client, "GETUSER");
        Peer peer = accept();
        QCOMPARE(peer.frames(2).size(), 2);
        // Reset by the peer: the sends fail once the reset arrives.
        const linger reset{1, 0};
        ::setsockopt(int(peer.socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset,
                     sizeof reset);
        // With lingering switched on and a time of 0, closing sends a reset in place of an orderly
        // end, so later writes by the client fail.
        peer.socket->abort();
        delete peer.socket;
        bool aborted = false;
        // The first sends may still succeed, as the system accepts the bytes before the reset is
        // seen. The loop allows 50 rounds of 20 ms and accepts either sign of the break:
        // connected() turning false or a SocketError.
        for (int i = 0; i < 50 && !aborted; ++i) {
            if (!client.connected()) {
                aborted = true;
                break;
            }
            try {
                // Uses sendAll() because TCPsend() would connect again when it finds the
                // connection gone, which would hide the break.
                client.sendAll(zarvo::encodeFrame(ten({"MSG"})));
            } catch (const zarvo::SocketError &) {
                aborted = true;
            }
            QTest::qWait(20);
        }
        QVERIFY(aborted);
        QVERIFY(!client.connected());
    }

    void twoThreadsNeverInterleave()
    {
        TcpCommandClient client(QStringLiteral("127.0.0.1"), m_server.serverPort());
        constexpr int kFrames = 1000;
        std::atomic<int> aborts{0};
        auto sender = [&](int thread) {
            for (int i = 0; i < kFrames; ++i) {
                // Long, poorly packing texts so that sends are large and may be partial.
                QString text;
                // Gives 40 to 1840 numbers per text, depending on i, so frame sizes vary widely.
                // The digits follow no simple pattern, which keeps zlib from shrinking them to
                // almost nothing.
                for (int k = 0; k < 40 + (i % 7) * 300; ++k)
                    text += QString::number((i * 7919 + k * 104729 + thread) % 1000003);
                try {
                    TCPsend(client, "MSG", QString::number(thread), QString::number(i), text);
                } catch (const SilentAbort &) {
                    ++aborts;
                }
            }
        };
        std::thread a(sender, 1);
        std::thread b(sender, 2);
        Peer peer = accept();
        QVERIFY(peer.socket);
        // Expects 2 * 1000 messages and one announcement, 2001 frames. Reading runs while the
        // threads still send: if they were joined first, full socket buffers could block them for
        // good.
        const QVector<QStringList> frames = peer.frames(2 * kFrames + 1, 60000);
        a.join();
        b.join();
        QCOMPARE(aborts.load(), 0);
        QCOMPARE(frames.size(), 2 * kFrames + 1);
        QCOMPARE(frames[0].value(0), QStringLiteral("Connect"));   // one announcement only
        // Indexed by thread number, 1 or 2, and holds the frame number expected next from that
        // thread. The order between the two threads is left open.
        int next[3] = {0, 0, 0};
        for (int f = 1; f < frames.size(); ++f) {
            const QStringList &fields = frames[f];
            QCOMPARE(fields.size(), 10);
            QCOMPARE(fields[0], QStringLiteral("MSG"));
            const int thread = fields[1].toInt();
            QVERIFY(thread == 1 || thread == 2);
            QCOMPARE(fields[2].toInt(), next[thread]);   // each thread's frames in order
            ++next[thread];
        }
        QCOMPARE(next[1], kFrames);
        QCOMPARE(next[2], kFrames);
        // A second waiting connection would mean that both threads had found the client
        // unconnected and each had opened its own.
        QVERIFY(!m_server.hasPendingConnections());
        delete peer.socket;
    }

    void lockHoldsOtherSendersBack()
    {
        TcpCommandClient client(QStringLiteral("127.0.0.1"), m_server.serverPort());
        TCPsend(client, "GETUSER");
        Peer peer = accept();
        QCOMPARE(peer.frames(2).size(), 2);
        std::atomic<bool> sent{false};
        // Declared outside the inner block so that it is joined after the guard is gone. Joining
        // while the lock is held would wait forever for a thread that itself waits for the lock.
        std::thread other;
        {
            auto guard = client.lock();   // as a data call holds it across request and answer
            TCPsend(client, "DATA", "request");   // the holder itself may send (same thread)
            other = std::thread([&] {
                TCPsend(client, "MSG", "other");
                sent = true;
            });
            // Gives the other thread time to reach the lock; without the pause, the check below
            // could pass merely because that thread had not started.
            QTest::qWait(200);
            QVERIFY(!sent.load());
        }
        other.join();
        QVERIFY(sent.load());
        const QVector<QStringList> frames = peer.frames(2);
        QCOMPARE(frames.size(), 2);
        // The request went out under the lock, so it must come first, however the threads were
        // scheduled.
        QCOMPARE(frames[0].value(0), QStringLiteral("DATA"));
        QCOMPARE(frames[1].value(0), QStringLiteral("MSG"));
        delete peer.socket;
    }

    // --- reading -------------------------------------------------------------------------

    void readFrames()
    {
        TcpCommandClient client(QStringLiteral("127.0.0.1"), m_server.serverPort());
        client.setMaxFrameBytes(4096);
        QVERIFY(client.connectToHost(5000));
        Peer peer = accept();
        QVERIFY(peer.socket);

        QVERIFY(!client.readFrame(50).has_value());   // nothing yet: time-out, no error

        const QByteArray user = zarvo::encodeFrame(ten({"USER", QStringLiteral("1 01 王小明")}));
        // Five bytes are the complete length and the first byte of the body, so the client knows
        // the size but cannot decode yet.
        peer.socket->write(user.left(5));   // a frame in two parts
        peer.socket->flush();
        peer.socket->waitForBytesWritten(1000);
        // A time-out in the middle of a frame must keep the part already read; the next call
        // continues from there.
        QVERIFY(!client.readFrame(100).has_value());
        // Both the rest of the frame and a whole heartbeat go out in one write. The first read
        // must return a single frame and leave the other for the following call.
        peer.socket->write(user.mid(5) + zarvo::encodeFrame(ten({"00"})));
        peer.socket->flush();
        std::optional<QStringList> got = client.readFrame(5000);
        QVERIFY(got.has_value());
        QCOMPARE(*got, ten({"USER", QStringLiteral("1 01 王小明")}));
        bool heartbeat = false;
        got = client.readFrame(5000, &heartbeat);
        QVERIFY(got.has_value());
        QVERIFY(heartbeat);

        // A length above the limit: an error, and the connection is given up.
        peer.socket->write(be32(5000));
        peer.socket->flush();
        QVERIFY_THROWS_EXCEPTION(zarvo::SocketError, client.readFrame(5000));
        QVERIFY(!client.connected());
        // After the failure the client is unconnected, and reading raises an error at once. An
        // empty result would look like a time-out, and a caller would keep polling.
        QVERIFY_THROWS_EXCEPTION(zarvo::SocketError, client.readFrame(10));
        delete peer.socket;
    }

    void readAfterPeerClosed()
    {
        TcpCommandClient client(QStringLiteral("127.0.0.1"), m_server.serverPort());
        QVERIFY(client.connectToHost(5000));
        Peer peer = accept();
        peer.socket->write(zarvo::encodeFrame(ten({"MSG", "01"})));
        peer.socket->flush();
        peer.socket->waitForBytesWritten(1000);
        peer.socket->disconnectFromHost();
        delete peer.socket;
        // A frame that arrived before the close is still read; then the close is an error.
        std::optional<QStringList> got = client.readFrame(5000);
        QVERIFY(got.has_value());
        QCOMPARE(got->value(0), QStringLiteral("MSG"));
        // With the buffered frame gone, the close surfaces as an exception and not as an empty
        // result, which stands for a time-out.
        QVERIFY_THROWS_EXCEPTION(zarvo::SocketError, client.readFrame(5000));
        QVERIFY(!client.connected());
    }

    void rawRead()
    {
        TcpCommandClient client(QStringLiteral("127.0.0.1"), m_server.serverPort());
        QVERIFY(client.connectToHost(5000));
        Peer peer = accept();
        peer.socket->write("archive bytes");
        peer.socket->flush();
        peer.socket->waitForBytesWritten(1000);
        peer.socket->disconnectFromHost();
        delete peer.socket;
        QByteArray all;
        bool closed = false;
        // Data may arrive in several pieces and the close may be reported in a later call, so
        // pieces are joined until the flag is set. Unlike readFrame(), readSome() reports an
        // orderly close through that flag without raising an error. The limit of 100 rounds keeps
        // a missing close from hanging the test.
        for (int i = 0; i < 100 && !closed; ++i)
            all += client.readSome(1 << 16, 1000, &closed);
        QVERIFY(closed);
        QCOMPARE(all, QByteArray("archive bytes"));
        QVERIFY(!client.connected());
    }
};

QTEST_GUILESS_MAIN(TestFrame)
#include "test_frame.moc"
