#pragma once

#include "data/engine/RegisterAddress.h"
#include "platform/Failure.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace brevandia {

// What went wrong with the register, in the terms a volunteer can act on.
enum class DatabaseProblem {
    Busy,         // another program holds the register and did not let go in time
    ReadOnly,     // the file or its folder cannot be written
    DiskFull,     // no room left on the disk (or the register reached its size limit)
    Damaged,      // not a register, or a damaged one
    CannotOpen,   // the file (or its journal beside it) cannot be opened or created
    DiskError,    // the disk failed to read or write
    ServerUnreachable, // no database server answered (PostgreSQL)
    ConnectionLost,    // the server stopped answering a connection that was open (restarted)
    Credentials,       // the server refused the user name or password
    DatabaseMissing,   // the server has no database of that name
    Other
};

DatabaseProblem databaseProblem(const QSqlError& error);

// The failure in Italian: what happened and what to do, then the driver's own words on a
// line of their own, for whoever helps the user. `registerPath` names the file when known.
QString databaseFailureText(const QSqlError& error, const QString& registerPath = QString());

// The same for a register on any engine, named by its address (never its password).
QString databaseFailureText(const QSqlError& error, const RegisterAddress& address);

// The failure of a statement on an open connection `db`, on either engine: on a server, a
// connection that stopped answering is ConnectionLost (what was not committed is gone), told
// with the server's name; any other failure is told as databaseFailureText(error).
DatabaseProblem statementProblem(const QSqlError& error, const QSqlDatabase& db);
QString statementFailureText(const QSqlError& error, const QSqlDatabase& db);

// Where the open connection `db` leads, for messages (a SQLite file, or a server's database).
RegisterAddress addressOf(const QSqlDatabase& db);

// A statement the register refused, with what went wrong: callers that must tell a full
// drive from a refused value ask problem().
class DatabaseFailure final : public Failure
{
public:
    DatabaseFailure(DatabaseProblem problem, const QString& description)
        : Failure(description), problem_(problem)
    {
    }
    DatabaseProblem problem() const noexcept { return problem_; }

private:
    DatabaseProblem problem_;
};

// The text for a register written by a newer version of the program.
QString newerRegisterText(const QString& registerPath);

// A readable SQLite file that holds no register (some other program's database, an empty file).
class NotARegister final : public Failure
{
public:
    using Failure::Failure;
};

// A register written by a newer version of the program, which this one must not touch.
class NewerRegister final : public Failure
{
public:
    using Failure::Failure;
};

// Checks that an open connection reaches a register this program can use: a readable SQLite
// file with a register schema no newer than `knownVersion`. Throws Failure with the
// Italian text otherwise (a busy file, a damaged file, a file that is no register).
void requireRegister(const QSqlDatabase& db, const QString& registerPath, int knownVersion);

} // namespace brevandia
