#pragma once

#include "report/ReportLayout.h"

#include <QList>
#include <QString>

namespace brevandia::report {

// Pages that go out together: one print job, one PDF. Each page's preview window shares it.
struct ReportDocument
{
    QString title;    // what the document is, "Rendiconto 2026 4 Trimestre"; also its file name
    QString noun;     // what the buttons call it, "rendiconto"
    QList<ReportLayout> pages;
};

} // namespace brevandia::report
