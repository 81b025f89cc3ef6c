// Without libFuzzer: the fuzz target over archives of our own, each damaged in many ways (fixed
// seeds, so a failure repeats), and over files named on the command line.
#include "updater/fuzz/fuzz_updatearchive.h"
#include "updater/updatearchive.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>

namespace {

// Gives the fuzz target a raw view of the bytes, which stay owned by the caller for the length of
// the call.
void run(const QByteArray &bytes)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
}

// The seed comes in by value, so the caller's copy stays intact for the next round. One to four
// edits are applied, fewer once the array is empty, since there is then no position left to pick.
QByteArray mutate(QByteArray b, QRandomGenerator &rng)
{
    const int edits = 1 + int(rng.bounded(4));
    for (int i = 0; i < edits && !b.isEmpty(); ++i) {
        const int at = int(rng.bounded(quint32(b.size())));
        switch (rng.bounded(5)) {
        case 0: b[at] = char(rng.bounded(256)); break;
        case 1: b.truncate(at); break;
        case 2: b.insert(at, char(rng.bounded(256))); break;
        // The count may reach past the end and is clipped by QByteArray: at 30 of 33 bytes, a
        // count of 8 removes just the last 3.
        case 3: b.remove(at, 1 + int(rng.bounded(8))); break;
        default: b[at] = char(b[at] ^ (1 << rng.bounded(8))); break;
        }
    }
    return b;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList files = app.arguments().mid(1);
    if (!files.isEmpty()) {
        for (const QString &name : files) {
            QFile f(name);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(name));
                return 2;
            }
            run(f.readAll());
        }
        return 0;
    }
    const QList<QByteArray> seeds {
        zarvo::update::PackUpdateEntries({{"lib\\x.dat", "hello"}}),
        zarvo::update::PackUpdateEntries({{"a.txt", "new a"}, {"sub\\b.dat", QByteArray(5000, 'b')},
                                          {"new\\deep\\c.dat", "c"}}),
        zarvo::update::PackUpdateEntries({{"..\\outside\\secret", "x"}, {"linkdir\\secret", "y"}}),
        QByteArray::fromHex("036b7762010c0000006c69625c782e6461747c3133789ccb48cdc9c90700062c0215"),
    };
    // One generator runs through all the seeds in turn, so adding a seed in front or changing the
    // 1500 gives the later seeds other mutations.
    QRandomGenerator rng(28);
    for (const QByteArray &seed : seeds) {
        run(seed);
        for (int i = 0; i < 1500; ++i)
            run(mutate(seed, rng));
    }
    // Reached only when no input aborted the process. Each seed counts once as it is and 1500
    // times damaged, so four seeds give 4 * 1501 = 6004.
    std::printf("fuzz_updatearchive: %lld inputs, no finding\n", qlonglong(seeds.size()) * 1501);
    return 0;
}
