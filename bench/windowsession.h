#pragma once
// What a window's benchmark needs: the server module in process on the given account set, the
// administrator logged in, message boxes answered "y" (their text kept for the error line) and
// the globals an entry reads; the goods lines the entry benchmarks save; a main that runs the
// benchmarks under an offscreen QApplication.

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/server/channel.h"
#include "platform/server/dmserver.h"
#include "platform/testutil/testaccountset.h"

#include <QApplication>
#include <QFileInfo>
#include <QString>
#include <QVector>

#include <benchmark/benchmark.h>

#include <memory>

namespace zarvo::bench {

// The server module in process on `set`, message boxes answered "y" (their text into `shown`
// where given: it must outlive the session), the administrator logged in. Empty, or the error.
inline QString logInInProcess(testutil::TestAccountSet &set, TDmServer &server,
                              const QString &password, QString *shown = nullptr)
{
    server.setDataDir(set.folder());
    setDataChannel(std::make_shared<InProcessChannel>(server));
    setMessageBoxHandler([shown](const QString &text, int, const QString &) {
        if (shown)
            *shown = text;
        return QLatin1Char('y');
    });
    Dataset login;
    if (!ThrGetLogin(login, QStringLiteral("admin"), GetMD5(password),
                     QFileInfo(set.path()).completeBaseName(), QString())
        || login.rowCount() != 1)
        return QStringLiteral("log-in refused");
    G_UserId() = QStringLiteral("admin");
    return QString();
}

// `rows` run on the account set, then logInInProcess and the globals an entry reads (warehouse
// 01, the shop key, four price decimals). Empty, or the error.
inline QString startWindowSession(testutil::TestAccountSet &set, TDmServer &server,
                                  const QString &password, const QString &rows, QString *shown)
{
    if (!set.isValid())
        return set.error();
    const QString answer = set.run(rows);
    if (answer != QLatin1String("Y"))
        return answer;
    const QString error = logInInProcess(set, server, password, shown);
    if (!error.isEmpty())
        return error;
    G_ckid() = QStringLiteral("01");
    G_SKSTR() = QStringLiteral("0");
    G_CM() = 4;
    return QString();
}

// The same; false (and the benchmark skipped) when the rows are refused or the log-in fails.
inline bool startWindowSession(benchmark::State &state, testutil::TestAccountSet &set,
                               TDmServer &server, const QString &password, const QString &rows,
                               QString &shown)
{
    const QString error = startWindowSession(set, server, password, rows, &shown);
    if (!error.isEmpty())
        state.SkipWithError(qPrintable(error));
    return error.isEmpty();
}

inline void endWindowSession()
{
    resetDataChannel();
    setMessageBoxHandler({});
}

// A goods line of the entry benchmarks: sizes 0..4 of a style in one colour.
struct GoodsLine {
    QString kId, colId;
    int qty[5];
    int total() const { return qty[0] + qty[1] + qty[2] + qty[3] + qty[4]; }
};

// `count` lines over styles K000, K001, ... in colours 01 and 02.
inline QVector<GoodsLine> twoColourLines(int count)
{
    QVector<GoodsLine> out;
    for (int l = 0; l < count; ++l) {
        out.append({QStringLiteral("K%1").arg(l / 2, 3, 10, QLatin1Char('0')),
                    l % 2 ? QStringLiteral("02") : QStringLiteral("01"),
                    {1 + l % 3, 2, 0, 1, l % 2}});
    }
    return out;
}

// Appends the lines to an entry's lines (goods, colour, S0..S9, STOT); `prices` sets the rest
// of each line before it is posted.
template <typename Prices>
void appendEntryLines(Dataset *lines, const QVector<GoodsLine> &goods, Prices prices)
{
    for (const GoodsLine &l : goods) {
        lines->append();
        lines->setFieldValue(QStringLiteral("K_ID"), l.kId);
        lines->setFieldValue(QStringLiteral("COL_ID"), l.colId);
        lines->setFieldValue(QStringLiteral("WL_ID"), l.kId + l.colId);
        for (int i = 0; i < 10; ++i)
            lines->setFieldValue(QStringLiteral("S") + QString::number(i), i < 5 ? l.qty[i] : 0);
        lines->setFieldValue(QStringLiteral("STOT"), l.total());
        prices(*lines, l);
        lines->post();
    }
}

// Saves the entry once an iteration under a new number (`prefix` and nine digits); the number of
// saves made. A refused save ends the benchmark with the answer and the last message shown.
template <typename Entry>
int saveEachIteration(benchmark::State &state, Entry &entry, QChar prefix, const QString &shown)
{
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        entry.Edit1->setText(prefix + QStringLiteral("%1").arg(n++, 9, 10, QLatin1Char('0')));
        state.ResumeTiming();
        entry.AllCheck();
        entry.SaveData();
        if (entry.SaveAnswer() != QLatin1String("Y")) {
            state.SkipWithError(qPrintable(entry.SaveAnswer() + shown));
            break;
        }
    }
    return n;
}

// main() of a benchmark of windows: offscreen unless told otherwise.
inline int runWindowBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    endWindowSession();
    benchmark::Shutdown();
    return 0;
}

} // namespace zarvo::bench
