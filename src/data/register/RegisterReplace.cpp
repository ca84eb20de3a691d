#include "data/register/RegisterReplace.h"

#include "data/engine/SqliteUri.h"
#include "data/engine/DatabaseFailure.h"
#include "data/engine/JournalTables.h"
#include "data/engine/PageCopy.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/SchemaUpgrade.h"
#include "data/engine/SearchTables.h"
#include "data/engine/VolunteerTriggers.h"
#include "data/engine/SqliteHandle.h"
#include "data/engine/Sql.h"
#include "platform/Failure.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>
#include <QUrl>

#include <sqlite3.h>

namespace brevandia {

namespace {

QString quoted(QString name)
{
    return QChar('"') + name.replace(QChar('"'), QStringLiteral("\"\"")) + QChar('"');
}

// The register's own tables. The search's tables follow the rows and the journal starts with
// the upgrade (a copy written before they existed gets them when it is brought up to date),
// so they are left out of the comparison.
QStringList tablesOf(const QSqlDatabase& db)
{
    QSqlQuery query = exec(db, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = "
                                              "'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                              "ORDER BY name"));
    QStringList tables;
    while (query.next())
        if (!SearchTables::names().contains(query.value(0).toString(), Qt::CaseInsensitive) &&
            query.value(0).toString().compare(VolunteerTriggers::currentTable(),
                                              Qt::CaseInsensitive) != 0 &&
            query.value(0).toString().compare(JournalTables::tableName(), Qt::CaseInsensitive) != 0)
            tables << query.value(0).toString();
    return tables;
}

// The same query on both sides: the copy's through RegisterSource::columnsOf.
const char* const kColumnsOf = "SELECT name FROM pragma_table_info(?, 'main') ORDER BY cid";

QStringList columnsOf(const QSqlDatabase& db, const QString& table)
{
    QSqlQuery query = exec(db, QString::fromLatin1(kColumnsOf), {table});
    QStringList columns;
    while (query.next())
        columns << quoted(query.value(0).toString());
    return columns;
}

// A SQLite result code of the backup, told as a failed statement on the register is told.
[[noreturn]] void fail(const QSqlDatabase& db, int code, const QString& text)
{
    const QSqlError error(QString(), text, QSqlError::StatementError, QString::number(code));
    throw DatabaseFailure(statementProblem(error, db), statementFailureText(error, db));
}

// The register's page cache while the pages go in: past it, SQLite spills pages to the file
// and must flush the journal before each spill, a wait of its own on a slow drive. 64 MiB make
// a register of 100 MB take two flushes rather than fifty, and bound what the step holds.
constexpr int kReplaceCacheKiB = 64 * 1024;

// The register's cache size as it was, put back however the step ends.
class LargerCache
{
public:
    explicit LargerCache(const QSqlDatabase& db)
        : db_(db), before_(scalar(db, QStringLiteral("PRAGMA cache_size")).toInt())
    {
        exec(db_, QStringLiteral("PRAGMA cache_size = -%1").arg(kReplaceCacheKiB));
    }
    ~LargerCache()
    {
        QSqlQuery restore(db_);
        restore.exec(QStringLiteral("PRAGMA cache_size = %1").arg(before_));
    }
    LargerCache(const LargerCache&) = delete;
    LargerCache& operator=(const LargerCache&) = delete;

private:
    QSqlDatabase db_;
    int before_;
};

} // namespace

void requireReplaceable(const QSqlDatabase& db, const RegisterSource& source)
{
    // Read through the copy's own connection, whose schema is parsed already: attached to the
    // register's, it would be parsed once more.
    const int copyVersion = source.schemaVersion();
    for (const QString& table : tablesOf(db)) {
        const QStringList copy = source.columnsOf(table);
        const QStringList own = columnsOf(db, table);
        // A copy of an earlier schema may lack the tables and the last columns that later
        // versions added: bringing it up to date adds them.
        if (copy == own || (copyVersion < kSchemaVersion && own.mid(0, copy.size()) == copy))
            continue;
        throw Failure(QStringLiteral("La copia non ha la tabella %1 come il registro.").arg(table));
    }
}

RegisterSource::RegisterSource(const QString& path) : path_(path)
{
    const int opened = sqlite3_open_v2(readOnlyUri(path).toUtf8().constData(), &db_,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (opened != SQLITE_OK) {
        const QString text = db_ ? QString::fromUtf8(sqlite3_errmsg(db_))
                                 : QString::fromUtf8(sqlite3_errstr(opened));
        sqlite3_close(db_);
        throw Failure(QStringLiteral("La copia %1 non si può aprire: %2").arg(path, text));
    }
    sqlite3_busy_timeout(db_, 60000);
    // The read transaction takes SQLite's shared lock at its first read and keeps it.
    for (const char* sql : {"BEGIN", "SELECT count(*) FROM sqlite_master"}) {
        const int result = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (result != SQLITE_OK) {
            const QString text = QString::fromUtf8(sqlite3_errmsg(db_));
            sqlite3_close(db_);
            throw Failure(QStringLiteral("La copia %1 non si può leggere: %2").arg(path, text));
        }
    }
}

RegisterSource::~RegisterSource()
{
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
}

void RegisterSource::fail(int code) const
{
    throw Failure(QStringLiteral("La copia %1 non si può leggere: %2")
                      .arg(path_, db_ ? QString::fromUtf8(sqlite3_errmsg(db_))
                                      : QString::fromUtf8(sqlite3_errstr(code))));
}

QStringList RegisterSource::column(const char* sql, const QString& parameter) const
{
    sqlite3_stmt* statement = nullptr;
    const int prepared = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    if (prepared != SQLITE_OK)
        fail(prepared);
    const QByteArray bound = parameter.toUtf8();
    if (!parameter.isNull())
        sqlite3_bind_text(statement, 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
    QStringList values;
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(statement)) == SQLITE_ROW)
        values << QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
            sqlite3_column_bytes(statement, 0));
    sqlite3_finalize(statement);
    if (stepped != SQLITE_DONE)
        fail(stepped);
    return values;
}

int RegisterSource::schemaVersion() const
{
    return column("PRAGMA user_version").value(0).toInt();
}

qint64 RegisterSource::pageCount() const
{
    return column("PRAGMA page_count").value(0).toLongLong();
}

QStringList RegisterSource::columnsOf(const QString& table) const
{
    QStringList columns = column(kColumnsOf, table);
    for (QString& name : columns)
        name = quoted(name);
    return columns;
}

namespace {

// Every object of the schema with its SQL, in one text; the same query on both sides.
const char* const kSchemaText =
    "SELECT group_concat(type || ' ' || name || ' ' || tbl_name || ' ' || COALESCE(sql, ''), "
    "char(10)) FROM (SELECT * FROM main.sqlite_master ORDER BY type, name)";

} // namespace

QString RegisterSource::schemaText() const
{
    return column(kSchemaText).value(0);
}

QStringList RegisterSource::problems() const
{
    QStringList answers;
    try {
        answers = column("PRAGMA quick_check");
    } catch (const Failure& failure) {
        answers << failure.description();
    }
    if (answers == QStringList{QStringLiteral("ok")})
        return {};
    if (answers.isEmpty())
        answers << QStringLiteral("nessuna risposta al controllo");
    return answers;
}

void replaceRegisterPages(const QSqlDatabase& db, const QString& sourcePath)
{
    const RegisterSource source(sourcePath);
    replaceRegisterPages(db, source);
}

namespace {

// The source's pages in one step through the register's journal, like any other write: a
// cut-off run leaves the register as it was.
void copyPagesThroughJournal(const QSqlDatabase& db, const RegisterSource& source)
{
    sqlite3* const target = sqliteHandleOf(db, QStringLiteral("la copia non si può ripristinare"));
    const LargerCache cache(db);
    QString failure;
    if (const int copied = copyAllPages(target, source.handle(), failure); copied != SQLITE_OK)
        fail(db, copied, failure);
}

void bringUpToDate(const QSqlDatabase& db)
{
    upgradeRegister(db, scalar(db, QStringLiteral("PRAGMA user_version")).toInt(),
                    addressOf(db).path);
}

} // namespace

void replaceRegisterPages(const QSqlDatabase& db, const RegisterSource& source)
{
    // The pages go in through the register's own connection, so every connection of the
    // program sees them as one commit.
    copyPagesThroughJournal(db, source);
    bringUpToDate(db);
}

namespace {

// The register's exclusive lock, taken by a transaction of its own connection that writes
// nothing through SQLite, and let go however the replacement ends.
class ExclusiveHold
{
public:
    explicit ExclusiveHold(const QSqlDatabase& db)
        : db_(db), handle_(sqliteHandleOf(db, QStringLiteral("la copia non si può ripristinare")))
    {
        const int begun = sqlite3_exec(handle_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        if (begun != SQLITE_OK)
            fail(db_, begun, QString::fromUtf8(sqlite3_errmsg(handle_)));
    }
    ~ExclusiveHold() { release(); }
    ExclusiveHold(const ExclusiveHold&) = delete;
    ExclusiveHold& operator=(const ExclusiveHold&) = delete;

    sqlite3* handle() const { return handle_; }

    // Nothing went through SQLite: the rollback writes nothing, and the next transaction of
    // every connection finds the change counter moved and reads the file afresh.
    void release()
    {
        if (held_)
            sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
        held_ = false;
    }

private:
    QSqlDatabase db_;
    sqlite3* handle_;
    bool held_ = true;
};

} // namespace

std::unique_ptr<RestoreMarker> replaceRegisterPages(
    const QSqlDatabase& db, const RegisterSource& source, const QString& keptPath,
    const std::function<QStringList()>& checkOfSource)
{
    const QString registerPath = addressOf(db).path;
    // The copy's bytes through a connection of their own: the check holds the source's while
    // it runs.
    const RegisterSource bytes(source.path());
    std::unique_ptr<RestoreMarker> marker;
    {
        ExclusiveHold hold(db);
        // Under the exclusive lock: the register must still be the file that was kept (its
        // change counter moves with every commit), else the kept file is no way back.
        const QByteArray header = headerOf(hold.handle());
        if (!header.isEmpty() && header == fileHeader(keptPath) &&
            sameLayout(header, headerOf(bytes.handle()))) {
            try {
                marker = std::make_unique<RestoreMarker>(registerPath, keptPath);
            } catch (const NoMarkerLock&) {
                // No lock to tell a running restore from a cut-off one: the journal, then.
            }
        }
        if (marker) {
            const int written = writeFileOver(hold.handle(), bytes.handle());
            const QStringList problems = written == SQLITE_OK ? checkOfSource() : QStringList();
            if (written == SQLITE_OK && problems.isEmpty())
                return marker;
            // The register as it was, under the same lock, byte for byte: no connection saw
            // anything else. Failing that, through a connection of its own (its failure keeps
            // the marker, so the next opening tries again).
            const RegisterSource kept(keptPath);
            if (writeFileOver(hold.handle(), kept.handle(), HeaderWritten::AsItWas) != SQLITE_OK) {
                hold.release();
                putKeptRegisterBack(registerPath, keptPath);
            }
            hold.release();
            marker->remove();
            if (written != SQLITE_OK)
                fail(db, written, QString::fromUtf8(sqlite3_errstr(written)));
            throw UnsoundCopy(problems.mid(0, 5).join(QStringLiteral("; ")));
        }
    }
    if (const QStringList problems = checkOfSource(); !problems.isEmpty())
        throw UnsoundCopy(problems.mid(0, 5).join(QStringLiteral("; ")));
    copyPagesThroughJournal(db, source);
    return nullptr;
}

void finishReplacement(const QSqlDatabase& db, std::unique_ptr<RestoreMarker> marker)
{
    if (marker)
        marker->remove();
    bringUpToDate(db);
}

void journalRestore(const QSqlDatabase& db, const QString& copyPath, const QString& keptPath)
{
    const auto json = [](const QString& name, const QString& path) {
        return QString::fromUtf8(
            QJsonDocument(QJsonObject{{name, QFileInfo(path).absoluteFilePath()}})
                .toJson(QJsonDocument::Compact));
    };
    Transaction transaction(db);
    JournalTables::append(db, QStringLiteral("Registro"), QVariant(), QStringLiteral("Ripristino"),
                          json(QStringLiteral("Conservato"), keptPath),
                          json(QStringLiteral("Copia"), copyPath));
    transaction.commit();
}

// No second quick_check here. The step copies each page byte for byte (of page 1 only the
// change counter and the schema cookie move), read in the source's one read transaction, the
// very pages its quick_check passed; a check now would read those bytes back from the memory
// cache, not from the drive, so it could find nothing that the step did not report as an
// error of its own. What could still be wrong is the extent of the file and its schema as the
// register's connection reads it: both are compared with the source's.
void requireSamePages(const QSqlDatabase& db, const RegisterSource& source)
{
    const qint64 pages = scalar(db, QStringLiteral("PRAGMA page_count")).toLongLong();
    const QString schema = scalar(db, QString::fromUtf8(kSchemaText)).toString();
    if (pages != source.pageCount() || schema != source.schemaText())
        throw Failure(QStringLiteral("Il registro %1 non ha superato il controllo di integrità: "
                                     "dopo la sostituzione non ha le pagine della copia %2.")
                          .arg(addressOf(db).path, source.path()));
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
