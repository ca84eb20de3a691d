#pragma once

#include "config/ConnectionSettings.h"
#include "data/engine/RegisterConnection.h"

#include <memory>

namespace brevandia {

// The load-time step of every window that works on data: reads agg.ini into `settings` and
// opens the window's own connection to the register. Throws Failure with a description for
// the user (which never contains the password).
std::unique_ptr<RegisterConnection> OpenRegisterConnection(const QString& programFolder,
                                                           ConnectionSettings& settings);

// Throws Failure saying that agg.ini is missing and in which folder it was looked for. A file
// that is there but lacks keys is read as it stands (a missing key reads "p").
void requireConfigurationFile(const QString& programFolder);

// Opens a connection for the provider named in the settings.
std::unique_ptr<RegisterConnection> openForProvider(const ConnectionSettings& settings,
                                                    const QString& programFolder,
                                                    const QString& connectionName = QString());

// The database of a window's connection; Failure saying what to do when the window could not
// open one.
QSqlDatabase requireOpen(const std::unique_ptr<RegisterConnection>& connection);

} // namespace brevandia
