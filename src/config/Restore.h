#pragma once

#include "config/Backup.h"

#include <QDate>
#include <QString>

namespace brevandia {

// What a restore did, for the message that reports it.
struct RestoreOutcome
{
    QString copyPath;       // the copy the register was restored from
    QString keptPath;       // the register as it was before, kept beside it
    int picturesAdded = 0;  // pictures of the copy that the pictures folder lacked
};

// "registro prima del ripristino DD-MM-YYYY.sqlite" beside the register, with " (2)", " (3)"...
// when a file of that name is there already.
QString keptRegisterPath(const QString& registerPath, QDate day);

// Throws Failure saying how a register on a server gets a copy back: restore is for a register
// in a file.
void requireRegisterFile(const BackupSource& target);

// Restores the register `target.databasePath` from the backup copy `copyPath`. The copy must be
// a sound register (quick_check) of a version this program reads; it is read where it is,
// read-only through SQLite, so the backup itself is never written (a copy of an earlier
// version is brought up to date in a private copy beside the register). The register as it
// is now is kept under keptRegisterPath() while the copy is checked; then its pages are
// replaced by the copy's in one transaction, and the register must read as the copy after
// (failing that, the kept register is put back). Pictures of the copy's "images" folder that
// the pictures folder lacks are added; none is overwritten. The caller holds the register
// (its lock) and has closed every window that shows its rows. Throws Failure, leaving the
// register as it was.
RestoreOutcome restoreRegister(const QString& copyPath, const BackupSource& target, QDate day);

} // namespace brevandia
