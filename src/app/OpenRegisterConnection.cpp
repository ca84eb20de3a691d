/*
 * Reads the connection settings from the program folder and opens the register they describe. The
 * provider name decides the outcome: SQLite opens the database file, while an Access provider or
 * an unknown name ends in a Failure with its own message for the user.
 */
#include "app/OpenRegisterConnection.h"

#include "platform/Failure.h"

#include <QRegularExpression>

namespace brevandia {

namespace {

// The pattern is tied to the start only, so a version may follow: "Microsoft.Jet.OLEDB.4.0"
// matches, in capitals or not.
bool isAccessProvider(const QString& provider)
{
    static const QRegularExpression access(QStringLiteral("^Microsoft\\.(Jet|ACE)\\.OLEDB"),
                                           QRegularExpression::CaseInsensitiveOption);
    return access.match(provider).hasMatch();
}

} // namespace

std::unique_ptr<RegisterConnection> openForProvider(const ConnectionSettings& settings,
                                                    const QString& programFolder,
                                                    const QString& connectionName)
{
    // The whole name must match apart from case: "sqlite" opens the file, but "SQLite3" falls
    // through to the unknown provider message.
    if (settings.prov_conn.compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) == 0)
        return RegisterConnection::open(settings.databasePath(programFolder), connectionName);
    if (isAccessProvider(settings.prov_conn))
        throw Failure(QStringLiteral(
                          "Il fornitore di database \"%1\" indicato in agg.ini (chiave prov_conn) "
                          "è quello dei file Access, che questo programma non apre: il registro "
                          "si tiene in un file SQLite. Un registro Access (.mdb) va prima "
                          "importato in un registro SQLite; poi in agg.ini si indica "
                          "prov_conn=SQLite e, in db_conn, il nome del nuovo file.")
                          .arg(settings.prov_conn));
    throw Failure(QStringLiteral("Fornitore di database sconosciuto: \"%1\". In agg.ini, sezione "
                                 "db_remoto, la chiave prov_conn deve valere SQLite.")
                      .arg(settings.prov_conn));
}

std::unique_ptr<RegisterConnection> OpenRegisterConnection(const QString& programFolder,
                                                           ConnectionSettings& settings)
{
    // The caller's settings are replaced before the opening is tried, so they hold what was read
    // even when openForProvider throws.
    settings = ConnectionSettings::read(programFolder);
    return openForProvider(settings, programFolder);
}

} // namespace brevandia
