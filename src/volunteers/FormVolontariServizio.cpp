// The register window's days of service: the chosen person's days in the year with their
// longest run (an employed volunteer may be away from work up to 30 consecutive days and 90
// days a year), and the participation certificate for their employer.
#include "volunteers/FormVolontari.h"

#include "certificate/CertificateDates.h"
#include "certificate/ShowCertificate.h"
#include "data/readers/ServiceDays.h"
#include "data/values/DateText.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "ui_FormVolontari.h"

namespace brevandia {

void FormVolontari::showServiceDays(const Volunteer& volunteer)
{
    const int year = context_.clock.today().year();
    const ServiceYear served = serviceYear(
        ServiceDays::daysOf(db(), {volunteer.person, volunteer.displayName()}), year);
    QString text = QStringLiteral("Servizio nel %1: %2 %3")
                       .arg(year)
                       .arg(served.days)
                       .arg(served.days == 1 ? QStringLiteral("giorno") : QStringLiteral("giorni"));
    if (served.longestRun && served.longestRun->days() > 1)
        text += QStringLiteral("; consecutivi al più %1 (dal %2 al %3)")
                    .arg(served.longestRun->days())
                    .arg(DateText::show(served.longestRun->first),
                         DateText::show(served.longestRun->last));
    ui_->Label_GiorniServizio->setText(text);
}

void FormVolontari::Com_Attestato_Click()
{
    const std::optional<Volunteer> person = chosen(QStringLiteral("dell'attestato"));
    if (!person)
        return;
    const QDate today = context_.clock.today();
    const std::optional<std::pair<QDate, QDate>> dates =
        askCertificateDates(context_.dialogs, QDate(today.year(), 1, 1), today);
    if (!dates)
        return;
    guarded([&] {
        showCertificate(context_, settings_, db(),
                        {{person->person, person->displayName()}, std::nullopt, dates->first,
                         dates->second});
    });
}

} // namespace brevandia
