#pragma once
// Shifts of a terminal: the check after log-in (start a shift, on shift, another cashier's
// shift), the hand-over with its record, slip and log-off, and the last slip. The open shift
// lives in the local store (DB_INFO), the last slip in DB_PAO. The dialog TS010 is a hook that
// gets the prepared fields.

#include "platform/kemo/decimal.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zarvo {
class Dataset;
}

namespace zarvo::pos {

class BillNumbering;
class PosDevices;
class TFrm_Sys_Global;
struct PosSession;

struct ShiftRow {
    QString terminal, firstBill, classId, user, start;
    Decimal startAmount, amount;   // BMONEY, EMONEY
    qint64 quantity = 0, bills = 0;
    Decimal s[7];
};

QString shiftName(const QString &classId);   // "早班", "中班", "晚班"

// The fields of TS010 as prepared for a start or a hand-over.
struct ShiftDialog {
    bool handOver = false;
    QString caption, heading;
    QString terminal, cashier, start, handOverTime, elapsed;
    bool elapsedVisible = false;
    bool shiftEditable = true;
    int shiftIndex = 0;            // 0..2
    QString startAmount = QStringLiteral("0");
    QString bills, quantity;
    QStringList figures;           // S1..S7 shown
    QString handOverCash;
    int background = 0;

    void PrepareShiftStart(const QString &user, const QString &terminalId, const QString &now);
    void PrepareHandOver(const ShiftRow &row, const QString &now);
};

class TShift {
public:
    TShift(PosSession &session, TFrm_Sys_Global &global, PosDevices &devices,
           BillNumbering &numbers);

    bool printEnabled = false;   // the screen's print switch
    // The dialog: false when cancelled.
    std::function<bool(ShiftDialog &)> runDialog;
    std::function<void(const QString &, int)> showMessage;
    std::function<QString()> clock;   // "YYYY-MM-DD hh:mm:ss"; empty: now

    std::optional<ShiftRow> openShift();

    enum Check { NotUsed, Started, OnShift, OtherCashier, Cancelled };
    // After log-in; *status gets the status line's text for another cashier's shift.
    Check CheckShift(const QString &user, QString *status = nullptr);
    bool onShift = false;
    QString shiftCaption;        // the shift's name shown on the screen

    enum HandOverResult { Done, Refused, NotHandedOver };
    // F4. `billEmpty`: the current bill has no line. Done: log off.
    HandOverResult HandOver(const QString &user, bool billEmpty, QString *message);
    QString lastAnswer;          // the answer of the hand-over write

    static QString slipText(const ShiftRow &row, const QString &handOverTime,
                            const QString &handOverCash);

    // The two slip buttons; false: no slip yet ("無上一班交班信息!" shown).
    bool ShowLastSlip();
    bool ReprintLastSlip();
    // TS010_1.
    bool LoadShiftList(Dataset &rows);
    static QString shiftListSql();

private:
    QString now() const;
    std::optional<QString> lastSlip();
    void printText(const QString &text);
    void say(const QString &text, int kind);

    PosSession &m_session;
    TFrm_Sys_Global &m_global;
    PosDevices &m_devices;
    BillNumbering &m_numbers;
};

} // namespace zarvo::pos
