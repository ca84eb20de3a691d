#include "export/ExportFiles.h"

#include "export/CsvFile.h"
#include "export/OdsFile.h"
#include "export/SummarySheets.h"
#include "data/readers/RegisterExport.h"
#include "platform/AtomicWrite.h"
#include "data/engine/Sql.h"
#include "platform/Failure.h"

#include <QDir>

#include <memory>
#include <vector>

namespace brevandia {

QList<SheetTable> readExportTables(const QSqlDatabase& db, const PeriodRange& range)
{
    // The summaries and the rows of one committed state: the summary reads inside this one.
    const ReadSnapshot snapshot(db);
    QList<SheetTable> tables = summarySheets(readSummary(db, range));
    tables << readRegisterRows(db, range);
    return tables;
}

QStringList writeExportFiles(const QList<SheetTable>& tables, const QString& folder,
                             const QString& baseName, const QString& csvFolder)
{
    const QDir dir(folder);
    const QDir csvDir(csvFolder.isEmpty() ? folder : csvFolder);
    if (!csvDir.exists() && !QDir().mkpath(csvDir.path()))
        throw Failure(QStringLiteral("Impossibile creare la cartella %1.")
                          .arg(QDir::toNativeSeparators(csvDir.path())));
    QStringList paths;
    QList<QByteArray> contents;
    for (const SheetTable& table : tables) {
        paths << csvDir.filePath(QStringLiteral("%1 - %2.csv").arg(baseName, table.name));
        contents << csvBytes(table);
    }
    paths << dir.filePath(baseName + QStringLiteral(".ods"));
    contents << odsBytes(tables);
    // Every file is written and flushed before any replaces an earlier export: a full disk
    // leaves the earlier export whole, never half old and half new.
    std::vector<std::unique_ptr<AtomicFile>> files;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // The rows hold volunteers' names: the owner's only, as the register.
        files.push_back(std::make_unique<AtomicFile>(paths[i], FileAccess::OwnerOnly));
        files.back()->write(contents[i]);
        files.back()->finish();
    }
    for (const std::unique_ptr<AtomicFile>& file : files)
        file->commit();
    return paths;
}

} // namespace brevandia
