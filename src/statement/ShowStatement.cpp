#include "statement/ShowStatement.h"

#include "data/ReportDataSource.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "report/ReportPreviewWindow.h"
#include "statement/StatementPages.h"
#include "statement/StatementRows.h"

namespace brevandia {

void showStatement(AppContext& context, const ConnectionSettings& settings,
                   const QSqlDatabase& db, const StatementRequest& request)
{
    std::optional<BusyCursor> busy(std::in_place);
    const StatementInputs inputs = readStatementInputs(context.programFolder, settings, db, request);
    // The pages keep their binding to the data source; its rows print nothing, but a source
    // that cannot be read is reported before anything is shown.
    context.reportData.check();
    QString problem;
    const QImage signature = readSignature(inputs.signaturePath, problem);
    StatementPages pages = fillStatementPages(inputs, signature);
    busy.reset();

    // Items whose code feeds no row would make page 2's rows fall short of its total.
    if (const QString unplaced = unplacedCodesWarning(inputs.expenses); !unplaced.isEmpty())
        context.dialogs.warning(unplaced);
    if (!problem.isEmpty())
        context.dialogs.warning(problem + QStringLiteral("\nIl rendiconto viene mostrato senza "
                                                         "firma."));
    report::ReportPreviewWindow::open(context.windows, context.dialogs, std::move(pages.page1));
    report::ReportPreviewWindow::open(context.windows, context.dialogs, std::move(pages.page2));
}

} // namespace brevandia
