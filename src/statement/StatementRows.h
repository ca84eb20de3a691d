#pragma once

#include "data/values/Amount.h"
#include "data/readers/StatementData.h"
#include "data/values/StatementRowTable.h"

#include <QList>
#include <QString>
#include <optional>

namespace brevandia {

// The codes of a period's items that feed no row, with the sum of their items: they count in
// the page's total and in no row. Ordered by code.
QList<std::pair<QString, Amount>> unplacedCodes(const PeriodExpenses& expenses);
// What the user is told before the pages are shown; empty when every item has its row.
QString unplacedCodesWarning(const PeriodExpenses& expenses);

} // namespace brevandia
