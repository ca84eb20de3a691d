#include "statement/RegisterStatementRequest.h"

#include "data/PeriodTable.h"
#include "data/RiaTable.h"
#include "data/StatementData.h"
#include "statement/StatementMonths.h"

namespace brevandia {

std::optional<StatementRequest> statementRequestFromRegister(const QSqlDatabase& db,
                                                             const QString& year,
                                                             const QString& label)
{
    const std::optional<PeriodRow> period = PeriodTable::find(db, year, label);
    if (!period)
        return std::nullopt;
    StatementRequest request;
    request.year = period->year;
    request.periodNumber = period->number.toInt();
    request.months = statementMonths(request.periodNumber, period->description);
    request.updateDate = period->updateDate;
    request.totalContribution = RiaTable::totalContribution(db, period->id.toLongLong()).text();
    request.totalExpenses = readPeriodExpenses(db, period->year, request.periodNumber).total.text();
    return request;
}

} // namespace brevandia
