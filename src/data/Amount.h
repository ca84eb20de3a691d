#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace brevandia {

// A euro amount held as whole cents, as the register stores it. Shown with the Italian form
// of "##,##0.00" (1234.5 gives 1.234,50).
class Amount
{
public:
    constexpr Amount() = default;
    static constexpr Amount fromCents(qint64 cents) { return Amount(cents); }

    // Rounds half away from zero on the shortest decimal form of the number, so 2.675 gives
    // 2,68 (binary rounding would give 2,67).
    static Amount fromDouble(double value);

    // Reads a number typed the Italian way: "1.234,50", "1234,5", "1200", "-3,5". Nothing for
    // anything else ("12.5", "1.2.3,4", "", "abc"), or for more than two decimals that are
    // not zeros.
    static std::optional<Amount> parse(const QString& text);

    constexpr qint64 cents() const { return cents_; }
    double toDouble() const { return double(cents_) / 100.0; }

    // "##,##0.00" under Italian settings.
    QString text() const;

    friend constexpr Amount operator+(Amount a, Amount b) { return Amount(a.cents_ + b.cents_); }
    constexpr Amount& operator+=(Amount other)
    {
        cents_ += other.cents_;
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
