#pragma once

#include "data/Amount.h"
#include "data/CategoryTable.h"

#include <QSqlDatabase>
#include <QStringList>
#include <optional>

namespace brevandia {

namespace CategoryList {

// The categories' descriptions in the order they were set up (by ID).
QStringList descriptions(const QSqlDatabase& db);

// The category of that description, compared trimmed and without regard to case; the last
// one read should there be several.
std::optional<Category> find(const QSqlDatabase& db, const QString& description);

// The amount an item of the category is proposed at: the annual expense spread over the
// months of the period.
Amount proposedAmount(Amount annual, int months);

} // namespace CategoryList

} // namespace brevandia
