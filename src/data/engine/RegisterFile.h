#pragma once

#include "data/engine/RegisterAddress.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace brevandia {

// Writes a new, empty register at `path`: every table, the association row with ID 1, the
// view StampaRendiconto and the indexes. The file is written under a temporary name beside
// it and renamed at the end, readable by its owner only (as far as the umask allows).
// Refuses to overwrite an existing file; throws Failure, leaving no partial file behind.
void createRegister(const QString& path);

// The same, with `fill` called on the unfinished file (its path given) before it is renamed:
// what it writes is part of the new register, or nothing is.
void createRegister(const QString& path, const std::function<void(const QString&)>& fill);

// A new, empty register at `address`: a file as above, or, on PostgreSQL, the tables, view,
// indexes and association row in an existing database that holds no table yet.
void createRegister(const RegisterAddress& address);

// The PostgreSQL register with `fill` called on the new tables in the same transaction: the
// database ends with the whole register or stays empty.
void createServerRegister(const RegisterAddress& address,
                          const std::function<void(const QSqlDatabase&)>& fill);

// Another connection holds the register file so that reading it now would wait: a writer
// in the middle of its commit, a restore, a program holding it exclusively. False when the
// file can be read or cannot be opened at all (the opening says why).
bool registerIsBusy(const QString& path);

// Removes the super-journals SQLite left beside the register when a transaction over two
// databases was cut off, once none of the journals they list is left: those would still be
// rolled back through them. Returns how many went.
int removeStaleSuperJournals(const QString& registerPath);

// The file begins as every SQLite database does; false when it does not or cannot be read.
bool hasSqliteHeader(const QString& path);

// SQLite reads the file as a database, whatever its schema holds: its first page is sound
// (a restore can write the copy's pages through it).
bool readsAsSqliteDatabase(const QString& path);

} // namespace brevandia
