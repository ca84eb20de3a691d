#pragma once

#include <QString>

namespace brevandia {

// The months a statement prints in its "mese di" boxes, for the period it prints:
// - a quarter (1 to 4): its months in the words of its description, "Gen. / Mar." for the
//   first;
// - another run of months (5): the range just picked in the quarterly window (first and last
//   month, both given); else the range named by the period's description ("Periodo di
//   riferimento da Feb. a Apr. 2025" gives "Feb. / Apr."); else the description as stored.
// Empty for any other period number.
QString statementMonths(int periodNumber, const QString& description,
                        const QString& firstMonth = QString(),
                        const QString& lastMonth = QString());

} // namespace brevandia
