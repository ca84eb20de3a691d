#pragma once

#include "statement/StatementRequest.h"

#include <QSqlDatabase>
#include <optional>

namespace brevandia {

// The request the quarterly window makes for the period found by year text and label
// ("1 Trimestre" ... "5 Altro periodo"), computed from the register alone: the months from
// the period's number and description, its update date, and the totals the window lists
// (the volunteers' reimbursements of the period, its expense items). Nothing when no such
// period is on record; throws Failure when the register cannot be read.
std::optional<StatementRequest> statementRequestFromRegister(const QSqlDatabase& db,
                                                             const QString& year,
                                                             const QString& label);

} // namespace brevandia
