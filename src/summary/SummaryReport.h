#pragma once

#include "data/tables/AssociationRecord.h"
#include "data/readers/SheetTable.h"
#include "report/ReportLayout.h"

#include <QDate>
#include <QList>
#include <optional>

namespace brevandia {

// A4 landscape in twips.
inline constexpr QSize kA4LandscapeTwips{16838, 11906};

// The summary's tables as printed pages: A4 landscape, each table from a new page, rows that do
// not fit carried over to the next page under the table's title and column titles again. Every
// page has the association's data and what the summary covers at the top, and "Pag. x di y"
// at the foot.
QList<report::ReportLayout> summaryPages(const QList<SheetTable>& tables,
                                         const std::optional<AssociationRecord>& association,
                                         const QString& coverage, const QDate& printedOn);

// A cell as the window and the pages show it: amounts "1.234,50", hours "14,25", dates
// dd/mm/yyyy.
QString shownCell(const SheetCell& cell);

} // namespace brevandia
