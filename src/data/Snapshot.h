#pragma once

#include <QString>

namespace brevandia {

// Writes a consistent copy of the register at `sourcePath` into the new file `targetPath`
// through SQLite itself (VACUUM INTO), so that a copy taken while other connections write
// holds only whole transactions. The copy has the register's permissions, is flushed to disk
// and must pass PRAGMA integrity_check. Throws Failure and leaves no file at `targetPath` when any step fails.
void writeSnapshot(const QString& sourcePath, const QString& targetPath);

// Runs PRAGMA integrity_check on the file, opened read-only; throws Failure unless it is ok.
void checkIntegrity(const QString& path);

// Forces the file's written data to the disk (a removable drive may cache it).
void flushToDisk(const QString& path);

} // namespace brevandia
