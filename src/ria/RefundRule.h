#pragma once

#include "data/values/Amount.h"

#include <QList>
#include <QString>
#include <optional>

namespace brevandia {

// The association's rule for a volunteer's service on one RIA: a flat 40 euros for 6 hours
// or more, below that 40/6 euros for each hour, the hour rounded up from 30 minutes. Only the
// start and end times count; the dates are stored but take no part.

constexpr int kMinutesPerDay = 1440;
constexpr int kFlatThresholdMinutes = 360; // 6 hours
constexpr double kFlatAmount = 40.0;       // euros, at or above the threshold
constexpr double kHourlyRate = 40.0 / 6.0; // euros an hour below it, not a rounded 6,67
constexpr int kRoundUpMinutes = 30;        // this many minutes past the hour add one hour

// How the hours text is written: rows as first added carry seconds, modified rows do not.
enum class HoursPattern {
    HoursMinutesSeconds, // "hh.nn.ss", seconds always "00"
    HoursMinutes,        // "hh.nn"
};

struct HoursRefund
{
    int minutes = 0;   // 0 to 1439
    QString hoursText; // "05.45" or "05.45.00"
    double amount = 0; // euros, not rounded

    // The amount as stored and shown, rounded to the cent.
    Amount storedAmount() const { return Amount::fromDouble(amount); }
};

// Start and end are times typed as H:mm, H.mm or H:mm:ss; seconds are dropped. An end before
// the start means the service ended after midnight. Anything that is not a time (empty text,
// a date) gives 0 minutes and no amount; this never fails.
HoursRefund ComputeHoursRefund(const QString& start, const QString& end, HoursPattern pattern);

// A stored hours text as a person reads it: hours and minutes, "05:45" ("05.45.00", "05.45"
// are how rows are stored, "5:45" how some were imported); any other text as it is.
QString shownHoursText(const QString& stored);

// The total of one RIA's stored reimbursements, each already rounded to the cent.
Amount SumRefunds(const QList<Amount>& refunds);

// Kilometres travelled, return reading minus departure reading, as a plain number text
// ("120", "12,5"; negative when the return reading is the lower). Nothing when either reading
// is not a number.
std::optional<QString> ComputeKmTotal(const QString& departure, const QString& returnReading);

// The amount as a plain number text (up to 15 significant digits: "33,3333333333333", "20").
QString plainAmountText(double amount);

} // namespace brevandia
