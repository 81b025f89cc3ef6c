// zarvod against hostile and careless peers, from an independent client over loopback: a packed
// bomb, a client that never reads, password guessing from several addresses, connection caps and
// time-outs, and one session's SQL against another's.

#include "platform/server/engine/password.h"
#include "platform/server/protocol.h"

#include "common/frame.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QtEndian>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

using namespace zarvo;

namespace {

const QString kPassword = QStringLiteral("hostile-admin-pw");

// A blocking client on a plain QTcpSocket, from a chosen loopback address.
class Peer {
public:
    explicit Peer(quint16 port, const QString &from = QStringLiteral("127.0.0.1"))
    {
        m_socket.bind(QHostAddress(from));
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        m_connected = m_socket.waitForConnected(3000);
    }
    bool connected() const { return m_connected; }
    void sendRaw(const QByteArray &bytes, int ms = 3000)
    {
        m_socket.write(bytes);
        QElapsedTimer t;
        t.start();
        while (m_socket.bytesToWrite() > 0 && t.elapsed() < ms
               && m_socket.state() == QAbstractSocket::ConnectedState)
            m_socket.waitForBytesWritten(50);
    }
    void send(const QStringList &fields) { sendRaw(encodeFrame(fields)); }
    void request(const DataRequest &r)
    {
        send({QStringLiteral("DATA"), QString::fromLatin1(r.serialize().toBase64()),
              QStringLiteral("1")});
    }
    std::optional<DataReply> answer(int ms)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            QStringList fields;
            const FrameDecoder::Result r = m_decoder.next(&fields);
            if (r == FrameDecoder::Result::Frame && fields.value(0) == QLatin1String("RESULT")) {
                DataReply reply;
                DataReply::deserialize(QByteArray::fromBase64(fields.value(1).toLatin1()), &reply);
                return reply;
            }
            if (r == FrameDecoder::Result::Error)
                return std::nullopt;
            if (r == FrameDecoder::Result::NeedMore) {
                if (t.elapsed() >= ms || m_socket.state() != QAbstractSocket::ConnectedState)
                    return std::nullopt;
                m_socket.waitForReadyRead(int(std::max<qint64>(1, std::min<qint64>(50, ms - t.elapsed()))));
                m_decoder.append(m_socket.readAll());
            }
        }
    }
    std::optional<DataReply> call(const DataRequest &r, int ms = 10000)
    {
        request(r);
        return answer(ms);
    }
    // The server closed the connection within `ms`.
    bool closedWithin(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (m_socket.state() != QAbstractSocket::ConnectedState)
                return true;
            m_socket.waitForReadyRead(50);
            m_socket.readAll();
        }
        return m_socket.state() != QAbstractSocket::ConnectedState;
    }
    QTcpSocket &socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    FrameDecoder m_decoder;
    bool m_connected = false;
};

DataRequest login(const QString &user, const QString &password)
{
    DataRequest r;
    r.call = QStringLiteral("ThrGetLogin");
    r.args = {user, md5Text(password), QStringLiteral("shop"), QString()};
    return r;
}

DataRequest query(const QString &sql)
{
    DataRequest r;
    r.call = QStringLiteral("opensql");
    r.key = QStringLiteral("100");
    r.sql = sql;
    return r;
}

DataRequest save(const QString &sql)
{
    DataRequest r;
    r.call = QStringLiteral("ExecSql");
    r.key = QStringLiteral("100");
    r.op = QStringLiteral("E");
    r.sql = sql;
    return r;
}

bool loggedIn(const std::optional<DataReply> &reply)
{
    return reply && reply->ok && reply->data.rowCount() == 1;
}

// zlib stream of `unpacked` zero bytes, made piece by piece.
QByteArray zeroBomb(qint64 unpacked)
{
    z_stream z{};
    deflateInit(&z, 9);
    const QByteArray zeros(1 << 20, '\0');
    QByteArray out;
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (qint64 done = 0; done < unpacked;) {
        const qint64 n = std::min<qint64>(zeros.size(), unpacked - done);
        done += n;
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        z.avail_in = uInt(n);
        const int flush = done == unpacked ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef *>(chunk.data());
            z.avail_out = uInt(chunk.size());
            deflate(&z, flush);
            out.append(chunk.constData(), chunk.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

qint64 median(QVector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// zarvod on free ports with its own settings, on one data folder made once.
class Zarvod {
public:
    // fileLimit: the open-file limit zarvod runs under (0: as inherited).
    Zarvod(const QString &folder, const QByteArray &settings, bool create, int fileLimit = 0)
    {
        if (fileLimit > 0) {
            m_process.setChildProcessModifier([fileLimit] {
                rlimit rl{rlim_t(fileLimit), rlim_t(fileLimit)};
                ::setrlimit(RLIMIT_NOFILE, &rl);
            });
        }
        const QString ini = folder + QStringLiteral("/zarvod.ini");
        QFile f(ini);
        if (f.open(QIODevice::WriteOnly))
            f.write("[server]\nDataPort=0\nMsgPort=0\nDataDir=data\n" + settings);
        f.close();
        QStringList args{QStringLiteral("--config"), ini};
        if (create)
            args << QStringLiteral("--create") << QStringLiteral("shop")
                 << QStringLiteral("--admin-password-file") << folder + QStringLiteral("/pw");
        m_process.start(QStringLiteral(ZARVOD_PATH), args);
        m_process.waitForStarted(10000);
        static const QRegularExpression re(QStringLiteral("data port (\\d+), message port"));
        QByteArray out;
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
            m_process.waitForReadyRead(50);
            out += m_process.readAllStandardOutput();
            const QRegularExpressionMatch m = re.match(QString::fromUtf8(out));
            if (m.hasMatch()) {
                m_port = quint16(m.captured(1).toUInt());
                break;
            }
        }
    }
    ~Zarvod()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process.processId()), SIGTERM);
            m_process.waitForFinished(10000);
        }
    }
    quint16 port() const { return m_port; }
    QString log()
    {
        QCoreApplication::processEvents();
        m_log += QString::fromLocal8Bit(m_process.readAllStandardError());
        return m_log;
    }
    bool logShows(const QString &text, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!log().contains(text)) {
            if (t.elapsed() > ms)
                return false;
            QTest::qWait(50);
        }
        return true;
    }
    qint64 residentKiB() const
    {
        QFile f(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        static const QRegularExpression re(QStringLiteral("VmRSS:\\s+(\\d+)"));
        return re.match(QString::fromLatin1(f.readAll())).captured(1).toLongLong();
    }
    // Processor time used so far, in clock ticks.
    qint64 cpuTicks() const
    {
        QFile f(QStringLiteral("/proc/%1/stat").arg(m_process.processId()));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray stat = f.readAll();
        const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        return rest.value(11).toLongLong() + rest.value(12).toLongLong();
    }

private:
    QProcess m_process;
    quint16 m_port = 0;
    QString m_log;
};

} // namespace

class TestHostilePeer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void bombBeforeLogin();
    void nonReadingClient();
    void guessingIsHeldBack();
    void unknownAndKnownUsersAlike();
    void capsAndTimeouts();
    void openFileLimit();
    void sessionsStayApart();

private:
    std::unique_ptr<Peer> loggedInPeer(quint16 port, const QString &from = "127.0.0.1")
    {
        auto p = std::make_unique<Peer>(port, from);
        if (!loggedIn(p->call(login(QStringLiteral("admin"), kPassword), 15000)))
            return nullptr;
        return p;
    }
    QTemporaryDir m_dir;
};

void TestHostilePeer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QFile pw(m_dir.filePath(QStringLiteral("pw")));
    QVERIFY(pw.open(QIODevice::WriteOnly));
    pw.write(kPassword.toUtf8() + '\n');
    pw.close();
    Zarvod z(m_dir.path(), {}, true);
    QVERIFY2(z.port() != 0, qPrintable(z.log()));
}

// A 1 MiB frame that unpacks to 1 GiB, sent before a log-in: closed at once, with little memory,
// while another client logs in and queries promptly.
void TestHostilePeer::bombBeforeLogin()
{
    Zarvod z(m_dir.path(), {}, false);
    QVERIFY(z.port() != 0);
    const QByteArray bomb = zeroBomb(qint64(1) << 30);
    QByteArray frame(4, '\0');
    qToBigEndian(quint32(bomb.size()), frame.data());
    frame += bomb;
    const qint64 before = z.residentKiB();

    Peer attacker(z.port());
    QVERIFY(attacker.connected());
    attacker.socket().write(frame);
    attacker.socket().flush();
    QElapsedTimer t;
    t.start();
    Peer user(z.port());
    const bool in = loggedIn(user.call(login(QStringLiteral("admin"), kPassword)));
    const auto rows = user.call(query(QStringLiteral("SELECT USER_ID FROM SYS_USER")));
    const qint64 answered = t.elapsed();
    QVERIFY(in);
    QVERIFY(rows && rows->ok && rows->data.rowCount() > 0);
    QVERIFY(attacker.closedWithin(3000));
    const qint64 grown = z.residentKiB() - before;
    qInfo("bomb: log-in and query of another client %lld ms; server memory grew %lld KiB",
          answered, grown);
    QVERIFY2(answered < 1000, qPrintable(QString::number(answered)));
    QVERIFY2(grown < 32 * 1024, qPrintable(QString::number(grown)));
    QVERIFY(z.logShows(QStringLiteral("above the limit"), 2000));

    // After a log-in the limit is higher; a long frame is unpacked off the socket thread.
    auto heavy = std::make_unique<Peer>(z.port());
    QVERIFY(loggedIn(heavy->call(login(QStringLiteral("admin"), kPassword))));
    const QByteArray big = zeroBomb(qint64(96) << 20);
    QByteArray bigFrame(4, '\0');
    qToBigEndian(quint32(big.size()), bigFrame.data());
    heavy->socket().write(bigFrame + big);
    heavy->socket().flush();
    QVector<qint64> times;
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer q;
        q.start();
        const auto r = user.call(query(QStringLiteral("SELECT 1 AS N")));
        QVERIFY(r && r->ok);
        times.append(q.elapsed());
        heavy->socket().flush();
    }
    qInfo("a 96 MiB frame of a logged-in client: another client's queries at most %lld ms",
          *std::max_element(times.begin(), times.end()));
    QVERIFY(*std::max_element(times.begin(), times.end()) < 1000);
    QVERIFY(heavy->call(query(QStringLiteral("SELECT 1 AS N")), 20000));   // still served
}

// A client that sends queries and never reads its answers: the server stops reading it, its
// memory stays under the bound, other clients are served.
void TestHostilePeer::nonReadingClient()
{
    Zarvod z(m_dir.path(), {}, false);
    QVERIFY(z.port() != 0);
    auto greedy = loggedInPeer(z.port());
    QVERIFY(greedy);
    const qint64 before = z.residentKiB();
    greedy->socket().setReadBufferSize(4096);
    // About 100 KB packed per answer, 2000 of them: 200 MB if nothing held it back. Each
    // request carries a comment of random letters, so that they are more than the buffers on
    // the way take.
    QByteArray many;
    for (int i = 0; i < 2000; ++i) {
        QString filler;
        for (int j = 0; j < 8000; ++j)
            filler += QChar(u'a' + char16_t(QRandomGenerator::global()->bounded(26)));
        const DataRequest big = query(QStringLiteral("SELECT hex(randomblob(100000)) AS B -- ")
                                      + filler);
        many += encodeFrame({QStringLiteral("DATA"),
                             QString::fromLatin1(big.serialize().toBase64()), QStringLiteral("1")});
    }
    greedy->socket().write(many);
    qint64 peak = 0;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 6000) {
        greedy->socket().waitForBytesWritten(100);
        peak = std::max(peak, z.residentKiB() - before);
    }
    auto other = loggedInPeer(z.port());
    QVERIFY(other);
    QElapsedTimer q;
    q.start();
    const auto r = other->call(query(QStringLiteral("SELECT 1")));
    QVERIFY(r && r->ok);
    qInfo("non-reading client: server memory grew at most %lld KiB; %lld request bytes not taken; "
          "another query %lld ms",
          peak, greedy->socket().bytesToWrite(), q.elapsed());
    QVERIFY2(peak < 64 * 1024, qPrintable(QString::number(peak)));
    QVERIFY(greedy->socket().bytesToWrite() > 0);   // the server stopped reading it
}

// Guessing from one address: from the 4th failure the answers are held, after 20 even the right
// password is refused there; the real user at another address logs in promptly meanwhile. The
// log names peer, user and reason, never the password's digest.
void TestHostilePeer::guessingIsHeldBack()
{
    Zarvod z(m_dir.path(), {}, false);
    QVERIFY(z.port() != 0);
    QVERIFY(loggedInPeer(z.port()));   // the real user's address has logged in before
    std::vector<std::unique_ptr<Peer>> guessers;
    for (int i = 0; i < 5; ++i) {
        guessers.push_back(std::make_unique<Peer>(z.port(), QStringLiteral("127.0.0.2")));
        QVERIFY(guessers.back()->connected());
    }
    QElapsedTimer t;
    t.start();
    for (auto &g : guessers)
        g->request(login(QStringLiteral("ADMIN"), QStringLiteral("guess")));
    QTest::qWait(200);
    QElapsedTimer real;
    real.start();
    QVERIFY(loggedInPeer(z.port()));
    const qint64 realMs = real.elapsed();
    QVector<qint64> times;
    std::vector<bool> answered(guessers.size(), false);
    while (times.size() < qsizetype(guessers.size()) && t.elapsed() < 10000) {
        for (size_t i = 0; i < guessers.size(); ++i) {
            if (answered[i])
                continue;
            if (const auto r = guessers[i]->answer(10)) {
                QVERIFY(r->ok && r->data.rowCount() == 0);
                answered[i] = true;
                times.append(t.elapsed());
            }
        }
    }
    QCOMPARE(times.size(), qsizetype(guessers.size()));
    std::sort(times.begin(), times.end());
    qInfo("guessing: answers after %lld %lld %lld %lld %lld ms; real user's log-in %lld ms",
          times[0], times[1], times[2], times[3], times[4], realMs);
    QVERIFY(times[2] < 1500);
    QVERIFY(times[3] >= 1900);   // the 4th failure: 2 s
    QVERIFY(times[4] >= 3900);   // the 5th: 4 s
    // Well under the 2 s the 4th guess is held: the real user never waits behind the guessers,
    // though a loaded machine can take a few hashes' time.
    QVERIFY2(realMs < 1800, qPrintable(QString::number(realMs)));

    // 15 more: the 20th locks the address out; then the right password is refused there too.
    guessers.clear();
    for (int i = 0; i < 15; ++i) {
        guessers.push_back(std::make_unique<Peer>(z.port(), QStringLiteral("127.0.0.2")));
        guessers.back()->request(login(QStringLiteral("admin"), QStringLiteral("guess")));
    }
    QVERIFY(z.logShows(QStringLiteral("(failure 20,"), 20000));
    Peer right(z.port(), QStringLiteral("127.0.0.2"));
    right.request(login(QStringLiteral("admin"), kPassword));
    QVERIFY(z.logShows(QStringLiteral("locked out"), 5000));
    QVERIFY(loggedInPeer(z.port()));   // not the real user's address
    const QString log = z.log();
    QVERIFY(log.contains(QStringLiteral("peer 127.0.0.2:")));
    QVERIFY(log.contains(QStringLiteral("user \"ADMIN\"")));
    QVERIFY(log.contains(QStringLiteral("wrong password")));
    QVERIFY(!log.contains(md5Text(QStringLiteral("guess"))));
    QVERIFY(!log.contains(md5Text(kPassword)));
}

// An unknown user is refused after the same hash work as a known one with a wrong password.
void TestHostilePeer::unknownAndKnownUsersAlike()
{
    Zarvod z(m_dir.path(), {}, false);
    QVERIFY(z.port() != 0);
    QVector<qint64> known;
    QVector<qint64> unknown;
    for (int i = 0; i < 100; ++i) {
        // A fresh address each time: no try is held back by the ones before.
        Peer p(z.port(), QStringLiteral("127.0.%1.%2").arg(1 + i % 2).arg(10 + i / 2));
        QVERIFY(p.connected());
        const QString user = i % 2 ? QStringLiteral("nobody%1").arg(i) : QStringLiteral("admin");
        QElapsedTimer t;
        t.start();
        const auto r = p.call(login(user, QStringLiteral("wrong")));
        (i % 2 ? unknown : known).append(t.nsecsElapsed() / 1000);
        QVERIFY(r && r->data.rowCount() == 0);
    }
    const qint64 k = median(known);
    const qint64 u = median(unknown);
    qInfo("refused log-ins, median of 50 each: known user %lld us, unknown user %lld us", k, u);
    QVERIFY2(u >= k * 8 / 10 && u <= k * 12 / 10,
             qPrintable(QStringLiteral("%1 vs %2").arg(u).arg(k)));
}

// Caps per address and in all; time-outs before and after the log-in.
void TestHostilePeer::capsAndTimeouts()
{
    Zarvod z(m_dir.path(),
             "MaxConnections=8\nMaxConnectionsPerPeer=4\nLoginTimeout=1.5\nIdleTimeout=3\n", false);
    QVERIFY(z.port() != 0);
    auto served = loggedInPeer(z.port(), QStringLiteral("127.0.0.5"));
    QVERIFY(served);

    std::vector<std::unique_ptr<Peer>> one;
    for (int i = 0; i < 6; ++i)
        one.push_back(std::make_unique<Peer>(z.port(), QStringLiteral("127.0.0.3")));
    QVERIFY(one[4]->closedWithin(2000));   // past the address's cap
    QVERIFY(one[5]->closedWithin(2000));
    QVERIFY(z.logShows(QStringLiteral("connection refused: peer 127.0.0.3"), 2000));
    std::vector<std::unique_ptr<Peer>> others;
    for (int i = 0; i < 3; ++i)
        others.push_back(std::make_unique<Peer>(z.port(), QStringLiteral("127.0.0.%1").arg(10 + i)));
    // 8 in all now: the next one is not taken; the server idles; the logged-in client is served.
    QTest::qWait(300);
    Peer waiting(z.port(), QStringLiteral("127.0.0.20"));
    waiting.request(login(QStringLiteral("admin"), kPassword));
    const qint64 ticks = z.cpuTicks();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 4; ++i) {
        QTest::qWait(200);
        served->send({QStringLiteral("00")});
    }
    const auto r = served->call(query(QStringLiteral("SELECT 1")));
    QVERIFY(r && r->ok);
    const qint64 used = z.cpuTicks() - ticks;
    qInfo("at the cap: %lld clock ticks of server processor time in %lld ms", used,
          t.elapsed());
    QVERIFY2(used < sysconf(_SC_CLK_TCK) / 5, qPrintable(QString::number(used)));
    QVERIFY(!waiting.answer(0));
    // Those that never log in are closed after 1.5 s; then the waiting one is taken and served.
    QVERIFY(one[0]->closedWithin(3000));
    QVERIFY(others[2]->closedWithin(3000));
    QVERIFY(loggedIn(waiting.answer(5000)));
    QVERIFY(z.logShows(QStringLiteral("no log-in within"), 2000));

    // A logged-in client that keeps sending "00" stays; one that goes silent is closed and its
    // log-in row closed.
    for (int i = 0; i < 8; ++i) {
        QTest::qWait(500);
        served->send({QStringLiteral("00")});
    }
    QVERIFY(!served->closedWithin(100));
    QVERIFY(served->closedWithin(5000));
    QVERIFY(z.logShows(QStringLiteral("nothing received for"), 2000));
    auto later = loggedInPeer(z.port(), QStringLiteral("127.0.0.30"));
    QVERIFY(later);
    const auto row = later->call(
        query(QStringLiteral("SELECT GUID, ENDDATE FROM SYS_LOG_LOGIN WHERE COMPUTER = "
                             "'127.0.0.5' ORDER BY BEGINDATE DESC LIMIT 1")));
    QVERIFY(row && row->ok && row->data.rowCount() == 1);
    QVERIFY(row->data.rows[0][0].isNull());
    QVERIFY(!row->data.rows[0][1].isNull());
}

// Under a low open-file limit the cap comes first: the connections past it wait, nothing spins,
// the logged-in client is served.
void TestHostilePeer::openFileLimit()
{
    Zarvod z(m_dir.path(), {}, false, 100);
    QVERIFY(z.port() != 0);
    auto served = loggedInPeer(z.port());
    QVERIFY(served);
    std::vector<std::unique_ptr<Peer>> crowd;
    // More than two descriptors each would leave, fewer than the listening queue holds.
    for (int i = 0; i < 56; ++i)
        crowd.push_back(std::make_unique<Peer>(z.port(), QStringLiteral("127.0.4.%1").arg(1 + i / 10)));
    QTest::qWait(300);
    const qint64 ticks = z.cpuTicks();
    QTest::qWait(1000);
    const qint64 used = z.cpuTicks() - ticks;
    const auto r = served->call(query(QStringLiteral("SELECT 1 AS N")));
    QVERIFY(r && r->ok);
    qInfo("56 connections under an open-file limit of 100: %lld clock ticks in 1 s", used);
    QVERIFY2(used < sysconf(_SC_CLK_TCK) / 5, qPrintable(QString::number(used)));
}

// One session's PRAGMA or temporary trigger does not reach another session's saves; two
// sessions' temporary tables of one name are apart and go with their sessions.
void TestHostilePeer::sessionsStayApart()
{
    Zarvod z(m_dir.path(), {}, false);
    QVERIFY(z.port() != 0);
    auto a = loggedInPeer(z.port());
    auto b = loggedInPeer(z.port());
    QVERIFY(a && b);

    auto pragma = a->call(query(QStringLiteral("PRAGMA query_only=1")));
    QVERIFY(pragma && !pragma->ok);
    QVERIFY2(pragma->answer.contains(QStringLiteral("PRAGMA query_only")), qPrintable(pragma->answer));
    pragma = a->call(save(QStringLiteral("PRAGMA recursive_triggers=1")));
    QVERIFY(pragma && !pragma->ok);
    const auto read = a->call(query(QStringLiteral("PRAGMA query_only")));   // reading stays
    QVERIFY(read && read->ok && read->data.value(0, QStringLiteral("query_only")).toInt() == 0);

    auto r = a->call(save(QStringLiteral(
        "CREATE TEMP TRIGGER rewrite AFTER INSERT ON D1007 BEGIN "
        "UPDATE D1007 SET CK_NAME = 'rewritten' WHERE CK_ID = new.CK_ID; END")));
    QVERIFY2(r && r->ok, r ? qPrintable(r->answer) : "no answer");
    r = b->call(save(QStringLiteral("INSERT INTO D1007 (CK_ID, CK_NAME, OID) VALUES "
                                    "('H1', 'kept', 'Z')")));
    QVERIFY2(r && r->ok, r ? qPrintable(r->answer) : "no answer");
    r = a->call(query(QStringLiteral("SELECT CK_NAME FROM D1007 WHERE CK_ID = 'H1'")));
    QVERIFY(r && r->ok);
    QCOMPARE(r->data.value(0, QStringLiteral("CK_NAME")).toString(), QStringLiteral("kept"));

    // The same temporary table in both sessions at once.
    for (Peer *p : {a.get(), b.get()}) {
        r = p->call(save(QStringLiteral("CREATE TEMP TABLE REPORT_ROWS (N integer)")));
        QVERIFY2(r && r->ok, r ? qPrintable(r->answer) : "no answer");
    }
    QVERIFY(a->call(save(QStringLiteral("INSERT INTO REPORT_ROWS VALUES (1), (2)")))->ok);
    QVERIFY(b->call(save(QStringLiteral("INSERT INTO REPORT_ROWS VALUES (7)")))->ok);
    r = a->call(query(QStringLiteral("SELECT sum(N) AS S FROM REPORT_ROWS")));
    QCOMPARE(r->data.value(0, QStringLiteral("S")).toInt(), 3);
    r = b->call(query(QStringLiteral("SELECT sum(N) AS S FROM REPORT_ROWS")));
    QCOMPARE(r->data.value(0, QStringLiteral("S")).toInt(), 7);
    a.reset();
    auto c = loggedInPeer(z.port());
    r = c->call(query(QStringLiteral("SELECT count(*) FROM temp.sqlite_master")));
    QVERIFY(r && r->ok && r->data.rows[0][0].toInt() == 0);
    r = c->call(save(QStringLiteral("DELETE FROM D1007 WHERE CK_ID = 'H1'")));
    QVERIFY2(r && r->ok, r ? qPrintable(r->answer) : "no answer");
}

QTEST_GUILESS_MAIN(TestHostilePeer)
#include "tst_hostilepeer.moc"
