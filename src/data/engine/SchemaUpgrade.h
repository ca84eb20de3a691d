#pragma once

#include <QSqlDatabase>
#include <QString>

namespace brevandia {

// Brings a register written by an earlier version of the program to the current schema, in
// one transaction. Throws Failure, changing nothing, when the register holds what the new
// schema forbids (two periods of one year and number), naming the rows.
void upgradeRegister(const QSqlDatabase& db, int fromVersion, const QString& path);

} // namespace brevandia
