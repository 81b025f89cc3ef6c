#pragma once
// Held bills of the cashier screen in the local store (table POS_HELD): hold puts the bill's lines
// aside with its description, member card and discount text; take gives them back and removes
// the entry. The lines are kept as JSON text in one row, so an entry is written and read in one
// statement.

#include "bill.h"

#include <QString>
#include <QVector>

namespace zarvo::pos {

class LocalStore;

struct HeldEntry {
    qint64 number = 0;     // A
    QString description;   // B
    QString memberCard;    // K
    QString discount;      // ZK: the member discount text as the screen showed it
    QString heldAt;        // "YYYY-MM-DD hh:mm:ss"
};

class HeldBills {
public:
    explicit HeldBills(LocalStore &store) : m_store(store) {}

    // The description of a bill: the names of its lines from the last to the first, each
    // followed by " / " (cut to 100 characters).
    static QString describe(const TPosBill &bill);
    // Stores the lines; the new entry's number, or 0 with *error.
    qint64 hold(const TPosBill &bill, const QString &discountText, const QString &heldAt, QString *error);
    QVector<HeldEntry> list(QString *error = nullptr) const;
    // The lines of entry `number` into `lines`; false when it is gone.
    bool read(qint64 number, QVector<BillLine> *lines, QString *error = nullptr) const;
    bool remove(qint64 number, QString *error = nullptr);

    static QString linesToJson(const QVector<BillLine> &lines);
    static bool linesFromJson(const QString &json, QVector<BillLine> *lines);

private:
    LocalStore &m_store;
};

} // namespace zarvo::pos
