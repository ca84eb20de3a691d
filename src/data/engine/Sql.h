#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class QSqlError;

namespace brevandia {

// Runs `sql` with its `?` placeholders bound in order; throws DatabaseFailure with the
// database's description when it fails. A server connection that was lost is opened again
// first, with the same parameters, unless a transaction is open on it: the action after the
// one that failed finds the server again once it answers.
QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// Throws the DatabaseFailure that exec() throws when a statement on `db` fails with `error`.
[[noreturn]] void failStatement(const QSqlDatabase& db, const QSqlError& error);

// The first column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// Runs `insert` (one row) and returns the new row's `key`, through INSERT ... RETURNING,
// which both engines know (a PostgreSQL driver has no last insert id of its own).
qint64 insertReturningKey(const QSqlDatabase& db, const QString& insert, const QString& key,
                          const QVariantList& values);

// The settings every connection to a server register works with, set again when it reconnects.
void startServerSession(const QSqlDatabase& db);

// A connection of its own to a SQLite file for one job (writing a new register), not yet
// opened; closed and forgotten when it goes, however the job ends.
class ScratchConnection
{
public:
    explicit ScratchConnection(const QString& path);
    ~ScratchConnection();
    ScratchConnection(const ScratchConnection&) = delete;
    ScratchConnection& operator=(const ScratchConnection&) = delete;
    QSqlDatabase database() const;

private:
    QString name_;
};

// How many of our transactions (Transaction, ReadSnapshot) are open on the connection: a write
// that is its own transaction joins the caller's when there is one.
int openTransactions(const QSqlDatabase& db);

// Writes that belong together: rolled back unless commit() is reached. A write transaction
// waits for other writers of the register first; a snapshot reads one committed state.
class Transaction
{
public:
    enum class Kind { Write, Snapshot };
    explicit Transaction(QSqlDatabase db, Kind kind = Kind::Write);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    QSqlDatabase db_;
    bool done_ = false;
};

// Reads that must come from one committed state of the register (a summary and its totals, an
// export): a snapshot transaction, undone at the end since it only reads. Inside a transaction
// already open on the connection it reads in that one.
class ReadSnapshot
{
public:
    explicit ReadSnapshot(QSqlDatabase db);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    QSqlDatabase db_;
    bool own_ = false;
};

} // namespace brevandia
