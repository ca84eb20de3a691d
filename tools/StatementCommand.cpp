/*
 * Writes the statement of one period to a PDF. The year and period typed are looked up in the
 * register, the inputs are read for the request found, two pages are filled from them and written
 * to the --pdf path. Warnings along the way go to the error stream and don't change the exit code.
 */
#include "AdminCommands.h"
#include "CommandOptions.h"

#include "config/OpenRegisterConnection.h"
#include "report/ReportOutput.h"
#include "statement/RegisterStatementRequest.h"
#include "statement/ShowStatement.h"
#include "statement/StatementPages.h"
#include "statement/StatementRows.h"


namespace admin {

int statement(const QStringList& args)
{
    const std::optional<QHash<QString, QString>> options =
        readOptions(args, {QStringLiteral("--config"), QStringLiteral("--year"),
                           QStringLiteral("--period"), QStringLiteral("--pdf")});
    if (!options)
        return 2;
    const QString programFolder = programFolderOf(options->value(QStringLiteral("--config")));
    const QString year = options->value(QStringLiteral("--year"));
    const QString period = options->value(QStringLiteral("--period"));
    const QString pdf = options->value(QStringLiteral("--pdf"));

    brevandia::ConnectionSettings settings;
    const auto connection = brevandia::OpenRegisterConnection(programFolder, settings);
    const QSqlDatabase db = connection->database();
    const std::optional<brevandia::StatementRequest> request =
        brevandia::statementRequestFromRegister(db, year, period);
    // The request is dereferenced below, so this check must stay ahead of it. Nothing has been
    // written to the PDF path yet.
    if (!request) {
        err() << "Periodo non trovato nel registro: anno " << year << ", periodo \"" << period
              << "\"." << Qt::endl;
        return 1;
    }
    const brevandia::StatementInputs inputs =
        brevandia::readStatementInputs(programFolder, settings, db, *request);
    // Only a warning: the statement is still produced and the command can still return 0, so a
    // calling script has to read the error stream to notice it.
    if (const QString unplaced = brevandia::unplacedCodesWarning(inputs.expenses);
        !unplaced.isEmpty())
        err() << unplaced << Qt::endl;
    // An unreadable signature is reported through problem, and the image returned is still handed
    // to the page filling.
    QString problem;
    const QImage signature = brevandia::readSignature(inputs.signaturePath, problem);
    if (!problem.isEmpty())
        err() << problem << Qt::endl << "Il rendiconto viene scritto senza firma." << Qt::endl;
    const brevandia::StatementPages pages = brevandia::fillStatementPages(inputs, signature);
    brevandia::report::writePdf({pages.page1, pages.page2}, pdf,
                                brevandia::statementMetadata(inputs));
    out() << "Rendiconto scritto: " << pdf << Qt::endl;
    return 0;
}

} // namespace admin
