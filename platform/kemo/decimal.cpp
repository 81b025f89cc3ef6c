/*
 * Does exact decimal arithmetic on a 128-bit integer of units and a count of decimals: 12.50 is
 * 1250 units at scale 2. Doubles, texts and variants are converted on entry, with parse as the
 * general route and shortcuts for integers and short doubles. Addition and comparison first bring
 * both operands to the larger scale through withScale, which only adds zeros. Digits are given up
 * only by rounding, in rounded or while parsing. Trailing zeros are kept, so 0.50 + 0.50 prints as
 * 1.00.
 */
#include "decimal.h"

#include <QLocale>

#include <cmath>

namespace zarvo {

namespace {

// The largest power that fits the type is 10^38; zero or a negative n gives 1.
__int128 pow10(int n)
{
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Far below the 38 digits of the type, so sums of many values cannot overflow.
constexpr int MaxDigits = 30;

} // namespace

Decimal Decimal::fromInt(qint64 value) { return Decimal(value, 0); }

Decimal Decimal::fromDouble(double value)
{
    // Infinities and NaN become zero.
    if (!std::isfinite(value))
        return {};
    // Fast path: the fewest decimals k whose k-place decimal reads back as exactly this double
    // (both n and 10^k are exact doubles, so n / 10^k is the correctly rounded reading). This is
    // the value of the shortest round-trip text, without formatting it.
    static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    for (int k = 0; k < 10; ++k) {
        const double scaled = value * powers[k];
        // Below this bound, which lies just under 2^53, every whole number is an exact double.
        // Larger k only makes the product bigger, so the search ends here. For 19.99 it succeeds
        // at k = 2 with 1999 units.
        if (std::fabs(scaled) >= 9.0e15)
            break;
        const double n = std::nearbyint(scaled);
        if (n / powers[k] == value)
            return Decimal(static_cast<__int128>(static_cast<qint64>(n)), k);
    }
    Decimal d;
    parse(QString::number(value, 'g', QLocale::FloatingPointShortest), &d);
    return d;
}

// Accepts an optional sign, digits with an optional dot, and an optional exponent; "5." and ".5"
// are both valid. On failure the result stays zero, which fromDouble and fromVariant rely on when
// they ignore the return value.
bool Decimal::parse(const QString &input, Decimal *out)
{
    *out = Decimal();
    const QString text = input.trimmed();
    int i = 0;
    const int n = text.size();
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    __int128 units = 0;
    int scale = 0;
    int digits = 0;
    bool any = false;
    bool dropped = false;   // digits beyond MaxScale: rounded below
    int firstDropped = -1;
    auto addDigit = [&](int d, bool fraction) {
        any = true;
        if (fraction && scale >= MaxScale) {
            // Only the first digit past the limit decides the rounding, so later ones are read but
            // not kept. An overlong fraction is therefore rounded, not refused.
            if (firstDropped < 0)
                firstDropped = d;
            dropped = true;
            return true;
        }
        // Leading zeros do not count toward the limit: "0.005" uses one digit, though its scale is
        // 3.
        if (units != 0 || d != 0)
            ++digits;
        if (digits > MaxDigits)
            return false;
        units = units * 10 + d;
        if (fraction)
            ++scale;
        return true;
    };
    while (i < n && text[i].isDigit()) {
        if (!addDigit(text[i++].digitValue(), false))
            return false;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && text[i].isDigit()) {
            if (!addDigit(text[i++].digitValue(), true))
                return false;
        }
    }
    if (!any)
        return false;
    if (dropped && firstDropped >= 5)
        units += 1;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == '-' || text[i] == '+'))
            expNegative = text[i++] == '-';
        int exponent = 0;
        bool expAny = false;
        while (i < n && text[i].isDigit()) {
            exponent = exponent * 10 + text[i++].digitValue();
            expAny = true;
            // Stopping inside the loop also keeps a long run of exponent digits from overflowing
            // the int.
            if (exponent > 60)
                return false;
        }
        if (!expAny)
            return false;
        // A negative exponent only moves the point: "15e-1" stays 15 units, now at scale 1. Units
        // are still unsigned here, so rounding up the excess decimals means away from zero.
        if (expNegative) {
            scale += exponent;
            if (scale > MaxScale) {
                const __int128 p = pow10(scale - MaxScale);
                __int128 q = units / p;
                if ((units % p) * 2 >= p)
                    ++q;
                units = q;
                scale = MaxScale;
            }
        } else {
            // Existing decimals are used up before zeros are added: "1.25e1" becomes 125 units at
            // scale 1, and "1.25e3" becomes 1250 at scale 0.
            while (exponent > 0 && scale > 0) {
                --scale;
                --exponent;
            }
            if (digits + exponent > MaxDigits)
                return false;
            units *= pow10(exponent);
        }
    }
    // Anything left over is an error, so "12abc" and the grouped "1,234" are refused.
    if (i != n)
        return false;
    out->m_units = negative ? -units : units;
    out->m_scale = scale;
    return true;
}

Decimal Decimal::fromVariant(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::Bool:
        return fromInt(value.toLongLong());
    case QMetaType::ULongLong:
        // toLongLong would turn values above the signed 64-bit range negative.
        return Decimal(static_cast<__int128>(value.toULongLong()), 0);
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    default:
        break;
    }
    if (!value.isValid() || value.isNull())
        return {};
    Decimal d;
    parse(value.toString(), &d);
    return d;
}

Decimal Decimal::withScale(int scale) const
{
    // A smaller scale is ignored instead of cutting digits; use rounded for that.
    if (scale <= m_scale)
        return *this;
    return Decimal(m_units * pow10(scale - m_scale), scale);
}

Decimal Decimal::operator+(const Decimal &other) const
{
    const int s = qMax(m_scale, other.m_scale);
    return Decimal(withScale(s).m_units + other.withScale(s).m_units, s);
}

Decimal Decimal::operator-(const Decimal &other) const { return *this + (-other); }

Decimal Decimal::operator-() const { return Decimal(-m_units, m_scale); }

Decimal Decimal::operator*(const Decimal &other) const
{
    // Scales add up: 1.25 * 0.5 is 125 * 5 = 625 at scale 3, which is 0.625.
    Decimal product(m_units * other.m_units, m_scale + other.m_scale);
    if (product.m_scale > MaxScale)
        product = product.rounded(MaxScale);
    return product;
}

bool Decimal::operator==(const Decimal &other) const
{
    // Compares values, not representations, so 1.5 equals 1.50.
    const int s = qMax(m_scale, other.m_scale);
    return withScale(s).m_units == other.withScale(s).m_units;
}

bool Decimal::operator<(const Decimal &other) const
{
    const int s = qMax(m_scale, other.m_scale);
    return withScale(s).m_units < other.withScale(s).m_units;
}

Decimal Decimal::rounded(int decimals, Round mode) const
{
    decimals = qBound(0, decimals, MaxScale);
    if (decimals >= m_scale)
        return *this;
    const __int128 p = pow10(m_scale - decimals);
    __int128 q = m_units / p;
    __int128 r = m_units % p;
    // The sign comes from the units because the quotient may be zero: -0.7 rounded to 0 decimals
    // has q = 0 and r = 7, and must become -1.
    const int sign = m_units < 0 ? -1 : 1;
    if (r < 0)
        r = -r;
    switch (mode) {
    case Round::HalfAwayFromZero:
        if (r * 2 >= p)
            q += sign;
        break;
    case Round::AwayFromZero:
        if (r != 0)
            q += sign;
        break;
    case Round::TowardZero:
        break;
    }
    return Decimal(q, decimals);
}

// Reading the text back rounds once; converting the units to double and then dividing could round
// twice.
double Decimal::toDouble() const { return toString().toDouble(); }

QString Decimal::toString(int decimals) const
{
    Decimal d = *this;
    // rounded never adds decimals, so withScale pads what is short: 1.5 with 2 decimals becomes
    // 1.50.
    if (decimals >= 0)
        d = d.rounded(decimals).withScale(qMin(decimals, int(MaxScale)));
    __int128 u = d.m_units < 0 ? -d.m_units : d.m_units;
    QString digits;
    do {
        digits.prepend(QChar('0' + int(u % 10)));
        u /= 10;
    } while (u != 0);
    // Leaves at least one digit before the point: 5 units at scale 3 are padded to "0005" and
    // print as 0.005.
    while (digits.size() <= d.m_scale)
        digits.prepend('0');
    QString text = d.m_scale > 0 ? digits.left(digits.size() - d.m_scale) + '.'
                                       + digits.right(d.m_scale)
                                 : digits;
    // Tests the rounded units, so a small negative that rounds to zero prints without a minus.
    if (d.m_units < 0)
        text.prepend('-');
    return text;
}

} // namespace zarvo
