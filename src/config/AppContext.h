#pragma once

#include <QString>

namespace brevandia {

class Clock;
class Dialogs;
class ReportDataSource;
class WindowRegistry;

// What every window is handed: where agg.ini lies, the boxes, today's date, the open windows
// and the statement pages' data source.
struct AppContext
{
    QString programFolder;
    Dialogs& dialogs;
    Clock& clock;
    WindowRegistry& windows;
    ReportDataSource& reportData;
};

} // namespace brevandia
