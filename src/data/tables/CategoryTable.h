#pragma once

#include "data/values/Amount.h"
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

// The form two descriptions are compared in: blanks around them and case aside (accented
// capitals too). The quarterly window finds an item's category by its description, so two
// categories of one form would be one to the user and two to the register.
QString descriptionKey(const QString& description);

// A category as messages name it: ID 3 "Assicurazioni" (codice CodiceA8).
QString categoryLabel(const Category& category);

// Every category, in ascending ID order (the order they were added in). Throws Failure.
QList<Category> loadCategories(const QSqlDatabase& db);

// The category with that ID, or nothing. Throws Failure.
std::optional<Category> findCategory(const QSqlDatabase& db, qint64 id);

// Groups of categories (two or more each, by ID) whose descriptions are of one form, as a
// register written before descriptions were kept apart may hold. Throws Failure.
QList<QList<Category>> lookAlikeCategories(const QSqlDatabase& db);

// Throws RefusedInput, writing nothing, for an empty code or description, an annual expense
// that is not an amount, or a description of the same form as a category's other than
// `ownId` (0 for a new category), naming that category. Failure when the register cannot be
// read. The window asks its questions only about a category that passes.
void checkCategory(const QSqlDatabase& db, qint64 ownId, const CategoryTexts& texts);

// Adds a category, checked as checkCategory does, and returns its new ID; code and
// description are stored without blanks around them, an empty note as no value. Failure when
// the database refuses.
qint64 addCategory(const QSqlDatabase& db, const CategoryTexts& texts);

// What happens to the expense items filed under a category whose code changes.
enum class FiledItems {
    Keep,   // they keep the code they were filed under
    Refile, // those of the category's code and description move to the new code
};

// Rewrites the category with that ID, note included (an empty note is stored empty), checked
// and stored as addCategory does. Throws as addCategory does, and Failure when no category
// has that ID. Given the category as the window loaded it, Failure too when another computer
// changed or deleted it since. With FiledItems::Refile and a new code, the items that carry
// the category's stored code and description take the new code in the same transaction;
// returns how many did.
int modifyCategory(const QSqlDatabase& db, qint64 id, const CategoryTexts& texts,
                   const std::optional<Category>& loaded = std::nullopt,
                   FiledItems items = FiledItems::Keep);

// How many expense items of one period carry a code and description.
struct PeriodItems
{
    QString period; // "1 Trimestre 2026"
    int count = 0;
};

// The expense items (TabellaSpese) filed under exactly that code and description, counted
// by period, in period order: what FiledItems::Refile would move. Throws Failure.
QList<PeriodItems> itemsFiledUnder(const QSqlDatabase& db, const QString& code,
                                   const QString& description);

} // namespace brevandia
