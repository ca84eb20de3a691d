#pragma once

#include "data/tables/RiaDetailsTable.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace brevandia {

// The civil-protection code lets an employed volunteer be away from work for service up to
// 30 consecutive days and 90 days a year.
inline constexpr int kMostConsecutiveDays = 30;
inline constexpr int kMostDaysAYear = 90;

// Whose days are counted: the register's person when known, else a name as typed.
struct VolunteerRef
{
    std::optional<qint64> person; // the register of volunteers' person key
    QString name;                 // "Cognome Nome"
};

// Days one after another, first and last included.
struct ServiceRun
{
    QDate first;
    QDate last;

    qint64 days() const { return first.daysTo(last) + 1; }
    bool operator==(const ServiceRun&) const = default;
};

// A volunteer's service in one calendar year.
struct ServiceYear
{
    int year = 0;
    int days = 0; // distinct days of the year
    // The longest run of consecutive days that touches the year, counted whole: a run across
    // New Year's Eve is one absence from work, so it counts in both years at its full length,
    // while each year's days count only the days of that year.
    std::optional<ServiceRun> longestRun;
};

// A limit that a new row of service takes the volunteer past.
struct LimitPassed
{
    enum class Kind { Consecutive, Yearly } kind = Kind::Consecutive;
    ServiceRun run; // Consecutive: the run the new days belong to
    int year = 0;   // Yearly: the year and its days
    int days = 0;

    bool operator==(const LimitPassed&) const = default;
};

// The calendar days a row of service touches: from its start date to its end date. Without a
// start date the RIA's date stands for it; without an end date (or with one before the start
// or over a year after it, a slip of the keyboard) an end time before the start time means
// the service ended after midnight, the next day, as the reimbursement reads it. A service
// that ends at 00:00 does not touch the day that begins then.
QList<QDate> daysOfService(const RiaService& row);

// Sorted, each day once.
QList<QDate> distinctDays(QList<QDate> days);

// The longest run of `days` (sorted, distinct); the earliest of equal ones. Nothing when there
// are no days.
std::optional<ServiceRun> longestRun(const QList<QDate>& days);

ServiceYear serviceYear(const QList<QDate>& days, int year);

// The limits that adding `added` to `before` (both sorted, distinct) takes the volunteer past:
// a run holding a new day longer than 30 days, a year of a new day with more than 90 days.
// A row that adds no new day passes nothing, however many days there were already.
QList<LimitPassed> limitsPassed(const QList<QDate>& before, const QList<QDate>& added);

// Throws Failure on a database error.
namespace ServiceDays {

// Every stored spelling of `name`, case and blanks aside.
QStringList spellingsOf(const QSqlDatabase& db, const QString& name);

// The volunteer's rows of service: by name, every row spelling it; by person, the rows linked
// to the person and the unlinked rows spelling their name.
QList<RiaService> rowsOf(const QSqlDatabase& db, const VolunteerRef& volunteer);

// The volunteer's days of service, sorted, each once.
QList<QDate> daysOf(const QSqlDatabase& db, const VolunteerRef& volunteer);

} // namespace ServiceDays

} // namespace brevandia
