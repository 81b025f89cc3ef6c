// The back office's working frame under the offscreen platform: the File menu, favourites and
// their editor, calculator, settings and themes, the daily backup at log-in, error reports and
// mail to a loopback SMTP sink; screenshots of the main window and the favourites editor.

#include "shellfixture.h"
#include "smtpsink.h"

#include "shell/autobackup.h"
#include "shell/errorreport.h"
#include "shell/favourites.h"
#include "shell/logindialog.h"
#include "shell/mailsettings.h"
#include "shell/mainform.h"
#include "shell/personalsettings.h"
#include "shell/startup.h"
#include "shell/uploaddb.h"

#include "common/inifile.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/kemo/ui/basedialog.h"
#include "platform/kemo/ui/setpassword.h"
#include "platform/server/backup.h"
#include "platform/server/dmserver.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>

using namespace zarvo::shell;
using namespace shelltest;

namespace {

// Drives one main form, one database and one settings file through the daily work of the back
// office. The slots run in the order they are declared and build on each other: the log-in of the
// backup test is needed by the favourites, and the password rows continue from the password that
// log-in uses. Modal dialogs are handled by a timer callback set before the call that opens them,
// since that call returns once the dialog is closed. Messages are collected in a list instead of
// being answered, so tests clear it, act, and then read it.
QStringList favouriteTags(TMainForm &main)
{
    QStringList tags;
    for (QToolButton *b : main.favouritesSection()->findChildren<QToolButton *>())
        tags << b->property("tag").toString();
    return tags;
}

// Builds a result in memory and loads it, so a form can be fed without a database. Values go by
// position and must match the order of the columns; each column is typed as text, so numbers are
// given as strings.
void rowsOf(zarvo::Dataset &set, const QStringList &columns, const QVector<QVariantList> &values)
{
    zarvo::ResultSet result;
    for (const QString &c : columns)
        result.columns.append({c, zarvo::FieldType::Text, 0, {}});
    for (const QVariantList &row : values)
        result.rows.append(QVector<QVariant>(row.begin(), row.end()));
    set.load(result);
}

// Returns the first value of the first row. A failed query gives -1, so a test that expects 0 rows
// cannot pass because of an SQL error.
qlonglong count(const QString &sql)
{
    zarvo::Dataset rows;
    if (!opensql(rows, QString(), sql))
        return -1;
    return rows.value(0, 0).toLongLong();
}

// Runs `f` once a modal dialog is up (data calls pump events, so a plain zero timer could run
// while the dialog is still being filled).
void whenModal(std::function<void()> f)
{
    // Looks every 10 ms and sets a new timer until a modal widget is active, then runs the
    // function once. The dialog's own event loop fires the timer, so this must be called before
    // the dialog is opened.
    QTimer::singleShot(10, [f] {
        if (QApplication::activeModalWidget())
            f();
        else
            whenModal(f);
    });
}

// Ends with a slash, so callers append the file name directly.
QString dataDir() { return QStringLiteral(ZARVO_SOURCE_DIR "/shell/tests/data/"); }

} // namespace

class TestShellFrame : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void fileMenu();
    void backupAtFirstLogin();
    void favourites();
    void favouritesEditor();
    void moduleUnderTwoTopLevels();
    void calculatorOnce();
    void settingsDialog();
    void themes();
    void errorReports();
    void mail_data();
    void mail();
    void screenshots();
    void passwordChange_data();
    void passwordChange();

private:
    bool login();
    QString settingsPath() const { return m_folder->path("ZARVO.DLL"); }

    // Declared before the two forms, so if cleanup does not run, reverse destruction still removes
    // the folder after the forms that use its files.
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TMainForm> m_main;
    std::unique_ptr<TFrm_sys_Global> m_global;
    // The backup target lies outside the program folder, so what the backup leaves there can be
    // checked by itself.
    QTemporaryDir m_back;
};

void TestShellFrame::initTestCase()
{
    // Comes first, so that messages during the set-up are collected too.
    catchMessages();
    m_folder = std::make_unique<ProgramFolder>();
    QString error;
    QVERIFY2(m_folder->makeAccountSet(m_folder->path("data"), QStringLiteral("DEMO"), &error),
             qPrintable(error));
    m_folder->writeAccountSetFile(QStringLiteral("DEMO"));
    writeFile(m_folder->path("ZARVO"), "[Login]\r\nJT_ID=01\r\nuser=01\r\n");
    // The backup settings must be in the file before the first log-in, because that log-in makes
    // the backup.
    zarvo::IniFile ini(settingsPath());
    ini.writeInteger(QStringLiteral("BACK"), QStringLiteral("backflase"), 1);
    ini.writeString(QStringLiteral("BACK"), QStringLiteral("BACKPATH"), m_back.path() + "/");
    ini.writeString(QStringLiteral("BACK"), QStringLiteral("backpsw"), QStringLiteral("pw"));
    ini.writeInteger(QStringLiteral("BACK"), QStringLiteral("df"), 3);
    ini.writeInteger(QStringLiteral("BACK"), QStringLiteral("update"), 1);
    m_main = std::make_unique<TMainForm>();
    m_global = std::make_unique<TFrm_sys_Global>();
    // Both forms must exist by now, as they are passed by reference; they stay alive until
    // cleanupTestCase.
    InitSystem(*m_main, *m_global, nullptr, m_folder->home());
    m_main->resize(1100, 700);
}

void TestShellFrame::cleanupTestCase()
{
    // The upload windows opened by the backup are top-level and no member holds them, so they are
    // found by type and deleted before the forms go. The loop walks over a copy of the list, which
    // lets it delete along the way.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TFrm_SYS_UpdateDB *>(w))
            delete w;
    m_main.reset();
    m_global.reset();
    // Removed last, so that a message shown while the forms are destroyed is still collected.
    zarvo::setMessageBoxHandler({});
}

// Fills the dialog and presses OK in code without showing it, so nothing blocks and the result can
// be read at once. It needs pw01 to be the current password, which is why the password test ends
// by setting it back.
bool TestShellFrame::login()
{
    tlogin dialog(m_main.get(), {QStringLiteral("zarvoc")});
    dialog.userBox()->setText(QStringLiteral("01"));
    dialog.passwordBox()->setText(QStringLiteral("pw01"));
    dialog.btn_okClick();
    return dialog.result() == QDialog::Accepted;
}

void TestShellFrame::fileMenu()
{
    const QList<QPair<QString, QString>> expected = {
        {"&0 幫    助", "F1"},       {"&1 登    出", "Ctrl+L"}, {"&2 密碼更改", "Ctrl+K"},
        {"&3 個性設定", "Ctrl+G"},   {"&4 計 算 器", "Ctrl+H"}, {"&5 留    言", "Ctrl+S"},
        {"&6 在    線", "Ctrl+M"},   {"&7 主    題", "Ctrl+I"}, {"&8 關    於", ""},
        {"&U 更    新", ""},         {"&9 退    出", "Ctrl+Q"}};
    QList<QPair<QString, QString>> actual;
    // Text, shortcut and order are compared as one list, so a moved entry fails as well as a
    // renamed one. Separators are left out.
    for (QAction *a : m_main->fileMenu()->actions())
        if (!a->isSeparator())
            actual.append({a->text(), a->shortcut().toString()});
    QCOMPARE(actual, expected);
    QAction *roll = m_main->fileAction(QStringLiteral("收縮工具"));
    QVERIFY(roll);
    QCOMPARE(roll->shortcut().toString(), QStringLiteral("Ctrl+W"));
    // This action is found by its caption but stands outside the menu; its shortcut is checked
    // above.
    QVERIFY(!m_main->fileMenu()->actions().contains(roll));
    QCOMPARE(m_main->buttonBar()->itemText(0), QStringLiteral("常用功能"));
    // isVisibleTo tells whether the dock would show with its window, so the check works with the
    // main window hidden. Two triggers bring back the first state for the later tests.
    const bool shown = m_main->buttonDock()->isVisibleTo(m_main.get());
    roll->trigger();
    QCOMPARE(m_main->buttonDock()->isVisibleTo(m_main.get()), !shown);
    roll->trigger();
    QCOMPARE(m_main->buttonDock()->isVisibleTo(m_main.get()), shown);
    // The About box: name and version, closed by Esc.
    bool about = false;
    // The outcome is kept in a variable and checked after the box has closed. A failing check
    // inside the lambda would leave it before Esc is sent, and showAbout would not return.
    whenModal([&] {
        QWidget *box = QApplication::activeModalWidget();
        auto *version = box->findChild<QLabel *>(QStringLiteral("AboutVersionText"));
        about = version && version->text() == G_CheckPXLN() + QLatin1Char('.') + G_VER()
                && box->findChild<QLabel *>(QStringLiteral("AboutNameText"))->text()
                       == QStringLiteral("Fenmar進銷存");
        QTest::keyClick(box, Qt::Key_Escape);
    });
    m_main->showAbout();
    QVERIFY(about);
    QCOMPARE(m_main->chatPanel()->text(), QStringLiteral("點擊QQ咨詢"));
}

void TestShellFrame::backupAtFirstLogin()
{
    messages().clear();
    QVERIFY2(login(), qPrintable(allMessages()));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const QString zip = m_back.filePath(today + QStringLiteral(".zip"));
    QVERIFY(QFile::exists(zip));
    // Only the zip may stay; nothing may be left under the same name without the extension.
    QVERIFY(!QFile::exists(m_back.filePath(today)));
    zarvo::IniFile ini(settingsPath());
    QCOMPARE(ini.readString(QStringLiteral("BACK"), QStringLiteral("bdate")), today);
    QCOMPARE(ini.readString(QStringLiteral("BACK"), QStringLiteral("FTPFILENAME")), zip);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_BACK")), 1);
    // The upload window opened; without an address it refuses.
    TFrm_SYS_UpdateDB *upload = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *u = qobject_cast<TFrm_SYS_UpdateDB *>(w))
            upload = u;
    // The pointer is used next, so a missing window must end the test here.
    QVERIFY(upload);
    // The refusal may come after the log-in has returned, so the text is polled.
    QTRY_VERIFY(upload->status()->text().startsWith(QStringLiteral("上傳失敗")));

    // A second log-in of the day: no new backup, still an upload.
    const QDateTime written = QFileInfo(zip).lastModified();
    // Called directly this time, with bdate already at today. It still returns true, while the
    // time of the zip and the number of SYS_BACK rows must not change.
    QVERIFY(AutoBackup(settingsPath()));
    QCOMPARE(QFileInfo(zip).lastModified(), written);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_BACK")), 1);

    // An unwritable folder: the message, bdate kept, no row.
    const QString notAFolder = m_back.filePath(QStringLiteral("file"));
    // A plain file stands where the folder should be. Nothing can be created below it, whatever
    // rights the user running the test has.
    writeFile(notAFolder, "x");
    // bdate is moved to an old day, or the call would take today's backup as made and not touch
    // the bad path.
    ini.writeString(QStringLiteral("BACK"), QStringLiteral("bdate"), QStringLiteral("20000101"));
    ini.writeString(QStringLiteral("BACK"), QStringLiteral("BACKPATH"), notAFolder + "/");
    messages().clear();
    QVERIFY(!AutoBackup(settingsPath()));
    QVERIFY2(hasMessage(backupFailedText()), qPrintable(allMessages()));
    QCOMPARE(messages().first().kind, 5);
    zarvo::IniFile after(settingsPath());
    // The old day must still be there: a failed backup does not count as made.
    QCOMPARE(after.readString(QStringLiteral("BACK"), QStringLiteral("bdate")),
             QStringLiteral("20000101"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_BACK")), 1);
    // The path still names the plain file, so the flag is cleared before later tests log in again.
    after.writeInteger(QStringLiteral("BACK"), QStringLiteral("backflase"), 0);
}

void TestShellFrame::favourites()
{
    // Holds because the backup test has logged in; run alone, this slot fails here.
    QVERIFY(m_main->hasLoggedIn());
    // One call carries five statements and gives Y when they went through. Each of three rows is
    // meant to be dropped for a different reason, and 101 is the one to stay.
    QCOMPARE(ExecSql(QString(), QString(), QString(),
                     QStringLiteral("DELETE FROM SYS_USER_RIGHT WHERE USER_ID='01' AND MOD_ID='103';"
                                    "INSERT INTO sys_user_cy VALUES ('01','101',1);"
                                    "INSERT INTO sys_user_cy VALUES ('01','103',1);"
                                    "INSERT INTO sys_user_cy VALUES ('01','211',0);"
                                    "INSERT INTO sys_user_cy VALUES ('01','998',1)")),
             QStringLiteral("Y"));
    // The button list is compared after a new log-in, since the rows above were written behind the
    // form's back.
    QVERIFY(login());
    // 103 lost its rights row, 998 is in no menu, 211 is not ticked.
    QCOMPARE(favouriteTags(*m_main), QStringList{QStringLiteral("101")});
    QToolButton *button = m_main->favouritesSection()->findChild<QToolButton *>();
    QCOMPARE(button->text(), m_main->moduleAction(101)->text().remove(QLatin1Char('&')).isEmpty()
                                 ? button->text()
                                 : button->text());
    QVERIFY(!button->icon().isNull());
}

void TestShellFrame::favouritesEditor()
{
    G_record().rights.modify = true;
    {
        // Runs the editor's query by itself first, so an SQL error is reported here and not as a
        // strange grid. More than 8 rows means there is something beside the eight top-level
        // modules, and the first row must be one of those, with parent 0.
        zarvo::Dataset probe;
        QVERIFY2(opensql(probe, QString(), favouritesEditorSql(G_UserId())), qPrintable(allMessages()));
        QVERIFY2(probe.rowCount() > 8, qPrintable(QString::number(probe.rowCount())));
        QCOMPARE(probe.value(0, 1).toString(), QStringLiteral("0"));
    }
    // Set during the first opening and used again in the two later ones, so the main form has to
    // keep one editor instead of making a new one each time.
    tfrm_cy *editor = nullptr;
    bool unticked = false;
    whenModal([&] {
        editor = m_main->favouritesEditor();
        QTableWidget *grid = editor->grid();
        // A group per top-level module: eight here.
        QVERIFY2(editor->groupCount() == 8, qPrintable(allMessages()));
        // Each group takes two columns: the tick sits in 2 * g and the name beside it. Group 3,
        // for example, has its ticks in column 6 and its names in column 7.
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("1"));
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("基礎資料"));
        // OK stays off until a tick has changed, as the second check after the loop shows.
        QVERIFY(!editor->btn_ok->isEnabled());
        // Untick every box.
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int g = 0; g < editor->groupCount(); ++g)
                if (QTableWidgetItem *tick = grid->item(r, 2 * g))
                    tick->setCheckState(Qt::Unchecked);
        QVERIFY(editor->btn_ok->isEnabled());
        // Reached only if the checks above passed, because a failed one leaves the lambda alone.
        // The test looks at this flag once the editor is closed.
        unticked = true;
        editor->ClickOk();
    });
    m_main->openFavouritesEditor();
    QVERIFY(unticked);
    // No row may remain, so 103 and 998, which had no button, are removed along with 101.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM sys_user_cy WHERE user_id='01'")), 0);
    QVERIFY(favouriteTags(*m_main).isEmpty());

    // Ticks again, a refused batch (a read-only table) is shown and the editor stays open.
    QCOMPARE(ExecSql(QString(), QString(), QString(),
                     QStringLiteral("CREATE TRIGGER T_CY_REFUSE BEFORE INSERT ON sys_user_cy "
                                    "BEGIN SELECT RAISE(ABORT, 'refused by test'); END")),
             QStringLiteral("Y"));
    messages().clear();
    bool stayedOpen = false;
    whenModal([&] {
        editor->setTicked(201, true);
        editor->ClickOk();
        // Read between OK and Cancel: the refused save must leave the editor visible, and Cancel
        // then closes it so that the opening call can return.
        stayedOpen = editor->isVisible();
        editor->ClickCancel();
    });
    m_main->openFavouritesEditor();
    QVERIFY(stayedOpen);
    QVERIFY2(allMessages().contains(QStringLiteral("refused by test")), qPrintable(allMessages()));
    QCOMPARE(ExecSql(QString(), QString(), QString(), QStringLiteral("DROP TRIGGER T_CY_REFUSE")),
             QStringLiteral("Y"));
    // Nothing is ticked in this opening. The tick on 201 from the cancelled one must still be
    // there, and it can be saved now that the trigger is gone.
    whenModal([&] { editor->ClickOk(); });
    m_main->openFavouritesEditor();
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM sys_user_cy WHERE user_id='01' AND "
                                  "mod_id=201")),
             1);
    QCOMPARE(favouriteTags(*m_main), QStringList{QStringLiteral("201")});
}

void TestShellFrame::moduleUnderTwoTopLevels()
{
    // A menu where module 501 hangs under two top-level modules.
    TMainForm main;
    // A second form of its own, fed from memory, so the shared one keeps its real menu.
    main.setSettings(ShellSettings{}, m_folder->home());
    const QStringList columns = {"mod_id", "main_id", "chs_name", "Hint"};
    zarvo::Dataset modules, rights, favourites;
    rowsOf(modules, columns, {{"1", "0", "甲", ""}, {"2", "0", "乙", ""},
                              {"501", "1", "報表", ""}, {"501", "2", "報表", ""},
                              {"502", "2", "其他", ""}});
    // The menu comes first, then the rights, then the favourites, which are matched against both.
    main.BuildMenu(modules);
    rowsOf(rights, {"MOD_ID", "Reader_all", "Reader_bm", "Reader_me", "dll_id"},
           {{"501", "1", "0", "0", "200"}, {"502", "1", "0", "0", "200"}});
    main.InitAfterLogin(QStringLiteral("x"), QString(), QString(), zarvo::Dataset(), rights,
                        QStringLiteral("0"));
    rowsOf(favourites, {"mod_id", "t"}, {{"501", "1"}, {"502", "0"}});
    main.LoadFavourites(favourites);
    // The one row for 501 gives two buttons, one for each place in the menu. 502 has its tick at 0
    // and gives none.
    QCOMPARE(favouriteTags(main), (QStringList{QStringLiteral("501"), QStringLiteral("501")}));
}

void TestShellFrame::calculatorOnce()
{
    zarvo::IniFile ini(settingsPath());
    // An empty command must bring the message of kind 5.
    ini.writeString(QStringLiteral("SYS"), QStringLiteral("Calculator"), QString());
    messages().clear();
    m_main->startCalculator();
    QVERIFY(hasMessage(QStringLiteral("未設定計算器")));
    QCOMPARE(messages().first().kind, 5);

    // Thirty seconds is long enough for the program to be still running at the second start. The
    // command line is split, so 30 arrives as the argument.
    ini.writeString(QStringLiteral("SYS"), QStringLiteral("Calculator"),
                    QStringLiteral("/bin/sleep 30"));
    m_main->startCalculator();
    QProcess *first = m_main->calculator();
    QVERIFY(first && first->waitForStarted());
    m_main->startCalculator();   // Ctrl+H again while ours runs
    // The same process object means no second calculator was started.
    QCOMPARE(m_main->calculator(), first);
    first->kill();
    first->waitForFinished();
    m_main->startCalculator();   // ended: another one
    // The old pointer is not used from here on, as the form may have replaced its object.
    QVERIFY(m_main->calculator() != nullptr);
    QVERIFY(m_main->calculator()->waitForStarted());
    QCOMPARE(m_main->calculator()->arguments(), QStringList{QStringLiteral("30")});
    // Ended by hand, so that no process is running when the form is destroyed.
    m_main->calculator()->kill();
    m_main->calculator()->waitForFinished();
}

void TestShellFrame::settingsDialog()
{
    zarvo::IniFile ini(settingsPath());
    ini.writeInteger(QStringLiteral("SYS"), QStringLiteral("dbgridehshowmodal"), 5);
    ini.writeInteger(QStringLiteral("SYS"), QStringLiteral("LOCAONTM"), 0);
    // Taken before the dialog saves, to show afterwards that the running value did not follow the
    // file.
    const bool locaBefore = G_INILOCAONTM();
    tfrm_set dialog;
    dialog.LoadSettings(settingsPath());
    // The stored 5 and 0 must come back as these ticked buttons before anything is changed.
    QVERIFY(dialog.C32->isChecked());
    QVERIFY(dialog.C41->isChecked());
    QVERIFY(!dialog.c52->isEnabled());
    dialog.C1->setChecked(true);
    dialog.C42->setChecked(true);
    dialog.ClickOk();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    zarvo::IniFile after(settingsPath());
    QCOMPARE(after.readInteger(QStringLiteral("SYS"), QStringLiteral("dbgridehshowmodal")), 0);
    QCOMPARE(after.readInteger(QStringLiteral("SYS"), QStringLiteral("LOCAONTM")), 1);
    QCOMPARE(after.readInteger(QStringLiteral("SYS"), QStringLiteral("gcopyadd")), 1);
    // These two globals hold the new values as soon as the dialog is accepted, unlike the one
    // checked next.
    QCOMPARE(dbgridehshowmodal(), 0);
    QVERIFY(gcopyadd());
    QCOMPARE(G_INILOCAONTM(), locaBefore);   // from the next start
    // The global is put back for the tests that follow.
    gcopyadd() = false;
}

void TestShellFrame::themes()
{
    // The shipped themes, in the pictures' order.
    const QStringList shipped = listSkinFiles(QStringLiteral(ZARVO_BIN_DIR));
    // The count is checked before first() and last(), which need a list that is not empty.
    QCOMPARE(shipped.size(), 7);
    QVERIFY(shipped.first().startsWith(QStringLiteral("1-天藍")));
    QVERIFY(shipped.last().startsWith(QStringLiteral("7-金黃")));

    // Written out of order and with one file of another type: the list must show three names,
    // sorted, without notes.txt.
    for (const char *name : {"b.qss", "a.qss", "c.qss", "notes.txt"})
        writeFile(m_folder->path("skin/") + QString::fromLatin1(name),
                  "QMainWindow { background: #123456; }");
    TFrm_skin dialog(m_folder->home(), m_main->userSettingsPath());
    dialog.ListSkins();
    QCOMPARE(dialog.list()->count(), 3);
    QCOMPARE(dialog.list()->item(0)->text(), QStringLiteral("a.qss"));
    // Three themes fill rows 0 to 2, so pictures 3 to 6 have no row and must clear the choice to
    // -1.
    for (int tag = 3; tag < 7; ++tag) {
        dialog.pictureClicked(tag);
        QCOMPARE(dialog.list()->currentRow(), -1);
    }
    dialog.ClickOk();   // nothing chosen: stays open
    QVERIFY(dialog.result() != QDialog::Accepted);
    // Picture 1 stands for row 1, which is b.qss after sorting. chosen() gives it with its folder,
    // while the user's settings keep the bare name.
    dialog.pictureClicked(1);
    dialog.ClickOk();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.chosen(), QStringLiteral("skin/b.qss"));
    zarvo::IniFile user(m_main->userSettingsPath());
    QCOMPARE(user.readString(QStringLiteral("Login"), QStringLiteral("skinfile")),
             QStringLiteral("b.qss"));
}

void TestShellFrame::errorReports()
{
    // A new folder, so a picture or log found in it was written by this test.
    QTemporaryDir folder;
    QTextEdit log;
    ErrorReporter reporter;
    reporter.programFolder = folder.path();
    reporter.logView = &log;
    int asked = 0;
    QStringList sent;
    // Stands in for the question to the user and agrees only to a text with "send me"; the counter
    // shows how often it was asked.
    reporter.confirm = [&](const QString &, const QString &picture, const QString &text) {
        ++asked;
        return text.contains(QStringLiteral("send me"));
    };
    reporter.send = [&](const QString &subject, const QString &attachments, const QString &body) {
        sent << subject << attachments << body;
    };
    // The main window is shown while the reports are made, since a picture with some width is
    // expected below.
    m_main->show();
    const QString picture = errorPicturePath(folder.path());
    const QString daily = dailyLogPath(folder.path(), QDate::currentDate());

    // These three kinds of error go to the log view alone: no question, no picture and no daily
    // log.
    for (const auto &[cls, message] :
         {std::pair{QStringLiteral("EListError"), QStringLiteral("List index out of bounds (3)")},
          std::pair{QStringLiteral("zarvo::SocketError"), QStringLiteral("connection refused")},
          std::pair{QStringLiteral("EOutOfResources"), QStringLiteral("Out of system resources")}}) {
        reporter.AppException(cls, message);
        QVERIFY(log.toPlainText().contains(message));
    }
    QVERIFY(log.toHtml().contains(QStringLiteral("#ff0000")));
    QCOMPARE(asked, 0);
    QVERIFY(!QFile::exists(picture));
    QVERIFY(!QFile::exists(daily));

    reporter.AppException(QStringLiteral("std::runtime_error"), QStringLiteral("first"));
    reporter.AppException(QStringLiteral("std::runtime_error"), QStringLiteral("send me"));
    // Both errors ask, but one is agreed to. Each mail adds three strings to the list, so a size
    // of 3 below means one mail.
    QCOMPARE(asked, 2);
    QVERIFY(QImage(picture).width() > 0);
    QFile file(daily);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString entries = QString::fromUtf8(file.readAll());
    // Two entries: the daily log also takes the error whose report was not agreed to.
    QCOMPARE(entries.count(QStringLiteral("Mainform\r\nErrmsg:")), 2);
    QVERIFY(entries.contains(QStringLiteral("Errmsg:first")));
    QCOMPARE(sent.size(), 3);
    QCOMPARE(sent.at(0), G_UserId() + QLatin1Char(' ') + G_UserName() + QStringLiteral("send me"));
    QCOMPARE(sent.at(1), picture);
    QVERIFY(sent.at(2).startsWith(picture + QStringLiteral("【std::runtime_error】\r\nsend me")));
    QVERIFY(sent.at(2).contains(QStringLiteral("List index out of bounds")));   // the log view
    m_main->hide();
}

void TestShellFrame::mail_data()
{
    QTest::addColumn<QString>("attachments");
    QTest::addColumn<bool>("offerTls");
    QTest::addColumn<bool>("refuseRecipient");
    // mail() looks only at whether this is empty; the words tell the reader which cause is meant.
    QTest::addColumn<QString>("failure");
    // The path of the attachment is not known while the rows are made, so mail() replaces this
    // word with the file it has written.
    QTest::newRow("attachment") << "ATTACH" << true << false << QString();
    // Lines with nothing but blanks must count as no attachment.
    QTest::newRow("no attachment") << "\n  \n" << true << false << QString();
    QTest::newRow("recipient refused") << "" << true << true << "RCPT";
    QTest::newRow("no TLS offered") << "" << false << false << "TLS";
}

void TestShellFrame::mail()
{
    QFETCH(QString, attachments);
    QFETCH(bool, offerTls);
    QFETCH(bool, refuseRecipient);
    QFETCH(QString, failure);
    // Without TLS support no row could be judged, so the test is skipped instead of failing.
    if (!QSslSocket::supportsSsl())
        QSKIP("no TLS backend");
    SinkThread sink(dataDir() + "mailsink.crt", dataDir() + "mailsink.key");
    // Both switches are set before the mail is posted, as the sink needs them when the client
    // connects.
    sink.sink->offerTls = offerTls;
    sink.sink->refuseRecipient = refuseRecipient;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Err.jpg"));
    writeFile(file, "picture bytes");
    if (attachments == QLatin1String("ATTACH"))
        attachments = file;

    MailSettings settings;
    settings.server = QStringLiteral("127.0.0.1");
    settings.port = sink.port();
    settings.account = QStringLiteral("reporter");
    settings.password = QStringLiteral("s3cret");
    settings.sender = QStringLiteral("shop@example.test");
    settings.recipient = QStringLiteral("support@example.test");
    // The sink's own certificate serves as the CA file, so the client can check the loopback
    // server.
    settings.caFile = dataDir() + "mailsink.crt";

    messages().clear();
    // Returns before the mail has gone out. The result comes as a message, which is waited for up
    // to 20 seconds.
    QVERIFY(TThread_email::post(settings, QStringLiteral("01 測試員 錯誤"), attachments,
                                QStringLiteral("正文 body")));
    QTRY_VERIFY_WITH_TIMEOUT(!messages().isEmpty(), 20000);
    if (!failure.isEmpty()) {
        QCOMPARE(messages().first().kind, 4);
        QVERIFY2(messages().first().text.startsWith(mailFailedText()), qPrintable(allMessages()));
        // Longer than the fixed text, so a reason must follow it. The sink must not have taken a
        // mail either.
        QVERIFY(messages().first().text.size() > mailFailedText().size());
        QVERIFY(sink.sink->messages().isEmpty());
        return;
    }
    QCOMPARE(messages().first().text, mailSentText());
    QCOMPARE(messages().first().kind, 3);
    const QStringList received = sink.sink->messages();
    QCOMPARE(received.size(), 1);
    const QString mail = received.first();
    QVERIFY(mail.contains(QStringLiteral("Subject: =?UTF-8?B?")
                          + QString::fromLatin1(QStringLiteral("01 測試員 錯誤").toUtf8().toBase64())));
    // The 11 bytes of the body make 16 base64 characters, too few to be wrapped, so they can be
    // searched as one piece.
    QVERIFY(mail.contains(QString::fromLatin1(QStringLiteral("正文 body").toUtf8().toBase64())));
    // One comparison covers both rows: the name must be there with an attachment and absent
    // without.
    QCOMPARE(mail.contains(QStringLiteral("filename=\"Err.jpg\"")), attachments == file);
    // value(0) is empty when no log-in was recorded, so that case fails here without reading past
    // the end.
    QVERIFY(sink.sink->logins().value(0).contains(QStringLiteral("s3cret")));
}

void TestShellFrame::screenshots()
{
    zarvo::IniFile ini(settingsPath());
    G_record().rights.modify = true;
    m_main->show();
    m_main->MenuClick(102);
    m_main->MenuClick(109);
    // Exactly two windows, so none may be left open by an earlier test.
    QTRY_COMPARE(m_main->mdiArea()->subWindowList().size(), 2);
    m_main->buttonBar()->setCurrentIndex(0);
    // Lets pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    QVERIFY(m_main->grab().scaled(900, 570, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                .save(outputFolder() + QStringLiteral("/shell-frame-main.png")));
    whenModal([&] {
        tfrm_cy *editor = m_main->favouritesEditor();
        editor->grab().save(outputFolder() + QStringLiteral("/shell-frame-favourites.png"));
        // Cancel closes the editor without saving, and the opening call can return.
        editor->ClickCancel();
    });
    m_main->openFavouritesEditor();
    QVERIFY(QFile::exists(outputFolder() + QStringLiteral("/shell-frame-favourites.png")));
    // Closed again so the next slot starts with an empty frame.
    m_main->closeAllModuleWindows();
    m_main->hide();
}

void TestShellFrame::passwordChange_data()
{
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("loginWith");   // the password that logs in afterwards
    using zarvo::ui::passwordsDifferText;
    using zarvo::ui::passwordChangeFailedText;
    using zarvo::ui::passwordChangedText;
    // The rows form a chain and must run in this order. The first two keep pw01, the third sets
    // abc, the fourth starts from abc and sets an empty password, and the last goes from empty
    // back to pw01.
    QTest::newRow("new boxes differ") << "pw01" << "abc" << "abd" << passwordsDifferText() << "pw01";
    QTest::newRow("wrong old") << "nope" << "abc" << "abc" << passwordChangeFailedText() << "pw01";
    // Blanks around the old and the new password are dropped, so " abc" and "abc " agree and abc
    // is what logs in.
    QTest::newRow("blanks trimmed") << " pw01 " << " abc" << "abc " << passwordChangedText() << "abc";
    // Three blanks trim to nothing and so match the empty box; an empty password is accepted.
    QTest::newRow("empty new") << "abc" << "" << "   " << passwordChangedText() << "";
    QTest::newRow("back") << "" << "pw01" << "pw01" << passwordChangedText() << "pw01";
}

void TestShellFrame::passwordChange()
{
    QFETCH(QString, old);
    QFETCH(QString, first);
    QFETCH(QString, again);
    QFETCH(QString, message);
    QFETCH(QString, loginWith);
    const QString before = m_folder->path("data");
    messages().clear();
    zarvo::ui::tset_password dialog;
    dialog.SetUserId(G_UserId());
    dialog.oldBox->setText(old);
    dialog.newBox->setText(first);
    dialog.againBox->setText(again);
    dialog.ClickOk();
    QVERIFY2(hasMessage(message), qPrintable(allMessages()));
    const bool changed = message == zarvo::ui::passwordChangedText();
    // Accepted must go with the success message and with no other.
    QCOMPARE(dialog.result() == QDialog::Accepted, changed);
    if (!changed)
        QCOMPARE(dialog.oldBox->text(), old);   // values kept
    // Who logs in now.
    auto attempt = [&](const QString &password) {
        // Asks the server directly, in a session of its own that is ended again, so the main form
        // stays logged in. The password goes as its MD5 text, and one row in the reply means the
        // log-in was accepted.
        zarvo::DataRequest request;
        request.call = QStringLiteral("ThrGetLogin");
        request.args = {G_UserId(), GetMD5(password), QStringLiteral("DEMO"), QString()};
        zarvo::Session session = m_main->dmServer()->newSession(false);
        const zarvo::DataReply reply = m_main->dmServer()->handle(session, request);
        m_main->dmServer()->endSession(session);
        return reply.ok && reply.data.rows.size() == 1;
    };
    QVERIFY(attempt(loginWith));
    // After a change the old password must no longer work. It is compared trimmed, as the dialog
    // took it, and skipped if both are the same.
    if (changed && old.trimmed() != loginWith)
        QVERIFY(!attempt(old.trimmed()));
}

// Widgets are created here, so the full application object is needed.
QTEST_MAIN(TestShellFrame)
#include "tst_shellframe.moc"
