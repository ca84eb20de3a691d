#pragma once

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QString>

// The writes of data/ that take several statements, driven through the public functions as
// the windows call them. Kept in this one file: when a signature changes, only this changes.
namespace killwrites {

// Periods of two years, each with RIAs (two detail rows each) and expense items.
void seed(const QSqlDatabase& db);

// One write picked at random: a period moved with its RIAs and items, a period deleted (and
// another made in its place), a RIA deleted (and another added), a RIA header rewritten, a
// category saved, the association saved, volunteers enrolled and corrected or their service
// ended. Returns what it did.
QString writeOnce(const QSqlDatabase& db, QRandomGenerator& random);

} // namespace killwrites
