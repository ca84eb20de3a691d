#include "statement/RegisterStatementRequest.h"

#include "data/StatementData.h"
#include "statement/StatementMonths.h"

namespace brevandia {

std::optional<StatementRequest> statementRequestFromRegister(const QSqlDatabase& db,
                                                             const QString& year,
                                                             const QString& label)
{
    const std::optional<StatementPeriod> period = findStatementPeriod(db, year, label);
    if (!period)
        return std::nullopt;
    StatementRequest request;
    request.year = period->year;
    request.periodNumber = period->periodNumber;
    request.months = statementMonths(period->periodNumber, period->description);
    request.updateDate = period->updateDate;
    request.totalContribution = readPeriodContribution(db, period->rendId).text();
    request.totalExpenses =
        readPeriodExpenses(db, period->year, period->periodNumber).total.text();
    return request;
}

} // namespace brevandia
