#pragma once
// What the cashier screen hands over to the devices, the receipts, the terminal settings, the
// settlement and the shift: the screen checks the key's right and state, then calls one of these.
// Each returns the text for the help line ("" leaves it). The bodies in tillactions.cpp are the
// parts of the till that are not built yet; they say so and change nothing.

#include <QString>

namespace zarvo::pos {

class TMainForm;

class TillActions {
public:
    virtual ~TillActions();

    // F6: the print switch (the screen shows "開"/"關" from TMainForm::setPrintEnabled).
    virtual QString togglePrint(TMainForm &screen);
    // F9 with the printer on and no old bill shown: reprint the terminal's last bill.
    virtual QString reprintLastBill(TMainForm &screen);
    // F9 (printer on) / F10 while an old bill is shown: print or preview the shown bill's receipt.
    virtual QString printShownBill(TMainForm &screen, const QString &noid, bool preview);
    // F10 (right 13) or a click on the welcome text: the terminal settings dialog.
    virtual QString terminalSettings(TMainForm &screen);
    // End (right 2): open the cash drawer.
    virtual QString openCashDrawer(TMainForm &screen);
    // The customer display: kind "2" with the total after every change of the totals.
    virtual void showOnCustomerDisplay(TMainForm &screen, const QString &kind, const QString &text);
    // Enter on an empty input line while the bill has lines: the settlement.
    virtual QString settle(TMainForm &screen);
    // A stored-value top-up line was added ("**"): its payment and save.
    virtual QString topUp(TMainForm &screen);
    // F4 with the shift switch on: shift start or hand-over.
    virtual QString handOver(TMainForm &screen);
    // After every log-in, once the session is shown: bill numbers, the shift check. Answers the
    // status text ("" none).
    virtual QString loggedIn(TMainForm &screen);
    // F5 after its checks: the synchronisation dialog.
    virtual QString synchronise(TMainForm &screen);
};

} // namespace zarvo::pos
