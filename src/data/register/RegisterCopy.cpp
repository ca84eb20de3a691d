#include "data/register/RegisterCopy.h"

#include "data/engine/DatabaseFailure.h"
#include "data/engine/Dialect.h"
#include "data/engine/JournalTables.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/RegisterFile.h"
#include "data/engine/SearchTables.h"
#include "data/engine/VolunteerTriggers.h"
#include "data/engine/Sql.h"
#include "data/import/RegisterColumns.h"
#include "data/tables/SendingTable.h"
#include "platform/Failure.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace brevandia {

namespace {

QStringList columnNames(const import::RegisterTable& table)
{
    QStringList names;
    for (const import::RegisterColumn& column : table.columns)
        names << column.name;
    return names;
}

qint64 rowCount(const QSqlDatabase& db, const QString& table)
{
    return scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
}

// Names the row and, when the engine says which, the column that the target refused.
[[noreturn]] void refuse(const import::RegisterTable& table, const QVariant& key,
                         const QSqlError& error)
{
    throw Failure(QStringLiteral("La copia si è fermata alla tabella %1, riga con %2 = %3: il "
                                 "registro di destinazione ha rifiutato un valore. Nulla è stato "
                                 "scritto.\n\nDettaglio tecnico: %4")
                      .arg(table.name, table.key, key.toString(), error.text().trimmed()));
}

// A full drive, a disk or server that failed, or a busy register is no refused value: the
// copy stops with what happened. SQLite has already undone the whole transaction then, and its
// savepoint with it, so nothing may be retried row by row.
void requireRefusedValue(const QSqlDatabase& to, const QSqlError& error)
{
    const DatabaseProblem problem = statementProblem(error, to);
    if (problem != DatabaseProblem::Other)
        throw DatabaseFailure(problem, statementFailureText(error, to));
}

// Rows go in batches of this many per statement: a server answers each statement once, so
// one row at a time would spend the copy waiting on the network.
constexpr int kBatchRows = 100;

QSqlQuery prepareInsert(const QSqlDatabase& to, const import::RegisterTable& table,
                        const QStringList& columns, int rows)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString row = QStringLiteral("(") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
    QStringList values;
    for (int i = 0; i < rows; ++i)
        values << row;
    QSqlQuery insert(to);
    if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                            .arg(table.name, columns.join(QStringLiteral(", ")),
                                 values.join(QStringLiteral(", ")))))
        throw Failure(QStringLiteral("La copia della tabella %1 non si può preparare: %2")
                          .arg(table.name, insert.lastError().text()));
    return insert;
}

qint64 copyTable(const QSqlDatabase& from, const QSqlDatabase& to,
                 const import::RegisterTable& table)
{
    const QStringList columns = columnNames(table);
    QSqlQuery source = exec(from, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                      .arg(columns.join(QStringLiteral(", ")), table.name, table.key));
    QSqlQuery batch = prepareInsert(to, table, columns, kBatchRows);
    QSqlQuery single = prepareInsert(to, table, columns, 1);
    QList<QVariantList> pending;
    qint64 rows = 0;
    // A batch refused is written again row by row, so that the message names the row.
    const auto write = [&](QSqlQuery& insert, const QList<QVariantList>& chunk) {
        int position = 0;
        for (const QVariantList& values : chunk)
            for (const QVariant& value : values)
                insert.bindValue(position++, value);
        return insert.exec();
    };
    const auto flush = [&] {
        if (pending.size() == kBatchRows) {
            // A server refuses every later statement of a transaction after a failed one,
            // unless it goes back to a savepoint first.
            exec(to, QStringLiteral("SAVEPOINT lotto"));
            if (write(batch, pending)) {
                exec(to, QStringLiteral("RELEASE SAVEPOINT lotto"));
                rows += pending.size();
                pending.clear();
                return;
            }
            requireRefusedValue(to, batch.lastError());
            exec(to, QStringLiteral("ROLLBACK TO SAVEPOINT lotto"));
        }
        for (const QVariantList& values : pending) {
            if (!write(single, {values})) {
                requireRefusedValue(to, single.lastError());
                refuse(table, values.first(), single.lastError());
            }
            ++rows;
        }
        pending.clear();
    };
    while (source.next()) {
        QVariantList values;
        for (int column = 0; column < columns.size(); ++column)
            values << source.value(column);
        pending << values;
        if (pending.size() == kBatchRows)
            flush();
    }
    flush();
    Dialect::continueKeys(to, table.name, table.key);
    return rows;
}

// The journal as the source holds it, rows and hashes unchanged, so that its chain still holds.
import::RegisterTable journalTable()
{
    import::RegisterTable table{JournalTables::tableName(), QStringLiteral("ID"), {}};
    for (const QString& column :
         JournalTables::hashedColumns() + QStringList{QStringLiteral("HashPrecedente"),
                                                      QStringLiteral("Hash"), QStringLiteral("Anno"),
                                                      QStringLiteral("TrimID"), QStringLiteral("IDria")})
        table.columns << import::RegisterColumn{column};
    return table;
}

// The statements marked as sent, as the source recorded them.
import::RegisterTable sendingTable()
{
    const QStringList columns = SendingTable::columnNames();
    import::RegisterTable table{SendingTable::tableName(), columns.first(), {}};
    for (const QString& column : columns)
        table.columns << import::RegisterColumn{column};
    return table;
}

} // namespace

QList<CopiedTable> copyRows(const QSqlDatabase& from, const QSqlDatabase& to)
{
    // The copy writes the source's journal as it stands: its own writes journal nothing.
    JournalTables::dropJournaling(to);
    // The new register's own association row gives way to the source's.
    exec(to, QStringLiteral("DELETE FROM TabellaAssociazione"));
    // The search's tables are filled once from the rows copied, not by a trigger a row.
    SearchTables::dropTriggers(to);
    QList<CopiedTable> copied;
    QList<import::RegisterTable> tables = import::registerTables();
    tables << journalTable() << sendingTable();
    for (const import::RegisterTable& table : tables) {
        const qint64 rows = copyTable(from, to, table);
        const qint64 source = rowCount(from, table.name);
        const qint64 written = rowCount(to, table.name);
        if (written != rows || source != rows)
            throw Failure(QStringLiteral("La copia della tabella %1 non torna: %2 righe nel "
                                         "registro di origine, %3 lette, %4 nel registro di "
                                         "destinazione. Nulla è stato scritto.")
                              .arg(table.name)
                              .arg(source)
                              .arg(rows)
                              .arg(written));
        copied << CopiedTable{table.name, rows};
    }
    SearchTables::rebuild(to);
    VolunteerTriggers::rebuildCurrent(to);
    JournalTables::createJournaling(to);
    return copied;
}

QList<CopiedTable> copyRegister(const RegisterAddress& from, const RegisterAddress& to,
                                const std::function<void(const QString&)>& checkWritten)
{
    const std::unique_ptr<RegisterConnection> source = RegisterConnection::open(from);
    const QSqlDatabase sourceDb = source->database();
    // One committed state of the source, however long the copy takes and whoever writes.
    Transaction snapshot(sourceDb, Transaction::Kind::Snapshot);
    QList<CopiedTable> copied;
    if (to.isSqlite()) {
        createRegister(to.path, [&](const QString& unfinished) {
            const ScratchConnection target(unfinished);
            QSqlDatabase db = target.database();
            if (!db.open())
                throw Failure(QStringLiteral("Impossibile scrivere la copia %1: %2")
                                  .arg(unfinished, db.lastError().text()));
            // A file that takes its name only once whole: a cut-off run leaves it unfinished,
            // to be thrown away, so its journal need not reach the drive (kept in memory, it
            // still takes a refused batch back). A cache the size of a large register's
            // index pages spares SQLite spilling pages half way.
            exec(db, QStringLiteral("PRAGMA journal_mode = MEMORY"));
            exec(db, QStringLiteral("PRAGMA cache_size = -65536"));
            Transaction writing(db);
            copied = copyRows(sourceDb, db);
            writing.commit();
            db.close();
            if (checkWritten)
                checkWritten(unfinished);
        });
    } else {
        createServerRegister(to, [&](const QSqlDatabase& db) { copied = copyRows(sourceDb, db); });
    }
    snapshot.commit();
    return copied;
}

} // namespace brevandia
