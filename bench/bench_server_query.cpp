// (a) A one-row query over loopback TCP through the data port, against a loopback round trip of
// frames of the same sizes with nothing behind them (target: at most 3 times the bare trip).

#include "platform/server/channel.h"
#include "platform/server/engine/password.h"
#include "platform/server/tests/serverthread.h"
#include "platform/testutil/testaccountset.h"

#include "common/frame.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <benchmark/benchmark.h>

using namespace zarvo;

namespace {

const QString kPassword = QStringLiteral("bench-pw");

DataRequest oneRowQuery()
{
    DataRequest r;
    r.call = QStringLiteral("opensql");
    r.key = QStringLiteral("100");
    r.sql = QStringLiteral("SELECT CK_ID, CK_NAME FROM D1007 WHERE CK_ID='01'");
    return r;
}

QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "bench_server";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *a = QCoreApplication::instance()
                                     ? QCoreApplication::instance()
                                     : new QCoreApplication(argc, argv);
    return *a;
}

// A peer that answers every frame with a fixed frame, decoding and encoding as the server does.
class EchoThread {
public:
    explicit EchoThread(QStringList answer) : m_answer(std::move(answer))
    {
        m_holder.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_holder,
            [this] {
                m_server = new QTcpServer;
                QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] {
                    QTcpSocket *s = m_server->nextPendingConnection();
                    s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                    auto decoder = std::make_shared<FrameDecoder>();
                    QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, decoder] {
                        decoder->append(s->readAll());
                        QStringList fields;
                        while (decoder->next(&fields) == FrameDecoder::Result::Frame)
                            s->write(encodeFrame(m_answer));
                    });
                });
                m_server->listen(QHostAddress::LocalHost, 0);
                m_port = m_server->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }
    ~EchoThread()
    {
        QMetaObject::invokeMethod(&m_holder, [this] { delete m_server; },
                                  Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    quint16 port() const { return m_port; }

private:
    QStringList m_answer;
    QThread m_thread;
    QObject m_holder;
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
};

void BM_OneRowQueryOverTcp(benchmark::State &state)
{
    app();
    testutil::TestAccountSet set(kPassword);
    testing::ServerThread server(set.folder());
    TcpCommandClient client(QStringLiteral("127.0.0.1"), server.dataPort());
    TcpChannel channel(client);
    DataRequest login;
    login.call = QStringLiteral("ThrGetLogin");
    login.args = {QStringLiteral("admin"), md5Text(kPassword), QStringLiteral("test"), QString()};
    if (channel.call(login, 30000).data.rowCount() != 1) {
        state.SkipWithError("log-in failed");
        return;
    }
    const DataRequest query = oneRowQuery();
    for (auto _ : state) {
        DataReply r = channel.call(query, 10000);
        if (r.data.rowCount() != 1) {
            state.SkipWithError("query failed");
            return;
        }
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_OneRowQueryOverTcp)->Unit(benchmark::kMicrosecond);

// The same frames as the query's: the request frame out, a frame as large as its answer back.
void BM_BareFrameRoundTrip(benchmark::State &state)
{
    app();
    testutil::TestAccountSet set(kPassword);
    ResultSet rs;
    QString error;
    set.engine().query(oneRowQuery().sql, &rs, &error);
    DataReply reply;
    reply.ok = true;
    reply.data = rs;
    const QStringList request{QStringLiteral("DATA"),
                              QString::fromLatin1(oneRowQuery().serialize().toBase64()),
                              QStringLiteral("1")};
    const QStringList answer{QStringLiteral("RESULT"),
                             QString::fromLatin1(reply.serialize().toBase64()),
                             QStringLiteral("1")};
    EchoThread echo(answer);
    TcpCommandClient client(QStringLiteral("127.0.0.1"), echo.port());
    if (!client.connectToHost(5000)) {
        state.SkipWithError("no connection");
        return;
    }
    for (auto _ : state) {
        auto lock = client.lock();
        client.sendAll(encodeFrame(request));
        auto frame = client.readFrame(10000);
        if (!frame) {
            state.SkipWithError("no answer");
            return;
        }
        benchmark::DoNotOptimize(frame);
    }
    state.counters["request_bytes"] = double(encodeFrame(request).size());
    state.counters["answer_bytes"] = double(encodeFrame(answer).size());
}
BENCHMARK(BM_BareFrameRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace
