#pragma once
// The till's log-in without windows: online through the server's log-in query, offline against
// the copy of users, terminal and company settings in the local store; the terminal
// registration and the local store repair that the log-in dialog leads to. Every refusal is
// shown as a kind 5 message (DISPINFO) and answered as such.

#include "possession.h"
#include "possettings.h"

#include "platform/kemo/dataset.h"

#include <QString>

#include <functional>

namespace zarvo {
class TDmServer;
}

namespace zarvo::pos {

class TFrm_Sys_Global;

struct LoginAnswer {
    enum Outcome { Refused, LoggedIn, NeedsRegistration };
    Outcome outcome = Refused;
    QString message;           // the refusal shown, "" otherwise
    PosSession session;        // LoggedIn
    QString param;             // company parameters of the row
    ResultSet warehouses;      // NeedsRegistration: CK_ID, CK_NAME the user may use
};

// "POS:" + the computer name, cut to 20 characters.
QString posComputerName();

class PosLogin {
public:
    PosLogin(TFrm_Sys_Global &global, const QString &programFolder);

    // The in-process server module of a single-machine installation, created on first use.
    std::function<TDmServer *()> inProcessServer;
    // Sets the computer's clock (network log-in, dates differ); replaceable in tests.
    std::function<void(const QDateTime &)> setSystemClock;

    // Both ways in. `serverText` "host", "host,port" or anything ending in ",1".
    LoginAnswer login(const QString &serverText, const QString &user, const QString &password,
                      bool offline);
    // The log-in log row of a single-machine or offline log-in (step after InitAfterLogin).
    void writeLoginLog(const QString &user, const QString &guid, bool offline);

    // The repair entry: the user must have right 17. true: open the repair dialog.
    bool checkRepairRight(const QString &serverText, const QString &user, const QString &password);

private:
    bool connectOnline(const QString &serverText);
    LoginAnswer refuse(const QString &text);
    LoginAnswer finish(const Dataset &row, bool offline);

    TFrm_Sys_Global &m_global;
    QString m_folder;
};

// The registration of this computer as a terminal (TREG_ZD without its window).
class TerminalRegistration {
public:
    TerminalRegistration(TFrm_Sys_Global &global, const QString &programFolder);

    // PrepareRegistration: the terminal list, the warehouses and the proposed number.
    bool prepare(const ResultSet &warehouses);
    const Dataset &terminals() const { return m_terminals; }
    const Dataset &warehouses() const { return m_warehouses; }
    QString proposedNumber() const { return m_proposal; }

    enum Result { Invalid, Registered, Rebound };
    // btn_okClick: checks, writes the row (new number) or re-binds (number and its key),
    // continues the bill numbers, writes the settings and offers to clear the offline data.
    Result registerTerminal(const QString &number, const QString &name, const QString &key,
                            const QString &warehouseId, bool shifts);
    QString terminalKey() const { return m_key; }     // of the last registration
    qint64 nextBillSeq() const { return m_nextSeq; }
    bool shiftFlag() const { return m_shift; }        // after a re-binding: the row's value
    QString terminalName() const { return m_name; }

    // A new terminal key: the number and 24 hexadecimal digits of the secure random source.
    static QString newTerminalKey(const QString &number);
    // Empties the local copies but keeps bills and hand-overs not uploaded; answers how many
    // of each were kept.
    static bool clearOfflineData(TFrm_Sys_Global &global, int *keptBills, int *keptHandOvers);

private:
    TFrm_Sys_Global &m_global;
    QString m_folder;
    Dataset m_terminals;
    Dataset m_warehouses;
    QString m_proposal = QStringLiteral("100");
    QString m_key;
    QString m_name;
    qint64 m_nextSeq = 10000000;
    bool m_shift = false;
};

// Local store repair (TFrm_db without its window).
struct RepairCounts {
    int bills = 0;       // D712 not uploaded
    int handOvers = 0;   // D703 not uploaded
};
RepairCounts pendingUploads(TFrm_Sys_Global &global);
// Disconnects the store, keeps a dated backup, copies ZARVOZBACK over ZARVOZ. A failed backup
// replaces nothing. Shows the outcome (kind 5 success, kind 4 failure); true on success.
bool repairLocalStore(TFrm_Sys_Global &global, QString *backupPath = nullptr);

} // namespace zarvo::pos
