#pragma once

#include "config/AppContext.h"
#include "data/readers/ReportDataSource.h"
#include "platform/Clock.h"
#include "platform/WindowRegistry.h"
#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>

namespace brevandia::test {

// A program folder not made yet (no agg.ini, no register) and the context the first-run
// window is handed, with scripted boxes.
struct EmptyFolder
{
    EmptyFolder()
        : context{dir.filePath(QStringLiteral("cartella")), dialogs, clock, windows, reportData}
    {
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    Clock clock;
    WindowRegistry windows;
    ReportDataSource reportData;
    AppContext context;
};

} // namespace brevandia::test
