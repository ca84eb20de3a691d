#pragma once

#include "report/ReportLayout.h"

#include <QWidget>
#include <memory>

class QPrinter;
class QPrintPreviewWidget;

namespace brevandia {
class Dialogs;
class WindowRegistry;
} // namespace brevandia

namespace brevandia::report {

// A report page in its own modeless window, titled with the layout's caption, from which the
// user prints the page or saves it as a PDF.
class ReportPreviewWindow final : public QWidget
{
    Q_OBJECT

public:
    ReportPreviewWindow(Dialogs& dialogs, ReportLayout layout);
    ~ReportPreviewWindow() override;

    // Shows the page in a fresh window on top of the others; an earlier preview of the same
    // report is closed first, so that no window shows a page filled for another period.
    static ReportPreviewWindow* open(WindowRegistry& windows, Dialogs& dialogs,
                                     ReportLayout layout);

    const ReportLayout& layout() const { return layout_; }

private:
    void print();
    void savePdf();

    Dialogs& dialogs_;
    ReportLayout layout_;
    std::unique_ptr<QPrinter> previewPrinter_;
    QPrintPreviewWidget* preview_ = nullptr;
};

} // namespace brevandia::report
