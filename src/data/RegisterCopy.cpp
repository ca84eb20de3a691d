/*
 * Copies a whole register, table by table, into a new SQLite file or a server register.
 * copyRegister holds one snapshot of the source and has the target created with a callback that
 * runs copyRows; that empties the association table, passes each table to copyTable and compares
 * row counts. A mismatch or a refused value leaves as a Failure through the callback, before the
 * target transaction of the SQLite branch is committed.
 */
#include "data/RegisterCopy.h"

#include "data/Dialect.h"
#include "data/RegisterConnection.h"
#include "data/RegisterFile.h"
#include "data/Sql.h"
#include "data/import/RegisterColumns.h"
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

qint64 copyTable(const QSqlDatabase& from, const QSqlDatabase& to,
                 const import::RegisterTable& table)
{
    // This one list supplies the SELECT columns, the INSERT columns and the number of marks, so
    // position n of a source row always belongs to placeholder n. Three columns give "?, ?, ?".
    const QStringList columns = columnNames(table);
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery source = exec(from, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                      .arg(columns.join(QStringLiteral(", ")), table.name, table.key));
    // One statement prepared for every row: a server takes a prepared insert per row quickly.
    QSqlQuery insert(to);
    if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table.name, columns.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")))))
        throw Failure(QStringLiteral("La copia della tabella %1 non si può preparare: %2")
                          .arg(table.name, insert.lastError().text()));
    qint64 rows = 0;
    while (source.next()) {
        for (int column = 0; column < columns.size(); ++column)
            insert.bindValue(column, source.value(column));
        // The first column read is reported as the row's key, so the key has to be the first entry
        // in the table's column list.
        if (!insert.exec())
            refuse(table, source.value(0), insert.lastError());
        ++rows;
    }
    Dialect::continueKeys(to, table.name, table.key);
    return rows;
}

} // namespace

// Neither begins nor commits a transaction on the target: that is up to the caller, and the
// promise in the messages that nothing was written depends on it.
QList<CopiedTable> copyRows(const QSqlDatabase& from, const QSqlDatabase& to)
{
    // The new register's own association row gives way to the source's.
    exec(to, QStringLiteral("DELETE FROM TabellaAssociazione"));
    QList<CopiedTable> copied;
    for (const import::RegisterTable& table : import::registerTables()) {
        const qint64 rows = copyTable(from, to, table);
        const qint64 source = rowCount(from, table.name);
        const qint64 written = rowCount(to, table.name);
        // Both counts must equal the rows read. With 120 rows read and 120 in the source, 121 in
        // the target means that it already held a row, and the copy stops.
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
    return copied;
}

QList<CopiedTable> copyRegister(const RegisterAddress& from, const RegisterAddress& to)
{
    const std::unique_ptr<RegisterConnection> source = RegisterConnection::open(from);
    const QSqlDatabase sourceDb = source->database();
    // One committed state of the source, however long the copy takes and whoever writes.
    Transaction snapshot(sourceDb, Transaction::Kind::Snapshot);
    // Declared outside the callbacks, which fill it by reference, so that the counts outlive them.
    QList<CopiedTable> copied;
    if (to.isSqlite()) {
        createRegister(to.path, [&](const QString& unfinished) {
            const ScratchConnection target(unfinished);
            QSqlDatabase db = target.database();
            if (!db.open())
                throw Failure(QStringLiteral("Impossibile scrivere la copia %1: %2")
                                  .arg(unfinished, db.lastError().text()));
            // Spans all tables, so a failure in the last one also undoes the first. It must be
            // committed before the connection is closed below.
            Transaction writing(db);
            copied = copyRows(sourceDb, db);
            writing.commit();
            db.close();
        });
    } else {
        createServerRegister(to, [&](const QSqlDatabase& db) { copied = copyRows(sourceDb, db); });
    }
    // Kept open until here because the copy reads each source table twice, once for its rows and
    // once for its count, and both must see the same state.
    snapshot.commit();
    return copied;
}

} // namespace brevandia
