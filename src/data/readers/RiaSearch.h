#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace brevandia {

// A RIA found by the quarterly window's search, with where it is filed.
struct FoundRia
{
    qint64 id = 0;     // IDria
    QString year;      // AnnoRIA
    int periodNumber = 0;
    QString number;    // NumRIA
    QString date;      // dd/mm/yyyy
    QString type;      // a type of intervention of its volunteers' rows
    QString place;     // the town, or the locality when no town was given
    QString volunteers; // the names of its volunteers, ", " between them
};

namespace RiaSearch {

// The most RIAs a search lists.
inline constexpr int kMostFound = 200;

// The RIAs of every period whose number, place (town or locality), type of intervention or
// volunteer holds the words typed, in their order (letters compared without regard to case),
// or whose date is the date typed (dd/mm/yyyy); latest first, at most kMostFound. Nothing for
// a text of blanks. Throws Failure.
QList<FoundRia> find(const QSqlDatabase& db, const QString& typed);

} // namespace RiaSearch

} // namespace brevandia
