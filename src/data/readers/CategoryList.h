#pragma once

#include "data/values/Amount.h"
#include "data/tables/CategoryTable.h"

#include <QSqlDatabase>
#include <QStringList>
#include <optional>

namespace brevandia {

namespace CategoryList {

// The categories' descriptions in the order they were set up (by ID).
QStringList descriptions(const QSqlDatabase& db);

// The category of that description: the one stored exactly so, else the one of that text
// without blanks around it, else the one of the same form (descriptionKey: case aside).
// Nothing when none is. Throws Failure naming the categories when two or more are equally
// close (a register kept from before descriptions were kept apart), so that an item is never
// filed under one of them by chance; Failure too when the register cannot be read.
std::optional<Category> find(const QSqlDatabase& db, const QString& description);

// The amount an item of the category is proposed at: the annual expense spread over the
// months of the period.
Amount proposedAmount(Amount annual, int months);

} // namespace CategoryList

} // namespace brevandia
