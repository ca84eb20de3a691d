#pragma once

#include <QString>

namespace brevandia {

// The SQLite URI of a file, opened with the URI flag. mode=ro: SQLite writes nothing to the file
// or beside it (no journal, no lock file); for a copy that is only read.
QString readOnlyUri(const QString& path);

// mode=rw: SQLite refuses to create a missing file rather than make an empty one.
QString readWriteUri(const QString& path);

} // namespace brevandia
