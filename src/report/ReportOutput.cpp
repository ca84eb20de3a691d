#include "report/ReportOutput.h"

#include "platform/Failure.h"
#include "report/ReportPainter.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Failure(QStringLiteral("Impossibile scrivere il file PDF %1: %2")
                          .arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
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
    if (!file.commit())
        throw Failure(QStringLiteral("Impossibile scrivere il file PDF %1: %2")
                          .arg(path, file.errorString()));
}

} // namespace brevandia::report
