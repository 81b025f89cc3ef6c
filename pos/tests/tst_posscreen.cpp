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

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace zarvo;
using namespace zarvo::pos;
using namespace postest;

namespace {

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
    QStringList *calls;
    explicit RecordingActions(QStringList *c) : calls(c) {}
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
    void showOnCustomerDisplay(TMainForm &, const QString &kind, const QString &text) override
    {
        *calls << QStringLiteral("display ") + kind + QLatin1Char(' ') + text;
    }
};

} // namespace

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
    void cleanupTestCase();

private:
    void type(const QString &text);
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier);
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
                     "(3, 'B200', '02', 0, 0);")
                     .arg(today)),
             qPrintable(error));
    zarvo::IniFile ini(m_folder->path("ZARVO.DLL"));
    ini.writeString(QStringLiteral("POS"), QStringLiteral("STR1"), QStringLiteral("樣品門市歡迎您!"));
    m_app = std::make_unique<PosApp>(m_folder->home());
    m_main = std::make_unique<TMainForm>(*m_app);
    QVERIFY2(m_app->InitSystem([](int, const QString &) {}, &error), qPrintable(error));
    m_main->runLogin = [](tlogin &dialog) {
        dialog.show();
        dialog.EnsureFormCreated();
        dialog.usercode->setText(QStringLiteral("01"));
        dialog.userpassword->setText(QStringLiteral("pw01"));
        dialog.ClickOk();
        return dialog.result() == QDialog::Accepted;
    };
    QVERIFY(m_main->ShowLogin());
    m_main->setActions(std::make_unique<RecordingActions>(&m_calls));
    m_main->resize(1024, 768);
    m_main->show();
}

void TestPosScreen::cleanupTestCase()
{
    m_main.reset();
    m_app.reset();
}

void TestPosScreen::init()
{
    messages().clear();
    nextAnswer() = QLatin1Char('y');
    m_app->session().rights = kAllRights;
    m_main->resetBill();
    m_main->inputLine()->clear();
    m_main->setHelp(QString());
    m_calls.clear();
    if (!m_main->colourLayout())
        m_main->ToggleColourMode();
}

void TestPosScreen::type(const QString &text)
{
    QTest::keyClicks(m_main->inputLine(), text);
    key(Qt::Key_Return);
}

void TestPosScreen::key(int k, Qt::KeyboardModifiers m)
{
    QTest::keyClick(m_main->inputLine(), Qt::Key(k), m);
}

void TestPosScreen::scanAndTotals()
{
    type(QStringLiteral("A100B1"));
    QCOMPARE(m_main->GridModel->rowCount(), 1);
    QCOMPARE(m_main->inputLine()->text(), QString());
    // The special price of the promotion, in blue in the grid.
    QCOMPARE(m_main->GridModel->index(0, BillGridModel::SMONEY).data().toString(), QStringLiteral("150"));
    QCOMPARE(m_main->LAB_TOL02->text(), QStringLiteral("150"));
    QVERIFY(m_calls.contains(QStringLiteral("display 2 150")));
    type(QStringLiteral("+2"));
    QCOMPARE(m_main->LAB_TOL02->text(), QStringLiteral("300"));
    QCOMPARE(m_main->Lab_sl->text(), QStringLiteral("2"));
    QCOMPARE(m_main->LAB_YH->text(), QStringLiteral("98"));
    // A blank, an apostrophe are not typed; a prefix shows its hint.
    QTest::keyClicks(m_main->inputLine(), QStringLiteral("+"));
    QCOMPARE(m_main->helpText(), QStringLiteral("數量更改，后面輸入數量 "));
    key(Qt::Key_Space);
    QCOMPARE(m_main->inputLine()->text(), QString());
    QTest::keyClicks(m_main->inputLine(), QStringLiteral("no'such"));
    QCOMPARE(m_main->inputLine()->text(), QStringLiteral("nosuch"));
    key(Qt::Key_Return);
    QCOMPARE(m_main->helpText(), QStringLiteral("未檢索到相關的商品信息!"));
    // Enter on an empty line settles through the actions.
    key(Qt::Key_Return);
    QCOMPARE(m_calls.filter(QStringLiteral("settle")).size(), 1);
    QCOMPARE(m_main->helpText(), QStringLiteral("settled"));
}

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
    QFETCH(QString, call);
    type(QStringLiteral("A100B1"));
    m_calls.clear();
    m_app->session().rights = QStringLiteral("10000000000000000");
    this->key(key);
    QCOMPARE(m_main->helpText(), QStringLiteral("您無權使用該功能!"));
    QCOMPARE(m_main->bill().lines.size(), qsizetype(1));
    QVERIFY(!m_main->practiceMode());
    QVERIFY(m_calls.filter(QStringLiteral("settings")).isEmpty() && m_calls.filter(QStringLiteral("drawer")).isEmpty());
    QVERIFY(messages().isEmpty());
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
    QCOMPARE(m_main->bill().current, -1);
    type(QStringLiteral("A100B1"));
    type(QStringLiteral("B200B1"));
    type(QStringLiteral("B200B1"));
    // Two B200 at 299 pass the 300 threshold: the rebate line of 50.
    const int rebate = m_main->bill().indexOf(kRebateGoods);
    QVERIFY(rebate >= 0);
    QCOMPARE(m_main->LAB_TOL02->text(), QStringLiteral("698"));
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
    QTest::keyClicks(m_main->inputLine(), QStringLiteral("B2"));
    QVERIFY(m_main->Pnl_top->isVisible());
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
    QPalette p = m_main->Edi_col->palette();
    p.setColor(QPalette::Base, QColor(0x10, 0x20, 0x30));
    p.setColor(QPalette::Text, QColor(0x40, 0x50, 0x60));
    m_main->Edi_col->setPalette(p);
    m_main->Edi_colChange();
    QCOMPARE(m_main->panelColour(), before);
    key(Qt::Key_ScrollLock);
    QVERIFY(m_main->colourLayout());
    QCOMPARE(m_main->panelColour(), before);
    m_main->Edi_colChange();
    QCOMPARE(m_main->panelColour(), QColor(0x10, 0x20, 0x30));
    QCOMPARE(m_main->highlightColour(), QColor(0x40, 0x50, 0x60));
    // Windows colour numbers carry blue in the high byte.
    QCOMPARE(windowsColour(QStringLiteral("$00C08080")), QColor(0x80, 0x80, 0xC0));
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
    payment.setField(TPaymentModel::Cash, QStringLiteral("200"));
    setSystemLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    m_main->ShowPaymentSummary(QStringLiteral("應  收"), payment);
    setSystemLocale(std::nullopt);
    QVERIFY(m_main->summaryShown());
    // Due, cash and change: five equal rows, the amounts right-aligned to one width.
    QCOMPARE(m_main->LABZ[0]->text(), QStringLiteral("應  收  150"));
    QCOMPARE(m_main->LABZ[5]->text(), QStringLiteral("現  金  200"));
    QCOMPARE(m_main->LABZ[6]->text(), QStringLiteral("找  零   50"));
    QVERIFY(!m_main->PnlRows[1]->isVisible());
    QCOMPARE(m_main->PnlRows[0]->height(), m_main->Panel4->height() / 5);
    QCOMPARE(m_main->Lbl_PA03->text(), QStringLiteral("50"));
    savePicture(*m_main, QStringLiteral("pos_payment_summary.png"));
    // The next key clears it, empties the bill and does nothing else.
    QTest::keyClicks(m_main->inputLine(), QStringLiteral("A"));
    QVERIFY(!m_main->summaryShown());
    QVERIFY(m_main->bill().lines.isEmpty());
    QCOMPARE(m_main->inputLine()->text(), QString());
}

QTEST_MAIN(TestPosScreen)
#include "tst_posscreen.moc"
