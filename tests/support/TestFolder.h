#pragma once

#include "config/AppContext.h"
#include "data/ReportDataSource.h"
#include "platform/Clock.h"
#include "platform/WindowRegistry.h"
#include "support/ScriptedDialogs.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <memory>

namespace brevandia {
class RegisterConnection;
}

namespace brevandia::test {

// A temp program folder with agg.ini (provider SQLite), a fresh register, a logo and a
// signature picture, and the context a window is handed, with scripted boxes and a fixed
// date (16/12/2026).
class TestFolder
{
public:
    TestFolder();
    ~TestFolder();

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    QString registerPath() const;

    // Rewrites agg.ini from the given lines (section included).
    void writeIni(const QByteArray& content) const;

    // A connection of the test's own to the register, to seed and to check rows.
    QSqlDatabase db();

    ScriptedDialogs dialogs;
    Clock clock;
    WindowRegistry windows;
    ReportDataSource reportData;
    AppContext context;

private:
    QTemporaryDir dir_;
    std::unique_ptr<RegisterConnection> connection_;
};

} // namespace brevandia::test
