/*
 * Reads, adds, changes and deletes the RIA rows of the register, and sums the reimbursements held
 * in their detail rows. Input is turned into column values by storedValues and rows come back
 * through rowOf, so both directions of the conversion sit side by side. Each change runs in one
 * write Transaction, undone unless commit() is reached. Changing or deleting a row first reads it
 * again and hands it, with the row the caller had loaded, to requireAsLoaded.
 */
#include "data/RiaTable.h"

#include "data/DateText.h"
#include "data/FieldText.h"
#include "data/PeriodTable.h"
#include "data/Sql.h"
#include "data/StaleRow.h"
#include "platform/Failure.h"

namespace brevandia::RiaTable {

namespace {

// Columns are read by position: a SELECT that feeds this must list IDria, NumRIA, DataRIA and
// TotOreRIA in that order.
RiaRow rowOf(const QSqlQuery& query)
{
    return {query.value(0).toString(), query.value(1).toString(),
            DateText::fromIso(query.value(2).toString()), FieldText::showHours(query.value(3))};
}

// The order is a contract with the placeholders of the INSERT in add and of the SET list in
// modify: year, period number, RIA number, date, hours.
QVariantList storedValues(const RiaInput& input)
{
    return {input.period.year, input.period.number, input.number,
            FieldText::isoDate(input.date, QStringLiteral("Data RIA")),
            FieldText::hours(input.hours, QStringLiteral("Totale ore intervento"))};
}

QString riaWhat(const std::optional<RiaRow>& ria)
{
    return ria ? QStringLiteral("la RIA %1").arg(ria->number) : QString();
}

} // namespace

QList<RiaRow> forPeriod(const QSqlDatabase& db, const QString& year, const QString& periodNumber)
{
    QList<RiaRow> rows;
    // Latest date first and undated rows last; rows of the same date fall back to the higher IDria
    // first. A periodNumber that is not a number becomes 0 in toInt() and so selects TrimID 0.
    QSqlQuery query = exec(db,
                           QStringLiteral("SELECT IDria, NumRIA, DataRIA, TotOreRIA FROM TabellaRIA "
                                          "WHERE AnnoRIA = ? AND TrimID = ? "
                                          "ORDER BY DataRIA DESC NULLS LAST, IDria DESC"),
                           {year, periodNumber.toInt()});
    while (query.next())
        rows << rowOf(query);
    return rows;
}

std::optional<RiaRow> find(const QSqlDatabase& db, qint64 id)
{
    QSqlQuery query = exec(db,
                           QStringLiteral("SELECT IDria, NumRIA, DataRIA, TotOreRIA FROM TabellaRIA "
                                          "WHERE IDria = ?"),
                           {id});
    if (!query.next())
        return std::nullopt;
    return rowOf(query);
}

qint64 add(const QSqlDatabase& db, const RiaInput& input)
{
    // Converted before the transaction opens, so input that is refused here never makes other
    // writers wait.
    const QVariantList values = storedValues(input);
    Transaction transaction(db);
    PeriodTable::requirePeriod(db, input.period);
    const qint64 id =
        insertReturningKey(db,
                           QStringLiteral("INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA, "
                                          "DataRIA, TotOreRIA) VALUES (?, ?, ?, ?, ?)"),
                           QStringLiteral("IDria"), values);
    transaction.commit();
    return id;
}

void modify(const QSqlDatabase& db, qint64 id, const RiaInput& input,
            const std::optional<RiaRow>& loaded)
{
    QVariantList values = storedValues(input);
    // The id goes last because WHERE IDria is the sixth placeholder, after the five of SET.
    values << id;
    Transaction transaction(db);
    // Read inside the write transaction: compared before it, the row could still change between
    // the comparison and the UPDATE.
    requireAsLoaded(find(db, id), loaded, riaWhat(loaded));
    PeriodTable::requirePeriod(db, input.period);
    const QSqlQuery update = exec(db,
                                  QStringLiteral("UPDATE TabellaRIA SET AnnoRIA = ?, TrimID = ?, "
                                                 "NumRIA = ?, DataRIA = ?, TotOreRIA = ? "
                                                 "WHERE IDria = ?"),
                                  values);
    if (update.numRowsAffected() == 0)
        throw Failure(QStringLiteral("La RIA %1 non è più nel registro.").arg(id));
    transaction.commit();
}

void remove(const QSqlDatabase& db, qint64 id, const std::optional<RiaRow>& loaded)
{
    // Its volunteers go with it, so the period's contribution no longer counts them.
    Transaction transaction(db);
    requireAsLoaded(find(db, id), loaded, riaWhat(loaded));
    // Detail rows go first, while the RIA row they refer to still exists; the shared transaction
    // keeps one deletion from standing without the other.
    exec(db, QStringLiteral("DELETE FROM TabellaRIAdettagli WHERE IDria = ?"), {id});
    exec(db, QStringLiteral("DELETE FROM TabellaRIA WHERE IDria = ?"), {id});
    transaction.commit();
}

// The detail rows' TrimID holds the period's RendID, not the period number that TrimID holds in
// TabellaRIA. COALESCE makes a period without detail rows total 0 cents.
Amount totalContribution(const QSqlDatabase& db, qint64 periodId)
{
    return Amount::fromCents(
        scalar(db,
               QStringLiteral("SELECT COALESCE(SUM(Rimborso), 0) FROM TabellaRIAdettagli "
                              "WHERE TrimID = ?"),
               {periodId})
            .toLongLong());
}

} // namespace brevandia::RiaTable
