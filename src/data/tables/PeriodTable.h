#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace brevandia {

// A reporting period (TabellaRend) as the quarterly window shows it.
struct PeriodRow
{
    QString id;          // RendID
    QString year;        // Anno
    QString number;      // TrimID, 1 to 5
    QString label;       // Periodo
    QString updateDate;  // DataAgg, dd/mm/yyyy
    QString description; // Descrizione
    QString months;      // NumMesi, empty when not recorded

    bool operator==(const PeriodRow&) const = default;
};

// What the window writes for a period, as its boxes hold it.
struct PeriodInput
{
    QString year;
    QString label;
    QString updateDate;  // dd/mm/yyyy
    QString description;
    QString months;      // empty or "0": no run of months chosen, the stored count stays
};

// Where a period files its RIAs and expense items: its year text and period number. A period
// is identified by these two, whatever its label says.
struct PeriodKey
{
    QString year;
    int number = 0;
};

// What belongs to a period: its RIAs, their volunteers (detail rows) and its expense items.
struct PeriodContents
{
    qint64 rias = 0;
    qint64 volunteers = 0;
    qint64 items = 0;
};

namespace PeriodTable {

// "1 Trimestre" to "4 Trimestre", then "5 Altro periodo": the only labels a period may have.
const QStringList& labels();
// The list entry a typed label stands for (blanks and case aside); nothing for any other text.
std::optional<QString> canonicalLabel(const QString& typed);
// 1 to 5 for a label of the list (as canonicalLabel reads it); nothing for any other text.
std::optional<int> periodNumber(const QString& label);
// The list entry, or Failure naming the five.
QString requireLabel(const QString& typed);
// The year trimmed, or Failure unless it is four digits.
QString requireYear(const QString& typed);

// The years on record, ascending.
QStringList years(const QSqlDatabase& db);

// The period of that year and of the number the label stands for; nothing when the label is
// none of the list or no such period is on record.
std::optional<PeriodRow> find(const QSqlDatabase& db, const QString& year, const QString& label);
std::optional<PeriodRow> findById(const QSqlDatabase& db, qint64 id);

// Counts of what a move or a delete of the period takes with it.
PeriodContents contents(const QSqlDatabase& db, qint64 id);

// Failure, inside a write transaction, unless a period of that year and number is on record:
// what is filed under a period that another computer moved or deleted would drop out of view.
void requirePeriod(const QSqlDatabase& db, const PeriodKey& key);

// Creates the period and returns its identifier; nothing when the register already holds a
// period of that year and number (and then nothing is written). Failure for a year or label
// that is not valid.
std::optional<qint64> add(const QSqlDatabase& db, const PeriodInput& input);

// Rewrites the period (its months only when a run of months is given) and carries its RIAs
// and expense items to the new year and number, in one transaction. False when another
// period already holds that year and number (nothing is written); Failure when the period is
// no longer there or the year or label is not valid. Given the period as the window loaded it,
// Failure too when another computer changed or deleted it since.
bool modify(const QSqlDatabase& db, qint64 id, const PeriodInput& input,
            const std::optional<PeriodRow>& loaded = std::nullopt);

// Deletes the period with its RIAs, their volunteers, its expense items and any detail row
// filed under the period's identifier, all or nothing, and returns the year and number it was
// filed under. Failure when the period is no longer there, or, given the period as loaded,
// when another computer changed it since.
PeriodKey remove(const QSqlDatabase& db, qint64 id,
                 const std::optional<PeriodRow>& loaded = std::nullopt);

} // namespace PeriodTable

} // namespace brevandia
