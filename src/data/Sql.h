#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace brevandia {

// Runs `sql` with its `?` placeholders bound in order; throws Failure with the database's
// description when it fails.
QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// The first column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// Runs `insert` (one row) and returns the new row's `key`, through INSERT ... RETURNING,
// which both engines know (a PostgreSQL driver has no last insert id of its own).
qint64 insertReturningKey(const QSqlDatabase& db, const QString& insert, const QString& key,
                          const QVariantList& values);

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

} // namespace brevandia
