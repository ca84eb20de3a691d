#include "AdminCommands.h"

#include "app/OpenRegisterConnection.h"
#include "report/ReportOutput.h"
#include "statement/RegisterStatementRequest.h"
#include "statement/StatementPages.h"

#include <QFileInfo>
#include <QHash>

namespace admin {

namespace {

// --name value pairs; false when an option is unknown, repeated or has no value.
bool readOptions(const QStringList& args, const QStringList& names, QHash<QString, QString>& values)
{
    for (qsizetype i = 0; i < args.size(); i += 2) {
        const QString name = args[i];
        if (!names.contains(name) || values.contains(name) || i + 1 >= args.size())
            return false;
        values.insert(name, args[i + 1]);
    }
    return values.size() == names.size();
}

// The program folder named by --config: the agg.ini file itself, or the folder holding it.
std::optional<QString> programFolderOf(const QString& config)
{
    const QFileInfo info(config);
    if (info.isDir() && QFileInfo(info.absoluteFilePath() + QStringLiteral("/agg.ini")).isFile())
        return info.absoluteFilePath();
    if (info.isFile() && info.fileName() == QStringLiteral("agg.ini"))
        return info.absolutePath();
    return std::nullopt;
}

} // namespace

int statement(const QStringList& args)
{
    QHash<QString, QString> options;
    if (!readOptions(args,
                     {QStringLiteral("--config"), QStringLiteral("--year"),
                      QStringLiteral("--period"), QStringLiteral("--pdf")},
                     options))
        return 2;
    const std::optional<QString> programFolder = programFolderOf(options[QStringLiteral("--config")]);
    if (!programFolder) {
        err() << "File di configurazione non trovato (serve un file agg.ini): "
              << options[QStringLiteral("--config")] << Qt::endl;
        return 1;
    }
    const QString year = options[QStringLiteral("--year")];
    const QString period = options[QStringLiteral("--period")];
    const QString pdf = options[QStringLiteral("--pdf")];

    brevandia::ConnectionSettings settings;
    const auto connection = brevandia::OpenRegisterConnection(*programFolder, settings);
    const QSqlDatabase db = connection->database();
    const std::optional<brevandia::StatementRequest> request =
        brevandia::statementRequestFromRegister(db, year, period);
    if (!request) {
        err() << "Periodo non trovato nel registro: anno " << year << ", periodo \"" << period
              << "\"." << Qt::endl;
        return 1;
    }
    const brevandia::StatementInputs inputs =
        brevandia::readStatementInputs(*programFolder, settings, db, *request);
    QString problem;
    const QImage signature = brevandia::readSignature(inputs.signaturePath, problem);
    if (!problem.isEmpty())
        err() << problem << Qt::endl << "Il rendiconto viene scritto senza firma." << Qt::endl;
    const brevandia::StatementPages pages = brevandia::fillStatementPages(inputs, signature);
    brevandia::report::writePdf({pages.page1, pages.page2}, pdf,
                                QStringLiteral("Rendiconto %1 %2").arg(period, year));
    out() << "Rendiconto scritto: " << pdf << Qt::endl;
    return 0;
}

} // namespace admin
