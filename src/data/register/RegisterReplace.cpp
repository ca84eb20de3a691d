#include "data/register/RegisterReplace.h"

#include "data/engine/DatabaseFailure.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/SchemaUpgrade.h"
#include "data/engine/SearchTables.h"
#include "data/engine/SqliteHandle.h"
#include "data/engine/Sql.h"
#include "platform/Failure.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>

#include <sqlite3.h>

namespace brevandia {

namespace {

const QString kSource = QStringLiteral("copia");

QString quoted(QString name)
{
    return QChar('"') + name.replace(QChar('"'), QStringLiteral("\"\"")) + QChar('"');
}

// The register's own tables. The search's tables follow the rows (a copy written before they
// existed gets them when it is brought up to date), so they are left out of the comparison.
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

// A copy of an earlier schema may lack the tables and the last columns that later versions
// added: bringing it up to date adds them.
void requireSameColumns(const QSqlDatabase& db, const QString& table)
{
    const QStringList copy = columnsOf(db, kSource, table);
    const QStringList own = columnsOf(db, QStringLiteral("main"), table);
    if (copy == own)
        return;
    const int copyVersion = scalar(db, QStringLiteral("PRAGMA %1.user_version").arg(kSource)).toInt();
    if (copyVersion < kSchemaVersion && own.mid(0, copy.size()) == copy)
        return;
    throw Failure(QStringLiteral("La copia non ha la tabella %1 come il registro.").arg(table));
}

// Detaches the copy however the comparison ends.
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

// A SQLite result code of the backup, told as a failed statement on the register is told.
[[noreturn]] void fail(const QSqlDatabase& db, int code, const QString& text)
{
    const QSqlError error(QString(), text, QSqlError::StatementError, QString::number(code));
    throw DatabaseFailure(statementProblem(error, db), statementFailureText(error, db));
}

// The copy the pages come from, open read-only for as long as they are read.
class SourceFile
{
public:
    explicit SourceFile(const QString& path)
    {
        const int opened =
            sqlite3_open_v2(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), &db_,
                            SQLITE_OPEN_READONLY, nullptr);
        if (opened != SQLITE_OK) {
            const QString text = db_ ? QString::fromUtf8(sqlite3_errmsg(db_))
                                     : QString::fromUtf8(sqlite3_errstr(opened));
            sqlite3_close(db_);
            throw Failure(QStringLiteral("La copia %1 non si può aprire: %2").arg(path, text));
        }
    }
    ~SourceFile() { sqlite3_close(db_); }
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

} // namespace

void requireReplaceable(const QSqlDatabase& db, const QString& sourcePath)
{
    const Attached attached(db, sourcePath);
    for (const QString& table : tablesOf(db))
        requireSameColumns(db, table);
}

void replaceRegisterPages(const QSqlDatabase& db, const QString& sourcePath)
{
    // The pages go in through the register's own connection, so every connection of the
    // program sees them as one commit.
    sqlite3* const target = sqliteHandleOf(db, QStringLiteral("la copia non si può ripristinare"));
    const SourceFile source(sourcePath);
    sqlite3_backup* const backup = sqlite3_backup_init(target, "main", source.handle(), "main");
    if (!backup)
        fail(db, sqlite3_extended_errcode(target), QString::fromUtf8(sqlite3_errmsg(target)));
    // All the pages in one step: one write transaction of the register, committed through its
    // journal like any other, so a cut-off run leaves the register as it was.
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE)
        fail(db, stepped, QString::fromUtf8(sqlite3_errstr(stepped)));
    if (finished != SQLITE_OK)
        fail(db, finished, QString::fromUtf8(sqlite3_errmsg(target)));
    upgradeRegister(db, scalar(db, QStringLiteral("PRAGMA user_version")).toInt(),
                    addressOf(db).path);
}

void requireSoundPages(const QSqlDatabase& db)
{
    QStringList problems;
    QSqlQuery check = exec(db, QStringLiteral("PRAGMA quick_check"));
    while (check.next())
        problems << check.value(0).toString();
    if (problems != QStringList{QStringLiteral("ok")})
        throw Failure(QStringLiteral("Il registro %1 non ha superato il controllo di integrità: %2")
                          .arg(addressOf(db).path, problems.mid(0, 5).join(QStringLiteral("; "))));
}

} // namespace brevandia
