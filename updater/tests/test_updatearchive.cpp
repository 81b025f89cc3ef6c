/*
 * Builds good and damaged update archives, unpacks them into a temporary program folder and
 * compares what the folder holds before and after. init() lays down the same fixture before each
 * test and each data row, so a test may wreck the folder freely. A refused archive or a swap step
 * that throws must leave an equal snapshot(); a process that dies mid-swap must do so once
 * recovery has run. Well-formed archives come from PackUpdateEntries(), and rawArchive() serves
 * where names, sizes or data have to be wrong.
 */
#include "updater/updatearchive.h"
#include "updater/updaterun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

using namespace zarvo::update;
using Entries = QList<QPair<QByteArray, QByteArray>>;

namespace {

// Everything under a folder: kind, mode, content or link target; hidden names included.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> out;
    // System makes links with a missing target show up too. Subdirectories alone does not follow
    // links, so linkdir is recorded as a link and its target is not walked.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir root(folder);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        QByteArray v = QByteArray::number(st.st_mode, 8) + ':';
        if (S_ISLNK(st.st_mode)) {
            v += QFile::encodeName(QFile::symLinkTarget(path));
        } else if (S_ISREG(st.st_mode)) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            v += f.readAll();
        }
        // The in-use lock file the updater's start creates holds nothing.
        if (root.relativeFilePath(path) != u".running")
            out.insert(root.relativeFilePath(path), v);
    }
    return out;
}

// Makes the parent folders first, which the fixture relies on. QVERIFY in a helper marks the test
// failed but returns only from the helper, so the caller goes on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Five fixed bytes, then the byte length of the entry list as four bytes, lowest first: 1000
// becomes e8 03 00 00, and -1 becomes four ff bytes.
QByteArray header(qint32 l)
{
    QByteArray out("\x03kwb\x01", 5);
    for (int i = 0; i < 4; ++i)
        out += char((l >> (8 * i)) & 0xff);
    return out;
}

QByteArray packed(const QByteArray &data)
{
    // The entry part of a one-entry archive is exactly the zlib stream.
    const QByteArray a = PackUpdateEntries({{"x", data}});
    // Two length bytes are enough for so short a list. With a list of four bytes, such as x|12,
    // the stream starts at 9 + 4 = 13.
    const qint32 l = qint32(quint8(a[5]) | quint8(a[6]) << 8);
    return a.mid(9 + l);
}

// A zlib stream of n zero bytes made in steps, so the test never holds n bytes.
QByteArray zeroBomb(qint64 n)
{
    z_stream zs {};
    deflateInit(&zs, 9);
    const QByteArray zeros(1 << 20, '\0');
    QByteArray out;
    QByteArray buf(1 << 16, '\0');
    qint64 left = n;
    int flush = Z_NO_FLUSH;
    // Under Z_FINISH, room left in the buffer means the stream is written to its end. A buffer
    // filled to the brim may mean more to come, so the loop goes round again.
    do {
        // New input is given only once the last piece is used up, because a full output buffer can
        // end a deflate call with input still waiting.
        if (zs.avail_in == 0 && left > 0) {
            const qint64 step = qMin<qint64>(left, zeros.size());
            zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
            zs.avail_in = uInt(step);
            left -= step;
        }
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        zs.next_out = reinterpret_cast<Bytef *>(buf.data());
        zs.avail_out = uInt(buf.size());
        deflate(&zs, flush);
        out.append(buf.constData(), buf.size() - zs.avail_out);
    } while (!(flush == Z_FINISH && zs.avail_out != 0));
    deflateEnd(&zs);
    return out;
}

// Takes each list line as finished text, size included, and checks nothing, so a line may lie
// about its data. Lines are joined by CR LF, and the data blocks follow in the same order without
// separators.
QByteArray rawArchive(const QList<QPair<QByteArray, QByteArray>> &lines)
{
    QByteArray list;
    QByteArray body;
    for (const auto &[line, data] : lines) {
        if (!list.isEmpty())
            list += "\r\n";
        list += line;
        body += data;
    }
    return header(qint32(list.size())) + list + body;
}

} // namespace

Q_DECLARE_METATYPE(Entries)

class TestUpdateArchive : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString prog;
    QString outside;
    QString archive;

    // A program folder with files, a subfolder and symlinks that point outside it.
    void makeFixture()
    {
        // Both trees go first, because QFile::link fails when the link name is taken. Removing
        // prog deletes the links, not what they point to.
        QDir(prog).removeRecursively();
        QDir(outside).removeRecursively();
        QDir().mkpath(prog);
        writeBytes(outside + QStringLiteral("/secret"), "outside");
        writeBytes(prog + QStringLiteral("/a.txt"), "old a");
        writeBytes(prog + QStringLiteral("/sub/b.dat"), "old b");
        QFile::link(outside, prog + QStringLiteral("/linkdir"));
        QFile::link(outside + QStringLiteral("/secret"), prog + QStringLiteral("/linkfile"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(tmp.isValid());
        prog = tmp.filePath(QStringLiteral("prog"));
        outside = tmp.filePath(QStringLiteral("outside"));
        archive = tmp.filePath(QStringLiteral("update"));
    }

    void init() { makeFixture(); }

    void headerAnswers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("answer");
        QTest::newRow("empty list") << header(0) << 0;
        // The version byte is judged before the letters: these five bytes answer -2 without a
        // length field, and so does the row where both are wrong. Four bytes hold no version and
        // answer 0, like a missing file.
        QTest::newRow("version 2") << QByteArray("\x03kwb\x02", 5) << -2;
        QTest::newRow("other letters") << QByteArray("\x03kwc\x01\0\0\0\0", 9) << -1;
        QTest::newRow("other length") << QByteArray("\x04kwb\x01\0\0\0\0", 9) << -1;
        QTest::newRow("both wrong") << QByteArray("\x03xyz\x07", 5) << -2;
        QTest::newRow("short") << QByteArray("\x03kwb", 4) << 0;
    }
    void headerAnswers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, answer);
        const auto before = snapshot(prog);
        writeBytes(archive, bytes);
        QCOMPARE(UnpackUpdateFile(prog, archive), answer);
        QCOMPARE(snapshot(prog), before);
        QCOMPARE(UnpackUpdateFile(prog, archive + QStringLiteral(".missing")), 0);
    }

    void knownArchive()
    {
        // Fixed bytes instead of PackUpdateEntries(): a format change made alike in packer and
        // unpacker could pass a round trip but fails here.
        writeBytes(archive, QByteArray::fromHex("036b7762010c0000006c69625c782e6461747c3133789ccb48"
                                                "cdc9c90700062c0215"));
        QCOMPARE(UnpackUpdateFile(prog + QStringLiteral("/"), archive), 1);
        QFile f(prog + QStringLiteral("/lib/x.dat"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("hello"));
        QCOMPARE(int(f.permissions() & QFileDevice::ExeOwner), 0);
        // A finished install must clear its journal and both working folders; a journal left
        // behind would make the next start treat the install as cut off.
        QVERIFY(!HasUpdateJournal(prog));
        QVERIFY(!QFileInfo::exists(prog + QLatin1Char('/') + QLatin1String(kStageDir)));
        QVERIFY(!QFileInfo::exists(prog + QLatin1Char('/') + QLatin1String(kOldDir)));
    }

    void installReplacesAddsAndSetsModes()
    {
        // The list holds names and sizes but no modes, so the unpacker has to choose: the two
        // plain files get 644, the program and the .so library 755. Backslashes become folders on
        // disk.
        const Entries entries{{"a.txt", "new a"}, {"sub\\b.dat", "new b"},
                              {"bin\\zarvoc", "#!program"}, {"lib\\libq.so.6", "so"}};
        writeBytes(archive, PackUpdateEntries(entries));
        QCOMPARE(UnpackUpdateFile(prog, archive), 4);
        auto now = snapshot(prog);
        QCOMPARE(now.value(QStringLiteral("a.txt")), QByteArray("100644:new a"));
        QCOMPARE(now.value(QStringLiteral("sub/b.dat")), QByteArray("100644:new b"));
        QCOMPARE(now.value(QStringLiteral("bin/zarvoc")), QByteArray("100755:#!program"));
        QCOMPARE(now.value(QStringLiteral("lib/libq.so.6")), QByteArray("100755:so"));
        QCOMPARE(snapshot(outside).value(QStringLiteral("secret")), QByteArray("100644:outside"));
    }

    void hostileArchivesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray ok = packed("fine");
        QTest::newRow("parent escape") << rawArchive({{"..\\evil|" + QByteArray::number(ok.size()), ok}});
        QTest::newRow("inner escape")
            << rawArchive({{"sub\\..\\..\\evil|" + QByteArray::number(ok.size()), ok}});
        QTest::newRow("absolute") << rawArchive({{"\\tmp\\evil|" + QByteArray::number(ok.size()), ok}});
        QTest::newRow("drive") << rawArchive({{"c:evil|" + QByteArray::number(ok.size()), ok}});
        QTest::newRow("empty name") << rawArchive({{"|" + QByteArray::number(ok.size()), ok}});
        QTest::newRow("no bar") << rawArchive({{"a.txt", ok}});
        QTest::newRow("through dir symlink")
            << rawArchive({{"linkdir\\secret|" + QByteArray::number(ok.size()), ok}});
        QTest::newRow("onto file symlink")
            << rawArchive({{"linkfile|" + QByteArray::number(ok.size()), ok}});
        QTest::newRow("onto a folder") << rawArchive({{"sub|" + QByteArray::number(ok.size()), ok}});
        QTest::newRow("machinery") << rawArchive({{".update-journal|" + QByteArray::number(ok.size()), ok}});
        QTest::newRow("twice") << rawArchive({{"a.txt|" + QByteArray::number(ok.size()), ok},
                                              {"a.txt|" + QByteArray::number(ok.size()), ok}});
        QTest::newRow("size zero") << rawArchive({{"a.txt|0", ok}});
        QTest::newRow("size not a number") << rawArchive({{"a.txt|lots", ok}});
        QTest::newRow("negative L") << header(-1) + "a.txt|4";
        QTest::newRow("L beyond file") << header(1000) + "a.txt|4";
        QTest::newRow("size beyond file")
            << rawArchive({{"a.txt|" + QByteArray::number(ok.size() + 1), ok}});
        QTest::newRow("packed size too long")
            << rawArchive({{"a.txt|" + QByteArray::number(ok.size() + 3), ok + "xyz"}});
        // The first entry is good, yet a.txt must keep its old content, so the swap may not begin
        // until the last entry has unpacked.
        QTest::newRow("broken second entry")
            << rawArchive({{"a.txt|" + QByteArray::number(ok.size()), ok},
                           {"new\\c.dat|8", "garbage!"}});
        // A zlib stream ends in a four-byte Adler-32 checksum. Size and data agree here, so just
        // the missing checksum gives the cut away.
        QTest::newRow("cut stream")
            << rawArchive({{"a.txt|" + QByteArray::number(ok.size() - 4), ok.left(ok.size() - 4)}});
        // Found by the fuzz target: a name that is no UTF-8 left its staging folder behind.
        QTest::newRow("not UTF-8, broken data")
            << rawArchive({{"lib\\x\xb6.dat|8", "garbage!"}});
        // One byte above the limit once unpacked, though small as a stream: the limit has to act
        // on the output, not on the listed size.
        const QByteArray bomb = zeroBomb(kMaxEntryBytes + 1);
        QTest::newRow("bomb") << rawArchive({{"a.txt|" + QByteArray::number(bomb.size()), bomb}});
    }
    void hostileArchivesChangeNothing()
    {
        QFETCH(QByteArray, bytes);
        const auto before = snapshot(prog);
        const auto outsideBefore = snapshot(outside);
        writeBytes(archive, bytes);
        // These throw, unlike the wrong headers above, which return a number. Snapshots take in
        // hidden names, so a staging folder left behind fails the comparison as well.
        QVERIFY_THROWS_EXCEPTION(UpdateError, UnpackUpdateFile(prog, archive));
        QCOMPARE(snapshot(prog), before);
        QCOMPARE(snapshot(outside), outsideBefore);
    }

    // A failure before any rename of the swap, thrown in process: the old set stays.
    void failureAtEachSwapStep()
    {
        const Entries entries{{"a.txt", "new a"}, {"new\\deep\\c.dat", "c"}, {"sub\\b.dat", "new b"}};
        // The callback runs twice per entry, so three entries give steps 0 to 5. No recovery is
        // called here: UnpackUpdateFile() has to undo the swap itself before it lets the exception
        // out.
        for (int failAt = 0; failAt < 2 * int(entries.size()); ++failAt) {
            makeFixture();
            const auto before = snapshot(prog);
            writeBytes(archive, PackUpdateEntries(entries));
            QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                     UnpackUpdateFile(prog, archive, [failAt](int step) {
                                         if (step == failAt)
                                             throw std::runtime_error("disk gone");
                                     }));
            QCOMPARE(snapshot(prog), before);
        }
    }

    // A run killed at each step leaves, after the next start's recovery, the old or the new set.
    void killedMidSwap()
    {
        const Entries entries{{"a.txt", "new a"}, {"new\\deep\\c.dat", "c"}, {"sub\\b.dat", "new b"}};
        makeFixture();
        writeBytes(archive, PackUpdateEntries(entries));
        QCOMPARE(UnpackUpdateFile(prog, archive), 3);
        const auto after = snapshot(prog);
        const int steps = 2 * int(entries.size());
        // Goes one past the last swap step. Step 6 comes after the journal is gone, so a kill
        // there leaves the update done, while kills at 0 to 5 must end in the old set.
        for (int killAt = 0; killAt <= steps; ++killAt) {
            makeFixture();
            const auto before = snapshot(prog);
            // The child dies by _exit(), which runs no destructors or handlers, so nothing is
            // rolled back and the temporary folder shared with the parent is not deleted.
            const pid_t child = ::fork();
            if (child == 0) {
                try {
                    UnpackUpdateFile(prog, archive, [killAt](int step) {
                        if (step == killAt)
                            ::_exit(9);
                    });
                } catch (...) {
                }
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            // 9 proves that the child died at the wanted step; one that got through, or threw,
            // ends with 0.
            QCOMPARE(WEXITSTATUS(status), 9);
            QCOMPARE(HasUpdateJournal(prog), killAt < steps);
            FinishInterruptedUpdate(prog);   // what the updater does as it starts
            QCOMPARE(snapshot(prog), killAt < steps ? before : after);
        }
    }

    void unpackEntryAndTextHelpers()
    {
        const QString file = prog + QStringLiteral("/one/two/zarvou");
        // The answer is the unpacked byte count, and missing folders are made on the way. An empty
        // stream gives -1.
        QCOMPARE(UnpackEntry(file, packed("abc")), 3);
        QCOMPARE(snapshot(prog).value(QStringLiteral("one/two/zarvou")), QByteArray("100755:abc"));
        QCOMPARE(UnpackEntry(file, QByteArray()), -1);
        QCOMPARE(TextBefore(QStringLiteral("lib\\x|13"), QStringLiteral("|")), QStringLiteral("lib\\x"));
        QCOMPARE(TextAfter(QStringLiteral("lib\\x|13"), QStringLiteral("|")), QStringLiteral("13"));
        QCOMPARE(TextBefore(QStringLiteral("none"), QStringLiteral("|")), QString());
        QCOMPARE(TextAfter(QStringLiteral("none"), QStringLiteral("|")), QString());
    }
};

QTEST_GUILESS_MAIN(TestUpdateArchive)
#include "test_updatearchive.moc"
