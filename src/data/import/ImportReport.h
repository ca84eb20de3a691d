#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace brevandia::import {

struct TableReport
{
    QString table;
    qint64 rowsRead = 0;
    qint64 rowsWritten = 0;
    qint64 valuesConverted = 0;
    // Values stored as NULL under the lenient import, and columns the source lacks.
    QStringList problems;
};

// What an import did, table by table, for the terminal and the first-run window.
struct ImportReport
{
    QString target;
    QList<TableReport> tables;
    QStringList unknownTables;  // tables of the Access file the register does not know
    QStringList unknownColumns; // "Tabella.Colonna" that the register does not know

    // Plain Italian text, one line a table, then the problems and what was left aside.
    QString text() const;
};

} // namespace brevandia::import
