#pragma once
// The payment dialog's figures as a model (TS001 without its window): the rows shown, the
// stored-value proposal, the live change, what a field accepts, Enter, Up/Down, the keypad "*",
// the ot2 limit; and the payment summary's rows of the cashier screen.

#include "platform/kemo/decimal.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace zarvo::pos {

class TPaymentModel {
public:
    enum Tag { Rounding = 1, Voucher = 2, StoredValue = 3, BankCard = 4, Cash = 5 };

    int decimals = 0;       // GPOSPARAM19
    bool ot2 = true;        // a change of 100 or more is refused

    // PreparePayment: due text, stored-value balance text, the four optional rows, editable;
    // `online` for the stored-value proposal.
    void PreparePayment(const QString &due, const QString &balance, bool rounding, bool voucher,
                        bool storedValue, bool bankCard, bool editable, bool online);

    bool isVisible(int tag) const;
    QVector<int> visibleTags() const;     // input fields in tag order
    bool editable() const { return m_editable; }
    QString redemptionText() const;       // shown instead of the fields when not editable

    QString field(int tag) const { return m_fields[tag]; }
    // Typing into a field: digits, one point and Backspace; Space clears (editable only).
    bool typeKey(int tag, QChar key);      // false: refused
    void setField(int tag, const QString &text);
    // Leaving a field: 0 or more, a rounding not above the due; reformatted. false: focus stays.
    bool leaveField(int tag);

    Decimal due() const { return m_due; }
    Decimal change() const;
    QString dueText() const;       // "%10.nF"
    QString changeText() const;

    int focus = Cash;
    // Enter: true when the dialog closes with OK.
    bool enter();
    // Up (-1) and Down (+1) through the visible fields, wrapping.
    void move(int step);
    // Keypad "*": the focused field pays the rest; true when the dialog closes with OK.
    bool payRest();

    // S1..S7: due, rounding, voucher, stored value, bank card, cash, change (texts, trimmed).
    QStringList figures() const;

private:
    Decimal value(int tag) const;
    QString fieldText(const Decimal &d) const;   // "%19.nF" trimmed

    Decimal m_due;
    QString m_fields[6];
    bool m_visible[6] = {false, false, false, false, false, true};
    bool m_editable = true;
};

// The payment summary of the cashier screen: the caption of row 1 ("應  收" or "充  值"), the
// seven rows aligned to the widest amount; rows 1..6 follow the dialog's visibility, row 7 always.
struct PaymentSummary {
    QStringList rows;      // the texts of the shown rows, in order
    int n = 0;             // 3 + the shown rows among 1..6
    int width = 0;         // w
    QString due, cash, change;   // PA01..PA03
};
PaymentSummary paymentSummary(const TPaymentModel &payment, const QString &caption,
                              bool chineseSystem = true);

} // namespace zarvo::pos
