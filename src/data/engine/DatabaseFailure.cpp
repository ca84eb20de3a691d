/*
 * Turns the errors of the database drivers into a DatabaseProblem and then into Italian text for
 * the user. Two classifiers do the first step: databaseProblem() reads SQLite's numeric codes and
 * hands five-character codes to serverProblem(), which knows SQLSTATEs and, when there is none,
 * the words of the message. Two writers do the second: whatHappened() for a file or an unnamed
 * register, serverHappened() when the server's address is known. The public functions pair a
 * classifier with a writer and append the driver's own words. requireRegister() uses the same path
 * for a file that cannot be read, and adds its own checks of the schema version.
 */
#include "data/engine/DatabaseFailure.h"

#include "data/engine/Dialect.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUrl>

namespace brevandia {

namespace {

// SQLite's primary result codes, as the QSQLITE driver reports them in nativeErrorCode().
enum SqliteCode {
    // These are the codes databaseProblem() tells apart; any other reaches its default case and
    // becomes Other.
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

// The path as the platform writes it, or words that still read well after "Il file" when no path
// is known.
QString fileName(const QString& registerPath)
{
    return registerPath.isEmpty() ? QStringLiteral("del registro")
                                  : QStringLiteral("%1").arg(QDir::toNativeSeparators(registerPath));
}

// A relative path is resolved against the current directory, so the user sees a full folder:
// "/srv/dati/reg.db" gives "/srv/dati".
QString folderOf(const QString& registerPath)
{
    return QDir::toNativeSeparators(QFileInfo(registerPath).absolutePath());
}

// Builds the text from the problem alone, with the path added when there is one. Every problem
// must yield a sentence, so those without advice of their own fall through to the general refusal
// at the end.
QString whatHappened(DatabaseProblem problem, const QString& registerPath)
{
    const bool named = !registerPath.isEmpty();
    // The subject of most sentences below, whose literals therefore begin with a space.
    const QString file = named ? QStringLiteral("Il registro (%1)").arg(fileName(registerPath))
                               : QStringLiteral("Il registro");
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
        // The .arg() belongs to this literal and is applied before the +, so a "%1" inside the
        // path already held by `file` is left alone. The folder is shown because SQLite must also
        // create its journal beside the register.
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
    // Server problems arrive here when only the error was passed on, without an address, so the
    // text speaks of the server without naming it.
    case DatabaseProblem::ServerUnreachable:
        return QStringLiteral("Il server del registro non risponde: è spento, non è raggiungibile "
                              "in rete oppure il collegamento si è interrotto.\nControllare che "
                              "il server sia acceso e collegato, poi ripetere l'operazione: "
                              "quanto non è stato confermato non è stato registrato.");
    case DatabaseProblem::ConnectionLost:
        return QStringLiteral("Il server del registro non risponde: il collegamento si è "
                              "interrotto e l'ultima modifica non è stata registrata.\n"
                              "Controllare che il server sia acceso e collegato, poi ripetere "
                              "l'operazione.");
    case DatabaseProblem::Credentials:
        return QStringLiteral("Il server del registro ha rifiutato l'utente o la password.\n"
                              "Controllare in agg.ini le chiavi uid_conn e pwd_conn.");
    case DatabaseProblem::DatabaseMissing:
        return QStringLiteral("Sul server del registro non esiste il database indicato in "
                              "agg.ini (chiave db_conn).");
    case DatabaseProblem::Other:
        break;
    }
    return file + QStringLiteral(" ha rifiutato l'operazione.");
}

// The failures of a register kept by a PostgreSQL server, named by database and server.
QString serverHappened(DatabaseProblem problem, const RegisterAddress& address)
{
    // Names the register itself, for failures that concern it; those of the machine or of the
    // login use serverText() instead.
    const QString where = address.describe();
    switch (problem) {
    case DatabaseProblem::ServerUnreachable:
        return QStringLiteral("Il server del registro (%1) non risponde: è spento, non è "
                              "raggiungibile in rete oppure l'indirizzo è sbagliato.\nControllare "
                              "che il server sia acceso e collegato e, in agg.ini, l'indirizzo "
                              "(chiave ip_conn), poi ripetere l'operazione.")
            .arg(address.serverText());
    case DatabaseProblem::ConnectionLost:
        return QStringLiteral("Il server del registro (%1) non risponde: il collegamento si è "
                              "interrotto (il server è stato spento o riavviato, oppure la rete "
                              "non funziona) e l'ultima modifica non è stata registrata.\n"
                              "Controllare che il server sia acceso e collegato, poi ripetere "
                              "l'operazione: il programma si ricollega da solo.")
            .arg(address.serverText());
    // Both values go into one .arg() call, which replaces the markers in a single pass: a user
    // name containing "%1" or "%2" is shown as it is.
    case DatabaseProblem::Credentials:
        return QStringLiteral("Il server del registro (%1) ha rifiutato l'utente \"%2\" o la sua "
                              "password.\nControllare in agg.ini l'utente (chiave uid_conn) e la "
                              "password (chiave pwd_conn), poi ripetere l'operazione.")
            .arg(address.serverText(), address.user);
    case DatabaseProblem::DatabaseMissing:
        return QStringLiteral("Sul server del registro (%1) non esiste il database \"%2\".\n"
                              "Controllare in agg.ini il nome del database (chiave db_conn); un "
                              "registro nuovo si crea con brevandia-admin create --config agg.ini.")
            .arg(address.serverText(), address.database);
    case DatabaseProblem::Busy:
        return QStringLiteral("Il registro (%1) è occupato da un altro computer che sta "
                              "scrivendo e non si è liberato durante l'attesa.\nRipetere "
                              "l'operazione tra poco.")
            .arg(where);
    case DatabaseProblem::ReadOnly:
        return QStringLiteral("Il registro (%1) non si può modificare con l'utente \"%2\": il "
                              "server non gli dà il permesso di scrivere.\nChiedere a chi cura il "
                              "server di concedere il permesso, poi ripetere l'operazione.")
            .arg(where, address.user);
    case DatabaseProblem::DiskFull:
        return QStringLiteral("Il disco del server del registro (%1) è pieno: l'operazione non è "
                              "stata registrata.\nChiedere a chi cura il server di liberare "
                              "spazio, poi ripetere l'operazione.")
            .arg(address.serverText());
    // serverProblem() does not return the first three, which describe a local file; they are
    // listed so that the switch covers them, and get the general refusal.
    case DatabaseProblem::Damaged:
    case DatabaseProblem::CannotOpen:
    case DatabaseProblem::DiskError:
    case DatabaseProblem::Other:
        break;
    }
    return QStringLiteral("Il registro (%1) ha rifiutato l'operazione.").arg(where);
}

// True as soon as one fragment occurs anywhere in the text, whatever its case.
bool mentions(const QString& text, std::initializer_list<const char*> fragments)
{
    for (const char* fragment : fragments)
        if (text.contains(QLatin1String(fragment), Qt::CaseInsensitive))
            return true;
    return false;
}

// A PostgreSQL SQLSTATE (five characters), or the words of a failed connection, which come
// without one; in English or Italian, as the client and server speak.
DatabaseProblem serverProblem(const QString& state, const QString& words)
{
    // Class 08 holds the connection exceptions. The 57P codes are sent when the server is shutting
    // down, has crashed or is still starting, for example 57P01 when an administrator ends the
    // session.
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")))
        return DatabaseProblem::ServerUnreachable;
    // The whole class is about authorization: 28P01, a wrong password, is matched by its first two
    // characters.
    if (state.startsWith(QLatin1String("28")))
        return DatabaseProblem::Credentials;
    if (state == QLatin1String("3D000"))
        return DatabaseProblem::DatabaseMissing;
    // In order: a serialization failure, a deadlock and a lock that was not available. All three
    // come from other sessions at work, and repeating the operation can succeed.
    if (state == QLatin1String("40001") || state == QLatin1String("40P01") ||
        state == QLatin1String("55P03"))
        return DatabaseProblem::Busy;
    // Missing privilege on the object, or a write attempted in a read-only transaction.
    if (state == QLatin1String("42501") || state == QLatin1String("25006"))
        return DatabaseProblem::ReadOnly;
    if (state == QLatin1String("53100"))
        return DatabaseProblem::DiskFull;
    // A state that matched nothing above settles the matter. Going on to the words could misread
    // an ordinary refusal: a 23505 (duplicate key) whose message happens to contain "password"
    // would be told as a login failure.
    if (!state.isEmpty())
        return DatabaseProblem::Other;
    // The order of the three searches matters. libpq can put the real cause after a general
    // opening, as in: connection to server at "srv" failed: FATAL: password authentication failed.
    // That text also contains "connection to server", so the narrower causes must be tried before
    // the broad list of connection failures.
    if (mentions(words, {"password", "authentication", "autenticazione", "pg_hba.conf",
                         "role \"", "ruolo \"", "fe_sendauth"}))
        return DatabaseProblem::Credentials;
    // Both halves are needed: a message may name a database for another reason, and "does not
    // exist" is also said of other objects.
    if (mentions(words, {"database \"", "il database"}) &&
        mentions(words, {"does not exist", "non esiste"}))
        return DatabaseProblem::DatabaseMissing;
    // "no such file" is what a missing local socket gives. The last fragments belong to
    // connections that broke after they were opened; statementProblem() relies on them to
    // recognize a lost connection.
    if (mentions(words, {"could not connect", "connection to server", "connection refused",
                         "could not translate host", "timeout expired", "no such file",
                         "impossibile connettersi", "connessione al server", "server closed",
                         "unable to connect", "no connection to the server",
                         "nessuna connessione al server", "terminating connection",
                         "could not send data", "could not receive data", "connection not open",
                         "eof detected", "lost synchronization"}))
        return DatabaseProblem::ServerUnreachable;
    return DatabaseProblem::Other;
}

bool isServerState(const QString& code)
{
    // SQLite's result codes are numbers of four digits at most; SQLSTATEs have five characters.
    return code.size() == 5;
}

// The leading blank line sets the driver's words apart from the advice. Without any words the
// whole heading is left out.
QString detailLine(const QSqlError& error)
{
    const QString words = error.text().trimmed();
    return words.isEmpty() ? QString() : QStringLiteral("\n\nDettaglio tecnico: ") + words;
}

} // namespace

// Tells the engine by the shape of the code, since it has no connection to ask. A server error
// that carries no SQLSTATE therefore ends as Other here; callers that know the engine go to
// serverProblem() themselves, so that the words are read.
DatabaseProblem databaseProblem(const QSqlError& error)
{
    if (isServerState(error.nativeErrorCode()))
        return serverProblem(error.nativeErrorCode(), error.text());
    // For example 517 (busy, snapshot out of date) is 2 * 256 + 5, and the mask leaves 5, which is
    // kBusy.
    bool numeric = false;
    // Extended codes carry the primary code in their low byte.
    const int code = error.nativeErrorCode().toInt(&numeric) & 0xff;
    // An empty code, or one that is not a number, names no result of SQLite.
    if (!numeric)
        return DatabaseProblem::Other;
    switch (code) {
    // SQLite says busy when another connection holds the file, and locked for a conflict within
    // the same connection or a shared cache.
    case kBusy:
    case kLocked:
        return DatabaseProblem::Busy;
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
    default:
        return DatabaseProblem::Other;
    }
}

// The path affects only the wording, never the classification.
QString databaseFailureText(const QSqlError& error, const QString& registerPath)
{
    return whatHappened(databaseProblem(error), registerPath) + detailLine(error);
}

// A SQLite address is told through its path, exactly as by the overload above. For a server the
// engine is known, so the error goes straight to serverProblem().
QString databaseFailureText(const QSqlError& error, const RegisterAddress& address)
{
    if (address.isSqlite())
        return databaseFailureText(error, address.path);
    // A code that is not a SQLSTATE is passed as an empty state, which is what makes
    // serverProblem() look at the words.
    const DatabaseProblem problem = serverProblem(
        isServerState(error.nativeErrorCode()) ? error.nativeErrorCode() : QString(), error.text());
    return serverHappened(problem, address) + detailLine(error);
}

// Differs from databaseProblem() in knowing the connection, and so the engine, and in assuming
// that it had been opened. Do not use it for a failed open, where a server that does not answer
// would be reported as a connection lost.
DatabaseProblem statementProblem(const QSqlError& error, const QSqlDatabase& db)
{
    if (!Dialect::isPostgres(db))
        return databaseProblem(error);
    // A connection that fails after it was opened comes without a SQLSTATE, in libpq's words.
    const DatabaseProblem problem = serverProblem(
        isServerState(error.nativeErrorCode()) ? error.nativeErrorCode() : QString(), error.text());
    // The connection was open, so a server that cannot be reached now is one that went away. Every
    // other problem keeps its name.
    return problem == DatabaseProblem::ServerUnreachable ? DatabaseProblem::ConnectionLost : problem;
}

QString statementFailureText(const QSqlError& error, const QSqlDatabase& db)
{
    // The server is named only when it is the server that failed, not the register.
    if (statementProblem(error, db) != DatabaseProblem::ConnectionLost)
        return databaseFailureText(error);
    // The address is rebuilt from the connection's own settings, so callers need not carry it with
    // them.
    return serverHappened(DatabaseProblem::ConnectionLost, addressOf(db)) + detailLine(error);
}

// Reads only the settings stored in the connection object and sends nothing to the database, so it
// also works after the server has stopped answering.
RegisterAddress addressOf(const QSqlDatabase& db)
{
    if (!Dialect::isPostgres(db)) {
        const QString name = db.databaseName();
        // A register is opened through a file: URI, a scratch file by its plain path.
        return RegisterAddress::sqlite(name.startsWith(QLatin1String("file:"))
                                           ? QUrl(name).toLocalFile()
                                           : name);
    }
    // The password is not copied, as the address is meant for messages.
    RegisterAddress address;
    address.engine = RegisterEngine::PostgreSQL;
    address.host = db.hostName();
    // Qt reports -1 when no port was set; here that becomes 0.
    address.port = db.port() > 0 ? db.port() : 0;
    address.database = db.databaseName();
    address.user = db.userName();
    return address;
}

QString newerRegisterText(const QString& registerPath)
{
    return QStringLiteral("Il registro (%1) è stato scritto da una versione più recente di "
                          "Brevandia e questa versione non lo può usare senza rischio di "
                          "rovinarlo.\nInstallare la versione più recente del programma.")
        .arg(fileName(registerPath));
}

void requireRegister(const QSqlDatabase& db, const QString& registerPath, int knownVersion)
{
    // SQLite does not read the file when it opens it, so this first query is where a busy, damaged
    // or foreign file shows itself.
    QSqlQuery version(db);
    if (!version.exec(QStringLiteral("PRAGMA user_version")))
        throw DatabaseFailure(databaseProblem(version.lastError()),
                              databaseFailureText(version.lastError(), registerPath));
    // No row gives -1, which the next check refuses together with 0.
    const int found = version.next() ? version.value(0).toInt() : -1;
    // A fresh SQLite file reads version 0: some other program's database, or an empty file.
    if (found < 1)
        throw NotARegister(QStringLiteral("Il file %1 non è un registro di Brevandia.\nControllare "
                                     "in agg.ini il nome del file (chiave db_conn) e la sua "
                                     "cartella (chiave ip_conn).")
                          .arg(fileName(registerPath)));
    // Versions from 1 to `knownVersion` pass, older ones included; nothing is upgraded here. With
    // a known version of 7, a register at 5 or 7 is accepted and one at 8 is refused.
    if (found > knownVersion)
        throw NewerRegister(newerRegisterText(registerPath));
}

} // namespace brevandia
