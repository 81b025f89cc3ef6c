// The till's windows offscreen on a single-machine installation: the log-in dialog (in process
// on POSDB), the registration and repair dialogs it leads to, the main window's labels, log-out,
// the idle lock and the handler of unhandled errors. Saves the dialogs as PNG pictures.

#include "posfixture.h"

#include "pos/core/posapp.h"
#include "pos/core/poslog.h"
#include "pos/ui/posdialogs.h"
#include "pos/ui/posmainform.h"
#include "platform/kemo/ui/guard.h"
#include "platform/server/dmserver.h"

#include "common/cp950.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>

using namespace zarvo;
using namespace zarvo::pos;
using namespace postest;

namespace {

// Grabs the widget as it is drawn now and writes it as PNG to the folder named by
// ZARVO_TEST_OUTPUT, or to the temporary folder when that variable is unset or empty. The result
// of save() is not checked, so a picture that cannot be written does not fail a test.
void savePicture(QWidget &w, const QString &name)
{
    QString folder = qEnvironmentVariable("ZARVO_TEST_OUTPUT");
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // QPixmap::save creates no folders, so the path has to exist first.
    QDir().mkpath(folder);
    w.grab().save(QDir(folder).filePath(name), "PNG");
}

} // namespace

// The tests share one folder, one application and one main window, and Qt Test runs the slots in
// the order declared here. State carries over: registration gives the till terminal 105, and
// repair then uses bill numbers that begin with 105.
class TestPosUi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void logInToTheMainWindow();
    void registration();
    void repair();
    void idleLock();
    void unhandledError();

private:
    QVariant remote(const QString &sql);
    // Members are destroyed in reverse order: the main window goes before the application it was
    // built on, and the folder with their files goes last.
    std::unique_ptr<PosFolder> m_folder;
    std::unique_ptr<PosApp> m_app;
    std::unique_ptr<TMainForm> m_main;
};

void TestPosUi::initTestCase()
{
    catchMessages();
    m_folder = std::make_unique<PosFolder>();
    QFile::copy(QStringLiteral(ZARVO_BIN_DIR "/zarvores.dll"), m_folder->path("zarvores.dll"));
    QString error;
    QVERIFY2(m_folder->makeAccountSet(&error), qPrintable(error));
    zarvo::IniFile ini(m_folder->path("ZARVO.DLL"));
    // The settings are in the file before PosApp is built, so start-up finds them whenever it
    // reads it. STR1 comes back as the text of Lbl_Welcome in logInToTheMainWindow.
    ini.writeInteger(QStringLiteral("POS"), QStringLiteral("num2"), 1);
    ini.writeString(QStringLiteral("POS"), QStringLiteral("STR1"), QStringLiteral("樣品門市歡迎您!"));
    m_app = std::make_unique<PosApp>(m_folder->home());
    m_main = std::make_unique<TMainForm>(*m_app);
    QStringList steps;
    QVERIFY2(m_app->InitSystem([&](int, const QString &t) { steps << t; }, &error), qPrintable(error));
    QVERIFY(g_net());
    QVERIFY(steps.contains(QStringLiteral("啟動服務程序")));
    QCOMPARE(steps.last(), QStringLiteral("裝入完成!"));
    // idleLock counts its ticks against this limit.
    QCOMPARE(m_app->settings().lockSeconds, 60);
}

void TestPosUi::init()
{
    // Runs before each test, so lastMessage() cannot return a text left by an earlier one. The
    // answer goes back to 'y' because registration changes it to 'n'.
    messages().clear();
    nextAnswer() = QLatin1Char('y');
}

// Reads the server's database file through an engine of its own, past the application, and returns
// the first column of the first row. A failed query or an empty result gives an invalid QVariant,
// which converts to 0 or to an empty string.
QVariant TestPosUi::remote(const QString &sql)
{
    auto engine = makeSqliteEngine();
    QString e;
    engine->open(m_folder->file(QStringLiteral("data/CL.db")), &e);
    ResultSet r;
    if (!engine->query(sql, &r, &e) || r.rowCount() == 0)
        return {};
    return r.rows.at(0).at(0);
}

void TestPosUi::logInToTheMainWindow()
{
    // Takes the place of the modal run of the dialog: the callback types and clicks itself, first
    // with a wrong password and then with the right one, and its return value tells ShowLogin
    // whether the log-in succeeded.
    m_main->runLogin = [&](tlogin &dialog) {
        dialog.show();
        dialog.EnsureFormCreated();
        // Single-machine: no server box, no offline way in, no network settings.
        [&] {
            // QCOMPARE and QVERIFY leave the function with a plain return, which a callback
            // returning bool cannot compile. The inner lambda returns void; a failed check ends
            // only that lambda, and the test is still marked as failed.
            QCOMPARE(dialog.n_server->text(), QStringLiteral("單機版"));
            QVERIFY(!dialog.n_server->isEnabled());
            QVERIFY(!dialog.btn_offline->isVisible());
            QVERIFY(!dialog.btn_set->isVisible());
        }();
        dialog.usercode->setText(QStringLiteral("01"));
        dialog.userpassword->setText(QStringLiteral("bad"));
        dialog.ClickOk();
        [&] {
            QVERIFY(dialog.isVisible());
            QCOMPARE(lastMessage(), QStringLiteral("用戶或密碼錯誤,請重新輸入!"));
        }();
        dialog.userpassword->setText(QStringLiteral("pw01"));
        savePicture(dialog, QStringLiteral("pos_login.png"));
        dialog.ClickOk();
        return dialog.result() == QDialog::Accepted;
    };
    QVERIFY(m_main->ShowLogin());
    QCOMPARE(m_main->Lbl_Terminal->text(), QStringLiteral("101 一號機"));
    QCOMPARE(m_main->Lbl_Warehouse->text(), QStringLiteral("門市"));
    QCOMPARE(m_main->Lbl_Cashier->text(), QStringLiteral("01 收銀甲"));
    QCOMPARE(m_main->Lbl_Welcome->text(), QStringLiteral("樣品門市歡迎您!"));
    // isVisible() is false for a label while its window is hidden, so the window must be shown
    // before the two labels are told apart.
    m_main->show();
    QVERIFY(m_main->Lbl_Online->isVisible());
    QVERIFY(!m_main->Lbl_Offline->isVisible());
    QVERIFY(floginflag());
    savePicture(*m_main, QStringLiteral("pos_main.png"));

    // The single-machine log-in wrote its log row; log-out closes it with the server's time.
    const QString guid = m_app->session().loginGuid;
    QCOMPARE(remote(QStringLiteral("SELECT count(*) FROM SYS_LOG_LOGIN WHERE guid=") + quoted(guid)).toInt(), 1);
    // With lines on the bill, log-out has to stop with a message; the hook is emptied again before
    // the second attempt.
    m_main->billHasLines = [] { return true; };
    m_main->logOut();
    QCOMPARE(lastMessage(), QStringLiteral("當前還有未處理的銷售業務!請處理后再登出"));
    m_main->billHasLines = {};
    // Accepts a following log-in without driving the dialog, so the first callback cannot log in
    // again and add a newer log row.
    m_main->runLogin = [](tlogin &) { return true; };
    m_main->logOut();
    // After log-out no row carries the guid, while the newest row by ID has its enddate filled.
    QCOMPARE(remote(QStringLiteral("SELECT count(*) FROM SYS_LOG_LOGIN WHERE guid=") + quoted(guid)).toInt(), 0);
    QVERIFY(!remote(QStringLiteral("SELECT enddate FROM SYS_LOG_LOGIN ORDER BY ID DESC")).toString().isEmpty());
}

void TestPosUi::registration()
{
    zarvo::IniFile ini(m_folder->path("ZARVO.DLL"));
    // With another macaddress stored, the next log-in leads to the registration dialog instead of
    // being accepted.
    ini.writeString(QStringLiteral("POS"), QStringLiteral("macaddress"), QStringLiteral("FRESH"));
    tlogin dialog(*m_app);
    dialog.show();
    dialog.EnsureFormCreated();
    bool shown = false;
    // Dialogs opened from the log-in dialog arrive here. Types other than the expected one are
    // rejected, and the flag proves that the expected one really came.
    dialog.runDialog = [&](QDialog &d) {
        auto *reg = qobject_cast<TREG_ZD *>(&d);
        if (!reg)
            return int(QDialog::Rejected);
        shown = true;
        reg->show();
        [&] {
            QCOMPARE(reg->Edt_Number->text(), QStringLiteral("105"));
            QCOMPARE(reg->Cmb_Warehouse->count(), 2);
            QCOMPARE(reg->Grid->model()->rowCount(), 2);
        }();
        reg->Edt_Name->setText(QStringLiteral("五號收銀機"));
        savePicture(*reg, QStringLiteral("pos_registration.png"));
        nextAnswer() = QLatin1Char('n');
        reg->ClickOk();
        return reg->result();
    };
    dialog.usercode->setText(QStringLiteral("01"));
    dialog.userpassword->setText(QStringLiteral("pw01"));
    dialog.ClickOk();
    QVERIFY(shown);
    QVERIFY(dialog.isVisible());   // the user logs in again
    QCOMPARE(remote(QStringLiteral("SELECT ZD_NAME FROM D701 WHERE ZD_ID='105'")).toString(), QStringLiteral("五號收銀機"));
    // The first click ended in the registration; this one, with the same user and password, logs
    // in as the new terminal.
    dialog.ClickOk();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(m_app->session().terminalId, QStringLiteral("105"));
    m_app->logOut();
}

void TestPosUi::repair()
{
    QString e;
    // Two bills with T 0 in the local store, which the repair dialog must count as pending.
    QVERIFY(m_app->global().store().runAtomic(
        QStringLiteral("INSERT INTO D712 (NOID, T) VALUES ('10510000001', 0), ('10510000002', 0);"), &e));
    tlogin dialog(*m_app);
    dialog.show();
    dialog.EnsureFormCreated();
    bool ended = false;
    dialog.runDialog = [&](QDialog &d) {
        auto *db = qobject_cast<TFrm_db *>(&d);
        if (!db)
            return int(QDialog::Rejected);
        db->show();
        [&] { QVERIFY(db->Lbl_Pending->text().contains(QStringLiteral("2 張"))); }();
        savePicture(*db, QStringLiteral("pos_repair.png"));
        // Set before the click, so that the end of the repair raises a flag instead of closing the
        // test program.
        db->endApplication = [&] { ended = true; };
        db->ClickOk();
        return db->result();
    };
    dialog.usercode->setText(QStringLiteral("03"));
    dialog.userpassword->setText(QStringLiteral("pw03"));
    dialog.btn_dbClick();
    QCOMPARE(lastMessage(), QStringLiteral("您沒有【離線數據庫修復】的權限!請與系統管理員聯系!"));
    dialog.usercode->setText(QStringLiteral("01"));
    dialog.userpassword->setText(QStringLiteral("pw01"));
    dialog.btn_dbClick();
    QVERIFY(ended);
    QCOMPARE(lastMessage(), QStringLiteral("替換文件成功! 系統將自動關閉，請重新運行!"));
    // The repair replaced the local database file, so the store is connected again before D712 is
    // counted.
    QVERIFY(m_app->global().ConnectLocalDb(true, &e));
    Dataset d;
    QVERIFY(m_app->global().openLocal(d, QStringLiteral("SELECT count(*) AS c FROM D712")));
    QCOMPARE(d.value(0, QStringLiteral("c")).toInt(), 0);
}

void TestPosUi::idleLock()
{
    int locks = 0;
    m_main->lockScreen = [&] { ++locks; };
    m_main->IdleSeconds = 0;
    // The lock needs more than 60 seconds: 60 ticks leave the screen open, the 61st locks it and
    // sets the count back to 0.
    for (int s = 0; s < 60; ++s)
        m_main->idleTick();
    QCOMPARE(locks, 0);
    m_main->idleTick();
    QCOMPARE(locks, 1);
    QCOMPARE(m_main->IdleSeconds, 0);
    // A key resets the count.
    for (int s = 0; s < 59; ++s)
        m_main->idleTick();
    QTest::keyClick(m_main.get(), Qt::Key_A);
    QCOMPARE(m_main->IdleSeconds, 0);
}

void TestPosUi::unhandledError()
{
    m_main->show();
    ui::reportUnhandled(std::make_exception_ptr(std::runtime_error("測試錯誤")));
    QVERIFY(QFileInfo::exists(m_folder->file(QStringLiteral("log/Err.jpg"))));
    QFile log(posLogPath(m_folder->home()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The log holds CP950 bytes and is opened without text mode, so the line ends reach the
    // comparison as the "\r\n" that was written.
    QVERIFY(fromCp950(log.readAll()).contains(QStringLiteral("Mainform\r\nErrmsg:")));
    QVERIFY(m_main->LogView->toPlainText().contains(QStringLiteral("測試錯誤")));
}

QTEST_MAIN(TestPosUi)
#include "tst_posui.moc"
