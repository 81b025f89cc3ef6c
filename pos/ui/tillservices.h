#pragma once
// The till's devices, receipts, terminal settings, settlement and shifts behind the cashier
// screen's keys: the screen's TillActions as built.

#include "tillactions.h"

#include "pos/core/devices.h"
#include "pos/core/payment.h"
#include "pos/core/settlement.h"
#include "pos/core/shift.h"
#include "pos/core/sync.h"
#include "receiptprint.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace zarvo::pos {

class PosApp;

class TillServices : public TillActions {
public:
    explicit TillServices(TMainForm &screen);
    ~TillServices() override;

    PosDevices &devices() { return m_devices; }
    ReceiptRenderer &renderer() { return m_renderer; }
    BillNumbering &numbers() { return m_numbers; }
    TShift &shift() { return *m_shift; }

    // After each log-in: numbers, templates, the shift check (its status text, or "").
    QString afterLogin();
    QString loggedIn(TMainForm &screen) override;

    QString reprintLastBill(TMainForm &screen) override;
    QString printShownBill(TMainForm &screen, const QString &noid, bool preview) override;
    QString terminalSettings(TMainForm &screen) override;
    QString openCashDrawer(TMainForm &screen) override;
    void showOnCustomerDisplay(TMainForm &screen, const QString &kind, const QString &text) override;
    QString settle(TMainForm &screen) override;
    QString topUp(TMainForm &screen) override;
    QString handOver(TMainForm &screen) override;
    QString synchronise(TMainForm &screen) override;

    // The payment dialog (TS001 by default; tests replace it): false when cancelled.
    std::function<bool(TPaymentModel &)> runPayment;
    // Dialogs (tests answer them); empty: exec.
    std::function<int(QDialog &)> runDialog;
    std::function<void(const QString &, int)> showMessage;
    // Log off after a hand-over (the screen's log-out).
    std::function<void()> logOff;
    QString lastBillNo;

    // The lines of a saved bill as the receipt reads them (local store or server).
    bool billLines(const QString &noid, QVector<ReceiptLine> *lines, QStringList *figures,
                   QString *date, QString *cashier);

    static QString syncText(const SyncResult &r);

private:
    QString runSync(TMainForm &screen, bool interactive);
    TSettlement &settlement(TMainForm &screen);
    QString printBill(const QString &noid, bool preview);
    int exec(QDialog &d);

    TMainForm &m_screen;
    PosApp &m_app;
    PosDevices m_devices;
    ReceiptRenderer m_renderer;
    BillNumbering m_numbers;
    std::unique_ptr<TSettlement> m_settle;
    std::unique_ptr<TShift> m_shift;
};

} // namespace zarvo::pos
