#include "data/Sql.h"

#include "data/DatabaseFailure.h"
#include "data/Dialect.h"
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
    // Without values the statement runs as it is: PostgreSQL prepares only queries and
    // writes, not transaction control, schema statements or settings.
    if (values.isEmpty()) {
        if (!query.exec(sql))
            fail(query.lastError());
        return query;
    }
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

qint64 insertReturningKey(const QSqlDatabase& db, const QString& insert, const QString& key,
                          const QVariantList& values)
{
    QSqlQuery query = exec(db, insert + QStringLiteral(" RETURNING ") + key, values);
    if (!query.next())
        throw Failure(QStringLiteral("Il registro non ha restituito la chiave della riga aggiunta."));
    const qint64 id = query.value(0).toLongLong();
    // Finished before anything commits: SQLite refuses to commit under a statement in progress.
    query.finish();
    return id;
}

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

Transaction::Transaction(QSqlDatabase db, Kind kind) : db_(std::move(db))
{
    if (kind == Kind::Write)
        Dialect::beginWrite(db_);
    else
        Dialect::beginSnapshot(db_);
}

Transaction::~Transaction()
{
    if (done_)
        return;
    // The engine may have ended the transaction itself after some errors: nothing to undo then.
    QSqlQuery rollback(db_);
    rollback.exec(QStringLiteral("ROLLBACK"));
}

void Transaction::commit()
{
    exec(db_, QStringLiteral("COMMIT"));
    done_ = true;
}

} // namespace brevandia
