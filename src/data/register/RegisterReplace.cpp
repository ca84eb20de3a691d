#include "data/register/RegisterReplace.h"

#include "data/engine/SearchTables.h"
#include "data/engine/Sql.h"
#include "platform/Failure.h"

#include <QFileInfo>
#include <QStringList>

namespace brevandia {

namespace {

const QString kSource = QStringLiteral("copia");

QString quoted(QString name)
{
    return QChar('"') + name.replace(QChar('"'), QStringLiteral("\"\"")) + QChar('"');
}

// The register's own tables; the key counters (sqlite_sequence) are copied last, as they are.
// The search's tables are not copied but filled again from the rows: a copy written before
// they existed replaces a register as well.
QStringList tablesOf(const QSqlDatabase& db)
{
    QSqlQuery query = exec(db, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = "
                                              "'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                              "ORDER BY name"));
    QStringList tables;
    while (query.next())
        if (!SearchTables::names().contains(query.value(0).toString(), Qt::CaseInsensitive))
            tables << query.value(0).toString();
    return tables;
}

QStringList columnsOf(const QSqlDatabase& db, const QString& schema, const QString& table)
{
    QSqlQuery query =
        exec(db, QStringLiteral("SELECT name FROM pragma_table_info(?, ?) ORDER BY cid"),
             {table, schema});
    QStringList columns;
    while (query.next())
        columns << quoted(query.value(0).toString());
    return columns;
}

void requireSameColumns(const QSqlDatabase& db, const QString& table)
{
    if (columnsOf(db, kSource, table) != columnsOf(db, QStringLiteral("main"), table))
        throw Failure(QStringLiteral("La copia non ha la tabella %1 come il registro.").arg(table));
}

void copyTable(const QSqlDatabase& db, const QString& table)
{
    requireSameColumns(db, table);
    const QStringList columns = columnsOf(db, QStringLiteral("main"), table);
    const QString list = columns.join(QStringLiteral(", "));
    exec(db, QStringLiteral("DELETE FROM main.%1").arg(quoted(table)));
    exec(db, QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3.%1")
                 .arg(quoted(table), list, kSource));
}

// Detaches the copy however the replacement ends.
class Attached
{
public:
    Attached(const QSqlDatabase& db, const QString& path) : db_(db)
    {
        exec(db_, QStringLiteral("ATTACH DATABASE ? AS %1").arg(kSource),
             {QFileInfo(path).absoluteFilePath()});
    }
    ~Attached()
    {
        QSqlQuery detach(db_);
        detach.exec(QStringLiteral("DETACH DATABASE %1").arg(kSource));
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

private:
    QSqlDatabase db_;
};

} // namespace

void requireReplaceable(const QSqlDatabase& db, const QString& sourcePath)
{
    const Attached attached(db, sourcePath);
    for (const QString& table : tablesOf(db))
        requireSameColumns(db, table);
}

void replaceRegisterRows(const QSqlDatabase& db, const QString& sourcePath)
{
    const Attached attached(db, sourcePath);
    {
        Transaction transaction(db);
        // Rows go in bulk, the search's tables filled once at the end rather than a row at a time.
        SearchTables::dropTriggers(db);
        for (const QString& table : tablesOf(db))
            copyTable(db, table);
        SearchTables::rebuild(db);
        exec(db, QStringLiteral("DELETE FROM main.sqlite_sequence"));
        exec(db, QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) SELECT name, seq "
                                "FROM %1.sqlite_sequence")
                     .arg(kSource));
        transaction.commit();
    }
}

} // namespace brevandia
