#pragma once

#include "report/ReportLayout.h"
#include "statement/StatementFigures.h"
#include "statement/StatementPages.h"

#include <QDate>

namespace brevandia {

// Marks both pages "Rendiconto rettificato", in a bordered box at the top of each, between
// the association's name and "Allegato 2".
void markCorrected(StatementPages& pages);

// The third page of a corrected statement: the figures that differ from those sent on
// `sentOn`, each with its value then and now, and both fingerprints in the foot.
report::ReportLayout correctionPage(const StatementFigures& sent, const StatementFigures& now,
                                    QDate sentOn);

} // namespace brevandia
