#pragma once

#include "data/engine/RegisterAddress.h"

#include <QSqlDatabase>
#include <QStringList>

namespace brevandia {

// The tables the search and the names' list read instead of every volunteers' row: the texts a
// RIA can be found by (its number; its volunteers, towns, localities and types), each RIA that
// holds each of them, each distinct text's trigrams, and the volunteers' names with how many
// rows spell them so. Triggers keep
// them in step with every write of TabellaRIA and TabellaRIAdettagli.
namespace SearchTables {

// The longest distinct text (in characters, lowered) whose trigrams TrigrammiRicerca keeps; a
// longer one has none, and is found by its length.
inline constexpr int kLongestWithTrigrams = 252;

// The tables (also in schema.sql) that whole-register copies leave out: they follow the rows.
const QStringList& names();

// The statements that create the triggers, for a register of `engine` whose tables exist.
QStringList triggerStatements(RegisterEngine engine);

// Fills the tables again from the register's rows, triggers dropped meanwhile and created again
// (rows written in bulk: far faster than a trigger a row). Creates what is missing. Inside the
// caller's transaction.
void rebuild(const QSqlDatabase& db);

// Creates the trigrams of the distinct texts and fills them from those on record, with their
// triggers: a register whose other search tables stand. Inside the caller's transaction.
void addTrigrams(const QSqlDatabase& db);

// Drops the triggers, for a bulk write followed by rebuild().
void dropTriggers(const QSqlDatabase& db);

} // namespace SearchTables

} // namespace brevandia
