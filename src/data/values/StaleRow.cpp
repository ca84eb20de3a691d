/*
 * Builds the messages that requireAsLoaded throws when a row was changed or removed meanwhile.
 */
#include "data/values/StaleRow.h"

namespace brevandia {

// The name given lands after the verb as its object, so it must bring its own article, as in "la
// RIA 12".
QString changedElsewhereText(const QString& what)
{
    return QStringLiteral("Dopo il caricamento in questa finestra, un altro computer ha "
                          "modificato %1: per non cancellare il suo lavoro, nulla è stato "
                          "registrato.\nScegliere di nuovo la riga dall'elenco per vedere i dati "
                          "attuali, poi ripetere l'operazione.")
        .arg(what);
}

QString removedElsewhereText(const QString& what)
{
    return QStringLiteral("Dopo il caricamento in questa finestra, un altro computer ha "
                          "eliminato %1: nulla è stato registrato.\nScegliere di nuovo dall'elenco, "
                          "che ora mostra i dati attuali.")
        .arg(what);
}

} // namespace brevandia
