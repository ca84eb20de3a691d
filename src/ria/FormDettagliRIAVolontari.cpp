// The details window's checks on the volunteer of a new row: the days of service an employed
// volunteer may be away from work for.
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
    return context_.dialogs.message(text, QStringLiteral("ATTENZIONE"), Dialogs::Icon::Question,
                                    Dialogs::Buttons::OkCancelDefaultCancel) ==
           Dialogs::Answer::Ok;
}

} // namespace brevandia
