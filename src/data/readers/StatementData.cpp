/*
 * Adds up one period's expense items in a single pass, so the total and the sums by code come from
 * the same rows.
 */
#include "data/readers/StatementData.h"

#include "data/engine/Sql.h"

namespace brevandia {

PeriodExpenses readPeriodExpenses(const QSqlDatabase& db, const QString& year, int periodNumber)
{
    QSqlQuery query = exec(db, QStringLiteral("SELECT CodiceCategoria, ImportoSpesa FROM "
                                              "TabellaSpese WHERE Anno = ? AND TrimID = ?"),
                           {year, periodNumber});
    PeriodExpenses expenses;
    while (query.next()) {
        const Amount amount = Amount::fromCents(query.value(1).toLongLong());
        // A code met for the first time starts from a default Amount.
        expenses.byCode[query.value(0).toString()] += amount;
        expenses.total += amount;
    }
    return expenses;
}

} // namespace brevandia
