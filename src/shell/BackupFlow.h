#pragma once

#include "config/AppContext.h"
#include "config/ConnectionSettings.h"

namespace brevandia {

// The main menu's backup: asks for the drive letter and copies the register and its pictures
// into BackupRendicontazione there, telling the user how it went.
void runBackupFromMenu(AppContext& context, const ConnectionSettings& settings);

} // namespace brevandia
