#pragma once

#include "data/values/Amount.h"
#include "data/tables/PeriodTable.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace brevandia {

// A RIA (TabellaRIA) as the quarterly window shows it.
struct RiaRow
{
    QString id;     // IDria
    QString number; // NumRIA
    QString date;   // DataRIA, dd/mm/yyyy
    QString hours;  // TotOreRIA, "12,5"

    bool operator==(const RiaRow&) const = default;
};

// What the window writes for a RIA: the stored period it is filed under, and its boxes.
struct RiaInput
{
    PeriodKey period;
    QString number;
    QString date;        // dd/mm/yyyy
    QString hours;
};

namespace RiaTable {

// The RIAs of the year text and period number, latest date first.
QList<RiaRow> forPeriod(const QSqlDatabase& db, const QString& year, const QString& periodNumber);

std::optional<RiaRow> find(const QSqlDatabase& db, qint64 id);

// Failure when its period is no longer on record.
qint64 add(const QSqlDatabase& db, const RiaInput& input);
// Failure when the RIA or its period is no longer there; given the RIA as the window loaded
// it, Failure too when another computer changed it since.
void modify(const QSqlDatabase& db, qint64 id, const RiaInput& input,
            const std::optional<RiaRow>& loaded = std::nullopt);
// The RIA and its detail rows, all or nothing; with the RIA as loaded, as modify.
void remove(const QSqlDatabase& db, qint64 id, const std::optional<RiaRow>& loaded = std::nullopt);

// The reimbursements of every RIA detail row of the period (by its identifier).
Amount totalContribution(const QSqlDatabase& db, qint64 periodId);

} // namespace RiaTable

} // namespace brevandia
