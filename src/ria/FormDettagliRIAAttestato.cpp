// The details window's participation certificate: for the volunteer of the selected row, over
// this RIA or a range of dates.
#include "ria/FormDettagliRIA.h"

#include "certificate/CertificateDates.h"
#include "certificate/ShowCertificate.h"
#include "data/values/DateText.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "ui_FormDettagliRIA.h"

namespace brevandia {

namespace {

const QString kCertificateTitle = QStringLiteral("Attestato di partecipazione");

} // namespace

void FormDettagliRIA::Com_Attestato_Click()
{
    if (!detailAsLoaded_ || ui_->Text_ID->text().isEmpty()) {
        context_.dialogs.warning(QStringLiteral("Seleziona prima dall'elenco il volontario "
                                                "dell'attestato (un clic sulla riga)."));
        return;
    }
    const QString name = detailAsLoaded_->person.cognomeNome.simplified();
    if (name.isEmpty() && !detailAsLoaded_->idVolontario) {
        context_.dialogs.warning(QStringLiteral("La riga selezionata non ha il nome del "
                                                "volontario: nessun attestato."));
        return;
    }
    CertificateRequest request{{detailAsLoaded_->idVolontario, name}, std::nullopt, {}, {}};
    const Dialogs::Answer scope = context_.dialogs.message(
        QStringLiteral("Attestato di partecipazione di %1.\n\nSì: per questa RIA (n. %2 del %3).\n"
                       "No: per un periodo, dal giorno al giorno.")
            .arg(name, ria_.number, ria_.date),
        kCertificateTitle, Dialogs::Icon::Question, Dialogs::Buttons::YesNoCancel);
    if (scope == Dialogs::Answer::Cancel)
        return;
    if (scope == Dialogs::Answer::Ok) {
        request.riaId = ria_.riaId;
    } else {
        const QDate riaDate = DateText::parse(ria_.date).value_or(context_.clock.today());
        const std::optional<std::pair<QDate, QDate>> dates =
            askCertificateDates(context_.dialogs, QDate(riaDate.year(), 1, 1), riaDate);
        if (!dates)
            return;
        request.from = dates->first;
        request.to = dates->second;
    }
    try {
        showCertificate(context_, settings_, database(), request);
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
    }
}

} // namespace brevandia
