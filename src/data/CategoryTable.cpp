/*
 * Reads and writes the rows of TabellaCategoriaSpesa, turning typed texts into checked values on
 * the way in and stored cents into Amount on the way out. Both writes follow one path: check()
 * refuses bad input before a transaction opens, then the duplicate test and the write run inside
 * the same transaction. The commit is the last database step, so a refusal on the way never
 * reaches it.
 */
#include "data/CategoryTable.h"

#include "data/Sql.h"
#include "data/StaleRow.h"

#include <QSqlQuery>

namespace brevandia {

namespace {

// Reads the columns by position, so each SELECT that feeds it must list ID, code, description,
// annual expense and note in this order.
Category categoryOf(const QSqlQuery& query)
{
    Category category;
    category.ID = query.value(0).toLongLong();
    category.CodiceCategoria = query.value(1).toString();
    category.DescrizioneCategoria = query.value(2).toString();
    // The column holds whole cents: 123450 is 1.234,50.
    category.SpeseAnnue = Amount::fromCents(query.value(3).toLongLong());
    category.Note = query.value(4).toString();
    return category;
}

// What check() lets through. The note has no rule to pass, so it is absent here and the writers
// take it from the typed texts.
struct CheckedCategory
{
    QString code;
    QString description;
    Amount annualExpense;
};

// Stops at the first field that fails, in the order code, description, expense, so the user reads
// about one field at a time. It needs no database.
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
    // An empty field was refused above with its own message; what fails here is text such as
    // "12.5", because a point may only separate groups of three digits.
    const std::optional<Amount> amount = Amount::parse(texts.SpeseAnnue);
    if (!amount)
        throw RefusedInput(QStringLiteral("Spese annue: \"%1\" non è un importo valido. Scrivere "
                                          "la spesa annua in euro, per esempio 1.234,50 o 1200.")
                               .arg(texts.SpeseAnnue.trimmed()));
    // The texts go on as typed, since trimming served only the test for emptiness.
    // CategoryList::find() trims both sides when it compares.
    return {texts.CodiceCategoria, texts.DescrizioneCategoria, *amount};
}

// Refuses a description that a category other than `ownId` already has.
void refuseTakenDescription(const QSqlDatabase& db, const QString& description, qint64 ownId)
{
    // Leaving out the row's own ID lets a category be saved again with its description unchanged.
    // A category being added has no ID yet, and its caller passes 0.
    QSqlQuery other = exec(db,
                           QStringLiteral("SELECT ID, CodiceCategoria FROM TabellaCategoriaSpesa "
                                          "WHERE DescrizioneCategoria = ? AND ID <> ?"),
                           {description, ownId});
    if (other.next())
        throw RefusedInput(
            QStringLiteral("La descrizione \"%1\" è già usata dalla categoria con ID %2 (codice "
                           "%3). Ogni categoria deve avere una descrizione diversa: nulla è "
                           "stato registrato.")
                .arg(description, other.value(0).toString(), other.value(1).toString()));
}

} // namespace

QList<Category> loadCategories(const QSqlDatabase& db)
{
    QSqlQuery query =
        exec(db, QStringLiteral("SELECT ID, CodiceCategoria, DescrizioneCategoria, SpeseAnnue, "
                                "Note FROM TabellaCategoriaSpesa ORDER BY ID"));
    QList<Category> categories;
    while (query.next())
        categories << categoryOf(query);
    return categories;
}

std::optional<Category> findCategory(const QSqlDatabase& db, qint64 id)
{
    QSqlQuery query =
        exec(db,
             QStringLiteral("SELECT ID, CodiceCategoria, DescrizioneCategoria, SpeseAnnue, Note "
                            "FROM TabellaCategoriaSpesa WHERE ID = ?"),
             {id});
    if (!query.next())
        return std::nullopt;
    return categoryOf(query);
}

qint64 addCategory(const QSqlDatabase& db, const CategoryTexts& texts)
{
    const CheckedCategory category = check(texts);
    Transaction transaction(db);
    // Runs before the insert, so the user gets a message naming the category that holds the
    // description.
    refuseTakenDescription(db, category.description, 0);
    // An empty note stays without a value.
    const QVariant note = texts.Note.isEmpty() ? QVariant() : QVariant(texts.Note);
    const qint64 id = insertReturningKey(
        db,
        QStringLiteral("INSERT INTO TabellaCategoriaSpesa (CodiceCategoria, "
                       "DescrizioneCategoria, SpeseAnnue, Note) VALUES (?, ?, ?, ?)"),
        QStringLiteral("ID"), {category.code, category.description, category.annualExpense.cents(), note});
    transaction.commit();
    return id;
}

void modifyCategory(const QSqlDatabase& db, qint64 id, const CategoryTexts& texts,
                    const std::optional<Category>& loaded)
{
    const CheckedCategory category = check(texts);
    Transaction transaction(db);
    // The row is read again inside the transaction, so the comparison is with what the register
    // holds now and not with what the window showed. Without a loaded category there is no
    // description to quote, hence the empty name.
    requireAsLoaded(findCategory(db, id), loaded,
                    loaded ? QStringLiteral("la categoria \"%1\"").arg(loaded->DescrizioneCategoria)
                           : QString());
    refuseTakenDescription(db, category.description, id);
    // Qt binds a null QString as NULL, so a null note is replaced by an empty, non-null one to be
    // stored as empty text. addCategory() does the opposite and stores an empty note as NULL.
    const QString note = texts.Note.isNull() ? QStringLiteral("") : texts.Note;
    const QSqlQuery query =
        exec(db,
             QStringLiteral("UPDATE TabellaCategoriaSpesa SET CodiceCategoria = ?, "
                            "DescrizioneCategoria = ?, SpeseAnnue = ?, Note = ? WHERE ID = ?"),
             {category.code, category.description, category.annualExpense.cents(), note, id});
    // An UPDATE that matches no row is no error to the database; only the count of affected rows
    // tells that the ID is gone.
    if (query.numRowsAffected() < 1)
        throw Failure(QStringLiteral("La categoria con ID %1 non esiste più nel registro: nulla "
                                     "è stato registrato.")
                          .arg(id));
    transaction.commit();
}

} // namespace brevandia
