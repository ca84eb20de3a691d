#pragma once

#include "data/engine/RegisterAddress.h"

#include <QString>
#include <QStringList>

namespace brevandia {

// The triggers that make a table append-only (the register of volunteers, the journal): rows
// are added, never changed or deleted, also by SQL typed by hand; each refusal says `message`.
// The names are those registers already hold, so that a table's triggers can be dropped and
// made again by name.
struct AppendOnlyTriggers
{
    QString table;
    QString message;
    QString sqliteNoUpdate;     // SQLite: BEFORE UPDATE
    QString sqliteNoDelete;     // SQLite: BEFORE DELETE
    QString postgresFunction;   // PostgreSQL: the function that refuses
    QString postgresNoChange;   // PostgreSQL: BEFORE UPDATE OR DELETE, each row
    QString postgresNoTruncate; // PostgreSQL: BEFORE TRUNCATE
};

QStringList appendOnlyStatements(RegisterEngine engine, const AppendOnlyTriggers& triggers);

} // namespace brevandia
