/*
 * Turns stored rows of service into calendar days and measures those days against the limits on
 * consecutive and yearly service. Rows are gathered by the volunteer's name spellings and person
 * key, each is expanded into the dates it touches, and the dates are merged into one sorted list
 * without repeats. The run and year calculations walk that list by index, so they give right
 * results only on sorted, distinct days.
 */
#include "data/readers/ServiceDays.h"

#include "data/engine/Sql.h"
#include "data/readers/SummaryTables.h"
#include "data/values/DateText.h"

#include <QSet>
#include <algorithm>

namespace brevandia {

namespace {

// An end date further than this from the start is taken for a typing slip, not a service.
constexpr qint64 kLongestRowDays = 366;

// The run of `days` (sorted, distinct) that holds `days[at]`.
ServiceRun runAt(const QList<QDate>& days, qsizetype at)
{
    // Walks outwards from `at` while neighbours are exactly one day apart; `at` must be a valid
    // index, since `days[at]` is read unchecked.
    qsizetype first = at;
    while (first > 0 && days[first - 1].daysTo(days[first]) == 1)
        --first;
    qsizetype last = at;
    while (last + 1 < days.size() && days[last].daysTo(days[last + 1]) == 1)
        ++last;
    return {days[first], days[last]};
}

} // namespace

QList<QDate> daysOfService(const RiaService& row)
{
    std::optional<QDate> start = DateText::parse(row.dataIniz);
    if (!start)
        start = row.riaDate;
    if (!start)
        return {};
    const std::optional<QTime> startTime = TimeText::parse(row.oraIniz);
    const std::optional<QTime> endTime = TimeText::parse(row.oraFine);
    std::optional<QDate> end = DateText::parse(row.dataFine);
    // An implausible end is dropped rather than the whole row, so the times below decide the end
    // as if no date had been given.
    if (end && (*end < *start || start->daysTo(*end) > kLongestRowDays))
        end.reset();
    if (!end || *end == *start) {
        // With both times known, 22:00 to 02:00 gives two days, while 22:00 to 00:00 stays on the
        // start day.
        const bool pastMidnight = startTime && endTime && *endTime < *startTime &&
                                  *endTime != QTime(0, 0);
        end = pastMidnight ? start->addDays(1) : *start;
    } else if (endTime && *endTime == QTime(0, 0)) {
        // The end is later than the start here, so stepping back one day never leaves the list
        // empty.
        end = end->addDays(-1);
    }
    QList<QDate> days;
    for (QDate day = *start; day <= *end; day = day.addDays(1))
        days << day;
    return days;
}

QList<QDate> distinctDays(QList<QDate> days)
{
    // Sorting must come first, because std::unique drops only equal neighbours.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

std::optional<ServiceRun> longestRun(const QList<QDate>& days)
{
    std::optional<ServiceRun> longest;
    for (qsizetype at = 0; at < days.size();) {
        const ServiceRun run = runAt(days, at);
        if (!longest || run.days() > longest->days())
            longest = run;
        // The days are distinct, so a run's length is also its number of entries: a run of 3 days
        // at index 0 moves on to index 3, the start of the next run.
        at += run.days();
    }
    return longest;
}

ServiceYear serviceYear(const QList<QDate>& days, int year)
{
    ServiceYear result;
    result.year = year;
    for (qsizetype at = 0; at < days.size();) {
        const ServiceRun run = runAt(days, at);
        at += run.days();
        if (run.last.year() < year || run.first.year() > year)
            continue;
        // A run from 20 December to 10 January counts 22 days for both years, though `days` below
        // gets 12 for the first and 10 for the second.
        if (!result.longestRun || run.days() > result.longestRun->days())
            result.longestRun = run;
    }
    result.days = int(std::count_if(days.cbegin(), days.cend(),
                                    [year](const QDate& day) { return day.year() == year; }));
    return result;
}

QList<LimitPassed> limitsPassed(const QList<QDate>& before, const QList<QDate>& added)
{
    const QSet<QDate> known(before.cbegin(), before.cend());
    QList<QDate> fresh;
    for (const QDate& day : added)
        if (!known.contains(day))
            fresh << day;
    fresh = distinctDays(fresh);
    if (fresh.isEmpty())
        return {};
    const QList<QDate> after = distinctDays(before + fresh);

    QList<LimitPassed> passed;
    for (const QDate& day : std::as_const(fresh)) {
        // `after` holds every fresh day, so lower_bound lands on the day itself and the index is
        // valid.
        const ServiceRun run = runAt(after, std::lower_bound(after.cbegin(), after.cend(), day) -
                                                after.cbegin());
        // Several new days can share a run: adding 30 and 31 March to 1-29 March gives one run of
        // 31 days, reported once.
        const bool reported = std::any_of(passed.cbegin(), passed.cend(), [&](const LimitPassed& p) {
            return p.kind == LimitPassed::Kind::Consecutive && p.run == run;
        });
        if (run.days() > kMostConsecutiveDays && !reported)
            passed << LimitPassed{LimitPassed::Kind::Consecutive, run, 0, int(run.days())};
    }
    QList<int> years;
    for (const QDate& day : std::as_const(fresh))
        if (!years.contains(day.year()))
            years << day.year();
    // Only years that gain a day are checked, but their count includes the earlier days; exactly
    // 90 is still within the limit.
    for (const int year : std::as_const(years)) {
        const ServiceYear served = serviceYear(after, year);
        if (served.days > kMostDaysAYear)
            passed << LimitPassed{LimitPassed::Kind::Yearly, {}, year, served.days};
    }
    return passed;
}

namespace ServiceDays {

QStringList spellingsOf(const QSqlDatabase& db, const QString& name)
{
    const QString key = volunteerKey(name);
    QStringList spellings;
    // A blank name would otherwise match any blank spelling stored.
    if (key.isEmpty())
        return spellings;
    // The names' list holds each spelling once, kept by triggers: the rows need not be read.
    QSqlQuery query = exec(db, QStringLiteral("SELECT CognomeNome FROM NomiVolontari"));
    while (query.next()) {
        const QString stored = query.value(0).toString();
        if (volunteerKey(stored) == key)
            spellings << stored;
    }
    return spellings;
}

QList<RiaService> rowsOf(const QSqlDatabase& db, const VolunteerRef& volunteer)
{
    // A person's rows: those linked to them, and those of their name that nobody is linked to
    // yet (a register whose rows are not all linked still counts every day).
    return RiaDetailsTable::servicesSpelled(db, spellingsOf(db, volunteer.name), volunteer.person);
}

QList<QDate> daysOf(const QSqlDatabase& db, const VolunteerRef& volunteer)
{
    QList<QDate> days;
    for (const RiaService& row : rowsOf(db, volunteer))
        days += daysOfService(row);
    // Rows may touch the same date, for instance two services in one day, which must count once.
    return distinctDays(days);
}

} // namespace ServiceDays

} // namespace brevandia
