#pragma once

#include "platform/AtomicWrite.h"

#include <QString>

class QSqlDatabase;

namespace brevandia {

// Writes a consistent copy of the register at `sourcePath` into the new file `targetPath`: the
// file's bytes, copied inside a read transaction, so that a copy taken while other connections
// or programs write holds only whole transactions. The bytes are read through the descriptor
// SQLite holds: the register is never opened a second time, whose close would drop SQLite's
// lock. Under the same lock the register must pass PRAGMA quick_check; the copy, flushed to
// the drive and read back from it (not from the memory cache), must hold the bytes copied. The copy has the
// register's permissions. It is written under a temporary name and renamed only once it passed:
// a failure, a full disk or a cut-off run never leaves a file at `targetPath`.
// FlushOnly leaves out the register's quick_check and the read-back: for the register as it was
// before a restore, kept byte for byte whatever it holds (a damaged register is what one
// restores over) and flushed to the drive, as much as SQLite asks of its own journal.
enum class SnapshotCheck { Register, FlushOnly };
void writeSnapshot(const QString& sourcePath, const QString& targetPath,
                   SnapshotCheck check = SnapshotCheck::Register);

// writeSnapshot(registerPath, targetPath, FlushOnly) through the register's open connection
// `db`, outside any transaction, rather than through a connection of its own, whose opening
// would parse the whole schema once more.
void keepRegister(const QSqlDatabase& db, const QString& registerPath, const QString& targetPath);

// Runs PRAGMA integrity_check on the file, opened read-only; throws Failure unless it is ok.
void checkIntegrity(const QString& path);

// Runs PRAGMA quick_check (the structure of every page, without comparing indexes with their
// tables) on the file, opened read-only; throws Failure unless it is ok.
void quickCheck(const QString& path);

} // namespace brevandia
