#pragma once

#include <QFileDevice>

namespace brevandia {

// Permissions for a file that holds the association's data (a register, agg.ini) when the
// program creates it: read and write for the owner only, further narrowed by the process
// umask, the way the system narrows any new file.
QFileDevice::Permissions ownerOnlyPermissions();

// The same as a mode for open(2).
int ownerOnlyMode();

} // namespace brevandia
