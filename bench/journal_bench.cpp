// The journal's cost: a volunteer's row added and modified through the details window's own
// routines, with the journal's triggers and without them (each write its own transaction, as
// the windows write; durable, and with synchronous=OFF to show the work beside the disk's
// flushes). Then the history window's three queries (a period's, a RIA's, a day's changes) on
// journals of 20,000 and 2,000,000 rows holding the same number of rows for what is asked:
// medians of several runs.
#include "data/engine/JournalTables.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/RegisterFile.h"
#include "data/engine/Sql.h"
#include "data/readers/ChangeHistory.h"
#include "data/tables/PeriodTable.h"
#include "data/tables/RiaDetailsTable.h"
#include "data/tables/RiaTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

using namespace brevandia;

namespace {

QTextStream out(stdout);
constexpr int kRepeats = 9;

double timeOnce(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

double median(const std::function<void()>& work)
{
    QList<double> times;
    for (int i = 0; i < kRepeats; ++i)
        times << timeOnce(work);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

NewRiaDetail volunteer(qint64 ria, qint64 period, int n)
{
    RiaHeader header;
    header.combo1 = QStringLiteral("Sala operativa");
    header.combo2 = QStringLiteral("Incendio boschivo");
    header.luogoInterventoComune = QStringLiteral("Ovada");
    header.localita = QStringLiteral("Costa");
    return {ria, period, QDate(2026, 3, 5), QStringLiteral("12/2026"), header,
            {QStringLiteral("ROSSI MARIO %1").arg(n), "05/03/2026", "08:00", "05/03/2026", "14:00"},
            "06.00", Amount::fromCents(4000)};
}

// Milliseconds a write: `writes` rows added, then each modified.
std::pair<double, double> writeCost(const QSqlDatabase& db, qint64 ria, qint64 period, int writes)
{
    QList<qint64> ids;
    const double added = timeOnce([&] {
        for (int i = 0; i < writes; ++i)
            ids << RiaDetailsTable::add(db, volunteer(ria, period, i));
    });
    const RiaDetailRow first = *RiaDetailsTable::readOne(db, ids.first());
    const double modified = timeOnce([&] {
        for (const qint64 id : ids)
            RiaDetailsTable::modify(db, ria, first.header, id,
                                    {std::nullopt, {}, {}, {}, "16:30", "08.30",
                                     Amount::fromCents(4000)});
    });
    return {added / writes, modified / writes};
}

void benchWrites(const QString& folder)
{
    for (const bool durable : {true, false}) {
        out << (durable ? "Scritture durevoli (synchronous=FULL)" : "Scritture con synchronous=OFF")
            << ", ms per scrittura:\n";
        for (const bool journaled : {false, true}) {
            const QString path = QStringLiteral("%1/scritture-%2-%3.sqlite")
                                     .arg(folder)
                                     .arg(durable)
                                     .arg(journaled);
            createRegister(path);
            const auto connection = RegisterConnection::open(path);
            const QSqlDatabase db = connection->database();
            if (!durable)
                exec(db, QStringLiteral("PRAGMA synchronous=OFF"));
            if (!journaled) {
                Transaction transaction(db);
                JournalTables::dropJournaling(db);
                transaction.commit();
            }
            const qint64 period = *PeriodTable::add(db, {"2026", "1 Trimestre", "10/01/2026", "", "3"});
            const qint64 ria = RiaTable::add(db, {{"2026", 1}, "12/2026", "05/03/2026", "6"});
            const int writes = durable ? 300 : 3000;
            writeCost(db, ria, period, writes / 10); // warm up
            const auto [added, modified] = writeCost(db, ria, period, writes);
            out << QStringLiteral("  %1: riga aggiunta %2, riga modificata %3 (%4 scritture)\n")
                       .arg(journaled ? "con il registro delle modifiche"
                                      : "senza il registro delle modifiche",
                            -34)
                       .arg(added, 0, 'f', 3)
                       .arg(modified, 0, 'f', 3)
                       .arg(writes);
            out.flush();
        }
    }
}

// A journal of `rows` rows in bulk: 250 rows a period, 10 a RIA, 250 a day, every row a
// volunteer's row modified, its values before and after as the triggers write them.
void fillJournal(const QSqlDatabase& db, qint64 rows)
{
    const QString before = QStringLiteral(
        "'{\"ID\":' || i || ',\"IDria\":' || (i / 10 + 1) || ',\"NumeroRIA\":\"' || (i / 10 + 1) "
        "|| '/2026\",\"CognomeNome\":\"ROSSI MARIO\",\"TotaleOre\":\"06.00\",\"Rimborso\":4000,"
        "\"Localita\":\"Costa\",\"Combo2\":\"Incendio boschivo\"}'");
    exec(db, QStringLiteral("PRAGMA synchronous=OFF"));
    Transaction transaction(db);
    exec(db, QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                 "INSERT INTO TabellaStorico (ID, Quando, Computer, Utente, Tabella, Chiave, "
                 "Azione, Prima, Dopo, HashPrecedente, Hash, Anno, TrimID, IDria) SELECT i, "
                 "strftime('%Y-%m-%dT%H:%M:%fZ', '2000-01-01', '+' || (i * 345) || ' seconds'), "
                 "'PC-SEDE', 'mario', 'TabellaRIAdettagli', i, 'Modifica', %2, REPLACE(%2, "
                 "'06.00', '08.30'), hex(randomblob(32)), hex(randomblob(32)), "
                 "CAST(2000 + (i / 250) / 5 AS TEXT), 1 + (i / 250) % 5, i / 10 + 1 FROM n")
                 .arg(rows)
                 .arg(before));
    transaction.commit();
    exec(db, QStringLiteral("ANALYZE"));
}

void benchHistory(const QString& folder)
{
    out << "\nFinestra \"Storico modifiche\", ms (mediana di " << kRepeats << "):\n";
    for (const qint64 rows : {qint64(20'000), qint64(2'000'000)}) {
        const QString path = QStringLiteral("%1/storico-%2.sqlite").arg(folder).arg(rows);
        createRegister(path);
        const auto connection = RegisterConnection::open(path);
        const QSqlDatabase db = connection->database();
        const double filled = timeOnce([&] { fillJournal(db, rows); });
        // The last period, RIA and day of the journal, as a person looks at what was just done.
        const qint64 last = rows - 1;
        const QString year = QString::number(2000 + (last / 250) / 5);
        const int number = 1 + static_cast<int>((last / 250) % 5);
        const qint64 ria = last / 10 + 1;
        const QDate day = QDateTime::fromString(
                              scalar(db, QStringLiteral("SELECT Quando FROM TabellaStorico WHERE "
                                                        "ID = ?"),
                                     {last})
                                  .toString(),
                              Qt::ISODateWithMs)
                              .toLocalTime()
                              .date();
        qsizetype periodLines = 0, riaLines = 0, dayLines = 0;
        const double period = median([&] {
            periodLines = ChangeHistory::forPeriod(db, year, number).size();
        });
        const double oneRia = median([&] { riaLines = ChangeHistory::forRia(db, ria).size(); });
        const double oneDay = median([&] { dayLines = ChangeHistory::between(db, day, day).size(); });
        out << QStringLiteral("  %1 righe (riempito in %2 s): periodo %3 (%4 righe), RIA %5 (%6 "
                              "righe), giorno %7 (%8 righe)\n")
                   .arg(rows, 9)
                   .arg(filled / 1000, 0, 'f', 1)
                   .arg(period, 0, 'f', 2)
                   .arg(periodLines)
                   .arg(oneRia, 0, 'f', 3)
                   .arg(riaLines)
                   .arg(oneDay, 0, 'f', 2)
                   .arg(dayLines);
        out.flush();
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    benchWrites(dir.path());
    benchHistory(dir.path());
    return 0;
}
