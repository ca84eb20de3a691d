#pragma once

#include "data/import/MemorySource.h"

#include <QList>
#include <QStringList>

namespace brevandia::test {

// An Access register as the earlier program kept it, built in code (no file with these tables
// exists here): the six tables with the column kinds Access gives them, keys with gaps,
// amounts in Currency, dates as Date/Time and as Italian texts, accented texts and NULLs.
// Tests change it before building the source.
struct RegisterSource
{
    struct Table
    {
        QString name;
        QList<import::SourceColumn> columns;
        QList<QStringList> rows; // a null QString is NULL
        qsizetype column(const QString& name) const;
    };

    RegisterSource();
    Table& table(const QString& name);
    // Sets one value of the row whose first column is `key`.
    void set(const QString& table, const QString& key, const QString& column, const QString& value);
    import::MemorySource source() const;

    QList<Table> tables;
};

} // namespace brevandia::test
