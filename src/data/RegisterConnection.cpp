#include "data/RegisterConnection.h"

#include "data/DatabaseFailure.h"
#include "data/SchemaUpgrade.h"
#include "data/Sql.h"
#include "platform/Failure.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace brevandia {

namespace {

QString uniqueConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("register-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// A URI with mode=rw makes SQLite refuse to create a missing file.
QString readWriteUri(const QString& path)
{
    // Full encoding keeps characters such as ? and # in a file name from being read as parts of
    // the URI; a blank becomes %20.
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    url.setQuery(QStringLiteral("mode=rw"));
    return url.toString(QUrl::FullyEncoded);
}

} // namespace

std::unique_ptr<RegisterConnection> RegisterConnection::open(const QString& path,
                                                             const QString& connectionName)
{
    const QFileInfo file(path);
    if (!file.exists() || !file.isFile())
        throw Failure(QStringLiteral("Il file del registro non esiste: %1").arg(path));

    const QString name = connectionName.isEmpty() ? uniqueConnectionName() : connectionName;
    // Created before the connection is added, so that a throw from any later step runs the
    // destructor and removes the name again.
    std::unique_ptr<RegisterConnection> connection(new RegisterConnection(name, path));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(readWriteUri(path));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=60000"));
    if (!db.open())
        throw Failure(databaseFailureText(db.lastError(), path));

    // A locked, damaged or foreign file is explained with its path before anything else.
    requireRegister(db, path, kSchemaVersion);
    // A register may sit on a shared folder, where WAL is unsafe.
    exec(db, QStringLiteral("PRAGMA journal_mode=DELETE"));
    exec(db, QStringLiteral("PRAGMA synchronous=FULL"));
    const int found = scalar(db, QStringLiteral("PRAGMA user_version")).toInt();
    upgradeRegister(db, found, path);
    return connection;
}

RegisterConnection::~RegisterConnection()
{
    {
        // The inner block ends this handle before removeDatabase, which warns and leaves queries
        // broken while a handle is still in use. The false keeps the lookup from opening a closed
        // connection.
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase RegisterConnection::database() const
{
    return QSqlDatabase::database(name_, false);
}

} // namespace brevandia
