// Robustness of the frame reader against whatever a peer may send: random bytes, damaged frames,
// hostile lengths. Fixed seeds, so a failure repeats.

#include "common/frame.h"

#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

using zarvo::FrameDecoder;

namespace {

// Both limits go to the decoder: kLimit bounds the body length a frame may announce, without its
// four length bytes, and kTextLimit bounds the text that comes out of it. The second is four times
// the first, so a packed body may grow when it is unpacked.
constexpr qint64 kLimit = 64 * 1024;
constexpr qint64 kTextLimit = 256 * 1024;
constexpr int kMaxChunk = 4096;

QByteArray randomBytes(QRandomGenerator &rng, int size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (char &c : b)
        c = char(rng.bounded(256));
    return b;
}

// Builds ten fields: a command and nine texts, of which fields[4] may be long. The total is at
// most 7 + 1999 + 8 * 19 = 2158 characters, far below kTextLimit, so an undamaged frame is never
// too large.
QStringList randomFields(QRandomGenerator &rng)
{
    static const char *const commands[] = {"Connect", "MSG", "00", "0", "CLOSE", "USER", "DATA"};
    QStringList fields{QString::fromLatin1(commands[rng.bounded(7)])};
    for (int i = 1; i < 10; ++i) {
        QString f;
        const int n = rng.bounded(i == 4 ? 2000 : 20);
        for (int k = 0; k < n; ++k)
            f += QChar(rng.bounded(3) == 0 ? 0x4E00 + rng.bounded(0x5000) : 0x20 + rng.bounded(95));
        fields << f;
    }
    return fields;
}

// Counts what the decoder gave and checks the invariants after every step.
struct Driver {
    FrameDecoder decoder{kLimit, kTextLimit};
    int frames = 0, heartbeats = 0, errors = 0;

    // Hands over one chunk and then drains the decoder, since a chunk can hold several frames. A
    // failed QVERIFY here returns only from feed, so callers look at currentTestFailed() before
    // they send more.
    void feed(const QByteArray &bytes)
    {
        decoder.append(bytes);
        // A stream in error keeps nothing; otherwise at most one frame and one chunk wait.
        QVERIFY(decoder.bufferedBytes() <= 4 + kLimit + bytes.size());
        for (;;) {
            QStringList fields;
            const FrameDecoder::Result r = decoder.next(&fields);
            if (r == FrameDecoder::Result::NeedMore)
                break;
            if (r == FrameDecoder::Result::Error) {
                ++errors;
                QVERIFY(!decoder.errorString().isEmpty());
                QCOMPARE(decoder.bufferedBytes(), 0);
                // What followed the error in this chunk is gone, so the next chunk is read as the
                // start of a stream even if it begins in the middle of a frame.
                decoder.reset();   // as a new connection would start
                break;
            }
            r == FrameDecoder::Result::Frame ? ++frames : ++heartbeats;
            qint64 total = 0;
            for (const QString &f : fields)
                total += f.size();
            QVERIFY(total <= kTextLimit);
        }
    }
};

} // namespace

class TestFrameDecoderFuzz : public QObject {
    Q_OBJECT

private slots:
    void randomBytes_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 2u, 3u, 42u, 1000u, 65537u})
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }

    void randomBytes()
    {
        QFETCH(quint32, seed);
        QRandomGenerator rng(seed);
        Driver d;
        for (int i = 0; i < 3000; ++i) {
            // The leading :: is needed because the test slot of the same name hides the free
            // function. Chunk sizes run from 1 to 4095, as bounded() leaves out its upper end.
            d.feed(::randomBytes(rng, rng.bounded(1, kMaxChunk)));
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(d.errors > 0);   // random lengths are mostly above the limit
    }

    void smallLengthsRandomBodies()
    {
        // Lengths within the limit, bodies of noise: every frame is read or refused, none hangs.
        QRandomGenerator rng(7);
        Driver d;
        for (int i = 0; i < 20000; ++i) {
            // n runs from 0 to 63, and 0 sends four zero bytes with no body, in about one round of
            // 64. Each feed carries one whole frame, so the errors expected below come from the
            // bodies and not from lengths over the limit.
            const int n = rng.bounded(0, 64);
            QByteArray frame(4, '\0');
            qToBigEndian(quint32(n), frame.data());
            frame += ::randomBytes(rng, n);
            d.feed(frame);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(d.heartbeats > 0);
        QVERIFY(d.errors > 0);
    }

    void damagedFrames_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {11u, 12u, 13u, 99u})
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }

    void damagedFrames()
    {
        QFETCH(quint32, seed);
        QRandomGenerator rng(seed);
        Driver d;
        int clean = 0;
        for (int i = 0; i < 1500; ++i) {
            QByteArray frame = zarvo::encodeFrame(randomFields(rng));
            switch (rng.bounded(6)) {
            case 0:
                ++clean;
                break;   // undamaged
            case 1:
                frame[rng.bounded(int(frame.size()))] ^= char(1 << rng.bounded(8));
                break;
            case 2:
                frame.insert(rng.bounded(int(frame.size())), ::randomBytes(rng, rng.bounded(1, 9)));
                break;
            case 3:
                frame.remove(rng.bounded(int(frame.size())), rng.bounded(1, 9));
                break;
            case 4:
                // The cut may leave an empty frame, for which the loop below sends nothing. If the
                // length bytes survive, the decoder still waits for the announced size and takes
                // the missing bytes from the frames that follow.
                frame.truncate(rng.bounded(int(frame.size())));
                break;
            default:
                frame[rng.bounded(4)] = char(rng.bounded(256));   // a damaged length
                break;
            }
            // Sent in random pieces.
            for (qsizetype at = 0; at < frame.size();) {
                const int piece = rng.bounded(1, 300);
                d.feed(frame.mid(at, piece));
                if (QTest::currentTestFailed())
                    return;
                at += piece;
            }
        }
        // The frame count is not compared with clean, because an earlier damaged frame can swallow
        // an undamaged one.
        QVERIFY(d.frames + d.heartbeats > 0);
        QVERIFY(clean > 0);
    }

    void packedBombIsRefused()
    {
        // A small body that unpacks to far more than the text limit.
        const QByteArray body = zarvo::deflateZlib(QByteArray(8 * 1024 * 1024, 'a'));
        // The text is 32 times kTextLimit. This check makes sure that the announced length is
        // within kLimit, so the refusal cannot be due to the length alone.
        QVERIFY(body.size() < kLimit);
        QByteArray frame(4, '\0');
        qToBigEndian(quint32(body.size()), frame.data());
        Driver d;
        d.feed(frame + body);
        QCOMPARE(d.errors, 1);
        QCOMPARE(d.frames, 0);
    }
};

QTEST_GUILESS_MAIN(TestFrameDecoderFuzz)
#include "test_framedecoder_fuzz.moc"
