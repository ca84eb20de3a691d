#include "app/BackupFlow.h"

namespace brevandia {

void runBackupFromMenu(AppContext&, const ConnectionSettings&)
{
    // Built with the backup procedure.
}

} // namespace brevandia
