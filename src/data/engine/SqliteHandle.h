#pragma once

#include <QSqlDatabase>
#include <QString>

struct sqlite3;
struct sqlite3_file;

namespace brevandia {

// The SQLite handle behind a Qt connection, for what Qt's driver does not offer (reading the
// register through SQLite's own descriptor, the online backup). Throws Failure, ending with
// `refused` ("la copia non si può fare"), when the connection is not an open SQLite one.
sqlite3* sqliteHandleOf(const QSqlDatabase& db, const QString& refused);

// The file SQLite holds open for the main database of `db`, read and written through SQLite's
// own descriptor (never a second one, whose close would drop SQLite's locks); null when there
// is none.
sqlite3_file* sqliteFileOf(sqlite3* db);

} // namespace brevandia
