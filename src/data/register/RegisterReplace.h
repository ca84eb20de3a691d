#pragma once

#include "data/engine/RestoreMarker.h"
#include "platform/Failure.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct sqlite3;

namespace brevandia {

// A register file that a register's pages are to come from (a backup copy), opened read-only
// through SQLite (nothing is ever written to it or beside it) and held in one read
// transaction from its check to the replacement: the pages that go in are the pages checked,
// and no program can change them in between. Throws Failure when SQLite cannot read it.
class RegisterSource
{
public:
    explicit RegisterSource(const QString& path);
    ~RegisterSource();
    RegisterSource(const RegisterSource&) = delete;
    RegisterSource& operator=(const RegisterSource&) = delete;

    QString path() const { return path_; }
    int schemaVersion() const;
    qint64 pageCount() const;
    // The columns of `table` (quoted), in their order; none when the copy has no such table.
    QStringList columnsOf(const QString& table) const;
    // The schema as its rows read: what a register that took these pages must read too.
    QString schemaText() const;
    // What PRAGMA quick_check finds (the structure of every page), none when sound.
    QStringList problems() const;

    sqlite3* handle() const { return db_; }

private:
    // The first column of every row of `sql`, its one `?` bound to `parameter` if given.
    QStringList column(const char* sql, const QString& parameter = QString()) const;
    [[noreturn]] void fail(int code) const;

    QString path_;
    sqlite3* db_ = nullptr;
};

// The pages of `source` in place of the register's, as above.
void replaceRegisterPages(const QSqlDatabase& db, const RegisterSource& source);

// A copy whose check found it unsound: the register is as it was.
class UnsoundCopy final : public Failure
{
public:
    using Failure::Failure;
};

// The pages of `source` in place of the register's, the register as it was being kept at
// `keptPath` (written and on the drive). When the register, under its exclusive lock, is still
// the file that was kept, the copy's file is written over it without SQLite's journal, which
// would only write the same pages a second time: the kept file is the way back, named by a
// RestoreMarker for as long as the returned marker stays (a cut-off run is finished by the
// next opening). Otherwise (the register written in between, a file system without locks, a
// copy of another page size) the pages go through the journal, and no marker is returned.
// `checkOfSource` gives what the copy's quick_check found, which may still be running: it is
// waited for after the file went in (the lock still held, the kept file written back if the
// copy is unsound), or before the journal's step. A step that fails puts the register back as
// it was and throws Failure; an unsound copy throws UnsoundCopy. The caller checks the pages,
// then hands the marker to finishReplacement(); a check that fails calls for
// putKeptRegisterBack() while the marker stands.
std::unique_ptr<RestoreMarker> replaceRegisterPages(
    const QSqlDatabase& db, const RegisterSource& source, const QString& keptPath,
    const std::function<QStringList()>& checkOfSource);

// The register checked whole after replaceRegisterPages(): the marker goes, then the register
// is brought up to date as opening does.
void finishReplacement(const QSqlDatabase& db, std::unique_ptr<RestoreMarker> marker);

// Failure unless the register open on `db` holds as many pages as `source` and reads the same
// schema: the check after the pages went in (see the definition for why no more is needed).
void requireSamePages(const QSqlDatabase& db, const RegisterSource& source);

// Puts the register file `sourcePath` (a sound register, of this or an earlier schema) in place of
// the SQLite register open on `db`, page by page through SQLite's backup, in one transaction of
// that connection: either all of the source is in, or the register is left as it was. A source
// of an earlier schema version is then brought up to date, as opening does. Other connections
// to the register stay valid and see the new rows. Throws Failure.
void replaceRegisterPages(const QSqlDatabase& db, const QString& sourcePath);

// Writes into the journal that the register was restored from the copy `copyPath`, the register
// as it was kept at `keptPath` (its journal with it). The restored journal goes on from the
// copy's last row. Throws Failure.
void journalRestore(const QSqlDatabase& db, const QString& copyPath, const QString& keptPath);

// Runs PRAGMA quick_check on the register open on `db`; throws Failure unless it is ok.
void requireSoundPages(const QSqlDatabase& db);

// Failure, writing nothing, unless the copy `source` holds every table of the register open on
// `db` with the same columns: a copy the register can be restored from, checked before
// anything is written.
void requireReplaceable(const QSqlDatabase& db, const RegisterSource& source);

} // namespace brevandia
