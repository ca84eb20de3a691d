// The commands' common frame: their streams, the usage, and a run that says what went wrong.
#include "AdminMain.h"
#include "AdminCommands.h"

#include "platform/Failure.h"

namespace admin {

// The stream is built on first use and then shared by every command, so their text keeps its order
// in a single buffer. A plain "\n" stays in that buffer; Qt::endl or Qt::flush pushes it out, as
// does the stream's destruction at exit.
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Kept apart from out(), so that output redirected to a file, such as the CSV of dump, holds no
// error text.
QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

namespace {

// One literal joined from many, so each line needs its own "\n". It is written by hand and not
// drawn from the command table: a new command has to be added here as well.
const char* const kUsage =
    "Uso:\n"
    "  brevandia-admin create PERCORSO\n"
    "      crea un registro nuovo e vuoto (non sovrascrive un file esistente)\n"
    "  brevandia-admin create --config AGG_INI\n"
    "      crea il registro indicato da agg.ini: un file SQLite nuovo, oppure, con\n"
    "      prov_conn=PostgreSQL, le tabelle in un database vuoto già creato sul server\n"
    "  brevandia-admin copy --from AGG_INI --to AGG_INI\n"
    "      copia l'intero registro indicato dal primo agg.ini in un registro nuovo dove indica\n"
    "      il secondo (SQLite o PostgreSQL, in un senso o nell'altro), chiavi e righe controllate\n"
    "  brevandia-admin demo CARTELLA\n"
    "      crea una cartella del programma dimostrativa (agg.ini, registro, immagini)\n"
    "  brevandia-admin backup --config AGG_INI --to CARTELLA\n"
    "      copia di salvataggio del registro e delle immagini nella cartella\n"
    "  brevandia-admin restore --config AGG_INI --from COPIA\n"
    "      ripristina il registro da una copia di salvataggio; il registro di prima resta\n"
    "      accanto come \"... prima del ripristino GG-MM-AAAA\"\n"
    "  brevandia-admin statement --config AGG_INI --year ANNO --period PERIODO --pdf FILE\n"
    "      scrive il rendiconto del periodo (due pagine) in un file PDF\n"
    "  brevandia-admin export --config AGG_INI --year ANNO --to CARTELLA\n"
    "      scrive nella cartella i riepiloghi dell'anno e le righe del registro in CSV (uno per\n"
    "      tabella) e in un foglio di calcolo OpenDocument (.ods)\n"
    "  brevandia-admin journal --config AGG_INI [--from GG/MM/AAAA] [--to GG/MM/AAAA]\n"
    "      elenca le modifiche del registro (quando, computer, utente, che cosa), dalla prima\n"
    "  brevandia-admin verify --config AGG_INI\n"
    "      controlla la catena del registro delle modifiche e le regole del registro; indica\n"
    "      il primo problema trovato\n"
    "  brevandia-admin verify --pdf FILE --config AGG_INI\n"
    "      dice se il PDF è un rendiconto che il registro ha segnato come inviato al Comune,\n"
    "      per quale periodo, e se le cifre del registro sono ancora quelle inviate (uscita 0;\n"
    "      3 se sono cambiate, 1 se il file non è un rendiconto inviato)\n"
    "  brevandia-admin import --mdb FILE.mdb --to NUOVO_REGISTRO [--config AGG_INI] [--lenient]\n"
    "      importa un registro Access (.mdb) in un registro nuovo; con --config il file agg.ini\n"
    "      indica poi il nuovo registro; con --lenient i valori non convertibili restano vuoti\n"
    "  brevandia-admin dump --mdb FILE.mdb [--table TABELLA]\n"
    "      elenca tabelle e colonne di un file Access, o le righe di una tabella in CSV\n"
    "  brevandia-admin volunteers verify --config AGG_INI [--closing FILE]\n"
    "      ricalcola le impronte del registro dei volontari e indica la prima voce che non\n"
    "      corrisponde; con --closing dice se il registro corrisponde ancora a una chiusura\n"
    "  brevandia-admin volunteers list --config AGG_INI\n"
    "      elenca i volontari del registro come risultano dalla loro ultima voce\n";

} // namespace

// `args` is taken by value because the command's name is removed from it: for "backup --config X
// --to Y" the lookup uses "backup" and the command receives the four that remain.
int runCommand(QStringList args, const QHash<QString, Command>& commands)
{
    // With no arguments the name is empty and goes through the lookup below like any other name.
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    // Help is tested before the lookup, so a table entry of the same name would not be reached.
    // Help that was asked for goes to out() with 0, while the usage after a mistake goes to err()
    // with 2.
    if (command == QStringLiteral("--help") || command == QStringLiteral("-h") ||
        command == QStringLiteral("aiuto")) {
        out() << kUsage;
        return 0;
    }
    const auto found = commands.find(command);
    if (found == commands.end()) {
        err() << kUsage;
        return 2;
    }
    // Only Failure is turned into a message and exit code 1; an exception of another type passes
    // through to the caller.
    try {
        const int result = found.value()(args);
        // Commands return 2 without printing the usage themselves. Other codes pass unchanged,
        // such as the 3 that the usage gives for a sent statement whose figures have changed.
        if (result == 2)
            err() << kUsage;
        return result;
    } catch (const brevandia::Failure& failure) {
        err() << failure.description() << Qt::endl;
        return 1;
    }
}

} // namespace admin
