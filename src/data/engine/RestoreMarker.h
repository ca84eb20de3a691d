#pragma once

#include "platform/Failure.h"

#include <QString>

namespace brevandia {

// The register's folder is on a file system that takes no lock on a file.
class NoMarkerLock final : public Failure
{
public:
    using Failure::Failure;
};

// A restore writes the copy's pages over the register without SQLite's journal: its way back
// is the register as it was, kept beside it (checked and on the drive) before any page moves.
// While the pages go in, this marker beside the register names that kept file and is held
// locked by the restoring program; a marker found unlocked means the restore was cut off
// (the program killed, the power gone) and the register may be half written.
class RestoreMarker
{
public:
    static QString pathFor(const QString& registerPath);

    // Writes the marker naming `keptPath` (a file in the register's folder), on the drive
    // before it returns, and holds it locked. Throws Failure; NoMarkerLock when the folder's
    // file system takes no lock (a restore there keeps SQLite's journal).
    RestoreMarker(const QString& registerPath, const QString& keptPath);
    // Lets the lock go; a marker not removed stays, for the next opening to finish.
    ~RestoreMarker();
    RestoreMarker(const RestoreMarker&) = delete;
    RestoreMarker& operator=(const RestoreMarker&) = delete;

    // The register is whole again: the marker goes (the folder flushed), then its lock.
    void remove();

private:
    QString path_;
    int descriptor_ = -1;
};

// Puts the kept register back over one that a cut-off restore may have left half written, if
// its marker is there and no running program holds it (one that does is waited for, as SQLite
// waits for a busy register); the marker then goes. Returns whether it put anything back.
// Throws Failure, naming the kept file, when the register cannot be made whole: the marker
// stays, so that no opening mistakes the register for a sound one.
bool finishInterruptedRestore(const QString& registerPath);

// Writes the pages of the register file `keptPath` over the register at `registerPath` through
// a connection of its own. Throws Failure.
void putKeptRegisterBack(const QString& registerPath, const QString& keptPath);

} // namespace brevandia
