#pragma once

#include "data/values/Amount.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace brevandia {

// An expense item (TabellaSpese) as the quarterly window shows it.
struct ExpenseRow
{
    QString id;           // ID
    QString year;         // Anno
    QString periodId;     // RendID
    QString periodNumber; // TrimID
    QString date;         // Data, dd/mm/yyyy
    QString code;         // CodiceCategoria
    QString description;  // DescrizioneCategoria
    QString amount;       // ImportoSpesa, "1.234,50"
    QString annual;       // SpeseAnnue, "1.234,50"
    QString documents;    // PezzeGiustSpese

    bool operator==(const ExpenseRow&) const = default;
};

// The items of a period, latest date first, with the sum of their amounts.
struct ExpenseList
{
    QList<ExpenseRow> rows; // id, date, description and amount filled
    Amount total;
};

// What the window writes for an item, as its boxes hold it.
struct ExpenseInput
{
    QString year;
    QString periodId;
    QString periodNumber;
    QString date;        // dd/mm/yyyy
    QString code;
    QString description;
    QString amount;      // "1.234,50"
    QString annual;      // "1.234,50"
    QString documents;
    QString months;
};

namespace ExpenseTable {

ExpenseList forPeriod(const QSqlDatabase& db, const QString& year, const QString& periodNumber);

std::optional<ExpenseRow> find(const QSqlDatabase& db, qint64 id);

// Failure when its period is no longer on record under that identifier, year and number.
qint64 add(const QSqlDatabase& db, const ExpenseInput& input);
// Failure when the item or its period is no longer there; given the item as the window loaded
// it (find()), Failure too when another computer changed it since.
void modify(const QSqlDatabase& db, qint64 id, const ExpenseInput& input,
            const std::optional<ExpenseRow>& loaded = std::nullopt);
// With the item as loaded, refused as modify refuses.
void remove(const QSqlDatabase& db, qint64 id,
            const std::optional<ExpenseRow>& loaded = std::nullopt);

} // namespace ExpenseTable

} // namespace brevandia
