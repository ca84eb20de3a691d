#pragma once

#include <QString>

namespace brevandia {

// Writes a new, empty register at `path`: every table, the association row with ID 1, the
// view StampaRendiconto and the indexes. Refuses to overwrite an existing file; throws
// Failure, leaving no partial file behind.
void createRegister(const QString& path);

} // namespace brevandia
