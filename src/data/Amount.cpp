#include "data/Amount.h"

#include <QLocale>
#include <QRegularExpression>

namespace brevandia {

namespace {

// Rounds a plain decimal text ("-2.675", "1e-5" excluded) to whole cents, half away from zero.
qint64 roundDecimalTextToCents(const QString& decimal)
{
    const bool negative = decimal.startsWith(QChar('-'));
    const QString digits = negative ? decimal.mid(1) : decimal;
    const qsizetype point = digits.indexOf(QChar('.'));
    const QString whole = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    qint64 cents = whole.toLongLong() * 100 + QString(fraction + QStringLiteral("00")).left(2).toInt();
    if (fraction.size() > 2 && fraction[2] >= QChar('5'))
        ++cents;
    return negative ? -cents : cents;
}

} // namespace

Amount Amount::fromDouble(double value)
{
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
    bool ok = false;
    const qint64 whole = match.captured(2).remove(QChar('.')).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const qint64 cents = whole * 100 + QString(match.captured(3) + QStringLiteral("00")).left(2).toInt();
    return Amount(match.captured(1).isEmpty() ? cents : -cents);
}

QString Amount::text() const
{
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const qint64 magnitude = cents_ < 0 ? -cents_ : cents_;
    QString result = italian.toString(magnitude / 100) + QChar(',') +
                     QStringLiteral("%1").arg(magnitude % 100, 2, 10, QChar('0'));
    return cents_ < 0 ? QChar('-') + result : result;
}

QString formatAmount(double value)
{
    return Amount::fromDouble(value).text();
}

} // namespace brevandia
