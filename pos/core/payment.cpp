/*
 * Models the payment screen: five fields kept as typed text, and the change worked out from them.
 * PreparePayment must come first, as it sets the due amount, the visible fields and the focus.
 * Keys then edit the texts, leaveField tidies them, and enter decides whether the payment may be
 * completed. paymentSummary finally turns figures() into captioned rows.
 */
#include "payment.h"

#include <algorithm>

namespace zarvo::pos {

namespace {

Decimal read(const QString &text)
{
    Decimal d;
    // Text that does not parse counts as zero, so change() still works while a field is empty or
    // half typed.
    if (!Decimal::parse(text.trimmed(), &d))
        return Decimal();
    return d;
}

QString fixed(const Decimal &d, int width, int decimals)
{
    return QString::asprintf("%*.*f", width, decimals, d.toDouble());
}

} // namespace

void TPaymentModel::PreparePayment(const QString &due, const QString &balance, bool rounding,
                                   bool voucher, bool storedValue, bool bankCard, bool editable,
                                   bool online)
{
    m_due = read(due);
    m_visible[Rounding] = rounding;
    m_visible[Voucher] = voucher;
    m_visible[StoredValue] = storedValue;
    m_visible[BankCard] = bankCard;
    m_visible[Cash] = true;
    m_editable = editable;
    const Decimal stored = read(balance);
    Decimal proposal;
    // The proposal is the smaller of balance and due: for 80 due, a balance of 50 proposes 50 and
    // one of 120 proposes 80. Offline, or with nothing due, it stays zero.
    if (storedValue && online && Decimal() < stored && Decimal() < m_due)
        proposal = stored < m_due ? stored : m_due;
    // Hidden fields are reset too, because change() adds up the fields whether visible or not.
    for (int t = Rounding; t <= Cash; ++t)
        m_fields[t] = fieldText(Decimal());
    m_fields[StoredValue] = fieldText(proposal);
    focus = Cash;
}

bool TPaymentModel::isVisible(int tag) const { return tag >= Rounding && tag <= Cash && m_visible[tag]; }

QVector<int> TPaymentModel::visibleTags() const
{
    QVector<int> tags;
    for (int t = Rounding; t <= Cash; ++t)
        if (m_visible[t])
            tags.append(t);
    return tags;
}

QString TPaymentModel::redemptionText() const
{
    return QStringLiteral("本單[積分換購]，結算項清零，不設找零,[回車]確認，[ESC]取消");
}

Decimal TPaymentModel::value(int tag) const { return read(m_fields[tag]); }

QString TPaymentModel::fieldText(const Decimal &d) const { return fixed(d, 19, decimals).trimmed(); }

bool TPaymentModel::typeKey(int tag, QChar key)
{
    if (!m_editable || tag < Rounding || tag > Cash)
        return false;
    QString &f = m_fields[tag];
    if (key == QLatin1Char(' ')) {
        f.clear();
        return true;
    }
    if (key == QLatin1Char('\b')) {
        f.chop(1);
        return true;
    }
    if (key == QLatin1Char('.')) {
        if (f.contains(QLatin1Char('.')))
            return false;
        f += key;
        return true;
    }
    // The limit of 10 characters counts the decimal point and applies to digits only.
    if (!key.isDigit() || f.size() >= 10)
        return false;
    f += key;
    return true;
}

void TPaymentModel::setField(int tag, const QString &text)
{
    if (tag >= Rounding && tag <= Cash)
        m_fields[tag] = text;
}

bool TPaymentModel::leaveField(int tag)
{
    Decimal d;
    const QString t = m_fields[tag].trimmed();
    // An empty field is accepted and becomes zero. `tag` must lie in Rounding..Cash, as it is used
    // as an index unchecked.
    if (!t.isEmpty() && !Decimal::parse(t, &d))
        return false;
    if (d.isNegative() || (tag == Rounding && m_due < d))
        return false;
    m_fields[tag] = fieldText(d);
    return true;
}

Decimal TPaymentModel::change() const
{
    if (!m_editable)
        return Decimal();
    // Rounding lowers what is due: 98.5 due, 0.5 rounding and 100 cash give 100 - 98.5 + 0.5 = 2.
    // A negative result is the amount still missing.
    return value(Voucher) + value(StoredValue) + value(BankCard) + value(Cash) - m_due + value(Rounding);
}

QString TPaymentModel::dueText() const { return fixed(m_editable ? m_due : Decimal(), 10, decimals); }
QString TPaymentModel::changeText() const { return fixed(change(), 10, decimals); }

bool TPaymentModel::enter()
{
    // With nothing due, or in a redemption, there is nothing to check and the fields are not
    // looked at.
    if (!(Decimal() < m_due) || !m_editable)
        return true;
    const QString t = m_fields[focus].trimmed();
    Decimal d;
    if (t.isEmpty() || !Decimal::parse(t, &d) || d.isNegative())
        return false;
    if (focus == Rounding && m_due < d)
        return false;
    const Decimal c = change();
    if (c.isNegative())
        return false;
    // With ot2 set, change must stay below 100: for 80 due, 179 in cash passes and 180 is refused.
    if (ot2 && !(c < Decimal::fromInt(100)))
        return false;
    return true;
}

void TPaymentModel::move(int step)
{
    const QVector<int> tags = visibleTags();
    if (tags.size() < 2 || value(focus).isNegative())
        return;
    int at = int(tags.indexOf(focus));
    if (at < 0)
        at = 0;
    // Adding the size keeps a backward step from going negative: with three fields, -1 from index
    // 0 gives 2. A step must not go back by more than the number of visible fields.
    at = (at + step + int(tags.size())) % int(tags.size());
    focus = tags.at(at);
}

bool TPaymentModel::payRest()
{
    if (!m_editable)
        return false;
    // The field is zeroed first so that its old amount does not count. With 100 due and a 30
    // voucher, change() is then -70 and the field gets 70. If the other fields already pay too
    // much, it stays zero and the answer is false.
    m_fields[focus] = fieldText(Decimal());
    if (!(Decimal() < m_due))
        return false;
    const Decimal rest = -change();
    if (rest.isNegative())
        return false;
    m_fields[focus] = fieldText(rest);
    return true;
}

QStringList TPaymentModel::figures() const
{
    return {dueText().trimmed(),
            fixed(value(Rounding), 19, decimals).trimmed(),
            fixed(value(Voucher), 19, decimals).trimmed(),
            fixed(value(StoredValue), 19, decimals).trimmed(),
            fixed(value(BankCard), 19, decimals).trimmed(),
            fixed(value(Cash), 19, decimals).trimmed(),
            changeText().trimmed()};
}

PaymentSummary paymentSummary(const TPaymentModel &payment, const QString &caption,
                              bool chineseSystem)
{
    PaymentSummary s;
    const QStringList amounts = payment.figures();
    // Hidden amounts count towards the width as well, so the column fits the longest of the seven
    // figures.
    for (const QString &a : amounts)
        s.width = std::max(s.width, int(a.trimmed().size()));
    // Captions, `shown` and figures() share one order by index; a new kind of payment must be
    // inserted at the same place in all three.
    const QString captions[7] = {caption + QStringLiteral("  "), QStringLiteral("抹  零  "),
                                 QStringLiteral("現金券  "), QStringLiteral("儲值卡  "),
                                 chineseSystem ? QStringLiteral("銀  聯  ") : QStringLiteral("E P S   "),
                                 QStringLiteral("現  金  "), QStringLiteral("找  零  ")};
    const bool shown[7] = {true,
                           payment.isVisible(TPaymentModel::Rounding),
                           payment.isVisible(TPaymentModel::Voucher),
                           payment.isVisible(TPaymentModel::StoredValue),
                           payment.isVisible(TPaymentModel::BankCard),
                           true,
                           true};
    int visibleOneToSix = 0;
    for (int i = 0; i < 6; ++i)
        visibleOneToSix += shown[i];
    // This is two more than the number of rows: with only cash visible, due and cash make 2, so n
    // is 5 while three rows are built.
    s.n = 3 + visibleOneToSix;
    for (int i = 0; i < 7; ++i) {
        if (!shown[i])
            continue;
        Decimal d;
        Decimal::parse(amounts.at(i), &d);
        s.rows << captions[i] + QString::asprintf("%*.*f", s.width, payment.decimals, d.toDouble());
    }
    s.due = amounts.at(0);
    s.cash = amounts.at(5);
    s.change = amounts.at(6);
    return s;
}

} // namespace zarvo::pos
