/*
 * Lists the volunteers of the register or verifies their entries, as the first argument says. The
 * remaining arguments are parsed as options, then one connection is opened and handed to the
 * chosen helper, whose result becomes the exit code. Wrong usage gives 2 before the register is
 * opened.
 */
#include "AdminCommands.h"
#include "CommandOptions.h"

#include "config/OpenRegisterConnection.h"
#include "data/readers/VolunteerClosing.h"
#include "data/tables/VolunteerRegister.h"
#include "data/values/DateText.h"
#include "platform/Failure.h"

#include <QFile>

namespace admin {

namespace {

using namespace brevandia;

// Returns 0 when every check made is sound, 1 when one is not. A closing file that can't be opened
// or parsed throws instead, so it isn't mistaken for a mismatch.
int verify(const QSqlDatabase& db, const QString& closingPath)
{
    const RegisterVerdict chain = VolunteerClosings::chainVerdict(VolunteerRegister::verify(db));
    (chain.sound ? out() : err()) << chain.text << Qt::endl;
    // The closing is compared only after the chain proves sound; an empty path means that the
    // chain alone decides.
    if (!chain.sound || closingPath.isEmpty())
        return chain.sound ? 0 : 1;
    QFile file(closingPath);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Impossibile leggere il file di chiusura %1: %2")
                          .arg(closingPath, file.errorString()));
    // At most 65536 bytes are read, so anything beyond that in a larger file never reaches the
    // parser.
    const std::optional<VolunteerClosing> closing = VolunteerClosings::parse(file.read(64 * 1024));
    if (!closing)
        throw Failure(QStringLiteral("Il file %1 non è una chiusura del registro dei volontari: "
                                     "mancano l'ultima voce o la sua impronta.")
                          .arg(closingPath));
    const RegisterVerdict matches = VolunteerClosings::compare(db, *closing);
    (matches.sound ? out() : err()) << matches.text << Qt::endl;
    return matches.sound ? 0 : 1;
}

// One line a person, fields apart by tabs.
int list(const QSqlDatabase& db)
{
    out() << "N.\tCognome e nome\tCodice fiscale\tInizio\tFine\tOccasionale\tUltima voce" << Qt::endl;
    // The fields follow the order of the heading above. A service without a valid end date leaves
    // its field empty but keeps the tabs, so later columns stay aligned.
    for (const Volunteer& volunteer : VolunteerRegister::current(db))
        out() << volunteer.person << '\t' << volunteer.displayName() << '\t'
              << volunteer.facts.fiscalCode << '\t' << DateText::show(volunteer.facts.serviceBegan)
              << '\t'
              << (volunteer.facts.serviceEnded.isValid()
                      ? DateText::show(volunteer.facts.serviceEnded)
                      : QString())
              << '\t' << (volunteer.facts.occasional ? "sì" : "no") << '\t'
              << volunteer.latestEntry << Qt::endl;
    return 0;
}

} // namespace

int volunteers(const QStringList& args)
{
    if (args.isEmpty())
        return 2;
    const QString what = args.first();
    const QStringList rest = args.mid(1);
    QStringList names{QStringLiteral("--config")};
    // The name is added only when typed after verify, so a plain verify is parsed with --config
    // alone.
    if (what == QStringLiteral("verify") && rest.contains(QStringLiteral("--closing")))
        names << QStringLiteral("--closing");
    const std::optional<QHash<QString, QString>> options = readOptions(rest, names);
    if (!options || (what != QStringLiteral("verify") && what != QStringLiteral("list")))
        return 2;
    const QString programFolder = programFolderOf(options->value(QStringLiteral("--config")));
    brevandia::ConnectionSettings settings;
    const auto connection = brevandia::OpenRegisterConnection(programFolder, settings);
    if (what == QStringLiteral("list"))
        return list(connection->database());
    // Without --closing, value gives an empty string, which verify takes as no comparison.
    return verify(connection->database(), options->value(QStringLiteral("--closing")));
}

} // namespace admin
