#include "AdminCommands.h"
#include "CommandOptions.h"

#include "config/OpenRegisterConnection.h"
#include "data/PeriodTable.h"
#include "data/RegisterExport.h"
#include "data/SummaryTables.h"
#include "export/ExportFiles.h"
#include "export/SummarySheets.h"

#include <QDir>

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
    if (!QDir().mkpath(folder)) {
        err() << "Impossibile creare la cartella " << folder << "." << Qt::endl;
        return 1;
    }

    brevandia::ConnectionSettings settings;
    const auto connection = brevandia::OpenRegisterConnection(programFolder, settings);
    const QSqlDatabase db = connection->database();
    const brevandia::PeriodRange range = brevandia::PeriodRange::wholeYear(year);
    const brevandia::RegisterSummary summary = brevandia::readSummary(db, range);
    if (summary.periods.isEmpty())
        err() << "Nessun periodo del " << year << " nel registro: i file hanno solo le intestazioni."
              << Qt::endl;
    QList<brevandia::SheetTable> tables = brevandia::summarySheets(summary);
    tables << brevandia::readRegisterRows(db, range);
    const QStringList written = brevandia::writeExportFiles(
        tables, folder, QStringLiteral("Registro %1").arg(year));
    for (const QString& path : written)
        out() << "Scritto: " << QDir::toNativeSeparators(path) << Qt::endl;
    return 0;
}

} // namespace admin
