#pragma once

#include "data/readers/SheetTable.h"
#include "data/readers/SummaryTables.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace brevandia {

// What an export of the range holds: the three summary tables, then the register's rows of
// periods, RIAs, volunteers and expense items, all read in one read transaction so that the
// rows add up to the summaries. Throws Failure.
QList<SheetTable> readExportTables(const QSqlDatabase& db, const PeriodRange& range);

// Writes all tables as "BASE.ods" in `folder` and each table as "BASE - TABLE.csv" in
// `csvFolder` (made when missing; `folder` when empty); returns the paths written, readable
// by their owner only. All files are written and flushed before
// any replaces an earlier one: a failure (a full disk) leaves every earlier file as it was and
// throws Failure naming the file and the reason.
QStringList writeExportFiles(const QList<SheetTable>& tables, const QString& folder,
                             const QString& baseName, const QString& csvFolder = {});

// The paths written and the rows of each table by its name.
struct ExportedFiles
{
    QStringList paths;
    QHash<QString, qint64> rows;
};

// readExportTables and writeExportFiles at once, with the rows written to the files as they are
// read in the one read transaction, never all in memory: what a register of millions of rows
// needs. Same files, same guarantees.
ExportedFiles exportRange(const QSqlDatabase& db, const PeriodRange& range, const QString& folder,
                          const QString& baseName, const QString& csvFolder = {});

} // namespace brevandia
