#pragma once

#include "config/ConnectionSettings.h"
#include "data/tables/AssociationRecord.h"
#include "data/readers/StatementData.h"
#include "statement/StatementRequest.h"

#include <QSqlDatabase>
#include <QStringList>

namespace brevandia {

// Everything a statement prints besides its fixed texts and the signature picture.
struct StatementInputs
{
    StatementRequest request;
    std::optional<AssociationRecord> association; // nothing when the register lacks row 1
    PeriodExpenses expenses;
    QString declaredCosts;      // the expense total, "##,##0.00"
    QString reimbursable;       // the contribution total, "##,##0.00"
    QStringList recipients;     // the five lines of the addressee, empty when not set
    QString town;               // printed before "data" on page 2; empty: the layout's own
    QString signaturePath;
};

// Reads the register, the recipient lines of agg.ini and the signature's path for the period
// of the request: every figure of both pages is computed here from the register. Throws
// Failure with an Italian description when no period is given or the register cannot be
// read; the register is only read.
StatementInputs readStatementInputs(const QString& programFolder,
                                    const ConnectionSettings& settings, const QSqlDatabase& db,
                                    const StatementRequest& request);

// The five recipient lines, section rendiconto of agg.ini, as UTF-8 texts.
QStringList readRecipients(const QString& programFolder);
// The town printed before "data" on page 2 (key luogo of section rendiconto); empty when not
// set.
QString readTown(const QString& programFolder);

} // namespace brevandia
