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

// The key of the row just added.
qint64 lastInsertId(const QSqlQuery& query);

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

// Writes that belong together: rolled back unless commit() is reached.
class Transaction
{
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    QSqlDatabase db_;
    bool done_ = false;
};

} // namespace brevandia
