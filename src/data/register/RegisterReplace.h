#pragma once

#include <QSqlDatabase>
#include <QString>

namespace brevandia {

// Puts every row of the register file `sourcePath` (a register of this schema version) in
// place of the rows of the register open on `db`, keys and key counters included, in one
// transaction: either all of the source is in, or the register is left as it was. Other
// connections to the register stay valid and see the new rows. Throws Failure.
void replaceRegisterRows(const QSqlDatabase& db, const QString& sourcePath);

// Failure, writing nothing, unless the register file `sourcePath` holds every table of the
// register open on `db` with the same columns: what replaceRegisterRows needs, checked before
// anything is written.
void requireReplaceable(const QSqlDatabase& db, const QString& sourcePath);

} // namespace brevandia
