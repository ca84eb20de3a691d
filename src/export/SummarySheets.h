#pragma once

#include "data/readers/SheetTable.h"
#include "data/readers/SummaryTables.h"

#include <QList>

namespace brevandia {

// The column titles of the quarters: "1 trim.", ..., "Altro", then "Totale".
QStringList quarterTitles();

// The three tables of a summary (volunteers, types of intervention, expense categories), each
// with its total row last.
QList<SheetTable> summarySheets(const RegisterSummary& summary);

// The name a line shows for a volunteer or type left empty in the register.
QString shownName(const QString& stored);

} // namespace brevandia
