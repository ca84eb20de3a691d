#include "data/Sql.h"

#include "data/DatabaseFailure.h"
#include "platform/Failure.h"

#include <QSqlError>
#include <QUuid>

namespace brevandia {

namespace {

[[noreturn]] void fail(const QSqlError& error)
{
    throw Failure(databaseFailureText(error));
}

} // namespace

QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(query.lastError());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        fail(query.lastError());
    return query;
}

QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery query = exec(db, sql, values);
    return query.next() ? query.value(0) : QVariant();
}

qint64 lastInsertId(const QSqlQuery& query)
{
    return query.lastInsertId().toLongLong();
}

namespace {

bool isSqlite(const QSqlDatabase& db)
{
    return db.driverName() == QStringLiteral("QSQLITE");
}

} // namespace

ScratchConnection::ScratchConnection(const QString& path)
    : name_(QStringLiteral("scratch-") + QUuid::createUuid().toString(QUuid::Id128))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(path);
}

ScratchConnection::~ScratchConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase ScratchConnection::database() const
{
    return QSqlDatabase::database(name_, false);
}

Transaction::Transaction(QSqlDatabase db) : db_(std::move(db))
{
    // SQLite takes the write lock at once, waiting for the busy timeout like any write. A
    // deferred transaction that reads first would fail at its first write, without waiting,
    // whenever another connection holds the lock.
    if (isSqlite(db_))
        exec(db_, QStringLiteral("BEGIN IMMEDIATE"));
    else if (!db_.transaction())
        fail(db_.lastError());
}

Transaction::~Transaction()
{
    if (done_)
        return;
    if (isSqlite(db_)) {
        // SQLite may have ended the transaction itself after some errors: nothing to undo then.
        QSqlQuery rollback(db_);
        rollback.exec(QStringLiteral("ROLLBACK"));
    } else {
        db_.rollback();
    }
}

void Transaction::commit()
{
    if (isSqlite(db_))
        exec(db_, QStringLiteral("COMMIT"));
    else if (!db_.commit())
        fail(db_.lastError());
    done_ = true;
}

} // namespace brevandia
