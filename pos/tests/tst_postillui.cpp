// The till's devices, settings and settlement behind the cashier screen, offscreen on a
// single-machine installation (the server module in process on a real account set, the real
// local store): driver printing to PDF, the terminal settings dialog, the screen's keys
// (Enter, F9, F10, End) and the shift dialogs. Saves the dialogs as PNG pictures.

#include "posfixture.h"

#include "common/cp950.h"
#include "pos/core/posapp.h"
#include "pos/core/possettings.h"
#include "pos/core/sysglobal.h"
#include "pos/ui/posdialogs.h"
#include "pos/ui/posmainform.h"
#include "pos/ui/receiptprint.h"
#include "pos/ui/tilldialogs.h"
#include "pos/ui/tillservices.h"
#include "pos/ui/ts004.h"
#include "pos/ui/ts010.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace zarvo;
using namespace zarvo::pos;
using namespace postest;

namespace {

// Decodes UTF-8 bytes, so the Chinese texts compared below need the source file saved as UTF-8.
QString u(const char *s) { return QString::fromUtf8(s); }

// grab() renders the widget into a pixmap, so it works on the offscreen platform too. The result
// of save() is not checked: a picture that cannot be written does not fail a test.
void savePicture(QWidget &w, const QString &name)
{
    QString folder = qEnvironmentVariable("ZARVO_TEST_OUTPUT");
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // QPixmap::save does not create folders. mkpath creates missing parents as well and succeeds
    // when the folder is already there.
    QDir().mkpath(folder);
    w.grab().save(QDir(folder).filePath(name), "PNG");
}

// Waits at most 20 seconds and returns standard output only. A program that is not installed gives
// an empty string, which the callers then report as a failed match.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// For printer output, which is compared as text after conversion from code page 950. A file that
// cannot be opened gives an empty string, so a missing receipt shows up as a failed contains().
QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? fromCp950(f.readAll()) : QString();
}

// For display and drawer output, where the exact bytes count, control codes and zero bytes
// included.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs the private slots in the order declared here, with init() before each test. The
// tests share one logged-in till, so a test that changes its hooks or device settings has to put
// them back for those that follow.
class TestPosTillUi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void driverPrintToPdf();
    void settingsPortsAndDefaults();
    void samplesAndSwap();
    void templatesOnTheServer();
    void deviceTests();
    void paymentThroughTs001();
    void screenKeys();
    void shiftDialogs();
    void cleanupTestCase();

private:
    void key(int k);
    // Members are destroyed in reverse order, so the main form goes before the app it refers to,
    // and the folder with their files goes last.
    std::unique_ptr<PosFolder> m_folder;
    std::unique_ptr<PosApp> m_app;
    std::unique_ptr<TMainForm> m_main;
    // Borrowed: setActions() takes ownership, so this pointer is valid only as long as m_main
    // lives.
    TillServices *m_services = nullptr;
    // Messages caught by the showMessage hooks of the till and of the settings dialogs; last() is
    // the newest one.
    QStringList m_shown;
};

void TestPosTillUi::initTestCase()
{
    catchMessages();
    m_folder = std::make_unique<PosFolder>();
    QFile::copy(QStringLiteral(ZARVO_BIN_DIR "/zarvores.dll"), m_folder->path("zarvores.dll"));
    QString error;
    // The account set is made before InitSystem() opens it. TM A100B1 is the code the sale tests
    // type, and PFJ 199 is the price behind the change of 1 from 200 in screenKeys(). The end date
    // is computed by the database, so it lies three days back whatever day the test runs.
    QVERIFY2(m_folder->makeAccountSet(
                 &error,
                 u("UPDATE D1800 SET PFJ=199, PYM='YPSY', CHECK_KC=1 WHERE K_ID='A100';"
                   "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) VALUES ('A10001','A100','01');"
                   "INSERT INTO D1809 (WL_ID, M_INDEX, K_ID, TM) VALUES ('A10001',0,'A100','A100B1');"
                   "INSERT INTO D1802 (WL_ID, CK_ID, K0) VALUES ('A10001','02',50);"
                   "UPDATE SYS_CO SET CK_END_DATE = date('now', 'localtime', '-3 days');")),
             qPrintable(error));
    m_app = std::make_unique<PosApp>(m_folder->home());
    m_main = std::make_unique<TMainForm>(*m_app);
    QVERIFY2(m_app->InitSystem([](int, const QString &) {}, &error), qPrintable(error));
    // Stands in for the modal login: the hook fills in the fields, presses OK and reports the
    // result, so ShowLogin() does not wait for a user.
    m_main->runLogin = [](tlogin &dialog) {
        dialog.show();
        dialog.EnsureFormCreated();
        dialog.usercode->setText(u("01"));
        dialog.userpassword->setText(u("pw01"));
        dialog.ClickOk();
        return dialog.result() == QDialog::Accepted;
    };
    auto services = std::make_unique<TillServices>(*m_main);
    // The raw pointer has to be taken before the move below empties the unique_ptr.
    m_services = services.get();
    m_main->setActions(std::move(services));
    m_services->showMessage = [this](const QString &t, int) { m_shown << t; };
    // The terminal uses shifts: 01 starts one at the log-in.
    m_services->runDialog = [](QDialog &d) {
        // Must be in place before ShowLogin(), which brings up the shift dialog. That dialog alone
        // is confirmed; other dialogs count as cancelled, so an unexpected one cannot block the
        // run.
        if (auto *shift = qobject_cast<TS010 *>(&d)) {
            shift->okClick();
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
    QVERIFY(m_main->ShowLogin());
    QVERIFY(m_services->shift().onShift);
    m_main->resize(1024, 768);
    m_main->show();
}

void TestPosTillUi::cleanupTestCase()
{
    // The form was built with a reference to the app, so it has to go first. m_services dangles
    // from here on.
    m_main.reset();
    m_app.reset();
}

void TestPosTillUi::init()
{
    m_shown.clear();
    // 0 is online. templatesOnTheServer() sets 1, and a failed check there returns before its own
    // reset, so the flag is cleared again here for the next test.
    ftj() = 0;
}

// Keys go to the input line, as a cashier would press them, so F9, F10 and End also have to get
// from that field to the screen's handling.
void TestPosTillUi::key(int k) { QTest::keyClick(m_main->inputLine(), Qt::Key(k)); }

void TestPosTillUi::driverPrintToPdf()
{
    // A separate device object: the settings below are changed in memory only and do not reach the
    // till's own devices.
    PosDevices dev(m_folder->home());
    ReceiptRenderer renderer;
    installReceiptRenderer(dev, renderer);
    const QString pdf = m_folder->file(u("receipt.pdf"));
    dev.settings.printerOn = true;
    dev.settings.driver = true;
    // The printer name is a path ending in .pdf, and the receipt is expected as a file at that
    // path.
    dev.settings.printerName = pdf;
    dev.settings.paperWidth = 80;
    ReceiptArgs a;
    // Two pieces at 99 make 198, the same figure as the total set below.
    a.lines = QVector<ReceiptLine>{{u("6900001"), u("A10001"), u("純棉短袖衫"), u("黑"), u("L"), u("2"),
                                    u("99"), u("198"), u("1"), QString()}};
    a.top = u("樣品服飾旗艦店\r\n[單號]\r\n");
    a.detail = u("[品名      ][數量][   金額]\r\n");
    a.end = u("[合計]\r\n謝謝惠顧\r\n");
    a.total = u("198");
    a.billNo = u("10110000001");
    a.driver = true;
    const Receipt r = dev.PrintReceipt(a);
    QCOMPARE(renderer.prints, 1);
    QVERIFY(QFile::exists(pdf));
    const QString info = run(u("pdfinfo"), {pdf});
    const QRegularExpression size(u("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const auto m = size.match(info);
    QVERIFY2(m.hasMatch(), qPrintable(info));
    // 80 mm = 226.77 points.
    QVERIFY2(qAbs(m.captured(1).toDouble() - 80 * 72 / 25.4) < 0.6, qPrintable(info));
    const QString text = run(u("pdftotext"), {pdf, u("-")});
    QVERIFY2(text.contains(u("純棉短袖")), qPrintable(text));
    QVERIFY(text.contains(u("謝謝惠顧")));
    // The title once, in its own font.
    QCOMPARE(r.title, u("樣品服飾旗艦店"));
    // A title left in the body as well would be found twice.
    QCOMPARE(text.count(u("樣品服飾旗艦店")), 1);
}

void TestPosTillUi::settingsPortsAndDefaults()
{
    // A fresh settings file: the dialog shows 59 mm and the drawer on the display, while the
    // start uses 58 and the printer.
    QTemporaryDir fresh;
    PosDevices dev(fresh.path());
    TS004 d(fresh.path(), m_app->global(), dev);
    d.showMessage = [this](const QString &t, int) { m_shown << t; };
    QCOMPARE(d.cmb6->value(), 59);
    QCOMPARE(d.cmb7->currentIndex(), 0);
    QCOMPARE(d.cmb1->currentText(), u("COM1"));
    QCOMPARE(d.cmb8->currentText(), u("2,77"));
    QVERIFY(d.CHK31->isChecked());
    // Read before anything is saved, so these are the reader's own defaults for an empty folder.
    const PosSettings start = readPosSettings(fresh.path());
    QCOMPARE(start.paperWidth, 58);
    QCOMPARE(start.drawerMode, 1);

    // Printer and display both on COM1: refused with raw printing, accepted with the driver.
    d.CHK1->setChecked(true);
    d.CHK2->setChecked(true);
    d.cmb3->setCurrentText(u("COM1"));
    d.MINKEY->setCurrentIndex(3);
    QVERIFY(!d.btn_okClick());
    QCOMPARE(m_shown.last(), u("打印機端口不能和顧顯的端口相同:COM1"));
    // A refusal must not reach the disk: either the file was not created at all or it still reads
    // as printer off.
    QVERIFY(!QFile::exists(QDir(fresh.path()).filePath(u("ZARVO.DLL")))
            || !readPosSettings(fresh.path()).printerOn);
    // Both ports stay on COM1; only the print mode changes between the refused and the accepted
    // OK.
    d.CHK32->setChecked(true);
    d.MemoTop->setPlainText(u("店名\n[單號]"));
    QVERIFY(d.btn_okClick());
    // Taken at once by the receipt engine and the device globals; files and keys written.
    QCOMPARE(dev.templateTop, u("店名\r\n[單號]"));
    QVERIFY(dev.settings.driver && dev.settings.printerOn && dev.settings.displayOn);
    QCOMPARE(readTemplateFile(fresh.path(), u("POSTOP")), u("店名\r\n[單號]"));
    const PosSettings after = readPosSettings(fresh.path());
    // The saved 59 and 0 now replace the defaults 58 and 1 read from the same folder above.
    QCOMPARE(after.paperWidth, 59);
    QCOMPARE(after.drawerMode, 0);
    // MINKEY 3 is F3 at the next start.
    QCOMPARE(after.hotKey, 3);
    QCOMPARE(hotKeyOf(after.hotKey), int(Qt::Key_F3));
    QCOMPARE(after.fontTitle, 12);
    savePicture(d, u("pos_terminal_settings.png"));
}

void TestPosTillUi::samplesAndSwap()
{
    QTemporaryDir dir;
    PosDevices dev(dir.path());
    TS004 d(dir.path(), m_app->global(), dev);
    QCOMPARE(sampleTemplateLines().size(), 90);
    // Sample 6 with the driver: 80 mm and the member lines after the footer's first line.
    d.CHK32->setChecked(true);
    // The hook gets the sample names and returns an index from 0, so 5 is sample 6. With any other
    // number of samples it returns -1 and the width check below fails.
    d.pickSample = [](const QStringList &samples) {
        return samples.size() == 6 ? 5 : -1;
    };
    d.chooseSample();
    QCOMPARE(d.cmb6->value(), 80);
    const QStringList footer = d.MemoEnd->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(footer.at(0), QString(40, QLatin1Char('-')));
    QCOMPARE(footer.mid(2, 3), (QStringList{u("[會員卡]"), u("[本單積分]"), u("[累計積分]")}));
    // A trailing line break would add an empty line to the header.
    QVERIFY(!d.MemoTop->toPlainText().endsWith(QLatin1Char('\n')));
    // Sample 1 raw: 48 mm, one detail line, no member lines.
    d.CHK31->setChecked(true);
    d.applySample(0);
    QCOMPARE(d.cmb6->value(), 48);
    QCOMPARE(d.MemoDetail->toPlainText().count(QLatin1Char('\n')), 0);
    QVERIFY(!d.MemoEnd->toPlainText().contains(u("[會員卡]")));
    // Two detail lines swap; one does not.
    d.applySample(1);
    const QString two = d.MemoDetail->toPlainText();
    d.swapDetail();
    // With "A\nB" in the memo, section 1 is B and section 0 is A, so "B\nA" is expected, without a
    // trailing break.
    QCOMPARE(d.MemoDetail->toPlainText(),
             two.section(QLatin1Char('\n'), 1, 1) + u("\n") + two.section(QLatin1Char('\n'), 0, 0));
    d.applySample(0);
    const QString one = d.MemoDetail->toPlainText();
    d.swapDetail();
    QCOMPARE(d.MemoDetail->toPlainText(), one);
    // The logo chooser: a file that does not load leaves the preview.
    QImage img(150, 60, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString png = dir.filePath(u("logo.png"));
    QVERIFY(img.save(png));
    d.chooseLogo(png);
    QCOMPARE(d.LOGO->text(), png);
    QVERIFY(!d.LogoPreview->pixmap().isNull());
    // The preview must still hold the red picture loaded just before.
    d.chooseLogo(dir.filePath(u("missing.png")));
    QVERIFY(!d.LogoPreview->pixmap().isNull());
    // Digits only in the baud, cut, drawer and hot key fields.
    d.cmb2->setCurrentText(QString());
    // Typed key by key, because text set from code does not pass through input filtering. The a
    // and the x are dropped, which leaves 9600.
    QTest::keyClicks(d.cmb2->lineEdit(), u("96a0x0"));
    QCOMPARE(d.cmb2->currentText(), u("9600"));
}

void TestPosTillUi::templatesOnTheServer()
{
    PosDevices dev(m_folder->home());
    TS004 d(m_folder->home(), m_app->global(), dev);
    d.showMessage = [this](const QString &t, int) { m_shown << t; };
    // Sets the terminal whose row is written, 101, with no receipt rows from the screen.
    d.OpenTerminalSettings(u("101"), {});
    // The apostrophes here and in the detail text would end an SQL string if they were passed on
    // unescaped; both have to come back unchanged.
    d.MemoTop->setPlainText(u("O'Neil 的店\n[單號]"));
    d.MemoDetail->setPlainText(u("[品名  ]'[金額]"));
    d.cmb6->setValue(80);
    d.saveToServer();
    QCOMPARE(d.lastSaveAnswer, u("Y"));
    QCOMPARE(m_shown.last(), u("模板保存成功!"));
    Dataset row;
    // Reads the table directly, so the check does not depend on the dialog's own loading code.
    QVERIFY(m_app->global().OpenDualSql(row, u("SELECT POSTOP, POSDE, POSSIZE, POSFont1 FROM D701 "
                                               "WHERE ZD_ID = '101'"),
                                        false));
    QCOMPARE(row.value(0, 0).toString(), u("O'Neil 的店\r\n[單號]"));
    QCOMPARE(row.value(0, 1).toString(), u("[品名  ]'[金額]"));
    QCOMPARE(row.value(0, 2).toString(), u("80"));

    // Another terminal's templates come back into the memos.
    TS004 other(m_folder->home(), m_app->global(), dev);
    // Column 0 holds the terminal number. The hook returns the row index of 101, or -1 when it is
    // not listed.
    other.pickTerminal = [](const Dataset &rows) {
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.value(r, 0).toString() == QLatin1String("101"))
                return r;
        return -1;
    };
    other.fromOtherTerminal();
    QCOMPARE(other.MemoTop->toPlainText(), u("O'Neil 的店\n[單號]"));
    QCOMPARE(other.cmb6->value(), 80);

    // Offline both are refused and nothing is written.
    ftj() = 1;
    d.MemoTop->setPlainText(u("changed"));
    d.saveToServer();
    QCOMPARE(m_shown.last(), u("系統為離線狀態不可使用該功能!"));
    other.fromOtherTerminal();
    QCOMPARE(m_shown.last(), u("系統為離線狀態不可使用該功能!"));
    // Back online before the row is read, so this check runs in the same state as the first one.
    ftj() = 0;
    QVERIFY(m_app->global().OpenDualSql(row, u("SELECT POSTOP FROM D701 WHERE ZD_ID = '101'"), false));
    QCOMPARE(row.value(0, 0).toString(), u("O'Neil 的店\r\n[單號]"));
}

void TestPosTillUi::deviceTests()
{
    PosDevices dev(m_folder->home());
    ReceiptRenderer renderer;
    installReceiptRenderer(dev, renderer);
    // Shows the preview just long enough for the picture, then accepts it without waiting for a
    // user.
    renderer.runDialog = [](QDialog &d) {
        d.show();
        savePicture(d, u("pos_receipt_preview.png"));
        return int(QDialog::Accepted);
    };
    TS004 d(m_folder->home(), m_app->global(), dev);
    d.showMessage = [this](const QString &t, int) { m_shown << t; };
    d.applySample(2);
    // Preview with the fixed sample lines: the raw text with its ruler; nothing printed.
    d.deviceTest(2);
    QCOMPARE(renderer.previews, 1);
    QVERIFY(renderer.lastPreviewText.contains(u("12345678901234567890123456789012345678901234567890")));
    QVERIFY(renderer.lastPreviewText.contains(u("單號:XXXXXXXXXXX")));
    QVERIFY(renderer.lastPreviewText.contains(u("牛仔長褲")));
    QCOMPARE(renderer.lastTitle, u("小票預覽59mm"));
    // The screen's rows replace the sample.
    d.OpenTerminalSettings(u("101"), {{u("1"), u("X1"), u("自帶行"), u("黑"), u("M"), u("1"), u("5"),
                                       u("5"), u("1"), QString()}});
    d.deviceTest(2);
    QVERIFY(renderer.lastPreviewText.contains(u("自帶行")));
    QVERIFY(!renderer.lastPreviewText.contains(u("牛仔長褲")));

    // Display and drawer tests on files, with the dialog's values (not saved).
    const QString display = m_folder->file(u("display.bin"));
    // A file path in place of a port name lets the test read back exactly what the device would
    // receive.
    d.cmb3->setCurrentText(display);
    d.deviceTest(3);
    QCOMPARE(fileBytes(display), displayBytes(u("4"), u("888888.88")));
    d.cmb8->setCurrentText(u("27,112,0,60,255"));
    d.deviceTest(4);
    // The decimal list becomes one byte per number: 27 is 1B, 112 is 70, 60 is 3C and 255 is FF.
    // The length 5 is given because the literal would otherwise stop at the zero byte. An exact
    // match also means the display test's bytes were replaced, not appended to.
    QCOMPARE(fileBytes(display), QByteArray("\x1B\x70\x00\x3C\xFF", 5));
    QVERIFY(!dev.settings.displayOn);
    // A serial port that does not exist stops the test with its message.
    d.cmb3->setCurrentText(u("COM6"));
    zarvo::IniFile ini(settingsPath(m_folder->home()));
    // POSPORTS maps a COM name to a path. The folders in this one do not exist, so opening it
    // fails on any machine.
    ini.writeString(u("POSPORTS"), u("COM6"), m_folder->file(u("no/such/tty")));
    d.deviceTest(3);
    QCOMPARE(m_shown.last(), u("初始化 顧顯端口:【COM6】失敗!請確認本機是否配備此端口"));
}

void TestPosTillUi::paymentThroughTs001()
{
    // The settlement's default payment dialog is the screen's TS001.
    int shown = 0;
    // Captures the local counter by reference, so the hook must be replaced before this function
    // returns; the last line does that.
    m_services->runDialog = [&](QDialog &dialog) {
        auto *pay = qobject_cast<TS001 *>(&dialog);
        if (!pay)
            return int(QDialog::Rejected);
        ++shown;
        pay->payment().setField(TPaymentModel::StoredValue, u("0"));
        // The amount due is read after the stored value is set to 0, so cash covers all that is
        // then left to pay.
        pay->payment().setField(TPaymentModel::Cash, pay->payment().dueText().trimmed());
        return int(pay->payment().enter() ? QDialog::Accepted : QDialog::Rejected);
    };
    QTest::keyClicks(m_main->inputLine(), u("A100B1"));
    key(Qt::Key_Return);
    // Taken before the settlement, because the screen moves on to a new number once a bill is
    // saved.
    const QString noid = m_main->billNumber();
    // The first Enter added the typed code to the bill; this one, with no new code typed, starts
    // the settlement.
    key(Qt::Key_Return);
    QCOMPARE(shown, 1);
    QCOMPARE(m_services->lastBillNo, noid);
    // Clears the settled bill from the screen, so that the next test starts with no lines.
    key(Qt::Key_Escape);
    QVERIFY(m_main->bill().lines.isEmpty());
    m_services->runDialog = [](QDialog &) { return int(QDialog::Rejected); };
}

void TestPosTillUi::screenKeys()
{
    // Both ports are files again, so the receipt and the display output can be read back.
    const QString printer = m_folder->file(u("printer.txt"));
    const QString display = m_folder->file(u("screen-display.bin"));
    // F10: the settings dialog; OK hands the devices and templates to the till at once.
    m_services->runDialog = [&](QDialog &dialog) {
        auto *d = qobject_cast<TS004 *>(&dialog);
        if (!d)
            return int(QDialog::Rejected);
        d->CHK1->setChecked(true);
        d->cmb1->setCurrentText(printer);
        d->CHK2->setChecked(true);
        d->cmb3->setCurrentText(display);
        d->CHK3->setChecked(true);
        d->cmb7->setCurrentIndex(0);
        d->cmb8->setCurrentText(u("7"));
        d->NUM1->setValue(0.1);
        d->MemoTop->setPlainText(u("樣品門市\n[單號]"));
        d->MemoDetail->setPlainText(u("[品名    ][數量][   金額]\n"));
        d->MemoEnd->setPlainText(u("[合計]\n[找零]"));
        d->btn_okClick();
        // Returns the dialog's own result, so an OK refused by btn_okClick() is not passed off as
        // accepted.
        return d->result();
    };
    key(Qt::Key_F10);
    QVERIFY(m_services->devices().settings.printerOn);
    QCOMPARE(m_services->devices().templateEnd, u("[合計]\r\n[找零]"));

    // End: the drawer on the display's port.
    key(Qt::Key_End);
    // The drawer code "7" typed in the dialog is sent as the single byte 07.
    QCOMPARE(fileBytes(display), QByteArray("\x07"));

    // A sale through Enter: saved in the account set, change on the display, receipt printed.
    m_main->setPrintEnabled(true);
    // Replaces the payment step itself, so TS001 is not shown here. Cash of 200 against a price of
    // 199 leaves change of 1, which is checked below in S7, on the display and on the receipt.
    m_services->runPayment = [](TPaymentModel &p) {
        p.setField(TPaymentModel::StoredValue, u("0"));
        p.setField(TPaymentModel::Cash, u("200"));
        return p.enter();
    };
    QTest::keyClicks(m_main->inputLine(), u("A100B1"));
    key(Qt::Key_Return);
    QCOMPARE(m_main->bill().lines.size(), qsizetype(1));
    const QString noid = m_main->billNumber();
    key(Qt::Key_Return);
    // On failure the caught messages and the help line are printed, as they may tell why the bill
    // was not saved.
    QVERIFY2(m_services->lastBillNo == noid, qPrintable(m_shown.join(u("|")) + m_main->helpText()));
    Dataset saved;
    QVERIFY(m_app->global().OpenDualSql(saved, u("SELECT S1, S6, S7 FROM D712 WHERE NOID = '") + noid + u("'"), false));
    QCOMPARE(saved.rowCount(), 1);
    QCOMPARE(Decimal::fromVariant(saved.value(0, 2)).toString(), u("1"));
    QCOMPARE(fileBytes(display), displayBytes(u("4"), u("1")));
    const QString receipt = fileText(printer);
    QVERIFY2(receipt.contains(u("單號:") + noid), qPrintable(receipt));
    QVERIFY(receipt.contains(u("找零:      1.0")));
    QVERIFY(m_main->billNumber() != noid);

    // F9: the last bill again, from the account set.
    QFile::remove(printer);
    key(Qt::Key_Escape);
    key(Qt::Key_F9);
    QVERIFY2(fileText(printer).contains(u("樣品上衣")), qPrintable(fileText(printer) + m_main->helpText()));
    m_main->setPrintEnabled(false);
    // Switches the devices off in memory, so later tests no longer write to these files. The hook
    // below is replaced as well, because it refers to local variables of this test.
    m_services->devices().settings.printerOn = false;
    m_services->devices().settings.displayOn = false;
    m_services->devices().settings.drawerOn = false;
    m_services->runDialog = [](QDialog &) { return int(QDialog::Rejected); };
}

void TestPosTillUi::shiftDialogs()
{
    ShiftRow row;
    row.terminal = u("101");
    row.user = u("01");
    row.classId = u("2");
    row.start = u("2026-12-22 08:00:00");
    row.startAmount = Decimal::fromInt(200);
    row.bills = 3;
    row.quantity = 5;
    row.s[0] = Decimal::fromInt(950);
    // Cash at hand-over is the start amount plus s[5] less s[6]: 200 + 1000 - 50 = 1150.00. From
    // 08:00 to 16:30 the elapsed time is 08:30.
    row.s[5] = Decimal::fromInt(1000);
    row.s[6] = Decimal::fromInt(50);
    TShift &shift = m_services->shift();
    ShiftDialog start;
    start.PrepareShiftStart(u("01"), u("101"), u("2026-12-22 08:00:00"));
    TS010 a(start, shift);
    a.resize(560, 560);
    a.show();
    QVERIFY(a.StartAmount->isEnabled());
    a.StartAmount->setText(u("200"));
    a.ShiftChoice->setCurrentIndex(1);
    savePicture(a, u("pos_shift_start.png"));
    a.okClick();
    // The dialog writes its fields back into the ShiftDialog it was given, which therefore has to
    // outlive it.
    QCOMPARE(start.startAmount, u("200"));
    QCOMPARE(start.shiftIndex, 1);

    ShiftDialog hand;
    hand.PrepareHandOver(row, u("2026-12-22 16:30:00"));
    QCOMPARE(hand.handOverCash, u("1150.00"));
    QCOMPARE(hand.elapsed, u("08:30"));
    TS010 b(hand, shift);
    b.resize(560, 640);
    b.show();
    // At hand-over the start amount and the shift are already fixed, so both fields are locked,
    // unlike at the start of a shift.
    QVERIFY(!b.StartAmount->isEnabled() && !b.ShiftChoice->isEnabled());
    savePicture(b, u("pos_shift_handover.png"));
    // The local list closes with OK and gives the OK button back.
    int listed = -1;
    b.runDialog = [&](QDialog &d) {
        listed = static_cast<TS010_1 &>(d).rows;
        return int(QDialog::Accepted);
    };
    b.showShiftList();
    QVERIFY(listed >= 0);
    QVERIFY(b.btn_ok->isEnabled());
}

// Creates the QApplication that widgets need. The .moc include after it is required because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestPosTillUi)
#include "tst_postillui.moc"
