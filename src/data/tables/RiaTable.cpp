/*
 * Reads and writes the rows of TabellaRIA and sums the reimbursements of a period's detail rows.
 * Adding and changing a RIA first turn the typed boxes into stored values, then open a
 * transaction, check the period, the number and, for a change, the loaded row, and write. Both
 * writes and the removal commit as their last step, so a Failure on the way leaves before anything
 * is committed. Rows are read back in their displayed form, which is also the form in which a
 * loaded row is compared with the stored one.
 */
#include "data/tables/RiaTable.h"

#include "data/values/DateText.h"
#include "data/values/FieldText.h"
#include "data/tables/PeriodTable.h"
#include "data/engine/Sql.h"
#include "data/values/StaleRow.h"
#include "platform/Failure.h"

namespace brevandia::RiaTable {

namespace {

// Reads by position, so every SELECT passed here must list IDria, NumRIA, DataRIA, TotOreRIA in
// that order. Null hours become an empty text.
RiaRow rowOf(const QSqlQuery& query)
{
    return {query.value(0).toString(), query.value(1).toString(),
            DateText::fromIso(query.value(2).toString()), FieldText::showHours(query.value(3))};
}

// The order is a contract: add binds the whole list to its INSERT columns, and modify picks from
// it by index (0 year, 1 period number, 2 RIA number, 3 date, 4 hours). "5/3/2024" and "12,5"
// become "2024-03-05" and 12.5.
QVariantList storedValues(const RiaInput& input)
{
    return {input.period.year, input.period.number, input.number,
            FieldText::isoDate(input.date, QStringLiteral("Data RIA")),
            FieldText::hours(input.hours, QStringLiteral("Totale ore intervento"))};
}

// The empty text without a loaded row is never shown, since requireAsLoaded returns before using
// it.
QString riaWhat(const std::optional<RiaRow>& ria)
{
    return ria ? QStringLiteral("la RIA %1").arg(ria->number) : QString();
}

// RIAs are told apart by their number within a period: a second one of the same number would
// be counted twice on the statement.
void requireNumberFree(const QSqlDatabase& db, const RiaInput& input, std::optional<qint64> self)
{
    // Both sides are trimmed because the number is stored as typed: "12 " on record clashes with a
    // new "12". A new RIA has no key of its own, so it is compared with 0.
    if (scalar(db,
               QStringLiteral("SELECT COUNT(*) FROM TabellaRIA WHERE AnnoRIA = ? AND TrimID = ? "
                              "AND TRIM(NumRIA) = ? AND IDria <> ?"),
               {input.period.year, input.period.number, input.number.trimmed(), self.value_or(0)})
            .toLongLong() > 0)
        throw Failure(QStringLiteral("RIA già inserita nel registro! Il periodo ha già la RIA n. "
                                     "%1.\nPer cambiarla, selezionarla nell'elenco e premere "
                                     "\"Modifica\"; per una RIA nuova, scrivere un altro numero.")
                          .arg(input.number.trimmed()));
}

} // namespace

QList<RiaRow> forPeriod(const QSqlDatabase& db, const QString& year, const QString& periodNumber)
{
    QList<RiaRow> rows;
    // ISO text sorts in calendar order. RIAs of the same date come with the highest key first,
    // those without a date last.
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
    // Converted before the transaction opens, so a wrong date or number of hours is refused
    // without touching the database.
    const QVariantList values = storedValues(input);
    Transaction transaction(db);
    PeriodTable::requirePeriod(db, input.period);
    requireNumberFree(db, input, std::nullopt);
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
    const QVariantList stored = storedValues(input);
    Transaction transaction(db);
    // Read inside the transaction, so the comparison is with the row as it stands now, not as the
    // list showed it.
    const std::optional<RiaRow> current = find(db, id);
    requireAsLoaded(current, loaded, riaWhat(loaded));
    // Reached with no row only when the caller gave no loaded RIA; otherwise requireAsLoaded has
    // already thrown.
    if (!current)
        throw Failure(QStringLiteral("La RIA %1 non è più nel registro.").arg(id));
    PeriodTable::requirePeriod(db, input.period);
    // Its own key is left out of the count, so a RIA can keep its number while its date or hours
    // change.
    requireNumberFree(db, input, id);
    // A RIA moves between periods only with its period, which carries its volunteers too: a
    // modify that named another period would leave them behind.
    const QSqlQuery update = exec(db,
                                  QStringLiteral("UPDATE TabellaRIA SET NumRIA = ?, DataRIA = ?, "
                                                 "TotOreRIA = ? WHERE IDria = ? AND AnnoRIA = ? "
                                                 "AND TrimID = ?"),
                                  {stored[2], stored[3], stored[4], id, stored[0], stored[1]});
    // The row was found above, so no match here means that its year or period number differs from
    // the input's.
    if (update.numRowsAffected() == 0)
        throw Failure(QStringLiteral("La RIA %1 non appartiene al periodo caricato (anno %2, "
                                     "numero %3): nulla è stato registrato.")
                          .arg(current->number, input.period.year)
                          .arg(input.period.number));
    transaction.commit();
}

void remove(const QSqlDatabase& db, qint64 id, const std::optional<RiaRow>& loaded)
{
    // Its volunteers go with it, so the period's contribution no longer counts them.
    Transaction transaction(db);
    // Without a loaded RIA a key that no longer exists is not refused: both deletes then match
    // nothing.
    requireAsLoaded(find(db, id), loaded, riaWhat(loaded));
    exec(db, QStringLiteral("DELETE FROM TabellaRIAdettagli WHERE IDria = ?"), {id});
    exec(db, QStringLiteral("DELETE FROM TabellaRIA WHERE IDria = ?"), {id});
    transaction.commit();
}

// TrimID is compared here with the period's identifier, while the queries on TabellaRIA compare
// their TrimID with the period number; the two must not be swapped. COALESCE turns the null sum of
// a period without rows into 0.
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
