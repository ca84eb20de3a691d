/*
 * Reads and writes the expense items kept in TabellaSpese. Window input is first turned into
 * column values, so text that cannot be read fails before a transaction opens; each write then
 * checks the records it relies on, runs its statement and commits last, and a Failure on the way
 * leaves before the commit. Amounts are stored as cents and dates as ISO text, while the rows
 * handed out carry display text. The row given out by find() is also what modify() and remove()
 * compare with a fresh read, to notice a change made elsewhere.
 */
#include "data/tables/ExpenseTable.h"

#include "data/values/DateText.h"
#include "data/values/FieldText.h"
#include "data/engine/Sql.h"
#include "data/values/StaleRow.h"
#include "platform/Failure.h"

namespace brevandia::ExpenseTable {

namespace {

// Storage holds whole cents, the rows hold text: 123450 becomes "1.234,50". A NULL converts to 0
// and so shows as the text of zero cents.
QString amountText(const QVariant& cents)
{
    return Amount::fromCents(cents.toLongLong()).text();
}

// Builds the bind values in the column order shared by the INSERT in add() and the UPDATE in
// modify(). requireItsPeriod() picks positions 0, 1 and 2 (year, period identifier, number) and
// modify() picks position 1, so a change of order here must be made in all of them.
QVariantList storedValues(const ExpenseInput& input)
{
    // An item is a cost: a negative amount would silently lower its statement row.
    const Amount amount = FieldText::amount(input.amount, QStringLiteral("Importo €"));
    // The test is on the parsed cents, so it does not depend on how the sign was typed; zero is
    // accepted.
    if (amount.cents() < 0)
        throw Failure(QStringLiteral("L'importo della spesa non può essere negativo: \"%1\".\n"
                                     "Scrivere il costo senza segno meno.")
                          .arg(input.amount.trimmed()));
    return {input.year,
            FieldText::key(input.periodId, QStringLiteral("Index")),
            FieldText::wholeNumber(input.periodNumber, QStringLiteral("Periodo")),
            FieldText::isoDate(input.date, QStringLiteral("Data Spesa")),
            input.code,
            input.description,
            amount.cents(),
            FieldText::amount(input.annual, QStringLiteral("Spesa annuale €")).cents(),
            input.documents,
            FieldText::wholeNumber(input.months, QStringLiteral("Mesi"))};
}

QString itemWhat(const std::optional<ExpenseRow>& item)
{
    return item ? QStringLiteral("la voce di spesa \"%1\" del %2").arg(item->description, item->date)
                : QString();
}

// The period the item names, by identifier, year and number, must still be on record.
void requireItsPeriod(const QSqlDatabase& db, const QVariantList& stored)
{
    // COUNT(*) returns a row even without a match, so 0 means the period is gone. The three values
    // must meet in one row: a period moved to another year keeps its RendID, yet fails here.
    if (scalar(db,
               QStringLiteral("SELECT COUNT(*) FROM TabellaRend WHERE RendID = ? AND Anno = ? "
                              "AND TrimID = ?"),
               {stored[1], stored[0], stored[2]})
            .toLongLong() == 0)
        throw Failure(QStringLiteral("Il periodo della voce (Index %1, anno %2, numero %3) non è "
                                     "più nel registro: un altro computer lo ha eliminato o "
                                     "spostato. Nulla è stato registrato.\nScegliere di nuovo il "
                                     "periodo dall'elenco \"Periodo\".")
                          .arg(stored[1].toString(), stored[0].toString(), stored[2].toString()));
}

} // namespace

// Selects by year and number, not by RendID. Number text that does not parse becomes 0, which is
// outside the 1 to 5 that periods use.
ExpenseList forPeriod(const QSqlDatabase& db, const QString& year, const QString& periodNumber)
{
    ExpenseList list;
    // The identifier breaks ties, so among items of one date the highest ID comes first; items
    // without a date close the list.
    QSqlQuery query = exec(db,
                           QStringLiteral("SELECT ID, Data, DescrizioneCategoria, ImportoSpesa "
                                          "FROM TabellaSpese WHERE Anno = ? AND TrimID = ? "
                                          "ORDER BY Data DESC NULLS LAST, ID DESC"),
                           {year, periodNumber.toInt()});
    while (query.next()) {
        // The total adds the amounts themselves, before they are formatted: 1010 and 2020 cents
        // give 3030.
        const Amount amount = Amount::fromCents(query.value(3).toLongLong());
        ExpenseRow row;
        row.id = query.value(0).toString();
        row.date = DateText::fromIso(query.value(1).toString());
        row.description = query.value(2).toString();
        row.amount = amount.text();
        list.rows << row;
        list.total += amount;
    }
    return list;
}

std::optional<ExpenseRow> find(const QSqlDatabase& db, qint64 id)
{
    QSqlQuery query = exec(db,
                           QStringLiteral("SELECT ID, Anno, RendID, TrimID, Data, CodiceCategoria, "
                                          "DescrizioneCategoria, ImportoSpesa, SpeseAnnue, "
                                          "PezzeGiustSpese FROM TabellaSpese WHERE ID = ?"),
                           {id});
    if (!query.next())
        return std::nullopt;
    // Filled by position: the SELECT list must keep the order of the members of ExpenseRow.
    return ExpenseRow{query.value(0).toString(),
                      query.value(1).toString(),
                      query.value(2).toString(),
                      query.value(3).toString(),
                      DateText::fromIso(query.value(4).toString()),
                      query.value(5).toString(),
                      query.value(6).toString(),
                      amountText(query.value(7)),
                      amountText(query.value(8)),
                      query.value(9).toString()};
}

qint64 add(const QSqlDatabase& db, const ExpenseInput& input)
{
    const QVariantList values = storedValues(input);
    Transaction transaction(db);
    // Inside the transaction of the insert, so that the check and the write belong to one unit.
    requireItsPeriod(db, values);
    const qint64 id = insertReturningKey(
        db,
        QStringLiteral("INSERT INTO TabellaSpese (Anno, RendID, TrimID, Data, CodiceCategoria, "
                       "DescrizioneCategoria, ImportoSpesa, SpeseAnnue, PezzeGiustSpese, Mesi) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        QStringLiteral("ID"), values);
    transaction.commit();
    return id;
}

void modify(const QSqlDatabase& db, qint64 id, const ExpenseInput& input,
            const std::optional<ExpenseRow>& loaded)
{
    QVariantList values = storedValues(input);
    Transaction transaction(db);
    const std::optional<ExpenseRow> current = find(db, id);
    requireAsLoaded(current, loaded, itemWhat(loaded));
    // When the caller gives no loaded row, this is what turns a missing item into a Failure, and
    // the uses of current below depend on it.
    if (!current)
        throw Failure(QStringLiteral("La voce di spesa %1 non è più nel registro.").arg(id));
    requireItsPeriod(db, values);
    // An item stays in the period it was filed under; only its period's own move carries it.
    if (current->periodId != values[1].toString())
        throw Failure(QStringLiteral("La voce di spesa \"%1\" del %2 non appartiene al periodo "
                                     "caricato: nulla è stato registrato.")
                          .arg(current->description, current->date));
    // The eleventh value, for WHERE ID = ?, after the ten columns from storedValues().
    values << id;
    exec(db,
         QStringLiteral("UPDATE TabellaSpese SET Anno = ?, RendID = ?, TrimID = ?, Data = ?, "
                        "CodiceCategoria = ?, DescrizioneCategoria = ?, ImportoSpesa = ?, "
                        "SpeseAnnue = ?, PezzeGiustSpese = ?, Mesi = ? WHERE ID = ?"),
         values);
    transaction.commit();
}

void remove(const QSqlDatabase& db, qint64 id, const std::optional<ExpenseRow>& loaded)
{
    Transaction transaction(db);
    // The item is read again here, inside the transaction, so the comparison is with the stored
    // state and not with what the window remembers.
    requireAsLoaded(find(db, id), loaded, itemWhat(loaded));
    exec(db, QStringLiteral("DELETE FROM TabellaSpese WHERE ID = ?"), {id});
    transaction.commit();
}

} // namespace brevandia::ExpenseTable
