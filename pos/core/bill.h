#pragma once
// The bill of the cashier screen as plain C++: its lines with exact money, the member, the
// salesperson and the redemption beside them, the pricing of a new line with the single-goods
// promotions, the threshold rebate and the totals. The screen only shows this model.

#include "platform/kemo/decimal.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace zarvo {
class Dataset;
}

namespace zarvo::pos {

// Pseudo goods of the system lines.
inline const QString kRedemptionGoods = QStringLiteral("Z");
inline const QString kRebateGoods = QStringLiteral("ZZZZZ");
inline const QString kTopUpGoods = QStringLiteral("ZZZZC");

struct BillLine {
    QString noid;
    int xh = 0;
    QString tm, wlId, wlName, wlGg, dwId, dwName;
    qint64 sl = 0;
    Decimal odj, omoney, zk = Decimal::fromInt(1), sj, smoney;
    int mIndex = 0;
    QString s, mBs, note;
    int g = 0;   // 0 none, <0 single-goods promotion, 1..19 threshold group, >=20 untouched, 99 system
    int flag1 = 0, flag2 = 0, flag3 = 0, cla = 0, clazk = 0;
    Decimal f1, f2, f3, tj, gZk;
    bool vipf = false;

    Decimal ototal() const;                   // SL x ODJ
    bool priceChangeable() const { return g >= 0 && g < 20; }
    bool isSystemLine() const;
};

// One row of the goods look-up (online VD704 columns, offline the local D1800 columns).
struct GoodsRow {
    QString wlId, tm, wlName, pp, dwId, dwName, wlGg, fa;
    int mIndex = 0;
    qint64 abase = 0;
    Decimal tagPrice;          // SJ of the look-up: the style's PFJ
    bool vipf = false;
    bool promoted = false;     // the promotion type I is not empty
    int type = 0;              // I: 0 gift, 1 special price, 2 fixed discount (negative G)
    int g = 0, flag1 = 0, flag2 = 0, flag3 = 0, cla = 0, clazk = 0;
    Decimal f1, f2, f3, tj, gZk, djVip, gVip;

    static GoodsRow fromDataset(const Dataset &data, int row);
    // A row whose values are in the order of columns() (the local look-up's own order).
    static GoodsRow fromValues(const QVector<QVariant> &values);
    static const QStringList &columns();
};

struct BillTotals {
    Decimal total;      // sum of SMONEY
    qint64 quantity = 0;
    Decimal discount;   // sum of OTOTAL - sum of SMONEY + redemption amount
};

class TPosBill {
public:
    // The amount rule: convertmon rule (GPARAM20) and decimals (GPOSPARAM19).
    void setRounding(int rule, int decimals);
    Decimal RoundAmount(const Decimal &value) const;
    static Decimal RoundCents(const Decimal &value);

    QVector<BillLine> lines;
    int current = -1;

    // Member ("" card: none).
    QString memberCard, memberName, memberGrade;
    Decimal memberDiscount = Decimal::fromInt(1);
    Decimal memberPoints, memberStored;
    bool hasMember() const { return !memberCard.isEmpty(); }

    QString salesperson;
    Decimal redemptionPoints, redemptionAmount;

    // Clears member, salesperson, redemption and (unless kept) the lines.
    void ResetBill(bool keepLines = false);

    // Appends a goods line priced from the look-up row; it becomes the current line.
    BillLine &appendGoods(const GoodsRow &row);
    // Pricing of a line with the member's discount (the member re-pricing and ".." use it).
    void reprice(BillLine &line) const;

    BillLine *currentLine();
    int indexOf(const QString &wlId) const;   // first line of that goods, -1
    bool hasGoodsLines() const { return !lines.isEmpty(); }

    // The group aggregates over the lines of promotion group g.
    Decimal suma(int g) const;
    Decimal sumb(int g) const;

    // Keeps the single "ZZZZZ" line equal to the sum of the threshold rewards.
    void ApplyThresholdRebate();
    // Cash-off groups without a threshold, and rewards below 0, give nothing; their groups are
    // reported once here (for the log).
    QVector<int> ignoredGroups() const { return m_ignored; }

    BillTotals totals() const;
    // The display text of the total: "%18.<decimals>F", trimmed.
    QString totalDisplayText() const;

private:
    int m_rule = 1;
    int m_decimals = 0;
    QVector<int> m_ignored;
};

// The exact product of two amounts, rates or quantities.
Decimal multiply(const Decimal &a, const Decimal &b);
inline Decimal multiply(const Decimal &a, qint64 n) { return multiply(a, Decimal::fromInt(n)); }

// The text round trips of the screen: printf-style fixed formatting, trimmed, read back.
Decimal formatted(const Decimal &value, int width, int decimals);

} // namespace zarvo::pos
