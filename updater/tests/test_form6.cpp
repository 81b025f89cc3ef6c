// The updater's window and the restore tool, driven as a user or the shell would, against our
// own HTTP and TCP update servers on loopback.
#include "testservers.h"

#include "common/dispinfo.h"
#include "common/inifile.h"
#include "common/runninglock.h"
#include "platform/server/backup.h"
#include "platform/server/engine.h"
#include "platform/server/engine/accountset.h"
#include "updater/form6.h"
#include "updater/resdb.h"
#include "updater/updatearchive.h"
#include "updater/updaterun.h"
#include "updater/updatesign.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>

using namespace zarvo::update;
using testservers::TestHttpServer;
using testservers::TestUpdateTcpServer;

namespace {

// A failed QVERIFY records the failure but returns from this helper only; the calling test goes
// on. The file is flushed and closed when f leaves scope.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that is missing or cannot be opened reads as empty, so a comparison with real content
// fails by itself. Folders read as empty too, which the listing in the cut-off test relies on.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One message box the code under test tried to show, kept so that a test can check it instead of
// waiting for a click.
struct Box {
    QString text;
    int kind = 0;
    QString caption;
};

// A program folder with its key, its settings file and an update server's signed archive.
struct Installation {
    QTemporaryDir dir;
    QByteArray secret;
    // The second name has a backslash, as an archive made on Windows would; installed() expects it
    // unpacked as lib/x.dat. The two entries are also why a finished run shows 2 in the window
    // title.
    QByteArray archive = PackUpdateEntries({{"zarvoc", "new shell"}, {"lib\\x.dat", "hello"}});
    QByteArray signature;
    QList<Box> boxes;
    QStringList launched;

    // Leaves the folder as it is before an update: public key, old zarvoc and settings, but no
    // archive. Tests add the waiting files with placeUpdate() or let a download bring them.
    Installation()
    {
        const auto [pub, sec] = MakeSigningKeys();
        secret = sec;
        writeBytes(path("update.pub"), pub);
        writeBytes(path("zarvoc"), "old shell");
        // SignFile takes a path, so the archive goes to disk briefly; it is removed again so that
        // untouched() and folder listings start without it.
        const QString tmp = path("signing");
        writeBytes(tmp, archive);
        signature = SignFile(tmp, secret);
        QFile::remove(tmp);
        setting("NET", QStringLiteral("1"));
        // The handler captures this, so the destructor has to take it out again before the object
        // goes. It answers with a blank and never blocks the test.
        zarvo::setMessageBoxHandler([this](const QString &text, int kind, const QString &caption) {
            boxes << Box {text, kind, caption};
            return QChar(u' ');
        });
    }
    ~Installation() { zarvo::setMessageBoxHandler({}); }

    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
    void setting(const char *key, const QString &value)
    {
        // The settings live in an ini file despite its .DLL name; the keys used here are all in
        // section "sys".
        zarvo::IniFile ini(path("ZARVO.DLL"));
        QVERIFY(ini.writeString(QStringLiteral("sys"), QLatin1String(key), value));
    }
    QString readSetting(const char *key) const
    {
        // Opens the file anew for each call, so a test sees what was written to disk and not what
        // a window holds in memory.
        return zarvo::IniFile(path("ZARVO.DLL")).readString(QStringLiteral("sys"), QLatin1String(key));
    }
    // The archive and its signature waiting in the folder (for code "99").
    void placeUpdate()
    {
        writeBytes(path("update"), archive);
        writeBytes(path("update.sig"), signature);
    }
    bool installed() const
    {
        // Both entries must be there: the replaced file and the one in a new subfolder. A
        // half-done update is neither installed() nor untouched().
        return readBytes(path("zarvoc")) == "new shell" && readBytes(path("lib/x.dat")) == "hello";
    }
    bool untouched() const
    {
        return readBytes(path("zarvoc")) == "old shell" && !QFile::exists(path("lib"));
    }
    // The window as the test drives it: no waits, programs "started" into launched.
    std::unique_ptr<TForm6> window()
    {
        // The launcher captures this, so the window must not outlive its Installation. The tests
        // declare the Installation first, which destroys the window before it.
        auto form = std::make_unique<TForm6>(dir.path());
        form->setWaitScale(0);
        form->setLauncher([this](const QString &program, const QString &) {
            launched << program;
            // Reports a successful start, although no process is run.
            return true;
        });
        return form;
    }
    QString httpPath(const QString &code) const
    {
        // With language digit 1 and code "3" this is /Downloads/update13.rar. The digit comes from
        // languageDigit(), so the path follows the language the tests run in.
        return QStringLiteral("/Downloads/update") + languageDigit() + code + QStringLiteral(".rar");
    }
};

const QString downloadFailed = QStringLiteral("更新文件下載失敗!點擊重新下載!");

} // namespace

// Most tests build an Installation, write its settings, then create the window and call its
// methods directly. Results are read from the folder, the button text and the recorded boxes,
// since a refusal often shows in just one of them.
class TestForm6 : public QObject {
    Q_OBJECT

private slots:
    void addressRule_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("address");
        // The trailing slash of the URL is dropped before /Downloads is added, so no double slash
        // appears.
        QTest::newRow("code") << "https://up.example/" << "3" << "" << "https://up.example/Downloads/update13.rar";
        QTest::newRow("no url") << "" << "3" << "" << "/Downloads/update13.rar";
        // The code "server" leaves the URL out altogether and builds host:port/update. With no
        // host the address starts at the colon.
        QTest::newRow("server") << "https://up.example" << "server" << "10.0.0.2" << "10.0.0.2:8600/update";
        QTest::newRow("server, no host") << "https://up.example" << "server" << "" << ":8600/update";
    }
    void addressRule()
    {
        QFETCH(QString, url);
        QFETCH(QString, code);
        QFETCH(QString, host);
        QFETCH(QString, address);
        QCOMPARE(startAddress(url, code, QStringLiteral("1"), host, 8600), address);
        QCOMPARE(emptyBoxAddress(url, code, QStringLiteral("0")),
                 url.chopped(url.endsWith(u'/') ? 1 : 0) + QStringLiteral("/Downloads/update0") + code);
    }

    // The shell's "3 AUTO" installs and starts zarvoc; "99 AUTO" installs what is there and starts
    // nothing; without "AUTO" nothing happens until a button is pressed.
    void timerRuns_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("placed");
        QTest::addColumn<bool>("installs");
        QTest::addColumn<bool>("launches");
        QTest::newRow("3 AUTO") << "3" << "AUTO" << false << true << true;
        QTest::newRow("99 AUTO") << "99" << "AUTO" << true << true << false;
        QTest::newRow("no arguments") << "" << "" << false << false << false;
        QTest::newRow("3 without AUTO") << "3" << "" << false << false << false;
    }
    void timerRuns()
    {
        QFETCH(QString, code);
        QFETCH(QString, mode);
        QFETCH(bool, placed);
        QFETCH(bool, installs);
        QFETCH(bool, launches);
        Installation inst;
        // The archive and its signature are served under their own paths, the signature's being
        // the archive's plus ".sig". The map is the same for all rows, so the request count below
        // shows who really downloads.
        TestHttpServer server({{inst.httpPath(QStringLiteral("3")).toUtf8(), inst.archive},
                               {(inst.httpPath(QStringLiteral("3")) + QStringLiteral(".sig")).toUtf8(),
                                inst.signature}});
        inst.setting("UpdateUrl", server.base());
        if (placed)
            inst.placeUpdate();
        auto form = inst.window();
        form->SetRunParams(code, mode, QStringLiteral("third"));
        // The spy has to exist before show(), or a signal sent early would be missed and the wait
        // would run out.
        QSignalSpy done(form.get(), &TForm6::autoRunDone);
        form->show();
        // autoRunDone is expected in the rows without "AUTO" too, so the test can tell "decided to
        // do nothing" from "not finished yet".
        QVERIFY(done.wait(10000));
        QCOMPARE(inst.installed(), installs);
        QCOMPARE(inst.launched, launches ? QStringList {inst.path("zarvoc")} : QStringList());
        // A run that installed closes its window; one that did nothing leaves it open for the
        // user.
        QCOMPARE(form->isVisible(), !installs);
        // Two requests are the archive and its signature. Code "99" must make none even with
        // "AUTO", because it uses the files already in the folder.
        QCOMPARE(server.requests(), code == u"3" && mode == u"AUTO" ? 2 : 0);
        if (installs)
            QCOMPARE(form->windowTitle(), QStringLiteral("解壓文件:2"));
        // value(0) gives a default Box when the list is empty, so the message can be built either
        // way.
        QVERIFY2(inst.boxes.isEmpty(), qPrintable(inst.boxes.value(0).text));
    }

    void netCommandsSwitchModeAndDownloadNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("button");
        // Blanks around the command and its letter case must not matter.
        QTest::newRow("net=1") << " net=1 " << "1" << "已轉成單機版本!";
        QTest::newRow("NET=0") << "NET=0" << "0" << "已轉成網絡版本!";
    }
    void netCommandsSwitchModeAndDownloadNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, net);
        QFETCH(QString, button);
        Installation inst;
        // 7 is a value neither command writes, so the comparison below can only pass if the
        // command changed the setting.
        inst.setting("NET", QStringLiteral("7"));
        TestHttpServer server(inst.archive);
        inst.setting("UpdateUrl", server.base());
        auto form = inst.window();
        form->addressBox()->setText(typed);
        // Download() returns false although the command worked: false means there is no file to
        // install, and the button text tells the user what happened.
        QVERIFY(!form->Download());
        QCOMPARE(inst.readSetting("NET"), net);
        QCOMPARE(form->downloadButton()->text(), button);
        QCOMPARE(server.requests(), 0);
        QVERIFY(!QFile::exists(inst.path("update")));
    }

    // A download that failed, was cut, or does not match its signature installs nothing; the
    // cut http body is continued by the next click.
    void failedDownloadsInstallNothing()
    {
        Installation inst;
        const QByteArray path = inst.httpPath(QStringLiteral("3")).toUtf8();
        {
            // Lives only in this block, so the window and the server are gone before the next
            // server with its own address takes over.
            TestHttpServer server({{path, inst.archive}, {path + ".sig", inst.signature}});
            server.setMode(TestHttpServer::Mode::NotFound);
            inst.setting("UpdateUrl", server.base());
            auto form = inst.window();
            form->SetRunParams(QStringLiteral("3"), QString(), QString());
            QVERIFY(!form->Download());
            QCOMPARE(form->downloadButton()->text(), downloadFailed);
            QVERIFY(!form->Update());
            QVERIFY(inst.untouched());
            QVERIFY(inst.launched.isEmpty());
            // One box for the failed Download and the refused Update together; the download
            // failure itself is shown on the button.
            QCOMPARE(inst.boxes.size(), 1);
            QVERIFY(inst.boxes[0].text.startsWith(QStringLiteral("更新失敗!")));

            server.setMode(TestHttpServer::Mode::CutOnce);
            QVERIFY(!form->Download());
            // The piece that arrived must survive the refused Update() below, otherwise the next
            // click would have nothing to continue from.
            QVERIFY(QFileInfo(inst.path("update.part")).size() > 0);
            QVERIFY(!form->Update());
            QVERIFY(inst.untouched());
            QVERIFY(form->Download());
            // A start above zero proves that the second click asked for the rest and not for the
            // whole file.
            QVERIFY(server.lastRangeStart() > 0);
            QCOMPARE(readBytes(inst.path("update")), inst.archive);
        }
        // The same archive signed by another key.
        const auto [otherPub, otherSec] = MakeSigningKeys();
        // Only the secret half is needed. The folder keeps its own update.pub, against which this
        // signature cannot match.
        Q_UNUSED(otherPub);
        writeBytes(inst.path("foreign"), inst.archive);
        TestHttpServer server({{path, inst.archive}, {path + ".sig", SignFile(inst.path("foreign"), otherSec)}});
        inst.setting("UpdateUrl", server.base());
        auto form = inst.window();
        form->SetRunParams(QStringLiteral("3"), QString(), QString());
        // The download succeeds with the wrong signature; the check is made in Update(), before
        // anything in the folder is changed.
        QVERIFY(form->Download());
        // The first block left boxes behind, and the count below is for this Update() alone.
        inst.boxes.clear();
        QVERIFY(!form->Update());
        QVERIFY(inst.untouched());
        QCOMPARE(inst.boxes.size(), 1);
        // After a signature mismatch the part file goes as well, so the next download cannot
        // continue from rejected bytes.
        for (const char *gone : {"update", "update.part", "update.sig"})
            QVERIFY2(!QFile::exists(inst.path(gone)), gone);
    }

    // With updatehost the archive and its signature come over TCP; a cut answer unpacks nothing.
    void tcpDownload()
    {
        Installation inst;
        TestUpdateTcpServer server(inst.archive, inst.signature);
        // Setting updatehost is enough to switch to TCP: the code is still "3" and no UpdateUrl is
        // set.
        inst.setting("updatehost", QStringLiteral("127.0.0.1"));
        inst.setting("updateport", QString::number(server.port()));
        auto form = inst.window();
        form->SetRunParams(QStringLiteral("3"), QString(), QString());
        server.setMode(TestUpdateTcpServer::Mode::CutOnce);
        QVERIFY(form->Download());   // a close is the end of the answer
        // The cut was not noticed while downloading, so the signature check in Update() is what
        // stops the short archive.
        QVERIFY(!form->Update());
        QVERIFY(inst.untouched());
        QVERIFY(!QFile::exists(inst.path("update")));
        QVERIFY(form->Download());
        // The signature is asked for after the archive, hence it is the last command the server
        // saw.
        QCOMPARE(server.lastCommand(), QStringLiteral("UPDATE<:>SIG"));
        QVERIFY(form->Update());
        QVERIFY(inst.installed());
        // Code "3" starts zarvoc after installing even when Update() is called by hand, without
        // "AUTO".
        QCOMPARE(inst.launched, QStringList {inst.path("zarvoc")});
    }

    // "server" without updatehost: the http address has no host and the download fails.
    void serverCodeWithoutHostFails()
    {
        Installation inst;
        // Gives the code from the settings when SetRunParams is not called. The address is already
        // in the box once the window is built, with 8600 as the port since updateport is not set.
        inst.setting("UpdateYw", QStringLiteral("server"));
        auto form = inst.window();
        QCOMPARE(form->addressBox()->text(), QStringLiteral(":8600/update"));
        QVERIFY(!form->Download());
        QCOMPARE(form->downloadButton()->text(), downloadFailed);
    }

    void runningProgramGivesTheBox()
    {
        Installation inst;
        inst.placeUpdate();
        // The child reports through this pipe once it has tried the lock. Without it Update()
        // could run before the lock is held and succeed.
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        // Encoded before the fork, so the child needs no Qt call or allocation to get the path.
        const QByteArray running = QFile::encodeName(inst.path(".running"));
        const pid_t child = ::fork();
        if (child == 0) {
            // What a running shell holds; plain calls only after fork.
            const int fd = ::open(running.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            // A shared lock, so several programs may hold it together, while an updater wanting
            // the folder for itself is refused.
            const char ok = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &ok, 1);
            ::pause();
            ::_exit(0);
        }
        char ok = 0;
        // Blocks until the child has written its byte, so no sleep is needed.
        QCOMPARE(::read(ready[0], &ok, 1), ssize_t(1));
        QCOMPARE(ok, 'y');
        auto form = inst.window();
        form->SetRunParams(QStringLiteral("99"), QString(), QString());
        // Kept in a variable and checked only after the child is gone: a failing QVERIFY returns
        // at once and would leave the child paused forever.
        const bool updated = form->Update();
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(ready[0]);
        ::close(ready[1]);
        QVERIFY(!updated);
        QCOMPARE(inst.boxes.size(), 1);
        QCOMPARE(inst.boxes[0].text,
                 QStringLiteral("更新前請關閉 <收銀系統>或<管理系統>,請確認都關閉后再點擊 [開始更新]!"));
        QCOMPARE(inst.boxes[0].caption, QStringLiteral("系統提示"));
        QVERIFY(inst.untouched());
        // The kernel drops a flock when its holder dies, so the same window can go on. The refusal
        // must also have left the archive and signature in place for this second try.
        QVERIFY(form->Update());   // the program has ended
        QVERIFY(inst.installed());
    }

    void checkBoxWrittenOnClose()
    {
        Installation inst;
        {
            auto form = inst.window();
            // With no Update setting in the file the box starts checked.
            QVERIFY(form->updateCheck()->isChecked());
            form->updateCheck()->setChecked(false);
            // Closing is what writes the setting; the second window below then reads it from the
            // same folder.
            form->close();
        }
        QCOMPARE(inst.readSetting("Update"), QStringLiteral("0"));
        auto form = inst.window();
        QVERIFY(!form->updateCheck()->isChecked());
    }

    void shortcutsIntoDesktop()
    {
        Installation inst;
        // Stands in for the user's real desktop, which the test must not touch.
        QTemporaryDir desktop;
        auto form = inst.window();
        form->setDesktopFolder(desktop.path());
        form->RepairShortcuts();
        QCOMPARE(inst.boxes.value(0).text, QStringLiteral("修復完成!"));
        QVERIFY(QFile::exists(desktop.filePath(QStringLiteral("ZarvoC.desktop"))));
        // The folder holds zarvoc but no zarvoz, and a missing program gets no shortcut.
        QVERIFY(!QFile::exists(desktop.filePath(QStringLiteral("ZarvoZ.desktop"))));
    }

    // The restore tool: a backup zip (its password asked) over a free account set, refused over a
    // busy one and for a file that is no account set; the drop wants the name typed again.
    void restoreWindow()
    {
        Installation inst;
        const QString data = inst.path("data");
        // Made before the tool is built, which then offers this folder, with a closing slash, as
        // its default.
        QDir().mkpath(data);
        QString error;
        const QString live = inst.path("live.db");
        QVERIFY2(zarvo::createAccountSet(live, QStringLiteral("admin-pw"), &error), qPrintable(error));
        QString zip;
        // Fills zip with the path of the archive it wrote; the password is the one the tool has to
        // ask for later.
        QVERIFY2(zarvo::backupDatabase(live, inst.path("backup"), QStringLiteral("live.db"),
                                       QStringLiteral("pw"), &zip, &error),
                 qPrintable(error));
        writeBytes(inst.path("notes.txt"), "not an account set");

        tRES_DB tool(inst.dir.path());
        QCOMPARE(tool.folderBox()->text(), data + u'/');
        QStringList prompts;
        QList<std::optional<QString>> answers;
        // Plays the user: takes the next prepared answer, or returns an empty optional, which
        // means cancelled, when none is left. Prompts are recorded to be counted at the end.
        tool.setAsker([&](const QString &prompt, bool) {
            prompts << prompt;
            return answers.isEmpty() ? std::optional<QString>() : answers.takeFirst();
        });
        QVERIFY(!tool.Restore());
        QCOMPARE(inst.boxes.takeFirst().text, QStringLiteral("請選擇備份的文件!"));
        tool.backupBox()->setText(zip);
        tool.nameBox()->setText(QStringLiteral("shop"));
        {
            // Held for this block only. The same restore with the same password succeeds after it,
            // so the lock alone caused the refusal.
            zarvo::RunningLock shell;
            QVERIFY(shell.acquire(inst.dir.path(), zarvo::RunningLock::Mode::Shared));
            answers << QStringLiteral("pw");
            QVERIFY(!tool.Restore());
            // takeFirst() removes the box, so each check sees the one its own step produced.
            QCOMPARE(inst.boxes.takeFirst().text,
                     QStringLiteral("還原錯誤!解決辦法：1.還原前先刪除該數據庫 2.斷開所有與該數據庫的連接"));
        }
        answers << QStringLiteral("pw");
        QVERIFY(tool.Restore());
        QCOMPARE(inst.boxes.takeFirst().text, QStringLiteral("還原完成!"));
        QVERIFY(QFile::exists(data + QStringLiteral("/shop.db")));

        tool.backupBox()->setText(inst.path("notes.txt"));
        tool.nameBox()->setText(QStringLiteral("other"));
        QVERIFY(!tool.Restore());
        QVERIFY(inst.boxes.takeFirst().text.startsWith(QStringLiteral("打開備份文件的邏輯名稱有誤!")));
        // The refused file must not leave a half-made set under the new name.
        QVERIFY(!QFile::exists(data + QStringLiteral("/other.db")));

        tool.nameBox()->setText(QStringLiteral("shop"));
        QVERIFY(!tool.Drop());   // cancelled
        // A near miss on purpose: the typed name must match in full, not just begin with the set's
        // name.
        answers << QStringLiteral("shop2");
        QVERIFY(!tool.Drop());
        QVERIFY(QFile::exists(data + QStringLiteral("/shop.db")));
        answers << QStringLiteral("shop");
        QVERIFY(tool.Drop());
        // last() rather than takeFirst(), as the two refused drops may have shown boxes of their
        // own.
        QCOMPARE(inst.boxes.last().text, QStringLiteral("刪除成功!"));
        QVERIFY(!QFile::exists(data + QStringLiteral("/shop.db")));
        // The zip's password twice and the name to drop three times make five, so neither the
        // empty file box nor notes.txt led to a question.
        QCOMPARE(prompts.size(), 5);
    }

    // The program itself: a run killed mid-swap is undone as zarvou starts (the folder as it was,
    // byte for byte); then "99 AUTO" installs the waiting update and the program ends by itself
    // without starting the shell.
    void programUndoesCutOffRunThenInstalls()
    {
        Installation inst;
        // Its contents differ from the real update, so the test can tell which of the two runs
        // left a file behind.
        writeBytes(inst.path("cutoff"), PackUpdateEntries({{"zarvoc", "half shell"}, {"other.dat", "x"}}));
        // Maps each path to its content, hidden entries and folders included. The lock file
        // .running is left out because starting the program may create it.
        const auto listing = [&] {
            QMap<QString, QByteArray> files;
            QDirIterator it(inst.dir.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                if (!path.endsWith(u"/.running"))
                    files.insert(path, readBytes(path));
            }
            return files;
        };
        // Taken after "cutoff" is written, so that file belongs to the expected state.
        const auto before = listing();
        const pid_t child = ::fork();
        if (child == 0) {
            // An exception must not climb into the child's copy of the test runner. It ends in
            // exit code 0 instead, which the check for 9 below catches.
            try {
                UnpackUpdateFile(inst.dir.path(), inst.path("cutoff"), [](int step) {
                    // _exit skips destructors and handlers, so nothing is tidied up and the folder
                    // looks as after a kill.
                    if (step == 3)   // zarvoc is in, other.dat not yet
                        ::_exit(9);
                });
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // 9 proves the run was cut at step 3; 0 would mean it finished or threw.
        QCOMPARE(WEXITSTATUS(status), 9);
        QCOMPARE(readBytes(inst.path("zarvoc")), QByteArray("half shell"));
        // The journal is what lets the next start put the old files back.
        QVERIFY(HasUpdateJournal(inst.dir.path()));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the real program at the test folder; the offscreen platform lets it open its
        // window without a display.
        env.insert(QStringLiteral("ZARVO_HOME"), inst.dir.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        {
            QProcess zarvou;   // from the menu: no arguments, the window waits for the user
            zarvou.setProcessEnvironment(env);
            zarvou.start(QStringLiteral(ZARVOU_PROGRAM), QStringList());
            QVERIFY(zarvou.waitForStarted());
            // The undo happens in another process, so both checks poll: first for the journal to
            // go, then for the files to match.
            QTRY_VERIFY_WITH_TIMEOUT(!HasUpdateJournal(inst.dir.path()), 15000);
            QTRY_COMPARE_WITH_TIMEOUT(listing(), before, 5000);
            // Started without arguments, the program would wait for a user and never end by
            // itself.
            zarvou.kill();
            zarvou.waitForFinished();
        }
        inst.placeUpdate();
        QProcess zarvou;
        zarvou.setProcessEnvironment(env);
        zarvou.start(QStringLiteral(ZARVOU_PROGRAM), {QStringLiteral("99"), QStringLiteral("AUTO")});
        QVERIFY(zarvou.waitForFinished(30000));
        QCOMPARE(zarvou.exitCode(), 0);
        QVERIFY(inst.installed());
        // other.dat belonged to the cut-off archive only; finding it would mean that run had
        // leaked into this one.
        QVERIFY(!QFile::exists(inst.path("other.dat")));
        QVERIFY(!QFile::exists(inst.path(".update-stage")));
    }

    // ZARVO_SCREENSHOTS=<repo>/docs/screenshots refreshes the pictures of the documentation.
    void screenshots()
    {
        Installation inst;
        inst.setting("UpdateUrl", QStringLiteral("https://update.example"));
        // Without the variable the pictures go into the temporary folder and vanish with it, so an
        // ordinary run only checks that both windows can be drawn.
        const QString out = qEnvironmentVariable("ZARVO_SCREENSHOTS", inst.dir.path());
        auto form = inst.window();
        form->SetRunParams(QStringLiteral("3"), QString(), QString());
        form->show();
        // The window must be on screen before it is grabbed, or the picture could miss its final
        // layout.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(form->grab().save(QDir(out).filePath(QStringLiteral("updater.png"))));
        // A child of the form but living on the stack. Being declared later it is destroyed first
        // and leaves the form's child list, so it is not deleted twice.
        tRES_DB tool(inst.dir.path(), form.get());
        tool.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tool));
        QVERIFY(tool.grab().save(QDir(out).filePath(QStringLiteral("updater_restore.png"))));
    }
};

// Creates the QApplication that the widgets need, unlike the guiless main of the other tests.
QTEST_MAIN(TestForm6)
#include "test_form6.moc"
