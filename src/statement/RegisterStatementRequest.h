#pragma once

#include "statement/StatementRequest.h"

#include <QSqlDatabase>
#include <optional>

namespace brevandia {

// The request for the stored period with that identifier: its year, number, label, update
// date and the months its number and description name. Nothing when no such period is on
// record; throws Failure when the register cannot be read.
std::optional<StatementRequest> statementRequestForPeriod(const QSqlDatabase& db, qint64 periodId);

// The same for the period found by year and label ("1 Trimestre" ... "5 Altro periodo").
std::optional<StatementRequest> statementRequestFromRegister(const QSqlDatabase& db,
                                                             const QString& year,
                                                             const QString& label);

} // namespace brevandia
