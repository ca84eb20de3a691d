/*
 * Turns a database error into an Italian message the user can act on, and refuses files that are
 * not a register this program knows. An error passes through three steps: its native code is
 * sorted into a DatabaseProblem, the problem picks the text, and the driver's own words follow as
 * a technical detail. The register's path serves only the wording and may be empty when an error
 * is reported. The version check reads user_version and reports a failed read through the same
 * steps.
 */
#include "data/DatabaseFailure.h"

#include "platform/Failure.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

namespace brevandia {

namespace {

// SQLite's primary result codes, as the QSQLITE driver reports them in nativeErrorCode().
enum SqliteCode {
    // These numbers belong to SQLite's C interface and must stay as they are: databaseProblem()
    // compares them with the code the driver reports.
    kPerm = 3,
    kBusy = 5,
    kLocked = 6,
    kReadOnly = 8,
    kIoErr = 10,
    kCorrupt = 11,
    kFull = 13,
    kCantOpen = 14,
    kNotADb = 26,
};

// Gives the whole path in the system's own separators, not just the last part, so the user can
// tell two registers of the same name apart.
QString fileName(const QString& registerPath)
{
    return registerPath.isEmpty() ? QStringLiteral("del registro")
                                  : QStringLiteral("%1").arg(QDir::toNativeSeparators(registerPath));
}

// absolutePath() completes a relative path from the current directory, so the message shows a full
// folder.
QString folderOf(const QString& registerPath)
{
    return QDir::toNativeSeparators(QFileInfo(registerPath).absolutePath());
}

// With an empty path the texts speak of the register without naming a file or folder, so no empty
// brackets appear.
QString whatHappened(DatabaseProblem problem, const QString& registerPath)
{
    const bool named = !registerPath.isEmpty();
    const QString file = named ? QStringLiteral("Il registro (%1)").arg(fileName(registerPath))
                               : QStringLiteral("Il registro");
    // There is no default, so a compiler that checks switches over enums can point out a problem
    // added without a text. Other leaves the switch for the general sentence at the end.
    switch (problem) {
    case DatabaseProblem::Busy:
        return file + QStringLiteral(
                          " è occupato da un altro programma (ad esempio Brevandia aperto su un "
                          "altro computer, o un programma di copia) e non si è liberato durante "
                          "l'attesa.\nChiudere l'altro programma o attendere che abbia finito, "
                          "poi ripetere l'operazione.");
    case DatabaseProblem::ReadOnly:
        return file + QStringLiteral(
                          " non si può modificare: il file o la sua cartella sono in sola "
                          "lettura (ad esempio una chiavetta protetta o una cartella condivisa "
                          "senza permesso di scrittura).\nTogliere la protezione o copiare il "
                          "registro in una cartella scrivibile e indicarla in agg.ini, poi "
                          "ripetere l'operazione.");
    case DatabaseProblem::DiskFull:
        return QStringLiteral("Il disco che contiene il registro è pieno: l'operazione non è "
                              "stata registrata.\nLiberare spazio sul disco, poi ripetere "
                              "l'operazione.");
    case DatabaseProblem::Damaged:
        return (named ? QStringLiteral("Il file %1").arg(fileName(registerPath))
                      : QStringLiteral("Il file del registro")) +
               QStringLiteral(" non è un registro di Brevandia oppure è danneggiato.\nNon "
                              "modificarlo: ripristinare l'ultima copia di salvataggio "
                              "(cartella BackupRendicontazione) e indicarla in agg.ini.");
    case DatabaseProblem::CannotOpen:
        // arg() applies to this literal alone, before it is joined to `file`, so a "%1" inside the
        // register's path is not taken for the placeholder.
        return file + QStringLiteral(
                          " non si può aprire o scrivere: manca il file, oppure nella sua "
                          "cartella%1 non si possono creare file (cartella in sola lettura o "
                          "senza permessi).\nControllare la cartella indicata in agg.ini "
                          "(chiave ip_conn) e i suoi permessi, poi ripetere l'operazione.")
                          .arg(named ? QStringLiteral(" (%1)").arg(folderOf(registerPath))
                                     : QString());
    case DatabaseProblem::DiskError:
        return QStringLiteral("Errore di lettura o scrittura sul disco che contiene il "
                              "registro.\nControllare che il disco (o la cartella di rete) sia "
                              "collegato e funzionante, poi ripetere l'operazione.");
    case DatabaseProblem::Other:
        break;
    }
    return file + QStringLiteral(" ha rifiutato l'operazione.");
}

// The blank line that sets the detail apart is part of the result, so an error without words adds
// nothing to the message.
QString detailLine(const QSqlError& error)
{
    const QString words = error.text().trimmed();
    return words.isEmpty() ? QString() : QStringLiteral("\n\nDettaglio tecnico: ") + words;
}

} // namespace

DatabaseProblem databaseProblem(const QSqlError& error)
{
    // SQLite's extended write error 778 is 0x30A; its low byte is 10, which is kIoErr.
    bool numeric = false;
    // Extended codes carry the primary code in their low byte.
    const int code = error.nativeErrorCode().toInt(&numeric) & 0xff;
    // An empty or non-numeric code makes toInt() return 0 and clear the flag, so the flag decides
    // and not the number.
    if (!numeric)
        return DatabaseProblem::Other;
    switch (code) {
    case kBusy:
    case kLocked:
        return DatabaseProblem::Busy;
    // A refused permission and a read-only file share a text because the user's remedy is the
    // same.
    case kReadOnly:
    case kPerm:
        return DatabaseProblem::ReadOnly;
    case kFull:
        return DatabaseProblem::DiskFull;
    case kCorrupt:
    case kNotADb:
        return DatabaseProblem::Damaged;
    case kCantOpen:
        return DatabaseProblem::CannotOpen;
    case kIoErr:
        return DatabaseProblem::DiskError;
    // A broken constraint (19) ends here, for example; the technical detail then carries the
    // actual reason.
    default:
        return DatabaseProblem::Other;
    }
}

QString databaseFailureText(const QSqlError& error, const QString& registerPath)
{
    return whatHappened(databaseProblem(error), registerPath) + detailLine(error);
}

QString newerRegisterText(const QString& registerPath)
{
    return QStringLiteral("Il registro (%1) è stato scritto da una versione più recente di "
                          "Brevandia e questa versione non lo può usare senza rischio di "
                          "rovinarlo.\nInstallare la versione più recente del programma.")
        .arg(fileName(registerPath));
}

// Throws unless the version lies between 1 and `knownVersion`, both included: with 7 known, 7 and
// older ones pass and 8 is refused.
void requireRegister(const QSqlDatabase& db, const QString& registerPath, int knownVersion)
{
    // SQLite puts off reading a file until a statement needs it, so a file that is no database may
    // fail only at this first read, and is then reported as damaged.
    QSqlQuery version(db);
    if (!version.exec(QStringLiteral("PRAGMA user_version")))
        throw Failure(databaseFailureText(version.lastError(), registerPath));
    // No row counts as -1, which the test for versions below 1 refuses as well.
    const int found = version.next() ? version.value(0).toInt() : -1;
    // A fresh SQLite file reads version 0: some other program's database, or an empty file.
    if (found < 1)
        throw Failure(QStringLiteral("Il file %1 non è un registro di Brevandia.\nControllare "
                                     "in agg.ini il nome del file (chiave db_conn) e la sua "
                                     "cartella (chiave ip_conn).")
                          .arg(fileName(registerPath)));
    if (found > knownVersion)
        throw Failure(newerRegisterText(registerPath));
}

} // namespace brevandia
