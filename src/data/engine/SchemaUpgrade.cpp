#include "data/engine/SchemaUpgrade.h"

#include "data/engine/Dialect.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/JournalTables.h"
#include "data/engine/SearchTables.h"
#include "data/engine/Sql.h"
#include "data/engine/VolunteerTriggers.h"
#include "platform/Failure.h"

#include <QRegularExpression>
#include <QStringList>

namespace brevandia {

namespace {

// Version 2: a period is unique by year and number. Earlier versions checked the label only,
// so "1 trim." could stand beside "1 Trimestre" and share its RIAs and items.
void toVersion2(const QSqlDatabase& db, const QString& path)
{
    QSqlQuery twins = exec(db, QStringLiteral(
                                   "SELECT a.RendID, a.Anno, a.Periodo, b.RendID, b.Periodo "
                                   "FROM TabellaRend a JOIN TabellaRend b "
                                   "ON a.Anno = b.Anno AND a.TrimID = b.TrimID AND a.RendID < b.RendID "
                                   "ORDER BY a.RendID, b.RendID"));
    QStringList pairs;
    while (twins.next())
        pairs << QStringLiteral("anno %1: \"%2\" (Index %3) e \"%4\" (Index %5)")
                     .arg(twins.value(1).toString(), twins.value(2).toString(),
                          twins.value(0).toString(), twins.value(4).toString(),
                          twins.value(3).toString());
    if (!pairs.isEmpty())
        throw Failure(QStringLiteral("Il registro %1 contiene periodi dello stesso anno e numero, "
                                     "che si dividerebbero le stesse RIA e voci di spesa:\n%2\n"
                                     "Il registro non è stato modificato. Prima di usarlo con "
                                     "questa versione del programma occorre unire o eliminare "
                                     "uno dei due periodi di ogni coppia.")
                          .arg(path, pairs.join(QChar('\n'))));
    exec(db, QStringLiteral("CREATE UNIQUE INDEX PeriodoPerAnnoENumero ON TabellaRend (Anno, TrimID)"));
}

// Version 3: the indexes of the yearly summaries and of the volunteers' names. A register that
// came through version 1 may hold them already.
void toVersion3(const QSqlDatabase& db)
{
    exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS DettagliPerPeriodoENome ON "
                            "TabellaRIAdettagli (TrimID, CognomeNome, TotaleOre, IDria, Rimborso)"));
    exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS DettagliPerPeriodoETipo ON "
                            "TabellaRIAdettagli (TrimID, Combo2, TotaleOre, IDria, Rimborso)"));
    exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS DettagliPerNome ON TabellaRIAdettagli "
                            "(CognomeNome)"));
}

// Version 4: the tables the search and the names' list read, filled from the rows on record,
// and their triggers.
void toVersion4(const QSqlDatabase& db)
{
    SearchTables::rebuild(db);
}

// Version 5: the register of volunteers, its triggers, and the detail rows' key of the person
// they name (empty on every row written before). Its statements come from the one schema; a
// register marked older than it is may hold some of them already.
void toVersion5(const QSqlDatabase& db)
{
    static const QRegularExpression volunteers(
        QStringLiteral("\\b(TABLE|ON) TabellaVolontari\\b|\\bINDEX DettagliPerVolontario\\b"));
    static const QRegularExpression create(QStringLiteral("\\bCREATE (TABLE|INDEX) "));
    const RegisterEngine engine = Dialect::engineOf(db);
    if (!Dialect::hasColumn(db, QStringLiteral("TabellaRIAdettagli"), QStringLiteral("IDvolontario")))
        exec(db, QStringLiteral("ALTER TABLE TabellaRIAdettagli ADD COLUMN IDvolontario %1")
                     .arg(engine == RegisterEngine::PostgreSQL ? QStringLiteral("BIGINT")
                                                               : QStringLiteral("INTEGER")));
    for (QString statement : Dialect::schemaStatements(engine)) {
        if (!statement.contains(volunteers) || statement.contains(QStringLiteral("TRIGGER")))
            continue;
        statement.replace(create, QStringLiteral("CREATE \\1 IF NOT EXISTS "));
        exec(db, statement);
    }
    VolunteerTriggers::drop(db);
    for (const QString& statement : VolunteerTriggers::statements(engine))
        exec(db, statement);
    // The volunteers' summary groups a period's rows by name and person: the index it reads holds
    // the person's key too, as the schema now writes it, or every row would be read from the table.
    static const QRegularExpression summaryIndex(QStringLiteral("\\bINDEX DettagliPerPeriodoENome\\b"));
    for (const QString& statement : Dialect::schemaStatements(engine)) {
        if (!statement.contains(summaryIndex))
            continue;
        exec(db, QStringLiteral("DROP INDEX IF EXISTS DettagliPerPeriodoENome"));
        exec(db, statement);
    }
}

// Version 6: the journal of every write and its triggers. The rows on record are not written
// into it: the journal starts at the upgrade, with the first write after it.
void toVersion6(const QSqlDatabase& db)
{
    JournalTables::create(db);
}

// Version 7: the statements marked as sent, created as schema.sql writes them. A register
// written from a later schema and marked older may hold them already.
void toVersion7(const QSqlDatabase& db)
{
    for (QString statement : Dialect::schemaStatements(Dialect::engineOf(db)))
        if (statement.contains(QStringLiteral(" TabellaInvii ")) ||
            statement.contains(QStringLiteral(" TabellaInvii ("))) {
            statement.replace(QStringLiteral("CREATE TABLE "), QStringLiteral("CREATE TABLE IF NOT EXISTS "));
            statement.replace(QStringLiteral("CREATE INDEX "), QStringLiteral("CREATE INDEX IF NOT EXISTS "));
            exec(db, statement);
        }
}

// Version 8: the trigrams of the search's distinct texts, filled from those on record, and the
// triggers that keep them.
void toVersion8(const QSqlDatabase& db)
{
    SearchTables::addTrigrams(db);
}

// Also version 8: each person's latest entry of the register of volunteers, kept by a trigger, so
// that the windows read the people without folding every entry; filled from the entries.
void toVersion8Volunteers(const QSqlDatabase& db)
{
    VolunteerTriggers::rebuildCurrent(db);
}

// Version 9: a SQLite register's journal rows written through one trigger (on the view
// StoricoNuovaRiga) rather than by the whole writing in every table's triggers; the rows, the
// chain and what each trigger records are as before.
void toVersion9(const QSqlDatabase& db)
{
    if (Dialect::isPostgres(db))
        return;
    JournalTables::dropJournaling(db);
    JournalTables::createJournaling(db);
}

} // namespace

void upgradeRegister(const QSqlDatabase& db, int fromVersion, const QString& path)
{
    if (fromVersion >= kSchemaVersion)
        return;
    Transaction transaction(db);
    if (fromVersion < 2)
        toVersion2(db, path);
    if (fromVersion < 3)
        toVersion3(db);
    if (fromVersion < 4)
        toVersion4(db);
    if (fromVersion < 5)
        toVersion5(db);
    if (fromVersion < 6)
        toVersion6(db);
    if (fromVersion < 7)
        toVersion7(db);
    if (fromVersion < 8) {
        toVersion8(db);
        toVersion8Volunteers(db);
    }
    if (fromVersion < 9)
        toVersion9(db);
    Dialect::refreshPlannerStatistics(db);
    Dialect::setSchemaVersion(db, kSchemaVersion);
    transaction.commit();
}

} // namespace brevandia
