#pragma once

#include "data/readers/SheetTable.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace brevandia {

// The tables as one OpenDocument spreadsheet (.ods), a sheet each: numbers, amounts and dates
// as values a spreadsheet computes with (amounts shown with two decimals, dates dd/mm/yyyy),
// header rows in bold.
QByteArray odsBytes(const QList<SheetTable>& tables);

// The spreadsheet's content.xml alone.
QByteArray odsContent(const QList<SheetTable>& tables);

// Writes the file whole or not at all; throws Failure naming the path.
void writeOds(const QList<SheetTable>& tables, const QString& path);

} // namespace brevandia
