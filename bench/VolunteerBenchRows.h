// The detail rows of the volunteers' benches: written in bulk by one statement, the journal's
// and the search's triggers dropped meanwhile and the search's tables filled once after, as the
// whole-register copy writes them (two million rows a trigger at a time would take hours), and
// the goal's line that sets a figure beside the same figure on the small register.
#pragma once

#include "data/engine/JournalTables.h"
#include "data/engine/SearchTables.h"
#include "data/engine/Sql.h"

#include <QDate>
#include <QStringList>
#include <QTextStream>

namespace brevandia::bench {

// `rows` detail rows of `period` over 4,000 RIA keys from `firstRia`, over 3,650 days from 2016,
// each naming in turn one of `names` (with the person key of its place in the list, from 1,
// when `linked`).
inline void writeDetailRows(const QSqlDatabase& db, qint64 firstRia, qint64 period, int rows,
                            const QStringList& names, bool linked)
{
    Transaction transaction(db);
    JournalTables::dropJournaling(db);
    SearchTables::dropTriggers(db);
    exec(db, "CREATE TEMP TABLE NomiBanco (N INTEGER PRIMARY KEY, Nome TEXT NOT NULL)");
    for (int i = 0; i < names.size(); ++i)
        exec(db, "INSERT INTO NomiBanco (N, Nome) VALUES (?, ?)", {i, names[i]});
    exec(db,
         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
         "INSERT INTO TabellaRIAdettagli (IDria, TrimID, DataAgg, NumeroRIA, CognomeNome, "
         "DataIniz, OraIniz, DataFine, OraFine, TotaleOre, Rimborso, IDvolontario) "
         "SELECT ? + i % 4000, ?, date('2016-01-01', '+' || (i % 3650) || ' days'), '1', b.Nome, "
         "strftime('%d/%m/%Y', '2016-01-01', '+' || (i % 3650) || ' days'), '08:00', "
         "strftime('%d/%m/%Y', '2016-01-01', '+' || (i % 3650) || ' days'), '14:00', '06.00', "
         "4000, CASE WHEN ? THEN b.N + 1 END FROM n JOIN NomiBanco b ON b.N = n.i % ?",
         {rows, firstRia, period, linked ? 1 : 0, qint64(names.size())});
    exec(db, "DROP TABLE NomiBanco");
    SearchTables::rebuild(db);
    JournalTables::createJournaling(db);
    transaction.commit();
}

// "step   50 ms   5000 ms   ratio   met" for a goal of at most `most` times the small figure.
inline void goalLine(QTextStream& out, const QString& what, double small, double large,
                     double most = 1.2)
{
    const double ratio = small > 0 ? large / small : 0;
    out << QStringLiteral("%1 %2 %3 %4  %5")
               .arg(what, -34)
               .arg(small, 10, 'f', 2)
               .arg(large, 10, 'f', 2)
               .arg(ratio, 8, 'f', 2)
               .arg(ratio <= most ? QStringLiteral("met") : QStringLiteral("NOT MET"))
        << Qt::endl;
}

} // namespace brevandia::bench
