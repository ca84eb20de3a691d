#pragma once

#include "data/values/Amount.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <array>

namespace brevandia {

// The periods a summary covers: from one stored period to another, both included, by year
// and period number (1 to 4 the quarters, 5 "Altro periodo").
struct PeriodRange
{
    QString fromYear;
    int fromNumber = 1;
    QString toYear;
    int toNumber = 5;

    // Every period of one year.
    static PeriodRange wholeYear(const QString& year) { return {year, 1, year, 5}; }
    // "anno 2026", "dal 2 Trimestre 2025 al 1 Trimestre 2026".
    QString text() const;

    // The range as a condition on the periods' table aliased p, and the values it binds.
    static QString condition();
    QVariantList values() const;
};

// Columns of a summary: the four quarters, the other periods, and the whole range. A range
// of several years adds up the same quarter of each year.
inline constexpr int kSummaryQuarters = 5;

// What volunteers did in one column: the RIAs they served on, the rows of service (one per
// volunteer and RIA), the minutes served and the reimbursement.
struct ServiceFigures
{
    qint64 rias = 0;
    qint64 services = 0;
    qint64 minutes = 0;
    Amount reimbursement;

    ServiceFigures& operator+=(const ServiceFigures& other);
};

// One line of the volunteer or intervention-type table: per quarter and in total.
struct ServiceLine
{
    QString name;
    std::array<ServiceFigures, kSummaryQuarters> quarters;
    ServiceFigures total;
};

// One line of the expense-category table.
struct ExpenseLine
{
    QString code;
    // The statement's row the code feeds ("A.8) Assicurazioni e fideiussioni"); for a code of
    // no row, its first category's description; for a code of no category, its items'.
    QString description;
    std::array<Amount, kSummaryQuarters> quarters;
    Amount total;
};

// A period the summary takes in.
struct SummaryPeriod
{
    qint64 id = 0;
    QString year;
    int number = 0;
    QString label;
};

// The register's figures over a range of periods. The reimbursement totals equal the sum of
// the statements' contributions of those periods, and the expense totals their declared
// costs.
struct RegisterSummary
{
    PeriodRange range;
    QList<SummaryPeriod> periods;
    QList<ServiceLine> volunteers; // by name, names that differ only in case or blanks merged
    ServiceLine volunteerTotal;    // its RIAs counted once however many served on them
    QList<ServiceLine> types;      // by type of intervention, as stored
    ServiceLine typeTotal;
    QList<ExpenseLine> categories; // by category code, as stored
    ExpenseLine categoryTotal;
};

// Reads the summary of the periods of the range. Throws Failure when the register cannot be
// read.
RegisterSummary readSummary(const QSqlDatabase& db, const PeriodRange& range);

// The statements readSummary runs, with their values, in its order: what the summary costs
// the database alone.
struct SummaryStatement
{
    QString sql;
    QVariantList values;
};
QList<SummaryStatement> summaryStatements(const PeriodRange& range);

// Minutes of a stored hours text ("05.45", "05.45.00", "5:45"); 0 for any other text.
qint64 minutesOfHoursText(const QString& text);

// Hours as a decimal number text with two decimals, "5,75": only under a heading that says so.
QString hoursText(qint64 minutes);

// Hours as a person reads them everywhere, hours and minutes: "05:45", "143:30".
QString hoursMinutesText(qint64 minutes);

// The name a volunteer is grouped by: blanks collapsed, case folded, accents kept.
QString volunteerKey(const QString& name);

} // namespace brevandia
