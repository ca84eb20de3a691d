#pragma once

#include "platform/Failure.h"

#include <QLockFile>
#include <QString>
#include <memory>

namespace brevandia {

// The register is held by another Brevandia on this very computer (a second start).
class HeldOnThisComputer final : public Failure
{
public:
    using Failure::Failure;
};

// One program at a time on a register: a lock file beside it, held while the program runs.
// A lock left by a program that crashed on this computer is taken over; one held on another
// computer is named.
class RegisterLock
{
public:
    // Takes the register; HeldOnThisComputer when a running program of this computer has it,
    // Failure naming the computer that has it open otherwise. A folder where no
    // lock file can be written is no reason to refuse: nothing is taken then.
    static std::unique_ptr<RegisterLock> take(const QString& registerPath);

    static QString lockPath(const QString& registerPath);

    // True when the register's lock is this very program's (taken at its start).
    static bool heldByThisProgram(const QString& registerPath);

    ~RegisterLock();
    RegisterLock(const RegisterLock&) = delete;
    RegisterLock& operator=(const RegisterLock&) = delete;

private:
    explicit RegisterLock(const QString& path) : path_(path), file_(path) {}

    QString path_;
    QLockFile file_;
};

} // namespace brevandia
