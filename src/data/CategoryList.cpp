#include "data/CategoryList.h"

#include "data/Sql.h"

namespace brevandia::CategoryList {

QStringList descriptions(const QSqlDatabase& db)
{
    QStringList descriptions;
    QSqlQuery query = exec(
        db, QStringLiteral("SELECT DescrizioneCategoria FROM TabellaCategoriaSpesa ORDER BY ID"));
    while (query.next())
        descriptions << query.value(0).toString();
    return descriptions;
}

std::optional<Category> find(const QSqlDatabase& db, const QString& description)
{
    QSqlQuery query = exec(db,
                           QStringLiteral("SELECT CodiceCategoria, SpeseAnnue "
                                          "FROM TabellaCategoriaSpesa "
                                          "WHERE DescrizioneCategoria = ? ORDER BY ID"),
                           {description});
    std::optional<Category> found;
    while (query.next())
        found = Category{query.value(0).toString(),
                         Amount::fromCents(query.value(1).toLongLong())};
    return found;
}

Amount proposedAmount(Amount annual, int months)
{
    return Amount::fromDouble(annual.toDouble() / 12.0 * months);
}

} // namespace brevandia::CategoryList
