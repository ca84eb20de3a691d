#include "report/ReportOutput.h"

#include "platform/AtomicWrite.h"
#include "platform/Failure.h"
#include "report/ReportPainter.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace brevandia::report {

namespace {

constexpr int kTwipsPerInch = 1440;

void paintPages(QPainter& painter, QPagedPaintDevice& device, const QList<ReportLayout>& pages)
{
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        useTwips(painter, device);
        paintPage(painter, pages[i]);
    }
}

QPageLayout wholeA4Sheet(const QSize& paper)
{
    const QPageLayout::Orientation orientation =
        paper.width() > paper.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Point, QMarginsF(0, 0, 0, 0));
}

} // namespace

void preparePrinter(QPrinter& printer, const QSize& paper)
{
    printer.setFullPage(true);
    printer.setPageLayout(wholeA4Sheet(paper));
}

bool printPages(QPrinter& printer, const QList<ReportLayout>& pages)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    paintPages(painter, printer, pages);
    return painter.end();
}

void writePdf(const QList<ReportLayout>& pages, const QString& path, const QString& title)
{
    // The pages are drawn in memory (a statement is a few hundred kilobytes) and then written
    // in checked writes: QPdfWriter does not report a write that failed.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Brevandia"));
        writer.setResolution(kTwipsPerInch);
        writer.setPageLayout(wholeA4Sheet(pages.isEmpty() ? kA4Twips : pages.first().paper));
        QPainter painter;
        if (!painter.begin(&writer))
            throw Failure(QStringLiteral("Impossibile scrivere il file PDF %1.").arg(path));
        paintPages(painter, writer, pages);
        painter.end();
    }
    // The statement names volunteers: the owner's only, as the register.
    replaceFileAtomically(path, pdf, FileAccess::OwnerOnly, QStringLiteral("file PDF"));
}

bool printDocument(QPrinter& printer, const QList<ReportLayout>& pages)
{
    // "Print to file" in the print box: the PDF goes through the same checked, atomic write as
    // "Salva PDF", never straight over an earlier file.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        writePdf(pages, printer.outputFileName(), printer.docName());
        return true;
    }
    return printPages(printer, pages);
}

} // namespace brevandia::report
