// The single-machine back office under the offscreen platform: start-up, log-in dialog, menu,
// rights, dispatch to the packages, log-off; screenshots of the dialog and the main window.

#include "shellfixture.h"

#include "shell/logindialog.h"
#include "shell/loginrules.h"
#include "shell/mainform.h"
#include "shell/startup.h"

#include "common/frame.h"
#include "common/inifile.h"
#include "platform/admin/adminwindows.h"
#include "platform/kemo/utils.h"
#include "common/session_globals.h"
#include "platform/admin/packageentry.h"
#include "platform/admin/procsys.h"
#include "modules/trade/vq200.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/params.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBox>

using namespace zarvo::shell;
using namespace shelltest;

// The slots form one story and depend on their order: they share one main window, one database and
// one session, and later ones use the log-in, the open windows and the changed rows that earlier
// ones leave behind. A slot run alone gets initTestCase but not the log-in from logsIn.
class TestShellLogin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startUpReadsSettings();
    void dialogShowsLastChoice();
    void hiddenTestAccountSet();
    void wrongPasswordKeepsInput();
    void refusals_data();
    void refusals();
    void brokenAccountSet();
    void logsIn();
    void menuAccelerators();
    void moduleWithoutReadRight();
    void openModuleComesToFront();
    void adminWindowsWork();
    void adminAddsUserAndRights();
    void dispatchRules();
    void malformedCompanyParameters();
    void commandLineNetworkLogin();
    void logOffAndOnAgain();
    void administratorInUpperCase();
    void screenshots();

private:
    bool login(tlogin &dialog, const QString &user, const QString &password);

    // The folder is declared first and so is destroyed last, which keeps the program files in
    // place for as long as the windows may use them.
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TMainForm> m_main;
    std::unique_ptr<TFrm_sys_Global> m_global;
};

// The order matters. Messages are caught first so that no box can block the run, the database and
// the settings files are written next, and InitSystem reads them last, with both forms already in
// place.
void TestShellLogin::initTestCase()
{
    catchMessages();
    m_folder = std::make_unique<ProgramFolder>();
    QString error;
    QVERIFY2(m_folder->makeAccountSet(m_folder->path("data"), QStringLiteral("DEMO"), &error),
             qPrintable(error));
    m_folder->writeAccountSetFile(QStringLiteral("DEMO"));
    // The user settings file names the second account set and user 01 as the last choice.
    writeFile(m_folder->path("ZARVO"), "[Login]\r\nJT_ID=01\r\nuser=01\r\nLCOUNT=-3\r\n");
    m_main = std::make_unique<TMainForm>();
    m_global = std::make_unique<TFrm_sys_Global>();
    // The folder is handed over explicitly, so the shell works in the test's own folder and not
    // where the test program lies.
    InitSystem(*m_main, *m_global, nullptr, m_folder->home());
}

// The main window goes before the global form, and the message handler is taken away last, so a
// message raised during the teardown is still caught.
void TestShellLogin::cleanupTestCase()
{
    m_main.reset();
    m_global.reset();
    zarvo::setMessageBoxHandler({});
}

// The OK handler is called directly and the dialog is never run modally, so the result can be read
// at once. After a refusal the dialog keeps its state, and a caller may try again with the same
// object.
bool TestShellLogin::login(tlogin &dialog, const QString &user, const QString &password)
{
    dialog.userBox()->setText(user);
    dialog.passwordBox()->setText(password);
    dialog.btn_okClick();
    return dialog.result() == QDialog::Accepted;
}

// What InitSystem took from the fixture's files is checked here before any log-in changes the
// globals.
void TestShellLogin::startUpReadsSettings()
{
    QCOMPARE(G_CoName(), QStringLiteral("測試門市"));
    QCOMPARE(m_main->windowTitle(), QStringLiteral("測試門市"));
    // True means the single-machine mode, in which the shell has a server module of its own; the
    // next line checks that it was made.
    QVERIFY(g_net());
    QVERIFY(m_main->dmServer() != nullptr);
    // The file was written with LCOUNT=-3. That is read as 1 for this start, and 2 is stored for
    // the next one.
    QCOMPARE(G_LCOUNT(), 1);
    zarvo::IniFile user(m_folder->path("ZARVO"));
    QCOMPARE(user.readInteger(QStringLiteral("login"), QStringLiteral("LCOUNT")), 2);
    // The version text: the program file and the four packages are not in the folder here.
    QCOMPARE(G_VER(), QStringLiteral("1.00"));   // zarvores.dll alone
    QVERIFY(!m_main->updateDue);
    QCOMPARE(m_main->updateCode, QStringLiteral("server"));
}

// The dialog is built but not shown, so what it displays must be filled in by its constructor.
void TestShellLogin::dialogShowsLastChoice()
{
    tlogin dialog(m_main.get(), {QStringLiteral("zarvoc")});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("用戶登錄"));
    QCOMPARE(dialog.accountList()->rowCount(), 2);
    // JT_ID=01 in the user settings file picks row 0 of the two account sets.
    QCOMPARE(dialog.currentAccountSet(), 0);
    QCOMPARE(dialog.userBox()->text(), QStringLiteral("01"));
    // In single-machine mode the box shows a fixed text and cannot be edited, since there is no
    // server to choose.
    QCOMPARE(dialog.serverBox()->text(), QStringLiteral("單機版"));
    QVERIFY(dialog.serverBox()->isReadOnly());
    QCOMPARE(dialog.setButton()->text(), QStringLiteral("數據庫設置"));
    QVERIFY(!dialog.picture()->pixmap().isNull());
    QCOMPARE(dialog.userBox()->maxLength(), 12);
    QCOMPARE(dialog.passwordBox()->echoMode(), QLineEdit::Password);
    // Ctrl+Up from the first goes to the last, Ctrl+Down from the last to the first.
    QTest::keyClick(&dialog, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(dialog.currentAccountSet(), 1);
    QTest::keyClick(&dialog, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(dialog.currentAccountSet(), 0);
}

// The setting is changed after InitSystem has run, and a newly built dialog must still follow it.
void TestShellLogin::hiddenTestAccountSet()
{
    zarvo::IniFile ini(m_folder->path("ZARVO.DLL"));
    QVERIFY(ini.writeInteger(QStringLiteral("LOGIN"), QStringLiteral("HideTest"), 1));
    {
        tlogin dialog(m_main.get(), {QStringLiteral("zarvoc")});
        QCOMPARE(dialog.accountList()->rowCount(), 1);
        QCOMPARE(dialog.accountSets().at(0).id, QStringLiteral("01"));
    }
    // The setting has to be put back, because brokenAccountSet below selects the second row, which
    // is hidden while this is 1.
    QVERIFY(ini.writeInteger(QStringLiteral("Login"), QStringLiteral("hidetest"), 0));
}

void TestShellLogin::wrongPasswordKeepsInput()
{
    // The caught messages pile up from test to test. They are cleared first, so that a text from
    // an earlier test cannot satisfy the check.
    messages().clear();
    tlogin dialog(m_main.get(), {QStringLiteral("zarvoc")});
    QVERIFY(!login(dialog, QStringLiteral("01"), QStringLiteral("wrong")));
    QVERIFY2(hasMessage(QStringLiteral("用戶或密碼錯誤,請重新輸入!")), qPrintable(allMessages()));
    QCOMPARE(messages().last().kind, 5);
    QCOMPARE(dialog.userBox()->text(), QStringLiteral("01"));
    QCOMPARE(dialog.currentAccountSet(), 0);
    // The rejected password stays in the box but is selected, so the next key typed replaces it.
    // User and account set need not be entered again.
    QCOMPARE(dialog.passwordBox()->selectedText(), QStringLiteral("wrong"));
    QVERIFY(!floginflag());
}

void TestShellLogin::refusals_data()
{
    // An account set of -1 stands for no selected row, and 0 leaves the dialog's own choice alone.
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("accountSet");
    QTest::addColumn<QString>("message");
    QTest::newRow("no user") << "" << 0 << "請輸入用戶號";
    QTest::newRow("no account set") << "01" << -1 << "沒有選擇帳套!";
}

void TestShellLogin::refusals()
{
    QFETCH(QString, user);
    QFETCH(int, accountSet);
    QFETCH(QString, message);
    messages().clear();
    tlogin dialog(m_main.get(), {QStringLiteral("zarvoc")});
    // A cell of -1, -1 takes the current row away from the table, which undoes the choice the
    // dialog made from the settings file.
    if (accountSet < 0)
        dialog.accountList()->setCurrentCell(-1, -1);
    // The password is the right one for user 01, so a refusal cannot come from a failed password
    // check.
    QVERIFY(!login(dialog, user, QStringLiteral("pw01")));
    QVERIFY2(hasMessage(message), qPrintable(allMessages()));
}

// User and password are valid here too, so the failure comes from the database. It is reported as
// a system error with a hint on what to do, not as a wrong password.
void TestShellLogin::brokenAccountSet()
{
    // The second account set names a database that does not exist: the server module of this
    // computer answers an ERRID row.
    messages().clear();
    tlogin dialog(m_main.get(), {QStringLiteral("zarvoc")});
    dialog.selectAccountSet(1);
    QVERIFY(!login(dialog, QStringLiteral("01"), QStringLiteral("pw01")));
    // One failure must give one message; a second box on the way out of the log-in would show up
    // here.
    QCOMPARE(messages().size(), 1);
    QVERIFY2(messages().at(0).text.startsWith(QStringLiteral("系統運行錯誤：\r\n")),
             qPrintable(allMessages()));
    QVERIFY(messages().at(0).text.contains(QStringLiteral("快速解決辦法：")));
}

// This is the first log-in that succeeds. It has to fill the session globals, build the menu,
// write the log row and store the choice, and the tests below build on that.
void TestShellLogin::logsIn()
{
    messages().clear();
    tlogin dialog(m_main.get(), {QStringLiteral("zarvoc")});
    QVERIFY2(login(dialog, QStringLiteral("01"), QStringLiteral("pw01")), qPrintable(allMessages()));
    QVERIFY(floginflag());
    QCOMPARE(QString(G_UserId()), QStringLiteral("01"));
    QCOMPARE(QString(G_UserName()), QStringLiteral("測試員"));
    QCOMPARE(QString(G_DbName()), QStringLiteral("DEMO"));
    QCOMPARE(G_CheckPXLN(), QStringLiteral("3"));
    // The session keeps the MD5 text of the password and not the password itself.
    QCOMPARE(QString(G_Pwd()), GetMD5(QStringLiteral("pw01")));
    // The shipped company settings: two decimals, edition 3 keeps the size slots in G_CM.
    zarvo::Dataset co;
    QVERIFY(opensql(co, QStringLiteral("100"),
                    QStringLiteral("SELECT PriceLen, QtyLen, SK FROM SYS_CO")));
    // The expected formats are worked out from the same SYS_CO row the log-in read, so the test
    // holds for whatever number of decimals the shipped data has.
    QCOMPARE(G_PriceFormat(), numberFormat(co.asInteger(QStringLiteral("PriceLen"))));
    // In edition 3 QtyLen does not give a quantity format. The format stays empty, and the next
    // line finds the number in G_CM.
    QCOMPARE(G_QtyFormat(), QString());
    QCOMPARE(G_CM(), int(co.asInteger(QStringLiteral("QtyLen"))));
    QCOMPARE(G_SKSTR(), newDocumentState(co.asInteger(QStringLiteral("SK")) != 0,
                                         QStringLiteral("3")));
    QCOMPARE(G_ckid(), QStringLiteral("01"));   // the first warehouse of the sample rows
    QVERIFY(m_main->mayShow());
    QVERIFY(m_main->menuBuilt());
    QVERIFY(m_main->accountSetPanel()->text() == QStringLiteral("帳套【演示帳套】"));
    const QString panel = m_main->mainPanel()->text();
    QVERIFY2(panel.contains(QStringLiteral("登錄【01/測試員】")), qPrintable(panel));
    QVERIFY2(panel.contains(QStringLiteral("服務器【單機版】")), qPrintable(panel));
    // The edition comes first and the version text after it: 3 and 1.00 make 3.1.00.
    QVERIFY2(panel.contains(QStringLiteral("版本【3.1.00】")), qPrintable(panel));
    // The log-in log row of this single-machine log-in is open.
    zarvo::Dataset log;
    QVERIFY(opensql(log, QStringLiteral("100"),
                    QStringLiteral("SELECT user_id, enddate FROM sys_log_login WHERE guid=")
                        + quote(m_main->loginGuid())));
    QCOMPARE(log.rowCount(), 1);
    // An empty end date marks a log-in that is still running, and the log-off fills it in. The row
    // is found by the guid the main window keeps for this log-in.
    QVERIFY(log.isNull(QStringLiteral("enddate")));
    // The user settings file keeps the choice.
    zarvo::IniFile user(m_folder->path("ZARVO"));
    QCOMPARE(user.readString(QStringLiteral("LOGIN"), QStringLiteral("USER")), QStringLiteral("01"));
}

// The menu comes from the module table, so the test checks the pattern of the keys and not fixed
// captions. The file menu holds the key 0, and the modules count from 1.
void TestShellLogin::menuAccelerators()
{
    const QList<QAction *> tops = m_main->topLevelActions();
    QVERIFY(!tops.isEmpty());
    QCOMPARE(m_main->menuBar()->actions().first()->text(), QStringLiteral("文件(&0)"));
    int k = 1;
    for (QAction *top : tops) {
        QVERIFY2(top->text().endsWith(QStringLiteral("(&%1)").arg(MenuHotkey(k))),
                 qPrintable(top->text()));
        // The letters start from A again under each top-level module.
        QChar expected('A');
        for (QAction *item : top->menu()->actions()) {
            // Separators are skipped before the letter moves on, so the letters have no gaps
            // around them.
            if (item->isSeparator())
                continue;
            QVERIFY2(item->text().startsWith(QLatin1Char('&') + expected + QLatin1Char(' ')),
                     qPrintable(top->text() + " / " + item->text()));
            expected = QChar(expected.unicode() + 1);
        }
        ++k;
    }
    // One section of the button bar per top-level module after the favourites.
    QCOMPARE(m_main->buttonBar()->count(), tops.size() + 1);
}

void TestShellLogin::moduleWithoutReadRight()
{
    messages().clear();
    // The number 999 has no rights row for this user, which gives a different message from a row
    // that lacks the read right.
    m_main->MenuClick(999);
    QVERIFY2(hasMessage(QStringLiteral("無此模塊權限記錄!")), qPrintable(allMessages()));
    // User 02 has rights rows without any read right, but for the log-in log: department and
    // own rows.
    QCOMPARE(ExecSql(QStringLiteral("903"), QString(), QStringLiteral("Edit"),
                     QStringLiteral("UPDATE SYS_USER_RIGHT SET Reader_all='0', Reader_bm='1', "
                                    "Reader_me='1' WHERE USER_ID='02' AND MOD_ID=904")),
             QStringLiteral("Y"));
    m_main->LogOff();   // no dialog hook: the log-off ends in closing; log in again below
    m_main->showLoginHook = {};
    tlogin dialog(m_main.get(), {QStringLiteral("zarvoc")});
    QVERIFY2(login(dialog, QStringLiteral("02"), QStringLiteral("pw02")), qPrintable(allMessages()));
    messages().clear();
    // The number of package calls so far is noted, because the counter runs on over the whole
    // session and only the difference says something.
    const int before = m_main->packageCalls();
    m_main->MenuClick(zarvo::admin::kUsersModule);
    QVERIFY2(hasMessage(QStringLiteral("您沒有權限運行此模塊!")), qPrintable(allMessages()));
    // The right is checked before the dispatch: a refused module must not reach its package, and
    // no window may appear.
    QCOMPARE(m_main->packageCalls(), before);
    QVERIFY(m_main->mdiArea()->subWindowList().isEmpty());
    // Its menu items are disabled, but for the one it may read.
    QVERIFY(m_main->moduleAction(101) && !m_main->moduleAction(101)->isEnabled());
    QVERIFY(m_main->moduleAction(904) && m_main->moduleAction(904)->isEnabled());
    m_main->MenuClick(zarvo::admin::kLoginLogModule);
    // The department scope runs as the windows append it.
    const QString scope = G_record().rights.scope;
    QVERIFY2(scope.contains(QLatin1String("GetUserGrant('02')")), qPrintable(scope));
    zarvo::Dataset users;
    // No blank stands between WHERE and the scope, so the scope has to bring its own. The windows
    // append it in the same way, and a changed start would break their queries.
    QVERIFY2(opensql(users, QStringLiteral("904"),
                     "SELECT sys_user.user_id FROM SYS_USER sys_user WHERE" + scope),
             qPrintable(allMessages()));
    QVERIFY(!users.isEmpty());
    // User 02 has the department and the own-rows right, so the own row must be among the results.
    QVERIFY(users.locate(QStringLiteral("user_id"), QStringLiteral("02")));
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);
}

void TestShellLogin::openModuleComesToFront()
{
    // The log-off closes the window user 02 left open. Without it the count of two windows below
    // would not hold.
    m_main->LogOff();
    tlogin dialog(m_main.get(), {QStringLiteral("zarvoc")});
    QVERIFY2(login(dialog, QStringLiteral("01"), QStringLiteral("pw01")), qPrintable(allMessages()));
    messages().clear();
    const int before = m_main->packageCalls();
    m_main->MenuClick(zarvo::admin::kUsersModule);
    m_main->MenuClick(zarvo::admin::kLoginLogModule);
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 2);
    QCOMPARE(m_main->packageCalls(), before + 2);
    // A window is matched to its module by its tag, which is how a second pick finds the window
    // that is already open.
    QCOMPARE(zarvo::package::windowTag(m_main->mdiArea()->activeSubWindow()),
             zarvo::admin::kLoginLogModule);
    // A second pick brings the open window to the front without calling the package again.
    m_main->MenuClick(zarvo::admin::kUsersModule);
    QCOMPARE(m_main->packageCalls(), before + 2);
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 2);
    QCOMPARE(zarvo::package::windowTag(m_main->mdiArea()->activeSubWindow()),
             zarvo::admin::kUsersModule);
    // The second pick of the users module did not dispatch, so the record still names the log-in
    // log, the last module that went through a package.
    QCOMPARE(G_record().moduleNo, zarvo::admin::kLoginLogModule);
    // A user with the full read right gets the word All in place of an SQL condition.
    QCOMPARE(G_record().rights.scope, QStringLiteral("All"));
    QVERIFY2(messages().isEmpty(), qPrintable(allMessages()));
}

void TestShellLogin::adminWindowsWork()
{
    // The users window lists the users; a password set there is stored as the server's hash.
    QMdiSubWindow *frame = zarvo::package::findModuleWindow(m_main.get(),
                                                            zarvo::admin::kUsersModule);
    QVERIFY(frame);
    QVERIFY(frame->widget()->windowTitle() == QStringLiteral("用戶資料"));
    const QString answer = zarvo::admin::setUserPassword(QStringLiteral("902"), QStringLiteral("02"),
                                                         QStringLiteral("new02"));
    QCOMPARE(answer, QStringLiteral("Y"));
    zarvo::Dataset row;
    QVERIFY(opensql(row, QStringLiteral("902"),
                    QStringLiteral("SELECT PASSWORD FROM SYS_USER WHERE USER_ID='02'")));
    const QString stored = row.text(QStringLiteral("PASSWORD"));
    QVERIFY(!stored.isEmpty());
    // The server hashes the MD5 text it is sent once more. Storing it as it came would let anyone
    // who reads the table log in with it.
    QVERIFY(!stored.contains(GetMD5(QStringLiteral("new02"))));
    // The stored text is not compared for equality; verifyPasswordMd5 is given the stored hash and
    // the MD5 text and decides whether they belong together.
    QVERIFY(zarvo::verifyPasswordMd5(stored, GetMD5(QStringLiteral("new02"))));
    // An MD5 text that is no MD5 text is refused by the server.
    zarvo::Dataset bad;
    messages().clear();
    // This statement bypasses setUserPassword, so the refusal has to come from the server's own
    // check of the text.
    QVERIFY(!opensql(bad, QStringLiteral("902"),
                     QStringLiteral("EXEC SYS_SETPWD @user_id='02',@pwd='plain'")));
}

// One new user, 03, goes through the whole path: created in the editor, refused as a duplicate,
// given a right in the rights window and disabled at the end.
void TestShellLogin::adminAddsUserAndRights()
{
    QMdiSubWindow *frame = zarvo::package::findModuleWindow(m_main.get(),
                                                            zarvo::admin::kUsersModule);
    QVERIFY(frame);
    auto *users = qobject_cast<zarvo::admin::TFrmSysUser *>(frame->widget());
    QVERIFY(users);
    messages().clear();
    {
        // The editor works on the dataset of the open users window, so it is kept in a block of
        // its own and is gone before that window is used again.
        zarvo::admin::TFrmSysUser_1 editor(users);
        editor.SetUserParam(QStringLiteral("902"));
        editor.InitForm(zarvo::ui::ModeAdd, users->AdoQry_Main());
        editor.Edt_Id->setText(QStringLiteral("03"));
        editor.Edt_Name->setText(QStringLiteral("新店員"));
        editor.Edt_Pass->setText(QStringLiteral("pw03"));
        // A cashier who may sell and repair the till's local store.
        editor.Chk_Pos->setChecked(true);
        QCOMPARE(editor.Chk_PosQs.size(), 17);
        // The first and the last of the 17 boxes are ticked, so an offset by one or a text cut
        // short would show up in the stored value.
        editor.Chk_PosQs[0]->setChecked(true);
        editor.Chk_PosQs[16]->setChecked(true);
        editor.ClickOk();
        QVERIFY2(editor.result() == QDialog::Accepted, qPrintable(allMessages()));
    }
    zarvo::Dataset row;
    // One query fetches the new user and three counts: N for the rights rows of 03, A for those of
    // the administrator, and R for the rows of 03 with the full read right.
    QVERIFY(opensql(row, QStringLiteral("902"),
                    QStringLiteral("SELECT U.USER_NAME, U.PASSWORD, (SELECT COUNT(*) FROM "
                                   "SYS_USER_RIGHT R WHERE R.USER_ID='03') AS N, (SELECT "
                                   "COUNT(*) FROM SYS_USER_RIGHT R WHERE R.USER_ID='admin') AS A, "
                                   "(SELECT COUNT(*) FROM SYS_USER_RIGHT R WHERE R.USER_ID='03' "
                                   "AND R.Reader_all='1') AS R FROM SYS_USER U WHERE "
                                   "U.USER_ID='03'")));
    QCOMPARE(row.text(QStringLiteral("USER_NAME")), QStringLiteral("新店員"));
    zarvo::Dataset pos;
    QVERIFY(opensql(pos, QStringLiteral("902"),
                    QStringLiteral("SELECT POS, POS_QS FROM SYS_USER WHERE USER_ID='03'")));
    QCOMPARE(pos.asInteger(QStringLiteral("POS")), 1);
    // The boxes are stored as one text with a character for each, in their order: a 1 at both ends
    // and 15 zeros between them.
    QCOMPARE(pos.text(QStringLiteral("POS_QS")), QStringLiteral("10000000000000001"));
    QVERIFY(zarvo::verifyPasswordMd5(row.text(QStringLiteral("PASSWORD")),
                                     GetMD5(QStringLiteral("pw03"))));
    // A new user gets a row for as many modules as the administrator has, but without the full
    // read right. The rights window then has rows to edit, and nothing is open by default.
    QCOMPARE(row.asInteger(QStringLiteral("N")), row.asInteger(QStringLiteral("A")));
    QCOMPARE(row.asInteger(QStringLiteral("R")), 0);
    // The same user id again is refused and nothing changes.
    {
        messages().clear();
        zarvo::admin::TFrmSysUser_1 editor(users);
        editor.SetUserParam(QStringLiteral("902"));
        editor.InitForm(zarvo::ui::ModeAdd, users->AdoQry_Main());
        editor.Edt_Id->setText(QStringLiteral("03"));
        editor.Edt_Name->setText(QStringLiteral("重復"));
        editor.ClickOk();
        QVERIFY(editor.result() != QDialog::Accepted);
        QVERIFY2(allMessages().contains(QStringLiteral("用戶號已存在!")), qPrintable(allMessages()));
    }
    // Rights: the read right of the users module, given in the rights window and saved.
    m_main->MenuClick(zarvo::admin::kRightsModule);
    QMdiSubWindow *rightsFrame = zarvo::package::findModuleWindow(m_main.get(),
                                                                  zarvo::admin::kRightsModule);
    QVERIFY(rightsFrame);
    auto *rights = qobject_cast<zarvo::admin::TFrmSysUserRight *>(rightsFrame->widget());
    QVERIFY(rights);
    rights->ShowUser(QStringLiteral("03"));
    zarvo::Dataset *list = rights->AdoQry_Main();
    // locate moves the current row, and setValue below writes to that row, so the search has to
    // succeed first.
    QVERIFY(list->locate(QStringLiteral("MOD_ID"), 902));
    list->setValue(list->currentRow(), list->fieldIndex(QStringLiteral("Reader_all")),
                   QStringLiteral("1"));
    // The dataset changed above is the window's own, so this saves the edit exactly as if it had
    // been made in the grid.
    rights->Act_SaveExecute();
    QVERIFY(!list->hasChanges());
    // The right is read again from the database, because the window's dataset would show the new
    // value even if the save had not reached the server.
    zarvo::Dataset saved;
    QVERIFY(opensql(saved, QStringLiteral("903"),
                    QStringLiteral("SELECT Reader_all FROM SYS_USER_RIGHT WHERE USER_ID='03' "
                                   "AND MOD_ID=902")));
    QCOMPARE(saved.text(QStringLiteral("Reader_all")), QStringLiteral("1"));
    // Disabling: the user can no longer log in.
    users->GetData();
    QVERIFY(users->AdoQry_Main()->locate(QStringLiteral("USER_ID"), QStringLiteral("03")));
    users->Act_DisableExecute();
    zarvo::Dataset disabled;
    QVERIFY(opensql(disabled, QStringLiteral("902"),
                    QStringLiteral("SELECT T FROM SYS_USER WHERE USER_ID='03'")));
    QCOMPARE(disabled.asInteger(QStringLiteral("T")), 0);
}

void TestShellLogin::dispatchRules()
{
    zarvo::Dataset co;
    QVERIFY(opensql(co, QStringLiteral("100"),
                    QStringLiteral("SELECT PARAM, CK_END_DATE FROM SYS_CO")));
    // Both values are kept and written back at the end, since later tests log in on this same
    // company row.
    const QString param = co.text(QStringLiteral("PARAM"));
    const QString period = co.text(QStringLiteral("CK_END_DATE"));
    // The stock-period closing and the settings change SYS_CO; the shell reads it again after.
    int calls = 0;
    // The real entry of package 200 is replaced by one that counts its calls and makes the change
    // the module would make. It holds a reference to the local counter, so the real entry must be
    // back before this function ends.
    m_main->setPackageEntry(200, [&](const Trecord &record, QWidget *) {
        ++calls;
        if (record.moduleNo == 242)
            ExecSql(QStringLiteral("242"), QString(), QStringLiteral("Edit"),
                    QStringLiteral("UPDATE SYS_CO SET CK_END_DATE='2031-05-01'"));
        if (record.moduleNo == 901)
            ExecSql(QStringLiteral("901"), QString(), QStringLiteral("E"),
                    QStringLiteral("UPDATE SYS_CO SET PARAM='1,1,8'"));
    });
    m_main->MenuClick(242);
    QCOMPARE(calls, 1);
    // The package changed nothing but the table. The new date can be seen here because the shell
    // reads SYS_CO again once the package returns.
    QCOMPARE(G_JTdate(), QDate(2031, 5, 1));
    m_main->MenuClick(901);
    QCOMPARE(calls, 2);
    // The third number of the list 1,1,8 is the one that ends up in GPARAM2.
    QCOMPARE(GPARAM2(), 8);
    QCOMPARE(G_record().Param2, QString());
    // In an account set of another edition only the administration package is called.
    messages().clear();
    // The function returns a reference, so the edition of the running session can be changed in
    // place. The account set itself is of edition 3.
    G_CheckPXLN() = QStringLiteral("2");
    const int before = m_main->packageCalls();
    m_main->MenuClick(242);
    // Neither counter has moved: the call was stopped in the shell, before it got to the replaced
    // entry.
    QCOMPARE(calls, 2);
    QCOMPARE(m_main->packageCalls(), before);
    G_CheckPXLN() = QStringLiteral("3");
    // A package without the module's window says so (the backups of the administration
    // package have none).
    m_main->MenuClick(931);
    QVERIFY2(hasMessage(QStringLiteral("模塊未制作931")), qPrintable(allMessages()));
    m_main->setPackageEntry(200, [](const Trecord &r, QWidget *w) { VQProc2(r, w); });
    ExecSql(QStringLiteral("901"), QString(), QStringLiteral("E"),
            QStringLiteral("UPDATE SYS_CO SET PARAM=") + quote(param)
                + QStringLiteral(", CK_END_DATE=") + quote(period));
}

// The third item of the list is a letter where a number is expected. The log-in must be refused
// with a report and must not leave the shell half logged in.
void TestShellLogin::malformedCompanyParameters()
{
    zarvo::Dataset co;
    QVERIFY(opensql(co, QStringLiteral("100"), QStringLiteral("SELECT PARAM FROM SYS_CO")));
    const QString param = co.text(QStringLiteral("PARAM"));
    QCOMPARE(ExecSql(QStringLiteral("901"), QString(), QStringLiteral("E"),
                     QStringLiteral("UPDATE SYS_CO SET PARAM='1,1,x'")),
             QStringLiteral("Y"));
    messages().clear();
    bool refused = false;
    // LogOff calls this hook where it would show the log-in dialog, and the result says whether
    // someone logged in. The whole exchange of a refused and a repeated log-in thus happens inside
    // LogOff.
    m_main->showLoginHook = [&] {
        tlogin dialog(m_main.get(), {QStringLiteral("zarvoc")});
        refused = !login(dialog, QStringLiteral("01"), QStringLiteral("pw01"));
        // The error report, then a good list and the same dialog logs in.
        zarvo::Dataset fix;
        ExecSql(QStringLiteral("901"), QString(), QStringLiteral("E"),
                QStringLiteral("UPDATE SYS_CO SET PARAM=") + quote(param));
        // User and password are still in the boxes from the first try, so pressing OK again is
        // enough. The parameters have to be read afresh on this try.
        dialog.btn_okClick();
        return dialog.result() == QDialog::Accepted;
    };
    m_main->LogOff();
    // The hook refers to local variables of this test, so it must be taken away before they go out
    // of scope.
    m_main->showLoginHook = {};
    QVERIFY(refused);
    // The one message belongs to the refused try; the repair and the second log-in must add none.
    QCOMPARE(messages().size(), 1);
    QVERIFY2(messages().first().kind == 4, qPrintable(allMessages()));
    QVERIFY(floginflag());
}

void TestShellLogin::commandLineNetworkLogin()
{
    // The command line of the example: a network log-in on SRV with the database SHOP and the
    // caption BRANCH. No server SRV answers here.
    messages().clear();
    // The command line switches the global mode to network. The old mode is kept here and put back
    // at the end, because the tests that follow log in on the single machine.
    const bool single = g_net();
    tlogin dialog(m_main.get(), {QStringLiteral("zarvoc"), QStringLiteral("-NET=0"),
                                 QStringLiteral("-IP=srv"), QStringLiteral("-DB=shop"),
                                 QStringLiteral("-CAPTION=Branch")});
    QVERIFY(!login(dialog, QStringLiteral("01"), QStringLiteral("pw01")));
    // The mode and the names from the command line stay set although the log-in failed, and they
    // are in upper case whatever was typed.
    QVERIFY(!g_net());
    QCOMPARE(QString(G_Server()), QStringLiteral("SRV"));
    QCOMPARE(G_DBTCP().host(), QStringLiteral("SRV"));
    QCOMPARE(QString(G_DbName()), QStringLiteral("SHOP"));
    QCOMPARE(dialog.captionText(), QStringLiteral("BRANCH"));
    QVERIFY2(hasMessage(QStringLiteral("連接服務器失敗!")), qPrintable(allMessages()));
    g_net() = single;
}

void TestShellLogin::logOffAndOnAgain()
{
    // The failed network log-in left SRV and SHOP in the session globals, so a log-in on the
    // single machine comes first.
    tlogin first(m_main.get(), {QStringLiteral("zarvoc")});
    QVERIFY2(login(first, QStringLiteral("01"), QStringLiteral("pw01")), qPrintable(allMessages()));
    m_main->MenuClick(zarvo::admin::kUsersModule);
    const QString guid = m_main->loginGuid();
    QVERIFY(!guid.isEmpty());
    bool shown = false;
    bool leftOpen = true;
    // The hook runs in the middle of LogOff, which makes it the one place to see whether the
    // module windows were closed before the dialog appears.
    m_main->showLoginHook = [&] {
        shown = true;
        leftOpen = !m_main->mdiArea()->subWindowList().isEmpty();
        tlogin again(m_main.get(), {QStringLiteral("zarvoc")});
        return login(again, QStringLiteral("01"), QStringLiteral("pw01"));
    };
    m_main->LogOff();
    QVERIFY(shown);
    QVERIFY2(!leftOpen, "module windows left open at log-off");
    QVERIFY(floginflag());
    // The first log-in's log row was closed.
    zarvo::Dataset log;
    // The log-off empties the guid of the row and sets its end date, so the noted guid can no
    // longer find it. Rows closed by earlier tests match as well, hence at least one and not
    // exactly one.
    QVERIFY(opensql(log, QStringLiteral("100"),
                    QStringLiteral("SELECT COUNT(*) AS N FROM sys_log_login WHERE guid IS NULL "
                                   "AND enddate IS NOT NULL AND user_id='01'")));
    QVERIFY(log.asInteger(QStringLiteral("N")) >= 1);
    m_main->showLoginHook = {};
}

// The rights are looked up by user id, so the session has to take over the id as the table holds
// it and not as it was typed. With ADMIN the rights could come back empty.
void TestShellLogin::administratorInUpperCase()
{
    // The user box is upper case; the administrator's id is kept in lower case.
    m_main->showLoginHook = [this] {
        tlogin dialog(m_main.get(), {QStringLiteral("zarvoc")});
        return login(dialog, QStringLiteral("ADMIN"), QStringLiteral("admin-pw"));
    };
    m_main->LogOff();
    m_main->showLoginHook = {};
    QVERIFY2(floginflag(), qPrintable(allMessages()));
    QCOMPARE(QString(G_UserId()), QStringLiteral("admin"));
    QVERIFY(!m_main->rights().isEmpty());
    messages().clear();
    // The administrator's rights are put to use here: a missing rights row or read right would
    // leave a message and no window.
    m_main->MenuClick(zarvo::admin::kUsersModule);
    QVERIFY2(messages().isEmpty(), qPrintable(allMessages()));
    QVERIFY(zarvo::package::findModuleWindow(m_main.get(), zarvo::admin::kUsersModule));
}

void TestShellLogin::screenshots()
{
    const QString folder = outputFolder();
    {
        // The block ends the dialog before the main window is shown, so it cannot lie over the
        // second picture.
        tlogin dialog(m_main.get(), {QStringLiteral("zarvoc")});
        dialog.resize(420, 420);
        dialog.show();
        // The window must be exposed before it is grabbed, or the picture could be taken before
        // its layout is done.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.grab().save(folder + QStringLiteral("/shell_login_dialog.png")));
    }
    m_main->MenuClick(zarvo::admin::kUsersModule);
    m_main->resize(1280, 800);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    if (QMdiSubWindow *window = m_main->mdiArea()->activeSubWindow())
        window->resize(700, 400);
    // Section 0 of the button bar holds the favourites, so 1 is the first module. It exists only
    // if the menu has a top-level entry.
    if (!m_main->topLevelActions().isEmpty())
        m_main->buttonBar()->setCurrentIndex(1);
    // The event loop gets a moment to carry out the resizing and the change of section before the
    // picture is taken.
    QTest::qWait(100);
    QVERIFY(m_main->grab().save(folder + QStringLiteral("/shell_main_window.png")));
}

QTEST_MAIN(TestShellLogin)
#include "tst_shelllogin.moc"
