#pragma once

#include <QSqlDatabase>
#include <QStringList>

namespace brevandia {

// What the program's own writes keep true of a register, whenever they are cut off: SQLite's
// integrity check; no detail row of a missing RIA; one header in all rows of a RIA; one period
// per year and number; every RIA and expense item filed under an existing period, items naming
// that period's identifier and RIA detail rows too; no two categories whose descriptions
// differ only by case or blanks around them; every detail row's person in the register of
// volunteers, and that register's chain sound. Returns one line per problem found (empty
// when there is none). Throws Failure when the register cannot be read.
QStringList registerProblems(const QSqlDatabase& db);

} // namespace brevandia
