#include "statement/StatementInputs.h"

#include "app/Cini.h"
#include "platform/Failure.h"

namespace brevandia {

namespace {

constexpr int kRecipientLines = 5;

// The window's totals are already "##,##0.00" texts; they are read back so that a plain
// number prints the same way. An empty box counts as nothing spent.
QString reformatTotal(const QString& text, const QString& what)
{
    if (text.trimmed().isEmpty())
        return Amount().text();
    const std::optional<Amount> amount = Amount::parse(text);
    if (!amount)
        throw Failure(QStringLiteral("Impossibile stampare il rendiconto: %1 \"%2\" non è un "
                                     "importo valido.")
                          .arg(what, text));
    return amount->text();
}

} // namespace

QStringList readRecipients(const QString& programFolder)
{
    Cini ini;
    ini.setFileName(configurationPath(programFolder));
    ini.setApplicationKey(QStringLiteral("rendiconto"));
    QStringList lines;
    for (int i = 1; i <= kRecipientLines; ++i)
        lines << ini.GetText(QStringLiteral("destinatario%1").arg(i)).value_or(QString());
    return lines;
}

StatementInputs readStatementInputs(const QString& programFolder,
                                    const ConnectionSettings& settings, const QSqlDatabase& db,
                                    const StatementRequest& request)
{
    if (request.year.trimmed().isEmpty() || request.periodNumber < 1 ||
        request.periodNumber > 5)
        throw Failure(QStringLiteral("Nessun periodo caricato: scegli l'anno e il periodo "
                                     "prima di stampare il rendiconto."));
    StatementInputs inputs;
    inputs.request = request;
    inputs.declaredCosts = reformatTotal(request.totalExpenses, QStringLiteral("il totale delle spese"));
    inputs.reimbursable =
        reformatTotal(request.totalContribution, QStringLiteral("il totale dei rimborsi"));
    inputs.expenses = readPeriodExpenses(db, request.year, request.periodNumber);
    inputs.association = loadAssociationRecord(db);
    inputs.recipients = readRecipients(programFolder);
    inputs.signaturePath = settings.signaturePath(programFolder);
    return inputs;
}

} // namespace brevandia
