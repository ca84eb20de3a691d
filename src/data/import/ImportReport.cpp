/*
 * Lays an import's counts out as fixed-width plain text: a heading, a line for each table, then
 * the problems and, when there are some, the tables and columns left aside. It formats what the
 * report already holds and checks nothing; an empty report still gives the target and the heading.
 */
#include "data/import/ImportReport.h"

namespace brevandia::import {

QString ImportReport::text() const
{
    QString out = QStringLiteral("Registro importato: %1\n").arg(target);
    out += QStringLiteral("%1 %2 %3 %4 %5\n")
               .arg(QStringLiteral("Tabella"), -22)
               .arg(QStringLiteral("Lette"), 8)
               .arg(QStringLiteral("Scritte"), 8)
               .arg(QStringLiteral("Convertiti"), 11)
               .arg(QStringLiteral("Problemi"), 9);
    // The widths repeat the heading's: a negative one pads on the right, a positive one on the
    // left. arg() pads but does not cut, so a name over 22 characters shifts the rest of its line.
    for (const TableReport& table : tables)
        out += QStringLiteral("%1 %2 %3 %4 %5\n")
                   .arg(table.table, -22)
                   .arg(table.rowsRead, 8)
                   .arg(table.rowsWritten, 8)
                   .arg(table.valuesConverted, 11)
                   .arg(table.problems.size(), 9);
    for (const TableReport& table : tables)
        for (const QString& problem : table.problems)
            out += QStringLiteral("Problema: %1\n").arg(problem);
    if (!unknownTables.isEmpty())
        out += QStringLiteral("Tabelle del file Access non importate (il registro non le usa): %1\n")
                   .arg(unknownTables.join(QStringLiteral(", ")));
    if (!unknownColumns.isEmpty())
        out += QStringLiteral("Colonne del file Access non importate (il registro non le usa): %1\n")
                   .arg(unknownColumns.join(QStringLiteral(", ")));
    return out;
}

} // namespace brevandia::import
