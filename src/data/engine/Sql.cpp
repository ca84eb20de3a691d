#include "data/engine/Sql.h"

#include "data/engine/DatabaseFailure.h"
#include "data/engine/Dialect.h"
#include "data/engine/JournalTables.h"
#include "platform/Failure.h"

#include <QLibrary>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>

#include <algorithm>

namespace brevandia {

namespace {

// Kept on the connection's driver, which every copy of the QSqlDatabase shares: the server
// stopped answering it, and how many transactions of ours are open on it.
const char* const kLost = "brevandiaConnectionLost";
const char* const kOpenTransactions = "brevandiaOpenTransactions";

void countTransaction(const QSqlDatabase& db, int change)
{
    if (db.driver())
        db.driver()->setProperty(kOpenTransactions, std::max(0, openTransactions(db) + change));
}

// libpq prints the server's notices and warnings on the terminal, in English, unless the
// program hands it a routine of its own, which Qt's driver does not; among them the server's
// goodbye to a connection it closes, which reaches the program as a failed statement anyway.
// libpq is in the process already, loaded by the driver.
void quietNotices(const QSqlDatabase& db)
{
    using NoticeProcessor = void (*)(void*, const char*);
    using SetNoticeProcessor = NoticeProcessor (*)(void*, NoticeProcessor, void*);
    static const auto setProcessor = [] {
        QFunctionPointer found = QLibrary::resolve(QStringLiteral("pq"), 5, "PQsetNoticeProcessor");
        if (!found)
            found = QLibrary::resolve(QStringLiteral("libpq"), "PQsetNoticeProcessor");
        return reinterpret_cast<SetNoticeProcessor>(found);
    }();
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!setProcessor || !handle.isValid() || qstrcmp(handle.typeName(), "PGconn*") != 0)
        return;
    void* const connection = *static_cast<void* const*>(handle.constData());
    if (connection)
        setProcessor(connection, [](void*, const char*) {}, nullptr);
}

// Never inside a transaction: its earlier statements died with the old connection, and the
// rest must not run as if they had been kept.
void reconnectIfLost(const QSqlDatabase& db)
{
    QSqlDriver* const driver = db.driver();
    if (!driver || !driver->property(kLost).toBool() || openTransactions(db) > 0)
        return;
    QSqlDatabase reopening = db;
    reopening.close();
    if (!reopening.open())
        failStatement(db, reopening.lastError());
    driver->setProperty(kLost, false);
    startServerSession(db);
}

} // namespace

void failStatement(const QSqlDatabase& db, const QSqlError& error)
{
    const DatabaseProblem problem = statementProblem(error, db);
    if (problem == DatabaseProblem::ConnectionLost && db.driver())
        db.driver()->setProperty(kLost, true);
    throw DatabaseFailure(problem, statementFailureText(error, db));
}

int openTransactions(const QSqlDatabase& db)
{
    return db.driver() ? db.driver()->property(kOpenTransactions).toInt() : 0;
}

QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    reconnectIfLost(db);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Without values the statement runs as it is: PostgreSQL prepares only queries and
    // writes, not transaction control, schema statements or settings.
    if (values.isEmpty()) {
        if (!query.exec(sql))
            failStatement(db, query.lastError());
        return query;
    }
    if (!query.prepare(sql))
        failStatement(db, query.lastError());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        failStatement(db, query.lastError());
    return query;
}

void startServerSession(const QSqlDatabase& db)
{
    quietNotices(db);
    // A writer waits for another as long as on a SQLite file, then says the register is busy.
    exec(db, QStringLiteral("SET lock_timeout = '60s'"));
    // Where libpq could not be told, the server keeps its notices and warnings to itself;
    // errors still come back with each statement.
    exec(db, QStringLiteral("SET client_min_messages = error"));
    // Who writes, for the journal's triggers: set again whenever the connection is.
    JournalTables::startSession(db);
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
    countTransaction(db_, +1);
}

Transaction::~Transaction()
{
    countTransaction(db_, -1);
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

ReadSnapshot::ReadSnapshot(QSqlDatabase db) : db_(std::move(db))
{
    if (openTransactions(db_) > 0)
        return;
    if (Dialect::isPostgres(db_)) {
        Dialect::beginSnapshot(db_);
    } else {
        // SQLite refuses a BEGIN inside a transaction opened elsewhere: its reads are one
        // state already.
        QSqlQuery begin(db_);
        if (!begin.exec(QStringLiteral("BEGIN")))
            return;
    }
    own_ = true;
    countTransaction(db_, +1);
}

ReadSnapshot::~ReadSnapshot()
{
    if (!own_)
        return;
    countTransaction(db_, -1);
    QSqlQuery rollback(db_);
    rollback.exec(QStringLiteral("ROLLBACK"));
}

} // namespace brevandia
