#pragma once

#include "report/ReportLayout.h"

#include <QList>
#include <QString>

#include <functional>

namespace brevandia::report {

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
};

} // namespace brevandia::report
