/*
 * Chooses the month text of a statement from the period number, a pair of months or the
 * description, taking the stored description as it stands only as a last resort.
 */
#include "statement/StatementMonths.h"

#include "data/readers/PeriodChoices.h"

#include <QRegularExpression>

namespace brevandia {

namespace {

constexpr int kOtherPeriod = 5;

QString range(const QString& first, const QString& last)
{
    return first + QStringLiteral(" / ") + last;
}

} // namespace

QString statementMonths(int periodNumber, const QString& description, const QString& firstMonth,
                        const QString& lastMonth)
{
    if (periodNumber >= 1 && periodNumber <= 4)
        return PeriodChoices::quarterMonths(periodNumber);
    if (periodNumber != kOtherPeriod)
        return QString();
    // Only a whole range counts: a first month alone names no period.
    if (!firstMonth.isEmpty() && !lastMonth.isEmpty())
        return range(firstMonth, lastMonth);
    // Each month must be one word without spaces, and a closing year is accepted but dropped. The
    // anchors refuse further text, so a longer description falls through and is printed whole.
    static const QRegularExpression described(
        QStringLiteral("^\\s*Periodo di riferimento da\\s+(\\S+)\\s+a\\s+(\\S+)(\\s+\\d{4})?\\s*$"));
    if (const QRegularExpressionMatch match = described.match(description); match.hasMatch())
        return range(match.captured(1), match.captured(2));
    return description.trimmed();
}

} // namespace brevandia
