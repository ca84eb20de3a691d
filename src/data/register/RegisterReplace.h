#pragma once

#include <QSqlDatabase>
#include <QString>

namespace brevandia {

// Puts the register file `sourcePath` (a sound register, of this or an earlier schema) in place of
// the SQLite register open on `db`, page by page through SQLite's backup, in one transaction of
// that connection: either all of the source is in, or the register is left as it was. A source
// of an earlier schema version is then brought up to date, as opening does. Other connections
// to the register stay valid and see the new rows. Throws Failure.
void replaceRegisterPages(const QSqlDatabase& db, const QString& sourcePath);

// Writes into the journal that the register was restored from the copy `copyPath`, the register
// as it was kept at `keptPath` (its journal with it). The restored journal goes on from the
// copy's last row. Throws Failure.
void journalRestore(const QSqlDatabase& db, const QString& copyPath, const QString& keptPath);

// Runs PRAGMA quick_check on the register open on `db`; throws Failure unless it is ok.
void requireSoundPages(const QSqlDatabase& db);

// Failure, writing nothing, unless the register file `sourcePath` holds every table of the
// register open on `db` with the same columns: a copy the register can be restored from,
// checked before anything is written.
void requireReplaceable(const QSqlDatabase& db, const QString& sourcePath);

} // namespace brevandia
