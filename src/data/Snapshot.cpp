#include "data/Snapshot.h"

#include "data/RegisterConnection.h"
#include "data/Sql.h"
#include "platform/Failure.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace brevandia {

namespace {

// A read-only URI: checking a copy must not write beside it (no journal, no lock file).
QString readOnlyUri(const QString& path)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    url.setQuery(QStringLiteral("mode=ro"));
    return url.toString(QUrl::FullyEncoded);
}

QStringList integrityProblems(const QString& path)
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
            try {
                QSqlQuery result = exec(db, QStringLiteral("PRAGMA integrity_check"));
                while (result.next())
                    problems << result.value(0).toString();
            } catch (const Failure& failure) {
                problems << failure.description();
            }
            if (problems == QStringList{QStringLiteral("ok")})
                problems.clear();
            else if (problems.isEmpty())
                problems << QStringLiteral("nessuna risposta al controllo");
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return problems;
}

} // namespace

void flushToDisk(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        throw Failure(QStringLiteral("Impossibile aprire %1 per completarne la scrittura: %2")
                          .arg(path, file.errorString()));
#ifdef Q_OS_WIN
    const bool flushed = _commit(file.handle()) == 0;
#else
    const bool flushed = ::fsync(file.handle()) == 0;
#endif
    if (!flushed)
        throw Failure(QStringLiteral("Impossibile completare la scrittura di %1 sull'unità di "
                                     "destinazione.")
                          .arg(path));
}

void checkIntegrity(const QString& path)
{
    const QStringList problems = integrityProblems(path);
    if (!problems.isEmpty())
        throw Failure(QStringLiteral("La copia %1 non ha superato il controllo di integrità: %2")
                          .arg(path, problems.mid(0, 5).join(QStringLiteral("; "))));
}

void writeSnapshot(const QString& sourcePath, const QString& targetPath)
{
    if (QFileInfo::exists(targetPath))
        throw Failure(
            QStringLiteral("Il file %1 esiste già: la copia non lo sovrascrive.").arg(targetPath));
    const QFileDevice::Permissions sourcePermissions = QFileInfo(sourcePath).permissions();
    try {
        // The copy is made with the register's own permissions (writable while it is written):
        // a register kept private stays private in its copies.
        {
            QFile target(targetPath);
            if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                throw Failure(QStringLiteral("Impossibile creare la copia %1: %2")
                                  .arg(targetPath, target.errorString()));
            target.setPermissions(sourcePermissions | QFileDevice::WriteOwner);
        }
        {
            const std::unique_ptr<RegisterConnection> source = RegisterConnection::open(sourcePath);
            // One read transaction: the copy shows the register as the last commit left it.
            try {
                exec(source->database(), QStringLiteral("VACUUM INTO ?"),
                     {QFileInfo(targetPath).absoluteFilePath()});
            } catch (const Failure& failure) {
                throw Failure(QStringLiteral("La copia del registro in %1 non è riuscita. %2")
                                  .arg(targetPath, failure.description()));
            }
        }
        flushToDisk(targetPath);
        checkIntegrity(targetPath);
        // A drive without permissions (FAT) takes none: that is no failure of the copy.
        QFile::setPermissions(targetPath, sourcePermissions);
    } catch (...) {
        QFile::remove(targetPath);
        throw;
    }
}

} // namespace brevandia
