/*
 * Shows the pages of a report document in separate preview windows, from which they are printed or
 * saved as PDF. openAll makes a window for each page; the windows share one ReportDocument and
 * keep just an index into it, so pages replaced through one window are seen by the others. print
 * and savePdf take the same path: ask for a target, reread the document, gather pages and metadata
 * through output, write them, then tell wholeOutputDone about a finished whole document. The
 * reread has to precede output, which copies the pages. A Failure thrown on the way ends in a
 * dialog.
 */
#include "report/ReportPreviewWindow.h"

#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/WindowRegistry.h"
#include "report/ReportOutput.h"
#include "platform/TileWindows.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

namespace brevandia::report {

namespace {

// Room the preview keeps around the page (its grey border and scroll bar), in pixels.
constexpr int kPreviewMargin = 36;

// Turns a title into a single file name: "Marzo/Aprile" becomes "Marzo-Aprile", since a slash left
// in would be read as a folder by QDir::filePath. Blanks at the ends go too, so none is left
// before the ending the caller adds.
QString safeFileName(QString name)
{
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|]"));
    return name.replace(unsafe, QStringLiteral("-")).trimmed();
}

// The tool bar owns the action it creates, so callers keep a plain pointer just long enough to
// connect it.
QAction* addTool(QToolBar& tools, const QString& objectName, const QString& text,
                 const QString& tip)
{
    QAction* action = tools.addAction(text);
    action->setObjectName(objectName);
    action->setToolTip(tip);
    return action;
}

} // namespace

// `page` must be a valid index into the document's pages, as layout() is used from the first line
// on. `document` is moved from, so the body reads document_ instead. No parent is passed: the
// window is top-level, which the search in rereadDocument relies on.
ReportPreviewWindow::ReportPreviewWindow(Dialogs& dialogs,
                                         std::shared_ptr<ReportDocument> document,
                                         qsizetype page)
    : dialogs_(dialogs), document_(std::move(document)), page_(page),
      previewPrinter_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(layout().name);
    setWindowTitle(layout().caption);
    preparePrinter(*previewPrinter_, layout().paper);

    // Two rows, the whole document's and this page's, so that every button shows whole in a
    // window half as wide as a laptop's screen; none hides behind the tool bar's "»".
    tools_ = new QWidget(this);
    tools_->setObjectName(QStringLiteral("tools"));
    auto* documentTools = new QToolBar(tools_);
    documentTools->setObjectName(QStringLiteral("toolBar"));
    auto* pageTools = new QToolBar(tools_);
    pageTools->setObjectName(QStringLiteral("toolBarPagina"));
    const QString noun = document_->noun;
    QAction* printAll = addTool(*documentTools, QStringLiteral("actionStampaDocumento"),
                                QStringLiteral("Stampa %1").arg(noun),
                                QStringLiteral("Stampa tutte le pagine del %1").arg(noun));
    QAction* pdfAll = addTool(*documentTools, QStringLiteral("actionSalvaPdfDocumento"),
                              QStringLiteral("Salva PDF %1").arg(noun),
                              QStringLiteral("Salva tutte le pagine del %1 in un file PDF").arg(noun));
    // An empty widget that takes the spare width and so pushes the close button to the far end of
    // the row.
    auto* gap = new QWidget(documentTools);
    gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    documentTools->addWidget(gap);
    QAction* closeWindow = addTool(*documentTools, QStringLiteral("actionChiudi"),
                                   QStringLiteral("Chiudi"),
                                   QStringLiteral("Chiude questa finestra di anteprima"));
    QAction* printPage = addTool(*pageTools, QStringLiteral("actionStampa"),
                                 QStringLiteral("Stampa pagina"),
                                 QStringLiteral("Stampa questa pagina"));
    QAction* pdf = addTool(*pageTools, QStringLiteral("actionSalvaPdf"),
                           QStringLiteral("Salva PDF pagina"),
                           QStringLiteral("Salva questa pagina in un file PDF"));
    pageTools->addSeparator();
    QAction* zoomOut = addTool(*pageTools, QStringLiteral("actionRiduci"),
                               QStringLiteral("Riduci"), QStringLiteral("Rimpicciolisce la pagina"));
    QAction* zoomIn = addTool(*pageTools, QStringLiteral("actionIngrandisci"),
                              QStringLiteral("Ingrandisci"), QStringLiteral("Ingrandisce la pagina"));
    QAction* fit = addTool(*pageTools, QStringLiteral("actionPaginaIntera"),
                           QStringLiteral("Pagina intera"),
                           QStringLiteral("Mostra la pagina intera nella finestra"));
    auto* rows = new QVBoxLayout(tools_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(documentTools);
    rows->addWidget(pageTools);

    // The widget borrows the printer, which previewPrinter_ owns; its page layout was set above,
    // so the preview shows the whole sheet without margins.
    preview_ = new QPrintPreviewWidget(previewPrinter_.get(), this);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setZoomMode(QPrintPreviewWidget::FitInView);
    // layout() is looked up at each repaint, not captured, so updatePreview after a reread draws
    // the new page.
    connect(preview_, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { printPages(*printer, {layout()}); });
    connect(printAll, &QAction::triggered, this, [this] { print(true); });
    connect(pdfAll, &QAction::triggered, this, [this] { savePdf(true); });
    connect(printPage, &QAction::triggered, this, [this] { print(false); });
    connect(pdf, &QAction::triggered, this, [this] { savePdf(false); });
    connect(zoomOut, &QAction::triggered, preview_, [this] { preview_->zoomOut(); });
    connect(zoomIn, &QAction::triggered, preview_, [this] { preview_->zoomIn(); });
    connect(fit, &QAction::triggered, preview_, &QPrintPreviewWidget::fitInView);
    connect(closeWindow, &QAction::triggered, this, &QWidget::close);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(tools_);
    column->addWidget(preview_);
}

// Defined here, where QPrinter is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
ReportPreviewWindow::~ReportPreviewWindow() = default;

// The document needs at least one page, because the first window supplies the widths for the
// tiling. Pages are told apart by their layout's name, so names must differ within a document.
QList<ReportPreviewWindow*> ReportPreviewWindow::openAll(
    WindowRegistry& windows, Dialogs& dialogs, std::shared_ptr<ReportDocument> document)
{
    QList<ReportPreviewWindow*> opened;
    for (qsizetype page = 0; page < document->pages.size(); ++page) {
        const QString key = document->pages.at(page).name;
        // The earlier window goes before the new one is registered under the same key; deleting a
        // null pointer does nothing.
        delete windows.find(key);
        auto* window = new ReportPreviewWindow(dialogs, document, page);
        opened << window;
        windows.showOrRaise(key, [window] { return window; });
    }
    QList<QWidget*> tiles(opened.cbegin(), opened.cend());
    // Wider, where there is room, so that every button of the tool bar shows.
    tileSideBySide(tiles, [&](int height) { return opened.first()->widthForHeight(height); },
                   opened.first()->tools_->sizeHint().width());
    return opened;
}

// Takes the tool rows and the preview's margin off the height, scales by the paper's proportions
// and adds the margin back. With a height of 1000, tool rows of 64 and paper of 210 by 297, the
// page is 900 high and 636 wide, so the window is 672 wide.
int ReportPreviewWindow::widthForHeight(int height) const
{
    const QSizeF paper = layout().paper;
    const int pageHeight = height - tools_->sizeHint().height() - kPreviewMargin;
    return qRound(pageHeight * paper.width() / paper.height()) + kPreviewMargin;
}

void ReportPreviewWindow::rereadDocument()
{
    if (!document_->reread)
        return;
    QList<ReportLayout> fresh = document_->reread();
    // Each window holds a fixed page index, so a different number of pages could leave one
    // pointing past the end. The check comes before the assignment: on a throw the old pages stay
    // in place.
    if (fresh.size() != document_->pages.size())
        throw Failure(QStringLiteral("Il %1 è cambiato da quando è stato mostrato: chiudere "
                                     "l'anteprima e mostrarlo di nuovo.")
                          .arg(document_->noun));
    document_->pages = std::move(fresh);
    // The new pages are already shared; this only redraws. Windows are matched by document
    // pointer, so previews of another ReportDocument are left alone.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<ReportPreviewWindow*>(widget);
            window && window->document_ == document_)
            window->preview_->updatePreview();
}

QString ReportPreviewWindow::proposedPdfPath(bool wholeDocument) const
{
    const QString folder = documentsFolder();
    // Page numbers shown to the user start at 1: the window with index 0 proposes "… pagina 1".
    const QString name = wholeDocument ? document_->title
                                       : QStringLiteral("%1 pagina %2").arg(document_->title)
                                             .arg(page_ + 1);
    return QDir(folder).filePath(safeFileName(name) + QStringLiteral(".pdf"));
}

// Empty only when prepareWholeOutput returns nothing; the callers then stop without a message. A
// single page bypasses that hook and takes its caption as title and subject.
std::optional<DocumentOutput> ReportPreviewWindow::output(bool wholeDocument) const
{
    if (!wholeDocument)
        return DocumentOutput{{layout()}, PdfMetadata{layout().caption, layout().caption, {}, {}}};
    if (document_->prepareWholeOutput)
        return document_->prepareWholeOutput();
    PdfMetadata metadata = document_->metadata;
    // An empty title replaces the subject as well, even if one was set.
    if (metadata.title.isEmpty())
        metadata.title = metadata.subject = document_->title;
    return DocumentOutput{document_->pages, metadata};
}

void ReportPreviewWindow::print(bool wholeDocument)
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, layout().paper);
    // Also the title of a PDF printed to file when its metadata has none.
    printer.setDocName(wholeDocument ? document_->title : layout().caption);
    const QString title = wholeDocument ? QStringLiteral("Stampa %1").arg(document_->noun)
                                        : QStringLiteral("Stampa %1").arg(layout().caption);
    if (!dialogs_.choosePrinter(printer, title))
        return;
    preparePrinter(printer, layout().paper); // the sheet stays whole A4 whatever the box proposed
    bool printed = false;
    QString pdfSha;
    try {
        std::optional<BusyCursor> busy(std::in_place);
        rereadDocument(); // what the register holds now, not when the preview was shown
        // The normal cursor is back while output runs the document's own hook. Being local to the
        // try block, the busy cursor is also gone before the catch shows its dialog.
        busy.reset();
        const std::optional<DocumentOutput> out = output(wholeDocument);
        if (!out)
            return;
        busy.emplace();
        printed = printDocument(printer, out->pages, out->metadata, &pdfSha);
    } catch (const Failure& failure) {
        dialogs_.failure(failure.description());
        return;
    }
    if (!printed) {
        dialogs_.failure(QStringLiteral("Impossibile stampare: la stampante non risponde. "
                                        "Controllare che sia accesa e collegata, poi "
                                        "riprovare."));
        return;
    }
    // Reached only after success. pdfSha is filled only when printDocument wrote a PDF, so a job
    // sent to paper reports an empty path and an empty hash.
    if (wholeDocument && document_->wholeOutputDone)
        document_->wholeOutputDone(pdfSha.isEmpty() ? QString() : printer.outputFileName(), pdfSha);
}

void ReportPreviewWindow::savePdf(bool wholeDocument)
{
    const std::optional<QString> chosen =
        dialogs_.saveFileName(QStringLiteral("Salva in PDF"), proposedPdfPath(wholeDocument),
                              QStringLiteral("Documenti PDF (*.pdf)"));
    if (!chosen || chosen->isEmpty())
        return;
    // "conto" becomes "conto.pdf", while "conto.PDF" stays as it is. The completed path is the one
    // written, shown and reported.
    const QString path = withPdfEnding(*chosen);
    QString pdfSha;
    try {
        std::optional<BusyCursor> busy(std::in_place);
        rereadDocument();
        busy.reset();
        const std::optional<DocumentOutput> out = output(wholeDocument);
        if (!out)
            return;
        busy.emplace();
        pdfSha = writePdf(out->pages, path, out->metadata);
    } catch (const Failure& failure) {
        dialogs_.failure(failure.description());
        return;
    }
    dialogs_.information(QStringLiteral("Il file PDF è stato salvato:\n%1")
                             .arg(QDir::toNativeSeparators(path)));
    // Unlike print, there is a file here each time, so path and hash are both passed on; a single
    // page is not reported.
    if (wholeDocument && document_->wholeOutputDone)
        document_->wholeOutputDone(path, pdfSha);
}

} // namespace brevandia::report
