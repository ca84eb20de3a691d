#include "data/engine/RegisterFile.h"

#include "data/engine/DatabaseFailure.h"
#include "data/engine/Dialect.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/Sql.h"
#include "platform/AtomicWrite.h"
#include "platform/Failure.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>

#include <sqlite3.h>

namespace brevandia {

namespace {

void writeSchema(const QString& path)
{
    const ScratchConnection connection(path);
    QSqlDatabase db = connection.database();
    if (!db.open())
        throw Failure(QStringLiteral("Impossibile creare il registro %1: %2")
                          .arg(path, db.lastError().text()));
    exec(db, QStringLiteral("PRAGMA journal_mode=DELETE"));
    Transaction transaction(db);
    for (const QString& statement : Dialect::schemaStatements(RegisterEngine::SQLite))
        exec(db, statement);
    transaction.commit();
}

// SQLite names a super-journal after the database: "-mj", six hex digits, a 9, two hex
// digits. Checked by hand, as it is at every start: a regular expression cost more to build
// than the whole look through the folder.
bool isSuperJournalOf(const QString& name, const QString& registerName)
{
    const QString prefix = registerName + QStringLiteral("-mj");
    if (name.size() != prefix.size() + 9 || !name.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (!((c >= QChar('0') && c <= QChar('9')) || (c >= QChar('A') && c <= QChar('F'))))
            return false;
    }
    return name.at(prefix.size() + 6) == QChar('9');
}

} // namespace

void createRegister(const RegisterAddress& address)
{
    if (address.isSqlite()) {
        createRegister(address.path);
        return;
    }
    createServerRegister(address, [](const QSqlDatabase&) {});
}

void createServerRegister(const RegisterAddress& address,
                          const std::function<void(const QSqlDatabase&)>& fill)
{
    // The database itself is made by whoever runs the server; here it gets the tables, in one
    // transaction with whatever `fill` writes (PostgreSQL undoes schema statements too).
    const std::unique_ptr<RegisterConnection> connection =
        RegisterConnection::openServerDatabase(address);
    const QSqlDatabase db = connection->database();
    const QStringList tables = Dialect::tablesOf(db);
    if (!tables.isEmpty())
        throw Failure(QStringLiteral("%1 contiene già delle tabelle (%2): il registro si crea "
                                     "solo in un database vuoto, per non mescolarlo con altri "
                                     "dati.")
                          .arg(address.describe(), tables.mid(0, 6).join(QStringLiteral(", "))));
    Transaction transaction(db);
    for (const QString& statement : Dialect::schemaStatements(RegisterEngine::PostgreSQL))
        exec(db, statement);
    fill(db);
    transaction.commit();
}

void createRegister(const QString& path)
{
    createRegister(path, [](const QString&) {});
}

void createRegister(const QString& path, const std::function<void(const QString&)>& fill)
{
    // Written to the disk before it takes the register's name: a cut-off run leaves at most the
    // unfinished file, never a register that is empty or half made.
    try {
        writeNewFileAtomically(
            path,
            [&fill](const QString& unfinished) {
                // A run that was cut off may have left SQLite's journal of its unfinished file:
                // SQLite would play it back into the new file of that name.
                QFile::remove(unfinished + QStringLiteral("-journal"));
                try {
                    writeSchema(unfinished);
                    fill(unfinished);
                } catch (...) {
                    // A fill that failed half way may leave SQLite's rollback journal beside it.
                    QFile::remove(unfinished + QStringLiteral("-journal"));
                    throw;
                }
            },
            QStringLiteral("registro"));
    } catch (const DatabaseFailure& failure) {
        // SQLite's words are about a write to a register in use; this one is being made.
        if (failure.problem() != DatabaseProblem::DiskFull)
            throw;
        throw DatabaseFailure(DatabaseProblem::DiskFull,
                              QStringLiteral("Impossibile creare il registro %1: %2.")
                                  .arg(QDir::toNativeSeparators(path), italianSystemError(ENOSPC)));
    }
}

bool registerIsBusy(const QString& path)
{
    const ScratchConnection connection(path);
    QSqlDatabase db = connection.database();
    // No busy timeout (Qt's own is 5 s): the answer is wanted now, not once the other
    // program lets go.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=0"));
    if (!db.open())
        return false;
    // Reading the schema cookie takes the shared lock a reader needs, without parsing the
    // whole schema as a query on sqlite_master would (the register opened next does that).
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("PRAGMA schema_version")) && query.next())
        return false;
    return databaseProblem(query.lastError()) == DatabaseProblem::Busy;
}

int removeStaleSuperJournals(const QString& registerPath)
{
    const QFileInfo registerFile(registerPath);
    const QDir folder = registerFile.absoluteDir();
    int removed = 0;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!isSuperJournalOf(name, registerFile.fileName()))
            continue;
        const QFileInfo file(folder.filePath(name));
        QFile super(file.absoluteFilePath());
        if (!super.open(QIODevice::ReadOnly))
            continue;
        // The journals of the transaction's databases, each name ended by a zero byte.
        const QList<QByteArray> journals = super.read(1 << 20).split('\0');
        super.close();
        bool journalLeft = false;
        for (const QByteArray& journal : journals)
            journalLeft = journalLeft || (!journal.isEmpty() && QFileInfo::exists(QString::fromUtf8(journal)));
        if (!journalLeft && QFile::remove(file.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

bool hasSqliteHeader(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
}

bool readsAsSqliteDatabase(const QString& path)
{
    sqlite3* db = nullptr;
    const int opened =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The schema cookie is read from the first page without parsing the schema.
    sqlite3_stmt* cookie = nullptr;
    const bool read =
        opened == SQLITE_OK &&
        sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &cookie, nullptr) == SQLITE_OK &&
        sqlite3_step(cookie) == SQLITE_ROW;
    sqlite3_finalize(cookie);
    sqlite3_close(db);
    return read;
}

} // namespace brevandia
