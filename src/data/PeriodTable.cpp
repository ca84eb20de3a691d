/*
 * Keeps the reporting periods of TabellaRend together with the rows filed under them. RIAs and
 * expense items refer to a period by year text and period number, not by RendID, so modify has to
 * move them and remove has to delete them by that pair. Both therefore read the stored pair with
 * storedKey before they change anything. The writing methods do their work in one transaction and
 * make it final only at commit.
 */
#include "data/PeriodTable.h"

#include "data/DateText.h"
#include "data/FieldText.h"
#include "data/Sql.h"
#include "platform/Failure.h"

#include <QRegularExpression>

namespace brevandia::PeriodTable {

namespace {

const QString kUpdateDateField = QStringLiteral("Data aggiornamento");

// The stored year text and period number of a period, read inside the caller's transaction.
PeriodKey storedKey(const QSqlDatabase& db, qint64 id)
{
    QSqlQuery query = exec(db, QStringLiteral("SELECT Anno, TrimID FROM TabellaRend WHERE RendID = ?"),
                           {id});
    if (!query.next())
        throw Failure(QStringLiteral("Il periodo %1 non è più nel registro.").arg(id));
    return {query.value(0).toString(), query.value(1).toInt()};
}

// Uniqueness rests on year text and label, not on the period number. exceptId keeps a period from
// clashing with itself when modify saves it under an unchanged year and label; add passes -1
// because its period has no identifier yet.
bool taken(const QSqlDatabase& db, const QString& year, const QString& label, qint64 exceptId)
{
    return scalar(db,
                  QStringLiteral("SELECT COUNT(*) FROM TabellaRend "
                                 "WHERE Anno = ? AND Periodo = ? AND RendID <> ?"),
                  {year, label, exceptId})
               .toLongLong() > 0;
}

} // namespace

std::optional<int> periodNumber(const QString& label)
{
    if (label.isEmpty())
        return std::nullopt;
    // digitValue gives -1 for a character that is not a digit, so the range check refuses letters
    // and blanks too. "3 Trimestre" gives 3, while "Trimestre 3" gives nothing.
    const int number = label.at(0).digitValue();
    if (number < 1 || number > 5)
        return std::nullopt;
    return number;
}

int requirePeriodNumber(const QString& label)
{
    const std::optional<int> number = periodNumber(label);
    if (!number)
        throw Failure(QStringLiteral("Scegliere il periodo dall'elenco \"Periodo\" (da "
                                     "\"1 Trimestre\" a \"5 Altro periodo\")."));
    return *number;
}

QStringList years(const QSqlDatabase& db)
{
    QStringList years;
    QSqlQuery query =
        exec(db, QStringLiteral("SELECT DISTINCT Anno FROM TabellaRend ORDER BY Anno"));
    while (query.next())
        years << query.value(0).toString();
    return years;
}

std::optional<PeriodRow> find(const QSqlDatabase& db, const QString& year, const QString& label)
{
    QSqlQuery query = exec(db,
                           QStringLiteral("SELECT RendID, Anno, TrimID, Periodo, DataAgg, "
                                          "Descrizione, NumMesi FROM TabellaRend "
                                          "WHERE Anno = ? AND Periodo = ? ORDER BY RendID"),
                           {year, label});
    // Each row replaces the one before, and with the order by RendID the period left at the end is
    // the one with the highest identifier.
    std::optional<PeriodRow> found;
    while (query.next())
        found = PeriodRow{query.value(0).toString(),
                          query.value(1).toString(),
                          query.value(2).toString(),
                          query.value(3).toString(),
                          DateText::fromIso(query.value(4).toString()),
                          query.value(5).toString(),
                          query.value(6).toString()};
    return found;
}

std::optional<qint64> add(const QSqlDatabase& db, const PeriodInput& input)
{
    // The fields are checked before the transaction begins, so a mistyped one fails without
    // touching the database.
    const int number = requirePeriodNumber(input.label);
    const QString date = FieldText::isoDate(input.updateDate, kUpdateDateField);
    const QVariant months = FieldText::wholeNumber(input.months, QStringLiteral("Mesi"));

    Transaction transaction(db);
    // Asked inside the transaction that also inserts: if it were asked earlier, another window
    // could add the same period between the answer and the INSERT. Leaving here skips the commit,
    // and nothing has been written yet.
    if (taken(db, input.year, input.label, -1))
        return std::nullopt;
    const QSqlQuery insert =
        exec(db,
             QStringLiteral("INSERT INTO TabellaRend (Anno, TrimID, Periodo, DataAgg, "
                            "Descrizione, NumMesi) VALUES (?, ?, ?, ?, ?, ?)"),
             {input.year, number, input.label, date, input.description, months});
    const qint64 id = lastInsertId(insert);
    transaction.commit();
    return id;
}

bool modify(const QSqlDatabase& db, qint64 id, const PeriodInput& input)
{
    const int number = requirePeriodNumber(input.label);
    const QString date = FieldText::isoDate(input.updateDate, kUpdateDateField);

    Transaction transaction(db);
    // Must be read before the UPDATE below, which overwrites the only record of where the period's
    // rows are filed.
    const PeriodKey old = storedKey(db, id);
    if (taken(db, input.year, input.label, id))
        return false;
    exec(db,
         QStringLiteral("UPDATE TabellaRend SET Anno = ?, TrimID = ?, Periodo = ?, DataAgg = ?, "
                        "Descrizione = ? WHERE RendID = ?"),
         {input.year, number, input.label, date, input.description, id});
    // Moving a period from 2023, number 1, to 2024, number 2, refiles the RIAs and expense items
    // found under 2023 and 1. A new label with the same first digit in the same year leaves the
    // pair as it was, and no other table needs a change.
    if (old.year != input.year || old.number != number) {
        // What the period holds follows it, so that nothing drops out of view.
        exec(db,
             QStringLiteral("UPDATE TabellaRIA SET AnnoRIA = ?, TrimID = ? "
                            "WHERE AnnoRIA = ? AND TrimID = ?"),
             {input.year, number, old.year, old.number});
        exec(db,
             QStringLiteral("UPDATE TabellaSpese SET Anno = ?, TrimID = ? "
                            "WHERE Anno = ? AND TrimID = ?"),
             {input.year, number, old.year, old.number});
    }
    transaction.commit();
    return true;
}

PeriodKey remove(const QSqlDatabase& db, qint64 id)
{
    Transaction transaction(db);
    // Read first because the deletes below select by this pair, and the caller gets it back after
    // the row itself is gone.
    const PeriodKey key = storedKey(db, id);
    // Detail rows carry the RIA's ISO date: those of the period's year start with it. A year
    // text that is not four digits matches no date.
    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    // For the year "2024" the pattern is "2024-%", which matches a date such as 2024-03-15.
    // Requiring four digits also keeps LIKE wildcards in a year text out of the pattern. With any
    // other year text the detail rows stay and the remaining deletes still run.
    if (fourDigits.match(key.year).hasMatch())
        exec(db,
             QStringLiteral("DELETE FROM TabellaRIAdettagli WHERE TrimID = ? AND DataAgg LIKE ?"),
             {id, key.year + QStringLiteral("-%")});
    exec(db, QStringLiteral("DELETE FROM TabellaRIA WHERE AnnoRIA = ? AND TrimID = ?"),
         {key.year, key.number});
    exec(db, QStringLiteral("DELETE FROM TabellaSpese WHERE Anno = ? AND TrimID = ?"),
         {key.year, key.number});
    exec(db, QStringLiteral("DELETE FROM TabellaRend WHERE RendID = ?"), {id});
    transaction.commit();
    return key;
}

} // namespace brevandia::PeriodTable
