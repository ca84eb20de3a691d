// The details window's participation certificate: for the volunteer of the selected row, over
// this RIA or a range of dates.
#include "ria/FormDettagliRIA.h"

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

std::optional<QDate> FormDettagliRIA::askDate(const QString& prompt, const QDate& proposed)
{
    const std::optional<QString> typed =
        context_.dialogs.input(kCertificateTitle, prompt, QPoint(), DateText::show(proposed));
    if (!typed)
        return std::nullopt;
    const std::optional<QDate> date = DateText::parse(*typed);
    if (!date)
        context_.dialogs.warning(QStringLiteral("\"%1\" non è una data: scriverla come "
                                                "gg/mm/aaaa, per esempio 05/03/2026.")
                                     .arg(typed->trimmed()));
    return date;
}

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
        const std::optional<QDate> from =
            askDate(QStringLiteral("Dal giorno (gg/mm/aaaa):"), QDate(riaDate.year(), 1, 1));
        if (!from)
            return;
        const std::optional<QDate> to = askDate(QStringLiteral("Al giorno (gg/mm/aaaa):"), riaDate);
        if (!to)
            return;
        if (*to < *from) {
            context_.dialogs.warning(QStringLiteral("Il giorno finale (%1) viene prima di quello "
                                                    "iniziale (%2): nessun attestato.")
                                         .arg(DateText::show(*to), DateText::show(*from)));
            return;
        }
        request.from = *from;
        request.to = *to;
    }
    try {
        showCertificate(context_, settings_, database(), request);
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
    }
}

} // namespace brevandia
