/*
 * Writes a copy of a register to a file: an SQLite source goes straight to writeSnapshot, a server
 * source is copied row by row and integrity-checked.
 */
#include "data/RegisterSnapshot.h"

#include "data/RegisterCopy.h"
#include "data/Snapshot.h"

namespace brevandia {

void writeRegisterSnapshot(const RegisterAddress& source, const QString& targetPath)
{
    if (source.isSqlite()) {
        writeSnapshot(source.path, targetPath);
        return;
    }
    writeNewFileAtomically(targetPath, [&source](const QString& unfinished) {
        copyRegister(source, RegisterAddress::sqlite(unfinished));
        checkIntegrity(unfinished);
    });
}

} // namespace brevandia
