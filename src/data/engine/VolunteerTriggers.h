#pragma once

#include "data/engine/RegisterAddress.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace brevandia {

// The register of volunteers keeps its entries unaltered: the database itself refuses to update
// or delete one, whoever writes (the program, another tool, SQL typed by hand).
namespace VolunteerTriggers {

// What the refusal says.
QString refusal();

// The statements that create the triggers, for a register of `engine` whose TabellaVolontari
// exists.
QStringList statements(RegisterEngine engine);

// Drops them (a test that alters an entry by hand, as a tamperer would).
void drop(const QSqlDatabase& db);

// VolontariAttuali, each person's latest entry: kept by a trigger after every entry written,
// left out of whole-register copies (it follows the entries) and filled again after them.
const QString& currentTable();

// The folded key of a surname and name as the register stores it, in the engine's SQL, of the
// text expression `cognomeNome`: the blanks taken out, the letters made small by lower().
QString nameKeyExpression(const QString& cognomeNome);

// The statements that create the trigger keeping VolontariAttuali, for a register of `engine`
// whose TabellaVolontari and VolontariAttuali exist.
QStringList currentStatements(RegisterEngine engine);

// Fills VolontariAttuali again from the entries, creating the table, its index and its trigger
// when missing. Inside the caller's transaction.
void rebuildCurrent(const QSqlDatabase& db);

} // namespace VolunteerTriggers

} // namespace brevandia
