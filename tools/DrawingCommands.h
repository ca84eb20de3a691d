#pragma once

#include <QString>
#include <QStringList>

namespace admin {

// statement and demo: the commands that draw pages and pictures, and so need Qt Gui.
bool isDrawingCommand(const QString& command);

// Runs brevandia-admin-gui with `args` (the command first) in place of this process, found
// beside this program or where the package installs it; its exit code. When it is missing or
// cannot start, says so on err() and returns 1.
int runDrawingCommand(const QStringList& args);

} // namespace admin
