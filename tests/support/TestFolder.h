#pragma once

#include "config/AppContext.h"
#include "data/readers/ReportDataSource.h"
#include "platform/Clock.h"
#include "platform/WindowRegistry.h"
#include "support/ScriptedDialogs.h"
#include "support/TestRegister.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <memory>

namespace brevandia {
class RegisterConnection;
}

namespace brevandia::test {

// A temp program folder with agg.ini, a fresh register, a logo and a signature picture, and the
// context a window is handed, with scripted boxes and a fixed date (16/12/2026). The register
// is a SQLite file, or a database of its own on the test server when the run tests PostgreSQL
// (see TestRegister).
class TestFolder
{
public:
    TestFolder();
    ~TestFolder();

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    // The SQLite file (the run on a server has none).
    QString registerPath() const;
    RegisterAddress registerAddress() const;
    // The register disappears: the file is deleted or the database dropped.
    void removeRegister();

    // The test's own connection let go (db() opens it again), before the file is written by
    // other means than SQLite.
    void closeRegister();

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
    std::unique_ptr<TestRegister> register_;
    std::unique_ptr<RegisterConnection> connection_;
};

} // namespace brevandia::test
