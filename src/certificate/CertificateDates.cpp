/*
 * Asks for two dates one after the other and gives them back only as an ordered pair.
 * askCertificateDates calls askDate for each; the second box opens only once the first text has
 * become a date, and any failure ends the question with nothing, without asking again.
 */
#include "certificate/CertificateDates.h"

#include "data/values/DateText.h"
#include "platform/Dialogs.h"

namespace brevandia {

namespace {

const QString kTitle = QStringLiteral("Attestato di partecipazione");

std::optional<QDate> askDate(Dialogs& dialogs, const QString& prompt, const QDate& proposed)
{
    const std::optional<QString> typed =
        dialogs.input(kTitle, prompt, QPoint(), DateText::show(proposed));
    if (!typed)
        return std::nullopt;
    // The caller gets the same empty result for Annulla and for a text that is no date; only the
    // second brings a warning.
    const std::optional<QDate> date = DateText::parse(*typed);
    if (!date)
        dialogs.warning(QStringLiteral("\"%1\" non è una data: scriverla come gg/mm/aaaa, per "
                                       "esempio 05/03/2026.")
                            .arg(typed->trimmed()));
    return date;
}

} // namespace

std::optional<std::pair<QDate, QDate>> askCertificateDates(Dialogs& dialogs, const QDate& from,
                                                           const QDate& to)
{
    const std::optional<QDate> first = askDate(dialogs, QStringLiteral("Dal giorno (gg/mm/aaaa):"), from);
    if (!first)
        return std::nullopt;
    const std::optional<QDate> last = askDate(dialogs, QStringLiteral("Al giorno (gg/mm/aaaa):"), to);
    if (!last)
        return std::nullopt;
    // Equal dates pass: 05/03/2026 given twice covers that one day.
    if (*last < *first) {
        dialogs.warning(QStringLiteral("Il giorno finale (%1) viene prima di quello iniziale (%2): "
                                       "nessun attestato.")
                            .arg(DateText::show(*last), DateText::show(*first)));
        return std::nullopt;
    }
    return std::pair{*first, *last};
}

} // namespace brevandia
