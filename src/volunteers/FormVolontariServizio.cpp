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
    // Short enough for its place beside the dates; the run's last day in the tooltip.
    QString text = QStringLiteral("Nel %1: %2 %3 di servizio")
                       .arg(year)
                       .arg(served.days)
                       .arg(served.days == 1 ? QStringLiteral("giorno") : QStringLiteral("giorni"));
    QString tip = QStringLiteral("Il volontario lavoratore può assentarsi dal lavoro per servizio "
                                 "fino a %1 giorni consecutivi e %2 giorni l'anno.")
                      .arg(kMostConsecutiveDays)
                      .arg(kMostDaysAYear);
    if (served.longestRun && served.longestRun->days() > 1) {
        text += QStringLiteral(", %1 consecutivi dal %2")
                    .arg(served.longestRun->days())
                    .arg(DateText::show(served.longestRun->first));
        tip = QStringLiteral("Il periodo consecutivo più lungo: %1 giorni, dal %2 al %3.\n")
                  .arg(served.longestRun->days())
                  .arg(DateText::show(served.longestRun->first),
                       DateText::show(served.longestRun->last)) +
              tip;
    }
    ui_->Label_GiorniServizio->setToolTip(tip);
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
