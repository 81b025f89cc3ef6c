/*
 * Prices the lines of a cashier bill and works out its rebate and totals. A look-up row becomes a
 * GoodsRow, appendGoods turns that into a priced line, and the member's discount and promotions
 * are applied on the way. ApplyThresholdRebate then looks at all lines by promotion group and
 * keeps one negative line for the reward; callers run it after changing lines, since nothing here
 * does so for them. totals() simply sums the lines, that one included. Prices are stored rounded,
 * so the rounding rule and the member should be set before goods are added.
 */
#include "bill.h"

#include "platform/kemo/dataset.h"
#include "platform/kemo/utils.h"

namespace zarvo::pos {

namespace {

// Exact products of prices, rates and quantities.
Decimal mul(const Decimal &a, const Decimal &b) { return a * b; }

Decimal mul(const Decimal &a, qint64 n) { return mul(a, Decimal::fromInt(n)); }

Decimal one() { return Decimal::fromInt(1); }

} // namespace

Decimal multiply(const Decimal &a, const Decimal &b) { return mul(a, b); }

Decimal formatted(const Decimal &value, int width, int decimals)
{
    // Rounding happens in the text: one third with 2 decimals gives "0.33" and comes back as 0.33.
    // The width only adds padding that trimmed() removes, so it does not affect the value.
    const QString text =
        QString::asprintf("%*.*f", width, decimals, value.toDouble()).trimmed();
    Decimal d;
    Decimal::parse(text, &d);
    return d;
}

Decimal BillLine::ototal() const { return mul(odj, sl); }

bool BillLine::isSystemLine() const
{
    // Goes by the goods code, not by g = 99.
    return wlId == kRedemptionGoods || wlId == kRebateGoods || wlId == kTopUpGoods;
}

namespace {

// The look-up's columns in the order of GoodsRow::columns().
enum GoodsColumn { cVIPF, cWL_ID, cTM, cWL_NAME, cPP, cM_INDEX, cDW_ID, cDW_NAME, cABASE, cWL_GG, cSJ, cI, cG,
                   // cCount has to stay last: it is the number of columns and sizes the index
                   // array in fromDataset.
                   cFLAG1, cFLAG2, cFLAG3, cCLA, cCLAZK, cF1, cF2, cF3, cTJ, cG_ZK, cDJ_VIP, cG_VIP, cFA, cCount };

// `v` maps a column number to its value, which lets datasets and plain value lists share one
// mapping. It must return an invalid QVariant for a column that is not there.
template <typename Value>
GoodsRow goodsFrom(Value v)
{
    auto text = [&](int c) { return v(c).toString(); };
    auto integer = [&](int c) { return int(v(c).toLongLong()); };
    auto money = [&](int c) { return Decimal::fromVariant(v(c)); };
    GoodsRow g;
    g.wlId = text(cWL_ID);
    g.tm = text(cTM);
    g.wlName = text(cWL_NAME);
    g.pp = text(cPP);
    g.dwId = text(cDW_ID);
    g.dwName = text(cDW_NAME);
    g.wlGg = text(cWL_GG);
    g.fa = text(cFA);
    g.mIndex = integer(cM_INDEX);
    g.abase = v(cABASE).toLongLong();
    g.tagPrice = money(cSJ);
    g.vipf = v(cVIPF).toLongLong() != 0;
    const QVariant type = v(cI);
    g.promoted = type.isValid() && !type.isNull() && !type.toString().trimmed().isEmpty();
    g.type = integer(cI);
    g.g = integer(cG);
    g.flag1 = integer(cFLAG1);
    g.flag2 = integer(cFLAG2);
    g.flag3 = integer(cFLAG3);
    g.cla = integer(cCLA);
    g.clazk = integer(cCLAZK);
    g.f1 = money(cF1);
    g.f2 = money(cF2);
    g.f3 = money(cF3);
    g.tj = money(cTJ);
    g.gZk = money(cG_ZK);
    g.djVip = money(cDJ_VIP);
    g.gVip = money(cG_VIP);
    return g;
}

} // namespace

const QStringList &GoodsRow::columns()
{
    // The order must match GoodsColumn, because fromDataset looks up names by enum position. The
    // assertion below compares only the counts and would not notice two swapped names.
    static const QStringList names = {
        QStringLiteral("VIPF"),   QStringLiteral("WL_ID"), QStringLiteral("TM"),     QStringLiteral("WL_NAME"),
        QStringLiteral("PP"),     QStringLiteral("M_INDEX"), QStringLiteral("DW_ID"), QStringLiteral("DW_NAME"),
        QStringLiteral("ABASE"),  QStringLiteral("WL_GG"), QStringLiteral("SJ"),     QStringLiteral("I"),
        QStringLiteral("G"),      QStringLiteral("FLAG1"), QStringLiteral("FLAG2"),  QStringLiteral("FLAG3"),
        QStringLiteral("CLA"),    QStringLiteral("CLAZK"), QStringLiteral("F1"),     QStringLiteral("F2"),
        QStringLiteral("F3"),     QStringLiteral("TJ"),    QStringLiteral("G_ZK"),   QStringLiteral("DJ_VIP"),
        QStringLiteral("G_VIP"),  QStringLiteral("FA")};
    Q_ASSERT(names.size() == cCount);
    return names;
}

GoodsRow GoodsRow::fromDataset(const Dataset &data, int row)
{
    // Column positions are resolved once here, then used for each field; a negative one marks a
    // column the dataset lacks.
    int at[cCount];
    for (int c = 0; c < cCount; ++c)
        at[c] = data.fieldIndex(columns().at(c));
    return goodsFrom([&](int c) { return at[c] < 0 ? QVariant() : data.value(row, at[c]); });
}

GoodsRow GoodsRow::fromValues(const QVector<QVariant> &values)
{
    return goodsFrom([&](int c) { return c < values.size() ? values.at(c) : QVariant(); });
}

void TPosBill::setRounding(int rule, int decimals)
{
    // Lines already on the bill keep the amounts rounded under the former rule until they are
    // priced again.
    m_rule = rule;
    m_decimals = decimals;
}

Decimal TPosBill::RoundAmount(const Decimal &value) const
{
    return Decimal::fromDouble(convertmon(value.toDouble(), m_rule, m_decimals));
}

Decimal TPosBill::RoundCents(const Decimal &value)
{
    // Uses rule 1 with two decimals whatever setRounding() was given.
    return Decimal::fromDouble(convertmon(value.toDouble(), 1, 2));
}

void TPosBill::ResetBill(bool keepLines)
{
    memberCard.clear();
    memberName.clear();
    memberGrade.clear();
    // The discount is a factor in each price, so "no member" is 1, not 0. Lines that are kept
    // still carry the former member's prices until reprice() runs on them.
    memberDiscount = one();
    memberPoints = Decimal();
    memberStored = Decimal();
    salesperson.clear();
    redemptionPoints = Decimal();
    redemptionAmount = Decimal();
    if (!keepLines) {
        lines.clear();
        current = -1;
    }
}

BillLine *TPosBill::currentLine()
{
    // The pointer goes into the vector and no longer holds once lines are added or removed.
    return current >= 0 && current < lines.size() ? &lines[current] : nullptr;
}

int TPosBill::indexOf(const QString &wlId) const
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).wlId == wlId)
            return i;
    return -1;
}

void TPosBill::reprice(BillLine &line) const
{
    // The unit price is rounded before it is multiplied: 100 x 0.9 x member 0.9 gives 81, and two
    // pieces give 162. g is not looked at, so a special-price line would get the tag price with
    // both discounts; priceChangeable() is false for such lines.
    line.sj = RoundAmount(mul(mul(line.odj, line.zk), memberDiscount));
    line.omoney = RoundAmount(mul(line.sj, line.sl));
    line.smoney = line.omoney;
}

BillLine &TPosBill::appendGoods(const GoodsRow &row)
{
    BillLine line;
    line.tm = row.tm;
    line.wlId = row.wlId;
    line.wlName = row.wlName;
    line.wlGg = row.wlGg;
    line.dwId = row.dwId;
    line.dwName = row.dwName;
    line.mIndex = row.mIndex;
    line.sl = 1;
    line.zk = one();
    line.odj = row.tagPrice;
    line.note = row.fa;
    line.vipf = row.vipf;
    // This is the ordinary price; only a promotion with negative g replaces it below.
    line.sj = RoundAmount(mul(mul(line.odj, line.zk), memberDiscount));
    line.omoney = mul(line.sj, line.sl);
    line.smoney = RoundAmount(line.omoney);
    if (row.promoted) {
        line.g = row.g;
        line.flag1 = row.flag1;
        line.flag2 = row.flag2;
        line.flag3 = row.flag3;
        line.cla = row.cla;
        line.clazk = row.clazk;
        line.f1 = row.f1;
        line.f2 = row.f2;
        line.f3 = row.f3;
        // The member's values are chosen once, when the line is added, so a card entered later
        // does not switch them. f2 and f3 are both kept instead, and the rebate picks between them
        // each time.
        line.tj = hasMember() ? row.djVip : row.tj;
        line.gZk = hasMember() ? row.gVip : row.gZk;
        // Groups with positive g keep the ordinary price here; their reward comes from
        // ApplyThresholdRebate.
        if (line.g < 0) {
            switch (row.type) {
            case 0:   // gift
                // odj keeps the tag price, so a gift tagged 100 adds nothing to the total and 100
                // to the discount.
                line.sj = Decimal();
                line.zk = one();
                line.omoney = Decimal();
                line.smoney = Decimal();
                break;
            case 1:   // special price, without the member discount
                line.sj = RoundAmount(line.tj);
                // zk only records the ratio; the price comes from tj. With tag 300 and special
                // price 200, zk is 0.67 while sj stays 200, where 300 x 0.67 would give 201. The
                // test avoids dividing by a tag price of zero.
                if (Decimal() < line.odj)
                    line.zk = formatted(Decimal::fromDouble(line.tj.toDouble() / line.odj.toDouble()), 18, 2);
                line.omoney = mul(line.sj, line.sl);
                line.smoney = RoundAmount(line.omoney);
                break;
            case 2:   // fixed discount, without the member discount
                // A rate of 0 or below counts as none: zk stays 1 and the line sells at the tag
                // price, still without the member discount.
                if (Decimal() < line.gZk)
                    line.zk = formatted(line.gZk, 18, 2);
                line.sj = RoundAmount(mul(line.odj, line.zk));
                line.omoney = mul(line.sj, line.sl);
                line.smoney = RoundAmount(line.omoney);
                break;
            // An unknown type keeps the ordinary price, member discount included.
            default:
                break;
            }
        }
    }
    lines.append(line);
    current = lines.size() - 1;
    return lines.last();
}

Decimal TPosBill::suma(int g) const
{
    // The flags are weights that choose what the group measures. For two pieces tagged 100 and
    // sold for 180 in all, flag1 = 1 alone gives 2, flag2 = 1 alone gives 200 and flag3 = 1 alone
    // gives 180.
    Decimal sum;
    for (const BillLine &l : lines)
        if (l.g == g)
            sum += mul(Decimal::fromInt(l.sl), Decimal::fromInt(l.flag1))
                   + mul(mul(l.odj, l.sl), Decimal::fromInt(l.flag2))
                   + mul(l.smoney, Decimal::fromInt(l.flag3));
    return sum;
}

Decimal TPosBill::sumb(int g) const
{
    // Here flag1 weighs the amount sold, not the pieces: lines of the group with flag1 = 0 add
    // nothing to the base.
    Decimal sum;
    for (const BillLine &l : lines)
        if (l.g == g)
            sum += mul(l.smoney, Decimal::fromInt(l.flag1));
    return sum;
}

void TPosBill::ApplyThresholdRebate()
{
    // The rebate line may come or go below and shift positions, so both the index and the goods
    // code are remembered.
    const int keep = current;
    const QString keepId = currentLine() ? currentLine()->wlId : QString();
    Decimal rebate;
    QVector<int> seen;
    for (const BillLine &l : std::as_const(lines)) {
        // Each group is handled once, with the terms of its first line. The rebate line has g = 99
        // and so never counts towards a threshold.
        if (l.g < 1 || l.g > 19 || seen.contains(l.g))
            continue;
        seen.append(l.g);
        const Decimal rate = hasMember() ? l.f3 : l.f2;
        const Decimal measure = suma(l.g);
        if (l.clazk == 0) {
            // Reaching the threshold exactly is enough. With a measure of 1000, f1 = 1000, a rate
            // of 0.9 and cla not 0, the rebate is 1000 x 0.1 = 100.
            if (!(measure < l.f1)) {
                const Decimal base = l.cla != 0 ? measure : sumb(l.g);
                rebate += RoundAmount(mul(base, one() - rate));
            }
        } else if (l.clazk == 1) {
            // Cash off: a group without a threshold or with a negative reward gives nothing.
            if (!(Decimal() < l.f1) || rate.isNegative()) {
                // The list outlives this call and ResetBill(), so a group is entered once however
                // often the bill is worked out.
                if (!m_ignored.contains(l.g))
                    m_ignored.append(l.g);
                continue;
            }
            // Here the rate is an amount given for each full threshold: 2500 against 1000 at 100
            // gives 2 x 100 = 200. The tiny addition keeps a quotient that lands just under a
            // whole number from losing a step when truncated.
            const qint64 times = qint64(measure.toDouble() / l.f1.toDouble() + 1e-9);
            rebate += mul(rate, times);
        }
    }
    // An existing line is updated in place, so repeated calls never stack up rebates.
    const int at = indexOf(kRebateGoods);
    if (at >= 0) {
        if (rebate.isZero()) {
            lines.removeAt(at);
        } else {
            lines[at].sj = -rebate;
            lines[at].smoney = -rebate;
        }
    } else if (!rebate.isZero()) {
        BillLine line;
        line.wlId = kRebateGoods;
        line.wlName = QStringLiteral("【滿額折現金】");
        line.g = 99;
        // Zero quantity and zero tag price keep this line out of the piece count and the tag sum;
        // only its negative smoney counts, lowering the total and raising the discount equally.
        line.sl = 0;
        line.odj = Decimal();
        line.zk = one();
        line.omoney = Decimal();
        line.vipf = true;
        line.sj = -rebate;
        line.smoney = -rebate;
        lines.append(line);
    }
    // The selection stays on its goods: at the same position if they are still there, else on the
    // first line with that code. If the selected rebate line was last and is gone, the new last
    // line is taken; an empty bill gives -1.
    current = keep < lines.size() && keep >= 0 && lines.at(keep).wlId == keepId ? keep
              : indexOf(keepId) >= 0 ? indexOf(keepId) : (lines.isEmpty() ? -1 : std::min(keep, int(lines.size()) - 1));
}

BillTotals TPosBill::totals() const
{
    BillTotals t;
    Decimal tag;
    for (const BillLine &l : lines) {
        t.total += l.smoney;
        t.quantity += l.sl;
        tag += l.ototal();
    }
    // Tags of 200 sold for 180 with a rebate line of -20 give a total of 160 and a discount of 40,
    // before the redemption amount is added.
    t.discount = tag - t.total + redemptionAmount;
    return t;
}

QString TPosBill::totalDisplayText() const
{
    // Shows the decimals of the amount rule: 160.5 with one decimal gives "160.5".
    return QString::asprintf("%18.*f", m_decimals, totals().total.toDouble()).trimmed();
}

} // namespace zarvo::pos
