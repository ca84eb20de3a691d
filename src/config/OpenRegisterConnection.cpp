/*
 * Takes a window from agg.ini to an open register, or to a Failure whose text tells the user what
 * to do. OpenRegisterConnection reads the settings, checks that the file is there and holds
 * something, then leaves the choice by provider to openForProvider. A window whose opening failed
 * has no connection, and requireOpen turns that into a message when the database is asked for.
 */
#include "config/OpenRegisterConnection.h"

#include "platform/Failure.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace brevandia {

namespace {

bool isAccessProvider(const QString& provider)
{
    // Anchored at the start only, so the version that follows does not matter:
    // "Microsoft.Jet.OLEDB.4.0" and "microsoft.ace.oledb.12.0" both match.
    static const QRegularExpression access(QStringLiteral("^Microsoft\\.(Jet|ACE)\\.OLEDB"),
                                           QRegularExpression::CaseInsensitiveOption);
    return access.match(provider).hasMatch();
}

} // namespace

std::unique_ptr<RegisterConnection> openForProvider(const ConnectionSettings& settings,
                                                    const QString& programFolder,
                                                    const QString& connectionName)
{
    // SQLite and PostgreSQL share one call because registerAddress already tells a file from a
    // server. The providers that cannot be opened are sorted out below, Access first, so that its
    // users read how to import their data instead of the general message.
    if (settings.prov_conn.compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) == 0 ||
        settings.isServer())
        return RegisterConnection::open(settings.registerAddress(programFolder), connectionName);
    if (isAccessProvider(settings.prov_conn))
        throw Failure(QStringLiteral(
                          "Il fornitore di database \"%1\" indicato in agg.ini (chiave prov_conn) "
                          "è quello dei file Access, che questo programma non apre: il registro "
                          "si tiene in un file SQLite. Un registro Access (.mdb) va prima "
                          "importato in un registro SQLite; poi in agg.ini si indica "
                          "prov_conn=SQLite e, in db_conn, il nome del nuovo file.")
                          .arg(settings.prov_conn));
    // Also reached when prov_conn alone is missing or blank: the message then quotes "p" or
    // "Error", the values that reading gives in those cases.
    throw Failure(QStringLiteral("Fornitore di database sconosciuto: \"%1\". In agg.ini, sezione "
                                 "db_remoto, la chiave prov_conn deve valere SQLite (registro in un file) "
                                 "o PostgreSQL (registro su un server).")
                      .arg(settings.prov_conn));
}

void requireConfigurationFile(const QString& programFolder)
{
    const QFileInfo file(configurationPath(programFolder));
    // isFile() follows links, so a link to a real agg.ini passes. A link that leads nowhere, or to
    // a folder, goes on to the next test, which looks at the link itself.
    if (file.isFile())
        return;
    if (file.isSymLink())
        throw Failure(QStringLiteral("Il file di configurazione %1 è un collegamento che non porta "
                                     "a un file (il file indicato manca, oppure il collegamento "
                                     "rimanda a se stesso). Sostituirlo con il file agg.ini vero, "
                                     "poi riavviare il programma.")
                          .arg(QDir::toNativeSeparators(file.absoluteFilePath())));
    // A folder named agg.ini ends here too, since it is neither a file nor a link.
    throw Failure(QStringLiteral(
                      "Il file di configurazione agg.ini non è stato trovato nella cartella del "
                      "programma:\n%1\n\nSenza questo file il programma non sa dove si trova il "
                      "registro. Copiare agg.ini in quella cartella (ad esempio da una copia di "
                      "salvataggio), oppure crearlo con la sezione [db_remoto] e le chiavi "
                      "prov_conn, ip_conn e db_conn; poi riavviare il programma.")
                      .arg(QDir::toNativeSeparators(file.absolutePath())));
}

std::unique_ptr<RegisterConnection> OpenRegisterConnection(const QString& programFolder,
                                                           ConnectionSettings& settings)
{
    // Reading does not throw on a missing file, it yields "p" for every key. Done before the
    // check, it leaves `settings` filled even when a Failure follows.
    settings = ConnectionSettings::read(programFolder);
    requireConfigurationFile(programFolder);
    // Every key reads "p" when the file holds none of them: an empty or binary agg.ini.
    if (settings.prov_conn == QStringLiteral("p") && settings.db_conn == QStringLiteral("p"))
        throw Failure(QStringLiteral("Il file di configurazione %1 è vuoto o non leggibile: non "
                                     "dice dove si trova il registro (sezione [db_remoto], chiavi "
                                     "prov_conn, ip_conn e db_conn).\nRiprenderlo da una copia di "
                                     "salvataggio (cartella BackupRendicontazione), oppure "
                                     "scegliere di nuovo il registro con \"Cambia registro…\" "
                                     "nel menu.")
                          .arg(QDir::toNativeSeparators(configurationPath(programFolder))));
    return openForProvider(settings, programFolder);
}

QSqlDatabase requireOpen(const std::unique_ptr<RegisterConnection>& connection)
{
    // A null pointer is what a window keeps when OpenRegisterConnection threw before returning.
    // Only that is tested, not whether the database still answers.
    if (!connection)
        throw Failure(QStringLiteral("Il registro non è aperto: chiudere la finestra, controllare "
                                     "agg.ini e riaprirla."));
    return connection->database();
}

} // namespace brevandia
