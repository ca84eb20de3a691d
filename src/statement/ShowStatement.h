#pragma once

#include "config/AppContext.h"
#include "config/ConnectionSettings.h"
#include "report/PdfMetadata.h"
#include "statement/StatementInputs.h"
#include "statement/StatementRequest.h"

#include <QSqlDatabase>
#include <functional>

namespace brevandia {

// Fills fresh copies of both statement pages for the period and shows them, page 2 over
// page 1, in modeless preview windows that replace any earlier preview of the statement.
// Throws Failure, showing nothing, when no period is given (empty year, number not 1 to 5),
// a total is not an amount, or the register cannot be read. A missing or unreadable
// signature picture is reported in a box naming the file, and the pages are shown without it.
// The whole statement's print and save ask whether it was sent (StatementSending);
// `sendingRecorded` is told when a sending was recorded.
// The statement's PDF properties: the period as title and subject, the association as
// author, the fingerprint of its figures as identifier.
report::PdfMetadata statementMetadata(const StatementInputs& inputs);

void showStatement(AppContext& context, const ConnectionSettings& settings,
                   const QSqlDatabase& db, const StatementRequest& request,
                   std::function<void()> sendingRecorded = {});

} // namespace brevandia
