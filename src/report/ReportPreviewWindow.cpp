#include "report/ReportPreviewWindow.h"

#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/WindowRegistry.h"
#include "report/ReportOutput.h"

#include <QAction>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace brevandia::report {

ReportPreviewWindow::ReportPreviewWindow(Dialogs& dialogs, ReportLayout layout)
    : dialogs_(dialogs), layout_(std::move(layout)),
      previewPrinter_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(layout_.name);
    setWindowTitle(layout_.caption);
    preparePrinter(*previewPrinter_);

    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("toolBar"));
    QAction* print = tools->addAction(QStringLiteral("Stampa..."));
    print->setObjectName(QStringLiteral("actionStampa"));
    print->setToolTip(QStringLiteral("Stampa la pagina"));
    QAction* pdf = tools->addAction(QStringLiteral("Salva PDF..."));
    pdf->setObjectName(QStringLiteral("actionSalvaPdf"));
    pdf->setToolTip(QStringLiteral("Salva la pagina in un file PDF"));
    tools->addSeparator();
    QAction* zoomOut = tools->addAction(QStringLiteral("Riduci"));
    QAction* zoomIn = tools->addAction(QStringLiteral("Ingrandisci"));
    QAction* fit = tools->addAction(QStringLiteral("Pagina intera"));

    preview_ = new QPrintPreviewWidget(previewPrinter_.get(), this);
    preview_->setObjectName(QStringLiteral("preview"));
    connect(preview_, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { printPages(*printer, {layout_}); });
    connect(print, &QAction::triggered, this, &ReportPreviewWindow::print);
    connect(pdf, &QAction::triggered, this, &ReportPreviewWindow::savePdf);
    connect(zoomOut, &QAction::triggered, preview_, [this] { preview_->zoomOut(); });
    connect(zoomIn, &QAction::triggered, preview_, [this] { preview_->zoomIn(); });
    connect(fit, &QAction::triggered, preview_, &QPrintPreviewWidget::fitInView);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(tools);
    column->addWidget(preview_);
    resize(720, 900);
}

ReportPreviewWindow::~ReportPreviewWindow() = default;

ReportPreviewWindow* ReportPreviewWindow::open(WindowRegistry& windows, Dialogs& dialogs,
                                               ReportLayout layout)
{
    const QString key = layout.name;
    delete windows.find(key);
    return static_cast<ReportPreviewWindow*>(windows.showOrRaise(
        key, [&] { return new ReportPreviewWindow(dialogs, std::move(layout)); }));
}

void ReportPreviewWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer);
    printer.setDocName(layout_.caption);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Stampa %1").arg(layout_.caption));
    if (dialog.exec() != QDialog::Accepted)
        return;
    preparePrinter(printer); // the sheet stays whole A4 whatever the dialog proposed
    if (!printPages(printer, {layout_}))
        dialogs_.failure(QStringLiteral("Impossibile stampare la pagina: la stampante non "
                                        "risponde."));
}

void ReportPreviewWindow::savePdf()
{
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Salva in PDF"),
                                                layout_.name + QStringLiteral(".pdf"),
                                                QStringLiteral("Documenti PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    try {
        writePdf({layout_}, path, layout_.caption);
    } catch (const Failure& failure) {
        dialogs_.failure(failure.description());
    }
}

} // namespace brevandia::report
