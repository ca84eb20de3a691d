/*
 * Turns a stored period, found by identifier or by year and label, into the request a statement is
 * made from; both lookups share one conversion, so they fill the same fields.
 */
#include "statement/RegisterStatementRequest.h"

#include "data/tables/PeriodTable.h"
#include "statement/StatementMonths.h"

namespace brevandia {

namespace {

StatementRequest requestOf(const PeriodRow& period)
{
    StatementRequest request;
    request.periodId = period.id.toLongLong();
    request.year = period.year;
    // A value that is not a number becomes 0, and statementMonths below receives that 0. The
    // number must be set before the months are worked out from it.
    request.periodNumber = period.number.toInt();
    request.label = period.label;
    request.months = statementMonths(request.periodNumber, period.description);
    request.updateDate = period.updateDate;
    return request;
}

} // namespace

std::optional<StatementRequest> statementRequestForPeriod(const QSqlDatabase& db, qint64 periodId)
{
    const std::optional<PeriodRow> period = PeriodTable::findById(db, periodId);
    if (!period)
        return std::nullopt;
    return requestOf(*period);
}

std::optional<StatementRequest> statementRequestFromRegister(const QSqlDatabase& db,
                                                             const QString& year,
                                                             const QString& label)
{
    const std::optional<PeriodRow> period = PeriodTable::find(db, year, label);
    if (!period)
        return std::nullopt;
    return requestOf(*period);
}

} // namespace brevandia
