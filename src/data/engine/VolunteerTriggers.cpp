/*
 * Builds and runs the SQL around TabellaVolontari: triggers that refuse changes to its entries,
 * and a trigger that keeps each person's latest entry in VolontariAttuali. The upsert run by that
 * trigger and the bulk fill in rebuildCurrent() share one column list and one set of value
 * expressions, so both ways of filling the table give the same rows. The SQL branches by engine
 * where trigger syntax differs.
 */
#include "data/engine/VolunteerTriggers.h"

#include "data/engine/AppendOnly.h"
#include "data/engine/Dialect.h"
#include "data/engine/Sql.h"

#include <QRegularExpression>

namespace brevandia::VolunteerTriggers {

namespace {

const QString kFunction = QStringLiteral("volontari_solo_aggiunte");
const QString kCurrentFunction = QStringLiteral("volontari_attuali_dopo_voce");

// The order here must match the expressions of currentValues(), since the INSERT statements pair
// the two by position.
const QString& currentColumns()
{
    static const QString columns = QStringLiteral(
        "IDvolontario, UltimaVoce, ChiaveNome, Occasionale, Cessato, OrdineCognome, OrdineNome");
    return columns;
}

// The values of VolontariAttuali's columns for the entry `v`.
QString currentValues(const QString& v)
{
    // For Cognome "De Rossi" and Nome "Anna" with no DataFine, ChiaveNome is "derossianna",
    // Cessato 0, OrdineCognome "de rossi" and OrdineNome "anna": the sort columns keep their
    // blanks, the key does not.
    return QStringLiteral("%1.IDvolontario, %1.ID, %2, %1.Occasionale, CASE WHEN %1.DataFine IS "
                          "NULL THEN 0 ELSE 1 END, lower(%1.Cognome), lower(%1.Nome)")
        .arg(v, nameKeyExpression(v + QStringLiteral(".Cognome || ") + v + QStringLiteral(".Nome")));
}

// The person's row in VolontariAttuali set to the entry just written, unless a later entry of
// theirs is there already (entries copied out of order).
QString currentUpsert()
{
    // The closing WHERE makes the result independent of arrival order: with UltimaVoce 7 in place,
    // entry 5 of the same person changes nothing, while entry 9 replaces the row.
    return QStringLiteral("INSERT INTO VolontariAttuali (%1) VALUES (%2) "
                          "ON CONFLICT (IDvolontario) DO UPDATE SET UltimaVoce = "
                          "excluded.UltimaVoce, ChiaveNome = excluded.ChiaveNome, Occasionale = "
                          "excluded.Occasionale, Cessato = excluded.Cessato, OrdineCognome = "
                          "excluded.OrdineCognome, OrdineNome = excluded.OrdineNome "
                          "WHERE excluded.UltimaVoce > VolontariAttuali.UltimaVoce;")
        .arg(currentColumns(), currentValues(QStringLiteral("NEW")));
}
} // namespace

QString refusal()
{
    return QStringLiteral("Le voci del registro dei volontari non si modificano e non si "
                          "eliminano: una correzione o una cessazione si registra come nuova voce.");
}

QStringList statements(RegisterEngine engine)
{
    return appendOnlyStatements(
        engine, {QStringLiteral("TabellaVolontari"), refusal(),
                 QStringLiteral("VolontariNonModificabili"), QStringLiteral("VolontariNonEliminabili"),
                 kFunction, QStringLiteral("VolontariSoloAggiunte"),
                 QStringLiteral("VolontariNonSvuotabili")});
}

void drop(const QSqlDatabase& db)
{
    // PostgreSQL triggers belong to a table, so DROP has to name it. The trigger's function is
    // left in place.
    if (Dialect::isPostgres(db)) {
        exec(db, QStringLiteral("DROP TRIGGER IF EXISTS VolontariSoloAggiunte ON TabellaVolontari"));
        exec(db, QStringLiteral("DROP TRIGGER IF EXISTS VolontariNonSvuotabili ON TabellaVolontari"));
        return;
    }
    exec(db, QStringLiteral("DROP TRIGGER IF EXISTS main.VolontariNonModificabili"));
    exec(db, QStringLiteral("DROP TRIGGER IF EXISTS main.VolontariNonEliminabili"));
}

const QString& currentTable()
{
    static const QString name = QStringLiteral("VolontariAttuali");
    return name;
}

QString nameKeyExpression(const QString& cognomeNome)
{
    // The argument is pasted in as SQL, not bound as a value, so it must be an expression such as
    // a column name. The space character is the one blank removed; a tab stays in the key.
    return QStringLiteral("lower(replace(%1, ' ', ''))").arg(cognomeNome);
}

QStringList currentStatements(RegisterEngine engine)
{
    // PostgreSQL triggers call a function, which therefore has to be created first. Its RETURN
    // NULL does not cancel the entry, because the result of an AFTER row trigger is ignored.
    // SQLite holds the same upsert in the trigger body.
    if (engine == RegisterEngine::PostgreSQL)
        return {QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql "
                               "AS $$\nBEGIN\n  %2\n  RETURN NULL;\nEND\n$$")
                    .arg(kCurrentFunction, currentUpsert()),
                QStringLiteral("CREATE TRIGGER VolontariAttualiDopoVoce AFTER INSERT ON "
                               "TabellaVolontari FOR EACH ROW EXECUTE FUNCTION %1()")
                    .arg(kCurrentFunction)};
    return {QStringLiteral("CREATE TRIGGER VolontariAttualiDopoVoce AFTER INSERT ON "
                           "TabellaVolontari BEGIN %1 END")
                .arg(currentUpsert())};
}

void rebuildCurrent(const QSqlDatabase& db)
{
    const RegisterEngine engine = Dialect::engineOf(db);
    static const QRegularExpression create(QStringLiteral("\\bCREATE (TABLE|INDEX) "));
    // The table and index definitions are picked out of the full schema, so they are not written
    // twice. Trigger and function statements also contain the name and are skipped here; the
    // trigger is made again at the end.
    for (QString statement : Dialect::schemaStatements(engine)) {
        if (!statement.contains(QStringLiteral(" VolontariAttuali")) ||
            statement.contains(QStringLiteral("TRIGGER")) ||
            statement.contains(QStringLiteral("FUNCTION")))
            continue;
        statement.replace(create, QStringLiteral("CREATE \\1 IF NOT EXISTS "));
        exec(db, statement);
    }
    // The trigger is dropped first because currentStatements() creates it without IF NOT EXISTS
    // and would fail on an existing one.
    if (engine == RegisterEngine::PostgreSQL)
        exec(db, QStringLiteral("DROP TRIGGER IF EXISTS VolontariAttualiDopoVoce ON TabellaVolontari"));
    else
        exec(db, QStringLiteral("DROP TRIGGER IF EXISTS main.VolontariAttualiDopoVoce"));
    exec(db, QStringLiteral("DELETE FROM VolontariAttuali"));
    // The highest ID of each person is the latest entry: with entries 3 and 8 for one person and 5
    // for another, rows 8 and 5 are taken.
    exec(db, QStringLiteral("INSERT INTO VolontariAttuali (%1) SELECT %2 FROM TabellaVolontari v "
                            "WHERE v.ID IN (SELECT MAX(ID) FROM TabellaVolontari GROUP BY "
                            "IDvolontario)")
                 .arg(currentColumns(), currentValues(QStringLiteral("v"))));
    for (const QString& statement : currentStatements(engine))
        exec(db, statement);
}

} // namespace brevandia::VolunteerTriggers
