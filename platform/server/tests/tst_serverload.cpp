// Many clients saving purchase receipts at once over loopback TCP: every acknowledged receipt is
// stored exactly once and the stock equals the sum of the stored lines. Now and then a client
// sends a sale beyond the stock among the others' saves: it is refused and leaves nothing.
// ZARVO_LOAD_SECONDS (default 10) and ZARVO_LOAD_CLIENTS (default 50) set the size.

#include "serverthread.h"

#include "platform/server/channel.h"
#include "platform/server/engine/password.h"
#include "platform/testutil/documentbatch.h"
#include "platform/testutil/testaccountset.h"

#include "common/frame.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTest>

#include <thread>
#include <vector>

using namespace zarvo;
using zarvo::testing::ServerThread;

namespace {

const QString kAdminPassword = QStringLiteral("load-admin-pw");

int setting(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

struct ClientResult {
    QString error;                 // a failure that ends the client
    QHash<QString, int> acked;     // receipt -> quantity of its lines
    QHash<QString, int> unsure;    // time-outs: stored or not
    int refused = 0;               // sales beyond the stock, refused as they must be
};

} // namespace

class TestServerLoad : public QObject {
    Q_OBJECT

private slots:
    void concurrentReceipts();
};

void TestServerLoad::concurrentReceipts()
{
    const int seconds = setting("ZARVO_LOAD_SECONDS", 10);
    const int clients = setting("ZARVO_LOAD_CLIENTS", 50);
    testutil::TestAccountSet set(kAdminPassword);
    QVERIFY2(set.isValid(), qPrintable(set.error()));
    ServerThread server(set.folder());
    QVERIFY2(server.isListening(), qPrintable(server.error()));

    std::vector<ClientResult> results(static_cast<size_t>(clients));
    std::vector<std::thread> threads;
    QElapsedTimer clock;
    clock.start();
    const qint64 stopAt = qint64(seconds) * 1000;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            ClientResult &out = results[size_t(c)];
            TcpCommandClient client(QStringLiteral("127.0.0.1"), server.dataPort());
            TcpChannel channel(client);
            DataRequest login;
            login.call = QStringLiteral("ThrGetLogin");
            login.args = {QStringLiteral("admin"), md5Text(kAdminPassword), QStringLiteral("test"),
                          QString()};
            const DataReply in = channel.call(login, 30000);
            if (in.data.rowCount() != 1) {
                out.error = QStringLiteral("log-in: ") + in.answer;
                return;
            }
            for (int n = 0; clock.elapsed() < stopAt; ++n) {
                if (n % 10 == 5) {
                    testutil::Document sale;
                    sale.noid = QStringLiteral("X%1%2").arg(c, 3, 10, QLatin1Char('0'))
                                    .arg(n, 6, 10, QLatin1Char('0'));
                    sale.ckId = QStringLiteral("01");
                    sale.partner = QStringLiteral("C01");
                    testutil::DocumentLine line;
                    line.kId = QStringLiteral("A100");
                    line.colId = QStringLiteral("01");
                    line.qty = {1000000};
                    line.price = QStringLiteral("20");
                    sale.lines = {line};
                    DataRequest oversell;
                    oversell.call = QStringLiteral("ExecSql");
                    oversell.key = QStringLiteral("203");
                    oversell.docNo = sale.noid;
                    oversell.op = QStringLiteral("Add");
                    oversell.sql = testutil::saveBatch(testutil::DocumentKind::Sales, sale, false);
                    const DataReply r = channel.call(oversell, 30000);
                    if (r.answer.contains(QStringLiteral("庫存不足"))) {
                        ++out.refused;
                    } else if (!isChannelFailure(r.answer)) {
                        out.error = sale.noid + QStringLiteral(": ") + r.answer;
                        return;
                    }
                    continue;
                }
                testutil::Document doc;
                doc.noid = QStringLiteral("R%1%2").arg(c, 3, 10, QLatin1Char('0'))
                               .arg(n, 6, 10, QLatin1Char('0'));
                doc.ckId = QStringLiteral("01");
                doc.partner = QStringLiteral("S01");
                int total = 0;
                for (int l = 0; l < 1 + (n % 3); ++l) {
                    testutil::DocumentLine line;
                    line.kId = l % 2 ? QStringLiteral("A100") : QStringLiteral("B200");
                    line.colId = (c + l) % 2 ? QStringLiteral("01") : QStringLiteral("02");
                    line.qty = {1 + (n + l) % 3, 0, (c + l) % 2};
                    line.price = QStringLiteral("12.50");
                    total += line.total();
                    doc.lines.append(line);
                }
                DataRequest save;
                save.call = QStringLiteral("ExecSql");
                save.key = QStringLiteral("201");
                save.docNo = doc.noid;
                save.op = QStringLiteral("Add");
                save.sql = testutil::saveBatch(testutil::DocumentKind::PurchaseReceipt, doc, false);
                const DataReply r = channel.call(save, 30000);
                if (r.ok && r.answer == QLatin1String("Y")) {
                    out.acked.insert(doc.noid, total);
                } else if (isChannelFailure(r.answer)) {
                    out.unsure.insert(doc.noid, total);
                } else {
                    out.error = doc.noid + QStringLiteral(": ") + r.answer;
                    return;
                }
            }
        });
    }
    for (std::thread &t : threads)
        t.join();

    QHash<QString, int> acked;
    QHash<QString, int> unsure;
    int refused = 0;
    for (const ClientResult &r : results) {
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        refused += r.refused;
        for (auto it = r.acked.begin(); it != r.acked.end(); ++it)
            acked.insert(it.key(), it.value());
        for (auto it = r.unsure.begin(); it != r.unsure.end(); ++it)
            unsure.insert(it.key(), it.value());
    }
    QVERIFY(acked.size() >= clients);   // every client saved at least one receipt
    QVERIFY(refused > 0);
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM D8201")).toInt(), 0);
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM D8201A")).toInt(), 0);

    ResultSet heads;
    QString error;
    QVERIFY2(set.engine().query(QStringLiteral("SELECT NOID, COUNT(*) AS C FROM D8101 "
                                               "GROUP BY NOID"),
                                &heads, &error),
             qPrintable(error));
    QSet<QString> stored;
    int storedQty = 0;
    for (int i = 0; i < heads.rowCount(); ++i) {
        const QString noid = heads.value(i, "NOID").toString();
        QCOMPARE(heads.value(i, "C").toInt(), 1);
        QVERIFY2(acked.contains(noid) || unsure.contains(noid), qPrintable(noid));
        stored.insert(noid);
        storedQty += acked.value(noid, unsure.value(noid));
    }
    for (auto it = acked.begin(); it != acked.end(); ++it)
        QVERIFY2(stored.contains(it.key()), qPrintable(it.key()));

    const int lineQty = set.scalar(QStringLiteral("SELECT SUM(S0+S1+S2+S3+S4+S5+S6+S7+S8+S9) "
                                                  "FROM D8101A"))
                            .toInt();
    const int stockQty = set.scalar(QStringLiteral("SELECT SUM(K0+K1+K2+K3+K4+K5+K6+K7+K8+K9) "
                                                   "FROM D1802"))
                             .toInt();
    QCOMPARE(lineQty, storedQty);
    QCOMPARE(stockQty, lineQty);
    QCOMPARE(set.styleStock(QStringLiteral("A100")) + set.styleStock(QStringLiteral("B200")),
             lineQty);
    qInfo("%d clients, %d s: %lld receipts acknowledged, %lld unsure, %d sales refused", clients,
          seconds, qlonglong(acked.size()), qlonglong(unsure.size()), refused);
}

QTEST_GUILESS_MAIN(TestServerLoad)
#include "tst_serverload.moc"
