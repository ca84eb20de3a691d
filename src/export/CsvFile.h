#pragma once

#include "data/readers/SheetTable.h"
#include "export/CellBytes.h"

#include <QByteArray>
#include <QString>

namespace brevandia {

// A table as a CSV file that Italian spreadsheets open with a double click: UTF-8 with a byte
// order mark, ";" between fields, CRLF between rows, decimal comma without thousands
// separator, dates dd/mm/yyyy. Texts that a spreadsheet would take for a formula (starting
// with "=", "+", "-" or "@") get a leading apostrophe, as spreadsheets themselves mark text.
QByteArray csvBytes(const SheetTable& table);

// The same a row at a time, for a file written as the rows come: the byte order mark and the
// header row, then each row appended to `out`.
QByteArray csvStart(const QStringList& header);
void appendCsvRow(QByteArray& out, const QList<SheetCell>& cells);
// The same with the texts of values met before kept in `bytes`: for a file of many rows.
void appendCsvRow(QByteArray& out, const QList<SheetCell>& cells, CellBytes& bytes);

// One field as written (before quoting).
QString csvField(const SheetCell& cell);

// Writes the file whole or not at all; throws Failure naming the path.
void writeCsv(const SheetTable& table, const QString& path);

} // namespace brevandia
