#pragma once

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

namespace brevandia {

// The SQLite handle behind a Qt connection, for what Qt's driver does not offer (reading the
// register through SQLite's own descriptor, the online backup). Throws Failure, ending with
// `refused` ("la copia non si può fare"), when the connection is not an open SQLite one.
sqlite3* sqliteHandleOf(const QSqlDatabase& db, const QString& refused);

} // namespace brevandia
