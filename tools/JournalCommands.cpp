/*
 * Two commands that read the register through a connection opened from the folder of the --config
 * file. One prints the recorded changes as tab-separated lines, optionally limited by dates; the
 * other checks the journal's chain and then the register's rules. Both return 2 when the options
 * can't be read, before anything is opened. Results go to standard output, while problems found by
 * the check go to the error stream with exit code 1.
 */
#include "AdminCommands.h"
#include "CommandOptions.h"

#include "config/OpenRegisterConnection.h"
#include "data/readers/ChangeHistory.h"
#include "data/register/JournalChain.h"
#include "data/register/RegisterCheck.h"
#include "platform/Failure.h"

#include <QDate>

#include <algorithm>
#include <limits>

namespace admin {

namespace {

// A day as a person types it: 12/04/2027, or 2027-04-12.
std::optional<QDate> dayOption(const QHash<QString, QString>& options, const QString& name)
{
    // An option that was not typed leaves that side of the range open; one typed badly throws, so
    // a mistyped date can't pass for no limit.
    if (!options.contains(name))
        return std::nullopt;
    const QString typed = options.value(name).trimmed();
    // The day comes first: 12/04/2027 is 12 April, not 4 December. ISO text such as 2027-04-12
    // doesn't fit this pattern and is tried next.
    QDate day = QDate::fromString(typed, QStringLiteral("d/M/yyyy"));
    if (!day.isValid())
        day = QDate::fromString(typed, Qt::ISODate);
    if (!day.isValid())
        throw brevandia::Failure(QStringLiteral("La data di %1 non è valida: \"%2\". Scriverla "
                                                "come GG/MM/AAAA, per esempio 12/04/2027.")
                                     .arg(name, typed));
    return day;
}

} // namespace

// journal --config AGG_INI [--from DATE] [--to DATE]: every change of the register, oldest
// first, in words.
int journal(const QStringList& args)
{
    const std::optional<QHash<QString, QString>> options =
        readOptions(args, {QStringLiteral("--config")},
                    {QStringLiteral("--from"), QStringLiteral("--to")});
    if (!options)
        return 2;
    const std::optional<QDate> from = dayOption(*options, QStringLiteral("--from"));
    const std::optional<QDate> to = dayOption(*options, QStringLiteral("--to"));
    const QString programFolder = programFolderOf(options->value(QStringLiteral("--config")));
    brevandia::ConnectionSettings settings;
    const auto connection = brevandia::OpenRegisterConnection(programFolder, settings);
    // The largest int as row limit keeps the listing from being cut short.
    QList<brevandia::ChangeLine> lines = brevandia::ChangeHistory::between(
        connection->database(), from, to, std::numeric_limits<int>::max());
    // The reader's order is turned round here to print the oldest change first, so this line
    // depends on the order in which between returns its rows.
    std::reverse(lines.begin(), lines.end());
    for (const brevandia::ChangeLine& line : lines)
        out() << line.when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) << '\t' << line.computer
              << '\t' << line.user << '\t' << line.text << '\n';
    if (lines.isEmpty())
        out() << "Nessuna modifica registrata" << (from || to ? " in quei giorni." : ".") << '\n';
    out().flush();
    return 0;
}

// verify --config AGG_INI: the journal's chain and the register's own rules; names the first
// problem found (exit 1) or says the register is sound.
int verify(const QStringList& args)
{
    const std::optional<QHash<QString, QString>> options =
        readOptions(args, {QStringLiteral("--config")});
    if (!options)
        return 2;
    const QString programFolder = programFolderOf(options->value(QStringLiteral("--config")));
    brevandia::ConnectionSettings settings;
    const auto connection = brevandia::OpenRegisterConnection(programFolder, settings);
    const QSqlDatabase db = connection->database();
    // A broken chain ends the check here, so the register's rules are not examined and their
    // problems go unmentioned until the chain holds.
    if (const std::optional<brevandia::JournalBreak> broken = brevandia::firstJournalBreak(db)) {
        err() << broken->description << Qt::endl;
        return 1;
    }
    const QStringList problems = brevandia::registerProblems(db);
    if (!problems.isEmpty()) {
        // Only the first problem is printed, even when the list holds several; another may appear
        // on the next run.
        err() << "Il registro non rispetta le proprie regole: " << problems.first() << Qt::endl;
        return 1;
    }
    out() << "Il registro è integro: " << brevandia::journalRowCount(db)
          << " modifiche registrate, catena delle impronte verificata, regole del registro "
             "rispettate."
          << Qt::endl;
    return 0;
}

} // namespace admin
