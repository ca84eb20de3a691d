#pragma once

#include <QString>
#include <QtGlobal>
#include <limits>
#include <optional>

namespace brevandia {

// A euro amount held as whole cents, as the register stores it. Shown with the Italian form
// of "##,##0.00" (1234.5 gives 1.234,50).
class Amount
{
public:
    constexpr Amount() = default;
    static constexpr Amount fromCents(qint64 cents) { return Amount(cents); }

    // The largest amount a user may type: 999.999.999,99 (and its negative). A register
    // written by other programs may hold any integer; text() and sums stay defined for those.
    static constexpr qint64 kMaxTypedCents = 99'999'999'999;

    // Rounds half away from zero on the shortest decimal form of the number, so 2.675 gives
    // 2,68 (binary rounding would give 2,67). Not a number gives 0; a value too large for
    // whole cents gives the largest (or smallest) amount that is.
    static Amount fromDouble(double value);

    // Reads a number typed the Italian way: "1.234,50", "1234,5", "1200", "-3,5". Nothing for
    // anything else ("12.5", "1.2.3,4", "", "abc"), for more than two decimals that are not
    // zeros, or for an amount beyond 999.999.999,99 either way.
    static std::optional<Amount> parse(const QString& text);

    constexpr qint64 cents() const { return cents_; }
    double toDouble() const { return double(cents_) / 100.0; }

    // "##,##0.00" under Italian settings.
    QString text() const;

    // A sum that would leave the range of whole cents stays at its end instead of wrapping.
    friend constexpr Amount operator+(Amount a, Amount b)
    {
        qint64 sum = 0;
        if (__builtin_add_overflow(a.cents_, b.cents_, &sum))
            sum = b.cents_ > 0 ? std::numeric_limits<qint64>::max()
                               : std::numeric_limits<qint64>::min();
        return Amount(sum);
    }
    constexpr Amount& operator+=(Amount other)
    {
        *this = *this + other;
        return *this;
    }
    friend constexpr bool operator==(Amount, Amount) = default;

private:
    constexpr explicit Amount(qint64 cents) : cents_(cents) {}
    qint64 cents_ = 0;
};

// Formats any number with "##,##0.00" under Italian settings, rounding as Amount does.
QString formatAmount(double value);

} // namespace brevandia
