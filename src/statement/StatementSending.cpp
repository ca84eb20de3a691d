/*
 * Hangs two handlers on a report document: one prepares the whole statement for output, the other
 * follows once it is done. The first reads the register afresh, builds the pages and may turn them
 * into a corrected statement; the second asks whether the result was sent and stores it in the
 * sending table. They share one PutOut, so the second relies on the first having run. Each opens
 * its own connection, and no sending is recorded until the user confirms.
 */
#include "statement/StatementSending.h"

#include "data/engine/RegisterConnection.h"
#include "data/tables/SendingTable.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "statement/CorrectedStatement.h"
#include "statement/ShowStatement.h"
#include "statement/StatementFigures.h"
#include "statement/StatementInputs.h"
#include "statement/StatementPages.h"

#include <QFileInfo>

namespace brevandia {

namespace {

// What the last print or save of the whole statement put out, for its sending.
struct PutOut
{
    StatementFigures figures;
    bool corrected = false;
};

QString dayText(QDate date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

void armStatementSending(AppContext& context, const ConnectionSettings& settings,
                         report::ReportDocument& document, const StatementRequest& request,
                         std::function<void()> recorded)
{
    // Held by a shared pointer that both handlers capture, since they run after this function has
    // returned. The context is captured by reference and must outlive them; settings and request
    // are copies.
    auto putOut = std::make_shared<PutOut>();
    document.prepareWholeOutput = [&context, settings, request,
                                   putOut]() -> std::optional<report::DocumentOutput> {
        const auto connection =
            RegisterConnection::open(settings.registerAddress(context.programFolder));
        const QSqlDatabase db = connection->database();
        const StatementInputs inputs =
            readStatementInputs(context.programFolder, settings, db, request);
        // The reason for a missing signature is dropped: the statement is still made, with the
        // signature box empty.
        QString unused;
        StatementPages pages = fillStatementPages(inputs, readSignature(inputs.signaturePath, unused));
        report::DocumentOutput out;
        out.metadata = statementMetadata(inputs);
        // Taken from the same inputs as the pages, so the sending records what was put out even if
        // the register changes before the user answers.
        putOut->figures = statementFigures(inputs);
        // Reset on each run: a corrected output made earlier from the same document would
        // otherwise mark this one too.
        putOut->corrected = false;
        if (const std::optional<SendingRecord> sent =
                SendingTable::latestForPeriod(db, request.periodId)) {
            const Dialogs::Answer answer = context.dialogs.message(
                QStringLiteral("Il rendiconto di questo periodo è stato inviato il %1.\n"
                               "Stamparlo come \"Rendiconto rettificato\", con le differenze "
                               "da quello inviato elencate in una terza pagina?")
                    .arg(dayText(sent->sentOn)),
                QStringLiteral("ATTENZIONE"), Dialogs::Icon::Question,
                Dialogs::Buttons::YesNoCancel);
            if (answer == Dialogs::Answer::Cancel)
                return std::nullopt;
            if (answer == Dialogs::Answer::Ok) {
                putOut->corrected = true;
                markCorrected(pages);
                // Swaps the leading word and keeps the rest: "Rendiconto 2024" becomes "Rendiconto
                // rettificato 2024". The title must begin with that word, as mid() cuts its length
                // without looking.
                out.metadata.title = QStringLiteral("Rendiconto rettificato") +
                                     out.metadata.title.mid(QStringLiteral("Rendiconto").size());
                out.pages = {pages.page1, pages.page2,
                             correctionPage(figuresFromJson(sent->figures).value_or(StatementFigures{}),
                                            putOut->figures, sent->sentOn)};
                return out;
            }
        }
        out.pages = {std::move(pages.page1), std::move(pages.page2)};
        return out;
    };
    document.wholeOutputDone = [&context, settings, request, putOut,
                                recorded](const QString& pdfPath, const QString& pdfSha) {
        if (!context.dialogs.askYesDefaultNo(
                QStringLiteral("Segnare il rendiconto come inviato al Comune?")))
            return;
        SendingRecord record;
        record.periodId = request.periodId;
        record.sentOn = context.clock.today();
        record.figures = figuresJson(putOut->figures);
        // An output without a PDF path is stored with an empty name; otherwise the path is made
        // absolute, so it does not depend on the working directory.
        record.fileName = pdfPath.isEmpty() ? QString() : QFileInfo(pdfPath).absoluteFilePath();
        record.pdfSha = pdfSha;
        record.fingerprint = statementFingerprint(putOut->figures);
        record.corrected = putOut->corrected;
        try {
            const auto connection =
                RegisterConnection::open(settings.registerAddress(context.programFolder));
            SendingTable::add(connection->database(), record);
        } catch (const Failure& failure) {
            // Caught here so that a failed record ends with its message: neither the confirmation
            // nor the callback below runs.
            context.dialogs.failure(failure.description());
            return;
        }
        context.dialogs.information(
            QStringLiteral("Il rendiconto è stato segnato come inviato al Comune il %1 "
                           "(impronta %2).")
                .arg(dayText(record.sentOn), record.fingerprint));
        if (recorded)
            recorded();
    };
}

} // namespace brevandia
