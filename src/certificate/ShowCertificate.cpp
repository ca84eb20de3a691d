/*
 * Turns a certificate request into pages shown in a preview, or inputs already read into a PDF.
 * Both paths take the signature picture from the inputs and hand the two to the same page builder,
 * so screen and file have the same layout. The preview's document holds its first pages and a
 * callback that repeats the whole reading, so later output follows the register as it then is.
 */
#include "certificate/ShowCertificate.h"

#include "certificate/CertificatePages.h"
#include "data/engine/RegisterConnection.h"
#include "data/values/DateText.h"
#include "platform/BusyCursor.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "report/ReportOutput.h"
#include "report/ReportPreviewWindow.h"
#include "statement/StatementPages.h"

namespace brevandia {

void showCertificate(AppContext& context, const ConnectionSettings& settings,
                     const QSqlDatabase& db, const CertificateRequest& request)
{
    // Optional so that it can be ended by hand before a box opens, while an exception from the
    // reading still ends it.
    std::optional<BusyCursor> busy(std::in_place);
    const CertificateInputs inputs = readCertificateInputs(context.programFolder, settings, db,
                                                           request, context.clock.today());
    // A certificate of no day attests nothing: the user is told, and nothing is shown.
    if (inputs.days.isEmpty()) {
        busy.reset();
        context.dialogs.warning(
            request.riaId
                ? QStringLiteral("Per %1 non è registrato nessun giorno di servizio in questa RIA: "
                                 "nessun attestato.")
                      .arg(inputs.volunteerName)
                : QStringLiteral("Per %1 non è registrato nessun giorno di servizio dal %2 al %3: "
                                 "nessun attestato.")
                      .arg(inputs.volunteerName, DateText::show(request.from),
                           DateText::show(request.to)));
        return;
    }
    QString problem;
    // A problem is only noted here and told once the pages are built; it does not stop the
    // certificate.
    const QImage signature = readSignature(inputs.signaturePath, problem);
    auto document = std::make_shared<report::ReportDocument>();
    document->title = certificateTitle(inputs);
    document->noun = QStringLiteral("attestato");
    document->pages = certificatePages(inputs, signature);
    // Printed or saved later, the pages are read again through a connection of their own:
    // the window that asked may be closed by then.
    document->reread = [&context, settings, request] {
        // Settings and request are captured by value, but the context by reference: it must
        // outlive the document. The title set above is not recomputed.
        const auto connection =
            RegisterConnection::open(settings.registerAddress(context.programFolder));
        const CertificateInputs now =
            readCertificateInputs(context.programFolder, settings, connection->database(),
                                  request, context.clock.today());
        // The user was told of a signature problem at the first showing, so a second one is
        // dropped.
        QString unused;
        return certificatePages(now, readSignature(now.signaturePath, unused));
    };
    busy.reset();
    if (!problem.isEmpty())
        context.dialogs.warning(problem + QStringLiteral("\nL'attestato viene mostrato senza "
                                                         "firma."));
    report::ReportPreviewWindow::openAll(context.windows, context.dialogs, std::move(document));
}

void writeCertificatePdf(const CertificateInputs& inputs, const QString& path)
{
    // There are no dialogs here to report a signature problem, so its text is discarded.
    QString unused;
    report::writePdf(certificatePages(inputs, readSignature(inputs.signaturePath, unused)), path,
                     certificateTitle(inputs));
}

} // namespace brevandia
