#pragma once

#include "data/engine/RegisterAddress.h"

#include <QString>

namespace brevandia {

// A copy of the register at `source`, on either engine, as one SQLite file at `targetPath`
// (which must not exist), so that every copy opens in the program on any computer. A SQLite
// register is copied by SQLite itself (writeSnapshot); a PostgreSQL one is read in one
// REPEATABLE READ transaction, so the copy holds one committed state while other computers
// write. The file is flushed to disk and must pass the integrity check; Failure and no file at
// `targetPath` otherwise.
void writeRegisterSnapshot(const RegisterAddress& source, const QString& targetPath);

} // namespace brevandia
