#pragma once

#include "report/ReportLayout.h"

class QPrinter;

namespace brevandia::report {

// Whole A4 sheets, portrait, without margins of the printer's own: the layouts place
// everything from the paper's edge.
void preparePrinter(QPrinter& printer);

// Prints each layout on a sheet of its own; false when the printer cannot be opened.
bool printPages(QPrinter& printer, const QList<ReportLayout>& pages);

// Writes the layouts as one PDF, a sheet each. The file is replaced only once it is whole;
// throws Failure naming the path when it cannot be written.
void writePdf(const QList<ReportLayout>& pages, const QString& path, const QString& title);

} // namespace brevandia::report
