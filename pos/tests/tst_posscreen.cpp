// The cashier screen offscreen on a single-machine installation (server module in process on a
// real account set, the real local store), driven by key events on the input line: scanning,
// the keys and their rights, line moves, the system lines, the layouts, the payment summary.
// Saves the screen as PNG pictures.

#include "posfixture.h"

#include "pos/core/posapp.h"
#include "pos/core/poslocale.h"
#include "pos/ui/billgrid.h"
#include "pos/ui/posdialogs.h"
#include "pos/ui/posmainform.h"
#include "pos/ui/tillactions.h"
#include "pos/ui/tilldialogs.h"
#include "pos/ui/billviews.h"
#include "pos/ui/gridsettings.h"
#include "pos/core/poslog.h"
#include "common/cp950.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/server/engine/password.h"

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace zarvo;
using namespace zarvo::pos;
using namespace postest;

namespace {

// The folder comes from the environment variable, or is the temporary folder when that is unset or
// empty, and is created if needed. Neither mkpath() nor save() is checked, so a picture that
// cannot be written does not fail a test.
void savePicture(QWidget &w, const QString &name)
{
    QString folder = qEnvironmentVariable("ZARVO_TEST_OUTPUT");
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    w.grab().save(QDir(folder).filePath(name), "PNG");
}

// Records what the screen hands over to the other parts of the till.
struct RecordingActions : TillActions {
    // Not owned: it points at the list of the test object, while the form owns this recorder
    // through the unique_ptr given to setActions(). The list therefore has to outlive the form.
    QStringList *calls;
    explicit RecordingActions(QStringList *c) : calls(c) {}
    // The returned text ends up as the help text of the screen; scanAndTotals() looks for
    // "settled" there after Enter on an empty line.
    QString settle(TMainForm &) override
    {
        *calls << QStringLiteral("settle");
        return QStringLiteral("settled");
    }
    QString openCashDrawer(TMainForm &) override
    {
        *calls << QStringLiteral("drawer");
        return {};
    }
    QString terminalSettings(TMainForm &) override
    {
        *calls << QStringLiteral("settings");
        return {};
    }
    // Kind and text are joined by blanks into one entry, so a total of 150 sent with kind "2" is
    // recorded as "display 2 150".
    void showOnCustomerDisplay(TMainForm &, const QString &kind, const QString &text) override
    {
        *calls << QStringLiteral("display ") + kind + QLatin1Char(' ') + text;
    }
};

} // namespace

// Qt Test runs the private slots in the order of their declaration, initTestCase() first,
// cleanupTestCase() last and init() before each test function and each data row. The tests share
// one account set, one local store and one settings file, so the order matters: oldBills() expects
// 10110000001 to be the last bill of the terminal, which no longer holds once
// billLookupAndSalesDetails() has added higher numbers.
class TestPosScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void scanAndTotals();
    void rightsRefuseGuardedKeys_data();
    void rightsRefuseGuardedKeys();
    void linesAndSystemLines();
    void layouts();
    void paymentSummary();
    void oldBills();
    void heldBillsOutliveARestart();
    void lockScreen();
    void choiceDialogs();
    void paymentDialog();
    void billLookupAndSalesDetails();
    void deleteOfflineBill();
    void gridSettingsAndSkins();
    void cleanupTestCase();

private:
    void type(const QString &text);
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier);
    void start();
    QString remote(const QString &sql);
    // Folder, application and form are declared in the order in which they depend on each other;
    // members are destroyed in reverse, so a form never outlives the application it was built on,
    // nor the application its folder.
    std::unique_ptr<PosFolder> m_folder;
    std::unique_ptr<PosApp> m_app;
    std::unique_ptr<TMainForm> m_main;
    QStringList m_calls;
};

void TestPosScreen::initTestCase()
{
    catchMessages();
    m_folder = std::make_unique<PosFolder>();
    QFile::copy(QStringLiteral(ZARVO_BIN_DIR "/zarvores.dll"), m_folder->path("zarvores.dll"));
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QString error;
    // The later tests calculate with these figures. A100 costs 199, in the promotion of today 150,
    // or 120 for members; B200 costs 299 and takes part in the rebate of 50 from 300. Member V1
    // has a discount of 0.9 and 499 points, one short of the 500 that the redemption option takes
    // for 50. The stored bill is a return of A100 in slot 1, a sale of B200 in slot 0 and a rebate
    // line: -199 + 299 - 50 = 50. Each %1 becomes today, which keeps promotion and bill current on
    // any day of the run.
    QVERIFY2(m_folder->makeAccountSet(
                 &error,
                 QStringLiteral(
                     "UPDATE D1800 SET PFJ=199, PYM='YPSY' WHERE K_ID='A100';"
                     "UPDATE D1800 SET PFJ=299, PYM='YPCK' WHERE K_ID='B200';"
                     "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) VALUES ('A10001','A100','01'),('B20002','B200','02');"
                     "INSERT INTO D1809 (WL_ID, M_INDEX, K_ID, TM) VALUES ('A10001',0,'A100','A100B1'),"
                     "('A10001',1,'A100','A100B2'),('B20002',0,'B200','B200B1');"
                     "INSERT INTO D1802 (WL_ID, CK_ID, K0, K1) VALUES ('A10001','02',5,3),('B20002','02',4,0);"
                     "INSERT INTO D704 (CK_ID, I, T, FA, CLA, CLAZK, F1, F2, F3, BDATE, EDATE) VALUES "
                     "('02', 1, 1, '', 0, 0, 0, 0, 0, '%1', '%1'),"
                     "('02', 3, 1, '滿300減50', 2, 1, 300, 50, 0, '%1', '%1');"
                     "INSERT INTO D704A (I, K_ID, CK_ID, DJ, DJ_VIP) VALUES (1, 'A100', '02', 150, 120),"
                     "(3, 'B200', '02', 0, 0);"
                     "INSERT INTO D702 (VIPID, VIPNAME, VIPZK, VIPF, VIPM, T) VALUES ('V1', '會員甲', 0.9, 499, 20, 0);"
                     "INSERT INTO D705 (ID, VIPF, VIPFM, NOTE) VALUES ('1', -500, -50, '500分抵50元');"
                     "INSERT INTO D712 (NOID, CK_ID, ZD_ID, VIPID, VIPZK, BDATE, USER_ID, S1, S6, S7) VALUES "
                     "('10110000001', '02', '101', 'V1', 0.9, '%1 10:00:00', '01', -249, 0, 0);"
                     "INSERT INTO D712A (NOID, WL_ID, XH, CK_ID, S1, SJ, SMONEY, ODJ, OMONEY, ZK) VALUES "
                     "('10110000001', 'A10001', 1, '02', -1, 199, -199, 199, -199, 1),"
                     "('10110000001', 'B20002', 1, '02', 0, 299, 299, 299, 299, 1);"
                     "UPDATE D712A SET S0 = 1 WHERE WL_ID = 'B20002';"
                     "INSERT INTO D712A (NOID, WL_ID, XH, CK_ID, SJ, SMONEY, ODJ, OMONEY, ZK, G) VALUES "
                     "('10110000001', 'ZZZZZ', 1, '02', -50, -50, 0, 0, 1, 99);")
                     .arg(today)),
             qPrintable(error));
    // Written as an ini file in spite of its extension, and before start(), so that it is in place
    // when the application is built on this folder.
    zarvo::IniFile ini(m_folder->path("ZARVO.DLL"));
    ini.writeString(QStringLiteral("POS"), QStringLiteral("STR1"), QStringLiteral("樣品門市歡迎您!"));
    start();
}

// Used for the first start and again in the middle of heldBillsOutliveARestart(). The second call
// drops everything held in memory and builds application and form anew on the same home folder, so
// only what was written to disk survives.
void TestPosScreen::start()
{
    QString error;
    // The form goes first because it was built on a reference to the application, and the old
    // application goes before a new one is made for the same folder.
    m_main.reset();
    m_app.reset();
    m_app = std::make_unique<PosApp>(m_folder->home());
    m_main = std::make_unique<TMainForm>(*m_app);
    QVERIFY2(m_app->InitSystem([](int, const QString &) {}, &error), qPrintable(error));
    // Takes the place of the modal login: the fields are filled and OK is clicked in code, so no
    // event loop waits for a user. The result tells ShowLogin() whether the login was accepted.
    m_main->runLogin = [](tlogin &dialog) {
        dialog.show();
        dialog.EnsureFormCreated();
        dialog.usercode->setText(QStringLiteral("01"));
        dialog.userpassword->setText(QStringLiteral("pw01"));
        dialog.ClickOk();
        return dialog.result() == QDialog::Accepted;
    };
    QVERIFY(m_main->ShowLogin());
    // A fresh recorder for each form, but writing to the same list, so the calls go on being
    // collected after a restart.
    m_main->setActions(std::make_unique<RecordingActions>(&m_calls));
    m_main->resize(1024, 768);
    // The form has to be shown even offscreen: isVisible() of a child is false as long as its
    // window is hidden, and the layout tests rest on it.
    m_main->show();
}

// Runs a batch directly on the database file of the server, past the application, with an engine
// opened and closed for this one call. Returns the text of the open error or the answer of the
// batch; the caller compares it with "Y".
QString TestPosScreen::remote(const QString &sql)
{
    auto engine = makeSqliteEngine();
    QString e;
    if (!engine->open(m_folder->file(QStringLiteral("data/CL.db")), &e))
        return e;
    const QString answer = engine->runBatch(sql);
    engine->close();
    return answer;
}

void TestPosScreen::cleanupTestCase()
{
    // The same order as in start(): the form refers to the application. Both are gone before the
    // destructor of the test object reaches the folder.
    m_main.reset();
    m_app.reset();
}

// Brings the shared form back to a known state. A failed check leaves its test function at once,
// past any tidying at its end, so rights, offline flag, layout and bill are set here and not left
// to the test before.
void TestPosScreen::init()
{
    messages().clear();
    nextAnswer() = QLatin1Char('y');
    m_app->session().rights = kAllRights;
    m_main->resetBill();
    m_main->inputLine()->clear();
    m_main->setHelp(QString());
    // Cleared after resetBill(), so that anything the reset hands to the actions is not counted
    // for the coming test.
    m_calls.clear();
    // The hooks set by the tests capture local variables by reference; once such a test has
    // returned they must not be called any more.
    m_main->runDialog = {};
    // 0 is the online state, 1 the offline state in which the local store answers instead of the
    // server.
    ftj() = 0;
    if (!m_main->colourLayout())
        m_main->ToggleColourMode();
}

// Works like a scanner that ends its code with Enter. The characters go in as real key events, so
// the filtering and the prefix hints of the form take part, which setText() would bypass.
void TestPosScreen::type(const QString &text)
{
    QTest::keyClicks(m_main->inputLine(), text);
    key(Qt::Key_Return);
}

void TestPosScreen::key(int k, Qt::KeyboardModifiers m)
{
    // inputLine() is asked for each time because the black-and-white layout has an input line of
    // its own; a pointer kept across Scroll Lock would send the keys to the hidden one.
    QTest::keyClick(m_main->inputLine(), Qt::Key(k), m);
}

void TestPosScreen::scanAndTotals()
{
    type(QStringLiteral("A100B1"));
    QCOMPARE(m_main->GridModel->rowCount(), 1);
    QCOMPARE(m_main->inputLine()->text(), QString());
    // The special price of the promotion, in blue in the grid.
    QCOMPARE(m_main->GridModel->index(0, BillGridModel::SMONEY).data().toString(), QStringLiteral("150"));
    // The total follows the promotion, 150, and not the list price of 199.
    QCOMPARE(m_main->LAB_TOL02->text(), QStringLiteral("150"));
    QVERIFY(m_calls.contains(QStringLiteral("display 2 150")));
    // Sets the quantity of the line to 2: 2 x 150 = 300 due, and 2 x (199 - 150) = 98 saved. The
    // total reaches 300 without a rebate, because only B200 is listed in that promotion.
    type(QStringLiteral("+2"));
    QCOMPARE(m_main->LAB_TOL02->text(), QStringLiteral("300"));
    QCOMPARE(m_main->Lab_sl->text(), QStringLiteral("2"));
    QCOMPARE(m_main->LAB_YH->text(), QStringLiteral("98"));
    // A blank, an apostrophe are not typed; a prefix shows its hint.
    QTest::keyClicks(m_main->inputLine(), QStringLiteral("+"));
    QCOMPARE(m_main->helpText(), QStringLiteral("數量更改，后面輸入數量 "));
    // The blank is not merely dropped: the "+" already in the line goes with it.
    key(Qt::Key_Space);
    QCOMPARE(m_main->inputLine()->text(), QString());
    QTest::keyClicks(m_main->inputLine(), QStringLiteral("no'such"));
    QCOMPARE(m_main->inputLine()->text(), QStringLiteral("nosuch"));
    key(Qt::Key_Return);
    QCOMPARE(m_main->helpText(), QStringLiteral("未檢索到相關的商品信息!"));
    // Enter on an empty line settles through the actions.
    key(Qt::Key_Return);
    // Exactly one call: Enter after the unknown code only searched and did not settle, although
    // the bill had a line by then.
    QCOMPARE(m_calls.filter(QStringLiteral("settle")).size(), 1);
    QCOMPARE(m_main->helpText(), QStringLiteral("settled"));
}

// The second column names the recorded action that the key must reach once the rights are back. It
// is empty for keys whose effect with rights is not tested here.
void TestPosScreen::rightsRefuseGuardedKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("call");
    QTest::newRow("F3") << int(Qt::Key_F3) << QString();
    QTest::newRow("F7") << int(Qt::Key_F7) << QString();
    QTest::newRow("F8") << int(Qt::Key_F8) << QString();
    QTest::newRow("F10") << int(Qt::Key_F10) << QStringLiteral("settings");
    QTest::newRow("F11") << int(Qt::Key_F11) << QString();
    QTest::newRow("End") << int(Qt::Key_End) << QStringLiteral("drawer");
    QTest::newRow("Insert") << int(Qt::Key_Insert) << QString();
    QTest::newRow("Delete") << int(Qt::Key_Delete) << QString();
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << QString();
}

void TestPosScreen::rightsRefuseGuardedKeys()
{
    QFETCH(int, key);
    // The fetched variable "key" hides the method of the same name in this function, hence
    // this->key() below.
    QFETCH(QString, call);
    type(QStringLiteral("A100B1"));
    // The scan has already sent its total to the customer display; only calls caused by the
    // guarded key are of interest.
    m_calls.clear();
    // Only the first position of the string is set, which covers none of the keys in the table.
    m_app->session().rights = QStringLiteral("10000000000000000");
    this->key(key);
    QCOMPARE(m_main->helpText(), QStringLiteral("您無權使用該功能!"));
    // One check for all rows: Insert, Delete and Page Down would each change the bill, F7 would
    // switch on the practice mode, F10 and End would leave a recorded call.
    QCOMPARE(m_main->bill().lines.size(), qsizetype(1));
    QVERIFY(!m_main->practiceMode());
    QVERIFY(m_calls.filter(QStringLiteral("settings")).isEmpty() && m_calls.filter(QStringLiteral("drawer")).isEmpty());
    QVERIFY(messages().isEmpty());
    // The counter-check: the same key with full rights reaches its action, so the refusal above
    // came from the rights and not from a dead key.
    if (!call.isEmpty()) {
        m_app->session().rights = kAllRights;
        this->key(key);
        QVERIFY(m_calls.contains(call));
    }
}

void TestPosScreen::linesAndSystemLines()
{
    // Up on an empty bill does nothing; Up on the first line goes to the last.
    key(Qt::Key_Up);
    // -1 stands for no current line and must not turn into an index while the bill is empty.
    QCOMPARE(m_main->bill().current, -1);
    type(QStringLiteral("A100B1"));
    type(QStringLiteral("B200B1"));
    type(QStringLiteral("B200B1"));
    // Two B200 at 299 pass the 300 threshold: the rebate line of 50.
    const int rebate = m_main->bill().indexOf(kRebateGoods);
    QVERIFY(rebate >= 0);
    // 150 + 299 + 299 - 50 = 698. The two scans of B200 make two lines and not one line with
    // quantity 2, which is why deleting one of them later leaves 299 in the bill.
    QCOMPARE(m_main->LAB_TOL02->text(), QStringLiteral("698"));
    // The current line is set in the bill itself, which the arrow keys and Delete act on.
    m_main->bill().current = 0;
    key(Qt::Key_Up);
    QCOMPARE(m_main->bill().current, int(m_main->bill().lines.size()) - 1);
    key(Qt::Key_Down);
    QCOMPARE(m_main->bill().current, 0);
    // The rebate line is kept by the system.
    m_main->bill().current = rebate;
    key(Qt::Key_Delete);
    QCOMPARE(m_main->helpText(), QStringLiteral("【滿額折現】項由系統維護,不可自行刪除!"));
    QVERIFY(m_main->bill().indexOf(kRebateGoods) >= 0);
    // Deleting a B200 line takes the group below its threshold: the rebate goes.
    m_main->bill().current = m_main->bill().indexOf(QStringLiteral("B200"));
    key(Qt::Key_Delete);
    // 299 alone is below 300, so the system line is taken out without a key of its own: 150 + 299
    // = 449, and the new total goes to the customer display as well.
    QCOMPARE(m_main->bill().indexOf(kRebateGoods), -1);
    QCOMPARE(m_main->LAB_TOL02->text(), QStringLiteral("449"));
    QCOMPARE(m_calls.last(), QStringLiteral("display 2 449"));
    // Insert empties the bill.
    key(Qt::Key_Insert);
    QVERIFY(m_main->bill().lines.isEmpty());
    QCOMPARE(m_main->LAB_TOL02->text(), QStringLiteral("0"));
}

void TestPosScreen::layouts()
{
    type(QStringLiteral("A100B1"));
    type(QStringLiteral("B200B1"));
    type(QStringLiteral("B200B1"));
    // Typed without Enter, so that the line holds unfinished text when the layout changes; the
    // text has to move to the other input line.
    QTest::keyClicks(m_main->inputLine(), QStringLiteral("B2"));
    QVERIFY(m_main->Pnl_top->isVisible());
    AutoConfigureGrid(m_main->DBGridEh, 1280);
    savePicture(*m_main, QStringLiteral("pos_screen_colour.png"));
    key(Qt::Key_ScrollLock);
    QVERIFY(!m_main->colourLayout());
    QVERIFY(!m_main->Pnl_top->isVisible());
    QVERIFY(m_main->pnl_top_B->isVisible());
    QVERIFY(m_main->Bevel4->isVisible());
    QCOMPARE(m_main->inputLine(), m_main->TMBLACK);
    QCOMPARE(m_main->inputLine()->text(), QStringLiteral("B2"));
    savePicture(*m_main, QStringLiteral("pos_screen_black.png"));
    // F12 changes no skin here; a colour pair chosen now is not applied.
    key(Qt::Key_F12);
    QCOMPARE(m_main->helpText(), QStringLiteral("黑白風格不能進行主題切換!請先切換成彩色方式"));
    const QColor before = m_main->panelColour();
    // The palette of Edi_col carries the colour pair: Base for the panels, Text for the highlight.
    // Edi_colChange() is called directly to take it over.
    QPalette p = m_main->Edi_col->palette();
    p.setColor(QPalette::Base, QColor(0x10, 0x20, 0x30));
    p.setColor(QPalette::Text, QColor(0x40, 0x50, 0x60));
    m_main->Edi_col->setPalette(p);
    m_main->Edi_colChange();
    QCOMPARE(m_main->panelColour(), before);
    key(Qt::Key_ScrollLock);
    QVERIFY(m_main->colourLayout());
    // Going back to colour does not make up for the refused pair; it takes effect only with the
    // next Edi_colChange().
    QCOMPARE(m_main->panelColour(), before);
    m_main->Edi_colChange();
    QCOMPARE(m_main->panelColour(), QColor(0x10, 0x20, 0x30));
    QCOMPARE(m_main->highlightColour(), QColor(0x40, 0x50, 0x60));
    // The form is shared with the later tests, so the former panel colour is put back.
    p.setColor(QPalette::Base, before);
    p.setColor(QPalette::Text, QColor(0xB3, 0xB3, 0xD9));
    m_main->Edi_col->setPalette(p);
    m_main->Edi_colChange();
    // Windows colour numbers carry blue in the high byte.
    QCOMPARE(windowsColour(QStringLiteral("$00C08080")), QColor(0x80, 0x80, 0xC0));
    // The same number in decimal: 192 x 65536 + 128 x 256 + 128 = 12615808. Both notations are
    // read, but windowsColourText() writes the hexadecimal one.
    QCOMPARE(windowsColour(QStringLiteral("12615808")), QColor(0x80, 0x80, 0xC0));
    QCOMPARE(windowsColourText(QColor(0x80, 0x80, 0xC0)), QStringLiteral("$00C08080"));
    // F1 hides and shows the help panel; F7 the practice banner.
    key(Qt::Key_F1);
    QVERIFY(!m_main->helpVisible());
    key(Qt::Key_F1);
    QVERIFY(m_main->helpVisible());
    key(Qt::Key_F7);
    QVERIFY(m_main->practiceMode() && m_main->Panel7->isVisible());
    key(Qt::Key_F7);
    QVERIFY(!m_main->Panel7->isVisible());
}

void TestPosScreen::paymentSummary()
{
    type(QStringLiteral("A100B1"));
    TPaymentModel payment;
    payment.PreparePayment(QStringLiteral("150"), QStringLiteral("0"), false, false, false, false, true, true);
    // 200 in cash against 150 due gives the change of 50 checked below.
    payment.setField(TPaymentModel::Cash, QStringLiteral("200"));
    // Set only around the call that builds the texts and given back with std::nullopt, because the
    // setting is global and would otherwise reach the later tests.
    setSystemLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    m_main->ShowPaymentSummary(QStringLiteral("應  收"), payment);
    setSystemLocale(std::nullopt);
    QVERIFY(m_main->summaryShown());
    // Due, cash and change: five equal rows, the amounts right-aligned to one width.
    QCOMPARE(m_main->LABZ[0]->text(), QStringLiteral("應  收  150"));
    QCOMPARE(m_main->LABZ[5]->text(), QStringLiteral("現  金  200"));
    // Two blanks separate caption and amount; the third one pads 50 to the three characters of 150
    // and 200.
    QCOMPARE(m_main->LABZ[6]->text(), QStringLiteral("找  零   50"));
    // A row with no amount in it is hidden, but the height of the others stays a fifth of the
    // panel.
    QVERIFY(!m_main->PnlRows[1]->isVisible());
    QCOMPARE(m_main->PnlRows[0]->height(), m_main->Panel4->height() / 5);
    QCOMPARE(m_main->Lbl_PA03->text(), QStringLiteral("50"));
    savePicture(*m_main, QStringLiteral("pos_payment_summary.png"));
    // The next key clears it, empties the bill and does nothing else.
    QTest::keyClicks(m_main->inputLine(), QStringLiteral("A"));
    QVERIFY(!m_main->summaryShown());
    QVERIFY(m_main->bill().lines.isEmpty());
    // The character is swallowed here, unlike in the state after looking up an old bill, where it
    // is kept and starts the next input.
    QCOMPARE(m_main->inputLine()->text(), QString());
}

void TestPosScreen::oldBills()
{
    // F3 with a bill on the screen is refused; on an empty bill the chosen bill is shown.
    type(QStringLiteral("A100B1"));
    // Stands in for the look-up dialog. It yields the bill only for terminal 101, so the form also
    // has to pass on its own terminal number.
    m_main->chooseBill = [](const QString &terminal) {
        return terminal == QLatin1String("101") ? QStringLiteral("10110000001") : QString();
    };
    key(Qt::Key_F3);
    QCOMPARE(m_main->helpText(), QStringLiteral("當前還有未處理的銷售業務!請處理后再進行查詢!"));
    key(Qt::Key_Insert);
    key(Qt::Key_F3);
    // The shown bill is only on view: this flag makes the next ordinary key clear it before
    // anything else, so it cannot be sold a second time.
    QVERIFY(m_main->resetOnNextKey);
    QCOMPARE(m_main->helpText(), QStringLiteral("查單狀態,F9重打小票,F10查看收銀小票,其他鍵返回"));
    const TPosBill &b = m_main->bill();
    QCOMPARE(b.lines.size(), qsizetype(3));
    // The return line: its negative quantity in slot 1 with that slot's size and barcode.
    const int ret = b.indexOf(QStringLiteral("A100"));
    QCOMPARE(b.lines.at(ret).sl, qint64(-1));
    QCOMPARE(b.lines.at(ret).wlGg, QStringLiteral("M"));
    // The slot links quantity and barcode: the -1 stands in S1, and the barcode of A100 with index
    // 1 is A100B2.
    QCOMPARE(b.lines.at(ret).tm, QStringLiteral("A100B2"));
    QCOMPARE(b.lines.at(b.indexOf(kRebateGoods)).wlName, QStringLiteral("【滿額折現金】"));
    // The three stored lines add up: 299 - 199 - 50 = 50.
    QCOMPARE(m_main->LAB_TOL02->text(), QStringLiteral("50"));
    QCOMPARE(m_main->Lbl_Card->text(), QStringLiteral("V1"));
    QCOMPARE(m_main->Lbl_MemberDiscount->text(), QStringLiteral("0.9"));
    QCOMPARE(m_main->billNumber(), QStringLiteral("10110000001"));
    // F10 previews the shown bill through the actions; a typed character resets the bill first.
    key(Qt::Key_F10);
    // F10 is one of the keys that belong to this state, so the bill stays on the screen; with an
    // ordinary bill the same key opens the settings.
    QVERIFY(m_main->resetOnNextKey);
    QTest::keyClicks(m_main->inputLine(), QStringLiteral("A"));
    QVERIFY(!m_main->resetOnNextKey);
    QVERIFY(m_main->bill().lines.isEmpty());
    QCOMPARE(m_main->inputLine()->text(), QStringLiteral("A"));
    // Page Up: the terminal's last bill; another key returns.
    key(Qt::Key_Space);
    key(Qt::Key_PageUp);
    QCOMPARE(m_main->shownNoid, QStringLiteral("10110000001"));
    key(Qt::Key_Down);
    QVERIFY(m_main->bill().lines.isEmpty());
}

void TestPosScreen::heldBillsOutliveARestart()
{
    // Page Down on an empty bill with an empty list: the list opens, cancel does nothing.
    int opened = 0;
    // The form calls this hook in place of running the dialog modally, so keys can be sent to it
    // from here. It must return the result of the dialog, on which the form decides how to go on.
    m_main->runDialog = [&](QDialog &d) {
        ++opened;
        // The cast to a reference throws if the form opened another dialog, so a wrong one cannot
        // go unnoticed.
        auto &list = dynamic_cast<TS003 &>(d);
        // The check macros contain a plain "return;", which does not compile in a lambda returning
        // int. The inner lambda returns nothing and takes that return; a failure is recorded all
        // the same, and the rest of the hook still runs.
        [&] { QCOMPARE(list.Grid->model()->rowCount(), 0); }();
        QTest::keyClick(&d, Qt::Key_Escape);
        return d.result();
    };
    key(Qt::Key_PageDown);
    QCOMPARE(opened, 1);
    QVERIFY(m_main->bill().lines.isEmpty());
    // A bill with a member is held ...
    type(QStringLiteral("*V1"));
    type(QStringLiteral("A100B1"));
    type(QStringLiteral("B200B1"));
    QCOMPARE(m_main->Lbl_MemberDiscount->text(), QStringLiteral("0.9"));
    // The same key holds a bill that has lines and opens the list when the bill is empty.
    key(Qt::Key_PageDown);
    QCOMPARE(m_main->helpText(), QStringLiteral("已掛起一張銷售單!"));
    QVERIFY(m_main->bill().lines.isEmpty());
    QVERIFY(!m_main->bill().hasMember());
    QCOMPARE(m_main->LAB_TOL02->text(), QStringLiteral("0"));
    // ... and comes back after the program was closed and started again.
    start();
    // start() has made a new form without a hook, so it has to be set again after the restart.
    m_main->runDialog = [&](QDialog &d) {
        d.show();
        auto &list = dynamic_cast<TS003 &>(d);
        [&] {
            QCOMPARE(list.Grid->model()->rowCount(), 1);
            QCOMPARE(list.Grid->model()->index(0, 1).data().toString(), QStringLiteral("樣品長褲 / 樣品上衣 / "));
            QCOMPARE(list.Grid->model()->index(0, 2).data().toString(), QStringLiteral("V1"));
            // Only the first ten characters, the date, are compared; the time behind them differs
            // from run to run.
            QCOMPARE(list.Grid->model()->index(0, 4).data().toString().left(10),
                     QDate::currentDate().toString(Qt::ISODate));
        }();
        savePicture(d, QStringLiteral("pos_held_list.png"));
        QTest::keyClick(list.Grid, Qt::Key_Return);
        return d.result();
    };
    key(Qt::Key_PageDown);
    QCOMPARE(m_main->helpText(), QStringLiteral("還原掛起單據,您可繼續進行銷售!"));
    QCOMPARE(m_main->bill().lines.size(), qsizetype(2));
    QCOMPARE(m_main->bill().memberCard, QStringLiteral("V1"));
    QCOMPARE(m_main->Lbl_MemberDiscount->text(), QStringLiteral("0.9"));
    QCOMPARE(m_main->bill().memberDiscount.toString(), QStringLiteral("0.9"));
    QCOMPARE(m_main->Lbl_MemberName->text(), QStringLiteral("會員甲"));
    // 120 for A100, the promotion price for members, and 299 x 0.9, about 269, for B200: the
    // member prices come back together with the card.
    QCOMPARE(m_main->LAB_TOL02->text(), QStringLiteral("389"));
    // The entry is gone, the counter goes on: the next hold gets a new number.
    ResultSet rows;
    QString e;
    QVERIFY(m_app->global().store().run(QStringLiteral("SELECT count(*) FROM POS_HELD"), &rows, &e));
    QCOMPARE(rows.rows.at(0).at(0).toInt(), 0);
    key(Qt::Key_PageDown);
    QVERIFY(m_app->global().store().run(QStringLiteral("SELECT A FROM POS_HELD"), &rows, &e));
    // The table was empty before this hold and still the number is 2, so it comes from a counter
    // that is kept and not from the highest entry present.
    QCOMPARE(rows.rows.at(0).at(0).toInt(), 2);
    // Held on an earlier day: recalled with a warning.
    QVERIFY(m_app->global().store().run(QStringLiteral("UPDATE POS_HELD SET HELD_AT = '2001-01-01 09:00:00'"), nullptr, &e));
    m_main->runDialog = [&](QDialog &d) {
        QTest::keyClick(&d, Qt::Key_Return);
        return d.result();
    };
    key(Qt::Key_PageDown);
    QVERIFY(m_main->helpText().contains(QStringLiteral("2001-01-01 09:00:00")));
    QCOMPARE(m_main->bill().lines.size(), qsizetype(2));
}

// One hook serves both rounds, online and offline. Each round tries to get out without a password,
// then gives a wrong one and at last the right one.
void TestPosScreen::lockScreen()
{
    int rounds = 0;
    bool stayedOpen = false;
    QString typed = QStringLiteral("wrong");
    m_main->runDialog = [&](QDialog &d) {
        ++rounds;
        auto &lock = dynamic_cast<TS002 &>(d);
        d.show();
        QTest::keyClick(lock.Edt_Password, Qt::Key_Escape);
        d.close();
        // Neither Escape nor closing the window may end the lock. The result is kept and checked
        // after the hook, because QVERIFY cannot be used directly in a lambda with a return value.
        stayedOpen = d.isVisible() && d.result() != QDialog::Accepted;
        QTest::keyClicks(lock.Edt_Password, typed);
        QTest::keyClick(lock.Edt_Password, Qt::Key_Return);
        [&] { QVERIFY(lock.Lbl_Error->isVisible()); }();
        if (rounds == 1)
            savePicture(d, QStringLiteral("pos_lock_screen.png"));
        QTest::keyClick(lock.Edt_Password, Qt::Key_A);   // any key hides the error line
        [&] { QVERIFY(!lock.Lbl_Error->isVisible()); }();
        // The key that hid the error line may have left its character in the field, which would
        // spoil the password typed next.
        lock.Edt_Password->clear();
        // The capitals are deliberate: the user logs in with small letters, so this also checks
        // that case does not matter here.
        QTest::keyClicks(lock.Edt_Password, QStringLiteral("PW01"));
        QTest::keyClick(lock.Edt_Password, Qt::Key_Return);
        return d.result();
    };
    // Online the server's SYS_CHKPWD checks the password against its hash.
    key(Qt::Key_Home);
    QCOMPARE(rounds, 1);
    QVERIFY(stayedOpen);
    // Offline the local copy of the users does (the server's hash copied by the synchronisation).
    QString e;
    // The stored hash is made from the MD5 text of the password and not from the password itself,
    // in line with checkLockPassword(), which is handed an MD5 text as well.
    const QString hash = hashPasswordMd5(md5Text(QStringLiteral("pw01")));
    // The user is deleted first, so that exactly one row with the known hash remains whatever was
    // copied before.
    QVERIFY(m_app->global().store().run(QStringLiteral("DELETE FROM SYS_USER WHERE USER_ID='01';"
                                                       "INSERT INTO SYS_USER (USER_ID, USER_NAME, PASSWORD) VALUES ('01', '收銀甲', ?1)"),
                                        {hash}, nullptr, &e));
    ftj() = 1;
    key(Qt::Key_Home);
    QCOMPARE(rounds, 2);
    // Called directly with a right and a wrong password, offline here and online below, so both
    // ways of checking are shown to refuse as well as to accept.
    QVERIFY(m_main->checkLockPassword(GetMD5(QStringLiteral("pw01"))));
    QVERIFY(!m_main->checkLockPassword(GetMD5(QStringLiteral("pw02"))));
    ftj() = 0;
    QVERIFY(m_main->checkLockPassword(GetMD5(QStringLiteral("pw01"))));
    QVERIFY(!m_main->checkLockPassword(GetMD5(QStringLiteral("pw02"))));
}

void TestPosScreen::choiceDialogs()
{
    // The redemption option of 500 points: refused with 499 usable, accepted with 500.
    type(QStringLiteral("*V1"));
    // 499 has to come first: the accepted round puts the redemption line into the bill, and its
    // absence is what the refused round checks.
    for (const int points : {499, 500}) {
        // Set in the bill itself, so the points stored for the member need not be changed between
        // the rounds.
        m_main->bill().memberPoints = Decimal::fromInt(points);
        messages().clear();
        bool closedOk = false;
        m_main->runDialog = [&](QDialog &d) {
            auto &options = dynamic_cast<TS013 &>(d);
            [&] {
                QCOMPARE(options.Grid->model()->rowCount(), 1);
                QVERIFY(options.Lbl_Heading->text().contains(QStringLiteral("可用積分：%1").arg(points)));
            }();
            QTest::keyClick(options.Grid, Qt::Key_Down);   // wraps to the same single row
            QTest::keyClick(options.Grid, Qt::Key_Return);
            // Read after Enter: with 499 points the dialog must still be unaccepted, with 500 it
            // has closed.
            closedOk = d.result() == QDialog::Accepted;
            return d.result();
        };
        type(QStringLiteral("--"));
        QCOMPARE(closedOk, points == 500);
        QCOMPARE(lastMessage(), points == 500 ? QString() : QStringLiteral("該會員 積分不足選定本項!"));
        QCOMPARE(m_main->bill().indexOf(kRedemptionGoods) >= 0, points == 500);
    }
    QCOMPARE(m_main->bill().redemptionAmount.toString(), QStringLiteral("-50"));

    // The item pick: Space shows only goods with stock, Space again all of them.
    Dataset rows;
    ResultSet r;
    r.columns = {ResultColumn{QStringLiteral("TM"), FieldType::Text, 30, {}},
                 ResultColumn{QStringLiteral("ABASE"), FieldType::Integer, 0, {}}};
    // Stock of zero, positive and negative: the filter has to drop the negative one along with the
    // zero, which leaves T2.
    r.rows = {{QStringLiteral("T1"), qlonglong(0)}, {QStringLiteral("T2"), qlonglong(3)}, {QStringLiteral("T3"), qlonglong(-1)}};
    rows.load(std::move(r));
    TS009 pick;
    pick.ShowChoices(rows);
    pick.show();
    QCOMPARE(pick.Grid->model()->rowCount(), 3);
    QTest::keyClick(pick.Grid, Qt::Key_Space);
    QCOMPARE(pick.Grid->model()->rowCount(), 1);
    // The filtered grid shows T2 in its first row, but chosenRow() gives its index in the full
    // data, 1, so the caller can use it without knowing about the filter.
    QCOMPARE(pick.chosenRow(), 1);
    QTest::keyClick(pick.Grid, Qt::Key_Space);
    QCOMPARE(pick.Grid->model()->rowCount(), 3);
    QTest::keyClick(pick.Grid, Qt::Key_Return);
    QCOMPARE(pick.result(), int(QDialog::Accepted));
}

void TestPosScreen::paymentDialog()
{
    // A non-2052 system: " EPS    " in the dialog, "E P S" in the summary, the total in bold.
    setSystemLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    TS001 dialog(m_folder->home());
    TMainForm other(*m_app);
    setSystemLocale(std::nullopt);
    QCOMPARE(dialog.Captions[4]->text(), QStringLiteral(" EPS    "));
    QVERIFY(other.LAB_TOL02->font().bold());
    // The main form was built under the language of the machine itself. On a Chinese system its
    // total must not be bold; on another one this check has nothing to say.
    QVERIFY(!m_main->LAB_TOL02->font().bold() || !chineseSystem());
    // Set before PreparePayment(), so that the amounts are formatted with two places: 95 becomes
    // 95.00.
    dialog.payment().decimals = 2;
    dialog.PreparePayment(QStringLiteral("95"), QStringLiteral("0"), true, true, false, true, false, true, true);
    dialog.show();
    QCOMPARE(dialog.Lbl_Due->text().trimmed(), QStringLiteral("95.00"));
    QVERIFY(!dialog.Fields[TPaymentModel::StoredValue]->isVisible());
    QCOMPARE(dialog.Fields[TPaymentModel::Cash]->contextMenuPolicy(), Qt::NoContextMenu);
    QLineEdit *cash = dialog.Fields[TPaymentModel::Cash];
    cash->clear();
    QTest::keyClicks(cash, QStringLiteral("2x00"));
    // The letter is dropped while typing, and the change follows each key: 200 - 95 = 105.00.
    QCOMPARE(cash->text(), QStringLiteral("200"));
    QCOMPARE(dialog.Lbl_Change->text().trimmed(), QStringLiteral("105.00"));
    savePicture(dialog, QStringLiteral("pos_payment_dialog.png"));
    QTest::keyClick(cash, Qt::Key_Return);   // a change of 100 or more is refused
    QVERIFY(dialog.result() != QDialog::Accepted);
    // Ctrl+keypad "-" makes the font smaller and keeps the size.
    const int size = dialog.fontSize();
    QTest::keyClick(cash, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(dialog.fontSize(), size - 1);
    // Read back through a new IniFile, which shows that the size was written at once and not only
    // when the dialog closes.
    QCOMPARE(IniFile(settingsPath(m_folder->home())).readInteger(QStringLiteral("POS"), QStringLiteral("FORMFONTSIZE"), 0),
             size - 1);
    // Down moves to the next visible field, wrapping to the first.
    cash->clear();
    QTest::keyClicks(cash, QStringLiteral("20"));
    QTest::keyClick(cash, Qt::Key_Down);
    QCOMPARE(dialog.payment().focus, int(TPaymentModel::Rounding));
    QTest::keyClick(dialog.Fields[TPaymentModel::Rounding], Qt::Key_Up);
    // Cash is the first field, so Up wraps to the last visible one, the bank card.
    QTest::keyClick(dialog.Fields[TPaymentModel::Cash], Qt::Key_Up);
    QCOMPARE(dialog.payment().focus, int(TPaymentModel::BankCard));
    // Keypad "*" in the bank card field pays the rest and closes.
    QTest::keyClick(dialog.Fields[TPaymentModel::BankCard], Qt::Key_Asterisk, Qt::KeypadModifier);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // 95 due less the 20 in cash leaves 75.00 for the card.
    QCOMPARE(dialog.payment().field(TPaymentModel::BankCard), QStringLiteral("75.00"));
    // The summary after it, on a non-2052 system.
    setSystemLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    m_main->ShowPaymentSummary(QStringLiteral("應  收"), dialog.payment());
    setSystemLocale(std::nullopt);
    QCOMPARE(m_main->LABZ[4]->text(), QStringLiteral("E P S   75.00"));
    // Takes the summary off the screen, which the main form would otherwise still be showing.
    key(Qt::Key_Space);

    // A redemption bill with nothing to pay: read-only fields, the line, due and change 0, Enter closes.
    TS001 redemption(m_folder->home());
    redemption.PreparePayment(QStringLiteral("0"), QStringLiteral("0"), true, false, false, false, true, false, true);
    redemption.show();
    QVERIFY(redemption.Fields[TPaymentModel::Cash]->isReadOnly());
    QVERIFY(redemption.Lbl_Redemption->isVisible());
    QCOMPARE(redemption.Lbl_Redemption->text(), QStringLiteral("本單[積分換購]，結算項清零，不設找零,[回車]確認，[ESC]取消"));
    // The decimals are not set for this dialog, hence "0" and not "0.00".
    QCOMPARE(redemption.Lbl_Change->text().trimmed(), QStringLiteral("0"));
    QTest::keyClick(redemption.Fields[TPaymentModel::Cash], Qt::Key_Return);
    QCOMPARE(redemption.result(), int(QDialog::Accepted));
}

void TestPosScreen::billLookupAndSalesDetails()
{
    // 25 more bills of this terminal: the look-up lists the ten highest in ascending order.
    QString sql;
    // The number is "1012" followed by i padded with zeros to seven digits, so 16 gives
    // 10120000016. The date in 2001 keeps these bills out of the sales of today counted further
    // down.
    for (int i = 1; i <= 25; ++i)
        sql += QStringLiteral("INSERT INTO D712 (NOID, CK_ID, ZD_ID, BDATE, USER_ID, S1) VALUES ('1012%1', '02', '101', "
                              "'2001-01-01 10:00:00', '01', %2);")
                   .arg(i, 7, 10, QLatin1Char('0'))
                   .arg(i);
    QCOMPARE(remote(sql), QStringLiteral("Y"));
    TS006 lookup(m_app->global(), m_app->session());
    lookup.LoadRecentBills(QString(), QStringLiteral("101"));
    QCOMPARE(lookup.Grid->model()->rowCount(), 10);
    // Of 1 to 25 the ten highest are 16 to 25, shown in ascending order; the bill from
    // initTestCase() has a lower number and falls out.
    QCOMPARE(lookup.Grid->model()->index(0, 0).data().toString(), QStringLiteral("10120000016"));
    QCOMPARE(lookup.Grid->model()->index(9, 0).data().toString(), QStringLiteral("10120000025"));
    QVERIFY(!lookup.Lbl_Delete->isVisible());
    lookup.Grid->selectRow(3);
    // Row 3 counted from zero: 16 + 3 = 19.
    QCOMPARE(lookup.chosenBill(), QStringLiteral("10120000019"));

    // Today's lines of this terminal: the return in cyan, the rebate line, one bill.
    TS007 details(m_app->global(), QStringLiteral("01"));
    details.LoadSalesDetails(QStringLiteral("101"));
    QCOMPARE(details.rows().rowCount(), 3);
    QCOMPARE(details.billCount(), 1);
    QVERIFY(details.Lbl_Footer->text().startsWith(QStringLiteral("單數: 1")));
    auto *model = details.Grid->model();
    // The return is searched for by its negative quantity, so the test does not depend on the
    // order of the lines.
    int ret = -1;
    for (int r = 0; r < model->rowCount(); ++r)
        if (details.rows().value(r, QStringLiteral("SL")).toInt() < 0)
            ret = r;
    QVERIFY(ret >= 0);
    QCOMPARE(model->index(ret, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0x80, 0xFF, 0xFF));
    details.resize(1000, 400);
    savePicture(details, QStringLiteral("pos_sales_details.png"));
    // The search text is a quoted literal with its wildcards escaped.
    details.Edt_Search->setText(QStringLiteral("%"));
    details.applyPeriod(QStringLiteral("今天"));
    QCOMPARE(details.rows().rowCount(), 0);
    // The card of the member on the bill, which finds all lines of that bill.
    details.Edt_Search->setText(QStringLiteral("V1"));
    details.applyPeriod(QStringLiteral("今天"));
    QCOMPARE(details.rows().rowCount(), 3);
    details.applyPeriod(QStringLiteral("昨天"));
    QCOMPARE(details.rows().rowCount(), 0);
    // The periods; "上月" in January is December of the year before.
    using P = QPair<QDate, QDate>;
    // The second date is the first day no longer included, so December 2026 runs from 1 December
    // to 1 January.
    QCOMPARE(TS007::periodOf(QStringLiteral("上月"), QDate(2027, 1, 15)), P(QDate(2026, 12, 1), QDate(2027, 1, 1)));
    // The current month ends with the day after the given one and not with the end of the month.
    QCOMPARE(TS007::periodOf(QStringLiteral("當月"), QDate(2027, 1, 15)), P(QDate(2027, 1, 1), QDate(2027, 1, 16)));
    // 2027 is no leap year, so the day before 1 March is 28 February.
    QCOMPARE(TS007::periodOf(QStringLiteral("昨天"), QDate(2027, 3, 1)), P(QDate(2027, 2, 28), QDate(2027, 3, 1)));
    QCOMPARE(TS007::periodOf(QStringLiteral("本班"), QDate(2027, 3, 1)), P(QDate(2027, 3, 1), QDate(2027, 3, 2)));
    // By its dates the shift is the same as today; what sets it apart is this additional condition
    // on the user given to the constructor.
    QVERIFY(details.detailsSql(QStringLiteral("本班"), QString()).contains(QStringLiteral("(d712.user_id='01')")));
}

void TestPosScreen::deleteOfflineBill()
{
    QString e;
    // Empties both local tables and puts in two bills, the second with two lines, so a deletion
    // can be followed in the header and in the lines. The server keeps its own bills.
    QVERIFY(m_app->global().store().runAtomic(
        QStringLiteral("DELETE FROM D712; DELETE FROM D712A;"
                       "INSERT INTO D712 (NOID, ZD_ID, BDATE, S1) VALUES ('10190000001', '101', '2001-01-01', 5),"
                       "('10190000002', '101', '2001-01-02', 6);"
                       "INSERT INTO D712A (NOID, WL_ID, S0) VALUES ('10190000002', 'A10001', 1), ('10190000002', 'B20002', 1);"),
        &e));
    ftj() = 1;
    // Counts the rows of the second bill in the given table, read from the store and not from the
    // grid.
    auto count = [&](const char *table) {
        ResultSet r;
        m_app->global().store().run(QStringLiteral("SELECT count(*) FROM %1 WHERE NOID='10190000002'").arg(QLatin1String(table)),
                                    &r, nullptr);
        return r.rows.at(0).at(0).toInt();
    };
    TS006 lookup(m_app->global(), m_app->session());
    lookup.show();
    lookup.LoadRecentBills(QString(), QStringLiteral("101"));
    QVERIFY(lookup.Lbl_Delete->isVisible());
    QCOMPARE(lookup.Grid->model()->rowCount(), 2);
    lookup.Grid->selectRow(1);
    // Without the store right: refused, nothing asked.
    m_app->session().rights = QStringLiteral("11111111111111110");
    messages().clear();
    QTest::keyClick(lookup.Grid, Qt::Key_Delete);
    QCOMPARE(lastMessage(), QStringLiteral("您無權使用該功能!"));
    QCOMPARE(count("D712A"), 2);
    // "No" keeps it; "Y" takes the bill and its lines out of the store, and logs it.
    m_app->session().rights = kAllRights;
    nextAnswer() = QLatin1Char('n');
    QTest::keyClick(lookup.Grid, Qt::Key_Delete);
    QCOMPARE(count("D712"), 1);
    QCOMPARE(lookup.Grid->model()->rowCount(), 2);
    nextAnswer() = QLatin1Char('y');
    // The row is not selected again: refusal and "No" must have left the second bill chosen.
    QTest::keyClick(lookup.Grid, Qt::Key_Delete);
    QCOMPARE(count("D712"), 0);
    QCOMPARE(count("D712A"), 0);
    QCOMPARE(lookup.Grid->model()->rowCount(), 1);
    QFile log(posLogPath(m_folder->home()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The log is written in code page 950, so its bytes are converted before the search.
    QVERIFY(fromCp950(log.readAll()).contains(QStringLiteral("10190000002")));
    ftj() = 0;
}

void TestPosScreen::gridSettingsAndSkins()
{
    // A screen above 1024 pixels without the section: the third preset.
    AutoConfigureGrid(m_main->DBGridEh, 1280);
    QCOMPARE(m_main->DBGridEh->columnWidth(1), 123);
    QCOMPARE(m_main->DBGridEh->font().pointSize(), 12);
    TS008 settings;
    // The dialog works on the grid of the screen itself: presets, widths and hidden columns show
    // there at once, as the checks after each step require.
    settings.PrepareGridSettings(m_main->DBGridEh, m_main->Edi_col);
    settings.choosePreset(0);
    QCOMPARE(m_main->DBGridEh->columnWidth(13), 31);
    QCOMPARE(settings.Widths[1]->value(), 75);
    settings.Widths[2]->setValue(90);
    QCOMPARE(m_main->DBGridEh->columnWidth(2), 90);
    settings.Chk_HideTM->setChecked(true);
    QVERIFY(m_main->DBGridEh->isColumnHidden(1));
    QVERIFY(!settings.Widths[1]->isEnabled());
    // Written at close, read at the next start.
    const QString file = settingsPath(m_folder->home());
    writeGridSettings(file, m_main->DBGridEh);
    QTableView other;
    BillGridModel model(m_main->bill());
    // The model comes before the settings: without one a table has no columns that could take a
    // width or be hidden.
    other.setModel(&model);
    readGridSettings(file, &other, 1280);
    QCOMPARE(other.columnWidth(2), 90);
    QVERIFY(other.isColumnHidden(1));
    // The size of the first preset comes from the file. The width of 1280 would give 12 points, so
    // the stored section wins over the automatic choice.
    QCOMPARE(other.font().pointSize(), 9);
    // Column 1 belongs to the grid of the shared form, so it is shown again.
    settings.Chk_HideTM->setChecked(false);
    // A pair chosen in black-and-white is not applied.
    key(Qt::Key_ScrollLock);
    const QColor before = m_main->panelColour();
    settings.choosePair(2);
    QCOMPARE(m_main->panelColour(), before);
    key(Qt::Key_ScrollLock);
    settings.choosePair(2);
    QCOMPARE(m_main->panelColour(), TS008::pairBackground(2));
    QCOMPARE(m_main->highlightColour(), TS008::pairText(2));
    settings.choosePair(0);

    // Skins: F12 goes to the next one and wraps; the index is kept in the second settings file.
    QDir(m_folder->home()).mkpath(QStringLiteral("skin"));
    for (const char *name : {"a.qss", "b.qss"}) {
        // The file object ends with each turn of the loop, which closes the file and writes it out
        // before F12 reads it.
        QFile f(QDir(m_folder->home()).filePath(QStringLiteral("skin/") + QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("QWidget#Pnl_top { background: #") + (name[0] == 'a' ? "112233" : "445566") + "; }");
    }
    key(Qt::Key_F12);
    const QString second = secondIniPath(m_folder->home(), m_app->settings().iniFileName);
    // The default of -1 tells a missing entry from the valid index 0. Counting starts at a.qss
    // with 0, so the first F12 leads to b.qss with 1 and the second wraps back to 0.
    QCOMPARE(IniFile(second).readInteger(QStringLiteral("POS"), QStringLiteral("skinlistindex"), -1), 1);
    QVERIFY(m_main->Pnl_top->styleSheet().contains(QStringLiteral("445566")));
    key(Qt::Key_F12);
    QCOMPARE(IniFile(second).readInteger(QStringLiteral("POS"), QStringLiteral("skinlistindex"), -1), 0);
    QVERIFY(m_main->Pnl_top->styleSheet().contains(QStringLiteral("112233")));
}

// Supplies main() with the application object that widgets need. The class is defined in a source
// file, so its generated meta-object code is included below, after the definition.
QTEST_MAIN(TestPosScreen)
#include "tst_posscreen.moc"
