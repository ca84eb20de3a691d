/*
 * Creates a new register file from the schema embedded in the program. createRegister refuses an
 * existing path, then writeSchema runs the statements from schemaStatements in one transaction; if
 * anything throws, the file is deleted and the exception passed on.
 */
#include "data/RegisterFile.h"

#include "data/Sql.h"
#include "platform/Failure.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>

// Resources of a static library are registered by hand.
static void initSchemaResource()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function stands outside
    // brevandia.
    Q_INIT_RESOURCE(data);
}

namespace brevandia {

namespace {

QStringList schemaStatements()
{
    initSchemaResource();
    QFile file(QStringLiteral(":/brevandia/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Lo schema del registro manca dal programma."));
    QStringList statements;
    // Statements end with a line starting with ;; so that single semicolons may stand inside one.
    // The blank piece after the last separator is dropped.
    for (const QString& part : QString::fromUtf8(file.readAll()).split(QStringLiteral("\n;;")))
        if (!part.trimmed().isEmpty())
            statements << part.trimmed();
    return statements;
}

void writeSchema(const QString& path)
{
    const QString name = QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::Id128);
    // Declared outside the block that holds the handle, so the connection is removed after the
    // handle is gone, also when a statement throws.
    struct Remove
    {
        QString name;
        ~Remove() { QSqlDatabase::removeDatabase(name); }
    } remove{name};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            throw Failure(QStringLiteral("Impossibile creare il registro %1: %2")
                              .arg(path, db.lastError().text()));
        exec(db, QStringLiteral("PRAGMA journal_mode=DELETE"));
        Transaction transaction(db);
        for (const QString& statement : schemaStatements())
            exec(db, statement);
        transaction.commit();
        db.close();
    }
}

} // namespace

void createRegister(const QString& path)
{
    if (QFile::exists(path))
        throw Failure(QStringLiteral("Il file %1 esiste già: non viene sovrascritto.").arg(path));
    try {
        writeSchema(path);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}

} // namespace brevandia
