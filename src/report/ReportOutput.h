#pragma once

#include "report/PdfMetadata.h"
#include "report/ReportLayout.h"

class QPrinter;

namespace brevandia::report {

// Whole A4 sheets without margins of the printer's own: the layouts place everything from the
// paper's edge. Landscape when the layouts' paper is wider than high.
void preparePrinter(QPrinter& printer, const QSize& paper = kA4Twips);

// Prints each layout on a sheet of its own; false when the printer cannot be opened.
bool printPages(QPrinter& printer, const QList<ReportLayout>& pages);

// Writes the layouts as one PDF, a sheet each, turned as the first one's paper, readable by its
// owner only. The file is replaced only once it is whole and flushed; a failure (a full disk)
// leaves the earlier file as it was and throws Failure naming the path and the reason.
// The file is PDF/A-1b, its fonts embedded, with the metadata in its properties and its XMP
// packet. Returns the SHA-256 of the bytes written, in lowercase hex.
QString writePdf(const QList<ReportLayout>& pages, const QString& path,
                 const PdfMetadata& metadata);
// The same with the title as title and subject, and no author.
QString writePdf(const QList<ReportLayout>& pages, const QString& path, const QString& title);

// What the print buttons do with the printer the print box set up: prints, or, when the box
// chose "print to file", writes the PDF as writePdf does (named by the printer's document
// name, or by `metadata` when it has a title), its SHA-256 in `pdfSha`. False when the printer
// cannot be opened; Failure when the PDF cannot be written.
bool printDocument(QPrinter& printer, const QList<ReportLayout>& pages,
                   const PdfMetadata& metadata = {}, QString* pdfSha = nullptr);

// The folder a PDF is first proposed in: the user's documents folder, or the home folder on a
// desktop without one (never the folder the program was started from).
QString documentsFolder();

// The path a save box gave, with ".pdf" added when the user typed a name without it.
QString withPdfEnding(QString path);

} // namespace brevandia::report
