#pragma once

#include "report/ReportDocument.h"

#include <QWidget>
#include <memory>

class QPrinter;
class QPrintPreviewWidget;

namespace brevandia {
class Dialogs;
class WindowRegistry;
} // namespace brevandia

namespace brevandia::report {

// One page of a document in its own modeless window, titled with the page's caption. From it
// the user prints or saves the page alone, or the whole document in one print job or one PDF.
class ReportPreviewWindow final : public QWidget
{
    Q_OBJECT

public:
    ReportPreviewWindow(Dialogs& dialogs, std::shared_ptr<ReportDocument> document,
                        qsizetype page);
    ~ReportPreviewWindow() override;

    // Shows every page of the document in a window of its own, side by side on the screen
    // (cascaded when they do not fit), each sized to show its whole page, the last page in
    // front. Earlier windows of the same pages are closed first, so that no window shows a
    // page filled for another period.
    static QList<ReportPreviewWindow*> openAll(WindowRegistry& windows, Dialogs& dialogs,
                                               std::shared_ptr<ReportDocument> document);

    const ReportLayout& layout() const { return document_->pages.at(page_); }
    const ReportDocument& document() const { return *document_; }

    // Where the save box starts: the documents folder and the document's title.
    QString proposedPdfPath(bool wholeDocument) const;

    // The window width that shows a whole page at the given window height.
    int widthForHeight(int height) const;

private:
    void print(bool wholeDocument);
    void savePdf(bool wholeDocument);
    // What a print or save puts out: this page alone, or the whole document as it asks.
    std::optional<DocumentOutput> output(bool wholeDocument) const;
    // Reads the document again when it can be (its reread), and shows the new pages in every
    // preview window of the document. Throws Failure.
    void rereadDocument();

    Dialogs& dialogs_;
    std::shared_ptr<ReportDocument> document_;
    qsizetype page_ = 0;
    std::unique_ptr<QPrinter> previewPrinter_;
    QPrintPreviewWidget* preview_ = nullptr;
    QWidget* tools_ = nullptr;
};

} // namespace brevandia::report
