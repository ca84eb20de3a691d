/*
 * Loads, checks, adds and modifies the expense categories, refusing a description that another
 * category already has once case and outer blanks are set aside. Typed texts first pass through
 * check, which trims and parses them; adding and modifying then open a transaction, compare the
 * description with the stored categories and write. Expense items are matched to a category by the
 * code and description they carry, not by its ID, so a changed code reaches them only when the
 * caller asks for it.
 */
#include "data/tables/CategoryTable.h"

#include "data/engine/Sql.h"
#include "data/values/StaleRow.h"

#include <QHash>
#include <QSqlQuery>

namespace brevandia {

namespace {

// The columns stand in the order categoryOf reads them. Callers append their own WHERE or ORDER
// BY, so the text must end at the table name.
const QString kSelectCategories =
    QStringLiteral("SELECT ID, CodiceCategoria, DescrizioneCategoria, SpeseAnnue, Note FROM "
                   "TabellaCategoriaSpesa");

Category categoryOf(const QSqlQuery& query)
{
    Category category;
    category.ID = query.value(0).toLongLong();
    category.CodiceCategoria = query.value(1).toString();
    category.DescrizioneCategoria = query.value(2).toString();
    // The column holds whole cents: 123450 is 1.234,50 euro. A NULL reads as 0.
    category.SpeseAnnue = Amount::fromCents(query.value(3).toLongLong());
    category.Note = query.value(4).toString();
    return category;
}

// What check hands on: code and description trimmed and not empty, and the amount parsed. The note
// is missing because no text in it is refused.
struct CheckedCategory
{
    QString code;
    QString description;
    Amount annualExpense;
};

// Tests the fields in order and throws at the first that fails, so a message speaks of one field.
// It needs no register, so callers run it before they open a transaction.
CheckedCategory check(const CategoryTexts& texts)
{
    if (texts.CodiceCategoria.trimmed().isEmpty())
        throw RefusedInput(QStringLiteral(
            "Il campo Codice/Categoria è vuoto: inserire il codice della categoria."));
    if (texts.DescrizioneCategoria.trimmed().isEmpty())
        throw RefusedInput(QStringLiteral("Il campo Descrizione categoria è vuoto: inserire la "
                                          "descrizione della categoria."));
    if (texts.SpeseAnnue.trimmed().isEmpty())
        throw RefusedInput(QStringLiteral("Il campo Spese annue è vuoto: inserire la spesa annua "
                                          "in euro, per esempio 1.234,50."));
    const std::optional<Amount> amount = Amount::parse(texts.SpeseAnnue);
    if (!amount)
        throw RefusedInput(QStringLiteral("Spese annue: \"%1\" non è un importo valido. Scrivere "
                                          "la spesa annua in euro, per esempio 1.234,50 o 1200.")
                               .arg(texts.SpeseAnnue.trimmed()));
    return {texts.CodiceCategoria.trimmed(), texts.DescrizioneCategoria.trimmed(), *amount};
}

// Refuses a description of the same form as that of a category other than `ownId`. The forms
// are compared here, not in SQL: the engines fold only ASCII capitals.
void refuseTakenDescription(const QSqlDatabase& db, const QString& description, qint64 ownId)
{
    const QString key = descriptionKey(description);
    for (const Category& other : loadCategories(db)) {
        // The category's own row is skipped, so it can be saved with its description unchanged or
        // changed only in case.
        if (other.ID == ownId || descriptionKey(other.DescrizioneCategoria) != key)
            continue;
        // The description arrives trimmed by check, so a stored one with blanks around it is not
        // equal here and gets the second message.
        const QString taken =
            other.DescrizioneCategoria == description
                ? QStringLiteral("La descrizione \"%1\" è già usata dalla categoria %2.")
                      .arg(description, categoryLabel(other))
                : QStringLiteral("La descrizione \"%1\" si distingue solo per maiuscole o spazi "
                                 "da quella della categoria %2.")
                      .arg(description, categoryLabel(other));
        throw RefusedInput(taken + QStringLiteral(" Ogni categoria deve avere una descrizione "
                                                  "diversa: nulla è stato registrato."));
    }
}

} // namespace

// Only outer blanks go: " Affitto" and "AFFITTO" both give "affitto", while two blanks between
// words still differ from one.
QString descriptionKey(const QString& description)
{
    return description.trimmed().toCaseFolded();
}

QString categoryLabel(const Category& category)
{
    // One arg call with all three texts fills the markers in a single pass, so a description that
    // itself contains "%3" is left as it is.
    return QStringLiteral("ID %1 \"%2\" (codice %3)")
        .arg(QString::number(category.ID), category.DescrizioneCategoria, category.CodiceCategoria);
}

// The ID order also decides which category a refusal names first and how lookAlikeCategories
// orders its groups.
QList<Category> loadCategories(const QSqlDatabase& db)
{
    QSqlQuery query = exec(db, kSelectCategories + QStringLiteral(" ORDER BY ID"));
    QList<Category> categories;
    while (query.next())
        categories << categoryOf(query);
    return categories;
}

std::optional<Category> findCategory(const QSqlDatabase& db, qint64 id)
{
    QSqlQuery query = exec(db, kSelectCategories + QStringLiteral(" WHERE ID = ?"), {id});
    if (!query.next())
        return std::nullopt;
    return categoryOf(query);
}

// Groups in one pass: groupOf maps each description key to the index of its group. Descriptions
// "Affitto", "Luce", "affitto" first give two groups, one with both rents and one with "Luce"
// alone, which is dropped at the end.
QList<QList<Category>> lookAlikeCategories(const QSqlDatabase& db)
{
    QHash<QString, qsizetype> groupOf;
    QList<QList<Category>> groups;
    for (const Category& category : loadCategories(db)) {
        const QString key = descriptionKey(category.DescrizioneCategoria);
        auto group = groupOf.constFind(key);
        if (group == groupOf.constEnd()) {
            // The size is taken before the append below, so it is the index the new group is about
            // to get. An index stays valid when the list grows and moves its elements, as a
            // pointer would not.
            group = groupOf.insert(key, groups.size());
            groups.append(QList<Category>());
        }
        groups[*group] << category;
    }
    // Single groups go only after the pass, since removing one earlier would shift the indexes
    // kept in groupOf.
    groups.removeIf([](const QList<Category>& group) { return group.size() < 2; });
    return groups;
}

// Passing here reserves nothing: another computer may take the description before the save, so
// addCategory and modifyCategory repeat both tests.
void checkCategory(const QSqlDatabase& db, qint64 ownId, const CategoryTexts& texts)
{
    refuseTakenDescription(db, check(texts).description, ownId);
}

qint64 addCategory(const QSqlDatabase& db, const CategoryTexts& texts)
{
    const CheckedCategory category = check(texts);
    // The search for a taken description runs in the same transaction as the insert that depends
    // on it.
    Transaction transaction(db);
    refuseTakenDescription(db, category.description, 0);
    // An empty note stays without a value.
    const QVariant note = texts.Note.isEmpty() ? QVariant() : QVariant(texts.Note);
    const qint64 id = insertReturningKey(
        db,
        QStringLiteral("INSERT INTO TabellaCategoriaSpesa (CodiceCategoria, "
                       "DescrizioneCategoria, SpeseAnnue, Note) VALUES (?, ?, ?, ?)"),
        QStringLiteral("ID"),
        {category.code, category.description, category.annualExpense.cents(), note});
    transaction.commit();
    return id;
}

int modifyCategory(const QSqlDatabase& db, qint64 id, const CategoryTexts& texts,
                   const std::optional<Category>& loaded, FiledItems items)
{
    const CheckedCategory category = check(texts);
    Transaction transaction(db);
    // Read before the update overwrites it: the old code and description are needed further down
    // to find the filed items.
    const std::optional<Category> stored = findCategory(db, id);
    requireAsLoaded(stored, loaded,
                    loaded ? QStringLiteral("la categoria \"%1\"").arg(loaded->DescrizioneCategoria)
                           : QString());
    refuseTakenDescription(db, category.description, id);
    // Unlike in addCategory, a null note becomes '' here and not NULL, so clearing the note
    // overwrites the old text.
    const QString note = texts.Note.isNull() ? QStringLiteral("") : texts.Note;
    const QSqlQuery query =
        exec(db,
             QStringLiteral("UPDATE TabellaCategoriaSpesa SET CodiceCategoria = ?, "
                            "DescrizioneCategoria = ?, SpeseAnnue = ?, Note = ? WHERE ID = ?"),
             {category.code, category.description, category.annualExpense.cents(), note, id});
    if (query.numRowsAffected() < 1)
        throw Failure(QStringLiteral("La categoria con ID %1 non esiste più nel registro: nulla "
                                     "è stato registrato.")
                          .arg(id));
    // Stays 0 when items are kept or the code is unchanged. When code A1 becomes B2, items with A1
    // and the stored description take B2; items with A1 and another description stay. Only the
    // code is rewritten in the items, not their description.
    int refiled = 0;
    // Items copy the code when they are filed: the statement finds them under that one.
    if (items == FiledItems::Refile && stored->CodiceCategoria != category.code)
        refiled = exec(db,
                       QStringLiteral("UPDATE TabellaSpese SET CodiceCategoria = ? WHERE "
                                      "CodiceCategoria = ? AND DescrizioneCategoria = ?"),
                       {category.code, stored->CodiceCategoria, stored->DescrizioneCategoria})
                      .numRowsAffected();
    transaction.commit();
    return refiled;
}

// The LEFT JOIN keeps items whose period has no row, with a NULL label. MAX is there because
// Periodo is not a grouping column, which PostgreSQL would refuse bare. The count relies on one
// period per year and number: a second matching row would count each item twice.
QList<PeriodItems> itemsFiledUnder(const QSqlDatabase& db, const QString& code,
                                   const QString& description)
{
    // Items are filed by their period's year and number, as the statement reads them.
    QSqlQuery query =
        exec(db,
             QStringLiteral("SELECT s.Anno, s.TrimID, MAX(p.Periodo), COUNT(*) FROM TabellaSpese s "
                            "LEFT JOIN TabellaRend p ON p.Anno = s.Anno AND p.TrimID = s.TrimID "
                            "WHERE s.CodiceCategoria = ? AND s.DescrizioneCategoria = ? "
                            "GROUP BY s.Anno, s.TrimID ORDER BY s.Anno, s.TrimID"),
             {code, description});
    QList<PeriodItems> periods;
    while (query.next()) {
        const QString year = query.value(0).toString();
        const QString label = query.value(2).toString();
        // A label "1 Trimestre" in 2026 gives "1 Trimestre 2026"; without a label, number 2 gives
        // "periodo 2 del 2026".
        periods << PeriodItems{
            label.isEmpty()
                ? QStringLiteral("periodo %1 del %2").arg(query.value(1).toString(), year)
                : label + QChar(' ') + year,
            query.value(3).toInt()};
    }
    return periods;
}

} // namespace brevandia
