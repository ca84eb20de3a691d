/*
 * Chooses the copy by engine: writeSnapshot for a SQLite source, copyRegister for any other.
 */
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
    writeNewFileAtomically(targetPath, [&source](const QString& unfinished) {
        // copyRegister creates the file itself, so nothing may exist yet under the unfinished
        // name.
        copyRegister(source, RegisterAddress::sqlite(unfinished));
        checkIntegrity(unfinished);
    });
}

} // namespace brevandia
