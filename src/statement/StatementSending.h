#pragma once

#include "config/AppContext.h"
#include "config/ConnectionSettings.h"
#include "report/ReportDocument.h"
#include "statement/StatementRequest.h"

#include <functional>

namespace brevandia {

// Makes the whole statement's print and save go through the sending: a period whose statement
// was sent is offered as a "Rendiconto rettificato" with a third page of the differences;
// once printed or saved, the user is asked whether it was sent to the municipality, and a Sì
// records the figures, the file and its SHA-256 for the period. `recorded` is told after a
// sending was recorded (the quarterly window shows it).
void armStatementSending(AppContext& context, const ConnectionSettings& settings,
                         report::ReportDocument& document, const StatementRequest& request,
                         std::function<void()> recorded);

} // namespace brevandia
