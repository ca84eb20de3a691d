#pragma once

#include "data/Amount.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace brevandia {

// What the statement reads from the register. Every function throws Failure with the
// database's description when the register cannot be read.

// The association's row (ID 1); `found` is false when the register has none, and then every
// text is empty.
struct StatementAssociation
{
    bool found = false;
    QString ragioneSociale;
    QString cfAss;
    QString iscrRuntsNum;
    QString respCognome;
    QString respNome;
    QString respCF;
    QString respQualifica;
};
StatementAssociation readStatementAssociation(const QSqlDatabase& db);

// The expense items of a period (Anno and TrimID): their amounts summed by category code,
// codes kept exactly as stored, and the sum of every item whatever its code. An item without
// an amount counts as nothing.
struct PeriodExpenses
{
    QHash<QString, Amount> byCode;
    Amount total;
};
PeriodExpenses readPeriodExpenses(const QSqlDatabase& db, const QString& year, int periodNumber);

// A period row found by year text and label.
struct StatementPeriod
{
    qint64 rendId = 0;
    QString year;
    int periodNumber = 0;
    QString label;
    QString updateDate; // dd/mm/yyyy
    QString description;
};
std::optional<StatementPeriod> findStatementPeriod(const QSqlDatabase& db, const QString& year,
                                                   const QString& label);

// The volunteers' reimbursements of the period: the RIA detail rows whose TrimID holds the
// period's RendID.
Amount readPeriodContribution(const QSqlDatabase& db, qint64 rendId);

} // namespace brevandia
