#include "statement/ShowStatement.h"

#include "data/engine/RegisterConnection.h"
#include "data/readers/ReportDataSource.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "data/readers/PeriodChoices.h"
#include "report/ReportPainter.h"
#include "report/ReportPreviewWindow.h"
#include "statement/StatementFigures.h"
#include "statement/StatementLayouts.h"
#include "statement/StatementPages.h"
#include "statement/StatementRows.h"
#include "statement/StatementSending.h"

namespace brevandia {

namespace {

// "Rendiconto 2026 4 Trimestre": what the statement's PDF is called, year and period told.
QString statementTitle(const StatementRequest& request)
{
    return QStringLiteral("Rendiconto %1 %2")
        .arg(request.year.trimmed(), PeriodChoices::labels().value(request.periodNumber - 1))
        .trimmed();
}

// The fields printed cut short, page by page, in words; empty when everything fits.
QString fieldsCutShort(const QList<report::ReportLayout>& pages)
{
    QStringList lines;
    for (qsizetype page = 0; page < pages.size(); ++page)
        for (const QString& field : report::fieldsThatDoNotFit(pages.at(page)))
            lines << QStringLiteral("- Pag. %1: %2, %3")
                         .arg(page + 1)
                         .arg(statementFieldDescription(field), statementFieldWhere(field));
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("Questi dati sono più lunghi del loro riquadro e nel rendiconto "
                          "vengono stampati tagliati:\n%1\n\nPer stamparli interi, accorciarli "
                          "nella finestra indicata e stampare di nuovo il rendiconto.")
        .arg(lines.join(QChar('\n')));
}

// What the statement would print blank or invented, and the window where it is set; empty
// when nothing is missing. A request for money names who asks, from where, and of whom.
QString missingTexts(const StatementInputs& inputs)
{
    const QString settings = statementFieldWhere(QStringLiteral("Label_Destinatario1"));
    QStringList lines;
    if (!inputs.association || inputs.association->RagioneSociale.trimmed().isEmpty())
        lines << QStringLiteral("- Nome dell'associazione non impostato: si scrive %1, casella "
                                "\"Ragione Sociale\".")
                     .arg(statementFieldWhere(QStringLiteral("Label_RagioneSociale")));
    bool anyRecipient = false;
    for (const QString& line : inputs.recipients)
        anyRecipient = anyRecipient || !line.trimmed().isEmpty();
    if (!anyRecipient)
        lines << QStringLiteral("- Destinatario non impostato: si scrive %1, righe del "
                                "destinatario.")
                     .arg(settings);
    if (inputs.town.trimmed().isEmpty())
        lines << QStringLiteral("- Luogo non impostato: a pagina 2 resta uno spazio da "
                                "completare a mano prima della data. Si scrive %1, casella "
                                "\"Luogo prima della data\".")
                     .arg(settings);
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("Nel rendiconto mancano questi dati:\n%1\n\nIl rendiconto viene "
                          "mostrato lo stesso; dopo averli impostati, stamparlo di nuovo.")
        .arg(lines.join(QChar('\n')));
}

} // namespace

report::PdfMetadata statementMetadata(const StatementInputs& inputs)
{
    const StatementRequest& request = inputs.request;
    report::PdfMetadata metadata;
    metadata.title = statementTitle(request);
    metadata.subject = QStringLiteral("Rendicontazione delle attività svolte, delle spese e dei "
                                      "costi sostenuti e richiesta di rimborso: %1, %2 %3")
                           .arg(PeriodChoices::labels().value(request.periodNumber - 1),
                                request.months, request.year.trimmed())
                           .simplified();
    metadata.author = inputs.association.value_or(AssociationRecord{}).RagioneSociale.trimmed();
    metadata.identifier = fingerprintLine(statementFingerprint(statementFigures(inputs)));
    return metadata;
}

void showStatement(AppContext& context, const ConnectionSettings& settings,
                   const QSqlDatabase& db, const StatementRequest& request,
                   std::function<void()> sendingRecorded)
{
    std::optional<BusyCursor> busy(std::in_place);
    const StatementInputs inputs = readStatementInputs(context.programFolder, settings, db, request);
    // The pages keep their binding to the data source; its rows print nothing, but a source
    // that cannot be read is reported before anything is shown.
    context.reportData.check();
    QString problem;
    const QImage signature = readSignature(inputs.signaturePath, problem);
    StatementPages pages = fillStatementPages(inputs, signature);
    auto document = std::make_shared<report::ReportDocument>();
    document->title = statementTitle(request);
    document->noun = QStringLiteral("rendiconto");
    document->pages = {std::move(pages.page1), std::move(pages.page2)};
    document->metadata = statementMetadata(inputs);
    // Printed or saved later from the preview, the pages are filled again: the window that
    // asked may be closed by then, so a connection of their own reads the register.
    document->reread = [&context, settings, request] {
        const auto connection =
            RegisterConnection::open(settings.registerAddress(context.programFolder));
        const StatementInputs now =
            readStatementInputs(context.programFolder, settings, connection->database(), request);
        QString unused;
        StatementPages fresh = fillStatementPages(now, readSignature(now.signaturePath, unused));
        return QList<report::ReportLayout>{std::move(fresh.page1), std::move(fresh.page2)};
    };
    armStatementSending(context, settings, *document, request, std::move(sendingRecorded));
    const QString cut = fieldsCutShort(document->pages);
    busy.reset();

    if (const QString missing = missingTexts(inputs); !missing.isEmpty())
        context.dialogs.warning(missing);
    // Items whose code feeds no row would make page 2's rows fall short of its total.
    if (const QString unplaced = unplacedCodesWarning(inputs.expenses); !unplaced.isEmpty())
        context.dialogs.warning(unplaced);
    if (!problem.isEmpty())
        context.dialogs.warning(problem + QStringLiteral("\nIl rendiconto viene mostrato senza "
                                                         "firma."));
    if (!cut.isEmpty())
        context.dialogs.warning(cut);
    report::ReportPreviewWindow::openAll(context.windows, context.dialogs, std::move(document));
}

} // namespace brevandia
