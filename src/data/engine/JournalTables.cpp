/*
 * Builds as text the SQL that makes a register journal its own writes, for SQLite and PostgreSQL,
 * and runs it. The list in journaled() drives both the creating and the dropping of triggers. On
 * SQLite a table's trigger inserts into a view whose own trigger calls back into C++ for the
 * session values and the hash, so startSession must come before the first journaled write; on
 * PostgreSQL functions stored in the register do that work. Both paths, and append, must reach the
 * same hash for the same row.
 */
#include "data/engine/JournalTables.h"

#include "data/engine/AppendOnly.h"
#include "data/engine/Dialect.h"
#include "data/engine/SqliteHandle.h"
#include "data/engine/Sql.h"
#include "data/values/HashChain.h"
#include "platform/Failure.h"

#include <QDateTime>
#include <QSysInfo>

#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace brevandia::JournalTables {

namespace {

// Splits on single spaces, so two spaces in a row would give an empty column name. Where a list
// runs over several literals, each but the last must end with its space, or two names would join
// into one.
QStringList columns(const char* list)
{
    return QString::fromLatin1(list).split(QChar(' '));
}

// The SQLite functions the triggers call; a connection without them cannot write a journaled
// table, so no write escapes the journal.
const char* const kSessionFunction = "storico_sessione";
// Both names are also spelled out in the SQL of sqliteCommon, so a rename has to be made there
// too, and the triggers already stored in a register keep the old one until they are created
// again.
const char* const kHashFunction = "storico_hash";

// Every writer of a PostgreSQL register takes this lock (as Dialect::beginWrite does): the
// trigger takes it too, so that even a write typed by hand waits for the last journal row.
constexpr qint64 kWriterLock = 0x42726576;

const QString kTable = QStringLiteral("TabellaStorico");

// As in schema.sql, for registers written before the journal.
const QStringList kTableStatements{
    QStringLiteral("CREATE TABLE IF NOT EXISTS TabellaStorico (ID INTEGER PRIMARY KEY, Quando TEXT "
                   "NOT NULL, Computer TEXT, Utente TEXT, Tabella TEXT NOT NULL, Chiave INTEGER, "
                   "Azione TEXT NOT NULL, Prima TEXT, Dopo TEXT, HashPrecedente TEXT NOT NULL, "
                   "Hash TEXT NOT NULL, Anno TEXT, TrimID INTEGER, IDria INTEGER)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS StoricoPerPeriodo ON TabellaStorico (Anno, TrimID, "
                   "ID)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS StoricoPerRIA ON TabellaStorico (IDria, ID)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS StoricoPerQuando ON TabellaStorico (Quando)")};

const QString kRefused = QStringLiteral("Il registro delle modifiche non si può cambiare né "
                                        "cancellare: ogni sua riga resta com'è stata scritta.");

// A row's value in the chain: the key and ID as integers, every other column as its text, so
// that both engines and every reader give the same canonical form.
QVariant hashedValue(int column, const QVariant& value)
{
    // A typed NULL and an untyped one both become the same invalid QVariant here, so they hash
    // alike whichever engine or driver gave them.
    if (value.isNull() || !value.isValid())
        return QVariant();
    // Positions 0 and 5 are ID and Chiave in hashedColumns(). A key bound as the text "12" and one
    // read back as the integer 12 both end as the integer 12.
    if (column == 0 || column == 5)
        return QVariant(value.toLongLong());
    return QVariant(value.toString());
}

// Gives the SQL expression, not the JSON itself: with row NEW and the names ID and Note it is
// json_object('ID', NEW.ID, 'Note', NEW.Note), which SQLite evaluates when the trigger fires.
QString sqliteJson(const QString& row, const QStringList& names)
{
    QStringList pairs;
    for (const QString& column : names)
        pairs << QStringLiteral("'%1', %2.%1").arg(column, row);
    return QStringLiteral("json_object(%1)").arg(pairs.join(QStringLiteral(", ")));
}

// The names stand in quotes as JSON keys, so they keep their capitals although PostgreSQL folds
// the unquoted NEW.Name to lower case. Each column takes two arguments of json_build_object, and
// PostgreSQL by default accepts 100 in a call; the longest list in journaled(), 28 columns, takes
// 56. The cast gives the text that storico_scrivi expects.
QString postgresJson(const QString& row, const QStringList& names)
{
    QStringList pairs;
    for (const QString& column : names)
        pairs << QStringLiteral("'%1', %2.%1").arg(column, row);
    return QStringLiteral("json_build_object(%1)::text").arg(pairs.join(QStringLiteral(", ")));
}

QString columnOf(const QString& row, const QString& column, const QString& nullType)
{
    return column.isEmpty() ? QStringLiteral("CAST(NULL AS %1)").arg(nullType)
                            : row + QChar('.') + column;
}

// Joins one test per journaled column, as in OLD.ID IS NOT NEW.ID OR OLD.Note IS NOT NEW.Note. The
// operator must treat two NULLs as equal: with <> a change from NULL to a value would yield NULL
// and go unjournaled. An update that touches just a column missing from the list writes no journal
// row.
QString changed(const Journaled& table, const QString& differ)
{
    QStringList tests;
    for (const QString& column : table.columns)
        tests << QStringLiteral("OLD.%1 %2 NEW.%1").arg(column, differ);
    return tests.join(QStringLiteral(" OR "));
}

// What every journal row of a SQLite register is written through: a view that holds no row,
// whose one INSTEAD OF trigger numbers the row, dates it, names the computer and the user and
// chains it by its hash. Each table's triggers name only the row (an INSERT into the view): the
// whole writing once in the schema rather than in every trigger, which SQLite parses on every
// opening of the register.
const QString kJournalView = QStringLiteral("StoricoNuovaRiga");
const QString kJournalWriter = QStringLiteral("StoricoScrittura");

// The view's column order is the order in which sqliteInsert lists its values. In the trigger the
// inner SELECT names each value once, so that the stored row and its hash are made of the same ID,
// time and previous hash. In an empty journal the first COALESCE gives ID 1 and the second the
// chain's start hash.
QStringList sqliteCommon()
{
    // QString::arg replaces a percent sign followed by a digit, so the %Y, %m and %f of strftime
    // pass through to SQLite untouched.
    return {
        QStringLiteral("CREATE VIEW %1 AS SELECT Tabella, Chiave, Azione, Prima, Dopo, Anno, "
                       "TrimID, IDria FROM TabellaStorico WHERE 0")
            .arg(kJournalView),
        QStringLiteral(
            "CREATE TRIGGER %1 INSTEAD OF INSERT ON %2 BEGIN\n  INSERT INTO TabellaStorico (ID, "
            "Quando, Computer, Utente, Tabella, Chiave, Azione, Prima, Dopo, HashPrecedente, "
            "Hash, Anno, TrimID, IDria) SELECT v.ID, v.Quando, v.Computer, v.Utente, "
            "v.Tabella, v.Chiave, v.Azione, v.Prima, v.Dopo, v.Precedente, "
            "storico_hash(v.Precedente, v.ID, v.Quando, v.Computer, v.Utente, v.Tabella, "
            "v.Chiave, v.Azione, v.Prima, v.Dopo), v.Anno, v.TrimID, v.IDria FROM (SELECT "
            "COALESCE((SELECT MAX(ID) FROM TabellaStorico), 0) + 1 AS ID, "
            "strftime('%Y-%m-%dT%H:%M:%fZ', 'now') AS Quando, storico_sessione(0) AS "
            "Computer, storico_sessione(1) AS Utente, NEW.Tabella AS Tabella, NEW.Chiave AS "
            "Chiave, NEW.Azione AS Azione, NEW.Prima AS Prima, NEW.Dopo AS Dopo, "
            "COALESCE((SELECT Hash FROM TabellaStorico ORDER BY ID DESC LIMIT 1), '%3') AS "
            "Precedente, NEW.Anno AS Anno, NEW.TrimID AS TrimID, NEW.IDria AS IDria) v;\nEND")
            .arg(kJournalWriter, kJournalView, HashChain::startHash())};
}

// The values follow the view's columns by position. Deleting a TabellaRIA row gives VALUES
// ('TabellaRIA', OLD.IDria, 'Eliminazione', json_object(...), NULL, OLD.AnnoRIA, OLD.TrimID,
// OLD.IDria).
QString sqliteInsert(const Journaled& table, const QString& action, const QString& row,
                     const QString& before, const QString& after)
{
    // The first call fills %1 to %9 and leaves %10 for the second, which replaces the lowest
    // marker still there. No text put in by the first call may therefore contain a marker of its
    // own.
    return QStringLiteral("INSERT INTO %1 VALUES ('%2', %3.%4, '%5', %6, %7, %8, %9, %10)")
        .arg(kJournalView, table.table, row, table.key, action, before, after,
             columnOf(row, table.yearColumn, QStringLiteral("TEXT")),
             columnOf(row, table.periodColumn, QStringLiteral("INTEGER")))
        .arg(columnOf(row, table.riaColumn, QStringLiteral("INTEGER")));
}

// The triggers run AFTER the write because a key that SQLite assigns itself is not yet known in a
// BEFORE INSERT trigger. An update takes its key, period and RIA from NEW, so a row moved to
// another period is filed under the new one and its old period stands just in Prima.
QStringList sqliteTriggers(const Journaled& table)
{
    // dropJournaling puts together the same names, such as StoricoTabellaRIAInserimento; a change
    // to the pattern here must be made there as well, or old triggers would stay beside the new.
    const QString name = QStringLiteral("Storico") + table.table;
    return {
        QStringLiteral("CREATE TRIGGER %1Inserimento AFTER INSERT ON %2 BEGIN\n  %3;\nEND")
            .arg(name, table.table,
                 sqliteInsert(table, QStringLiteral("Inserimento"), QStringLiteral("NEW"),
                              QStringLiteral("NULL"), sqliteJson(QStringLiteral("NEW"), table.columns))),
        // A write that leaves every value as it was changes nothing worth a journal row.
        QStringLiteral("CREATE TRIGGER %1Modifica AFTER UPDATE ON %2 WHEN %3 BEGIN\n  %4;\nEND")
            .arg(name, table.table, changed(table, QStringLiteral("IS NOT")),
                 sqliteInsert(table, QStringLiteral("Modifica"), QStringLiteral("NEW"),
                              sqliteJson(QStringLiteral("OLD"), table.columns),
                              sqliteJson(QStringLiteral("NEW"), table.columns))),
        QStringLiteral("CREATE TRIGGER %1Eliminazione AFTER DELETE ON %2 BEGIN\n  %3;\nEND")
            .arg(name, table.table,
                 sqliteInsert(table, QStringLiteral("Eliminazione"), QStringLiteral("OLD"),
                              sqliteJson(QStringLiteral("OLD"), table.columns),
                              QStringLiteral("NULL")))};
}

// The arguments follow the parameters of storico_scrivi by position, and the typed NULLs for a
// missing period or RIA are BIGINT to match p_trim and p_ria.
QString postgresCall(const Journaled& table, const QString& action, const QString& row,
                     const QString& before, const QString& after)
{
    return QStringLiteral("PERFORM storico_scrivi('%1', %2.%3, '%4', %5, %6, %7, %8, %9)")
        .arg(table.table, row, table.key, action, before, after,
             columnOf(row, table.yearColumn, QStringLiteral("TEXT")),
             columnOf(row, table.periodColumn, QStringLiteral("BIGINT")),
             columnOf(row, table.riaColumn, QStringLiteral("BIGINT")));
}

// storico_scrivi takes the lock before it reads the last row: two transactions reading first would
// both find, say, ID 41 and both write 42 on the same previous hash. The lock lasts until the
// transaction ends, and taking it again within that transaction does not wait. clock_timestamp
// gives the time of the row itself, where now() would give the start of the transaction. A missing
// or empty session setting falls back to the client's address, then to 'server', and for the user
// to session_user.
QStringList postgresCommon()
{
    // In storico_forma the text RIA becomes T3:RIA; the integer 12 becomes I2:12; and NULL becomes
    // N0:; while è counts as two, since the length is in UTF-8 bytes. The parts are joined in the
    // order of hashedColumns(), and the hash is taken over the previous hash, a line feed and the
    // joined form.
    return {
        // One value of the canonical form (HashChain::canonicalForm): kind, byte length, text.
        QStringLiteral("CREATE OR REPLACE FUNCTION storico_forma(valore text, tipo text) RETURNS "
                       "text LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN valore IS NULL THEN "
                       "'N0:;' ELSE tipo || octet_length(convert_to(valore, 'UTF8')) || ':' || "
                       "valore || ';' END $$"),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION storico_scrivi(p_tabella text, p_chiave bigint, p_azione "
            "text, p_prima text, p_dopo text, p_anno text, p_trim bigint, p_ria bigint) RETURNS "
            "void LANGUAGE plpgsql AS $$\n"
            "DECLARE\n  v_id bigint;\n  v_precedente text;\n  v_quando text;\n  v_computer text;\n"
            "  v_utente text;\n  v_forma text;\n"
            "BEGIN\n"
            "  PERFORM pg_advisory_xact_lock(%1);\n"
            "  SELECT ID, Hash INTO v_id, v_precedente FROM TabellaStorico ORDER BY ID DESC LIMIT 1;\n"
            "  v_id := COALESCE(v_id, 0) + 1;\n"
            "  v_precedente := COALESCE(v_precedente, '%2');\n"
            "  v_quando := to_char(clock_timestamp() AT TIME ZONE 'UTC', "
            "'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"');\n"
            "  v_computer := COALESCE(NULLIF(current_setting('brevandia.computer', true), ''), "
            "host(inet_client_addr()), 'server');\n"
            "  v_utente := COALESCE(NULLIF(current_setting('brevandia.utente', true), ''), "
            "session_user);\n"
            "  v_forma := storico_forma(v_id::text, 'I') || storico_forma(v_quando, 'T') || "
            "storico_forma(v_computer, 'T') || storico_forma(v_utente, 'T') || "
            "storico_forma(p_tabella, 'T') || storico_forma(p_chiave::text, 'I') || "
            "storico_forma(p_azione, 'T') || storico_forma(p_prima, 'T') || "
            "storico_forma(p_dopo, 'T');\n"
            "  INSERT INTO TabellaStorico (ID, Quando, Computer, Utente, Tabella, Chiave, Azione, "
            "Prima, Dopo, HashPrecedente, Hash, Anno, TrimID, IDria) VALUES (v_id, v_quando, "
            "v_computer, v_utente, p_tabella, p_chiave, p_azione, p_prima, p_dopo, v_precedente, "
            "encode(sha256(convert_to(v_precedente || E'\\n' || v_forma, 'UTF8')), 'hex'), "
            "p_anno, p_trim, p_ria);\n"
            "END\n$$")
            .arg(kWriterLock)
            .arg(HashChain::startHash())};
}

// One function per table serves the three kinds of write and tells them apart by TG_OP; its last
// branch is the delete, as the trigger is declared for insert, update and delete alone. The
// returned NULL has no effect, because PostgreSQL ignores the result of an AFTER row trigger.
QStringList postgresTriggers(const Journaled& table)
{
    const QString function = QStringLiteral("storico_") + table.table.toLower();
    QStringList oldRow, newRow;
    // The two lists must keep the same order, since ROW(OLD.ID, OLD.Note) IS DISTINCT FROM
    // ROW(NEW.ID, NEW.Note) compares by position. The comparison counts two NULLs as equal, as IS
    // NOT does in the SQLite triggers.
    for (const QString& column : table.columns) {
        oldRow << QStringLiteral("OLD.") + column;
        newRow << QStringLiteral("NEW.") + column;
    }
    return {
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$\nBEGIN\n"
            "IF TG_OP = 'INSERT' THEN\n  %2;\n"
            "ELSIF TG_OP = 'UPDATE' THEN\n  IF ROW(%3) IS DISTINCT FROM ROW(%4) THEN\n    %5;\n"
            "  END IF;\nELSE\n  %6;\nEND IF;\nRETURN NULL;\nEND\n$$")
            .arg(function,
                 postgresCall(table, QStringLiteral("Inserimento"), QStringLiteral("NEW"),
                              QStringLiteral("NULL"), postgresJson(QStringLiteral("NEW"), table.columns)),
                 oldRow.join(QStringLiteral(", ")), newRow.join(QStringLiteral(", ")),
                 postgresCall(table, QStringLiteral("Modifica"), QStringLiteral("NEW"),
                              postgresJson(QStringLiteral("OLD"), table.columns),
                              postgresJson(QStringLiteral("NEW"), table.columns)),
                 postgresCall(table, QStringLiteral("Eliminazione"), QStringLiteral("OLD"),
                              postgresJson(QStringLiteral("OLD"), table.columns),
                              QStringLiteral("NULL"))),
        QStringLiteral("CREATE TRIGGER Storico%1 AFTER INSERT OR UPDATE OR DELETE ON %1 FOR EACH "
                       "ROW EXECUTE FUNCTION %2()")
            .arg(table.table, function)};
}

// The shared part is here for SQLite only, because dropJournaling removes the view along with the
// tables' triggers. The PostgreSQL functions outlive that drop and come with refusingStatements
// instead.
QStringList journalingStatements(RegisterEngine engine)
{
    QStringList statements = engine == RegisterEngine::SQLite ? sqliteCommon() : QStringList();
    for (const Journaled& table : journaled())
        statements << (engine == RegisterEngine::PostgreSQL ? postgresTriggers(table)
                                                             : sqliteTriggers(table));
    return statements;
}

QStringList refusingStatements(RegisterEngine engine)
{
    // create drops four triggers by the names given here; a name changed in one place must change
    // in the other, or creating the journal a second time would meet a trigger that already
    // exists.
    const QStringList refusing = appendOnlyStatements(
        engine, {kTable, kRefused, QStringLiteral("StoricoNonModificato"),
                 QStringLiteral("StoricoNonEliminato"), QStringLiteral("storico_rifiuta"),
                 QStringLiteral("StoricoRifiutato"), QStringLiteral("StoricoNonSvuotato")});
    return engine == RegisterEngine::PostgreSQL ? postgresCommon() + refusing : refusing;
}

// The hash of a journal row: argv[0] the previous hash, then the hashed columns in order.
void sqliteRowHash(sqlite3_context* context, int count, sqlite3_value** values)
{
    QVariantList columns;
    // Argument 0 is the previous hash, so argument 1 lands at position 0 of the list, where
    // hashedValue expects the ID, and argument 6 at position 5, the key.
    for (int i = 1; i < count; ++i) {
        QVariant value;
        switch (sqlite3_value_type(values[i])) {
        // The value stays an invalid QVariant, which is what hashedValue makes of a NULL from
        // append too.
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
            value = QVariant(static_cast<qlonglong>(sqlite3_value_int64(values[i])));
            break;
        default:
            value = QVariant(QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_value_text(values[i])),
                sqlite3_value_bytes(values[i])));
        }
        columns << value;
    }
    const QString previous = QString::fromUtf8(
        reinterpret_cast<const char*>(sqlite3_value_text(values[0])), sqlite3_value_bytes(values[0]));
    const QByteArray hash = rowHash(previous, columns).toLatin1();
    // SQLITE_TRANSIENT has SQLite copy the text before the call returns, since the byte array ends
    // with this function.
    sqlite3_result_text(context, hash.constData(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
}

// The two names as UTF-8, read once when the session starts and then unchanged. SQLite holds the
// object as the function's user data and frees it through the destructor given in startSession.
struct Session
{
    QByteArray computer;
    QByteArray user;
};

void sqliteSessionValue(sqlite3_context* context, int, sqlite3_value** values)
{
    const auto* session = static_cast<const Session*>(sqlite3_user_data(context));
    // The writing trigger passes 0 for the computer and 1 for the user; any value other than 0
    // gives the user.
    const QByteArray& text = sqlite3_value_int(values[0]) == 0 ? session->computer : session->user;
    sqlite3_result_text(context, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Call it straight after the SQLite call it judges: sqlite3_errmsg tells of the latest call on the
// handle, so another one in between could change the text.
void requireCreated(sqlite3* handle, int result)
{
    if (result != SQLITE_OK)
        throw Failure(QStringLiteral("Il registro delle modifiche non si può preparare: %1")
                          .arg(QString::fromUtf8(sqlite3_errmsg(handle))));
}

} // namespace

// The fields are table, key, kept columns, year, period and RIA column, in that order. The lists
// become part of the trigger text, so an existing register follows a change here only once its
// triggers are created again.
const QList<Journaled>& journaled()
{
    // TabellaRIAdettagli names no period column although it has a TrimID: its journal rows carry a
    // NULL Anno and TrimID and are found through IDria.
    static const QList<Journaled> tables{
        {QStringLiteral("TabellaRend"), QStringLiteral("RendID"),
         columns("RendID Anno TrimID Periodo DataAgg Descrizione NumMesi"), QStringLiteral("Anno"),
         QStringLiteral("TrimID"), QString()},
        {QStringLiteral("TabellaRIA"), QStringLiteral("IDria"),
         columns("IDria AnnoRIA TrimID NumRIA DataRIA TotOreRIA"), QStringLiteral("AnnoRIA"),
         QStringLiteral("TrimID"), QStringLiteral("IDria")},
        {QStringLiteral("TabellaRIAdettagli"), QStringLiteral("ID"),
         columns("ID IDria TrimID DataAgg NumeroRIA Combo1 Combo2 AttivazioneData AttivazioneOra "
                 "PartenzaDallaSede PartenzaOra RientroInSede RientroOra LuogoInterventoComune "
                 "Localita TipoInterAltro TargaAutomezzo KmPartenza KmRientro KmTotali "
                 "CognomeNome DataIniz OraIniz DataFine OraFine TotaleOre Rimborso IDvolontario"),
         QString(), QString(), QStringLiteral("IDria")},
        {QStringLiteral("TabellaSpese"), QStringLiteral("ID"),
         columns("ID Anno RendID TrimID Data CodiceCategoria DescrizioneCategoria ImportoSpesa "
                 "SpeseAnnue PezzeGiustSpese Mesi"),
         QStringLiteral("Anno"), QStringLiteral("TrimID"), QString()},
        {QStringLiteral("TabellaCategoriaSpesa"), QStringLiteral("ID"),
         columns("ID CodiceCategoria DescrizioneCategoria SpeseAnnue Note"), QString(), QString(),
         QString()},
        {QStringLiteral("TabellaAssociazione"), QStringLiteral("ID"),
         columns("ID RagioneSociale CFAss IscrRUNTSnum RespCognome RespNome RespCF RespQualifica "
                 "Note"),
         QString(), QString(), QString()},
        // Its entries are only ever added (and chained on their own): the journal tells when
        // and on which computer each was written, beside every other write.
        {QStringLiteral("TabellaVolontari"), QStringLiteral("ID"),
         columns("ID IDvolontario Tipo RettificaDi Cognome Nome CodiceFiscale LuogoNascita "
                 "DataNascita Residenza Domicilio DataInizio DataFine Occasionale Note ScrittoIl "
                 "Computer Utente HashPrecedente Hash"),
         QString(), QString(), QString()}};
    return tables;
}

QString tableName()
{
    return kTable;
}

const QStringList& hashedColumns()
{
    // The order is part of the chain: hashedValue relies on positions 0 and 5, and the SQL of both
    // engines lists the same columns by hand. Another order or another column would give existing
    // rows a different hash. Anno, TrimID and IDria stay outside it, and HashPrecedente enters as
    // the previous hash.
    static const QStringList names = columns("ID Quando Computer Utente Tabella Chiave Azione Prima Dopo");
    return names;
}

// Brings each value to its canonical type by position before hashing, so the list must hold the
// columns in the order of hashedColumns(); a shifted list would turn a text into a number.
QString rowHash(const QString& previousHash, const QVariantList& hashed)
{
    QVariantList values;
    for (int i = 0; i < hashed.size(); ++i)
        values << hashedValue(i, hashed.at(i));
    return HashChain::entryHash(previousHash, values);
}

QStringList tableStatements(RegisterEngine engine)
{
    // The list is a copy, so the replacement leaves kTableStatements as it is. ID INTEGER PRIMARY
    // KEY becomes ID BIGINT PRIMARY KEY, which numbers nothing by itself on PostgreSQL:
    // storico_scrivi and append supply the ID.
    QStringList statements = kTableStatements;
    if (engine == RegisterEngine::PostgreSQL)
        for (QString& statement : statements)
            statement.replace(QStringLiteral("INTEGER"), QStringLiteral("BIGINT"));
    return statements;
}

QStringList triggerStatements(RegisterEngine engine)
{
    return refusingStatements(engine) + journalingStatements(engine);
}

// The table comes first, as the refusing triggers stand on it, and the old triggers go before the
// new ones are made, as a plain CREATE TRIGGER fails on a name in use. Run in one transaction, a
// failure halfway does not leave the register without its triggers.
void create(const QSqlDatabase& db)
{
    const RegisterEngine engine = Dialect::engineOf(db);
    for (const QString& statement : tableStatements(engine))
        exec(db, statement);
    // Triggers of an earlier attempt, or of a register that came back from a later version,
    // give way to this version's.
    dropJournaling(db);
    // The list holds the names for both engines; IF EXISTS passes over those that this register
    // does not have.
    for (const QString& trigger : {QStringLiteral("StoricoRifiutato"), QStringLiteral("StoricoNonSvuotato"),
                                   QStringLiteral("StoricoNonModificato"),
                                   QStringLiteral("StoricoNonEliminato")})
        exec(db, engine == RegisterEngine::PostgreSQL
                     ? QStringLiteral("DROP TRIGGER IF EXISTS %1 ON TabellaStorico").arg(trigger)
                     : QStringLiteral("DROP TRIGGER IF EXISTS main.%1").arg(trigger));
    for (const QString& statement : triggerStatements(engine))
        exec(db, statement);
}

void dropJournaling(const QSqlDatabase& db)
{
    // The triggers that refuse changes to the journal are not touched here, so its rows stay
    // protected while the tables are written without being journaled.
    for (const Journaled& table : journaled()) {
        const QString name = QStringLiteral("Storico") + table.table;
        // PostgreSQL has a single trigger per table. Its function stays behind, unused, until
        // postgresTriggers replaces it with CREATE OR REPLACE.
        if (Dialect::isPostgres(db)) {
            exec(db, QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(name, table.table));
            continue;
        }
        for (const QString& kind : {QStringLiteral("Inserimento"), QStringLiteral("Modifica"),
                                    QStringLiteral("Eliminazione")})
            exec(db, QStringLiteral("DROP TRIGGER IF EXISTS main.%1%2").arg(name, kind));
    }
    // Its trigger goes with it.
    if (!Dialect::isPostgres(db))
        exec(db, QStringLiteral("DROP VIEW IF EXISTS main.%1").arg(kJournalView));
}

// Expects dropJournaling to have run, since these CREATE statements fail on a trigger or view
// already there. On PostgreSQL it also counts on storico_scrivi, which create put into the
// register.
void createJournaling(const QSqlDatabase& db)
{
    for (const QString& statement : journalingStatements(Dialect::engineOf(db)))
        exec(db, statement);
}

QString computerName()
{
    // The substitute keeps the name from being empty, which storico_scrivi would take for a
    // missing setting and replace with the client's address.
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("sconosciuto") : name;
}

QString systemUser()
{
    // The first variable that is set and not empty wins; the account of the process is asked after
    // them, and where that gives nothing either the name is "sconosciuto".
    for (const char* variable : {"USER", "USERNAME", "LOGNAME"}) {
        const QString user = qEnvironmentVariable(variable);
        if (!user.isEmpty())
            return user;
    }
#ifdef Q_OS_UNIX
    // getpwuid returns storage that a later call may overwrite, so the name is copied into a
    // QString at once.
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
#endif
    return QStringLiteral("sconosciuto");
}

void startSession(const QSqlDatabase& db)
{
    if (Dialect::isPostgres(db)) {
        // The last argument, false, makes the settings last for the whole session; with true they
        // would end with the current transaction. storico_scrivi reads them by these same two
        // names.
        exec(db, QStringLiteral("SELECT set_config('brevandia.computer', ?, false), "
                                "set_config('brevandia.utente', ?, false)"),
             {computerName(), systemUser()});
        return;
    }
    sqlite3* const handle = sqliteHandleOf(db, QStringLiteral("il registro delle modifiche non "
                                                              "si può scrivere"));
    // SQLite owns the object from the next call on: it runs the destructor when the connection
    // closes, when the function is defined again, and also when the registration itself fails.
    // Deleting it here after a failure would free it twice.
    auto* session = new Session{computerName().toUtf8(), systemUser().toUtf8()};
    requireCreated(handle, sqlite3_create_function_v2(
                               handle, kSessionFunction, 1, SQLITE_UTF8, session,
                               &sqliteSessionValue, nullptr, nullptr,
                               [](void* data) { delete static_cast<Session*>(data); }));
    // The count is the nine hashed columns plus the previous hash, so 10, and must equal the
    // number of arguments in the trigger's call: SQLite looks a function up by name and argument
    // count.
    requireCreated(handle, sqlite3_create_function_v2(handle, kHashFunction,
                                                      static_cast<int>(hashedColumns().size()) + 1,
                                                      SQLITE_UTF8, nullptr, &sqliteRowHash,
                                                      nullptr, nullptr, nullptr));
}

void append(const QSqlDatabase& db, const QString& table, const QVariant& key,
            const QString& action, const QString& before, const QString& after)
{
    // The last row read here must still be the last when the new one is inserted; otherwise two
    // writers would take the same ID and the same previous hash.
    QSqlQuery last =
        exec(db, QStringLiteral("SELECT ID, Hash FROM TabellaStorico ORDER BY ID DESC LIMIT 1"));
    const bool any = last.next();
    // After a last row with ID 41 the new one is 42; an empty journal begins with 1 and the start
    // hash.
    const qint64 id = any ? last.value(0).toLongLong() + 1 : 1;
    const QString previous = any ? last.value(1).toString() : HashChain::startHash();
    // Ends the SELECT before the INSERT, so that no read stays open on the table being written.
    last.finish();
    // UTC to the millisecond in the form the triggers write, so that comparing Quando as text also
    // compares by time.
    const QString when =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
    // NULLs bound with their type: an untyped one reaches PostgreSQL as 0.
    const QVariant noKey(QMetaType::fromType<qlonglong>());
    const QVariant noText(QMetaType::fromType<QString>());
    // Follows the order of hashedColumns(). A null QString for the values before or after is
    // stored and hashed as NULL, while an empty but not null one stays an empty text, which hashes
    // differently.
    const QVariantList hashed{id,
                              when,
                              computerName(),
                              systemUser(),
                              table,
                              key.isNull() ? noKey : key,
                              action,
                              before.isNull() ? noText : QVariant(before),
                              after.isNull() ? noText : QVariant(after)};
    QVariantList values = hashed;
    // The hash covers the nine values in hashed, not the two added here. Anno, TrimID and IDria
    // are left out of the INSERT, so the row is not found by period or by RIA.
    values << previous << rowHash(previous, hashed);
    exec(db, QStringLiteral("INSERT INTO TabellaStorico (ID, Quando, Computer, Utente, Tabella, "
                            "Chiave, Azione, Prima, Dopo, HashPrecedente, Hash) VALUES (?, ?, ?, "
                            "?, ?, ?, ?, ?, ?, ?, ?)"),
         values);
}

} // namespace brevandia::JournalTables
