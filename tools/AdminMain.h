#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace admin {

using Command = std::function<int(const QStringList&)>;

// Runs the command named first in `args` (the program's arguments after its own name) with the
// rest: its exit code; the usage for --help (0), for an unknown command or wrong arguments (2);
// a Failure's text on err() (1).
int runCommand(QStringList args, const QHash<QString, Command>& commands);

} // namespace admin
