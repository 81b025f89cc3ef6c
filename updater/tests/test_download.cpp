/*
 * Runs DownloadFile against a local HTTP server and checks both the result it returns and the
 * files it leaves. The tests share one pattern: a fresh temporary folder, a server handing out
 * sampleBody in a chosen mode, then a look at the part file and the finished file. The part file
 * carries state between calls, so the resume tests depend on what lies at that path before the
 * call.
 */
#include "testservers.h"
#include "updater/download.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace zarvo::update;
using testservers::TestHttpServer;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// 300000 bytes cycling through 'a' to 'w'. With a period of 23, a piece written at a wrong offset
// shows up in the comparison unless the shift is a multiple of 23.
QByteArray sampleBody()
{
    QByteArray b;
    for (int i = 0; i < 300000; ++i)
        b += char('a' + i % 23);
    return b;
}

} // namespace

class TestDownload : public QObject {
    Q_OBJECT

private slots:
    void wholeDownloadWithProgress()
    {
        QTemporaryDir tmp;
        TestHttpServer server(sampleBody());
        qint64 last = 0;
        const DownloadResult r = DownloadFile(server.url(), tmp.filePath(QStringLiteral("update.part")),
                                              tmp.filePath(QStringLiteral("update")),
                                              [&](qint64 got, qint64) { last = got; });
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(readBytes(tmp.filePath(QStringLiteral("update"))), sampleBody());
        QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("update.part"))));
        QCOMPARE(last, qint64(sampleBody().size()));
    }

    void notFoundIsAFailure()
    {
        QTemporaryDir tmp;
        TestHttpServer server(sampleBody());
        server.setMode(TestHttpServer::Mode::NotFound);
        const DownloadResult r = DownloadFile(server.url(), tmp.filePath(QStringLiteral("update.part")),
                                              tmp.filePath(QStringLiteral("update")));
        QVERIFY(!r.ok);
        // The status is a long, and QCOMPARE wants the same type on both sides.
        QCOMPARE(r.status, 404L);
        QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("update"))));
    }

    void cutBodyIsResumedByRange()
    {
        QTemporaryDir tmp;
        TestHttpServer server(sampleBody());
        server.setMode(TestHttpServer::Mode::CutOnce);
        const QString part = tmp.filePath(QStringLiteral("update.part"));
        const QString done = tmp.filePath(QStringLiteral("update"));
        QVERIFY(!DownloadFile(server.url(), part, done).ok);
        QVERIFY(!QFile::exists(done));
        // The failed call keeps what arrived, and its size is the offset the second call has to
        // ask for.
        const qint64 kept = QFileInfo(part).size();
        QVERIFY(kept > 0 && kept < sampleBody().size());
        const DownloadResult r = DownloadFile(server.url(), part, done);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(server.lastRangeStart(), int(kept));
        QCOMPARE(readBytes(done), sampleBody());
    }

    void wholeAnswerToRangeStartsOver()
    {
        QTemporaryDir tmp;
        TestHttpServer server(sampleBody());
        server.setMode(TestHttpServer::Mode::IgnoreRange);
        const QString part = tmp.filePath(QStringLiteral("update.part"));
        QFile f(part);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The server ignores the range asked for and sends the whole body. Appended to these 30
        // bytes it would give a file of 300030, so they must be dropped.
        f.write("stale bytes of another version");
        f.close();
        const DownloadResult r = DownloadFile(server.url(), part, tmp.filePath(QStringLiteral("update")));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(readBytes(tmp.filePath(QStringLiteral("update"))), sampleBody());
    }
};

QTEST_GUILESS_MAIN(TestDownload)
#include "test_download.moc"
