#pragma once

#include "data/import/TableSource.h"

#include <QMap>

namespace brevandia::import {

// Tables held in memory: what tests and the fuzz target read through the same interface as
// an Access file.
class MemorySource final : public TableSource
{
public:
    void addTable(const QString& name, const QList<SourceColumn>& columns);
    // Values in the order of the table's columns; a null QString stands for NULL.
    void addRow(const QString& table, const QStringList& values);
    void addRow(const QString& table, const SourceRow& row);

    QStringList tables() const override;
    QList<SourceColumn> columns(const QString& table) const override;
    qint64 rowCount(const QString& table) const override;
    void readRows(const QString& table,
                  const std::function<void(const SourceRow&)>& row) const override;

private:
    struct Table
    {
        QString name;
        QList<SourceColumn> columns;
        QList<SourceRow> rows;
    };
    const Table& table(const QString& name) const;
    QList<Table> tables_;
};

} // namespace brevandia::import
