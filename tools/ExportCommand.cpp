/*
 * Writes one year of the register into a folder and lists the paths of the files written. The
 * arguments and the folder are settled before the register is opened, so a folder that cannot be
 * made ends the command with 1 and no connection. The open database and the year's range then go
 * to exportRange, whose result supplies both the row counts and the paths printed.
 */
#include "AdminCommands.h"
#include "CommandOptions.h"

#include "config/OpenRegisterConnection.h"
#include "data/tables/PeriodTable.h"
#include "export/ExportFiles.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace admin {

int exportYear(const QStringList& args)
{
    const std::optional<QHash<QString, QString>> options = readOptions(
        args, {QStringLiteral("--config"), QStringLiteral("--year"), QStringLiteral("--to")});
    if (!options)
        return 2;
    const QString programFolder = programFolderOf(options->value(QStringLiteral("--config")));
    const QString year = brevandia::PeriodTable::requireYear(options->value(QStringLiteral("--year")));
    const QString folder = options->value(QStringLiteral("--to"));
    // This overload reports trouble in made; the throwing one would raise filesystem_error, which
    // main does not catch.
    std::error_code made;
    std::filesystem::create_directories(std::filesystem::path(folder.toStdU16String()), made);
    if (made || !QFileInfo(folder).isDir()) {
        err() << "Impossibile creare la cartella " << folder << ": "
              << (made ? brevandia::italianSystemError(made.value())
                       : QStringLiteral("al suo posto c'è un file"))
              << "." << Qt::endl;
        return 1;
    }

    brevandia::ConnectionSettings settings;
    const auto connection = brevandia::OpenRegisterConnection(programFolder, settings);
    const brevandia::PeriodRange range = brevandia::PeriodRange::wholeYear(year);
    // Throws, and nothing is reported written, unless every file is whole on the drive.
    const brevandia::ExportedFiles written = brevandia::exportRange(
        connection->database(), range, folder, QStringLiteral("Registro %1").arg(year));
    // A year without periods is a warning, not a failure: the paths are still listed and the exit
    // code stays 0.
    if (written.rows.value(QStringLiteral("Periodi")) == 0)
        err() << "Nessun periodo del " << year
              << " nel registro: i file hanno solo i titoli delle colonne e i totali a zero."
              << Qt::endl;
    for (const QString& path : written.paths)
        out() << "Scritto: " << QDir::toNativeSeparators(path) << Qt::endl;
    return 0;
}

} // namespace admin
