#pragma once

#include "app/AppContext.h"
#include "app/ConnectionSettings.h"
#include "statement/StatementRequest.h"

#include <QSqlDatabase>

namespace brevandia {

// Fills fresh copies of both statement pages for the period and shows them, page 2 over
// page 1, in modeless preview windows. Throws Failure when the register cannot be read.
void showStatement(AppContext& context, const ConnectionSettings& settings,
                   const QSqlDatabase& db, const StatementRequest& request);

} // namespace brevandia
