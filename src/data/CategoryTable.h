#pragma once

#include "data/Amount.h"
#include "platform/Failure.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace brevandia {

// One cost category of TabellaCategoriaSpesa with its budgeted annual expense.
struct Category
{
    qint64 ID = 0;
    QString CodiceCategoria;
    QString DescrizioneCategoria;
    Amount SpeseAnnue;
    QString Note; // empty when the column holds no value

    bool operator==(const Category&) const = default;
};

// A category as typed in the settings window, before it is checked and converted.
struct CategoryTexts
{
    QString CodiceCategoria;
    QString DescrizioneCategoria;
    QString SpeseAnnue; // Italian amount text: "1.234,50", "1200"
    QString Note;
};

// Input refused before anything is written; the description names the field.
class RefusedInput : public Failure
{
public:
    using Failure::Failure;
};

// Every category, in ascending ID order (the order they were added in). Throws Failure.
QList<Category> loadCategories(const QSqlDatabase& db);

// The category with that ID, or nothing. Throws Failure.
std::optional<Category> findCategory(const QSqlDatabase& db, qint64 id);

// Adds a category and returns its new ID; an empty note is stored as no value. Throws
// RefusedInput for an empty code or description, an annual expense that is not an amount, or
// a description another category already has (the quarterly window finds a category by its
// description); Failure when the database refuses.
qint64 addCategory(const QSqlDatabase& db, const CategoryTexts& texts);

// Rewrites the category with that ID, note included (an empty note is stored empty). Throws
// as addCategory does, and Failure when no category has that ID. Given the category as the
// window loaded it, Failure too when another computer changed or deleted it since.
void modifyCategory(const QSqlDatabase& db, qint64 id, const CategoryTexts& texts,
                    const std::optional<Category>& loaded = std::nullopt);

} // namespace brevandia
