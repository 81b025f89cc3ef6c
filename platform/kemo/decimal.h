#pragma once
// An exact decimal number for money: a 128-bit scaled integer. Amounts come from the database
// as text or binary floating point; a double is taken by its shortest round-trip text (2.675 is
// 2.675, not 2.67499999...), so sums and rounding work on the digits the user sees.

#include <QString>
#include <QVariant>

namespace zarvo {

class Decimal {
public:
    static constexpr int MaxScale = 12;

    Decimal() = default;
    static Decimal fromInt(qint64 value);
    static Decimal fromDouble(double value);
    // "12.345", "-0.5", "1e3", " 7 " ; false (and zero) for anything else.
    static bool parse(const QString &text, Decimal *out);
    // Integer, double or text; null and unreadable values count as zero.
    static Decimal fromVariant(const QVariant &value);

    Decimal operator+(const Decimal &other) const;
    Decimal operator-(const Decimal &other) const;
    Decimal operator-() const;
    // The exact product; places beyond MaxScale are rounded half away from zero.
    Decimal operator*(const Decimal &other) const;
    Decimal &operator+=(const Decimal &other) { return *this = *this + other; }
    bool operator==(const Decimal &other) const;
    bool operator<(const Decimal &other) const;

    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }
    int scale() const { return m_scale; }

    enum class Round { HalfAwayFromZero, AwayFromZero, TowardZero };
    Decimal rounded(int decimals, Round mode = Round::HalfAwayFromZero) const;

    double toDouble() const;
    // Plain text with exactly `decimals` places (rounded half away from zero); -1: as it stands.
    QString toString(int decimals = -1) const;

private:
    Decimal(__int128 units, int scale) : m_units(units), m_scale(scale) {}
    Decimal withScale(int scale) const;

    __int128 m_units = 0;
    int m_scale = 0;
};

} // namespace zarvo
