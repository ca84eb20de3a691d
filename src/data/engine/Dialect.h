#pragma once

#include "data/engine/RegisterAddress.h"

#include <QSqlDatabase>
#include <QStringList>

namespace brevandia {

// Where SQLite and PostgreSQL differ, written once: the queries of data/ are plain SQL that
// both engines run, and only these routines look at the engine.
namespace Dialect {

RegisterEngine engineOf(const QSqlDatabase& db);
bool isPostgres(const QSqlDatabase& db);
// The Qt SQL driver of the engine.
QString driverName(RegisterEngine engine);

// Opens a write transaction that waits for any other writer of the register to finish first,
// so that what it reads stays true until it commits. SQLite: BEGIN IMMEDIATE; PostgreSQL: BEGIN
// and a transaction-wide advisory lock that every writer of the register takes.
void beginWrite(const QSqlDatabase& db);
// Opens a read transaction that sees one committed state of the whole register until it
// ends: SQLite: a deferred BEGIN; PostgreSQL: REPEATABLE READ, READ ONLY.
void beginSnapshot(const QSqlDatabase& db);

// The statements that write an empty register, from the one schema description (the
// SQLite schema with its types turned into the engine's).
QStringList schemaStatements(RegisterEngine engine);

// A statement of schema.sql's kind (written for SQLite) as `engine` takes it.
QString schemaStatement(RegisterEngine engine, const QString& sqliteStatement);

// The register's schema version: 0 when it is no register (or an empty database).
int schemaVersion(const QSqlDatabase& db);
// The statement that records the schema version, inside the caller's transaction.
void setSchemaVersion(const QSqlDatabase& db, int version);
// After an upgrade that made or rebuilt indexes: a SQLite register whose planner statistics
// someone gathered (ANALYZE) gets them again for every index, since an index without them
// beside others with them can turn the planner to a far slower plan. A register with none keeps
// none; PostgreSQL gathers its own.
void refreshPlannerStatistics(const QSqlDatabase& db);
// The tables of the database that the program did not write (PostgreSQL: in the search
// path), to refuse writing a register into a database used for something else.
QStringList tablesOf(const QSqlDatabase& db);

// Whether `table` of the register has `column` (names as schema.sql writes them).
bool hasColumn(const QSqlDatabase& db, const QString& table, const QString& column);

// The engine's own check of its storage: SQLite's integrity check; PostgreSQL checks its
// pages itself. Lines describing problems, empty when there is none.
QStringList storageProblems(const QSqlDatabase& db);

// A subquery whose rows are the texts of one bound value, a JSON array of strings: a list of
// any length that takes one placeholder.
QString textsOfJsonArray(const QSqlDatabase& db);

// After rows were written with their keys given, new rows continue after the largest key.
void continueKeys(const QSqlDatabase& db, const QString& table, const QString& key);

} // namespace Dialect

} // namespace brevandia
