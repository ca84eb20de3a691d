#include "data/values/Amount.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace brevandia {

namespace {

constexpr qint64 kLargestWhole = std::numeric_limits<qint64>::max() / 100 - 1;

// Rounds a plain decimal text ("-2.675", "1e-5" excluded) to whole cents, half away from zero;
// a whole part too large for cents gives the end of the range.
qint64 roundDecimalTextToCents(const QString& decimal)
{
    const bool negative = decimal.startsWith(QChar('-'));
    const QString digits = negative ? decimal.mid(1) : decimal;
    const qsizetype point = digits.indexOf(QChar('.'));
    const QString whole = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    bool ok = false;
    const qint64 wholeValue = whole.toLongLong(&ok);
    if (!ok || wholeValue > kLargestWhole)
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    qint64 cents = wholeValue * 100 + QString(fraction + QStringLiteral("00")).left(2).toInt();
    if (fraction.size() > 2 && fraction[2] >= QChar('5'))
        ++cents;
    return negative ? -cents : cents;
}

} // namespace

Amount Amount::fromDouble(double value)
{
    if (std::isnan(value))
        return Amount();
    // 'f' with the shortest round-trip precision gives the decimal digits a user would write.
    return Amount(
        roundDecimalTextToCents(QString::number(value, 'f', QLocale::FloatingPointShortest)));
}

std::optional<Amount> Amount::parse(const QString& text)
{
    // Points only between groups of three digits; a comma before at most two decimals
    // (further zeros allowed).
    static const QRegularExpression italian(QStringLiteral(
        "^\\s*(-?)(\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,(\\d{1,2})0*)?\\s*$"));
    const QRegularExpressionMatch match = italian.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Twelve digits or more can only be beyond the largest amount: refused before any
    // arithmetic can overflow.
    const QString wholeDigits = match.captured(2).remove(QChar('.'));
    if (wholeDigits.size() > 12)
        return std::nullopt;
    bool ok = false;
    const qint64 whole = wholeDigits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const qint64 cents = whole * 100 + QString(match.captured(3) + QStringLiteral("00")).left(2).toInt();
    if (cents > kMaxTypedCents)
        return std::nullopt;
    return Amount(match.captured(1).isEmpty() ? cents : -cents);
}

QString Amount::text() const
{
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    // Unsigned, so that the smallest stored integer has a magnitude too.
    const quint64 magnitude = cents_ < 0 ? 0 - quint64(cents_) : quint64(cents_);
    QString result = italian.toString(magnitude / 100) + QChar(',') +
                     QStringLiteral("%1").arg(magnitude % 100, 2, 10, QChar('0'));
    return cents_ < 0 ? QChar('-') + result : result;
}

QString formatAmount(double value)
{
    return Amount::fromDouble(value).text();
}

} // namespace brevandia
