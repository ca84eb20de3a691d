#include "export/ExportFiles.h"

#include "export/CsvFile.h"
#include "export/OdsFile.h"
#include "export/SummarySheets.h"
#include "data/RegisterExport.h"

#include <QDir>
#include <QScopeGuard>

namespace brevandia {

QList<SheetTable> readExportTables(const QSqlDatabase& db, const PeriodRange& range)
{
    QSqlDatabase reading = db;
    const bool snapshot = reading.transaction();
    const auto release = qScopeGuard([&] {
        if (snapshot)
            reading.rollback();
    });
    QList<SheetTable> tables = summarySheets(readSummary(db, range));
    tables << readRegisterRows(db, range);
    return tables;
}

QStringList writeExportFiles(const QList<SheetTable>& tables, const QString& folder,
                             const QString& baseName)
{
    const QDir dir(folder);
    QStringList written;
    for (const SheetTable& table : tables) {
        const QString path =
            dir.filePath(QStringLiteral("%1 - %2.csv").arg(baseName, table.name));
        writeCsv(table, path);
        written << path;
    }
    const QString ods = dir.filePath(baseName + QStringLiteral(".ods"));
    writeOds(tables, ods);
    written << ods;
    return written;
}

} // namespace brevandia
