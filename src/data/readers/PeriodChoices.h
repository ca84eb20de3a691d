#pragma once

#include <QString>
#include <QStringList>

namespace brevandia::PeriodChoices {

// "1 Trimestre" to "4 Trimestre", then "5 Altro periodo".
const QStringList& labels();
// "Gen." to "Dic.".
const QStringList& monthLabels();
// 1 to 12 for a month label, 0 for anything else.
int monthNumber(const QString& label);

// The months of a quarter in words, "Gen. / Mar." for the first; empty for other numbers.
QString quarterMonths(int quarter);
// What the description of a quarter says: "1 Trimestre Gen. / Mar. 2025".
QString quarterDescription(int quarter, const QString& year);
// What the description of another run of months says.
QString customDescription(const QString& firstMonth, const QString& lastMonth,
                          const QString& year);

} // namespace brevandia::PeriodChoices
