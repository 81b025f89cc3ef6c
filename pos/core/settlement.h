#pragma once
// Settling a paid bill: the save batch in its two forms (the server's and the local store's,
// both from one build), the tries with renumbering, the stored-value call that never credits
// twice, the shift totals, the next bill number, then drawer, display and receipt. The
// stored-value top-up shares all of it. No window: the payment dialog and messages are hooks.

#include "bill.h"
#include "payment.h"
#include "possession.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zarvo::pos {

class PosDevices;
class TFrm_Sys_Global;

// The bill sequence of this terminal (POSNOID). It never falls to a number this terminal has
// already used: the highest in the local store, or on the server as last read, plus one.
class BillNumbering {
public:
    BillNumbering(TFrm_Sys_Global &global, const QString &programFolder);

    QString terminal;
    qint64 next = 10000000;

    QString billNo() const;   // terminal + eight digits
    // Start: POSNOID of the settings file, raised above the local store's numbers.
    void load();
    // Raises `next` above a bill number of this terminal (empty or another terminal: nothing).
    void raiseAbove(const QString &noid);
    // The local store's highest number of this terminal.
    void raiseFromLocal();
    // The server's highest number of this terminal (online log-in, after synchronisation).
    void raiseFromServer();
    // After "PK_D712": the highest number through the dual path, never below the local one.
    void renumber();
    // next + 1 written to POSNOID; false when the settings file was not written.
    bool advance();

private:
    TFrm_Sys_Global &m_global;
    QString m_folder;
};

struct BillSqlContext {
    QString billNo, warehouse, terminal, user;
    QString date;             // "YYYY-MM-DD HH:mm:ss"
    bool online = true;
    bool singleMachine = false;
    bool checkDate = true;    // item 20 (single-machine only)
    int pointAmount = 1;      // item 21
};

struct BillBatch {
    QString server;           // the whole batch of an online save
    QString local;            // head, lines and the points statement
    Decimal billPoints;
    QStringList figures;      // S1..S7 as saved (S1 0 after an oversized redemption)
};

// S1..S7: due, rounding, voucher, stored value, bank card, cash, change (the payment figures).
BillBatch BuildBillSql(const TPosBill &bill, const QStringList &figures, const BillSqlContext &ctx);
// The stored-value top-up batch (server only).
QString BuildTopUpSql(const TPosBill &bill, const QStringList &figures, const BillSqlContext &ctx);

// The pseudo goods' colour and stock rows when missing (the server's stock needs them).
QString pseudoGoodsSql(const QString &goods, const QString &warehouse);
// The cost of a bill's lines from their styles' average cost (the bill's own lines only).
QString costSql(const QString &billNo);

// The shift totals of one saved bill (a top-up counts with quantity 0).
QString shiftUpdateSql(qint64 quantity, const QStringList &figures, const Decimal &amount);

struct SettleResult {
    enum State { Nothing, Refused, Cancelled, Practice, Saved, Failed };
    State state = Nothing;
    QString message;          // help line or shown text
    QString billNo;           // the number the bill was saved under
    PaymentSummary summary;
    QStringList figures;
    bool numberWritten = true;
};

class TSettlement {
public:
    TSettlement(TPosBill &bill, PosSession &session, TFrm_Sys_Global &global,
                PosDevices &devices, BillNumbering &numbers);

    bool practice = false;
    bool shiftUserOk = true;
    bool printEnabled = false;     // the screen's print switch
    bool blackWhite = false;
    bool singleMachine = false;
    QString userId;
    QString billDate;              // empty: the clock
    // Tenders offered (FF1..FF4) and the payment dialog's decimals.
    bool tenderRounding = true, tenderVoucher = true, tenderStoredValue = true,
         tenderBankCard = true;
    bool ot2 = true;
    int amountDecimals = 0;
    int displayWaitMs = 300;

    // The payment dialog: false when cancelled.
    std::function<bool(TPaymentModel &)> runPayment;
    // A message box (kind 5 warnings); the help line.
    std::function<void(const QString &, int)> showMessage;
    std::function<void(const QString &)> helpLine;
    std::function<void(int ms)> wait;

    // Enter on an empty line / the settle button.
    SettleResult bsBtn01Click();
    // The top-up line is on the bill: pay and save it.
    SettleResult TopUp();

private:
    QString saveWithTries(const std::function<QString()> &build, bool storedValue,
                          const QString &member, const QString &amount, bool *numberReused);
    bool committedOnServer(const QString &noid, const QString &member, const QString &amount);
    void afterSave(qint64 quantity, const QStringList &figures, const Decimal &amount,
                   SettleResult &r);
    void say(const QString &text, int kind);
    BillSqlContext context() const;

    TPosBill &m_bill;
    PosSession &m_session;
    TFrm_Sys_Global &m_global;
    PosDevices &m_devices;
    BillNumbering &m_numbers;
    QString m_unanswered;     // a stored-value bill whose last try had no answer
};

} // namespace zarvo::pos
