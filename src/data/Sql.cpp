#include "data/Sql.h"

#include "data/DatabaseFailure.h"
#include "platform/Failure.h"

#include <QSqlError>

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

Transaction::Transaction(QSqlDatabase db) : db_(std::move(db))
{
    if (!db_.transaction())
        fail(db_.lastError());
}

Transaction::~Transaction()
{
    if (!done_)
        db_.rollback();
}

void Transaction::commit()
{
    if (!db_.commit())
        fail(db_.lastError());
    done_ = true;
}

} // namespace brevandia
