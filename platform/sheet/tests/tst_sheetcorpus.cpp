// Replays every file of the fuzz corpus through the fuzz entry.
#include <QDir>
#include <QtTest>

#include <cstdint>

// Must match the definition in fuzz_xlsx.cpp: C linkage carries no parameter types, so the linker
// would accept a mismatch.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

class TestSheetCorpus : public QObject {
    Q_OBJECT
private slots:
    void replay()
    {
        const QDir dir(QStringLiteral(ZARVO_SHEET_CORPUS));
        const QFileInfoList files = dir.entryInfoList(QDir::Files);
        // With an empty or misplaced corpus directory the loop would pass without replaying
        // anything, hence the minimum.
        QVERIFY(files.size() >= 3);
        for (const QFileInfo &fi : files) {
            QFile f(fi.filePath());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            QCOMPARE(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                            size_t(bytes.size())),
                     0);
        }
    }
};

QTEST_GUILESS_MAIN(TestSheetCorpus)
#include "tst_sheetcorpus.moc"
