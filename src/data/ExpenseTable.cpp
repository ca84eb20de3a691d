/*
 * Reads and writes the expense items in TabellaSpese. Typed text passes through FieldText in
 * storedValues before add or modify runs its statement, so a refused field leaves the table
 * untouched. On the way back, ISO dates become display dates and cents become amount text. Each
 * operation runs a single statement and opens no transaction of its own.
 */
#include "data/ExpenseTable.h"

#include "data/DateText.h"
#include "data/FieldText.h"
#include "data/Sql.h"
#include "platform/Failure.h"

namespace brevandia::ExpenseTable {

namespace {

QString amountText(const QVariant& cents)
{
    return Amount::fromCents(cents.toLongLong()).text();
}

// The order is a contract: it matches the ten placeholders of the INSERT in add and of the SET
// list in modify, so a new column must take the same place in all three. Amounts are stored as
// whole cents, 1.234,50 as 123450. An empty period number or months text is passed on as a null.
QVariantList storedValues(const ExpenseInput& input)
{
    return {input.year,
            FieldText::key(input.periodId, QStringLiteral("Index")),
            FieldText::wholeNumber(input.periodNumber, QStringLiteral("Periodo")),
            FieldText::isoDate(input.date, QStringLiteral("Data Spesa")),
            input.code,
            input.description,
            FieldText::amount(input.amount, QStringLiteral("Importo €")).cents(),
            FieldText::amount(input.annual, QStringLiteral("Spesa annuale €")).cents(),
            input.documents,
            FieldText::wholeNumber(input.months, QStringLiteral("Mesi"))};
}

} // namespace

ExpenseList forPeriod(const QSqlDatabase& db, const QString& year, const QString& periodNumber)
{
    ExpenseList list;
    // ISO dates sort as text in date order, so the newest item comes first and the higher ID wins
    // within a day. toInt gives 0 for text that is not a number, and the query then looks for
    // TrimID 0 instead of failing.
    QSqlQuery query = exec(db,
                           QStringLiteral("SELECT ID, Data, DescrizioneCategoria, ImportoSpesa "
                                          "FROM TabellaSpese WHERE Anno = ? AND TrimID = ? "
                                          "ORDER BY Data DESC, ID DESC"),
                           {year, periodNumber.toInt()});
    while (query.next()) {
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
    // Filled by position: the SELECT lists its columns in the field order of ExpenseRow.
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
    const QSqlQuery insert =
        exec(db,
             QStringLiteral("INSERT INTO TabellaSpese (Anno, RendID, TrimID, Data, CodiceCategoria, "
                            "DescrizioneCategoria, ImportoSpesa, SpeseAnnue, PezzeGiustSpese, Mesi) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             storedValues(input));
    return lastInsertId(insert);
}

void modify(const QSqlDatabase& db, qint64 id, const ExpenseInput& input)
{
    QVariantList values = storedValues(input);
    // The eleventh value answers the ID in the WHERE clause, so it must come after the ten of the
    // SET list.
    values << id;
    const QSqlQuery update =
        exec(db,
             QStringLiteral("UPDATE TabellaSpese SET Anno = ?, RendID = ?, TrimID = ?, Data = ?, "
                            "CodiceCategoria = ?, DescrizioneCategoria = ?, ImportoSpesa = ?, "
                            "SpeseAnnue = ?, PezzeGiustSpese = ?, Mesi = ? WHERE ID = ?"),
             values);
    // An UPDATE that matches no row is not an SQL error; the count is what reveals an item deleted
    // in the meantime.
    if (update.numRowsAffected() == 0)
        throw Failure(QStringLiteral("La voce di spesa %1 non è più nel registro.").arg(id));
}

void remove(const QSqlDatabase& db, qint64 id)
{
    exec(db, QStringLiteral("DELETE FROM TabellaSpese WHERE ID = ?"), {id});
}

} // namespace brevandia::ExpenseTable
