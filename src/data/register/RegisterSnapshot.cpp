#include "data/register/RegisterSnapshot.h"

#include "data/register/RegisterCopy.h"
#include "data/engine/Snapshot.h"

namespace brevandia {

void writeRegisterSnapshot(const RegisterAddress& source, const QString& targetPath)
{
    if (source.isSqlite()) {
        writeSnapshot(source.path, targetPath);
        return;
    }
    // The structure of every page, not the agreement of each index with its table, which
    // integrity_check adds at several times the cost: the file was written here, in one
    // transaction of inserts by SQLite itself, and the rows of every table were counted
    // against the server's. A page that reached the file wrong is what is left to find, before
    // the copy takes its name.
    copyRegister(source, RegisterAddress::sqlite(targetPath),
                 [](const QString& unfinished) { quickCheck(unfinished); });
}

} // namespace brevandia
