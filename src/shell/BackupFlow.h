#pragma once

#include "config/AppContext.h"
#include "config/ConnectionSettings.h"
#include "platform/MountedVolumes.h"

namespace brevandia {

// The main menu's backup: asks for the drive letter (listing the external drives mounted now)
// and copies the register and its pictures into BackupRendicontazione there, telling the user
// how it went and where the copy is.
void runBackupFromMenu(AppContext& context, const ConnectionSettings& settings,
                       const MountedVolumes& mountTable = MountedVolumes::system());

} // namespace brevandia
