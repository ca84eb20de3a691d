/*
 * Turns the register's service rows into the dated lines and totals of a certificate.
 * readCertificateInputs reads the register under one snapshot, settles who the volunteer is, then
 * passes the rows to certificateDays, which splits them into days through daysOfRow, keeps those
 * the request covers and sorts them. The totals are not stored: dayCount and totalMinutes work
 * them out from the lines at each call.
 */
#include "certificate/CertificateInputs.h"

#include "data/engine/Sql.h"
#include "data/tables/VolunteerRegister.h"
#include "data/values/DateText.h"
#include "statement/StatementInputs.h"

#include <QSet>
#include <QTime>
#include <algorithm>

namespace brevandia {

namespace {

constexpr qint64 kMinutesADay = 24 * 60;
const QString kMidnightStart = QStringLiteral("00:00");
const QString kMidnightEnd = QStringLiteral("24:00");

qint64 minuteOfDay(const QTime& time)
{
    return time.hour() * 60 + time.minute();
}

// A locality that repeats the municipality, in whatever case, is left out: "Ovada" and "OVADA"
// give "Ovada".
QString place(const RiaService& row)
{
    QStringList parts;
    for (const QString& part : {row.luogoInterventoComune.trimmed(), row.localita.trimmed()})
        if (!part.isEmpty() && !parts.contains(part, Qt::CaseInsensitive))
            parts << part;
    return parts.join(QStringLiteral(" - "));
}

// The days of one row, each with its own start and end.
QList<CertificateDay> daysOfRow(const RiaService& row)
{
    const QList<QDate> days = daysOfService(row);
    const std::optional<QTime> start = TimeText::parse(row.oraIniz);
    const std::optional<QTime> end = TimeText::parse(row.oraFine);
    QList<CertificateDay> lines;
    for (qsizetype i = 0; i < days.size(); ++i) {
        const bool first = i == 0;
        const bool last = i == days.size() - 1;
        CertificateDay line;
        line.day = days[i];
        line.riaNumber = row.numeroRia.trimmed();
        line.place = place(row);
        // Only the first day begins at the typed start: 20:00 to 02:00 over two days gives
        // 20:00-24:00 and 00:00-02:00, 240 and 120 minutes.
        line.start = !first ? kMidnightStart
                     : start ? start->toString(QStringLiteral("HH:mm"))
                             : row.oraIniz.trimmed();
        // A last day that ends at 00:00 is the day before it, to its end.
        const bool endsAtMidnight = end && *end == QTime(0, 0);
        line.end = !last || endsAtMidnight ? kMidnightEnd
                   : end                   ? end->toString(QStringLiteral("HH:mm"))
                                           : row.oraFine.trimmed();
        // The same cases as the two texts above, now in minutes, so they must change together. A
        // bound that is not a time gives no value.
        const std::optional<qint64> from = first ? (start ? std::optional(minuteOfDay(*start))
                                                          : std::nullopt)
                                                 : std::optional<qint64>(0);
        const std::optional<qint64> to =
            !last || endsAtMidnight ? std::optional(kMinutesADay)
            : end                   ? std::optional(minuteOfDay(*end))
                                    : std::nullopt;
        // An end before the start on one line, as 14:00 to 08:00, leaves the minutes unset rather
        // than negative.
        if (from && to && *to >= *from)
            line.minutes = *to - *from;
        lines << line;
    }
    return lines;
}

} // namespace

// Two services on the same date count as one day, and a day without known minutes still counts.
int CertificateInputs::dayCount() const
{
    QSet<QDate> distinct;
    for (const CertificateDay& line : days)
        distinct.insert(line.day);
    return int(distinct.size());
}

qint64 CertificateInputs::totalMinutes() const
{
    qint64 total = 0;
    for (const CertificateDay& line : days)
        total += line.minutes.value_or(0);
    return total;
}

QList<CertificateDay> certificateDays(const QList<RiaService>& rows,
                                      const CertificateRequest& request)
{
    QList<CertificateDay> lines;
    for (const RiaService& row : rows) {
        if (request.riaId && row.idRia != *request.riaId)
            continue;
        // Dates are tested day by day, both ends included, so a service that runs past `to` keeps
        // its earlier days; for one RIA they are not looked at.
        for (const CertificateDay& line : daysOfRow(row))
            if (request.riaId || (line.day >= request.from && line.day <= request.to))
                lines << line;
    }
    // Starts compare as text, which follows the clock because hours have two digits; equal lines
    // keep the order of the rows.
    std::stable_sort(lines.begin(), lines.end(), [](const CertificateDay& a, const CertificateDay& b) {
        return a.day != b.day ? a.day < b.day : a.start < b.start;
    });
    return lines;
}

CertificateInputs readCertificateInputs(const QString& programFolder,
                                        const ConnectionSettings& settings, const QSqlDatabase& db,
                                        const CertificateRequest& request, const QDate& today)
{
    // The association, the volunteer and the days from one state of the register.
    const ReadSnapshot snapshot(db);
    CertificateInputs inputs;
    inputs.request = request;
    inputs.association = loadAssociationRecord(db);
    inputs.volunteerName = request.volunteer.name.simplified();
    // The register of volunteers names the person and their codice fiscale: the linked
    // person, or the one person of the name.
    std::optional<Volunteer> person =
        request.volunteer.person ? VolunteerRegister::find(db, *request.volunteer.person)
                                 : std::nullopt;
    // A linked person who is not found is not looked up by name: the request's name stays and the
    // code is left empty, as when the name matches nobody or several people.
    if (!person && !request.volunteer.person) {
        const QList<Volunteer> matches = VolunteerRegister::matchingName(db, request.volunteer.name);
        if (matches.size() == 1)
            person = matches.first();
    }
    if (person) {
        inputs.volunteerName = person->displayName().simplified();
        inputs.fiscalCode = person->facts.fiscalCode.trimmed().toUpper();
    }
    inputs.days = certificateDays(ServiceDays::rowsOf(db, request.volunteer), request);
    inputs.town = readTown(programFolder);
    inputs.signaturePath = settings.signaturePath(programFolder);
    inputs.printedOn = today;
    return inputs;
}

} // namespace brevandia
