/*
 * Carries out what the cashier screen asks of the till: settling, topping up, reprinting, terminal
 * settings, hand-over and synchronising. The settlement, the shift and the dialogs all work with
 * one set of devices and one bill numbering, which the constructor sets up together with the hooks
 * and the device ports. After each log-in afterLogin() gives the numbering its terminal, loads it
 * and shows the number. Dialogs opened here for an answer go through exec(), so a caller can
 * answer them by setting runDialog.
 */
#include "tillservices.h"

#include "posmainform.h"
#include "tilldialogs.h"
#include "ts004.h"
#include "ts005.h"
#include "ts010.h"

#include "pos/core/posapp.h"
#include "pos/core/sync.h"
#include "pos/core/sysglobal.h"

#include "common/dispinfo.h"
#include "common/sqlliteral.h"
#include "platform/kemo/dataset.h"
#include "platform/kemo/globals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace zarvo::pos {

namespace {

// The joins are LEFT joins, so a line whose item or colour is not on file still comes back, with a
// fixed name for Z, ZZZZZ and ZZZZC and a blank one otherwise. SL adds S0 to S9 into one quantity.
// The colour table is a parameter because billLines() uses VD1005 locally and D1005 on the server.
QString billLinesSql(const QString &noid, const QString &colours)
{
    // The two-argument arg() fills both markers in one pass, so a percent sign inside the bill
    // number is not taken for a marker.
    return QStringLiteral(
               "SELECT A.WL_ID, coalesce(K.WL_NAME, CASE A.WL_ID WHEN 'Z' THEN '【積分換購】' "
               "WHEN 'ZZZZZ' THEN '【滿額折現金】' WHEN 'ZZZZC' THEN '【儲值卡充值】' ELSE '' END) "
               "AS WL_NAME, coalesce(C.COL_NAME, '') AS DW_NAME, "
               "A.S0 + A.S1 + A.S2 + A.S3 + A.S4 + A.S5 + A.S6 + A.S7 + A.S8 + A.S9 AS SL, "
               "A.SJ, A.SMONEY, A.ZK, coalesce(A.NOTE, '') AS NOTE FROM D712A A "
               "LEFT JOIN D1801 W ON W.WL_ID = A.WL_ID LEFT JOIN D1800 K ON K.K_ID = W.K_ID "
               "LEFT JOIN %1 C ON C.COL_ID = W.COL_ID WHERE A.NOID = %2")
        .arg(colours, quoted(noid));
}

} // namespace

// The shift and the settlement are handed m_devices and m_numbers, which are declared before them
// and so are destroyed after them. The lambdas capture this and look at runDialog and showMessage
// when called, so a hook set after construction still takes effect.
TillServices::TillServices(TMainForm &screen)
    : m_screen(screen), m_app(screen.app()), m_devices(screen.app().programFolder()),
      m_numbers(screen.app().global(), screen.app().programFolder())
{
    // Must stand before openDevicePorts() below, which needs to know the devices that are switched
    // on.
    m_devices.settings = DeviceSettings::fromSettings(m_app.settings());
    // The screen's payment dialog on the figures the settlement prepared.
    runPayment = [this](TPaymentModel &model) {
        // The dialog has a payment model of its own. It is filled from the caller's model and
        // copied back only after OK, so a cancelled payment leaves the caller's figures as they
        // were.
        TS001 d(m_app.programFolder(), &m_screen);
        d.payment().decimals = model.decimals;
        // The member's balance counts only when the stored-value tender is on offer; otherwise the
        // dialog is given 0.
        const bool storedValue = model.isVisible(TPaymentModel::StoredValue);
        d.PreparePayment(model.dueText().trimmed(),
                         storedValue ? m_screen.bill().memberStored.toString() : QStringLiteral("0"),
                         model.isVisible(TPaymentModel::Rounding), model.isVisible(TPaymentModel::Voucher),
                         storedValue, model.isVisible(TPaymentModel::BankCard), !m_screen.colourLayout(),
                         model.editable(), !TFrm_Sys_Global::isOffline());
        if (exec(d) != QDialog::Accepted)
            return false;
        model = d.payment();
        return true;
    };
    installReceiptRenderer(m_devices, m_renderer);
    m_renderer.runDialog = [this](QDialog &d) { return exec(d); };
    loadTemplates(m_devices, m_app.programFolder());
    // The devices switched on have their ports opened now and closed at the end.
    m_devices.openDevicePorts();
    m_shift = std::make_unique<TShift>(m_app.session(), m_app.global(), m_devices, m_numbers);
    m_shift->showMessage = [this](const QString &t, int k) {
        if (showMessage)
            showMessage(t, k);
        else
            DISPINFO(t, k);
    };
    // The hand-over dialog sends its own inner dialogs back through exec(), so one runDialog hook
    // answers both levels.
    m_shift->runDialog = [this](ShiftDialog &fields) {
        TS010 d(fields, *m_shift, &m_screen);
        d.runDialog = [this](QDialog &inner) { return exec(inner); };
        return exec(d) == QDialog::Accepted;
    };
}

TillServices::~TillServices() = default;

int TillServices::exec(QDialog &d) { return runDialog ? runDialog(d) : d.exec(); }

// The order matters: the numbering gets its terminal before load(), and the number is shown only
// after the server had its chance to raise it. The server is asked only when on line and g_net()
// is false. The answer is the status text of the shift check, not the outcome of the
// synchronisation that may follow.
QString TillServices::afterLogin()
{
    m_numbers.terminal = m_app.session().terminalId;
    m_numbers.load();
    if (!TFrm_Sys_Global::isOffline() && !g_net())
        m_numbers.raiseFromServer();
    m_devices.offline = TFrm_Sys_Global::isOffline();
    m_screen.showBillNumber(m_numbers.billNo());
    QString status;
    m_shift->CheckShift(G_UserId().get(), &status);
    // Off shift the caption is blanked; when the session has no shifts the label is left alone.
    if (m_app.session().shiftEnabled)
        m_screen.Lbl_Shift->setText(m_shift->onShift ? m_shift->shiftCaption : QString());
    // The automatic pass of a network installation after an online log-in.
    if (!g_net() && !TFrm_Sys_Global::isOffline() && m_app.session().offlineAllowed
        && m_app.settings().syncAtStart)
        runSync(m_screen, false);
    return status;
}

QString TillServices::loggedIn(TMainForm &) { return afterLogin(); }

// The object is made once, on the first call, for the bill of that screen. The switches below are
// set again on each call, because practice mode, printing, the shift and the settings can change
// between two bills.
TSettlement &TillServices::settlement(TMainForm &screen)
{
    if (!m_settle) {
        m_settle = std::make_unique<TSettlement>(screen.bill(), m_app.session(), m_app.global(),
                                                 m_devices, m_numbers);
        m_settle->showMessage = [this](const QString &t, int k) {
            if (showMessage)
                showMessage(t, k);
            else
                DISPINFO(t, k);
        };
        // Waits without freezing the window: pending events are handled in passes of at most 20 ms
        // until the time is up. Keys and clicks are handled too, so settle() and topUp() mark the
        // whole time with savingBusy.
        m_settle->wait = [](int ms) {
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < ms)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        };
    }
    const PosSettings &s = m_app.settings();
    TSettlement &z = *m_settle;
    z.practice = screen.practiceMode();
    // True outright when the session has no shifts; otherwise it follows onShift.
    z.shiftUserOk = !m_app.session().shiftEnabled || m_shift->onShift;
    z.printEnabled = screen.printEnabled();
    z.blackWhite = !screen.colourLayout();
    z.singleMachine = g_net();
    z.userId = G_UserId().get();
    z.tenderRounding = s.tenderRounding;
    z.tenderVoucher = s.tenderVoucher;
    z.tenderStoredValue = s.tenderStoredValue;
    z.tenderBankCard = s.tenderBankCard;
    z.amountDecimals = s.amountDecimals;
    z.runPayment = runPayment;
    z.helpLine = [&screen](const QString &t) { screen.setHelp(t); };
    m_devices.offline = TFrm_Sys_Global::isOffline();
    return z;
}

// A refusal gives back its message. Any other outcome that is neither Saved nor Practice gives an
// empty text and goes no further, so the summary below shows only for a completed settlement.
QString TillServices::settle(TMainForm &screen)
{
    TSettlement &z = settlement(screen);
    screen.savingBusy = true;
    const SettleResult r = z.bsBtn01Click();
    screen.savingBusy = false;
    if (r.state == SettleResult::Refused)
        return r.message;
    if (r.state != SettleResult::Saved && r.state != SettleResult::Practice)
        return {};
    lastBillNo = r.billNo;
    // A throwaway model, used only for display. The figures go by position: 0 amount due, 1
    // rounding, 2 voucher, 3 stored value, 4 bank card, 5 cash. value() gives an empty text when
    // the list is shorter, where at() would fail.
    TPaymentModel shown;
    shown.decimals = z.amountDecimals;
    shown.PreparePayment(r.figures.value(0), QStringLiteral("0"), true, true, true, true, true, false);
    shown.setField(TPaymentModel::Rounding, r.figures.value(1));
    shown.setField(TPaymentModel::Voucher, r.figures.value(2));
    shown.setField(TPaymentModel::StoredValue, r.figures.value(3));
    shown.setField(TPaymentModel::BankCard, r.figures.value(4));
    shown.setField(TPaymentModel::Cash, r.figures.value(5));
    screen.ShowPaymentSummary(QStringLiteral("應  收"), shown);
    screen.showLastBill(r.figures.value(0), r.figures.value(5), r.figures.value(6));
    // The bill stays under the summary until the next key clears it.
    screen.showBillNumber(m_numbers.billNo());
    return {};
}

// The bill and its totals are redrawn whatever the outcome; the summary and the new bill number
// follow only for a saved top-up.
QString TillServices::topUp(TMainForm &screen)
{
    TSettlement &z = settlement(screen);
    screen.savingBusy = true;
    const SettleResult r = z.TopUp();
    screen.savingBusy = false;
    screen.refreshBill();
    screen.RefreshTotals();
    if (r.state == SettleResult::Saved) {
        TPaymentModel shown;
        shown.PreparePayment(r.figures.value(0), QStringLiteral("0"), true, false, false, true,
                             true, false);
        shown.setField(TPaymentModel::Cash, r.figures.value(5));
        screen.ShowPaymentSummary(QStringLiteral("充  值"), shown);
        screen.showBillNumber(m_numbers.billNo());
    }
    return {};
}

// HandOver() is told whether the bill has no lines. Done clears the shift label and logs the
// cashier off, through logOff if it is set. NotHandedOver puts the label back in step with the
// shift; other results leave it as it was.
QString TillServices::handOver(TMainForm &screen)
{
    QString message;
    const TShift::HandOverResult r =
        m_shift->HandOver(G_UserId().get(), screen.bill().lines.isEmpty(), &message);
    m_shift->printEnabled = screen.printEnabled();
    if (r == TShift::Done) {
        screen.Lbl_Shift->clear();
        if (logOff)
            logOff();
        else
            screen.logOut();
        return {};
    }
    if (r == TShift::NotHandedOver)
        screen.Lbl_Shift->setText(m_shift->onShift ? m_shift->shiftCaption : QString());
    return {};
}

// The code picks the main sentence, and the summary is added only on success. Bills set aside are
// listed whatever the code, so a successful pass can still report bills that did not go up.
QString TillServices::syncText(const SyncResult &r)
{
    QString text;
    if (r.code == SyncResult::DownloadFailed)
        text = QStringLiteral("與服務器同步數據錯誤!您將不能使用離線系統!");
    else if (r.code == SyncResult::UploadFailed)
        text = QStringLiteral("離線數據上傳錯誤!");
    else
        text = QStringLiteral("成功與服務器同步數據!") + r.summary;
    if (!r.setAside.isEmpty())
        text += QStringLiteral("\r\n未能上傳的單據:\r\n") + r.setAside.join(QStringLiteral("\r\n"));
    return text;
}

// An interactive pass waits for the cashier's answer; otherwise the dialog is shown, run and
// closed at once. Choosing offline work returns before any number is touched, with a text for the
// caller. After a pass the numbers are raised first, then shown, and the outcome is announced
// last.
QString TillServices::runSync(TMainForm &screen, bool interactive)
{
    TSyncPass pass(m_app.global(), m_app.programFolder());
    pass.warehouse = m_app.session().warehouseId;
    pass.terminal = m_app.session().terminalId;
    pass.keepDaysShifts = m_app.settings().keepDaysHandOver;
    pass.keepDaysBills = m_app.settings().keepDaysBills;
    TS005 d(pass, &screen);
    d.showMessage = showMessage;
    int answer = QDialog::Rejected;
    bool ran = false;
    if (interactive) {
        d.RunSync(true);
        answer = exec(d);
        ran = !d.Traffic->text().isEmpty();   // the pass ran at least once
    } else {
        d.show();
        d.RunSync(false);
        ran = true;
        d.close();
    }
    if (answer == kWorkOffline) {
        m_app.global().setOffline(true);
        return QStringLiteral("系統已切換成離線使用!");
    }
    // An interactive dialog left without traffic text ran no pass, so there is nothing to renumber
    // or report.
    if (!ran)
        return {};
    // A failed upload can leave bills here that the server lacks, so its numbers are not asked for
    // then. The local store is used after every pass.
    if (d.result.code != SyncResult::UploadFailed)
        m_numbers.raiseFromServer();
    m_numbers.raiseFromLocal();
    screen.showBillNumber(m_numbers.billNo());
    const QString text = syncText(d.result);
    if (showMessage)
        showMessage(text, 5);
    else
        DISPINFO(text, 5);
    return {};
}

QString TillServices::synchronise(TMainForm &screen) { return runSync(screen, true); }

// The head decides the store: if it is found locally the lines are read locally too, otherwise
// both go through OpenDualSql(). The caller's variables change only once both reads have worked,
// so on false they are as they were. None of the pointers may be null.
bool TillServices::billLines(const QString &noid, QVector<ReceiptLine> *lines,
                             QStringList *figures, QString *date, QString *cashier)
{
    TFrm_Sys_Global &g = m_app.global();
    Dataset head;
    const QString headSql =
        QStringLiteral("SELECT S1, S2, S3, S4, S5, S6, S7, BDATE, USER_ID FROM D712 WHERE NOID = ")
        + quoted(noid);
    // A bill saved offline is read here; any other from the server.
    bool local = g.openLocal(head, headSql) && head.rowCount() > 0;
    if (!local && !(g.OpenDualSql(head, headSql, false) && head.rowCount() > 0))
        return false;
    Dataset rows;
    const QString server = billLinesSql(noid, QStringLiteral("D1005"));
    const QString localSql = billLinesSql(noid, QStringLiteral("VD1005"));
    if (!(local ? g.openLocal(rows, localSql) : g.OpenDualSql(rows, server, false, {}, localSql)))
        return false;
    figures->clear();
    // S1 to S7 go out as positions 0 to 6 and printBill() reads them by these positions, so the
    // SELECT list, this loop and printBill() must change together.
    for (int i = 0; i < 7; ++i)
        *figures << Decimal::fromVariant(head.value(0, i)).toString();
    *date = head.value(0, 7).toString();
    *cashier = head.value(0, 8).toString();
    lines->clear();
    for (int r = 0; r < rows.rowCount(); ++r) {
        // tm and wlGg are not in the query and are not set here, unlike in the rows that
        // terminalSettings() builds.
        ReceiptLine l;
        l.wlId = rows.value(r, 0).toString();
        l.wlName = rows.value(r, 1).toString();
        l.dwName = rows.value(r, 2).toString();
        l.sl = rows.value(r, 3).toString();
        l.sj = Decimal::fromVariant(rows.value(r, 4)).toString();
        l.smoney = Decimal::fromVariant(rows.value(r, 5)).toString();
        l.zk = Decimal::fromVariant(rows.value(r, 6)).toString();
        l.note = rows.value(r, 7).toString();
        lines->append(l);
    }
    return true;
}

// A bill that cannot be read gives the same message as one that does not exist. f has seven
// entries whenever billLines() succeeds, so the at() calls stay in range.
QString TillServices::printBill(const QString &noid, bool preview)
{
    QVector<ReceiptLine> lines;
    QStringList f;
    QString date, cashier;
    if (!billLines(noid, &lines, &f, &date, &cashier))
        return QStringLiteral("未找到單據:") + noid;
    ReceiptArgs a;
    a.lines = lines;
    a.total = f.at(0);
    a.rounding = f.at(1);
    a.voucher = f.at(2);
    a.storedValue = f.at(3);
    a.bankCard = f.at(4);
    a.cash = f.at(5);
    a.change = f.at(6);
    a.top = m_devices.templateTop;
    a.end = m_devices.templateEnd;
    a.detail = m_devices.templateDetail;
    a.billNo = noid;
    a.date = date;
    a.terminal = m_app.session().terminalId;
    a.cashier = cashier;
    a.port = m_devices.settings.printerPort;
    a.driver = m_devices.settings.driver;
    a.preview = preview;
    a.decimals = m_devices.settings.decimals;
    m_devices.offline = TFrm_Sys_Global::isOffline();
    m_devices.PrintReceipt(a);
    return {};
}

// With no last bill remembered, the number is the terminal followed by the one before the next
// number, without leading zeros: terminal 01 and next 58 give 0157.
QString TillServices::reprintLastBill(TMainForm &)
{
    const QString noid = !lastBillNo.isEmpty()
                             ? lastBillNo
                             : m_app.session().terminalId + QString::number(m_numbers.next - 1);
    return printBill(noid, false);
}

QString TillServices::printShownBill(TMainForm &, const QString &noid, bool preview)
{
    return printBill(noid, preview);
}

// TS004 writes the settings file itself on OK, so the values are read back from there and not from
// the dialog. The bill's lines go in as material for the test receipt.
QString TillServices::terminalSettings(TMainForm &screen)
{
    TS004 d(m_app.programFolder(), m_app.global(), m_devices, &screen);
    d.runDialog = [this](QDialog &inner) { return exec(inner); };
    d.showMessage = showMessage;
    QVector<ReceiptLine> rows;
    // Filled by position, so the order here must be that of ReceiptLine's members.
    for (const BillLine &l : screen.bill().lines)
        rows.append({l.tm, l.wlId, l.wlName, l.dwName, l.wlGg, QString::number(l.sl), l.sj.toString(),
                     l.smoney.toString(), l.zk.toString(), l.note});
    d.OpenTerminalSettings(m_app.session().terminalId, rows);
    if (exec(d) != QDialog::Accepted)
        return {};
    // What the screen takes over at once; the other keys wait for the next start.
    const PosSettings fresh = readPosSettings(m_app.programFolder());
    PosSettings &s = m_app.mutableSettings();
    s.tenderRounding = fresh.tenderRounding;
    s.tenderVoucher = fresh.tenderVoucher;
    s.tenderStoredValue = fresh.tenderStoredValue;
    s.tenderBankCard = fresh.tenderBankCard;
    s.hideMakerLogo = fresh.hideMakerLogo;
    s.welcome = fresh.welcome;
    s.lockSeconds = fresh.lockSeconds;
    s.offlineTimeout = fresh.offlineTimeout;
    s.amountDecimals = fresh.amountDecimals;
    s.roundingRule = fresh.roundingRule;
    s.logo = fresh.logo;
    // These copies live outside the settings and have to follow them: the offline timeout, the
    // session's amount format and GPARAM19().
    m_app.global().setOfflineTimeout(s.offlineTimeout);
    m_app.session().amountFormat = amountFormatOf(s.amountDecimals);
    GPARAM19() = s.amountDecimals;
    screen.showSession();
    screen.showBillNumber(m_numbers.billNo());
    return {};
}

QString TillServices::openCashDrawer(TMainForm &)
{
    const DeviceSettings &d = m_devices.settings;
    // Works from the settings in force, so a change made in TS004 counts from its OK on.
    m_devices.OpenCashDrawer(d.printerPort, d.displayPort, QString(), d.drawerMode, false);
    return {};
}

void TillServices::showOnCustomerDisplay(TMainForm &, const QString &kind, const QString &text)
{
    m_devices.ShowOnCustomerDisplay(kind, text);
}

} // namespace zarvo::pos
