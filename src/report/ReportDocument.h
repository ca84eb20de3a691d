#pragma once

#include "report/PdfMetadata.h"
#include "report/ReportLayout.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace brevandia::report {

// What the whole document puts out at one print or save: its pages and the PDF's properties.
struct DocumentOutput
{
    QList<ReportLayout> pages;
    PdfMetadata metadata;
};

// Pages that go out together: one print job, one PDF. Each page's preview window shares it.
struct ReportDocument
{
    QString title;    // what the document is, "Rendiconto 2026 4 Trimestre"; also its file name
    QString noun;     // what the buttons call it, "rendiconto"
    QList<ReportLayout> pages;
    // The same pages read again from the register, as printing and saving need them (a figure
    // may have changed in another window since the preview was shown); empty for pages that
    // are fixed once made. Throws Failure when the register cannot be read.
    std::function<QList<ReportLayout>()> reread;
    PdfMetadata metadata; // the whole document's PDF properties; empty: the title
    // Asked when the whole document is about to go out, once it was read again: what to put
    // out, or nothing to put out nothing. Empty: the pages and metadata as they are.
    std::function<std::optional<DocumentOutput>()> prepareWholeOutput;
    // Told once the whole document went out: the PDF's path and SHA-256, both empty when it
    // went to paper.
    std::function<void(const QString& pdfPath, const QString& pdfSha)> wholeOutputDone;
};

} // namespace brevandia::report
