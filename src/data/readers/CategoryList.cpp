/*
 * Looks up expense categories by description and works out the amount proposed for a period. Each
 * lookup loads the categories again from the database, so nothing is cached and a renamed category
 * is seen at the next call.
 */
#include "data/readers/CategoryList.h"

#include <QStringList>
#include <functional>

namespace brevandia::CategoryList {

QStringList descriptions(const QSqlDatabase& db)
{
    QStringList descriptions;
    for (const Category& category : loadCategories(db))
        descriptions << category.DescrizioneCategoria;
    return descriptions;
}

std::optional<Category> find(const QSqlDatabase& db, const QString& description)
{
    const QList<Category> categories = loadCategories(db);
    const QString trimmed = description.trimmed();
    const QString key = descriptionKey(description);
    // From the closest likeness to the loosest: as picked from the list, as typed with blanks
    // around it, as typed in other capitals.
    const std::function<bool(const Category&)> likenesses[] = {
        [&](const Category& c) { return c.DescrizioneCategoria == description; },
        [&](const Category& c) { return c.DescrizioneCategoria.trimmed() == trimmed; },
        [&](const Category& c) { return descriptionKey(c.DescrizioneCategoria) == key; },
    };
    // A closer likeness with one match ends the search. With "Sede" and "SEDE" stored, "Sede"
    // matches exactly one, while "sede" matches none until case is set aside, then both, and
    // throws.
    for (const auto& alike : likenesses) {
        QList<Category> found;
        for (const Category& category : categories)
            if (alike(category))
                found << category;
        if (found.size() == 1)
            return found.first();
        if (found.size() > 1) {
            QStringList named;
            for (const Category& category : found)
                named << categoryLabel(category);
            // Both texts go into a single arg call, so a "%2" inside a description is not taken
            // for a placeholder.
            throw Failure(
                QStringLiteral("La descrizione \"%1\" corrisponde a più categorie, che si "
                               "distinguono solo per maiuscole o spazi: %2. Scegliere la "
                               "categoria dall'elenco, oppure rinominarne una in \"Impostazioni "
                               "spese annuali\" (da Anagrafica Associazioni e Impostazioni).")
                    .arg(trimmed, named.join(QStringLiteral(", "))));
        }
    }
    return std::nullopt;
}

// The twelfth is not rounded before multiplying: 100.00 over 3 months comes to about 25, where
// three times 8.33 would give 24.99.
Amount proposedAmount(Amount annual, int months)
{
    return Amount::fromDouble(annual.toDouble() / 12.0 * months);
}

} // namespace brevandia::CategoryList
