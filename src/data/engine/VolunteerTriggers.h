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

} // namespace VolunteerTriggers

} // namespace brevandia
