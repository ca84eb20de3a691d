/*
 * Keeps the periods of TabellaRend and carries along or deletes what is filed under them. RIAs and
 * expense items are tied to a period by its year text and number, not by RendID, so a change of
 * either has to reach those tables in the same transaction, and add() and modify() refuse a pair
 * that another period holds. A typed label becomes a list entry and then a number from 1 to 5
 * before it is used. The writes that take input validate it first, then open the transaction,
 * check the stored state, write and commit.
 */
#include "data/tables/PeriodTable.h"

#include "data/values/DateText.h"
#include "data/values/FieldText.h"
#include "data/engine/Sql.h"
#include "data/values/StaleRow.h"
#include "platform/Failure.h"

#include <QRegularExpression>

namespace brevandia::PeriodTable {

namespace {

const QString kUpdateDateField = QStringLiteral("Data aggiornamento");
// rowOf() reads these columns by position, so both must change together. The blank at the end lets
// callers append their WHERE clause.
const QString kColumns =
    QStringLiteral("SELECT RendID, Anno, TrimID, Periodo, DataAgg, Descrizione, NumMesi "
                   "FROM TabellaRend ");

// The detail rows that belong to a period: those of its RIAs, and any filed under its
// identifier (a RIA deleted earlier may have left them).
const QString kPeriodDetails =
    QStringLiteral("FROM TabellaRIAdettagli WHERE TrimID = ? OR IDria IN "
                   "(SELECT IDria FROM TabellaRIA WHERE AnnoRIA = ? AND TrimID = ?)");

// Takes a query already placed on a row and selected through kColumns. A NULL month count becomes
// an empty string.
PeriodRow rowOf(const QSqlQuery& query)
{
    return PeriodRow{query.value(0).toString(),
                     query.value(1).toString(),
                     query.value(2).toString(),
                     query.value(3).toString(),
                     DateText::fromIso(query.value(4).toString()),
                     query.value(5).toString(),
                     query.value(6).toString()};
}

// The stored year text and period number of a period, read inside the caller's transaction.
PeriodKey storedKey(const QSqlDatabase& db, qint64 id)
{
    QSqlQuery query = exec(db, QStringLiteral("SELECT Anno, TrimID FROM TabellaRend WHERE RendID = ?"),
                           {id});
    // Doubles as the existence check for contents(), modify() and remove(): a period deleted
    // meanwhile stops them here.
    if (!query.next())
        throw Failure(QStringLiteral("Il periodo %1 non è più nel registro.").arg(id));
    return {query.value(0).toString(), query.value(1).toInt()};
}

// exceptId leaves a period out of its own search, so saving it with its year and number unchanged
// is no clash. add() has no row to leave out and passes -1.
bool taken(const QSqlDatabase& db, const QString& year, int number, qint64 exceptId)
{
    return scalar(db,
                  QStringLiteral("SELECT COUNT(*) FROM TabellaRend "
                                 "WHERE Anno = ? AND TrimID = ? AND RendID <> ?"),
                  {year, number, exceptId})
               .toLongLong() > 0;
}

// Names the period for requireAsLoaded(), for example "il periodo 1 Trimestre 2026"; empty when no
// loaded row was given.
QString periodWhat(const std::optional<PeriodRow>& period)
{
    return period ? QStringLiteral("il periodo %1 %2").arg(period->label, period->year) : QString();
}

// A run of months chosen for the period, or nothing when none was chosen.
QVariant chosenMonths(const QString& months)
{
    const QVariant count = FieldText::wholeNumber(months, QStringLiteral("Mesi"));
    // Both no number and 0 become a null value, which the COALESCE in modify() reads as "keep the
    // stored count"; "3" stays 3. add() does not pass through here, since a new period has no
    // count to keep.
    return count.isNull() || count.toInt() == 0 ? QVariant() : count;
}

} // namespace

// The position in this list is the period number less one, and that number is stored in several
// tables. Reordering the entries or inserting one before the end would give existing numbers
// another label.
const QStringList& labels()
{
    static const QStringList labels{QStringLiteral("1 Trimestre"), QStringLiteral("2 Trimestre"),
                                    QStringLiteral("3 Trimestre"), QStringLiteral("4 Trimestre"),
                                    QStringLiteral("5 Altro periodo")};
    return labels;
}

std::optional<QString> canonicalLabel(const QString& typed)
{
    // simplified() trims the ends and reduces inner runs of blanks to one, so "  2   trimestre "
    // finds "2 Trimestre".
    const QString trimmed = typed.simplified();
    for (const QString& label : labels())
        if (label.compare(trimmed, Qt::CaseInsensitive) == 0)
            return label;
    return std::nullopt;
}

std::optional<int> periodNumber(const QString& label)
{
    const std::optional<QString> canonical = canonicalLabel(label);
    if (!canonical)
        return std::nullopt;
    // The canonical text comes from the list itself, so indexOf() finds it: "5 Altro periodo" sits
    // at index 4 and gives 5.
    return int(labels().indexOf(*canonical)) + 1;
}

QString requireLabel(const QString& typed)
{
    const std::optional<QString> canonical = canonicalLabel(typed);
    if (!canonical)
        throw Failure(QStringLiteral("Il periodo \"%1\" non è tra quelli previsti. Scegliere "
                                     "dall'elenco \"Periodo\" uno di questi: %2.")
                          .arg(typed, labels().join(QStringLiteral(", "))));
    return *canonical;
}

QString requireYear(const QString& typed)
{
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    // The trimmed text is what gets tested and returned, because years are stored and compared as
    // text: " 2026 " gives "2026", while "26" is refused.
    const QString year = typed.trimmed();
    if (!fourDigits.match(year).hasMatch())
        throw Failure(QStringLiteral("L'anno \"%1\" non è valido: scrivere l'anno con quattro "
                                     "cifre, per esempio 2026.")
                          .arg(typed));
    return year;
}

QStringList years(const QSqlDatabase& db)
{
    QStringList years;
    // The year is text, but for four-digit years text order and numeric order agree.
    QSqlQuery query =
        exec(db, QStringLiteral("SELECT DISTINCT Anno FROM TabellaRend ORDER BY Anno"));
    while (query.next())
        years << query.value(0).toString();
    return years;
}

std::optional<PeriodRow> find(const QSqlDatabase& db, const QString& year, const QString& label)
{
    // The label serves only to get the number; the label text stored with the period is not
    // compared.
    const std::optional<int> number = periodNumber(label);
    if (!number)
        return std::nullopt;
    QSqlQuery query = exec(db, kColumns + QStringLiteral("WHERE Anno = ? AND TrimID = ? ORDER BY RendID"),
                           {year.trimmed(), *number});
    // Rows come by ascending RendID and each replaces the one before, so if several share the year
    // and number the highest identifier is returned; with none the result stays empty.
    std::optional<PeriodRow> found;
    while (query.next())
        found = rowOf(query);
    return found;
}

std::optional<PeriodRow> findById(const QSqlDatabase& db, qint64 id)
{
    QSqlQuery query = exec(db, kColumns + QStringLiteral("WHERE RendID = ?"), {id});
    if (!query.next())
        return std::nullopt;
    return rowOf(query);
}

PeriodContents contents(const QSqlDatabase& db, qint64 id)
{
    // Throws for a period that is gone, where plain counts could have reported zeros.
    const PeriodKey key = storedKey(db, id);
    PeriodContents counts;
    counts.rias = scalar(db,
                         QStringLiteral("SELECT COUNT(*) FROM TabellaRIA "
                                        "WHERE AnnoRIA = ? AND TrimID = ?"),
                         {key.year, key.number})
                      .toLongLong();
    // Shares its clause with the DELETE in remove(), so the count covers the rows a delete would
    // take. The identifier is bound first, then year and number; a row that meets both conditions
    // counts once.
    counts.volunteers = scalar(db, QStringLiteral("SELECT COUNT(*) ") + kPeriodDetails,
                               {id, key.year, key.number})
                            .toLongLong();
    counts.items = scalar(db,
                          QStringLiteral("SELECT COUNT(*) FROM TabellaSpese "
                                         "WHERE Anno = ? AND TrimID = ?"),
                          {key.year, key.number})
                       .toLongLong();
    return counts;
}

void requirePeriod(const QSqlDatabase& db, const PeriodKey& key)
{
    // Only the pair matters, since RIAs and items are filed by it: a period deleted and created
    // again with the same year and number passes.
    if (scalar(db, QStringLiteral("SELECT COUNT(*) FROM TabellaRend WHERE Anno = ? AND TrimID = ?"),
               {key.year, key.number})
            .toLongLong() == 0)
        throw Failure(QStringLiteral("Il periodo (anno %1, numero %2) non è più nel registro: un "
                                     "altro computer lo ha eliminato o spostato. Nulla è stato "
                                     "registrato.\nScegliere di nuovo il periodo dall'elenco "
                                     "\"Periodo\".")
                          .arg(key.year)
                          .arg(key.number));
}

std::optional<qint64> add(const QSqlDatabase& db, const PeriodInput& input)
{
    const QString year = requireYear(input.year);
    const QString label = requireLabel(input.label);
    // requireLabel() has returned a list entry, so periodNumber() is sure to hold a value here.
    const int number = *periodNumber(label);
    const QString date = FieldText::isoDate(input.updateDate, kUpdateDateField);
    const QVariant months = FieldText::wholeNumber(input.months, QStringLiteral("Mesi"));

    Transaction transaction(db);
    // Checked in the transaction that inserts; returning here leaves before anything is written.
    if (taken(db, year, number, -1))
        return std::nullopt;
    const qint64 id = insertReturningKey(db,
                                         QStringLiteral("INSERT INTO TabellaRend (Anno, TrimID, "
                                                        "Periodo, DataAgg, Descrizione, NumMesi) "
                                                        "VALUES (?, ?, ?, ?, ?, ?)"),
                                         QStringLiteral("RendID"),
                                         {year, number, label, date, input.description, months});
    transaction.commit();
    return id;
}

bool modify(const QSqlDatabase& db, qint64 id, const PeriodInput& input,
            const std::optional<PeriodRow>& loaded)
{
    const QString year = requireYear(input.year);
    const QString label = requireLabel(input.label);
    const int number = *periodNumber(label);
    const QString date = FieldText::isoDate(input.updateDate, kUpdateDateField);
    const QVariant months = chosenMonths(input.months);

    Transaction transaction(db);
    requireAsLoaded(findById(db, id), loaded, periodWhat(loaded));
    // Must be read before the UPDATE: afterwards the row holds the new year and number, and what
    // is filed under the old pair could not be found.
    const PeriodKey old = storedKey(db, id);
    if (taken(db, year, number, id))
        return false;
    // A null month count leaves NumMesi as it is: with 3 stored and "0" in the box, 3 remains.
    exec(db,
         QStringLiteral("UPDATE TabellaRend SET Anno = ?, TrimID = ?, Periodo = ?, DataAgg = ?, "
                        "Descrizione = ?, NumMesi = COALESCE(?, NumMesi) WHERE RendID = ?"),
         {year, number, label, date, input.description, months, id});
    // Moving 2025 number 4 to 2026 number 1 rewrites the RIAs and items filed under the first
    // pair. taken() has shown that no other period holds the second. Detail rows need no change:
    // they refer to the period by its identifier and to their RIA by IDria, and neither changes.
    if (old.year != year || old.number != number) {
        // What the period holds follows it, so that nothing drops out of view.
        exec(db,
             QStringLiteral("UPDATE TabellaRIA SET AnnoRIA = ?, TrimID = ? "
                            "WHERE AnnoRIA = ? AND TrimID = ?"),
             {year, number, old.year, old.number});
        // RendID is left alone, because the period keeps its identifier when it moves.
        exec(db,
             QStringLiteral("UPDATE TabellaSpese SET Anno = ?, TrimID = ? "
                            "WHERE Anno = ? AND TrimID = ?"),
             {year, number, old.year, old.number});
    }
    transaction.commit();
    return true;
}

PeriodKey remove(const QSqlDatabase& db, qint64 id, const std::optional<PeriodRow>& loaded)
{
    Transaction transaction(db);
    requireAsLoaded(findById(db, id), loaded, periodWhat(loaded));
    const PeriodKey key = storedKey(db, id);
    // The details go first: part of them is found through TabellaRIA, and once the RIAs are
    // deleted that subquery would no longer reach them.
    exec(db, QStringLiteral("DELETE ") + kPeriodDetails, {id, key.year, key.number});
    exec(db, QStringLiteral("DELETE FROM TabellaRIA WHERE AnnoRIA = ? AND TrimID = ?"),
         {key.year, key.number});
    // By year and number, the same condition contents() uses to count the items.
    exec(db, QStringLiteral("DELETE FROM TabellaSpese WHERE Anno = ? AND TrimID = ?"),
         {key.year, key.number});
    exec(db, QStringLiteral("DELETE FROM TabellaRend WHERE RendID = ?"), {id});
    transaction.commit();
    // Read before the deletes, as the row that held it is gone by now.
    return key;
}

} // namespace brevandia::PeriodTable
