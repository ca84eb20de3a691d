#include "data/RegisterSnapshot.h"

#include "data/RegisterCopy.h"
#include "data/Snapshot.h"

#include <QFile>

namespace brevandia {

void writeRegisterSnapshot(const RegisterAddress& source, const QString& targetPath)
{
    if (source.isSqlite()) {
        writeSnapshot(source.path, targetPath);
        return;
    }
    copyRegister(source, RegisterAddress::sqlite(targetPath));
    try {
        flushToDisk(targetPath);
        checkIntegrity(targetPath);
    } catch (...) {
        QFile::remove(targetPath);
        throw;
    }
}

} // namespace brevandia
