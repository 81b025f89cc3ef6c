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
    const QString text =
        QString::asprintf("%*.*f", width, decimals, value.toDouble()).trimmed();
    Decimal d;
    Decimal::parse(text, &d);
    return d;
}

Decimal BillLine::ototal() const { return mul(odj, sl); }

bool BillLine::isSystemLine() const
{
    return wlId == kRedemptionGoods || wlId == kRebateGoods || wlId == kTopUpGoods;
}

GoodsRow GoodsRow::fromDataset(const Dataset &data, int row)
{
    auto v = [&](const char *name) { return data.value(row, QLatin1String(name)); };
    auto text = [&](const char *name) { return v(name).toString(); };
    auto integer = [&](const char *name) { return int(v(name).toLongLong()); };
    auto money = [&](const char *name) { return Decimal::fromVariant(v(name)); };
    GoodsRow g;
    g.wlId = text("WL_ID");
    g.tm = text("TM");
    g.wlName = text("WL_NAME");
    g.pp = text("PP");
    g.dwId = text("DW_ID");
    g.dwName = text("DW_NAME");
    g.wlGg = text("WL_GG");
    g.fa = text("FA");
    g.mIndex = integer("M_INDEX");
    g.abase = v("ABASE").toLongLong();
    g.tagPrice = money("SJ");
    g.vipf = v("VIPF").toLongLong() != 0;
    const QVariant type = v("I");
    g.promoted = type.isValid() && !type.isNull() && !type.toString().trimmed().isEmpty();
    g.type = integer("I");
    g.g = integer("G");
    g.flag1 = integer("FLAG1");
    g.flag2 = integer("FLAG2");
    g.flag3 = integer("FLAG3");
    g.cla = integer("CLA");
    g.clazk = integer("CLAZK");
    g.f1 = money("F1");
    g.f2 = money("F2");
    g.f3 = money("F3");
    g.tj = money("TJ");
    g.gZk = money("G_ZK");
    g.djVip = money("DJ_VIP");
    g.gVip = money("G_VIP");
    return g;
}

void TPosBill::setRounding(int rule, int decimals)
{
    m_rule = rule;
    m_decimals = decimals;
}

Decimal TPosBill::RoundAmount(const Decimal &value) const
{
    return Decimal::fromDouble(convertmon(value.toDouble(), m_rule, m_decimals));
}

Decimal TPosBill::RoundCents(const Decimal &value)
{
    return Decimal::fromDouble(convertmon(value.toDouble(), 1, 2));
}

void TPosBill::ResetBill(bool keepLines)
{
    memberCard.clear();
    memberName.clear();
    memberGrade.clear();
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
        line.tj = hasMember() ? row.djVip : row.tj;
        line.gZk = hasMember() ? row.gVip : row.gZk;
        if (line.g < 0) {
            switch (row.type) {
            case 0:   // gift
                line.sj = Decimal();
                line.zk = one();
                line.omoney = Decimal();
                line.smoney = Decimal();
                break;
            case 1:   // special price, without the member discount
                line.sj = RoundAmount(line.tj);
                if (Decimal() < line.odj)
                    line.zk = formatted(Decimal::fromDouble(line.tj.toDouble() / line.odj.toDouble()), 18, 2);
                line.omoney = mul(line.sj, line.sl);
                line.smoney = RoundAmount(line.omoney);
                break;
            case 2:   // fixed discount, without the member discount
                if (Decimal() < line.gZk)
                    line.zk = formatted(line.gZk, 18, 2);
                line.sj = RoundAmount(mul(line.odj, line.zk));
                line.omoney = mul(line.sj, line.sl);
                line.smoney = RoundAmount(line.omoney);
                break;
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
    Decimal sum;
    for (const BillLine &l : lines)
        if (l.g == g)
            sum += mul(l.smoney, Decimal::fromInt(l.flag1));
    return sum;
}

void TPosBill::ApplyThresholdRebate()
{
    const int keep = current;
    const QString keepId = currentLine() ? currentLine()->wlId : QString();
    Decimal rebate;
    QVector<int> seen;
    for (const BillLine &l : std::as_const(lines)) {
        if (l.g < 1 || l.g > 19 || seen.contains(l.g))
            continue;
        seen.append(l.g);
        const Decimal rate = hasMember() ? l.f3 : l.f2;
        const Decimal measure = suma(l.g);
        if (l.clazk == 0) {
            if (!(measure < l.f1)) {
                const Decimal base = l.cla != 0 ? measure : sumb(l.g);
                rebate += RoundAmount(mul(base, one() - rate));
            }
        } else if (l.clazk == 1) {
            // Cash off: a group without a threshold or with a negative reward gives nothing.
            if (!(Decimal() < l.f1) || rate.isNegative()) {
                if (!m_ignored.contains(l.g))
                    m_ignored.append(l.g);
                continue;
            }
            const qint64 times = qint64(measure.toDouble() / l.f1.toDouble() + 1e-9);
            rebate += mul(rate, times);
        }
    }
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
        line.sl = 0;
        line.odj = Decimal();
        line.zk = one();
        line.omoney = Decimal();
        line.vipf = true;
        line.sj = -rebate;
        line.smoney = -rebate;
        lines.append(line);
    }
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
    t.discount = tag - t.total + redemptionAmount;
    return t;
}

QString TPosBill::totalDisplayText() const
{
    return QString::asprintf("%18.*f", m_decimals, totals().total.toDouble()).trimmed();
}

} // namespace zarvo::pos
