/*
 * Turns the times, hours texts and odometer readings of a RIA into minutes, refunds and totals.
 * The functions keep no state between calls, and unreadable input gives a zero, an empty result or
 * the text unchanged. The refund works in whole minutes and leaves its amount unrounded; rounding
 * to the cent happens in storedAmount, before SumRefunds adds the amounts up.
 */
#include "ria/RefundRule.h"

#include "data/values/DateText.h"
#include "data/values/NumberText.h"
#include "data/readers/SummaryTables.h"

#include <QRegularExpression>
#include <QTime>

namespace brevandia {

namespace {

// Minutes since midnight, seconds dropped; nothing when the text is not a time of day.
std::optional<int> minuteOfDay(const QString& text)
{
    const std::optional<QTime> time = TimeText::parse(text);
    if (!time)
        return std::nullopt;
    return time->hour() * 60 + time->minute();
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QChar('0'));
}

} // namespace

HoursRefund ComputeHoursRefund(const QString& start, const QString& end, HoursPattern pattern)
{
    const std::optional<int> startMinute = minuteOfDay(start);
    const std::optional<int> endMinute = minuteOfDay(end);

    HoursRefund result;
    if (startMinute && endMinute) {
        result.minutes = *endMinute - *startMinute;
        // From 22:00 to 01:30 is 90 - 1320 = -1230, and adding 1440 gives 210 minutes. Equal times
        // stay at 0, not a full day.
        if (result.minutes < 0)
            result.minutes += kMinutesPerDay;
    }

    const int hours = result.minutes / 60;
    const int minutes = result.minutes % 60;
    result.hoursText = twoDigits(hours) + QChar('.') + twoDigits(minutes);
    if (pattern == HoursPattern::HoursMinutesSeconds)
        result.hoursText += QStringLiteral(".00");

    if (result.minutes >= kFlatThresholdMinutes) {
        result.amount = kFlatAmount;
    } else {
        // 255 minutes are 4 hours and 15 minutes, paid as 4 hours; 270 minutes are paid as 5.
        const int paidHours = hours + (minutes >= kRoundUpMinutes ? 1 : 0);
        result.amount = paidHours * kHourlyRate;
    }
    return result;
}

Amount SumRefunds(const QList<Amount>& refunds)
{
    Amount total;
    for (const Amount refund : refunds)
        total += refund;
    return total;
}

std::optional<QString> ComputeKmTotal(const QString& departure, const QString& returnReading)
{
    const std::optional<double> from = NumberText::parse(departure);
    const std::optional<double> to = NumberText::parse(returnReading);
    if (!from || !to)
        return std::nullopt;
    return NumberText::show(*to - *from);
}

QString plainAmountText(double amount)
{
    return NumberText::show(amount);
}

QString shownHoursText(const QString& stored)
{
    // Checks the shape before the text is converted; the hours may be any one or two digits, even
    // above 23.
    static const QRegularExpression pattern(QStringLiteral("^\\d{1,2}[.:][0-5]\\d([.:]\\d{2})?$"));
    if (!pattern.match(stored.trimmed()).hasMatch())
        return stored;
    return hoursMinutesText(minutesOfHoursText(stored));
}

} // namespace brevandia
