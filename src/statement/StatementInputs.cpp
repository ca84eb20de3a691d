/*
 * Gathers the values that both statement pages print from the register, the configuration file in
 * the program folder and the connection settings. readStatementInputs rejects a request without a
 * usable period before it reads any of them, then fills one StatementInputs step by step. A
 * configuration key for which nothing is found becomes empty text, not an error.
 */
#include "statement/StatementInputs.h"

#include "config/Cini.h"
#include "data/tables/RiaTable.h"
#include "platform/Failure.h"

namespace brevandia {

namespace {

constexpr int kRecipientLines = 5;

} // namespace

QStringList readRecipients(const QString& programFolder)
{
    Cini ini;
    ini.setFileName(configurationPath(programFolder));
    ini.setApplicationKey(QStringLiteral("rendiconto"));
    QStringList lines;
    // A missing key still adds an empty string, so the list has five entries and index i belongs
    // to key i + 1.
    for (int i = 1; i <= kRecipientLines; ++i)
        lines << ini.GetText(QStringLiteral("destinatario%1").arg(i)).value_or(QString());
    return lines;
}

QString readTown(const QString& programFolder)
{
    Cini ini;
    ini.setFileName(configurationPath(programFolder));
    ini.setApplicationKey(QStringLiteral("rendiconto"));
    return ini.GetText(QStringLiteral("luogo")).value_or(QString()).trimmed();
}

StatementInputs readStatementInputs(const QString& programFolder,
                                    const ConnectionSettings& settings, const QSqlDatabase& db,
                                    const StatementRequest& request)
{
    if (request.periodId <= 0 || request.year.trimmed().isEmpty() || request.periodNumber < 1 ||
        request.periodNumber > 5)
        throw Failure(QStringLiteral("Nessun periodo caricato: scegli l'anno e il periodo "
                                     "prima di stampare il rendiconto."));
    StatementInputs inputs;
    inputs.request = request;
    // Both pages' figures are read here, from the register, at the moment of printing.
    inputs.expenses = readPeriodExpenses(db, request.year, request.periodNumber);
    // Must follow the reading of expenses. Page 2 prints the same total, so the sum declared on
    // page 1 agrees with it.
    inputs.declaredCosts = inputs.expenses.total.text();
    inputs.reimbursable = RiaTable::totalContribution(db, request.periodId).text();
    inputs.association = loadAssociationRecord(db);
    inputs.recipients = readRecipients(programFolder);
    inputs.town = readTown(programFolder);
    inputs.signaturePath = settings.signaturePath(programFolder);
    return inputs;
}

} // namespace brevandia
