#include "data/Snapshot.h"

#include "data/RegisterConnection.h"
#include "data/Sql.h"
#include "platform/AtomicWrite.h"
#include "platform/Failure.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>
#include <filesystem>
#include <future>
#include <system_error>

namespace brevandia {

namespace {

// A read-only URI: checking a copy must not write beside it (no journal, no lock file).
QString readOnlyUri(const QString& path)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    url.setQuery(QStringLiteral("mode=ro"));
    return url.toString(QUrl::FullyEncoded);
}

// `check` is "integrity_check" or "quick_check": both answer the single row "ok" when sound.
// Returns the problems found, none when sound.
QStringList checkAnswers(const QSqlDatabase& db, const QString& check)
{
    QStringList problems;
    try {
        QSqlQuery result = exec(db, QStringLiteral("PRAGMA ") + check);
        while (result.next())
            problems << result.value(0).toString();
    } catch (const Failure& failure) {
        problems << failure.description();
    }
    if (problems == QStringList{QStringLiteral("ok")})
        return {};
    if (problems.isEmpty())
        problems << QStringLiteral("nessuna risposta al controllo");
    return problems;
}

QStringList checkProblems(const QString& path, const QString& check)
{
    const QString name = QStringLiteral("check-") + QUuid::createUuid().toString(QUuid::Id128);
    QStringList problems;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(readOnlyUri(path));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            problems << db.lastError().text();
        } else {
            problems = checkAnswers(db, check);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return problems;
}

void requireSound(const QString& path, const QString& check)
{
    const QStringList problems = checkProblems(path, check);
    if (!problems.isEmpty())
        throw Failure(QStringLiteral("La copia %1 non ha superato il controllo di integrità: %2")
                          .arg(path, problems.mid(0, 5).join(QStringLiteral("; "))));
}

// Copies the file's bytes (in the kernel where it can) into the existing, empty `target`.
void copyBytes(const QString& source, const QString& target)
{
    std::error_code error;
    std::filesystem::copy_file(std::filesystem::path(source.toStdU16String()),
                               std::filesystem::path(target.toStdU16String()),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        throw Failure(QStringLiteral("La copia del registro in %1 non è riuscita: %2")
                          .arg(target, QString::fromLocal8Bit(error.message())));
}

// The copy read back must hold the bytes that were checked.
void requireSameBytes(const QString& sourcePath, const QString& copyPath)
{
    QFile source(sourcePath), copy(copyPath);
    if (!source.open(QIODevice::ReadOnly) || !copy.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Impossibile rileggere la copia %1.").arg(copyPath));
    constexpr qint64 kChunk = 4 * 1024 * 1024;
    bool same = source.size() == copy.size();
    while (same && !source.atEnd())
        same = source.read(kChunk) == copy.read(kChunk);
    if (!same || source.error() != QFileDevice::NoError || copy.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("La copia %1, riletta, non è uguale al registro: l'unità di "
                                     "destinazione potrebbe essere difettosa o piena.")
                          .arg(copyPath));
}

// Copies the register's bytes into `target` inside a read transaction and checks both: the
// register must pass quick_check, the copy (flushed, read back) must hold the same bytes.
void copyChecked(const QString& sourcePath, const QString& target,
                 QFileDevice::Permissions sourcePermissions)
{
    const std::unique_ptr<RegisterConnection> source = RegisterConnection::open(sourcePath);
    // A read transaction holds SQLite's shared lock until it ends: no writer can change the
    // file meanwhile (the register keeps a rollback journal, never a WAL), so its bytes are the
    // register as the last commit left it.
    QSqlDatabase db = source->database();
    // The check reads every page: mapped, they are read without a system call each.
    exec(db, QStringLiteral("PRAGMA mmap_size = 1073741824"));
    exec(db, QStringLiteral("BEGIN"));
    scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    // The bytes are copied, flushed and read back on the other core while this connection
    // checks them: a second connection could not read once a writer waits for the lock, and
    // the writer waits for this one.
    std::future<void> copied = std::async(std::launch::async, [&] {
        copyBytes(sourcePath, target);
        // The byte copy may carry the register's read-only mode; the flush writes.
        QFile::setPermissions(target, sourcePermissions | QFileDevice::WriteOwner);
        flushToDisk(target);
        requireSameBytes(sourcePath, target);
    });
    QStringList problems;
    try {
        problems = checkAnswers(db, QStringLiteral("quick_check"));
    } catch (...) {
        copied.wait();
        db.rollback();
        throw;
    }
    try {
        copied.get();
    } catch (...) {
        db.rollback();
        throw;
    }
    exec(db, QStringLiteral("COMMIT"));
    if (!problems.isEmpty())
        throw Failure(QStringLiteral("Il registro %1 non ha superato il controllo di integrità: "
                                     "la copia non è stata fatta. %2")
                          .arg(sourcePath, problems.mid(0, 5).join(QStringLiteral("; "))));
}

} // namespace

void checkIntegrity(const QString& path)
{
    requireSound(path, QStringLiteral("integrity_check"));
}

void quickCheck(const QString& path)
{
    requireSound(path, QStringLiteral("quick_check"));
}

void writeSnapshot(const QString& sourcePath, const QString& targetPath)
{
    const QFileDevice::Permissions sourcePermissions = QFileInfo(sourcePath).permissions();
    writeNewFileAtomically(targetPath, [&](const QString& unfinished) {
        // The copy is made with the register's own permissions (writable while it is written):
        // a register kept private stays private in its copies.
        {
            QFile target(unfinished);
            if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                throw Failure(QStringLiteral("Impossibile creare la copia %1: %2")
                                  .arg(targetPath, target.errorString()));
            target.setPermissions(sourcePermissions | QFileDevice::WriteOwner);
        }
        copyChecked(sourcePath, unfinished, sourcePermissions);
    });
    // A drive without permissions (FAT) takes none: that is no failure of the copy.
    QFile::setPermissions(targetPath, sourcePermissions);
}

} // namespace brevandia
