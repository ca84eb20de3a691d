#include "report/ReportOutput.h"

#include "platform/AtomicWrite.h"
#include "platform/Failure.h"
#include "report/PdfArchiveXmp.h"
#include "report/ReportPainter.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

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

namespace {

// One PDF/A-1b rendering of the pages. The XMP packet must name the creation date that Qt puts
// in the information dictionary; Qt takes its own clock, so the caller checks the two agree.
QByteArray renderPdf(const QList<ReportLayout>& pages, const QString& path,
                     const PdfMetadata& metadata, const QString& isoDate)
{
    const QString creator = metadata.author.isEmpty() ? QStringLiteral("Brevandia")
                                                      : metadata.author;
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // PDF/A-1b, the form public administrations archive: fonts embedded, XMP metadata.
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    writer.setTitle(metadata.title);
    writer.setCreator(creator);
    // Qt 6.4 has no setter for author and subject: they go in the XMP packet, which then
    // replaces the one Qt would write from title and creator alone.
    writer.setDocumentXmpMetadata(pdfArchiveXmp(metadata, creator,
                                                QStringLiteral("Qt ") + QString::fromLatin1(qVersion()),
                                                isoDate));
    writer.setResolution(kTwipsPerInch);
    writer.setPageLayout(wholeA4Sheet(pages.isEmpty() ? kA4Twips : pages.first().paper));
    QPainter painter;
    if (!painter.begin(&writer))
        throw Failure(QStringLiteral("Impossibile scrivere il file PDF %1.").arg(path));
    paintPages(painter, writer, pages);
    painter.end();
    return pdf;
}

constexpr int kDateAttempts = 4;

} // namespace

QString writePdf(const QList<ReportLayout>& pages, const QString& path,
                 const PdfMetadata& metadata)
{
    // The pages are drawn in memory (a statement is a few hundred kilobytes) and then written
    // in checked writes: QPdfWriter does not report a write that failed.
    QString isoDate = xmpDate(QDateTime::currentDateTime());
    QByteArray pdf;
    for (int attempt = 0; attempt < kDateAttempts; ++attempt) {
        pdf = renderPdf(pages, path, metadata, isoDate);
        const QString written = pdfCreationDate(pdf);
        if (written.isEmpty() || written == isoDate)
            break;
        isoDate = written; // a second turned while drawing: draw again with Qt's date
    }
    // The statement names volunteers: the owner's only, as the register.
    replaceFileAtomically(path, pdf, FileAccess::OwnerOnly, QStringLiteral("file PDF"));
    return QString::fromLatin1(QCryptographicHash::hash(pdf, QCryptographicHash::Sha256).toHex());
}

QString writePdf(const QList<ReportLayout>& pages, const QString& path, const QString& title)
{
    return writePdf(pages, path, PdfMetadata{title, title, QString(), QString()});
}

bool printDocument(QPrinter& printer, const QList<ReportLayout>& pages,
                   const PdfMetadata& metadata, QString* pdfSha)
{
    // "Print to file" in the print box: the PDF goes through the same checked, atomic write as
    // "Salva PDF", never straight over an earlier file.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        PdfMetadata named = metadata;
        if (named.title.isEmpty())
            named.title = named.subject = printer.docName();
        const QString sha = writePdf(pages, printer.outputFileName(), named);
        if (pdfSha)
            *pdfSha = sha;
        return true;
    }
    return printPages(printer, pages);
}

QString documentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return folder;
}

QString withPdfEnding(QString path)
{
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    return path;
}

} // namespace brevandia::report
