// The details window's checks on the volunteer of a new row: enrolled in the register of
// volunteers on the RIA's date (its insurance covers the people enrolled), and the days of
// service an employed volunteer may be away from work for.
#include "ria/FormDettagliRIA.h"

#include "data/readers/ServiceDays.h"
#include "data/values/DateText.h"
#include "platform/Dialogs.h"
#include "ui_FormDettagliRIA.h"

namespace brevandia {

namespace {

QString limitLine(const LimitPassed& limit)
{
    if (limit.kind == LimitPassed::Kind::Consecutive)
        return QStringLiteral("- %1 giorni consecutivi di servizio, dal %2 al %3;")
            .arg(limit.days)
            .arg(DateText::show(limit.run.first), DateText::show(limit.run.last));
    return QStringLiteral("- %1 giorni di servizio nel %2;").arg(limit.days).arg(limit.year);
}

} // namespace

std::optional<std::optional<qint64>>
FormDettagliRIA::confirmVolunteer(const QString& name, const std::optional<QDate>& riaDate)
{
    const QString key = VolunteerRegister::nameKey(name);
    if (key.isEmpty())
        return std::optional<qint64>();
    // Read now: another window may have enrolled someone since this one opened.
    // An association that keeps no register of volunteers is asked nothing: its rows name
    // people as typed, as they always did.
    if (!VolunteerRegister::any(database()))
        return std::optional<qint64>();
    const QList<Volunteer> matches = VolunteerRegister::matchingName(database(), name);
    const auto serving = [&](const Volunteer& volunteer) {
        return !riaDate || volunteer.servingOn(*riaDate);
    };
    std::optional<Volunteer> chosen;
    for (const Volunteer& volunteer : std::as_const(matches))
        if (pickedPerson_ && volunteer.person == *pickedPerson_)
            chosen = volunteer;
    if (!chosen && matches.size() == 1)
        chosen = matches.first();
    // Two people of one name, neither picked from the list: the row keeps the name alone, to be
    // linked by hand; it is asked about only when neither was in service on the day.
    const bool covered = chosen ? serving(*chosen)
                                : std::any_of(matches.cbegin(), matches.cend(), serving);
    if (!covered &&
        !context_.dialogs.askYesDefaultNo(
            QStringLiteral("%1 non è iscritto nel registro dei volontari alla data della RIA: "
                           "l'assicurazione potrebbe non coprirlo. Registrare comunque?")
                .arg(name.simplified())))
        return std::nullopt;
    return chosen ? std::optional(chosen->person) : std::optional<qint64>();
}

bool FormDettagliRIA::relinkVolunteer(const QString& typedName,
                                      const std::optional<RiaDetailRow>& stored,
                                      PersonChange& change)
{
    // An emptied box keeps the stored name, and its link with it.
    if (!stored || typedName.simplified().isEmpty())
        return true;
    const bool sameName = VolunteerRegister::nameKey(typedName) ==
                          VolunteerRegister::nameKey(stored->person.cognomeNome);
    if (sameName && (!pickedPerson_ || pickedPerson_ == stored->idVolontario))
        return true;
    const std::optional<std::optional<qint64>> volunteer =
        confirmVolunteer(typedName, DateText::parse(ria_.date));
    if (!volunteer)
        return false;
    change.relink = true;
    change.idVolontario = *volunteer;
    return true;
}

bool FormDettagliRIA::confirmServiceLimits(const VolunteerRef& volunteer, const RiaPerson& person,
                                           const std::optional<QDate>& riaDate)
{
    RiaService added;
    added.riaDate = riaDate;
    added.dataIniz = person.dataIniz;
    added.oraIniz = person.oraIniz;
    added.dataFine = person.dataFine;
    added.oraFine = person.oraFine;
    const QList<LimitPassed> passed =
        limitsPassed(ServiceDays::daysOf(database(), volunteer), distinctDays(daysOfService(added)));
    if (passed.isEmpty())
        return true;
    QStringList lines;
    for (const LimitPassed& limit : passed)
        lines << limitLine(limit);
    const QString text =
        QStringLiteral("Con questa riga %1 supera i giorni di servizio per cui un volontario "
                       "lavoratore può assentarsi dal lavoro (%2 giorni consecutivi, %3 giorni "
                       "l'anno):\n%4\nRegistrare comunque?")
            .arg(person.cognomeNome.simplified())
            .arg(kMostConsecutiveDays)
            .arg(kMostDaysAYear)
            .arg(lines.join(QChar('\n')));
    return context_.dialogs.askYesDefaultNo(text);
}

} // namespace brevandia
