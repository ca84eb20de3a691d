#pragma once

#include "data/engine/RegisterAddress.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace brevandia {

// The journal of every write (TabellaStorico): triggers in the register itself write, in the
// writer's own transaction, one row for each row inserted, modified or deleted in the journaled
// tables, with the row's values before and after as JSON texts, and chain each journal row to
// the one before by its hash (HashChain over ID, Quando, Computer, Utente, Tabella, Chiave,
// Azione, Prima, Dopo). Other triggers refuse to change or delete a journal row.
namespace JournalTables {

// A journaled table: its key, the columns the journal keeps, and where its rows name their
// period (year, number) and their RIA, so that the journal finds a period's or a RIA's changes
// by index. Empty: the row has none.
struct Journaled
{
    QString table;
    QString key;
    QStringList columns;
    QString yearColumn;
    QString periodColumn;
    QString riaColumn;
};

// Every journaled table: adding one to the journal is one line in JournalTables.cpp.
const QList<Journaled>& journaled();

// "TabellaStorico".
QString tableName();

// The columns of a journal row that its hash covers, in the chain's order.
const QStringList& hashedColumns();

// The hash of a journal row following `previousHash`, from the values of hashedColumns() as
// any engine reads them back (the ID and the key as integers, every other value as its text).
QString rowHash(const QString& previousHash, const QVariantList& hashed);

// The journal table and its indexes (also in schema.sql), for a register written before it.
QStringList tableStatements(RegisterEngine engine);
// The journaling and refusing triggers (PostgreSQL: with their functions).
QStringList triggerStatements(RegisterEngine engine);

// Creates what is missing of the journal and its triggers. Inside the caller's transaction.
void create(const QSqlDatabase& db);
// Drops and creates again the triggers that journal the tables' writes: a whole-register copy
// writes the source's journal as it is and must neither journal its own rows nor chain them
// again.
void dropJournaling(const QSqlDatabase& db);
void createJournaling(const QSqlDatabase& db);

// What the triggers need of a connection, set when it opens: on SQLite the functions that give
// the computer and the system user and compute a row's hash; on PostgreSQL the same two values
// as the session's settings. Every connection that writes the register calls it once.
void startSession(const QSqlDatabase& db);

// The name of this computer and the system user, as the journal records them.
QString computerName();
QString systemUser();

// Appends one row that no trigger writes (a restore), its hash computed here. Inside the
// caller's write transaction.
void append(const QSqlDatabase& db, const QString& table, const QVariant& key,
            const QString& action, const QString& before, const QString& after);

} // namespace JournalTables

} // namespace brevandia
