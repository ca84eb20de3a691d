#pragma once

#include <QString>

namespace brevandia {

// Writes a consistent copy of the register at `sourcePath` into the new file `targetPath`: the
// file's bytes, copied inside a read transaction, so that a copy taken while other connections
// write holds only whole transactions. Under the same lock the register's bytes must pass PRAGMA
// quick_check and the copy, flushed to disk and read back, must equal them. The copy has the
// register's permissions. Throws Failure and leaves no file at `targetPath` when
// any step fails.
void writeSnapshot(const QString& sourcePath, const QString& targetPath);

// Runs PRAGMA integrity_check on the file, opened read-only; throws Failure unless it is ok.
void checkIntegrity(const QString& path);

// Runs PRAGMA quick_check (the structure of every page, without comparing indexes with their
// tables) on the file, opened read-only; throws Failure unless it is ok.
void quickCheck(const QString& path);

// Forces the file's written data to the disk (a removable drive may cache it).
void flushToDisk(const QString& path);

} // namespace brevandia
