#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace brevandia {

// Where the journal of changes stops being what its triggers wrote: the first row whose hash is
// not the one its values and the row before give, that does not follow the row before, or that
// is missing from the sequence.
struct JournalBreak
{
    qint64 id = 0;       // the journal row
    QString description; // in Italian, naming the row
};

// Reads the whole journal in order (one committed state of it) and checks every row's hash
// again. Nothing when the chain holds.
std::optional<JournalBreak> firstJournalBreak(const QSqlDatabase& db);

// How many rows the journal holds.
qint64 journalRowCount(const QSqlDatabase& db);

} // namespace brevandia
