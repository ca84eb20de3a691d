/*
 * Keeps tables as plain lists and serves them in the order they were added. A table has to be
 * added before its rows. Lookups go through the list by exact name and take the first match, so
 * names should be unique.
 */
#include "data/import/MemorySource.h"

#include "platform/Failure.h"

namespace brevandia::import {

void MemorySource::addTable(const QString& name, const QList<SourceColumn>& columns)
{
    tables_.append({name, columns, {}});
}

void MemorySource::addRow(const QString& name, const QStringList& values)
{
    SourceRow row;
    // Only a null QString becomes NULL; an empty one that is not null stays a text of no
    // characters.
    for (const QString& value : values)
        row.append(value.isNull() ? SourceValue::none() : SourceValue::of(value));
    addRow(name, row);
}

void MemorySource::addRow(const QString& name, const SourceRow& row)
{
    for (Table& table : tables_)
        if (table.name == name) {
            // Readers match values to columns by position, so a row needs one value for each
            // column.
            Q_ASSERT(row.size() == table.columns.size());
            table.rows.append(row);
            return;
        }
    Q_ASSERT_X(false, "MemorySource::addRow", "no such table");
}

QStringList MemorySource::tables() const
{
    QStringList names;
    for (const Table& table : tables_)
        names << table.name;
    return names;
}

const MemorySource::Table& MemorySource::table(const QString& name) const
{
    for (const Table& table : tables_)
        if (table.name == name)
            return table;
    throw Failure(QStringLiteral("La tabella %1 non esiste.").arg(name));
}

QList<SourceColumn> MemorySource::columns(const QString& name) const
{
    return table(name).columns;
}

qint64 MemorySource::rowCount(const QString& name) const
{
    return table(name).rows.size();
}

void MemorySource::readRows(const QString& name,
                            const std::function<void(const SourceRow&)>& row) const
{
    // Walks the stored list itself, so the callback must not add rows to this source.
    for (const SourceRow& values : table(name).rows)
        row(values);
}

} // namespace brevandia::import
