#pragma once

#include "data/readers/SheetTable.h"
#include "data/readers/SummaryTables.h"

#include <QSqlDatabase>

namespace brevandia {

// The register's own rows of a range of periods, column by column as stored, dates and
// amounts as such: the periods, their RIAs, the volunteers' rows and the expense items.
// Throws Failure when the register cannot be read.
QList<SheetTable> readRegisterRows(const QSqlDatabase& db, const PeriodRange& range);

// The same tables handed to `sink` row by row as the queries return them, none held whole.
void readRegisterRows(const QSqlDatabase& db, const PeriodRange& range, SheetSink& sink);

} // namespace brevandia
