/*
 * Opens registers through Qt's named SQL connections, each tied to the life of the object
 * returned. A private opener for each engine adds the connection under its name and opens it; the
 * public functions then add the checks, session start and schema upgrade their callers need. The
 * object keeps just the name and address, and the handle is looked up by name whenever it is
 * wanted. Failures are thrown, and the object's destructor then takes the half-made connection out
 * of Qt's list.
 */
#include "data/engine/RegisterConnection.h"

#include "data/engine/SqliteUri.h"
#include "data/engine/DatabaseFailure.h"
#include "data/engine/Dialect.h"
#include "data/engine/JournalTables.h"
#include "data/engine/RegisterWait.h"
#include "data/engine/RestoreMarker.h"
#include "data/engine/SchemaUpgrade.h"
#include "data/engine/SqliteHandle.h"
#include "data/engine/Sql.h"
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
    // The first call gives "register-1". Relaxed ordering is enough, as the numbers only have to
    // differ between threads.
    static QAtomicInt counter;
    return QStringLiteral("register-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

} // namespace

// The SQLite file at `path`, opened as it is: nothing read from it yet.
std::unique_ptr<RegisterConnection> RegisterConnection::openFile(const QString& path,
                                                                 const QString& connectionName)
{
    const QFileInfo file(path);
    if (!file.exists() || !file.isFile())
        throw Failure(QStringLiteral("Il file del registro non esiste: %1").arg(path));
    // A restore cut off while it wrote the pages left the register half written.
    finishInterruptedRestore(path);

    const QString name = connectionName.isEmpty() ? uniqueConnectionName() : connectionName;
    // Made before the connection is added, so that a throw further down still removes the name.
    // `db` is declared later and so destroyed first, leaving no handle in use when the destructor
    // runs.
    std::unique_ptr<RegisterConnection> connection(
        new RegisterConnection(name, RegisterAddress::sqlite(path)));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(readWriteUri(path));
    // Without this option SQLite would take the URI as a plain file name.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    if (!db.open())
        throw Failure(databaseFailureText(db.lastError(), path));
    waitWhenRegisterBusy(sqliteHandleOf(db, QStringLiteral("il registro non si può aprire")));
    return connection;
}

std::unique_ptr<RegisterConnection> RegisterConnection::open(const QString& path,
                                                             const QString& connectionName)
{
    std::unique_ptr<RegisterConnection> connection = openFile(path, connectionName);
    const QSqlDatabase db = connection->database();
    // A locked, damaged or foreign file is explained with its path before anything else.
    requireRegister(db, path, kSchemaVersion);
    // A register may sit on a shared folder, where WAL is unsafe.
    exec(db, QStringLiteral("PRAGMA journal_mode=DELETE"));
    // SQLite does not store this setting in the file, so it is set again at each opening.
    exec(db, QStringLiteral("PRAGMA synchronous=FULL"));
    JournalTables::startSession(db);
    const int found = scalar(db, QStringLiteral("PRAGMA user_version")).toInt();
    upgradeRegister(db, found, path);
    return connection;
}

std::unique_ptr<RegisterConnection> RegisterConnection::open(const RegisterAddress& address,
                                                             const QString& connectionName)
{
    if (address.isSqlite())
        return open(address.path, connectionName);
    std::unique_ptr<RegisterConnection> connection = connectServer(address, connectionName);
    const QSqlDatabase db = connection->database();
    const int found = Dialect::schemaVersion(db);
    if (found < 1)
        throw Failure(QStringLiteral("Il registro cercato (%1) non c'è: il database non contiene "
                                     "un registro di Brevandia.\nControllare in agg.ini il nome "
                                     "del database (chiave db_conn); un registro nuovo si crea "
                                     "con brevandia-admin create --config agg.ini.")
                          .arg(address.describe()));
    // With kSchemaVersion at 9, a found version of 0 was refused above as no register, 1 to 9 go
    // on to upgradeRegister, and 10 stops here with its own exception type.
    if (found > kSchemaVersion)
        throw NewerRegister(newerRegisterText(address.describe()));
    upgradeRegister(db, found, address.describe());
    return connection;
}

std::unique_ptr<RegisterConnection> RegisterConnection::openBeside(const RegisterConnection& checked,
                                                                   const QString& connectionName)
{
    if (!checked.address().isSqlite())
        return open(checked.address(), connectionName);
    // Each SQLite connection parses the whole schema on its first statement, the costliest
    // step of an opening: this one does so when it is first used, not on the way to the menu.
    std::unique_ptr<RegisterConnection> connection = openFile(checked.path(), connectionName);
    JournalTables::startSession(connection->database());
    return connection;
}

std::unique_ptr<RegisterConnection> RegisterConnection::openDamaged(const QString& path)
{
    // The empty name makes openFile pick a unique one. An interrupted restore is still finished
    // there first, even for a damaged file.
    std::unique_ptr<RegisterConnection> connection = openFile(path, QString());
    JournalTables::startSession(connection->database());
    return connection;
}

std::unique_ptr<RegisterConnection> RegisterConnection::openServerDatabase(const RegisterAddress& address)
{
    // The schema version is not looked at, so a database still without tables opens too, as
    // createServerRegister needs.
    return connectServer(address, QString());
}

std::unique_ptr<RegisterConnection> RegisterConnection::connectServer(const RegisterAddress& address,
                                                                      const QString& connectionName)
{
    const QString name = connectionName.isEmpty() ? uniqueConnectionName() : connectionName;
    std::unique_ptr<RegisterConnection> connection(new RegisterConnection(name, address));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    // Qt returns an invalid handle when the driver cannot be loaded. Tested before open(), so that
    // the message can name the package to install.
    if (!db.isValid())
        throw Failure(QStringLiteral("Questo computer non ha il collegamento di Qt a PostgreSQL "
                                     "(pacchetto libqt6sql6-psql): il registro sul server non si "
                                     "può aprire. Installare il pacchetto e riavviare il "
                                     "programma."));
    db.setHostName(address.host);
    // A port of 0 is left unset, and the driver uses its default.
    if (address.port > 0)
        db.setPort(address.port);
    db.setDatabaseName(address.database);
    db.setUserName(address.user);
    // Without one, libpq looks in ~/.pgpass or lets the server recognise the system user.
    if (!address.password.isEmpty())
        db.setPassword(address.password);
    db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=Brevandia"));
    if (!db.open())
        throw Failure(databaseFailureText(db.lastError(), address));

    startServerSession(db);
    return connection;
}

RegisterConnection::~RegisterConnection()
{
    {
        // The inner block destroys this handle before removeDatabase, which warns about a
        // connection still in use otherwise. Copies obtained from database() must likewise be gone
        // before the object is.
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase RegisterConnection::database() const
{
    // With false, Qt does not reopen a closed connection on lookup. Qt allows a connection to be
    // used only from the thread that created it.
    return QSqlDatabase::database(name_, false);
}

} // namespace brevandia
