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
};

// What the window writes for a period, as its boxes hold it.
struct PeriodInput
{
    QString year;
    QString label;
    QString updateDate;  // dd/mm/yyyy
    QString description;
    QString months;      // written when the period is created only
};

// Where a period files its RIAs and expense items: its year text and period number.
struct PeriodKey
{
    QString year;
    int number = 0;
};

namespace PeriodTable {

// The period number is the first character of the label: 1 to 4 the quarters, 5 another
// run of months. Nothing for a label that does not start with one of them.
std::optional<int> periodNumber(const QString& label);
// The same, or Failure asking for a period from the list.
int requirePeriodNumber(const QString& label);

// The years on record, ascending.
QStringList years(const QSqlDatabase& db);

// The period of that year text and label; the last one read should there be several.
std::optional<PeriodRow> find(const QSqlDatabase& db, const QString& year, const QString& label);

// Creates the period and returns its identifier; nothing when the register already holds a
// period of that year text and label (and then nothing is written).
std::optional<qint64> add(const QSqlDatabase& db, const PeriodInput& input);

// Rewrites the period (all but its months) and carries its RIAs and expense items to the new
// year text and period number, in one transaction. False when another period already holds
// that year text and label (nothing is written); Failure when the period is no longer there.
bool modify(const QSqlDatabase& db, qint64 id, const PeriodInput& input);

// Deletes the period with its RIAs, its expense items and those RIA detail rows of the period
// dated in its year, all or nothing, and returns the year text and number it was filed under.
// Failure when the period is no longer there.
PeriodKey remove(const QSqlDatabase& db, qint64 id);

} // namespace PeriodTable

} // namespace brevandia
