#pragma once

#include "data/values/Amount.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

namespace brevandia {

// The expense items of a period (Anno and TrimID): their amounts summed by category code,
// codes kept exactly as stored, and the sum of every item whatever its code. An item without
// an amount counts as nothing. Throws Failure.
struct PeriodExpenses
{
    QHash<QString, Amount> byCode;
    Amount total;
};
PeriodExpenses readPeriodExpenses(const QSqlDatabase& db, const QString& year, int periodNumber);

} // namespace brevandia
