#pragma once

#include "data/engine/RegisterAddress.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace brevandia {

struct CopiedTable
{
    QString table;
    qint64 rows = 0;
};

// Copies every row of the register tables of `from` into `to`, keys kept so that the links
// between tables survive, in the caller's transactions (a snapshot on `from`, a write on `to`).
// `to` must be a new register: its association row is replaced by the source's. New keys on
// `to` continue after the largest copied. The rows of each table are counted again on `to`;
// Failure naming table, key and column when a value is refused, or when a count differs.
QList<CopiedTable> copyRows(const QSqlDatabase& from, const QSqlDatabase& to);

// The whole register at `from`, read as one committed state, written as a new register at
// `to` on either engine: a SQLite file that must not exist (written beside it and renamed
// when complete), or an existing PostgreSQL database without tables (filled in one
// transaction). Either the whole register arrives, checked, or nothing does. `checkWritten`,
// when given, is run on a new SQLite file before it takes its name: a copy it refuses (by
// throwing) is never named.
QList<CopiedTable> copyRegister(const RegisterAddress& from, const RegisterAddress& to,
                                const std::function<void(const QString&)>& checkWritten = {});

} // namespace brevandia
