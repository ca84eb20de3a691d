// Times the quarterly window's search and the details window's names' list on registers of
// 2,000, 200,000 and (with "full" as argument) 2,000,000 volunteers' rows, 8 a RIA, 150 people:
// the same searches at every size, medians of several runs. Also the time to build the
// search's tables from the rows, as opening a register of an earlier version does.
#include "Timing.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/RegisterFile.h"
#include "data/readers/RiaSearch.h"
#include "data/engine/SearchTables.h"
#include "data/engine/Sql.h"
#include "data/readers/VolunteerNames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

using namespace brevandia;

using namespace brevandia::bench;

namespace {

QTextStream out(stdout);
constexpr int kRepeats = 9;
constexpr int kRowsPerRia = 8;

// RIAs spread over 20 years, their rows written in bulk (triggers dropped, tables built after,
// as a copy does); the latest RIA holds a name with accented capitals.
void fill(const QSqlDatabase& db, int rows)
{
    // 2,000 rows make 250 RIAs, and 200,000 make 25,000.
    const int rias = rows / kRowsPerRia;
    Transaction transaction(db);
    SearchTables::dropTriggers(db);
    // Integer division spreads the RIAs evenly over the years: of 250, the last has i = 249, so
    // 249 * 20 / 250 = 19 gives 2025 and 249 * 80 / 250 = 79 gives quarter 1 + 79 % 4 = 4. One
    // arg() fills every %1. The space in "% 300" has to stay, or arg() would take the digits for a
    // marker.
    exec(db, QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                 "INSERT INTO TabellaRIA (IDria, AnnoRIA, TrimID, NumRIA, DataRIA, TotOreRIA) "
                 "SELECT i + 1, 2006 + i * 20 / %1, 1 + (i * 80 / %1) % 4, (i % 300 + 1) || '/' || "
                 "(2006 + i * 20 / %1), date('2006-01-01', '+' || (i * 7300 / %1) || ' days'), 6.5 "
                 "FROM n")
                 .arg(rias));
    // Joining each RIA to the numbers 0 to 7 gives its 8 rows. Their names differ within a RIA,
    // because steps of 31 don't repeat modulo 150 so soon: RIA 1 gets 5, 36, 67, 98, 129, 10, 41
    // and 72.
    exec(db, QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                 "INSERT INTO TabellaRIAdettagli (IDria, TrimID, DataAgg, NumeroRIA, Combo2, "
                 "LuogoInterventoComune, Localita, CognomeNome, TotaleOre, Rimborso) "
                 "SELECT r.IDria, r.TrimID, r.DataRIA, r.NumRIA, CASE r.IDria % 4 WHEN 0 THEN "
                 "'ALLERTA IDROGEOLOGICA' WHEN 1 THEN 'RICERCA PERSONA' WHEN 2 THEN 'PRESIDIO SOR' "
                 "ELSE 'ESERCITAZIONE' END, CASE r.IDria % 3 WHEN 0 THEN 'Ovada' WHEN 1 THEN "
                 "'Molare' ELSE 'Rocca Grimalda' END, 'Località ' || (r.IDria % 500), "
                 "'Volontario ' || ((r.IDria * 5 + n.i * 31) % 150), '06.30', 4000 "
                 "FROM TabellaRIA r JOIN n ON n.i < %2")
                 .arg(kRowsPerRia)
                 .arg(kRowsPerRia));
    // Has to come before the rebuild, so that the search tables take in the new name. One row
    // holds it at every size, which gives that search a fixed target while the history grows.
    exec(db, QStringLiteral("UPDATE TabellaRIAdettagli SET CognomeNome = 'CANTÙ Nicolò' WHERE ID = "
                            "(SELECT MAX(ID) FROM TabellaRIAdettagli)"));
    SearchTables::rebuild(db);
    transaction.commit();
    // Gathers the statistics that SQLite's planner picks indexes by, once all the rows are in.
    exec(db, QStringLiteral("ANALYZE"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes{2000, 200000};
    if (app.arguments().contains(QStringLiteral("full")))
        sizes << 2000000;
    // The texts range from rare to common: "località 77" is written for one RIA in 500, "ovada"
    // for one in three, and no text from fill() contains "zz".
    const QStringList searches{QStringLiteral("volontario 14"), QStringLiteral("cantù NICOLÒ"),
                               QStringLiteral("località 77"), QStringLiteral("12/2020"),
                               QStringLiteral("ovada"), QStringLiteral("zz"), QStringLiteral("o")};
    out << QStringLiteral("median of %1 runs\n").arg(kRepeats);
    // Each line's median at the smallest size, by its label; later sizes are divided by it.
    QMap<QString, double> first;
    for (const int rows : sizes) {
        // Declared before the connection, so it is destroyed after it and the directory is removed
        // only once the connection is gone.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("registro.sqlite"));
        createRegister(path);
        const auto connection = RegisterConnection::open(path);
        const QSqlDatabase db = connection->database();
        const double filled = millisecondsOf([&] { fill(db, rows); });
        double built = 0;
        {
            // A second build over rows already in place, timed apart from the inserts; the fill
            // time includes the first build. The commit stays outside the measure.
            Transaction again(db);
            built = millisecondsOf([&] { SearchTables::rebuild(db); });
            again.commit();
        }
        out << QStringLiteral("%1 rows (%2 RIAs, %3 distinct texts): filled in %4 s, search "
                              "tables built in %5 s, file %6 MB\n")
                   .arg(rows)
                   .arg(rows / kRowsPerRia)
                   .arg(scalar(db, QStringLiteral("SELECT COUNT(*) FROM TestiRicerca")).toLongLong())
                   .arg(filled / 1000, 0, 'f', 1)
                   .arg(built / 1000, 0, 'f', 2)
                   .arg(QFileInfo(path).size() / 1e6, 0, 'f', 1);
        // The first size stores its own median before dividing, so it prints x1.0; a search taking
        // 0.50 ms there and 5.00 ms later prints x10.0. The label has to be unique within a size,
        // as it is the key.
        const auto line = [&](const QString& what, const std::function<void()>& work) {
            const double ms = medianMilliseconds(work, kRepeats);
            if (!first.contains(what))
                first[what] = ms;
            out << QStringLiteral("  %1 %2 ms  x%3 of the first size")
                       .arg(what, -28)
                       .arg(ms, 9, 'f', 2)
                       .arg(ms / first[what], 6, 'f', 1);
            out.flush();
        };
        int names = 0;
        line(QStringLiteral("names' list"), [&] { names = int(VolunteerNames::all(db).size()); });
        out << QStringLiteral("  (%1 names)\n").arg(names);
        for (const QString& text : searches) {
            // Each run overwrites the count, so the line below reports the last run's result.
            int listed = 0;
            line(QStringLiteral("Cerca \"%1\"").arg(text),
                 [&] { listed = int(RiaSearch::find(db, text).size()); });
            out << QStringLiteral("  (%1 listed)\n").arg(listed);
        }
    }
    return 0;
}
