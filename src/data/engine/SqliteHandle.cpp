/*
 * Reaches below Qt's SQL layer: the driver's QVariant handle yields the sqlite3 pointer, and that
 * pointer in turn yields SQLite's main file object.
 */
#include "data/engine/SqliteHandle.h"

#include "platform/Failure.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

namespace brevandia {

sqlite3* sqliteHandleOf(const QSqlDatabase& db, const QString& refused)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The type name is compared before the cast because constData() is untyped: another driver's
    // handle would be read as a wrong pointer.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw Failure(QStringLiteral("Il registro non è aperto con SQLite: %1.").arg(refused));
    sqlite3* const* pointer = static_cast<sqlite3* const*>(handle.constData());
    if (!pointer || !*pointer)
        throw Failure(QStringLiteral("Il registro non è aperto: %1.").arg(refused));
    return *pointer;
}

sqlite3_file* sqliteFileOf(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return nullptr;
    return file;
}

} // namespace brevandia
