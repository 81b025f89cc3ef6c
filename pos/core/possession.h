#pragma once
// The session of a logged-in cashier: terminal, warehouse, rights and company switches, set by
// the log-in (InitAfterLogin) and read by the cashier screen.

#include <QString>
#include <QStringList>

namespace zarvo::pos {

struct PosSession {
    QString terminalId;      // three digits, also the prefix of every bill number
    QString terminalName;
    QString warehouseId;
    QString warehouseName;
    QString loginGuid;       // the current row of the log-in log
    QString rights;          // POS_QS: character n "1" = right n
    bool discountEnabled = true;   // item 5
    bool offlineAllowed = true;    // item 7
    bool memberFirst = true;       // item 8
    bool shiftEnabled = false;
    QString param11;               // item 10
    bool checkDate = true;         // item 20
    int pointAmount = 1;           // item 21: amount spent per member point, at least 1
    int cardDigits = 4;            // item 29
    QString amountFormat = QStringLiteral("0");
    bool loggedInOnline = false;

    // Position 1..17 of POS_QS (1 sell, 2..16 the cashier's rights, 17 repair the store).
    bool hasRight(int position) const;
};

// The company parameter text split at commas and padded with "1" to 30 items.
QStringList posParamItems(const QString &param);
// Item 29: "0" or "1" give 0, a number below 4 gives 4, a text that is no number 4.
int cardDigitsOf(const QString &item);
// Item 21: a positive whole number, else 1 (a point per 0 would divide by zero).
int pointAmountOf(const QString &item);
// Applies the company parameters of the log-in to the session.
void applyCompanyParams(PosSession &session, const QString &param);
// "0" without decimals, else "0." and that many zeros.
QString amountFormatOf(int decimals);

} // namespace zarvo::pos
