#include "AdminCommands.h"

namespace admin {

int backup(const QStringList&)
{
    err() << "Comando non ancora disponibile." << Qt::endl;
    return 1;
}

} // namespace admin
