/*
 * Finds categories by their description and spreads an annual expense over a period, reading the
 * table afresh through loadCategories() at each lookup.
 */
#include "data/CategoryList.h"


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
    // As the user typed it: blanks around it and case aside.
    const QString wanted = description.trimmed();
    std::optional<Category> found;
    for (const Category& category : loadCategories(db))
        if (category.DescrizioneCategoria.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            found = category;
    return found;
}

Amount proposedAmount(Amount annual, int months)
{
    // Cents are rounded once, after the multiplication: 100,00 a year over 5 months is 41.666...,
    // proposed as 41,67.
    return Amount::fromDouble(annual.toDouble() / 12.0 * months);
}

} // namespace brevandia::CategoryList
