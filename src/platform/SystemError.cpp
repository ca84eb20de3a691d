/*
 * Turns an errno value into a short Italian phrase, with no capital or full stop, so that it can
 * stand inside a longer message. A code without a phrase of its own keeps its number in the text,
 * so a user's report still tells which error it was.
 */
#include "platform/SystemError.h"

#include <cerrno>

namespace brevandia {

QString italianSystemError(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("spazio esaurito sull'unità");
#ifdef EDQUOT
    // Not every platform defines EDQUOT, hence the #ifdef.
    case EDQUOT:
        return QStringLiteral("spazio concesso all'utente esaurito sull'unità");
#endif
    case EFBIG:
        return QStringLiteral("file troppo grande per questa unità");
    case EIO:
        return QStringLiteral("errore di lettura o scrittura sull'unità (il supporto potrebbe "
                              "essere difettoso o essere stato scollegato)");
    case EACCES:
    case EPERM:
        return QStringLiteral("permesso negato");
    case EROFS:
        return QStringLiteral("l'unità è in sola lettura");
    case ENOENT:
        return QStringLiteral("file o cartella inesistente");
    case ENOTDIR:
        return QStringLiteral("una parte del percorso non è una cartella");
    case EISDIR:
        return QStringLiteral("al suo posto c'è una cartella");
    case EEXIST:
        return QStringLiteral("il file esiste già");
    case ENAMETOOLONG:
        return QStringLiteral("nome del file troppo lungo");
    case ENODEV:
    case ENXIO:
        return QStringLiteral("unità non collegata");
    case EBUSY:
        return QStringLiteral("file o unità in uso");
    // EMFILE is the process's own limit and ENFILE the whole system's; the text is the same for
    // both.
    case EMFILE:
    case ENFILE:
        return QStringLiteral("troppi file aperti");
    case ENOMEM:
        return QStringLiteral("memoria insufficiente");
    // A rename between two file systems fails with this code.
    case EXDEV:
        return QStringLiteral("il file non si può spostare su un'altra unità");
#ifdef ELOOP
    case ELOOP:
        return QStringLiteral("collegamenti simbolici in ciclo nel percorso");
#endif
    // 0 means that no error was recorded, so there is no number worth showing.
    case 0:
        return QStringLiteral("errore sconosciuto");
    default:
        return QStringLiteral("errore di sistema n. %1").arg(errorNumber);
    }
}

} // namespace brevandia
