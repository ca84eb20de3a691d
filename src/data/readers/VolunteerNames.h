#pragma once

#include <QSqlDatabase>
#include <QStringList>

namespace brevandia {

namespace VolunteerNames {

// The volunteers' names on record, one entry a person: names that differ only in case or
// blanks are one, spelled as most rows spell it; accents are kept as stored. In alphabetical
// order. Throws Failure.
QStringList all(const QSqlDatabase& db);

// The entry of `names` that `typed` stands for (case and blanks aside); `typed` itself when
// none does.
QString spelledAsOnRecord(const QStringList& names, const QString& typed);

} // namespace VolunteerNames

} // namespace brevandia
