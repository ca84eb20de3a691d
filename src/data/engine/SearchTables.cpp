/*
 * Keeps counted lists of searchable texts and volunteers' names in step with the detail and RIA
 * rows, through triggers built here as SQL for either engine. A changed row updates RicercaRIA,
 * whose added or removed rows update TestiRicerca, whose added or removed rows update
 * TrigrammiRicerca; NomiVolontari hangs directly on the detail rows. Counts let an entry stay
 * until the last row that holds it goes. A rebuild drops the triggers, fills the tables in bulk
 * along that same chain and only then creates the triggers again.
 */
#include "data/engine/SearchTables.h"

#include "data/engine/Dialect.h"
#include "data/engine/Sql.h"

namespace brevandia::SearchTables {

namespace {

// The detail columns a RIA is found by; its number comes from TabellaRIA.
const QStringList kDetailColumns{QStringLiteral("CognomeNome"),
                                 QStringLiteral("LuogoInterventoComune"),
                                 QStringLiteral("Localita"), QStringLiteral("Combo2")};

// As in schema.sql, for registers written before these tables.
const QStringList kTables{
    QStringLiteral("CREATE TABLE IF NOT EXISTS NomiVolontari (CognomeNome TEXT PRIMARY KEY, "
                   "Righe INTEGER NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS RicercaRIA (Testo TEXT NOT NULL, IDria INTEGER "
                   "NOT NULL, Righe INTEGER NOT NULL, PRIMARY KEY (Testo, IDria))"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS RicercaPerRIA ON RicercaRIA (IDria, Testo)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS TestiRicerca (Testo TEXT PRIMARY KEY, RIA INTEGER "
                   "NOT NULL)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS RIAPerData ON TabellaRIA (DataRIA, IDria)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS PosizioniTesto (Posizione INTEGER PRIMARY KEY)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS TrigrammiRicerca (Trigramma TEXT NOT NULL, Testo "
                   "TEXT NOT NULL, PRIMARY KEY (Trigramma, Testo)) WITHOUT ROWID"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS TestiLunghi ON TestiRicerca (length(lower(Testo)))")};

// The positions a text's trigrams start at, 1 to kPositions, as schema.sql writes them. A text
// longer than they reach has no trigrams: the search finds it by its length (TestiLunghi).
constexpr int kPositions = kLongestWithTrigrams - 2;
// Needs an empty PosizioniTesto: Posizione is the primary key and the insert has no conflict
// clause, so fillTrigrams deletes the old positions first.
const QString kFillPositions =
    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                   "INSERT INTO PosizioniTesto (Posizione) SELECT i FROM n")
        .arg(kPositions);

// The trigrams of `text` (an SQL expression) with lower-case ASCII letters, as `Trigramma`, one
// row each; none for a text longer than the positions reach.
QString trigramsOf(const QString& text)
{
    // 'Roma' has length 4, so positions 1 and 2 give 'rom' and 'oma'; a text under three
    // characters gives no row. DISTINCT matters for repeats: 'aaaa' yields 'aaa' once.
    return QStringLiteral("SELECT DISTINCT substr(lower(%1), CAST(p.Posizione AS INTEGER), 3) AS "
                          "Trigramma FROM PosizioniTesto p WHERE p.Posizione <= length(lower(%1)) "
                          "- 2 AND length(lower(%1)) <= %2")
        .arg(text)
        .arg(kLongestWithTrigrams);
}

// One text more for a RIA: `row` is NEW or OLD.
QString addText(const QString& text, const QString& ria)
{
    // A text met again in the same RIA raises Righe on its one row. That path is an update, which
    // no trigger on RicercaRIA follows, so TestiRicerca counts RIAs and not occurrences. The WHERE
    // also passes over a NULL text, since NULL <> '' is not true.
    return QStringLiteral("INSERT INTO RicercaRIA (Testo, IDria, Righe) SELECT %1, %2, 1 WHERE %1 "
                          "<> '' AND %2 IS NOT NULL ON CONFLICT (Testo, IDria) DO UPDATE SET "
                          "Righe = RicercaRIA.Righe + 1")
        .arg(text, ria);
}

// All the decrements come before the one delete, because a row may hold the same text in two
// columns: with Righe at 2, both updates bring it to 0 and the delete then removes it. A NULL or
// empty text matches no row, as addText stored none.
QStringList removeTexts(const QStringList& texts, const QString& ria)
{
    QStringList statements;
    for (const QString& text : texts)
        statements << QStringLiteral("UPDATE RicercaRIA SET Righe = Righe - 1 WHERE Testo = %1 AND "
                                     "IDria = %2")
                          .arg(text, ria);
    statements << QStringLiteral("DELETE FROM RicercaRIA WHERE IDria = %1 AND Testo IN (%2) AND "
                                 "Righe <= 0")
                      .arg(ria, texts.join(QStringLiteral(", ")));
    return statements;
}

QStringList qualified(const QString& row, const QStringList& columns)
{
    QStringList names;
    for (const QString& column : columns)
        names << row + QChar('.') + column;
    return names;
}

// A name enters two counts: RicercaRIA, for its RIA and only when the row has an IDria, and
// NomiVolontari, over the detail rows whatever their RIA.
QStringList addDetail(const QString& row)
{
    QStringList statements;
    for (const QString& text : qualified(row, kDetailColumns))
        statements << addText(text, row + QStringLiteral(".IDria"));
    statements << QStringLiteral("INSERT INTO NomiVolontari (CognomeNome, Righe) SELECT "
                                 "%1.CognomeNome, 1 WHERE %1.CognomeNome <> '' ON CONFLICT "
                                 "(CognomeNome) DO UPDATE SET Righe = NomiVolontari.Righe + 1")
                      .arg(row);
    return statements;
}

// Has to undo exactly what addDetail does, or the counts drift; both take their columns from
// kDetailColumns for that reason.
QStringList removeDetail(const QString& row)
{
    QStringList statements =
        removeTexts(qualified(row, kDetailColumns), row + QStringLiteral(".IDria"));
    statements << QStringLiteral("UPDATE NomiVolontari SET Righe = Righe - 1 WHERE CognomeNome = "
                                 "%1.CognomeNome")
                      .arg(row)
               << QStringLiteral("DELETE FROM NomiVolontari WHERE CognomeNome = %1.CognomeNome AND "
                                 "Righe <= 0")
                      .arg(row);
    return statements;
}

// The number shares RicercaRIA with the detail texts, so a number equal to a text in the same
// RIA's details adds to that row's Righe.
QStringList addRia(const QString& row)
{
    return {addText(row + QStringLiteral(".NumRIA"), row + QStringLiteral(".IDria"))};
}

QStringList removeRia(const QString& row)
{
    return removeTexts({row + QStringLiteral(".NumRIA")}, row + QStringLiteral(".IDria"));
}

// A text found in three RIAs is one row with RIA at 3. Only the first of them inserts the row and
// so sets off the trigrams' trigger; the others just update the count.
QStringList addSearchText(const QString& row)
{
    return {QStringLiteral("INSERT INTO TestiRicerca (Testo, RIA) VALUES (%1.Testo, 1) ON CONFLICT "
                           "(Testo) DO UPDATE SET RIA = TestiRicerca.RIA + 1")
                .arg(row)};
}

// The delete at zero is what fires the trigrams' removal, so it must follow the decrement.
QStringList removeSearchText(const QString& row)
{
    return {QStringLiteral("UPDATE TestiRicerca SET RIA = RIA - 1 WHERE Testo = %1.Testo").arg(row),
            QStringLiteral("DELETE FROM TestiRicerca WHERE Testo = %1.Testo AND RIA <= 0").arg(row)};
}

// A distinct text more or less: its trigrams follow. (The WHERE lets SQLite read ON CONFLICT as
// the insert's, not the select's.)
QStringList addTrigrams(const QString& row)
{
    return {QStringLiteral("INSERT INTO TrigrammiRicerca (Trigramma, Testo) SELECT g.Trigramma, "
                           "%1.Testo FROM (%2) g WHERE g.Trigramma IS NOT NULL ON CONFLICT "
                           "(Trigramma, Testo) DO NOTHING")
                .arg(row, trigramsOf(row + QStringLiteral(".Testo")))};
}

QStringList removeTrigrams(const QString& row)
{
    // The primary key begins with Trigramma, so naming the trigrams lets the delete use it, which
    // Testo alone could not. They are worked out again from the old text, so PosizioniTesto must
    // still hold the positions they were written with.
    return {QStringLiteral("DELETE FROM TrigrammiRicerca WHERE Testo = %1.Testo AND Trigramma IN "
                           "(%2)")
                .arg(row, trigramsOf(row + QStringLiteral(".Testo")))};
}

// A table whose rows the derived tables follow: its triggers' name, the columns whose change
// matters, and what a row added or removed does.
struct Followed
{
    QString table;
    // On PostgreSQL this is the trigger's name and, in lower case, its function's; on SQLite it is
    // the stem that Aggiunta, Tolta and Cambiata are added to.
    QString trigger;
    QString changedColumns; // empty: rows are only added and removed
    // Called with NEW to build the statements for a row coming in, as remove is with OLD for one
    // going out; body() adds the semicolons.
    QStringList (*add)(const QString& row);
    QStringList (*remove)(const QString& row);
};

const QList<Followed>& followed()
{
    // TestiRicerca has to stay last, since textsFollowed() takes the last entry as the one that
    // keeps the trigrams.
    static const QList<Followed> tables{
        {QStringLiteral("TabellaRIAdettagli"), QStringLiteral("RicercaDettaglio"),
         QStringLiteral("IDria, CognomeNome, LuogoInterventoComune, Localita, Combo2"), &addDetail,
         &removeDetail},
        {QStringLiteral("TabellaRIA"), QStringLiteral("RicercaNumero"),
         QStringLiteral("IDria, NumRIA"), &addRia, &removeRia},
        // A text held by a RIA more or less: the list of distinct texts follows.
        {QStringLiteral("RicercaRIA"), QStringLiteral("RicercaTesto"), QString(), &addSearchText,
         &removeSearchText},
        // A distinct text added or removed: its trigrams follow.
        {QStringLiteral("TestiRicerca"), QStringLiteral("RicercaTrigrammi"), QString(),
         &addTrigrams, &removeTrigrams}};
    return tables;
}

QString body(const QStringList& statements)
{
    return statements.join(QStringLiteral(";\n  ")) + QChar(';');
}

} // namespace

const QStringList& names()
{
    static const QStringList tables{QStringLiteral("NomiVolontari"), QStringLiteral("RicercaRIA"),
                                    QStringLiteral("TestiRicerca"),
                                    QStringLiteral("TrigrammiRicerca"),
                                    QStringLiteral("PosizioniTesto")};
    return tables;
}

namespace {

QStringList triggerStatementsOf(const Followed& table, RegisterEngine engine)
{
    QStringList statements;
    const QStringList add = table.add(QStringLiteral("NEW"));
    const QStringList remove = table.remove(QStringLiteral("OLD"));
    if (engine == RegisterEngine::PostgreSQL) {
        const QString function = table.trigger.toLower();
        // An UPDATE passes both tests, so the old row is taken out before the new one goes in. OR
        // REPLACE is needed because dropTriggersOf drops the trigger but leaves this function.
        // PostgreSQL ignores what an AFTER row trigger returns, hence NULL.
        statements << QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger "
                                     "LANGUAGE plpgsql AS $$\nBEGIN\n"
                                     "IF TG_OP <> 'INSERT' THEN\n  %2\nEND IF;\n"
                                     "IF TG_OP <> 'DELETE' THEN\n  %3\nEND IF;\n"
                                     "RETURN NULL;\nEND\n$$")
                          .arg(function, body(remove), body(add));
        const QString update = table.changedColumns.isEmpty()
                                   ? QString()
                                   : QStringLiteral(" OR UPDATE OF ") + table.changedColumns;
        statements << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT OR DELETE%2 ON %3 FOR "
                                     "EACH ROW EXECUTE FUNCTION %4()")
                          .arg(table.trigger, update, table.table, function);
        return statements;
    }
    // Without IF NOT EXISTS this fails on a trigger already there, so callers run dropTriggersOf
    // first.
    statements << QStringLiteral("CREATE TRIGGER %1Aggiunta AFTER INSERT ON %2 BEGIN\n  %3\nEND")
                      .arg(table.trigger, table.table, body(add));
    statements << QStringLiteral("CREATE TRIGGER %1Tolta AFTER DELETE ON %2 BEGIN\n  %3\nEND")
                      .arg(table.trigger, table.table, body(remove));
    // Fires when a listed column is named in the UPDATE, even if its value stays the same. All the
    // row's texts are removed and added again, so an unchanged text with Righe at 1 is deleted and
    // inserted anew, and the triggers further down run for it too.
    if (!table.changedColumns.isEmpty())
        statements << QStringLiteral("CREATE TRIGGER %1Cambiata AFTER UPDATE OF %2 ON %3 "
                                     "BEGIN\n  %4\n  %5\nEND")
                          .arg(table.trigger, table.changedColumns, table.table, body(remove),
                               body(add));
    return statements;
}

void dropTriggersOf(const QSqlDatabase& db, const Followed& table)
{
    if (Dialect::isPostgres(db)) {
        exec(db, QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(table.trigger, table.table));
        return;
    }
    // Cambiata is tried for each table, though those with no changedColumns never get one; IF
    // EXISTS passes over it.
    for (const QString& kind : {QStringLiteral("Aggiunta"), QStringLiteral("Tolta"),
                                QStringLiteral("Cambiata")})
        // main.: with a copy attached (a restore), its own triggers are not the ones meant.
        exec(db, QStringLiteral("DROP TRIGGER IF EXISTS main.%1%2").arg(table.trigger, kind));
}

void createTables(const QSqlDatabase& db)
{
    // Each index comes after its table in kTables. RIAPerData is on TabellaRIA, which is not
    // created here and must already exist.
    for (const QString& statement : kTables)
        exec(db, Dialect::schemaStatement(Dialect::engineOf(db), statement));
}

// The positions and the trigrams of every distinct text, from TestiRicerca as it stands.
void fillTrigrams(const QSqlDatabase& db)
{
    exec(db, QStringLiteral("DELETE FROM TrigrammiRicerca"));
    exec(db, QStringLiteral("DELETE FROM PosizioniTesto"));
    exec(db, kFillPositions);
    // Follows the same rule as trigramsOf, which the triggers use: if the two differed,
    // removeTrigrams would leave rows behind. The positions must be filled before this join, and
    // DISTINCT keeps a trigram repeated within a text from breaking the primary key.
    exec(db, QStringLiteral("INSERT INTO TrigrammiRicerca (Trigramma, Testo) SELECT DISTINCT "
                            "substr(lower(t.Testo), CAST(p.Posizione AS INTEGER), 3), t.Testo FROM "
                            "TestiRicerca t JOIN PosizioniTesto p ON p.Posizione <= "
                            "length(lower(t.Testo)) - 2 WHERE length(lower(t.Testo)) <= %1")
                 .arg(kLongestWithTrigrams));
}

const Followed& textsFollowed()
{
    return followed().last();
}

} // namespace

QStringList triggerStatements(RegisterEngine engine)
{
    QStringList statements;
    for (const Followed& table : followed())
        statements << triggerStatementsOf(table, engine);
    return statements;
}

void dropTriggers(const QSqlDatabase& db)
{
    for (const Followed& table : followed())
        dropTriggersOf(db, table);
}

void addTrigrams(const QSqlDatabase& db)
{
    // Renews only the last link of the chain: TestiRicerca is taken as already right, and the
    // triggers of the other tables stay as they are.
    dropTriggersOf(db, textsFollowed());
    createTables(db);
    fillTrigrams(db);
    for (const QString& statement : triggerStatementsOf(textsFollowed(), Dialect::engineOf(db)))
        exec(db, statement);
}

void rebuild(const QSqlDatabase& db)
{
    // Must come before the filling: with the triggers live, the insert into RicercaRIA would
    // already fill TestiRicerca, and the bulk insert there would then clash on its primary key. No
    // transaction is opened here; upgradeRegister runs this inside its own.
    dropTriggers(db);
    createTables(db);
    for (const QString& table : names())
        exec(db, QStringLiteral("DELETE FROM %1").arg(table));
    QStringList texts;
    for (const QString& column : kDetailColumns)
        texts << QStringLiteral("SELECT %1 AS Testo, IDria FROM TabellaRIAdettagli").arg(column);
    texts << QStringLiteral("SELECT NumRIA AS Testo, IDria FROM TabellaRIA");
    // UNION ALL keeps repeats, so COUNT(*) equals what addText would have reached one row at a
    // time: 'Roma' twice as LuogoInterventoComune and once as Localita in RIA 7 gives Righe 3.
    exec(db, QStringLiteral("INSERT INTO RicercaRIA (Testo, IDria, Righe) SELECT Testo, IDria, "
                            "COUNT(*) FROM (%1) t WHERE Testo <> '' AND IDria IS NOT NULL GROUP BY "
                            "Testo, IDria")
                 .arg(texts.join(QStringLiteral(" UNION ALL "))));
    // RicercaRIA now has one row for each text and RIA, so this counts RIAs, as addSearchText
    // does.
    exec(db, QStringLiteral("INSERT INTO TestiRicerca (Testo, RIA) SELECT Testo, COUNT(*) FROM "
                            "RicercaRIA GROUP BY Testo"));
    fillTrigrams(db);
    exec(db, QStringLiteral("INSERT INTO NomiVolontari (CognomeNome, Righe) SELECT CognomeNome, "
                            "COUNT(*) FROM TabellaRIAdettagli WHERE CognomeNome <> '' GROUP BY "
                            "CognomeNome"));
    // Created last, so that they start from counts that already match the rows; a later removal
    // can then bring a count down to exactly zero.
    for (const QString& statement : triggerStatements(Dialect::engineOf(db)))
        exec(db, statement);
}

} // namespace brevandia::SearchTables
