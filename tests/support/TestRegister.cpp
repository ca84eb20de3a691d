/*
 * Makes and removes the registers tests run on, either as SQLite files or as PostgreSQL databases
 * chosen by environment variables. Server databases are created and dropped through one shared
 * maintenance connection, while the tests themselves connect to the new database by its address. A
 * refusing trigger is written once in SQLite's form and translated when the connection is to
 * PostgreSQL.
 */
#include "support/TestRegister.h"

#include "data/engine/DatabaseFailure.h"
#include "data/engine/RegisterFile.h"
#include "data/engine/Sql.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>

namespace brevandia::test {

namespace {

RegisterAddress serverAddress(const QString& database)
{
    RegisterAddress address = RegisterAddress::postgres(qEnvironmentVariable("BREVANDIA_PG_HOST"),
                                                        database,
                                                        qEnvironmentVariable("BREVANDIA_PG_USER"),
                                                        QString());
    // An unset or non-numeric variable gives 0, which maintenance() takes to mean the driver's
    // default port.
    address.port = qEnvironmentVariableIntValue("BREVANDIA_PG_PORT");
    return address;
}

// The server's own database, from which test databases are made and dropped.
QSqlDatabase maintenance()
{
    const QString name = QStringLiteral("test-maintenance");
    // The connection is registered under a fixed name, so later calls reuse it instead of adding
    // another.
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    const RegisterAddress address = serverAddress(QStringLiteral("postgres"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(address.host);
    if (address.port > 0)
        db.setPort(address.port);
    db.setDatabaseName(address.database);
    db.setUserName(address.user);
    if (!db.open())
        qFatal("the test server cannot be reached: %s", qPrintable(db.lastError().text()));
    return db;
}

} // namespace

bool onServer()
{
    return qEnvironmentVariable("BREVANDIA_TEST_ENGINE").compare(QStringLiteral("PostgreSQL"),
                                                                 Qt::CaseInsensitive) == 0;
}

RegisterAddress newServerDatabase()
{
    static QAtomicInt counter;
    // Process id and counter keep parallel runs and repeated calls apart: the first call in
    // process 4321 makes brevandia_test_4321_1, the second brevandia_test_4321_2.
    const QString name = QStringLiteral("brevandia_test_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(counter.fetchAndAddRelaxed(1) + 1);
    // Process ids come round again, so an earlier run may have left a database of this name.
    exec(maintenance(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    exec(maintenance(), QStringLiteral("CREATE DATABASE %1").arg(name));
    return serverAddress(name);
}

void dropDatabase(const QString& database)
{
    // FORCE ends sessions still connected, which would otherwise block the drop. IF EXISTS lets
    // the destructor run after remove() has already dropped the database.
    const QString drop = QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database);
    try {
        exec(maintenance(), drop);
    } catch (const DatabaseFailure& failure) {
        // A server restarted under the test: its connection reopens for the next statement.
        if (failure.problem() != DatabaseProblem::ConnectionLost)
            throw;
        // There is one retry only; a second failure reaches the caller.
        exec(maintenance(), drop);
    }
}

void createRefusingTrigger(const QSqlDatabase& db, const QString& sqliteTrigger)
{
    if (db.driverName() != QStringLiteral("QPSQL")) {
        exec(db, sqliteTrigger);
        return;
    }
    static const QRegularExpression form(QStringLiteral(
        "^CREATE TRIGGER (\\w+) BEFORE (.+) ON (\\w+) BEGIN SELECT RAISE\\(ABORT, '([^']*)'\\); END$"));
    // Whitespace is collapsed first, so a trigger written over several lines still matches.
    // "CREATE TRIGGER nega BEFORE INSERT ON TabellaRIA BEGIN SELECT RAISE(ABORT, 'no'); END"
    // yields nega, INSERT, TabellaRIA and no.
    const QRegularExpressionMatch match = form.match(sqliteTrigger.simplified());
    if (!match.hasMatch())
        qFatal("not a refusing trigger: %s", qPrintable(sqliteTrigger));
    const QString name = match.captured(1);
    // PostgreSQL triggers call a function, which has to exist before the trigger that names it.
    exec(db, QStringLiteral("CREATE FUNCTION %1_rifiuta() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$ BEGIN RAISE EXCEPTION '%2'; END $$")
                 .arg(name, match.captured(4)));
    exec(db, QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1_rifiuta()")
                 .arg(name, match.captured(2), match.captured(3)));
}

TestRegister::TestRegister(const QString& sqlitePath)
{
    address_ = onServer() ? newServerDatabase() : RegisterAddress::sqlite(sqlitePath);
    createRegister(address_);
}

TestRegister::~TestRegister()
{
    // A SQLite file is left for the owner of its folder to delete.
    if (!address_.isSqlite())
        dropDatabase(address_.database);
}

void TestRegister::remove()
{
    if (address_.isSqlite())
        QFile::remove(address_.path);
    else
        dropDatabase(address_.database);
}

} // namespace brevandia::test
